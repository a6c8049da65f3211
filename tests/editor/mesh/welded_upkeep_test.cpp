// The welded sets' upkeep over a whole command: adding polygons finds the same lowest set within
// 1e-9 as a scan of every set would, and removing them leaves the sets in the order that removing
// each emptied set at once would. Flip, the extrusion's Undo and Redo keep the sets as those rules
// told point by point leave them, and on a surface welded exactly as a build from scratch does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>

#include "editor/mesh/mesh_fixture.h"
#include "editor/support/welded_partition.h"
#include "mesh/extrude.h"

namespace braxel::test {
namespace {

using Sets = std::vector<std::vector<std::uint32_t>>;

class WeldedUpkeepTest : public MeshTest {
protected:
    Sets sets_of(const WeldedPointsList &list) {
        Sets out;
        for (std::int32_t i = 1; i <= list.WeldedPointsCount(); ++i) {
            const auto points = list.Set(i).Points();
            out.emplace_back(points.begin(), points.end());
        }
        return out;
    }
    std::array<double, 3> xyz(std::uint32_t pt) {
        std::array<double, 3> p{};
        engine::point_xyz(pt, p.data());
        return p;
    }
    // The rules told point by point: a removed point leaves its set, an emptied set goes at once;
    // an added point joins the lowest set whose first point lies within 1e-9, else a new set.
    void reference_remove(Sets &sets, std::uint32_t polygon) {
        for (std::uint32_t pt : points_of(polygon))
            for (std::size_t i = 0; i < sets.size(); ++i) {
                auto it = std::find(sets[i].begin(), sets[i].end(), pt);
                if (it == sets[i].end()) continue;
                sets[i].erase(it);
                if (sets[i].empty()) sets.erase(sets.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
    void reference_add(Sets &sets, std::uint32_t polygon) {
        for (std::uint32_t pt : points_of(polygon)) {
            auto p = xyz(pt);
            std::size_t n = sets.size(), found = n;
            for (std::size_t i = 0; i < n && found == n; ++i) {
                auto q = xyz(sets[i][0]);
                if (std::fabs(p[0] - q[0]) < 1e-9 && std::fabs(p[1] - q[1]) < 1e-9 && std::fabs(p[2] - q[2]) < 1e-9) found = i;
            }
            if (found == n) sets.push_back({});
            sets[found].push_back(pt);
        }
    }
};

TEST_F(WeldedUpkeepTest, BatchUpkeepEqualsThePointByPointRules) {
    std::uint32_t g = group("W");
    // Places near each other: within 1e-9, just outside it, and across a cell boundary.
    const double offsets[] = {0, 0.4e-9, 0.99e-9, 1e-9, 1.5e-9, -0.6e-9, 2.2e-9};
    std::vector<std::uint32_t> pols;
    for (double d : offsets) {
        pols.push_back(polygon(g, {{1 + d, 2, 3}, {4, 5 + d, 6}, {7, 8, 9 - d}}));
        pols.push_back(polygon(g, {{1, 2 + d, 3}, {4e-9 + d, 0, 0}, {-3 * d, 1e-9, d}}));
    }
    WeldedPointsList &list = sel().Welded;
    BuildWeldedPointsList(list, g);
    Sets want = sets_of(list);
    std::vector<std::uint32_t> some = {pols[1], pols[4], pols[5], pols[9], pols[12]};
    for (std::uint32_t p : some) reference_remove(want, p);
    RemovePolsFromWeldedPoints(list, some);
    EXPECT_EQ(sets_of(list), want);
    for (std::uint32_t p : some) reference_add(want, p);
    AddPolsToWeldedPoints(list, some);
    EXPECT_EQ(sets_of(list), want);
    // Every point is found in its lowest set.
    for (std::size_t i = 0; i < want.size(); ++i)
        for (std::uint32_t pt : want[i]) {
            std::int32_t lowest = 0;
            for (std::size_t k = 0; k < want.size() && !lowest; ++k)
                if (std::find(want[k].begin(), want[k].end(), pt) != want[k].end()) lowest = static_cast<std::int32_t>(k + 1);
            EXPECT_EQ(list.FindWeldedPointsOf(pt), lowest);
        }
}

// The positions kept between searches follow a set's first point moved by the caller (told through
// NoteOwnMoves) or by anyone else (the engine's count moved): a polygon put back beside the new
// place joins that set, as the rule reading every first point says.
TEST_F(WeldedUpkeepTest, AFirstPointMovedBetweenSearchesIsLookedForWhereItStandsNow) {
    for (bool told : {true, false}) {
        SCOPED_TRACE(told ? "the mover tells the list" : "another writer moves it");
        std::uint32_t g = group(told ? "told" : "untold");
        const std::uint32_t a = polygon(g, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        const std::uint32_t b = polygon(g, {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
        WeldedPointsList &list = sel().Welded;
        BuildWeldedPointsList(list, g);
        RemovePolsFromWeldedPoints(list, {b});
        AddPolsToWeldedPoints(list, {b});  // the first points' places are kept from here
        Sets want = sets_of(list);
        // The lowest set holding a point of a: its first point goes next to b's first corner.
        const std::uint32_t moved = list.Set(1).Point(1);
        const std::vector<std::uint32_t> of_a = points_of(a);
        ASSERT_NE(std::find(of_a.begin(), of_a.end(), moved), of_a.end());
        auto at = xyz(points_of(b).front());
        at[1] += 0.5e-9;
        const std::uint64_t before = engine::point_position_change_count();
        engine::point_set_xyz(moved, at.data());
        if (told) list.NoteOwnMoves(before, {moved});
        reference_remove(want, b);
        RemovePolsFromWeldedPoints(list, {b});
        reference_add(want, b);
        AddPolsToWeldedPoints(list, {b});
        EXPECT_EQ(sets_of(list), want);
        EXPECT_EQ(list.FindWeldedPointsOf(points_of(b).front()), 1);
    }
}

// A sheet of quads whose corners meet exactly; `add_near` adds a triangle and a quad whose corners
// stand 0.4e-9 and 1e-12 off the sheet's (joined by the tolerant add, kept apart by the exact build).
class WeldedCommandsTest : public WeldedUpkeepTest {
protected:
    WeldedCommandsTest() {
        g = group("S");
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                double a = 10.0 * x, b = 10.0 * y;
                sheet.push_back(polygon(g, {{a, b, 0}, {a + 10, b, 0}, {a + 10, b + 10, 0}, {a, b + 10, 0}}));
            }
        geometry = ctx.part<ExtrudeGeometry>();
    }
    void add_near() {
        near_triangle = polygon(g, {{10 + 0.4e-9, 10, 0}, {20, 10 - 1e-12, 0}, {10, 5, -7}});
        near_quad = polygon(g, {{30, 20 + 1e-12, 0}, {30, 30, 0}, {30, 30, 10}, {30, 20, 10 + 0.4e-9}});
    }
    // The rules told on a copy of the sets, in the command's order: polygons whose points leave
    // their sets (false) or join the sets at their place (true). Leaving reads no position, so the
    // steps run after the command, which the positions are read from.
    using Steps = std::vector<std::pair<bool, std::vector<std::uint32_t>>>;
    void expect_rules(const std::function<void()> &command, const Steps &steps) {
        Sets want = sets_of(sel().Welded);
        command();
        for (const auto &[joining, polygons] : steps)
            for (std::uint32_t p : polygons) joining ? reference_add(want, p) : reference_remove(want, p);
        EXPECT_EQ(sets_of(sel().Welded), want);
        for (std::size_t i = 0; i < want.size(); ++i)
            for (std::uint32_t pt : want[i]) EXPECT_EQ(sel().Welded.FindWeldedPointsOf(pt), static_cast<std::int32_t>(i + 1));
        // The sets the selection touches, as the command left them, are those a fresh look-up finds.
        IndexList fresh(kMaxWeldedSets);
        UpdateSelPolsRelatedPtsArray(sel().Welded, sel().SelPolsArray, fresh);
        EXPECT_EQ(sel().SelPolsRelatedPtsArray().items(), fresh.items());
    }
    static Sets partition(const WeldedPointsList &list) { return welded_partition(list); }
    Sets rebuilt() {
        WeldedPointsList fresh;
        BuildWeldedPointsList(fresh, g);
        return partition(fresh);
    }

    std::uint32_t g = 0, near_triangle = 0, near_quad = 0;
    std::vector<std::uint32_t> sheet;
    ExtrudeGeometry *geometry = nullptr;
};

TEST_F(WeldedCommandsTest, FlipUndoRedoAndARepeatedPolygonFollowThePointByPointRules) {
    add_near();
    const std::vector<std::uint32_t> flipped = {sheet[5], near_triangle, sheet[0], near_quad, sheet[6]};
    select_polygons(g, flipped);
    const Steps flip = {{false, flipped}, {true, flipped}};
    expect_rules([&] { commands->cmdFlipPol_Click(); }, flip);
    expect_rules([&] { undo_last(); }, flip);
    expect_rules([&] { redo_last(); }, flip);
    // A list naming a polygon twice flips it twice; its points come back twice.
    const std::vector<std::uint32_t> twice = {sheet[1], near_triangle, sheet[1]};
    expect_rules([&] { commands->FlipPolygons(twice); }, {{false, twice}, {true, twice}});
}

TEST_F(WeldedCommandsTest, ExtrusionUndoAndRedoFollowThePointByPointRules) {
    add_near();
    const std::vector<std::uint32_t> moved = {sheet[5], sheet[6], near_triangle};
    select_polygons(g, moved);
    commands->ExtBvl->MouseDown(0);
    commands->ExtBvl->Changed(0, 3);
    commands->ExtBvl->MouseUp(0);
    const std::vector<std::uint32_t> sides = geometry->SidePolsArray;
    ASSERT_FALSE(sides.empty());
    for (int twice = 0; twice < 2; ++twice) {
        expect_rules([&] { undo_last(); }, {{false, sides}, {false, moved}, {true, moved}});
        expect_rules([&] { redo_last(); }, {{true, sides}, {false, moved}, {true, moved}});
    }
}

// Another writer (a plug-in, say) moves the first point of a set between two commands, onto a
// corner the next command puts back; or frees it. The command must see the sets' first points where
// they stand now, not where the last command left them.
class ForeignWriteTest : public WeldedCommandsTest {
protected:
    // The lowest set none of whose points belongs to the polygons.
    std::int32_t lowest_set_apart_from(const std::vector<std::uint32_t> &polygons) {
        std::vector<std::uint32_t> theirs;
        for (std::uint32_t p : polygons)
            for (std::uint32_t pt : points_of(p)) theirs.push_back(pt);
        const WeldedPointsList &list = sel().Welded;
        for (std::int32_t i = 1; i <= list.WeldedPointsCount(); ++i) {
            const auto &pts = list.Set(i).Points();
            if (std::none_of(pts.begin(), pts.end(), [&](std::uint32_t pt) {
                    return std::find(theirs.begin(), theirs.end(), pt) != theirs.end();
                }))
                return i;
        }
        return 0;
    }
    // Moves that set's first point to 0.4e-9 off the place: a corner the next command puts back
    // there then belongs to that set if it comes before the corner's own.
    void move_first_point_beside(std::int32_t set, std::array<double, 3> at) {
        at[0] += 0.4e-9;
        engine::point_set_xyz(sel().Welded.Set(set).Point(1), at.data());
    }
};

TEST_F(ForeignWriteTest, FlipAndExtrusionSeeAFirstPointMovedByAnotherWriter) {
    add_near();
    const std::vector<std::uint32_t> flipped = {sheet[10], near_quad, sheet[11]};
    select_polygons(g, flipped);
    const Steps flip = {{false, flipped}, {true, flipped}};
    expect_rules([&] { commands->cmdFlipPol_Click(); }, flip);  // the sets' places are known from here
    // The flipped corner in the last set: a corner only the flipped polygons have.
    std::uint32_t corner = 0;
    for (std::uint32_t p : flipped)
        for (std::uint32_t pt : points_of(p))
            if (!corner || sel().Welded.FindWeldedPointsOf(pt) > sel().Welded.FindWeldedPointsOf(corner)) corner = pt;
    const std::int32_t set = lowest_set_apart_from(flipped);
    ASSERT_NE(set, 0);
    ASSERT_LT(set, sel().Welded.FindWeldedPointsOf(corner));
    const auto place = xyz(corner);
    move_first_point_beside(set, place);
    expect_rules([&] { undo_last(); }, flip);
    // The flip back put another of the polygon's points at that place: it joined the moved set.
    std::uint32_t there = 0;
    for (std::uint32_t p : flipped)
        for (std::uint32_t pt : points_of(p))
            if (xyz(pt) == place) there = pt;
    ASSERT_NE(there, 0u);
    EXPECT_EQ(sel().Welded.FindWeldedPointsOf(there), set);

    // The same before an extrusion's Undo (the cap comes back to its place) and its Redo.
    const std::vector<std::uint32_t> moved = {sheet[1], sheet[2]};
    select_polygons(g, moved);
    const std::uint32_t cap_corner = points_of(moved.front()).front();
    const auto home = xyz(cap_corner);
    commands->ExtBvl->MouseDown(0);
    commands->ExtBvl->Changed(0, 2);
    commands->ExtBvl->MouseUp(0);
    const std::vector<std::uint32_t> sides = geometry->SidePolsArray;
    const auto raised = xyz(cap_corner);
    ASSERT_NE(raised, home);
    move_first_point_beside(lowest_set_apart_from(moved), home);
    expect_rules([&] { undo_last(); }, {{false, sides}, {false, moved}, {true, moved}});
    move_first_point_beside(lowest_set_apart_from(moved), raised);
    expect_rules([&] { redo_last(); }, {{true, sides}, {false, moved}, {true, moved}});
}

TEST_F(ForeignWriteTest, APolygonDeletedByAnotherWriterIsNoLongerTakenForItsPlace) {
    const std::vector<std::uint32_t> flipped = {sheet[5]};
    select_polygons(g, flipped);
    const Steps flip = {{false, flipped}, {true, flipped}};
    expect_rules([&] { commands->cmdFlipPol_Click(); }, flip);
    // A neighbour sharing two of the flipped quad's corners (and first in the set of one of them)
    // leaves the world behind the editor's back, its points still listed: the flip back reads
    // every set's first point again, a dead one as the rule reads it.
    const std::uint32_t gone = sheet[4];
    engine::polygon_delete(gone);
    ASSERT_EQ(engine::is_polygon(gone), 0);
    expect_rules([&] { undo_last(); }, flip);
}

TEST_F(WeldedCommandsTest, OnAnExactSurfaceFlipAndExtrusionLeaveTheSetsABuildWouldMake) {
    select_polygons(g, {sheet[0], sheet[5], sheet[10]});
    ASSERT_EQ(partition(sel().Welded), rebuilt());
    commands->cmdFlipPol_Click();
    EXPECT_EQ(partition(sel().Welded), rebuilt());
    undo_last();
    EXPECT_EQ(partition(sel().Welded), rebuilt());
    select_polygons(g, {sheet[1], sheet[2], sheet[6]});
    commands->ExtBvl->MouseDown(0);
    commands->ExtBvl->Changed(0, 4);
    commands->ExtBvl->MouseUp(0);
    EXPECT_EQ(partition(sel().Welded), rebuilt());
    undo_last();
    // The side polygons stand taken out of the group: the build sees the group without them.
    EXPECT_EQ(partition(sel().Welded), rebuilt());
    redo_last();
    EXPECT_EQ(partition(sel().Welded), rebuilt());
}

}  // namespace
}  // namespace braxel::test
