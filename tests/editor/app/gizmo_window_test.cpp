// The gizmo in the main window on the real engine: a group clicked in the top view, the Move tool,
// a drag along the gizmo's X axis moves the group and leaves one record when the button comes up,
// Undo is refused while the button is down and takes the move back after the release.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>

#include <vxplatform/keys.h>

#include "app/main_window.h"
#include "editor/support/clicked_group.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "gizmo/transform_gizmo.h"
#include "gizmo/transform_tools.h"
#include "prefs/preferences.h"
#include "support/scratch_dir.h"
#include "tools/tool_modes.h"
#include "viewports/viewports.h"
#include "world/world_life.h"
#include "gizmo/gizmo_install.h"
#include "gizmo/transform_ops.h"
#include "host/workspace_tabs.h"
#include "lights/light_frame.h"
#include "lights/light_tree.h"

namespace braxel {
namespace {

class GizmoWindowTest : public test::EditorTest {
protected:
    GizmoWindowTest() {
        test::start_on_the_engine(store);
        vxp::clear_keys();
    }
    ~GizmoWindowTest() override { vxp::clear_keys(); }
};

TEST_F(GizmoWindowTest, ADragOnTheGizmoMovesTheClickedGroupAndUndoWaitsForTheRelease) {
    MainWindow window(store, "");
    std::uint32_t green = test::open_world_and_click_group(window, "worlds/views.wld", "green");
    ASSERT_FALSE(HasFailure());
    MainForm &form = window.form();
    Viewports &views = *form.part<Viewports>();

    form.part<ToolModes>()->SetToolMode(kToolMove);
    views.UpdateCameras();  // the gizmo measures itself while the viewports paint
    TransformGizmo &gizmo = form.part<ViewportGizmoSet>()->gizmo(0);
    ASSERT_GT(gizmo.GizmoSize, 0);
    auto along = [&](int steps) {
        const maths::Pixel &c = gizmo.ScreenCenter, &e = gizmo.ScreenAxisEnd[0];
        double dx = e[0] - c[0], dy = e[1] - c[1], len = std::hypot(dx, dy);
        return maths::Pixel{(c[0] + e[0]) / 2 + static_cast<int>(std::lround(steps * dx / len)),
                            (c[1] + e[1]) / 2 + static_cast<int>(std::lround(steps * dy / len))};
    };
    auto move = [&](const maths::Pixel &p, int button) {
        views.picWindow_MouseMove(0, button, 0, static_cast<float>(p[0]), static_cast<float>(p[1]));
    };
    move(along(0), 0);
    ASSERT_EQ(gizmo.TransformationPossible, 0);

    double before[3];
    engine::group_location(green, before);
    int records = form.UndoStack->count();
    views.picWindow_MouseDown(0, 1, 0, 0, 0);
    EXPECT_EQ(form.UndoStack->count(), records);  // no record is open while the button is down
    move(along(0), 1);
    move(along(10), 1);
    form.mnuUndo_Click();  // refused: the pointer belongs to the drag
    double during[3];
    engine::group_location(green, during);
    EXPECT_GT(std::fabs(during[0] - before[0]) + std::fabs(during[1] - before[1]), 0);
    EXPECT_EQ(form.UndoStack->CurrIndex, 1);
    EXPECT_EQ(form.UndoStack->count(), records);
    views.picWindow_MouseUp(0, 1, 0, 0, 0);
    EXPECT_FALSE(form.GizmoDragging());
    EXPECT_EQ(form.UndoStack->count(), records + 1);

    form.mnuUndo_Click();
    double after[3];
    engine::group_location(green, after);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], before[k], 1e-9);
    form.Unload();
}

// The lights part installs the light panel's follow-up into the transforms: with the lights tab
// current, a turn of the selected light shows its new direction.
TEST_F(GizmoWindowTest, TheLightPanelFollowsTheSelectedLightTheGizmoTurns) {
    MainWindow window(store, "");
    test::open_world_and_click_group(window, "worlds/views.wld", "green");
    ASSERT_FALSE(HasFailure());
    MainForm &form = window.form();
    const double at[3] = {0, 400, 0};
    std::uint32_t light = engine::light_create("lamp", at);
    engine::light_set_save_flag(light, 1);
    form.Doc.events().entities_changed.publish();
    LightTree &tree = *form.part<LightTree>();
    tree.nodes().select(light_key(light));
    tree.NodeClick(light_key(light));
    ASSERT_EQ(form.Doc.selection().CurrSelEntityHandle, light);
    form.part<WorkspaceTabs>()->SelectTab(5);
    const LightFrameControls &shown = form.part<LightFrame>()->controls();
    TransformWorld &world = *form.part<ViewportGizmoSet>()->Transforms;

    double before[3];
    engine::light_direction(light, before);
    xform::RotateSelection(world, 2, 90);
    double turned[3];
    engine::light_direction(light, turned);
    ASSERT_GT(std::fabs(turned[0] - before[0]) + std::fabs(turned[1] - before[1]), 1e-3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown.values[static_cast<std::size_t>(3 + k)], turned[k], 1e-3) << k;

    // The tab left: the panel keeps what it showed.
    form.part<WorkspaceTabs>()->SelectTab(0);
    xform::RotateSelection(world, 2, 90);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown.values[static_cast<std::size_t>(3 + k)], turned[k], 1e-3) << k;
    form.Unload();
}

}  // namespace
}  // namespace braxel
