// The paint band sample in a real window over the real engine: its band and button, a paint click
// on a group in the top view changing the group's pixels, and the editor's Undo bringing them back.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QToolBar>

#include <filesystem>

#include "app/main_window.h"
#include "editor/app/plugin_window_fixture.h"
#include "editor/support/clicked_group.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "editor/support/window_picture.h"
#include "engine/binding_control.h"
#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "plugins/plugin_host.h"
#include "prefs/preferences.h"
#include "viewports/viewports.h"

namespace braxel {
namespace {

class PaintBandWindowTest : public test::PluginProgramTest {
protected:
    PaintBandWindowTest() { add_plugin(PAINT_PLUGIN, "PaintBand.so"); }
};

TEST_F(PaintBandWindowTest, APaintClickChangesTheGroupsPixelsAndUndoBringsThemBack) {
    MainWindow window(store, "");
    std::uint32_t green = test::open_world_and_click_group(window, "worlds/views.wld", "green");
    MainForm &form = window.form();
    Viewports &views = *form.part<Viewports>();
    QAction *button = window.findChild<QAction *>("PaintButton");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(window.findChild<QToolBar *>("PaintBand"), nullptr);
    EXPECT_EQ(button->text().toStdString(), "Paint");
    button->setChecked(true);
    views.UpdateCameras();
    const std::uint32_t top = views.view().viewport_window(0);
    QImage before = test::picture_of(top);

    double box[6];
    engine::group_bounding_box(green, box);
    double middle[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, box[5]};
    engine::camera_set_current(views.ViewportCams[0].lngSceneCamera, top);
    int px[2];
    ASSERT_EQ(engine::point_3d_to_2d(middle, px), 0);
    views.picWindow_MouseDown(0, 1, 0, static_cast<float>(px[0]), static_cast<float>(px[1]));
    views.picWindow_MouseUp(0, 1, 0, static_cast<float>(px[0]), static_cast<float>(px[1]));
    QImage painted = test::picture_of(top);
    EXPECT_NE(painted, before);
    EXPECT_TRUE(form.Doc.undo().SaveRequired());

    // Escape releases the button: the centre's mark goes with it.
    std::int16_t escape = 27, none = 0;
    form.part<PluginHost>()->InformPluginsOfKeyPress(escape, none);
    EXPECT_FALSE(button->isChecked());
    window.action("mnuUndo")->trigger();
    EXPECT_EQ(test::picture_of(top), before);
    window.action("mnuRedo")->trigger();
    EXPECT_NE(test::picture_of(top), before);
    EXPECT_EQ(log_text(), "");
    form.Unload();
}

}  // namespace
}  // namespace braxel
