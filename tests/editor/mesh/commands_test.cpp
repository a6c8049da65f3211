// Flip, Delete, point Delete, Detach and Planar Map with their records.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "editor/mesh/mesh_fixture.h"
#include "groups/polygon_deletes.h"
#include "host/texture_map_editor_link.h"
#include "viewports/entity_helpers.h"

namespace braxel::test {
namespace {

using V3 = std::array<double, 3>;

// The helpers copy point data out of the engine into plain values, so a test can keep a state from
// before a command and compare it after the undo.
class CommandsTest : public MeshTest {
protected:
    V3 normal_of(std::uint32_t pt) {
        V3 n{};
        engine::point_normal(pt, n.data());
        return n;
    }
    V3 xyz_of(std::uint32_t pt) {
        V3 n{};
        engine::point_xyz(pt, n.data());
        return n;
    }
    std::array<double, 2> uv_of(std::uint32_t pt) {
        std::array<double, 2> uv{};
        engine::point_bitmap_xy(pt, uv.data());
        return uv;
    }
    struct PointState {
        V3 xyz, normal;
        std::array<double, 2> uv;
        double brightness;
        // Compares the doubles exactly, with no tolerance, which is what lets the undo tests ask
        // for the very same values back.
        bool operator==(const PointState &) const = default;
    };
    std::vector<PointState> state_of(std::uint32_t p) {
        std::vector<PointState> out;
        // Follows the polygon's own point order, so two states are equal only if the order is the
        // same too.
        for (std::uint32_t pt : points_of(p)) out.push_back({xyz_of(pt), normal_of(pt), uv_of(pt), engine::point_brightness(pt)});
        return out;
    }
};

TEST_F(CommandsTest, FlipCarriesEachNormalWithItsPositionAndTwoFlipsRestoreBitForBit) {
    std::uint32_t g = group("T");
    std::uint32_t t = triangle(g, 0, 0);
    std::vector<std::uint32_t> pts = points_of(t);
    // Three unlike normals, and below unlike texture coordinates and brightnesses (10, 20, 30), so
    // that any value left at the wrong corner shows.
    const V3 normals[3] = {{0.1, 0.2, 0.97}, {-0.3, 0.1, 0.9}, {0.05, -0.4, 0.8}};
    for (int i = 0; i < 3; ++i) {
        engine::point_set_normal(pts[static_cast<std::size_t>(i)], normals[i].data());
        double uv[2] = {0.1 * i, 0.3 + i};
        engine::point_set_bitmap_xy(pts[static_cast<std::size_t>(i)], t, uv);
        engine::point_set_brightness(pts[static_cast<std::size_t>(i)], 10.0 * (i + 1));
    }
    std::vector<PointState> before = state_of(t);
    double plane[4];
    engine::polygon_plane(t, plane);
    double facing = plane[2];
    select_polygons(g, {t});
    commands->cmdFlipPol_Click();
    EXPECT_EQ(history().count(), 1);
    std::vector<PointState> after = state_of(t);
    for (std::size_t k = 0; k < 3; ++k) {
        // A flip reverses the corner order: place 0 now holds what place 2 held, place 1 keeps its
        // own position and place 2 gets that of place 0.
        const PointState &from = before[2 - k];
        EXPECT_EQ(after[k].xyz, from.xyz);
        EXPECT_EQ(after[k].uv, from.uv);
        EXPECT_EQ(after[k].brightness, from.brightness);
        // The position carries the negation of its own normal.
        EXPECT_EQ(after[k].normal, (V3{-from.normal[0], -from.normal[1], -from.normal[2]}));
    }
    engine::polygon_plane(t, plane);
    EXPECT_EQ(plane[2], -facing);  // it faces the other way
    undo_last();
    EXPECT_EQ(state_of(t), before);
    redo_last();
    // Redo must reach the same state as the first flip, not just one that faces the same way.
    EXPECT_EQ(state_of(t), after);
}

TEST_F(CommandsTest, FlipKeepsTheWeldedSetsOfTheGroup) {
    std::vector<std::uint32_t> e = polygons_of(E);
    select_polygons(E, {e[0]});
    std::int32_t sets = sel().WeldedPointsCount();
    commands->cmdFlipPol_Click();
    commands->cmdFlipPol_Click();
    // Each point is in exactly one set and each set's points stand at one place.
    EXPECT_EQ(sel().WeldedPointsCount(), sets);
    // Every polygon of E is checked, not just the flipped one, because welded sets reach across
    // neighbouring polygons.
    for (std::uint32_t p : e)
        for (std::uint32_t pt : points_of(p)) {
            // Sets and their points are numbered from 1, and 0 means the point is in no set. The
            // assertion therefore has to come before Set(i) is used.
            std::int32_t i = sel().Welded.FindWeldedPointsOf(pt);
            ASSERT_NE(i, 0);
            EXPECT_EQ(xyz_of(sel().Welded.Set(i).Point(1)), xyz_of(pt));
        }
}

TEST_F(CommandsTest, NothingSelectedDoesNothing) {
    select_polygons(E, {});
    commands->cmdFlipPol_Click();
    commands->cmdDeletePol_Click();
    commands->cmdEditPtDelete_Click();
    commands->cmdDetachPols_Click();
    // No record may be left behind, and Detach must not even ask for a name.
    EXPECT_EQ(history().count(), 0);
    EXPECT_TRUE(asker.asked.empty());
}

TEST_F(CommandsTest, DeleteUndoRedoAndRelease) {
    std::vector<std::uint32_t> e = polygons_of(E);
    select_polygons(E, e);
    // Counts through the engine's groups, so polygons that have been taken out of their group drop
    // out of the total. The count before the delete is taken the same way.
    world.CountPolygons = [](std::uint32_t g) { return engine::number_of_polygons(g); };
    const int world_before = engine::number_of_polygons(world.RootGroup);
    commands->cmdDeletePol_Click();
    // A deleted polygon is only taken out of its group and disabled. It stays alive in the engine,
    // with its handle unchanged, so that Undo can put it back.
    for (std::uint32_t p : e) {
        EXPECT_EQ(engine::polygon_group(p), 0u);
        EXPECT_EQ(engine::polygon_is_disabled(p), 1);
    }
    // The deleted wait outside every group: the world's groups no longer hold them.
    EXPECT_EQ(view.panel_text(1), std::to_string(world_before - static_cast<int>(e.size())));
    EXPECT_EQ(view.panel_text(2), "0");
    EXPECT_EQ(doc.selection().NumOfSelPols(), 0);
    EXPECT_EQ(shown.text, "None");
    undo_last();
    for (std::uint32_t p : e) {
        EXPECT_EQ(engine::polygon_group(p), E);
        EXPECT_EQ(engine::polygon_is_disabled(p), 0);
    }
    // The selection comes back with the same handles in the same order.
    EXPECT_EQ(doc.selection().SelPolsArray.items(), e);
    // The delete has to be in its done state when it falls off the history. Dropped after an undo,
    // it would leave the polygons alive, as the next test shows.
    redo_last();
    // More edits than the history holds: the delete falls off and the polygons go for good.
    for (int i = 0; i < 20; ++i) push_other();
    for (std::uint32_t p : e) EXPECT_EQ(engine::is_polygon(p), 0);
}

// The counterpart of the release above: once undone, the polygons belong to E again, so dropping
// the record must not destroy them.
TEST_F(CommandsTest, DeleteUndoneAndDiscardedDestroysNothing) {
    std::vector<std::uint32_t> e = polygons_of(E);
    select_polygons(E, {e[0]});
    commands->cmdDeletePol_Click();
    undo_last();
    push_other();  // drops the undone delete
    EXPECT_EQ(engine::is_polygon(e[0]), 1);
    EXPECT_EQ(engine::polygon_group(e[0]), E);
}

TEST_F(CommandsTest, UndoPutsBackThePolygonNodeTheDeleteTook) {
    std::vector<std::uint32_t> e = polygons_of(E);
    engine::polygon_set_name(e[0], "cut_half");
    // Only e[0] gets a tree node. e[1] is deleted along with it but has none, so Undo has to tell
    // the two apart instead of adding a node for each polygon.
    tree->nodes().add(group_key(E), polygon_key(e[0]), "cut_half", kPolygonImage);
    select_polygons(E, {e[0], e[1]});
    commands->cmdDeletePol_Click();
    EXPECT_FALSE(tree->nodes().contains(polygon_key(e[0])));
    undo_last();
    const TreeNode *n = tree->nodes().find(polygon_key(e[0]));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->text, "cut_half");
    EXPECT_EQ(n->image, kPolygonImage);
    EXPECT_EQ(n->parent, group_key(E));
    EXPECT_FALSE(tree->nodes().contains(polygon_key(e[1])));  // it never had one
    redo_last();
    EXPECT_FALSE(tree->nodes().contains(polygon_key(e[0])));
    // A second round shows that the node's text, image and parent outlast one undo.
    undo_last();
    EXPECT_TRUE(tree->nodes().contains(polygon_key(e[0])));
    // The public procedures do the same for the cut tool.
    commands->FakeDeletePols({e[0]});
    EXPECT_FALSE(tree->nodes().contains(polygon_key(e[0])));
    // No command is undone here, so the node has to come back through this pair of calls alone.
    commands->UnDeletePols({e[0]}, E);
    EXPECT_TRUE(tree->nodes().contains(polygon_key(e[0])));
}

// Polygons taken out of their group and put back (the delete commands, the constructions' Undo
// and Redo) end as the calls one polygon at a time leave them, whether the engine takes the list
// in one call (every polygon alive) or the calls go one at a time (a dead one among them, warned of
// by each of its calls, in order).
TEST_F(CommandsTest, PolygonsTakenOutAndPutBackEndAsTakenOneAtATime) {
    std::uint32_t g = group("G");
    // Twins at the same places: a square, one with a corner lifted since its plane was computed, a
    // dart (not convex), a triangle.
    auto made = [&] {
        // Called twice, this gives two sets with equal geometry but different handles. One goes
        // through the method and the other through the free function, and the results can be
        // compared value for value.
        std::vector<std::uint32_t> out = {square(g, 0, 0, 10), square(g, 0, 20, 10),
                                          polygon(g, {{0, 40, 0}, {0, 44, 0}, {1, 41, 0}, {4, 40, 0}}),
                                          triangle(g, 20, 0)};
        // Moved after the polygon was made, so its stored plane is out of step with its points. If
        // one way recomputed the plane and the other did not, the states would differ.
        const double lifted[3] = {0, 30, 2};
        engine::point_set_xyz(points_of(out[1])[1], lifted);
        return out;
    };
    const std::vector<std::uint32_t> listed = made(), alone = made();
    // Made and deleted at once, to leave a handle that no longer names a polygon.
    std::uint32_t dead = square(g, 50, 50, 5);
    engine::polygon_delete(dead);
    struct State {
        std::uint32_t group;
        int disabled;
        std::array<double, 4> plane;
        bool operator==(const State &) const = default;
    };
    auto states = [](const std::vector<std::uint32_t> &pols) {
        std::vector<State> out;
        for (std::uint32_t p : pols) {
            State s{engine::polygon_group(p), engine::polygon_is_disabled(p), {}};
            engine::polygon_plane(p, s.plane.data());
            out.push_back(s);
        }
        return out;
    };
    struct Case {
        const char *name;
        bool with_dead;
    } cases[] = {{"every polygon alive", false}, {"a dead polygon among them", true}};
    // Both cases use the same polygons. This works because each pass ends with them back in g and
    // enabled.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto with = [&](const std::vector<std::uint32_t> &pols) {
            std::vector<std::uint32_t> list = pols;
            // Put in the middle, with two live polygons on each side, so a way that stopped at the
            // dead one would leave the last two untouched.
            if (c.with_dead) list.insert(list.begin() + 2, dead);
            return list;
        };
        // The boxes an action shows, caption and text.
        auto boxes_of = [&](const std::function<void()> &action) {
            // Cleared first, so the answer holds the boxes of this action alone.
            boxes->clear();
            action();
            std::vector<std::pair<std::string, std::string>> out;
            for (const vxp::box_request &b : boxes->boxes()) out.emplace_back(b.caption, b.text);
            return out;
        };
        const auto out_listed = boxes_of([&] { commands->FakeDeletePols(with(listed)); });
        const auto out_alone = boxes_of([&] { FakeDeletePols(with(alone), nullptr); });
        // The twins have different handles, but the dead polygon is the same one in both lists, so
        // captions and texts must match in number and order.
        EXPECT_EQ(out_listed, out_alone);
        EXPECT_EQ(out_listed.size(), c.with_dead ? 3u : 0u) << "each of the three calls warns of the dead one";
        EXPECT_EQ(states(listed), states(alone));
        EXPECT_EQ(states(listed)[0].group, 0u);
        EXPECT_EQ(states(listed)[0].disabled, 1);

        const auto back_listed = boxes_of([&] { commands->UnDeletePols(with(listed), g); });
        const auto back_alone = boxes_of([&] { UnDeletePols(with(alone), g); });
        EXPECT_EQ(back_listed, back_alone);
        EXPECT_EQ(back_listed.size(), c.with_dead ? 3u : 0u);
        EXPECT_EQ(states(listed), states(alone));
        // Being back in the group is not enough: the polygon must be enabled again as well.
        EXPECT_EQ(states(listed)[0].group, g);
        EXPECT_EQ(states(listed)[0].disabled, 0);
    }
}

TEST_F(CommandsTest, PointDeleteTakesEveryOwnerOfASelectedPoint) {
    // Two squares of E meet nowhere; two of a new group share a corner.
    std::uint32_t g = group("G");
    // s1 spans x from 0 to 10 and s2 from 10 to 20, so they meet at (10, 0, 0). s3 starts at 30,
    // touches neither and must survive.
    std::uint32_t s1 = square(g, 0, 0, 10), s2 = square(g, 10, 0, 10), s3 = square(g, 30, 0, 10);
    select_group(g);
    edit_mode(message(6));
    std::vector<std::uint32_t> corner = points_at(g, {10, 0, 0});
    // Each polygon has its own points, so the shared corner is two points at one place, one for
    // each square.
    ASSERT_EQ(corner.size(), 2u);
    sel().SelPtsArray.assign(corner);
    // The points were written straight into the array, so the list of polygons that goes with them
    // is brought up to date before the command runs.
    select->UpdateSelPtsPolArray();
    commands->cmdEditPtDelete_Click();
    EXPECT_EQ(engine::polygon_group(s1), 0u);
    EXPECT_EQ(engine::polygon_group(s2), 0u);
    EXPECT_EQ(engine::polygon_group(s3), g);
    EXPECT_EQ(doc.selection().NumOfSelPts(), 0);
    undo_last();
    EXPECT_EQ(engine::polygon_group(s1), g);
    // Undo restores both sides of the selection: the two points and the two polygons that own
    // them.
    EXPECT_EQ(doc.selection().NumOfSelPols(), 2);
    EXPECT_EQ(doc.selection().NumOfSelPts(), 2);
}

TEST_F(CommandsTest, DeleteCommandRunsTheDeleteOfTheSubMode) {
    std::vector<std::uint32_t> e = polygons_of(E);
    select_polygons(E, {e[2]});
    // Reaches the delete by the general command instead of the button, and it must still leave
    // exactly one record.
    deletes->DeleteSelected();
    EXPECT_EQ(engine::polygon_group(e[2]), 0u);
    EXPECT_EQ(history().count(), 1);
}

TEST_F(CommandsTest, DetachNamedCancelledAndUndone) {
    std::vector<std::uint32_t> e = polygons_of(E);
    select_polygons(E, {e[0], e[1]});
    // An empty answer counts as cancelling: no record is made and the two polygons stay selected.
    asker.answers = {""};
    commands->cmdDetachPols_Click();
    EXPECT_EQ(history().count(), 0);
    EXPECT_EQ(asker.asked.back(), "Detach Polygons.|New Group Name:");
    EXPECT_EQ(doc.selection().NumOfSelPols(), 2);

    asker.answers = {"new part"};
    commands->cmdDetachPols_Click();
    ASSERT_EQ(history().count(), 1);
    // The command makes the new group the current entity, which is how the test gets hold of its
    // handle.
    std::uint32_t g = doc.selection().CurrSelEntityHandle;
    EXPECT_NE(g, E);
    // The space in the answer becomes an underscore, both in the engine's name and in the tree's
    // text.
    EXPECT_EQ(engine::entity_name(g), "new_part");
    EXPECT_EQ(engine::group_father(g), root);
    EXPECT_EQ(engine::polygon_group(e[0]), g);
    // e[2] was not selected and stays behind in E.
    EXPECT_EQ(engine::polygon_group(e[2]), E);
    ASSERT_TRUE(tree->HasGroupNode(g));
    EXPECT_EQ(tree->FindGroupNode(g)->text, "new_part");
    EXPECT_EQ(doc.selection().NumOfSelPols(), 0);
    undo_last();
    EXPECT_EQ(engine::polygon_group(e[0]), E);
    EXPECT_EQ(doc.selection().CurrSelEntityHandle, E);
    EXPECT_FALSE(tree->HasGroupNode(g));
    EXPECT_EQ(engine::is_group(g), 1);  // the group stays, out of the world
    // Redo brings back the same group rather than making another, so g is still the handle to
    // check.
    redo_last();
    EXPECT_EQ(engine::polygon_group(e[1]), g);
    EXPECT_EQ(engine::group_father(g), root);
    EXPECT_TRUE(tree->HasGroupNode(g));
    expect_tree_mirrors_engine();
}

// --- Planar Map --------------------------------------------------------------------------------------

struct MapCase {
    const char *name;
    int option;
    // One texture coordinate pair for each point, in the polygon's point order.
    std::vector<std::array<double, 2>> want;
};

TEST_F(CommandsTest, PlanarMapOfTheSquare) {
    std::uint32_t g = group("Sq");
    std::uint32_t sq = polygon(g, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    std::array<double, 2> start = uv_of(points_of(sq)[2]);
    // Along Z the square is 2 by 1 and both directions are divided by the larger extent, 2. The
    // corner (2, 1, 0) gets u = 1 / 2 and v = 2 / 2. Along X only y varies, from 0 to 1, so u runs
    // from 0 to 1 and v stays 0.
    const MapCase cases[] = {
        {"Z", kMapZ, {{0, 0}, {0, 1}, {0.5, 1}, {0.5, 0}}},
        {"X", kMapX, {{0, 0}, {0, 0}, {1, 0}, {1, 0}}},
    };
    for (const MapCase &c : cases) {
        SCOPED_TRACE(c.name);
        select_polygons(g, {sq});
        commands->opnNormal_Click(c.option);
        commands->cmdPlanarMap_Click();
        std::vector<std::uint32_t> pts = points_of(sq);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(uv_of(pts[i])[0], c.want[i][0], 1e-12) << i;
            EXPECT_NEAR(uv_of(pts[i])[1], c.want[i][1], 1e-12) << i;
        }
    }
    EXPECT_EQ(history().count(), 2);
    undo_last();  // back to Z's
    // Tells the two maps apart: this corner has u = 0.5 under Z but 1 under X.
    EXPECT_NEAR(uv_of(points_of(sq)[2])[0], 0.5, 1e-12);
    undo_last();
    // The second undo goes back to what the corner had before any mapping, compared exactly.
    EXPECT_EQ(uv_of(points_of(sq)[2]), start);
    EXPECT_EQ(boxes_shown(), 0);
}

TEST_F(CommandsTest, AveragedNormalsFollowTheClosestAxis) {
    std::uint32_t g = group("Avg");
    // Facing +Y: u = -x, v = z before the normalisation.
    std::uint32_t up = polygon(g, {{0, 0, 0}, {0, 0, 2}, {4, 0, 2}, {4, 0, 0}});
    double plane[4];
    engine::polygon_plane(up, plane);
    // The expected values hold for a polygon facing +Y, so it is turned round if its point order
    // made it face -Y.
    if (plane[1] < 0) FlipPolygon(up);
    select_polygons(g, {up});
    commands->opnNormal_Click(kMapAveraged);
    commands->cmdPlanarMap_Click();
    std::vector<std::uint32_t> pts = points_of(up);
    for (std::uint32_t pt : pts) {
        V3 p = xyz_of(pt);
        auto uv = uv_of(pt);
        // -x runs from -4 to 0 and is shifted by 4; z runs from 0 to 2. Both are divided by the
        // larger extent, 4, so v ends at 0.5 and the proportions are kept.
        EXPECT_NEAR(uv[0], (4 - p[0]) / 4, 1e-9);
        EXPECT_NEAR(uv[1], p[2] / 4, 1e-9);
    }
}

TEST_F(CommandsTest, AveragedNormalsOfOppositePolygonsOrOfNoneTakeX) {
    std::uint32_t g = group("Opp");
    // a and b are wound in opposite directions, so their normals point along X in opposite senses
    // and add up to nothing. With no direction left to follow, the result must be that of the X
    // option.
    std::uint32_t a = polygon(g, {{0, 0, 0}, {0, 2, 0}, {0, 2, 1}, {0, 0, 1}});
    std::uint32_t b = polygon(g, {{5, 0, 1}, {5, 2, 1}, {5, 2, 0}, {5, 0, 0}});
    commands->opnNormal_Click(kMapAveraged);
    select_polygons(g, {a, b});
    commands->cmdPlanarMap_Click();
    // Copied out now, because the X mapping below writes over the same points.
    std::vector<std::array<double, 2>> averaged;
    for (std::uint32_t p : {a, b})
        for (std::uint32_t pt : points_of(p)) averaged.push_back(uv_of(pt));
    commands->opnNormal_Click(kMapX);
    commands->cmdPlanarMap_Click();
    std::vector<std::array<double, 2>> x;
    for (std::uint32_t p : {a, b})
        for (std::uint32_t pt : points_of(p)) x.push_back(uv_of(pt));
    EXPECT_EQ(averaged, x);
    // Nothing selected: an empty record, no error.
    select_polygons(g, {});
    commands->opnNormal_Click(kMapAveraged);
    // Unlike Flip, Delete and Detach, Planar Map adds a record even when nothing is selected, so
    // the count goes up by one.
    int before = history().count();
    commands->cmdPlanarMap_Click();
    EXPECT_EQ(history().count(), before + 1);
    EXPECT_EQ(boxes_shown(), 0);
}

TEST_F(CommandsTest, AveragedNormalAlongTwoMinusOneMinusOneTakesX) {
    std::uint32_t g = group("Tilt");
    // A triangle whose plane normal is along (2, -1, -1): points with 2x - y - z = 2.
    std::uint32_t t = polygon(g, {{1, 0, 0}, {1.5, 1, 0}, {1.5, 0, 1}});
    double plane[4];
    engine::polygon_plane(t, plane);
    // A flip reverses the plane, so it is read again afterwards. With x positive, the normal is
    // along (2, -1, -1), and X is its closest axis because 2 is the largest part.
    if (plane[0] < 0) FlipPolygon(t);
    engine::polygon_plane(t, plane);
    V3 n{plane[0], plane[1], plane[2]};
    select_polygons(g, {t});
    commands->opnNormal_Click(kMapAveraged);
    commands->cmdPlanarMap_Click();
    // u along Z × N, v along Y × N, then shifted and scaled together.
    V3 u{-n[1], n[0], 0}, v{n[2], 0, -n[0]};
    std::vector<std::array<double, 2>> raw;
    // Dividing by these lengths makes the result independent of how long the plane normal is.
    double lu = std::sqrt(u[0] * u[0] + u[1] * u[1]), lv = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    for (std::uint32_t pt : points_of(t)) {
        V3 p = xyz_of(pt);
        raw.push_back({(p[0] * u[0] + p[1] * u[1]) / lu, (p[0] * v[0] + p[2] * v[2]) / lv});
    }
    // Starting values far outside any coordinate used here, so the first point replaces them all.
    double mu = 1e300, mv = 1e300, xu = -1e300, xv = -1e300;
    for (auto &r : raw) mu = std::min(mu, r[0]), mv = std::min(mv, r[1]), xu = std::max(xu, r[0]), xv = std::max(xv, r[1]);
    // One scale for both directions. For this triangle both ranges are 2.5 / √5, and the three
    // points come out at (0, 1), (1, 0.8) and (0.2, 0).
    double s = std::max(xu - mu, xv - mv);
    std::vector<std::uint32_t> pts = points_of(t);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(uv_of(pts[i])[0], (raw[i][0] - mu) / s, 1e-9);
        EXPECT_NEAR(uv_of(pts[i])[1], (raw[i][1] - mv) / s, 1e-9);
    }
}

TEST_F(CommandsTest, PlanarMapOfOnePlaceWritesZero) {
    std::uint32_t g = group("Dot");
    // Seen along X every point stands at y = 0, z = 0.
    std::uint32_t t = polygon(g, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    for (std::uint32_t pt : points_of(t)) {
        // Values other than zero beforehand, so the zeros found later prove that the command wrote
        // them.
        double uv[2] = {0.7, 0.3};
        engine::point_set_bitmap_xy(pt, t, uv);
    }
    select_polygons(g, {t});
    commands->opnNormal_Click(kMapX);
    commands->cmdPlanarMap_Click();
    // Both extents are 0, so scaling by the larger one would divide 0 by 0. The command has to
    // write plain zeros and show no box.
    for (std::uint32_t pt : points_of(t)) EXPECT_EQ(uv_of(pt), (std::array<double, 2>{0, 0}));
    EXPECT_EQ(boxes_shown(), 0);
}

// An editor window that claims to be open and raises an error when asked to reset its selections,
// so that a mapping can be made to fail partway.
struct ThrowingEditor : ClosedTextureMapEditor {
    bool Loaded() const override { return true; }
    void ResetSelections() override { throw RunError(5, "the window failed", "test"); }
    void SetupWithNewZoom() override {}
};

TEST_F(CommandsTest, PlanarMapFailsWhole) {
    std::uint32_t g = group("Fail");
    std::uint32_t sq = polygon(g, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    std::vector<std::array<double, 2>> before;
    for (std::uint32_t pt : points_of(sq)) before.push_back(uv_of(pt));
    ThrowingEditor failing;
    // A second set of commands over the same document, differing in the editor it talks to, so
    // history() still shows what it records.
    MeshCommands other(doc, *select, *panel, status, failing);
    select_polygons(g, {sq});
    other.opnNormal_Click(kMapZ);
    other.cmdPlanarMap_Click();
    std::vector<std::array<double, 2>> after;
    for (std::uint32_t pt : points_of(sq)) after.push_back(uv_of(pt));
    // A failed mapping must leave nothing behind: the old texture coordinates are back and no
    // record was added.
    EXPECT_EQ(after, before);
    EXPECT_EQ(history().count(), 0);
    std::string log = log_text();
    // The error does not come out of the command; it ends in the log under the command's name.
    EXPECT_NE(log.find("cmdPlanarMap_Click"), std::string::npos);
}

}  // namespace
}  // namespace braxel::test
