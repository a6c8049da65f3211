// The transforms of selected points and welded sets go to the engine as whole lists: the moved
// polygons come out up to date, and a list holding a handle that is not a point moves nothing.
#include "gizmo_fixture.h"

#include <cstring>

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
            selection.Welded.AddPtToSet(selection.SelPolsRelatedPtsArray().items().back(), camera, 0);
        } else {
            edit_points(red, {corners[0], corners[1]});
            selection.SelPtsArray.append(camera);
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

// A drag's move steps over welded sets: after every step the centre of the selected polygons is,
// bit for bit, what the engine measures now, whether the selection stays, changes polygons with
// the same sets, or holds a corner outside every set (which stays where it is).
TEST_F(TransformOpsTest, AWeldedMoveLeavesTheCentreTheEngineMeasures) {
    const std::vector<std::uint32_t> faces = polygons_of(red);
    struct centre_case {
        const char *name;
        std::vector<std::size_t> faces;
        bool only_last;  // only the last polygon left selected, the sets of both kept
        bool drop_set;  // the last set left out
    };
    const centre_case cases[] = {
        {"one face", {0}, false, false},
        {"two faces", {0, 2}, false, false},
        {"one polygon less, the same sets", {0, 2}, true, false},
        {"a corner outside every set", {0, 2}, false, true},
        {"two faces again", {0, 2}, false, false},
    };
    for (const centre_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> chosen;
        for (std::size_t f : c.faces) chosen.push_back(faces[f]);
        edit_polygons(red, chosen);
        // A set's points are the ones of the selected polygons' corners: fewer polygons touch
        // fewer sets, and a set taken out of the list leaves its corners outside every set.
        if (c.only_last) selection.SelPolsArray.assign(std::vector<std::uint32_t>{chosen.back()});
        if (c.drop_set) selection.Welded.RemoveWeldedPointsAt(selection.SelPolsRelatedPtsArray().items().back());
        for (int step = 1; step <= 3; ++step) {
            xform::MoveSelection(tw, {3.25 * step, -1.5, 0.1});
            const Vec3 stepped = sel.SelPolsAvgCenter;
            ComputeSelPolsAvgCenter(sel);
            EXPECT_EQ(std::memcmp(stepped.data(), sel.SelPolsAvgCenter.data(), sizeof(Vec3)), 0)
                << "step " << step << ": " << stepped[0] << " " << sel.SelPolsAvgCenter[0];
        }
    }
}

}  // namespace
}  // namespace braxel
