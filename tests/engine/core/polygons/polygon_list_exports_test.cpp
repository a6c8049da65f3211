// The list export of polygons' points: the same handles, counts and order as walking each polygon
// point by point, a buffer too small asked again, and a bad list refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "polygon_fixture.h"
#include "vornix.h"

namespace {

class PolygonPointListExport : public vxtest::polygon_test {
protected:
    // A square, a triangle given a point at its head and one taken out of its middle (its list order
    // is no longer the order its points were made in), a polygon without points, a pentagon.
    std::vector<vornix_handle> build() {
        std::vector<vornix_handle> list;
        list.push_back(make(vxtest::unit_square())->handle);
        polygon *triangle = make({{5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {5, 1, 0}});
        const double head[POINT_COORDS] = {4, 4, 0, 0, 0, 8.5, 0, 0};
        EXPECT_EQ(polygon_add_point_to_head(triangle, head), 0);
        point_free(polygon_remove_point(triangle, polygon_get_nth_point(triangle, 2)));
        list.push_back(triangle->handle);
        list.push_back(keep(init_poly())->handle);
        list.push_back(make({{0, 0, 1}, {2, 0, 1}, {3, 1, 1}, {1, 3, 1}, {-1, 1, 1}})->handle);
        // Listed twice, and again after others.
        list.push_back(list[0]);
        list.push_back(list[1]);
        return list;
    }

    // What the one-at-a-time walk gives for the list.
    static void walk(const std::vector<vornix_handle> &list, std::vector<int> &counts, std::vector<vornix_handle> &points) {
        for (vornix_handle poly : list) {
            int n = 0;
            for (vornix_handle pt = VORNIX_polygon_get_first_point(poly); pt; pt = VORNIX_point_get_next_point(pt), ++n)
                points.push_back(pt);
            counts.push_back(n);
        }
    }
    static int count_of(const std::vector<vornix_handle> &list) { return static_cast<int>(list.size()); }
};

constexpr int kUnwritten = -7;

TEST_F(PolygonPointListExport, GivesWhatTheWalkGivesInListOrder) {
    const std::vector<vornix_handle> list = build();
    std::vector<int> walked_counts;
    std::vector<vornix_handle> walked_points;
    walk(list, walked_counts, walked_points);
    ASSERT_EQ(walked_counts, (std::vector<int>{4, 4, 0, 5, 4, 4}));
    const int total = static_cast<int>(walked_points.size());

    // Room for exactly the points, and room to spare: the spare entries are left alone.
    for (int spare : {0, 3}) {
        SCOPED_TRACE(spare);
        std::vector<int> counts(list.size(), kUnwritten);
        std::vector<vornix_handle> points(walked_points.size() + spare, kUnwritten);
        vxtest::report_capture reports;
        EXPECT_EQ(VORNIX_polygon_get_point_list(list.data(), count_of(list), counts.data(), points.data(),
                                                count_of(points)),
                  total);
        EXPECT_EQ(counts, walked_counts);
        EXPECT_EQ(std::vector<vornix_handle>(points.begin(), points.begin() + total), walked_points);
        EXPECT_EQ(std::vector<vornix_handle>(points.begin() + total, points.end()),
                  std::vector<vornix_handle>(spare, kUnwritten));
        EXPECT_EQ(reports.text(), "");
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

// Too little room writes nothing and gives the number to ask again with; room 0 asks for the
// number alone and reads no array of points.
TEST_F(PolygonPointListExport, TooLittleRoomWritesNothingAndGivesTheRoomNeeded) {
    const std::vector<vornix_handle> list = build();
    const int total = 21;
    for (int room : {0, 1, total - 1}) {
        SCOPED_TRACE(room);
        std::vector<int> counts(list.size(), kUnwritten);
        std::vector<vornix_handle> points(static_cast<std::size_t>(room) + 1, kUnwritten);
        vxtest::report_capture reports;
        EXPECT_EQ(VORNIX_polygon_get_point_list(list.data(), count_of(list), counts.data(),
                                                room ? points.data() : nullptr, room),
                  total);
        EXPECT_EQ(counts, std::vector<int>(list.size(), kUnwritten));
        EXPECT_EQ(points, std::vector<vornix_handle>(points.size(), kUnwritten));
        EXPECT_EQ(reports.text(), "");
    }
    // Polygons without points fit in no room at all.
    const std::vector<vornix_handle> empty = {list[2], list[2]};
    std::vector<int> counts(2, kUnwritten);
    EXPECT_EQ(VORNIX_polygon_get_point_list(empty.data(), 2, counts.data(), nullptr, 0), 0);
    EXPECT_EQ(counts, (std::vector<int>{0, 0}));
    // An empty list reads no array.
    EXPECT_EQ(VORNIX_polygon_get_point_list(nullptr, 0, nullptr, nullptr, 5), 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

// A list with one fault: refused whole, nothing written into the caller's arrays. A bad handle
// gets the polygon check's own log line and box first.
struct bad_list_case {
    const char *name;
    enum { negative_count, negative_capacity, no_list, no_counts, no_points, handle_0, freed, point_handle, unknown_id } fault;
    const char *report;  // after the check's line, for a bad handle
};

const bad_list_case bad_list_cases[] = {
    {"negative count", bad_list_case::negative_count, "the count must not be negative (got -1)\n"},
    {"negative capacity", bad_list_case::negative_capacity, "the capacity must not be negative (got -30)\n"},
    {"no list", bad_list_case::no_list, "NULL argument\n"},
    {"no counts", bad_list_case::no_counts, "NULL argument\n"},
    {"no points with room for some", bad_list_case::no_points, "NULL argument\n"},
    {"handle 0", bad_list_case::handle_0, "entry 4 of the list is not a polygon; nothing was done\n"},
    {"freed polygon", bad_list_case::freed, "entry 4 of the list is not a polygon; nothing was done\n"},
    {"a point", bad_list_case::point_handle, "entry 4 of the list is not a polygon; nothing was done\n"},
    {"an id never issued", bad_list_case::unknown_id, "entry 4 of the list is not a polygon; nothing was done\n"},
};

TEST_F(PolygonPointListExport, ABadListIsRefusedWholeWithTheCheckOfTheFirstBadEntry) {
    std::vector<vornix_handle> good = build();
    polygon *doomed = make(vxtest::unit_square());
    const vornix_handle freed = doomed->handle;
    forget(doomed);
    free_polygon(doomed);
    constexpr const char *kName = "VORNIX_polygon_get_point_list";

    for (const bad_list_case &c : bad_list_cases) {
        SCOPED_TRACE(c.name);
        using f = bad_list_case;
        std::vector<vornix_handle> list = good;
        // A second bad entry after the first: only the first is reported.
        list.push_back(0);
        if (c.fault == f::handle_0) list[4] = 0;
        if (c.fault == f::freed) list[4] = freed;
        if (c.fault == f::point_handle) list[4] = VORNIX_polygon_get_first_point(good[0]);
        if (c.fault == f::unknown_id) list[4] = 0x7F00FFFF;
        if (c.fault == f::negative_count || c.fault == f::negative_capacity || c.fault == f::no_list ||
            c.fault == f::no_counts || c.fault == f::no_points)
            list.pop_back();
        const int count = c.fault == f::negative_count ? -1 : count_of(list);
        const int capacity = c.fault == f::negative_capacity ? -30 : 40;
        std::vector<int> counts(list.size(), kUnwritten);
        std::vector<vornix_handle> points(40, kUnwritten);

        // The check's own line and box for the entry, under the export's name.
        std::string check_line;
        boxes.clear();
        if (c.fault >= f::handle_0) {
            vxtest::report_capture check;
            EXPECT_EQ(VORNIX_polygon_is_polygon(list[4], kName), 0);
            check_line = check.text();
            ASSERT_EQ(boxes.boxes().size(), 1u);
            boxes.clear();
        }

        vxtest::report_capture reports;
        EXPECT_EQ(VORNIX_polygon_get_point_list(c.fault == f::no_list ? nullptr : list.data(), count,
                                                c.fault == f::no_counts ? nullptr : counts.data(),
                                                c.fault == f::no_points ? nullptr : points.data(), capacity),
                  -1);
        EXPECT_EQ(reports.text(), check_line + kName + ": " + c.report);
        EXPECT_EQ(counts, std::vector<int>(list.size(), kUnwritten));
        EXPECT_EQ(points, std::vector<vornix_handle>(40, kUnwritten));
        ASSERT_EQ(boxes.boxes().size(), c.fault >= f::handle_0 ? 1u : 0u);
        if (c.fault >= f::handle_0) {
            EXPECT_EQ(boxes.boxes()[0].caption, kName);
        }
    }
}

}  // namespace
