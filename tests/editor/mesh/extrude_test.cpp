// Extrude and bevel against the real engine: the side polygons a press makes (points, bitmap
// coordinates, brightness, names, fills), the border of a selection, the live drag and its record,
// the bevel's record with what it keeps, and the handlers' guards (typed values, empty presses).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <algorithm>
#include <random>

#include "editor/mesh/mesh_fixture.h"
#include "locale/locale_resources.h"
#include "mesh/extrude.h"
#include "mesh/polygon_records.h"

namespace braxel::test {
namespace {

using Vec = std::array<double, 3>;

Vec xyz_of(std::uint32_t point) {
    Vec p{};
    engine::point_xyz(point, p.data());
    return p;
}

// The first three of the four plane coefficients. The tests multiply this normal by a distance to
// predict a travel, so they count on it having unit length.
Vec plane_normal(std::uint32_t polygon) {
    double plane[4];
    engine::polygon_plane(polygon, plane);
    return {plane[0], plane[1], plane[2]};
}

// Gives a + k * b; with k = -1 it is the vector from b to a.
Vec plus(const Vec &a, const Vec &b, double k = 1) { return {a[0] + k * b[0], a[1] + k * b[1], a[2] + k * b[2]}; }

// A macro rather than a function, so that a failure reports the line of the test. Each argument is
// evaluated once into a copy, and the do-while makes the whole a single statement.
#define EXPECT_NEAR_VEC(a, b, tol)                                                                                     \
    do {                                                                                                               \
        Vec a_ = (a), b_ = (b);                                                                                        \
        for (int i_ = 0; i_ < 3; ++i_) EXPECT_NEAR(a_[i_], b_[i_], tol) << "axis " << i_;                              \
    } while (0)

class ExtrudeTest : public MeshTest {
protected:
    ExtrudeTest() {
        geometry = ctx.part<ExtrudeGeometry>();
        spins = commands->ExtBvl;
        // Messages to the user are collected here, so a test can check both their text and that
        // none came.
        geometry->Inform = [this](const std::string &text) { informed.push_back(text); };
        G = group("G");
    }

    // A click on an arrow of a spin box: press, one change to `value`, release.
    void drag(int index, const std::vector<double> &values) {
        // An empty list is a press and release with no change between them; a longer one is a run
        // of changes within the same press.
        spins->MouseDown(index);
        for (double v : values) spins->Changed(index, v);
        spins->MouseUp(index);
    }
    std::vector<Vec> positions(std::uint32_t polygon) {
        std::vector<Vec> out;
        for (std::uint32_t pt : points_of(polygon)) out.push_back(xyz_of(pt));
        return out;
    }
    int records() { return doc.undo_stack()->count(); }

    ExtrudeGeometry *geometry = nullptr;
    ExtrudeBevelSpinners *spins = nullptr;
    std::vector<std::string> informed;
    std::uint32_t G = 0;
};

TEST_F(ExtrudeTest, PressOnOneQuadMakesFourSidePolygonsAlongItsEdges) {
    std::uint32_t q = square(G, 0, 0, 10);
    engine::polygon_set_color_fill(q, 10, 20, 30);
    // Taken before the press, because the press itself already moves the polygon by the small
    // shift.
    std::vector<Vec> before = positions(q);
    select_polygons(G, {q});
    Vec n = plane_normal(q);
    // The checks below run while the button is still held: the side polygons exist from the press
    // on, before any value arrives.
    spins->MouseDown(0);

    ASSERT_EQ(geometry->NumOfSidePols(), 4);
    EXPECT_TRUE(informed.empty());
    // One millionth of a unit along the normal. It gives the side polygons a height; without it
    // their upper and lower edges would coincide and they would have no plane to test.
    Vec shift{n[0] * 1e-6, n[1] * 1e-6, n[2] * 1e-6};
    EXPECT_EQ(geometry->ExtrudeShift, shift);
    // In the order of the points in want: the two ends of the original edge get v = 1, the two
    // raised ones v = 0.
    const double uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        std::uint32_t side = geometry->SidePolsArray[static_cast<std::size_t>(e)];
        EXPECT_EQ(engine::polygon_name(side), "Extruded Pol");
        EXPECT_EQ(engine::polygon_group(side), G);
        int r = 0, g = 0, b = 0;
        engine::polygon_color(side, r, g, b);
        EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{10, 20, 30}));
        // Side e stands on the edge from corner e to the next one; the modulo closes the ring, so
        // side 3 runs from corner 3 back to corner 0.
        Vec a = before[static_cast<std::size_t>(e)], bb = before[static_cast<std::size_t>((e + 1) % 4)];
        std::vector<Vec> want = {a, bb, plus(bb, shift), plus(a, shift)};
        std::vector<std::uint32_t> pts = points_of(side);
        ASSERT_EQ(pts.size(), 4u);
        // The side faces away from the centre of the selection.
        Vec out = plane_normal(side);
        Vec from_centre = plus(a, doc.selection().SelPolsAvgCenter, -1);
        // A positive dot product of the side's normal with the direction from the centre to the
        // edge means that the side faces outward.
        EXPECT_GT(out[0] * from_centre[0] + out[1] * from_centre[1] + out[2] * from_centre[2], 0);
        for (std::size_t k = 0; k < 4; ++k) {
            // The tolerance is far below the shift of 1e-6, so a raised point cannot pass for the
            // one below it.
            EXPECT_NEAR_VEC(xyz_of(pts[k]), want[k], 1e-12);
            double got[2];
            engine::point_bitmap_xy(pts[k], got);
            EXPECT_EQ(got[0], uv[k][0]);
            EXPECT_EQ(got[1], uv[k][1]);
            EXPECT_EQ(engine::point_brightness(pts[k]), 100);
        }
    }
    std::vector<Vec> after = positions(q);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR_VEC(after[k], plus(before[k], shift), 1e-15);
    // The release records although no value was changed, since the press has already made polygons
    // and moved the cap.
    spins->MouseUp(0);
    EXPECT_EQ(records(), 1);
}

TEST_F(ExtrudeTest, SidePolygonsTakeTheFirstSelectedPolygonsFill) {
    std::uint32_t textured = square(G, 0, 0, 10), plain = square(G, 10, 0, 10);
    engine::polygon_set_color_fill(plain, 1, 2, 3);
    std::uint32_t bitmap = engine::bitmap_load(fixture_picture("colour24.bmp"), -1);
    ASSERT_NE(bitmap, 0u);
    engine::polygon_set_bitmap_fill(textured, bitmap);
    struct Case {
        std::vector<std::uint32_t> selected;
        bool bitmap;
    } cases[] = {{{textured, plain}, true}, {{plain, textured}, false}};
    for (const Case &c : cases) {
        select_polygons(G, c.selected);
        spins->MouseDown(0);
        // Two quads have 8 edges; the shared one occurs twice and drops out both times, which
        // leaves 6.
        ASSERT_EQ(geometry->NumOfSidePols(), 6);
        for (std::uint32_t side : geometry->SidePolsArray) {
            if (c.bitmap) {
                EXPECT_EQ(engine::polygon_bitmap(side), bitmap);
            } else {
                int r = 0, g = 0, b = 0;
                engine::polygon_color(side, r, g, b);
                // A bitmap of 0 stands for a plain colour fill.
                EXPECT_EQ(engine::polygon_bitmap(side), 0u);
                EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{1, 2, 3}));
            }
        }
        spins->MouseUp(0);
        // Puts the two squares back where they were, so the second case starts from the same
        // geometry.
        undo_last();
    }
}

// How many side polygons a press makes, what it says, and whether its release records.
TEST_F(ExtrudeTest, BorderOfTheSelectionDecidesTheSidePolygons) {
    // a and b share the edge at x = 10, b and c the one at y = 10. The L therefore has 12 edges
    // less 2 for each shared one, which makes 8 sides.
    std::uint32_t a = square(G, 0, 0, 10), b = square(G, 10, 0, 10), c = square(G, 10, 10, 10);
    // A square facing down over a: the two face opposite ways.
    std::uint32_t down = polygon(G, {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}});
    struct Case {
        const char *name;
        std::vector<std::uint32_t> selected;
        int sides;
        bool message;
        int records;
    } cases[] = {
        {"one quad", {a}, 4, false, 1},
        {"two adjacent", {a, b}, 6, false, 1},
        {"an L of three", {a, b, c}, 8, false, 1},
        {"facing opposite ways", {a, down}, 0, true, 0},
        {"nothing", {}, 0, false, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        informed.clear();
        // Empties the history, so records() counts this case alone.
        history().Reset();
        select_polygons(G, k.selected);
        std::vector<std::vector<Vec>> before;
        for (std::uint32_t p : k.selected) before.push_back(positions(p));
        int polygons_before = engine::number_of_polygons(G);
        drag(0, {1, 2, 3});
        EXPECT_EQ(geometry->NumOfSidePols(), k.sides);
        EXPECT_EQ(engine::number_of_polygons(G), polygons_before + k.sides);
        EXPECT_EQ(informed, k.message ? std::vector<std::string>{message(154)} : std::vector<std::string>{});
        EXPECT_EQ(records(), k.records);
        if (k.records == 0) {
            // Compared exactly: a refused press must not leave even the small shift behind.
            for (std::size_t i = 0; i < k.selected.size(); ++i) EXPECT_EQ(positions(k.selected[i]), before[i]) << "moved";
        }
        if (k.records) undo_last();
    }
    EXPECT_EQ(log_text().find("Unexpected error"), std::string::npos) << log_text();
}

TEST_F(ExtrudeTest, EmptyPressAfterAnExtrusionRecordsNothingAndKeepsTheEarlierRecordsPolygons) {
    std::uint32_t a = square(G, 0, 0, 10);
    select_polygons(G, {a});
    drag(0, {1});
    ASSERT_EQ(records(), 1);
    // A copy, because the next press empties the geometry's list.
    std::vector<std::uint32_t> sides = geometry->SidePolsArray;
    select_polygons(G, {});
    drag(0, {1});
    EXPECT_EQ(records(), 1);
    EXPECT_TRUE(geometry->SidePolsArray.empty());
    // The record has its own list of side polygons, so emptying the geometry's list does not take
    // them from it.
    EXPECT_EQ(history().at(1)->object_as<ActionExtrude>()->SidePols().AddedPols, sides);
}

TEST_F(ExtrudeTest, DragIsAbsoluteWithinAPressAndItsRecordMovesTheCapBackAndForth) {
    std::uint32_t a = square(G, 0, 0, 10), b = square(G, 10, 0, 10);
    std::uint32_t neighbour = square(G, 20, 0, 10);
    std::vector<Vec> neighbour_before = positions(neighbour);
    std::vector<Vec> a_before = positions(a);
    select_polygons(G, {a, b});
    Vec n = plane_normal(a);
    Vec start = doc.selection().SelPolsAvgCenter;
    // Each value is the distance from the start of the press, not a step. The run ends on 2, so
    // the cap travels 2 plus the shift of the press and not 24, the sum of the values.
    drag(0, {1, 2, 3, 4, 5, 4, 3, 2});
    Vec travel = plus(Vec{2 * n[0], 2 * n[1], 2 * n[2]}, n, 1e-6);
    std::vector<Vec> a_after = positions(a);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR_VEC(a_after[k], plus(a_before[k], travel), 1e-12);
    // The neighbour keeps its points; the side polygon on the shared edge keeps its inner edge there.
    EXPECT_EQ(positions(neighbour), neighbour_before);
    int on_neighbour = 0;
    for (std::uint32_t side : geometry->SidePolsArray) {
        std::vector<Vec> s = positions(side);
        // Points 0 and 1 of a side are the original edge, which stays exactly in place, so
        // comparing with 20 without a tolerance finds the side on the edge shared with the
        // neighbour. Point 2 is the raised copy of point 1.
        if (s[0][0] == 20 && s[1][0] == 20) {
            ++on_neighbour;
            EXPECT_NEAR_VEC(s[2], plus(s[1], travel), 1e-12);
        }
    }
    EXPECT_EQ(on_neighbour, 1);

    auto *record = history().at(1)->object_as<ActionExtrude>();
    ASSERT_NE(record, nullptr);
    // InitialLoc is the centre before the press and FinalLoc includes the small shift. A record
    // that left the shift out would return the cap 1e-6 off its place, which the 1e-12 checks
    // below would notice.
    EXPECT_EQ(record->InitialLoc, start);
    EXPECT_NEAR_VEC(record->FinalLoc, plus(start, travel), 1e-12);
    EXPECT_EQ(record->MovedPols, (std::vector<std::uint32_t>{a, b}));
    std::vector<std::uint32_t> sides = record->SidePols().AddedPols;
    ASSERT_EQ(sides.size(), 6u);

    undo_last();
    for (std::uint32_t side : sides) {
        // Undone side polygons are taken out of the group and disabled but not destroyed, so that
        // Redo can put the same ones back.
        EXPECT_EQ(engine::polygon_group(side), 0u);
        EXPECT_EQ(engine::polygon_is_disabled(side), 1);
    }
    std::vector<Vec> a_undone = positions(a);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR_VEC(a_undone[k], a_before[k], 1e-12);
    redo_last();
    for (std::uint32_t side : sides) EXPECT_EQ(engine::polygon_group(side), G);
    std::vector<Vec> a_redone = positions(a);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR_VEC(a_redone[k], a_after[k], 1e-12);
    // The value rests at 0 after the release; a value typed now is ignored.
    spins->Changed(0, 7);
    EXPECT_EQ(positions(a), a_redone);
}

TEST_F(ExtrudeTest, PressWithoutChangeIsUndoneWithItsShift) {
    std::uint32_t a = square(G, 0, 0, 10);
    std::vector<Vec> before = positions(a);
    select_polygons(G, {a});
    drag(0, {});
    ASSERT_EQ(records(), 1);
    undo_last();
    std::vector<Vec> after = positions(a);
    // 1e-15 is far tighter than the shift of 1e-6, so an Undo that forgot the shift fails here.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR_VEC(after[k], before[k], 1e-15);
}

TEST_F(ExtrudeTest, SidePolygonsDieOnlyWithTheirRecordUndone) {
    std::uint32_t a = square(G, 0, 0, 10);
    select_polygons(G, {a});
    drag(0, {1});
    std::vector<std::uint32_t> sides = geometry->SidePolsArray;
    // Undone, then a new edit drops the record: the sides are destroyed, the cap stays.
    undo_last();
    // Pushing another record while the extrusion is undone drops it from the history, and its side
    // polygons go with it.
    push_other();
    for (std::uint32_t side : sides) EXPECT_EQ(engine::is_polygon(side), 0);
    EXPECT_EQ(engine::is_polygon(a), 1);

    // Done, then falling off the full history: nothing is destroyed.
    select_polygons(G, {a});
    drag(0, {1});
    // The second press made new side polygons, so the list has to be read again.
    sides = geometry->SidePolsArray;
    for (int i = 0; i < 25; ++i) push_other();
    for (std::uint32_t side : sides) EXPECT_EQ(engine::is_polygon(side), 1);
}

TEST_F(ExtrudeTest, ValuesTypedOutsideAPressChangeNothing) {
    std::uint32_t a = square(G, 0, 0, 10);
    select_polygons(G, {a});
    std::vector<Vec> before = positions(a);
    for (int index : {0, 1}) {
        // Covers fractions, whole and negative numbers and NaN for both spin boxes. With no press
        // open there is no gesture to apply them to, so the points must stay exactly where they
        // are.
        for (double v : {0.5, 3.0, -2.0, std::nan("")}) spins->Changed(index, v);
    }
    EXPECT_EQ(positions(a), before);
    EXPECT_EQ(records(), 0);
}

TEST_F(ExtrudeTest, BevelScalesTheWeldedSetsAndItsRecordScalesTheSamePointsBack) {
    std::uint32_t a = square(G, 0, 0, 10), b = square(G, 10, 0, 10), other = square(G, 40, 0, 10);
    std::vector<Vec> a_before = positions(a), b_before = positions(b);
    select_polygons(G, {a, b});
    Vec m = doc.selection().SelPolsAvgCenter;
    drag(1, {1.01});
    // Scaling about the selection's centre m. With m at (10, 5, 0) and a factor of 1.01, the
    // corner (0, 0, 0) goes to (-0.1, -0.05, 0).
    auto scaled = [&](const Vec &p, double f) { return Vec{m[0] + f * (p[0] - m[0]), m[1] + f * (p[1] - m[1]), m[2] + f * (p[2] - m[2])}; };
    std::vector<Vec> a_after = positions(a);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR_VEC(a_after[k], scaled(a_before[k], 1.01), 1e-12);
    auto *record = history().at(1)->object_as<ActionBevel>();
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ(record->BevelAmount, 1.01);
    // The release puts the factor back to 1, so the next press starts from no scaling.
    EXPECT_EQ(geometry->BevelFactor, 1.0);

    // Undo acts on what the bevel scaled, whatever is selected now.
    select_polygons(G, {other});
    // Another square is selected before the Undo; it must stay put, which shows that the record
    // works on the points it scaled and not on the current selection.
    std::vector<Vec> other_before = positions(other);
    undo_last();
    std::vector<Vec> a_undone = positions(a), b_undone = positions(b);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR_VEC(a_undone[k], a_before[k], 1e-12);
        EXPECT_NEAR_VEC(b_undone[k], b_before[k], 1e-12);
    }
    EXPECT_EQ(positions(other), other_before);
    redo_last();
    std::vector<Vec> a_redone = positions(a);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR_VEC(a_redone[k], a_after[k], 1e-12);
}

// The record keeps the factor applied: a drag that ends on 0 (a change the handler skips) records
// the product of the steps it applied, and Undo divides by that.
TEST_F(ExtrudeTest, BevelReleasedOnZeroRecordsTheFactorApplied) {
    std::uint32_t a = square(G, 0, 0, 10);
    std::vector<Vec> before = positions(a);
    select_polygons(G, {a});
    // The factors are absolute within a press: 1.5 is applied first, then 2 / 1.5, so the points
    // stand at 2 and not at 3. The 0 is skipped; had it been recorded, Undo would have to divide
    // by zero.
    drag(1, {1.5, 2, 0});
    auto *record = history().at(1)->object_as<ActionBevel>();
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ(record->BevelAmount, 2);
    undo_last();
    std::vector<Vec> after = positions(a);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR_VEC(after[k], before[k], 1e-12);
    for (double v : after[0]) EXPECT_FALSE(std::isnan(v));
}

TEST_F(ExtrudeTest, BevelLeavesTheNormalsOfSidePolygonsAnUndoTookOut) {
    std::uint32_t a = square(G, 0, 0, 10);
    select_polygons(G, {a});
    drag(0, {2});
    std::vector<std::uint32_t> sides = geometry->SidePolsArray;
    // The normals the press gave (outward), kept while the extrusion is undone.
    std::vector<Vec> normals;
    for (std::uint32_t side : sides) {
        Vec n{};
        // Point 0 of a side lies on the original edge, at a place where the cap also had a corner,
        // so a bevel that gathered normals by place could reach it.
        engine::point_normal(points_of(side)[0], n.data());
        normals.push_back(n);
    }
    undo_last();
    select_polygons(G, {a});
    // The press is held open here because the release pushes a record, which would destroy the
    // undone side polygons before their normals could be read.
    spins->MouseDown(1);
    spins->Changed(1, 1.2);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        Vec n{};
        engine::point_normal(points_of(sides[i])[0], n.data());
        EXPECT_EQ(n, normals[i]);
    }
    // The bevel's record ends the undone extrusion, whose side polygons die with it: the next
    // bevel does not reach them.
    spins->MouseUp(1);
    ASSERT_EQ(engine::is_polygon(sides[0]), 0);
    drag(1, {1.2});
    // The two bevels: the extrusion was undone when the first of them was recorded, so it no
    // longer counts.
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(log_text().find("Unexpected error"), std::string::npos) << log_text();
}

// Sets left behind by an edit that moved points without them (the Undo of a weld in the polygon
// sub-mode) are built again at the press: the bevel never gathers points that stand apart.
TEST_F(ExtrudeTest, BevelPressRebuildsSetsAnEditLeftBehind) {
    std::uint32_t a = square(G, 0, 0, 10), b = square(G, 10, 0, 10);
    select_polygons(G, {a, b});
    // b's corner at (10, 0) leaves the place it shares with a, its set unchanged.
    std::uint32_t corner = points_at(G, {10, 0, 0})[1];
    double away[3] = {12, -3, 0};
    // Moves the point directly in the engine, so the set that ties it to a's corner is not told.
    engine::point_set_xyz(corner, away);
    std::vector<Vec> a_before = positions(a), b_before = positions(b);
    drag(1, {1.3});
    // Scaling keeps separate points separate, so Undo can return each to its own place. Had the
    // press treated the two corners as one, they would have ended up together and one could not
    // come back.
    undo_last();
    std::vector<Vec> a_after = positions(a), b_after = positions(b);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR_VEC(a_after[k], a_before[k], 1e-12);
        EXPECT_NEAR_VEC(b_after[k], b_before[k], 1e-12);
    }
}

// The border's index gives the list a linear search gives: same edges, same order, the first
// match removed, on random polygons over a small lattice (many shared and repeated edges, some
// ends a hair apart).
TEST_F(ExtrudeTest, BorderIndexMatchesTheLinearSearch) {
    // A fixed seed, so each run tests the same polygons.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::uint32_t> pols;
        for (int i = 0; i < 30; ++i) {
            std::vector<Pt> pts;
            int n = 3 + static_cast<int>(rng() % 2);
            for (int k = 0; k < n; ++k) {
                // About a quarter of the draws shift x by -8, -4, 0, 4 or 8 times 1e-10. The cast
                // to int comes before the subtraction, because an unsigned 0 minus 2 would wrap to
                // a huge number.
                double jitter = rng() % 4 == 0 ? 4e-10 * static_cast<double>(static_cast<int>(rng() % 5) - 2) : 0;
                // Nine lattice places for 30 polygons make repeated edges certain. Values in
                // braces are evaluated from left to right, so the draws keep their order.
                pts.push_back({static_cast<double>(rng() % 3) + jitter, static_cast<double>(rng() % 3), 0});
            }
            pols.push_back(polygon(G, pts, false));
        }
        std::vector<BorderEdge> linear;
        for (std::uint32_t p : pols) {
            std::vector<std::uint32_t> pts = points_of(p);
            for (std::size_t k = 0; k < pts.size(); ++k) {
                BorderEdge e{pts[k], pts[(k + 1) % pts.size()]};
                // An edge matches in either direction, since neighbours that face the same way run
                // along their shared edge in opposite directions.
                auto match = std::find_if(linear.begin(), linear.end(), [&](const BorderEdge &l) {
                    return (PointsCoincide(l.Start, e.Start) && PointsCoincide(l.End, e.End)) ||
                           (PointsCoincide(l.Start, e.End) && PointsCoincide(l.End, e.Start));
                });
                // A match removes the earlier edge and does not add the new one, so a third
                // occurrence is added again, at the end of the list. Erasing from the vector keeps
                // the order of the rest, which the indexed list must reproduce.
                if (match != linear.end()) linear.erase(match);
                else linear.push_back(e);
            }
        }
        // CollectBorderEdges() works from the selected polygons, so assigning them is enough;
        // those of earlier rounds stay in the group but take no part.
        sel().SelPolsArray.assign(pols);
        geometry->CollectBorderEdges();
        // An ASSERT, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(geometry->BorderEdges.size(), linear.size()) << round;
        for (std::size_t i = 0; i < linear.size(); ++i) {
            // Compares the points themselves and not their positions, so keeping another edge at
            // the same place would fail.
            EXPECT_EQ(geometry->BorderEdges[i].Start, linear[i].Start) << round << " " << i;
            EXPECT_EQ(geometry->BorderEdges[i].End, linear[i].End) << round << " " << i;
        }
    }
}

}  // namespace
}  // namespace braxel::test
