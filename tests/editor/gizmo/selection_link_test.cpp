// The transforms read the selection state: its points, its polygons' welded sets, its multiple
// selection and centres; what they measure goes back.
#include "gizmo_fixture.h"

#include <algorithm>

#include "gizmo/selection_link.h"
#include "gizmo/transform_ops.h"
#include "host/selection_state.h"

namespace braxel {
namespace {

using maths::Vec3;

class SelectionLinkTest : public test::GizmoTest {
protected:
    // The red group selected with the polygons and its welded sets built.
    void select_red_polygons(const std::vector<std::uint32_t> &polygons) {
        state.CurrSelEntityType = kEntityGroup;
        state.CurrSelEntityHandle = red;
        BuildWeldedPointsList(state.Welded, red);
        state.SelPolsArray.assign(polygons);
    }
    // Sets compared whatever their order and the order of their points.
    static std::vector<WeldedSet> sorted(std::vector<WeldedSet> sets) {
        for (WeldedSet &s : sets) std::sort(s.begin(), s.end());
        std::sort(sets.begin(), sets.end());
        return sets;
    }

    SelectionState state{world};
};

TEST_F(SelectionLinkTest, TheTransformsSeeTheSelectionAndGiveBackTheirCentres) {
    std::vector<std::uint32_t> faces = polygons_of(red);
    select_red_polygons({faces[0], faces[2]});
    state.SelPtsArray.assign({red_corner()});
    state.CurrentSelection.AddGrpHandles(green);
    state.CurrentSelection.AddCamHandles(camera);

    ReadSelection(state, sel);
    EXPECT_EQ(sel.CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(sel.SelPts, (std::vector<std::uint32_t>{red_corner()}));
    EXPECT_EQ(sel.CurrentSelection.Grps, (std::vector<std::uint32_t>{green}));
    EXPECT_EQ(sel.CurrentSelection.Cams, (std::vector<std::uint32_t>{camera}));
    // The same sets as the transforms would find themselves.
    EXPECT_EQ(sorted(sel.SelPolsWeldedSets), sorted(welded_sets_of(red, {faces[0], faces[2]})));
    EXPECT_EQ(sel.SelPolsWeldedSets.size(), 6u);  // two faces sharing an edge

    // A polygon move through what was read keeps every shared corner with its neighbours.
    sel.WorkspaceTab = 1;
    sel.ObjText = message(4);
    sel.ObjEditGeomText = message(10);
    ComputeSelPolsAvgCenter(sel);
    const double z0 = sel.SelPolsAvgCenter[2];
    xform::MoveSelection(tw, {0, 0, 5});
    for (const WeldedSet &set : sel.SelPolsWeldedSets)
        for (std::uint32_t p : set) test::expect_near(xyz(p), xyz(set.front()));
    WriteCentres(sel, state);
    test::expect_near(state.SelPolsAvgCenter, sel.SelPolsAvgCenter);
    EXPECT_NEAR(state.SelPolsAvgCenter[2], z0 + 5, 1e-9);
}

TEST_F(SelectionLinkTest, ReadingAgainFollowsEveryChangeOfTheLists) {
    std::vector<std::uint32_t> faces = polygons_of(red), corners = points_of(red);
    state.CurrSelEntityType = kEntityGroup;
    state.CurrSelEntityHandle = red;
    BuildWeldedPointsList(state.Welded, red);
    auto select = [&](std::vector<std::uint32_t> polygons, std::vector<std::uint32_t> points) {
        state.SelPolsArray.assign(std::move(polygons));
        state.SelPtsArray.assign(std::move(points));
    };
    // Each selection read over the one before must read as it does into a fresh state: the same
    // number of sets with other points, fewer sets, no polygon, the same lists again.
    const std::vector<std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>>> selections = {
        {{faces[0], faces[2]}, {corners[0], corners[1]}},
        {{faces[1], faces[3]}, {corners[2], corners[1]}},
        {{faces[4]}, {corners[3]}},
        {{}, {}},
        {{faces[4]}, {corners[3]}},
    };
    for (std::size_t i = 0; i < selections.size(); ++i) {
        SCOPED_TRACE(i);
        select(selections[i].first, selections[i].second);
        ReadSelection(state, sel);
        EditState fresh;
        ReadSelection(state, fresh);
        EXPECT_EQ(sel.SelPts, fresh.SelPts);
        EXPECT_EQ(sel.SelPols, fresh.SelPols);
        EXPECT_EQ(sel.SelPolsWeldedSets, fresh.SelPolsWeldedSets);
    }
}

// The transforms read the sets of the polygons selected now: after the last polygon went, and
// after the sets were built again (the indexes read before name other sets then).
TEST_F(SelectionLinkTest, TheTransformsReadTheSetsOfThePolygonsSelectedNow) {
    std::vector<std::uint32_t> faces = polygons_of(red);
    select_red_polygons({faces[0], faces[2]});
    ReadSelection(state, sel);
    ASSERT_EQ(sel.SelPolsWeldedSets.size(), 6u);

    state.SelPolsArray.clear();
    ReadSelection(state, sel);
    EXPECT_TRUE(sel.SelPolsWeldedSets.empty());

    state.SelPolsArray.assign({faces[0]});
    ReadSelection(state, sel);
    set_xyz(engine::polygon_first_point(faces[5]), {500, 500, 500});
    BuildWeldedPointsList(state.Welded, red);
    ReadSelection(state, sel);
    EXPECT_EQ(sorted(sel.SelPolsWeldedSets), sorted(welded_sets_of(red, {faces[0]})));
}

}  // namespace
}  // namespace braxel
