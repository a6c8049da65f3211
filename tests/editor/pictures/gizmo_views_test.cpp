// The transform gizmo over the selected red cube in the four default views, compared pixel for
// pixel with committed pictures: three lines from the cube's rotate reference point, the hovered
// axis yellow.
#include <gtest/gtest.h>

#include "editor/support/viewports_fixture.h"
#include "editor/support/window_picture.h"
#include "engine/world_calls.h"
#include "gizmo/transform_gizmo.h"
#include "host/selection_state.h"
#include "overlays/selection_overlays.h"

namespace braxel {
namespace {

class GizmoViews : public test::ViewportsTest {
protected:
    GizmoViews() {
        EXPECT_TRUE(worlds->LoadWorld(fixture("views.wld")));
        world.CurrSelEntityType = 1;
        world.CurrSelEntityHandle = engine::group_by_name("red");
        const int colours[5][4] = {{255, 255, 255, 1}, {255, 0, 0, 2}, {0, 255, 0, 2}, {0, 0, 255, 2}, {255, 255, 0, 2}};
        for (std::size_t i = 0; i < 5; ++i) {
            pens[i] = vxp::create_pen(vxp::make_colour(colours[i][0], colours[i][1], colours[i][2]), colours[i][3]);
            surface.pens[i] = pens[i];
        }
        surface.render_dc = [this] { return views.RenderDC; };
        surface.window = [this](int i) { return vv.windows.at(static_cast<std::size_t>(i)); };
        overlays.GizmoDraw = [this](int i, std::uint32_t selected, std::uint32_t camera) {
            gizmo.TransformationPossible = i == 2 ? 1 : 4;  // the perspective view hovers over Y
            gizmo.Draw(i, selected, camera, false);
        };
        painted = views.PaintOverlays.subscribe([this](int i) { overlays.DrawGizmo(i); });
    }
    ~GizmoViews() override {
        painted.reset();
        for (std::uint32_t p : pens) vxp::delete_object(p);
    }

    SelectionState selection{world};  // the pair above is the world's own
    EditState sel{selection};
    int tool = 1;
    TransformWorld tw{sel, markers.CameraGrps, markers.LightGrps, tool};
    GizmoSurface surface;
    TransformGizmo gizmo{tw, surface};
    bool box_mode = true;
    std::array<std::uint32_t, 5> pens{};
    SelectionOverlays overlays{views, world, box_mode, 0, 0};
    Subscription painted;
};

TEST_F(GizmoViews, TheGizmoOfASelectedGroupMatchesTheCommittedPictures) {
    views.UpdateCameras();
    test::expect_committed_pictures(vv.windows, "gizmo", "gizmo_");
}

}  // namespace
}  // namespace braxel
