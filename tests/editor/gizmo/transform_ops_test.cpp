// The transforms of selected points and welded sets go to the engine as whole lists: the moved
// polygons come out up to date, and a list holding a handle that is not a point moves nothing.
#include "gizmo_fixture.h"

#include "gizmo/transform_ops.h"

namespace braxel {
namespace {

using maths::Vec3;

class TransformOpsTest : public test::GizmoTest {
protected:
    std::vector<Vec3> positions(const std::vector<std::uint32_t> &points) {
        std::vector<Vec3> out;
        for (std::uint32_t p : points) out.push_back(xyz(p));
        return out;
    }
};

// Each transform of the selection's parts by the edit context.
struct op_case {
    const char *name;
    bool welded;
    void (*apply)(TransformWorld &w);
};

const op_case op_cases[] = {
    {"move points", false, [](TransformWorld &w) { xform::MoveSelection(w, {40, 0, 0}); }},
    {"rotate points", false, [](TransformWorld &w) { xform::RotateSelection(w, 1, 30); }},
    {"scale points", false, [](TransformWorld &w) { xform::ScaleCurrentSelection(w, {1.5, 1, 1}); }},
    {"move welded sets", true, [](TransformWorld &w) { xform::MoveSelection(w, {40, 0, 0}); }},
    {"rotate welded sets", true, [](TransformWorld &w) { xform::RotateSelection(w, 1, 30); }},
    {"scale welded sets", true, [](TransformWorld &w) { xform::ScaleCurrentSelection(w, {1, 1.5, 1}); }},
};

TEST_F(TransformOpsTest, TheMovedPolygonsComeOutUpToDate) {
    const std::vector<std::uint32_t> faces = polygons_of(red), corners = points_of(red);
    for (const op_case &c : op_cases) {
        SCOPED_TRACE(c.name);
        // Points of two opposite faces (a centre off both planes), or the welded sets of a face.
        if (c.welded) edit_polygons(red, {faces[0]});
        else edit_points(red, {corners[0], corners[20]});
        std::vector<std::array<double, 4>> planes_before;
        for (std::uint32_t f : faces) {
            std::array<double, 4> plane{};
            engine::polygon_plane(f, plane.data());
            planes_before.push_back(plane);
        }
        c.apply(tw);
        // What the transform left is what a validity pass of each polygon gives now.
        bool some_plane_changed = false;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            std::array<double, 4> left{}, recomputed{};
            engine::polygon_plane(faces[i], left.data());
            engine::polygon_is_valid(faces[i]);
            engine::polygon_plane(faces[i], recomputed.data());
            EXPECT_EQ(left, recomputed) << "face " << i;
            some_plane_changed = some_plane_changed || left != planes_before[i];
        }
        EXPECT_TRUE(some_plane_changed);
    }
}

TEST_F(TransformOpsTest, ASelectionHoldingAHandleThatIsNoPointMovesNothing) {
    const std::vector<std::uint32_t> faces = polygons_of(red), corners = points_of(red);
    for (const op_case &c : op_cases) {
        SCOPED_TRACE(c.name);
        if (c.welded) {
            edit_polygons(red, {faces[0]});
            sel.SelPolsWeldedSets.back().push_back(camera);
        } else {
            edit_points(red, {corners[0], corners[1]});
            sel.SelPts.push_back(camera);
        }
        const std::vector<Vec3> before = positions(corners);
        const Vec3 centre = c.welded ? sel.SelPolsAvgCenter : sel.SelPtsAvgCenter;
        boxes->clear();
        c.apply(tw);
        EXPECT_EQ(positions(corners), before);
        test::expect_near(c.welded ? sel.SelPolsAvgCenter : sel.SelPtsAvgCenter, centre, 0);
        EXPECT_EQ(boxes->boxes().size(), 1u) << "one refusal for the whole list";
    }
}

}  // namespace
}  // namespace braxel
