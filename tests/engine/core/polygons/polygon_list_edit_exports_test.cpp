// The list exports an editor's undo records call: which entries live, polygons taken out of their
// group and put back, and their centres. Each against the one-polygon calls on a twin of the same
// polygons (the same records, results and log lines in the same order, every value to the bit),
// and a bad list refused whole with nothing changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon_rare.h"
#include "polygon_fixture.h"
#include "vornix.h"

namespace {

using vxtest::xyz;

// The corners of a regular polygon of n corners about (cx, cy) in z = 0.
std::vector<xyz> ring(int n, double cx, double cy) {
    std::vector<xyz> corners;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        corners.push_back({cx + 3 * std::cos(a), cy + 3 * std::sin(a), 0});
    }
    return corners;
}

class PolygonListEditExports : public vxtest::polygon_test {
protected:
    // The id of a polygon made and freed again: it names no record any more.
    vornix_handle freed_polygon() {
        polygon *doomed = make(vxtest::unit_square());
        const vornix_handle freed = doomed->handle;
        forget(doomed);
        free_polygon(doomed);
        return freed;
    }

    // Polygons the validity pass tells apart, each made twice (the list's and the one-by-one
    // calls'): a square, one of too many corners (the pass logs two lines for it), a dart (not
    // convex), one bent out of its plane, one moved since its values were computed (the pass
    // writes new ones), a triangle, another of too many corners, and one without points.
    struct twins {
        std::vector<vornix_handle> listed, alone;
    };
    twins build() {
        twins t;
        for (std::vector<polygon *> *side : {&listed_, &alone_}) {
            side->push_back(make(vxtest::unit_square()));
            side->push_back(make(ring(MAX_POINTS_IN_POLYGON + 1, 10, 0)));
            side->push_back(make({{0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {0, 4, 0}}));
            side->push_back(make({{0, 0, 0}, {4, 0, 0}, {4, 4, 1}, {0, 4, 0}}));
            polygon *moved = make({{0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}});
            moved->points->next->x = 3;
            side->push_back(moved);
            side->push_back(make({{5, 5, 5}, {6, 5, 5}, {5, 7, 5}}));
            side->push_back(make(ring(MAX_POINTS_IN_POLYGON + 3, -10, 0)));
            side->push_back(keep(init_poly()));
        }
        for (polygon *p : listed_) t.listed.push_back(p->handle);
        for (polygon *p : alone_) t.alone.push_back(p->handle);
        return t;
    }

    // Everything the steps may write, as bits: the validity pass's values, the group and the flag.
    static std::vector<std::uint64_t> state_of(const polygon *poly) {
        std::vector<std::uint64_t> bits = vxtest::value_bits(poly);
        bits.push_back(reinterpret_cast<std::uintptr_t>(poly->group));
        bits.push_back(poly->disabled);
        return bits;
    }
    static std::vector<std::vector<std::uint64_t>> states_of(const std::vector<vornix_handle> &list) {
        std::vector<std::vector<std::uint64_t>> out;
        for (vornix_handle h : list) out.push_back(state_of(lookup<polygon>(h)));
        return out;
    }
    static int count_of(const std::vector<vornix_handle> &list) { return static_cast<int>(list.size()); }

    std::vector<polygon *> listed_, alone_;
};

// Polygon by polygon what the editor's fake delete (group 0, then disabled) and its undo (back into
// the group, enabled) call for each polygon.
int one_by_one(const std::vector<vornix_handle> &list, vornix_handle group, int disabled) {
    int valid = 0;
    for (vornix_handle p : list) {
        VORNIX_polygon_set_group(p, group);
        valid += VORNIX_polygon_is_valid(p);
        disabled ? VORNIX_polygon_disable(p) : VORNIX_polygon_enable(p);
    }
    return valid;
}

TEST_F(PolygonListEditExports, TakingOutAndPuttingBackDoesWhatTheOnePolygonCallsDo) {
    vxtest::test_group door;
    twins t = build();
    // The second polygon of too many corners again, and the first polygon: a repeated entry is taken
    // through the steps again.
    for (std::vector<vornix_handle> *list : {&t.listed, &t.alone}) {
        list->push_back((*list)[6]);
        list->push_back(list->front());
    }
    struct step {
        const char *name;
        vornix_handle group;
        int disabled;
    };
    const step steps[] = {{"into the group, enabled", door.handle, 0},
                          {"out of it, disabled", 0, 1},
                          {"back, enabled", door.handle, 0},
                          {"disabled where it is", door.handle, 1}};
    for (const step &s : steps) {
        SCOPED_TRACE(s.name);
        std::string listed_reports, alone_reports;
        int listed_valid = 0, alone_valid = 0;
        {
            vxtest::report_capture reports;
            listed_valid = VORNIX_polygon_set_group_list(t.listed.data(), count_of(t.listed), s.group, s.disabled);
            listed_reports = reports.text();
        }
        {
            vxtest::report_capture reports;
            alone_valid = one_by_one(t.alone, s.group, s.disabled);
            alone_reports = reports.text();
        }
        EXPECT_EQ(listed_valid, alone_valid);
        EXPECT_EQ(listed_reports, alone_reports);
        // The pass logged for both polygons of too many corners (the second twice), each where it came.
        std::size_t warnings = 0;
        for (std::size_t at = 0; (at = listed_reports.find("too many points", at)) != std::string::npos; ++at) ++warnings;
        EXPECT_EQ(warnings, 3u) << listed_reports;
        EXPECT_EQ(states_of(t.listed), states_of(t.alone));
        EXPECT_EQ(lookup<polygon>(t.listed[0])->group, s.group ? static_cast<group *>(&door) : nullptr);
        EXPECT_EQ(lookup<polygon>(t.listed[0])->disabled, s.disabled);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PolygonListEditExports, CentresAreThoseOfTheOnePolygonCallToTheBit) {
    twins t = build();
    // A polygon of a dynamic object: its centre is taken to world space.
    dynamic_object ship;
    const double stretch[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    std::memcpy(ship.transformation, stretch, sizeof stretch);
    lookup<polygon>(t.listed[3])->set_rare(&polygon_rare::owner, &ship);
    std::vector<vornix_handle> list = t.listed;
    list.push_back(list[3]);

    std::vector<double> centres(3 * list.size(), -7);
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_polygon_get_center_list(list.data(), count_of(list), centres.data()), count_of(list) - 1)
        << "every polygon but the one without points";
    EXPECT_EQ(reports.text(), "") << "the list says nothing of the polygon without points";
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        double alone[3] = {-7, -7, -7};
        VORNIX_polygon_get_center(list[i], alone);
        EXPECT_EQ(std::memcmp(alone, &centres[3 * i], sizeof alone), 0)
            << alone[0] << " " << alone[1] << " " << alone[2] << " against " << centres[3 * i] << " "
            << centres[3 * i + 1] << " " << centres[3 * i + 2];
    }
    EXPECT_NE(centres[3 * 3], centres[3 * 0]) << "the stretch was applied";
    lookup<polygon>(t.listed[3])->set_rare(&polygon_rare::owner, nullptr);
}

TEST_F(PolygonListEditExports, TheLiveEntriesAreMarkedWithoutAWord) {
    twins t = build();
    const vornix_handle freed = freed_polygon();
    vxtest::test_group door;
    const std::vector<vornix_handle> list = {t.listed[0], 0, freed, door.handle, 0x7F00FFFF,
                                             VORNIX_polygon_get_first_point(t.listed[0]), t.listed[0], t.listed[7]};
    std::vector<int> alive(list.size(), -7);
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_polygon_is_polygon_list(list.data(), count_of(list), alive.data()), 3);
    EXPECT_EQ(alive, (std::vector<int>{1, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(VORNIX_polygon_is_polygon_list(nullptr, 0, nullptr), 0) << "an empty list reads no array";
    EXPECT_EQ(reports.text(), "");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PolygonListEditExports, AnEmptyListDoesNothingAndReadsNoArray) {
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_polygon_set_group_list(nullptr, 0, 0, 1), 0);
    EXPECT_EQ(VORNIX_polygon_get_center_list(nullptr, 0, nullptr), 0);
    EXPECT_EQ(reports.text(), "");
}

// A list with one fault: refused whole, no polygon changed and nothing written. A bad handle gets
// the check of its kind (log line and box, under the export's name) first.
struct bad_list_case {
    const char *name;
    enum { negative_count, no_list, no_centres, flag_2, dead_group, polygon_as_group, freed, point_handle } fault;
    const char *report;  // after the check's line, for a bad handle
    bool takes_out;      // a fault of the taking out (else of the centres)
};

const bad_list_case bad_list_cases[] = {
    {"negative count, taken out", bad_list_case::negative_count, "the count must not be negative (got -2)\n", true},
    {"negative count, centres", bad_list_case::negative_count, "the count must not be negative (got -2)\n", false},
    {"no list, taken out", bad_list_case::no_list, "NULL argument\n", true},
    {"no list, centres", bad_list_case::no_list, "NULL argument\n", false},
    {"no centres", bad_list_case::no_centres, "NULL argument\n", false},
    {"flag 2", bad_list_case::flag_2, "the disabled flag must be 0 or 1 (got 2)\n", true},
    {"a freed group", bad_list_case::dead_group, "", true},
    {"a polygon for the group", bad_list_case::polygon_as_group, "", true},
    {"a freed polygon, taken out", bad_list_case::freed, "entry 5 of the list is not a polygon; nothing was done\n", true},
    {"a freed polygon, centres", bad_list_case::freed, "entry 5 of the list is not a polygon; nothing was done\n", false},
    {"a point, taken out", bad_list_case::point_handle, "entry 5 of the list is not a polygon; nothing was done\n", true},
    {"a point, centres", bad_list_case::point_handle, "entry 5 of the list is not a polygon; nothing was done\n", false},
};

TEST_F(PolygonListEditExports, ABadListIsRefusedWholeWithTheCheckOfTheFirstBadEntry) {
    twins t = build();
    const vornix_handle freed = freed_polygon();
    vornix_handle dead_group = 0;
    {
        vxtest::test_group gone;
        dead_group = gone.handle;
    }
    vxtest::test_group door;

    for (const bad_list_case &c : bad_list_cases) {
        SCOPED_TRACE(c.name);
        using f = bad_list_case;
        std::vector<vornix_handle> list = t.listed;
        list.push_back(t.listed[0]);  // a second bad entry after the first: only the first is reported
        if (c.fault == f::freed) list[5] = freed, list.back() = freed;
        if (c.fault == f::point_handle) list[5] = VORNIX_polygon_get_first_point(t.listed[0]);
        const int count = c.fault == f::negative_count ? -2 : count_of(list);
        const vornix_handle *given = c.fault == f::no_list ? nullptr : list.data();
        vornix_handle group = door.handle;
        if (c.fault == f::dead_group) group = dead_group;
        if (c.fault == f::polygon_as_group) group = t.listed[1];
        const char *name = c.takes_out ? "VORNIX_polygon_set_group_list" : "VORNIX_polygon_get_center_list";

        // The check's own line and box, under the export's name.
        std::string check_line;
        boxes.clear();
        const vornix_handle bad_entry = c.fault == f::freed || c.fault == f::point_handle ? list[5] : 0;
        const bool bad_group = c.fault == f::dead_group || c.fault == f::polygon_as_group;
        if (bad_entry || bad_group) {
            vxtest::report_capture check;
            if (bad_group) EXPECT_EQ(VORNIX_group_is_group(group, name), 0);
            else EXPECT_EQ(VORNIX_polygon_is_polygon(bad_entry, name), 0);
            check_line = check.text();
            ASSERT_EQ(boxes.boxes().size(), 1u);
            boxes.clear();
        }

        const auto before = states_of(t.listed);
        std::vector<double> centres(3 * list.size() + 3, -7);
        vxtest::report_capture reports;
        if (c.takes_out) {
            EXPECT_EQ(VORNIX_polygon_set_group_list(given, count, group, c.fault == f::flag_2 ? 2 : 1), -1);
        } else {
            EXPECT_EQ(VORNIX_polygon_get_center_list(given, count, c.fault == f::no_centres ? nullptr : centres.data()), -1);
        }
        EXPECT_EQ(reports.text(), check_line + (c.report[0] ? std::string(name) + ": " + c.report : ""));
        EXPECT_EQ(states_of(t.listed), before);
        EXPECT_EQ(centres, std::vector<double>(centres.size(), -7));
        ASSERT_EQ(boxes.boxes().size(), bad_entry || bad_group ? 1u : 0u);
        if (!boxes.boxes().empty()) {
            EXPECT_EQ(boxes.boxes()[0].caption, name);
        }
    }
}

}  // namespace
