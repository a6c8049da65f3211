// Smooth lighting and the weld of points against the real engine: the normals a box gets at
// several threshold angles, the coincident sets in their order, the angle's stepping, and the weld's
// cells, messages, undo step and progress display, with what is left when a weld ends without a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "editor/mesh/mesh_fixture.h"
#include "editor/mesh/weld_record_world.h"
#include "errors/error_window.h"
#include "groups/primitives/primitives.h"
#include "errors/trail.h"
#include "errors/run_error.h"
#include "host/status_services.h"
#include "host/welded_points.h"
#include "locale/locale_resources.h"
#include "mesh/smooth_light.h"
#include "mesh/weld_points.h"
#include "viewports/entity_helpers.h"

namespace braxel::test {
namespace {

using Vec = std::array<double, 3>;

Vec unit(const Vec &v) {
    double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / n, v[1] / n, v[2] / n};
}

Vec plane_normal(std::uint32_t polygon) {
    double plane[4];
    engine::polygon_plane(polygon, plane);
    return {plane[0], plane[1], plane[2]};
}

Vec normal_of(std::uint32_t point) {
    Vec n{};
    engine::point_normal(point, n.data());
    return n;
}

Vec xyz_of(std::uint32_t point) {
    Vec p{};
    engine::point_xyz(point, p.data());
    return p;
}

#define EXPECT_NEAR_VEC(a, b)                                                                                          \
    do {                                                                                                               \
        Vec a_ = (a), b_ = (b);                                                                                        \
        for (int i_ = 0; i_ < 3; ++i_) EXPECT_NEAR(a_[i_], b_[i_], 1e-9) << "axis " << i_;                             \
    } while (0)

struct RecordedMessages : WeldMessages {
    void info_box(const std::string &text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// A main window that records the progress display.
struct ProgressRecordingView : FakeView {
    void show_status_progress(bool shown) override { calls.push_back(shown ? "on" : "off"); }
    void set_status_progress_max(float max) override { calls.push_back("max " + std::to_string(static_cast<int>(max))); }
    void set_status_progress_value(float value) override {
        calls.push_back("at " + std::to_string(static_cast<int>(value)));
    }
    void dispatch_events_without_input() override { calls.push_back("events"); }
    std::vector<std::string> calls;
};

class SmoothWeldTest : public MeshTest {
protected:
    // A closed box of six squares from (0, 0, 0) to (s, s, s), each facing out.
    std::vector<std::uint32_t> box(std::uint32_t g, double s) {
        std::vector<std::uint32_t> faces = {
            polygon(g, {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}}),  // z = 0
            polygon(g, {{0, 0, s}, {0, s, s}, {s, s, s}, {s, 0, s}}),  // z = s
            polygon(g, {{0, 0, 0}, {0, 0, s}, {s, 0, s}, {s, 0, 0}}),  // y = 0
            polygon(g, {{0, s, 0}, {s, s, 0}, {s, s, s}, {0, s, s}}),  // y = s
            polygon(g, {{0, 0, 0}, {0, s, 0}, {0, s, s}, {0, 0, s}}),  // x = 0
            polygon(g, {{s, 0, 0}, {s, 0, s}, {s, s, s}, {s, s, 0}}),  // x = s
        };
        ValidateGroupPolygons(g);
        return faces;
    }
    // Selects the points in the point sub-mode, as the selection leaves them.
    void select_points(std::uint32_t g, const std::vector<std::uint32_t> &points) {
        select_group(g);
        edit_mode(message(6));
        sel().SelPtsArray.assign(points);
        select->UpdateSelPtsPolArray();
        Vec c{0, 0, 0};
        for (std::uint32_t p : points) {
            Vec q = xyz_of(p);
            for (int i = 0; i < 3; ++i) c[i] += q[i] / static_cast<double>(points.size());
        }
        sel().SelPtsAvgCenter = {c[0], c[1], c[2]};
    }
    // One point triangle of a group whose first point stands at `at`; the point's handle.
    std::uint32_t point_at(std::uint32_t g, const Vec &at) {
        std::uint32_t p = polygon(g, {at, {at[0], at[1] + 5, at[2] + 1}, {at[0], at[1], at[2] + 5}});
        return points_of(p)[0];
    }
    SmoothCommands &smooth() { return *commands->Smooth; }
    WeldCommand &weld() { return *commands->Weld; }

    RecordedMessages boxes_shown_;
};

// --- Smooth lighting ---------------------------------------------------------------------------------

TEST_F(SmoothWeldTest, BoxCornersByThreshold) {
    std::uint32_t g = group("Box");
    std::vector<std::uint32_t> faces = box(g, 10);
    select_polygons(g, faces);
    struct Row {
        const char *angle;
        bool corners_average;  // each corner takes its own face and its two neighbours
    };
    // 90 is the angle between neighbouring faces: equal counts as within, a hair below does not.
    for (Row row : {Row{"45", false}, Row{"0", false}, Row{"89.999999", false}, Row{"90", true}, Row{"100", true},
                    Row{"180", true}}) {
        SCOPED_TRACE(row.angle);
        smooth().AngleText = row.angle;
        smooth().cmdSmoothLight_Click();
        for (std::uint32_t f : faces)
            for (std::uint32_t pt : points_of(f)) {
                Vec want = plane_normal(f);
                if (row.corners_average) {
                    Vec sum{0, 0, 0};
                    Vec at = xyz_of(pt);
                    for (std::uint32_t other : faces) {
                        bool touches = false;
                        for (std::uint32_t q : points_of(other)) touches = touches || xyz_of(q) == at;
                        if (!touches) continue;
                        Vec n = plane_normal(other);
                        for (int i = 0; i < 3; ++i) sum[i] += n[i];
                    }
                    want = sum;
                }
                EXPECT_NEAR_VEC(normal_of(pt), unit(want));
            }
    }
    // Clear All gives the flat normals back, whatever the points held.
    smooth().cmdSmoothClearAll_Click();
    for (std::uint32_t f : faces)
        for (std::uint32_t pt : points_of(f)) EXPECT_NEAR_VEC(normal_of(pt), unit(plane_normal(f)));
}

// The New Object panel's box, as a designer makes it: Smooth at 100 rounds its corners, Clear All
// makes every face flat again.
TEST_F(SmoothWeldTest, ClearAllAfterSmoothFlattensTheBoxPrimitive) {
    PrimitiveColours colours{1};
    struct Sink : GroupCreatedSink {
        void GroupCreated(std::uint32_t, const std::string &) override {}
    } sink;
    CreateBox make(world, colours, sink);
    const std::uint32_t g = make.Create(100, 100, 100, 1, 1, 1);
    ASSERT_NE(g, 0u);
    std::vector<std::uint32_t> faces = polygons_of(g);
    ASSERT_EQ(faces.size(), 6u);
    select_polygons(g, faces);
    smooth().AngleText = "100";
    smooth().cmdSmoothLight_Click();
    int rounded = 0;
    for (std::uint32_t f : faces)
        for (std::uint32_t pt : points_of(f)) rounded += std::fabs(normal_of(pt)[0]) < 0.9 && std::fabs(normal_of(pt)[1]) < 0.9;
    EXPECT_EQ(rounded, 24);
    smooth().cmdSmoothClearAll_Click();
    for (std::uint32_t f : faces)
        for (std::uint32_t pt : points_of(f)) EXPECT_NEAR_VEC(normal_of(pt), unit(plane_normal(f)));
}

TEST_F(SmoothWeldTest, OnlySelectedPolygonsAtExactlyOnePositionTakePart) {
    std::uint32_t g = group("G");
    // Two squares folded at 90 degrees along x = 10, a third square (unselected) folded the other
    // way at the same edge, and a fourth whose corner is 1e-9 off the shared edge.
    std::uint32_t a = polygon(g, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
    std::uint32_t b = polygon(g, {{10, 0, 0}, {10, 10, 0}, {10, 10, -10}, {10, 0, -10}});
    std::uint32_t c = polygon(g, {{10, 0, 0}, {10, 0, 10}, {10, 10, 10}, {10, 10, 0}});
    std::uint32_t d = polygon(g, {{10 + 1e-9, 10, 0}, {10 + 1e-9, 20, 0}, {20, 20, 0}, {20, 10, 0}});
    ValidateGroupPolygons(g);
    select_polygons(g, {a, b, d});
    smooth().AngleText = "100";
    smooth().cmdSmoothLight_Click();
    Vec ab = unit({plane_normal(a)[0] + plane_normal(b)[0], plane_normal(a)[1] + plane_normal(b)[1],
                   plane_normal(a)[2] + plane_normal(b)[2]});
    for (std::uint32_t pt : points_of(a)) {
        Vec at = xyz_of(pt);
        EXPECT_NEAR_VEC(normal_of(pt), at[0] == 10 ? ab : unit(plane_normal(a)));
    }
    for (std::uint32_t pt : points_of(d)) EXPECT_NEAR_VEC(normal_of(pt), unit(plane_normal(d)));
    (void)c;
}

TEST_F(SmoothWeldTest, PointsWhoseMeanIsEmptyOrZeroKeepTheirNormals) {
    std::uint32_t g = group("G");
    // Two coincident squares facing opposite ways: at 180 their normals cancel.
    std::uint32_t up = square(g, 0, 0, 10);
    std::uint32_t down = polygon(g, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    ValidateGroupPolygons(g);
    select_polygons(g, {up, down});
    const double kept[3] = {0, 0.6, 0.8};
    for (std::uint32_t p : {up, down})
        for (std::uint32_t pt : points_of(p)) engine::point_set_normal(pt, kept);
    std::vector<Vec> before;  // as the engine keeps them
    for (std::uint32_t p : {up, down})
        for (std::uint32_t pt : points_of(p)) before.push_back(normal_of(pt));
    smooth().AngleText = "180";
    smooth().cmdSmoothLight_Click();
    std::size_t i = 0;
    for (std::uint32_t p : {up, down})
        for (std::uint32_t pt : points_of(p)) EXPECT_EQ(normal_of(pt), before[i++]);
    EXPECT_FALSE(error_form_state().ErrorFormVisible);
}

TEST_F(SmoothWeldTest, SmoothAndClearAllAreUnsavedChangesThatTouchNothingElse) {
    std::uint32_t g = group("Box");
    std::vector<std::uint32_t> faces = box(g, 10);
    select_polygons(g, faces);
    history().SetSaveMarker();
    auto welded = sel().Welded.stamp();
    std::vector<Vec> positions;
    for (std::uint32_t f : faces)
        for (std::uint32_t pt : points_of(f)) positions.push_back(xyz_of(pt));
    smooth().AngleText = "100";
    smooth().cmdSmoothLight_Click();
    EXPECT_TRUE(history().SaveRequired());
    EXPECT_EQ(history().count(), 0);
    history().SetSaveMarker();
    smooth().cmdSmoothClearAll_Click();
    EXPECT_TRUE(history().SaveRequired());
    EXPECT_EQ(sel().Welded.stamp(), welded);
    std::size_t i = 0;
    for (std::uint32_t f : faces)
        for (std::uint32_t pt : points_of(f)) EXPECT_EQ(xyz_of(pt), positions[i++]);
    // Nothing selected: nothing changes, nothing is unsaved.
    history().SetSaveMarker();
    select_polygons(g, {});
    smooth().cmdSmoothLight_Click();
    smooth().cmdSmoothClearAll_Click();
    EXPECT_FALSE(history().SaveRequired());
}

// The sets as the buckets and a scan within each would make them.
std::vector<CoincidentSet> scanned_sets(const std::vector<std::uint32_t> &polygons, const maths::Vec3 &centre,
                                        const std::function<std::vector<std::uint32_t>(std::uint32_t)> &points_of) {
    struct E {
        PointOfPolygon at;
        maths::Vec3 xyz;
        bool taken = false;
    };
    std::array<std::vector<E>, 8> buckets;
    for (std::uint32_t p : polygons)
        for (std::uint32_t pt : points_of(p)) {
            E e{{pt, p}, {0, 0, 0}};
            engine::point_xyz(pt, e.xyz.data());
            buckets[static_cast<std::size_t>(octant_bucket(e.xyz, centre) - 1)].push_back(e);
        }
    std::vector<CoincidentSet> sets;
    for (auto &bucket : buckets)
        for (std::size_t i = 0; i < bucket.size(); ++i) {
            if (bucket[i].taken) continue;
            sets.push_back({bucket[i].at});
            for (std::size_t k = i + 1; k < bucket.size(); ++k)
                if (!bucket[k].taken && bucket[k].xyz == bucket[i].xyz) {
                    sets.back().push_back(bucket[k].at);
                    bucket[k].taken = true;
                }
        }
    return sets;
}

TEST_F(SmoothWeldTest, CoincidentSetsKeepTheScanOrder) {
    std::uint32_t g = group("Grid");
    std::vector<std::uint32_t> pols;
    // Squares over a grid around the centre, with negative zeros on the axes.
    for (int i = -3; i < 3; ++i)
        for (int j = -3; j < 3; ++j) {
            double x = i == 0 ? -0.0 : i * 5.0, y = j == 0 ? -0.0 : j * 5.0;
            pols.push_back(square(g, x, y, 5));
        }
    pols.push_back(square(g, 0, 0, 5, 0));  // a double of one square
    auto pts = [this](std::uint32_t p) { return points_of(p); };
    for (maths::Vec3 centre : {maths::Vec3{0, 0, 0}, maths::Vec3{2.5, -2.5, 0}, maths::Vec3{100, 100, 100}}) {
        std::vector<CoincidentSet> got = BuildWeldedPtsOfPols(pols, centre), want = scanned_sets(pols, centre, pts);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t s = 0; s < got.size(); ++s) {
            ASSERT_EQ(got[s].size(), want[s].size()) << s;
            for (std::size_t e = 0; e < got[s].size(); ++e) {
                EXPECT_EQ(got[s][e].Point, want[s][e].Point);
                EXPECT_EQ(got[s][e].CorrsPol, want[s][e].CorrsPol);
            }
        }
    }
}

TEST(SmoothAngleStep, StepsWithinTheRange) {
    struct Row {
        const char *from;
        int value;
        bool shift, alt;
        const char *to;
    };
    for (Row r : {Row{"45", 1, false, false, "46"}, Row{"45", -1, false, false, "44"}, Row{"45", 1, true, false, "47"},
                  Row{"45", 1, false, true, "45.5"}, Row{"45", -1, true, true, "43"}, Row{"179.5", 1, true, false, "180"},
                  Row{"0.5", -1, false, false, "0"}, Row{"0", -1, false, true, "0"}, Row{"45", 0, true, false, "45"},
                  Row{"45.5", -1, false, true, "45"}}) {
        EXPECT_EQ(StepSmoothAngle(r.from, r.value, r.shift, r.alt), r.to) << r.from << " " << r.value;
    }
}

// --- Weld ----------------------------------------------------------------------------------------------

// The weld's record (code 44) is the gizmos' and registered with them; here over the selection.
class WeldTest : public SmoothWeldTest {
protected:
    WeldTest() { weld().Messages = &messages; }
    RecordedMessages messages;
    WeldRecordWorld records{doc.edit_selection(), history().Records};
};

TEST_F(WeldTest, CellsByThreshold) {
    struct Row {
        const char *threshold;
        std::vector<double> xs;
        std::vector<double> want;  // after the weld (or as they were)
        int message;               // 0: welded and recorded
    };
    std::vector<Row> rows = {
        {"0.1", {0.04, 0.06}, {0.04, 0.06}, 73},
        {"0.1", {0.26, 0.34}, {0.3, 0.3}, 0},
        {"-0.1", {0.26, 0.34}, {0.3, 0.3}, 0},
        {"1", {1.5, 2.5}, {2, 2}, 0},
        {"1", {0.5, 1.5}, {0.5, 1.5}, 73},
        {"1", {0.1234567}, {0.1234567}, 73},  // a lone cell is not rounded: the weld ends without a step
        {"1", {0.1234567, 0.1234567}, {0.1234567, 0.1234567}, 73},
        {"1e-12", {1.5, 2.5}, {1.5, 2.5}, 74},
        {"1", {0.1234567, 0.2, 3.1234567}, {0.161728, 0.161728, 3.123457}, 0},  // the lone cell is rounded too
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.threshold) + " " + std::to_string(row.xs[0]));
        std::uint32_t g = group("W");
        std::vector<std::uint32_t> points;
        for (double x : row.xs) points.push_back(point_at(g, {x, 7, 3}));
        select_points(g, points);
        messages.shown.clear();
        int before = history().count();
        EXPECT_EQ(weld().cmdWeld_Click(row.threshold), row.threshold);  // the box keeps its text
        for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(xyz_of(points[i]), (Vec{row.want[i], 7, 3})) << i;
        if (row.message) {
            EXPECT_EQ(messages.shown, std::vector<std::string>{message(row.message)});
            EXPECT_EQ(history().count(), before);
        } else {
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(history().count(), before + 1);
        }
    }
}

// The cells at the ends of the key range weld like any other: the lowest on all three axes, the
// highest, and one lowest on two axes only, each with two points that fall in it.
TEST_F(WeldTest, CellsAtTheEndsOfTheKeyRangeWeld) {
    std::uint32_t g = group("W");
    const double low_a = -2147483.6479, low_b = -2147483.6481, high_a = 2147483.6469, high_b = 2147483.6471;
    std::vector<std::uint32_t> points = {point_at(g, {low_a, low_a, low_a}),  point_at(g, {low_b, low_b, low_b}),
                                         point_at(g, {high_a, high_a, high_a}), point_at(g, {high_b, high_b, high_b}),
                                         point_at(g, {low_a, low_a, 1}),        point_at(g, {low_b, low_b, 1})};
    select_points(g, points);
    weld().cmdWeld_Click("0.001");
    EXPECT_TRUE(messages.shown.empty());
    const double low = round_half_even((low_a + low_b) / 2, 6), high = round_half_even((high_a + high_b) / 2, 6);
    const std::vector<Vec> want = {{low, low, low}, {low, low, low}, {high, high, high}, {high, high, high}, {low, low, 1}, {low, low, 1}};
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(xyz_of(points[i]), want[i]) << i;
}

TEST_F(WeldTest, EachPositionCountsOnceAndUndoRedoAreExact) {
    std::uint32_t g = group("W");
    // Three points at one position and one nearby: the mean of the two positions.
    std::vector<std::uint32_t> points = {point_at(g, {1.01, 2, 3}), point_at(g, {1.01, 2, 3}), point_at(g, {1.01, 2, 3}),
                                         point_at(g, {0.99, 2.02, 3.001})};
    select_points(g, points);
    std::vector<Vec> before;
    for (std::uint32_t p : points) before.push_back(xyz_of(p));
    weld().cmdWeld_Click("0.1");
    Vec mean{1.0, 2.01, 3.0005};
    for (std::uint32_t p : points) EXPECT_EQ(xyz_of(p), mean);
    EXPECT_EQ(sel().NumOfSelPts(), 4);
    ASSERT_EQ(history().count(), 1);
    for (int round = 0; round < 2; ++round) {
        undo_last();
        for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(xyz_of(points[i]), before[i]);
        redo_last();
        for (std::uint32_t p : points) EXPECT_EQ(xyz_of(p), mean);
    }
}

// Hundreds of points in cells of several sets each, some points sharing a place: every point ends
// bit for bit where the rule read plainly puts it (the sets the builder of the welded sets makes,
// the cells searched from the first, each cell's first positions summed in the order of its sets).
TEST_F(WeldTest, ManyCellsEndWhereThePlainRulePutsThem) {
    std::uint32_t g = group("W");
    std::vector<std::uint32_t> points;
    for (int i = 0; i < 600; ++i) {
        const double t = static_cast<double>((i * 7919) % 600);
        const Vec at{std::fmod(t * 0.737, 9.0) - 4.5, std::fmod(t * 0.391, 7.0) - 3.5, std::fmod(t * 0.173, 5.0) - 2.5};
        points.push_back(point_at(g, at));
        if (i % 7 == 0) points.push_back(point_at(g, at));
    }
    select_points(g, points);
    const double threshold = 1.5;

    WeldedPointsList scratch;
    HandleList listed(kMaxWeldedSets);
    for (std::uint32_t p : points) listed.append(p);
    WeldedSets sets;
    std::int32_t set_count = 0;
    BuildWeldedPointsFromPts(scratch, listed, listed.count(), sets, set_count, sel().SelPtsAvgCenter);
    struct Cell {
        std::array<std::int32_t, 3> key;
        std::vector<std::size_t> sets;
    };
    std::vector<Cell> cells;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const Vec first = xyz_of(sets[s]->Point(1));
        std::array<std::int32_t, 3> key{};
        for (int a = 0; a < 3; ++a) key[a] = static_cast<std::int32_t>(round_half_even(first[a] / threshold));
        auto cell = std::find_if(cells.begin(), cells.end(), [&](const Cell &c) { return c.key == key; });
        if (cell == cells.end()) cell = cells.insert(cells.end(), Cell{key, {}});
        cell->sets.push_back(s);
    }
    std::map<std::uint32_t, Vec> want;
    std::size_t shared = 0;
    for (const Cell &c : cells) {
        Vec mean{0, 0, 0};
        for (std::size_t s : c.sets) {
            const Vec first = xyz_of(sets[s]->Point(1));
            for (int a = 0; a < 3; ++a) mean[a] += first[a];
        }
        const double inverse = 1.0 / static_cast<double>(c.sets.size());
        for (int a = 0; a < 3; ++a) mean[a] = round_half_even(mean[a] * inverse, 6);
        for (std::size_t s : c.sets)
            for (std::uint32_t pt : sets[s]->Points()) want[pt] = mean;
        if (c.sets.size() > 2) ++shared;
    }
    ASSERT_GT(shared, 50u);
    ASSERT_LT(sets.size(), points.size());

    weld().cmdWeld_Click("1.5");
    ASSERT_EQ(history().count(), 1);
    for (std::uint32_t p : points) EXPECT_EQ(xyz_of(p), want.at(p)) << p;
}

// The weld brings up to date the polygons whose points it moved, and those only: checking the
// whole group afterwards changes nothing, and a polygon without a selected point keeps its plane.
TEST_F(WeldTest, PolygonsOfWeldedPointsComeUpToDateAsAWholeGroupCheckWouldLeaveThem) {
    std::uint32_t g = group("W");
    // Two tilted triangles meeting near a corner, and one apart that no selected point belongs to.
    std::vector<std::uint32_t> pols = {polygon(g, {{0, 0, 0}, {1, 0, 0.2}, {0.98, 1.01, 0.5}}),
                                       polygon(g, {{1.02, 0.99, 0.52}, {2, 1, 0}, {1, 2, 0.1}}),
                                       polygon(g, {{5, 5, 5}, {6, 5, 5}, {5, 6, 5.3}})};
    for (std::uint32_t p : pols) engine::polygon_is_valid(p);
    std::vector<std::uint32_t> points = points_of(pols[0]);
    for (std::uint32_t pt : points_of(pols[1])) points.push_back(pt);
    select_points(g, points);
    auto planes = [&] {
        std::vector<std::array<double, 4>> out;
        for (std::uint32_t p : pols) {
            std::array<double, 4> plane{};
            engine::polygon_plane(p, plane.data());
            out.push_back(plane);
        }
        return out;
    };
    std::vector<std::array<double, 4>> before = planes();
    weld().cmdWeld_Click("0.1");
    ASSERT_EQ(history().count(), 1);
    std::vector<std::array<double, 4>> welded = planes();
    EXPECT_NE(welded[0], before[0]);
    EXPECT_NE(welded[1], before[1]);
    EXPECT_EQ(welded[2], before[2]);
    ValidateGroupPolygons(g);
    EXPECT_EQ(planes(), welded);
}

TEST_F(WeldTest, ThresholdTextFollowsTheFocusRule) {
    struct Row {
        const char *typed, *shown;
    };
    // Each row starts from the text the previous one left remembered.
    for (Row r : {Row{"abc", "0.1"}, Row{"0.5", "0.5"}, Row{"", "0.5"}, Row{"1e400", "0.5"}, Row{" 2 ", " 2 "},
                  Row{"nan", " 2 "}, Row{"-0.25", "-0.25"}}) {
        EXPECT_EQ(weld().txtWeldTh_LostFocus(r.typed), r.shown) << r.typed;
        EXPECT_EQ(weld().RememberedText, r.shown);
    }
    // A click without the box losing the focus reads it the same way: no error window.
    std::uint32_t g = group("W");
    std::vector<std::uint32_t> points = {point_at(g, {0.26, 0, 0}), point_at(g, {0.34, 0, 0})};
    select_points(g, points);
    weld().RememberedText = "0.1";
    EXPECT_EQ(weld().cmdWeld_Click("zero point one"), "0.1");
    EXPECT_FALSE(error_form_state().ErrorFormVisible);
    EXPECT_EQ(xyz_of(points[0]), (Vec{0.3, 0, 0}));
}

TEST_F(WeldTest, NothingSelectedOrZeroThreshold) {
    weld().cmdWeld_Click("0.1");
    EXPECT_EQ(messages.shown, std::vector<std::string>{message(31)});
    std::uint32_t g = group("W");
    std::vector<std::uint32_t> points = {point_at(g, {0.26, 0, 0}), point_at(g, {0.34, 0, 0})};
    select_points(g, points);
    messages.shown.clear();
    weld().cmdWeld_Click("0");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(history().count(), 0);
    EXPECT_EQ(xyz_of(points[0]), (Vec{0.26, 0, 0}));
}

TEST_F(WeldTest, ProgressShowsEachSetThenEachCell) {
    ProgressRecordingView progress_view;
    ShellWorldState state;
    StatusServices progress(progress_view, state);
    WeldCommand own(doc, sel(), progress);
    own.Messages = &messages;
    std::uint32_t g = group("W");
    select_points(g, {point_at(g, {0.26, 0, 0}), point_at(g, {0.34, 0, 0}), point_at(g, {5, 0, 0})});
    double threshold = -0.1;
    EXPECT_TRUE(own.WeldPointsByThreshold(threshold));
    EXPECT_EQ(threshold, 0.1);
    EXPECT_EQ(progress_view.calls, (std::vector<std::string>{"on", "events", "max 3", "at 1", "at 2", "at 3", "max 2",
                                                             "at 1", "at 2", "off", "events"}));
    // Too small: the display goes off before the message.
    progress_view.calls.clear();
    threshold = 1e-12;
    EXPECT_FALSE(own.WeldPointsByThreshold(threshold));
    EXPECT_EQ(progress_view.calls.back(), "events");
    EXPECT_EQ(progress_view.calls[progress_view.calls.size() - 2], "off");
    EXPECT_EQ(messages.shown, std::vector<std::string>{message(74)});
}

TEST_F(WeldTest, ArbitraryThresholdTextsLeaveNoNaN) {
    std::uint32_t g = group("W");
    std::vector<std::uint32_t> points;
    for (int i = 0; i < 12; ++i) points.push_back(point_at(g, {i * 0.37 - 2, i * 0.11, -i * 0.5}));
    select_points(g, points);
    for (const char *text : {"", "-", "+.", "1e", "1e-400", "1e308", "-1e308", "&H7FFFFFFF", "&O17", "4.9e-324",
                             "0x10", "1,5", "  .5e1  ", "--1", "\xff\xfe", "1e-9", "123456789012", "inf", "NaN"}) {
        weld().RememberedText = "0.1";
        weld().cmdWeld_Click(text);
        for (std::uint32_t p : points)
            for (double c : xyz_of(p)) EXPECT_TRUE(std::isfinite(c)) << text;
    }
}

}  // namespace
}  // namespace braxel::test
