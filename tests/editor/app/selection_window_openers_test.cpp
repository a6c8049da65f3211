// The selection window's openers in the main window, against the real engine: the group menu's
// Attach, the selection window of the key shortcuts and the toolbar, and the viewport pop-up's
// Camera item each show the window modally with their settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "editor/support/clicked_group.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "groups/group_commands.h"
#include "prefs/preferences.h"
#include "selection/selection_window.h"
#include "ui/selection/selection_window_dialog.h"
#include "viewports/viewports.h"

namespace braxel {
namespace {

struct Seen {
    bool shown = false;
    std::int32_t action = -1, mode = -1;
    bool locked = false, groups = false, cameras = false, lights = false;
    std::vector<std::string> items;
};

class SelectionWindowOpenersTest : public test::EditorTest {
protected:
    SelectionWindowOpenersTest() {
        seed_headless_start();
        test::qt_app();
        vornix::set_library_file(VORNIX_LIBRARY);
        LoadPreferences(store);
    }
    // Runs `open`; the modal window it shows is read and cancelled.
    Seen run(MainWindow &window, const std::function<void()> &open) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<SelectionWindowDialog *>(QApplication::activeModalWidget());
            if (!dialog) return;
            SelectionWindow &w = *window.form().part<SelectionWindow>();
            seen = {true, w.CurrAction, w.MultipleSelectMode, w.LocSelectionType, w.chkGroups, w.chkCams, w.chkLights,
                    w.items()};
            dialog->reject();
        });
        open();
        return seen;
    }
};

TEST_F(SelectionWindowOpenersTest, AttachTheShortcutAndTheCameraItemShowTheWindowWithTheirSettings) {
    MainWindow window(store, "");
    std::uint32_t green = test::open_world_and_click_group(window, "worlds/views.wld", "green");
    ASSERT_NE(green, 0u);
    MainForm &form = window.form();

    Seen attach = run(window, [&] { form.part<GroupCommands>()->mnuAttach_Click(); });
    ASSERT_TRUE(attach.shown);
    EXPECT_EQ(attach.action, kAttachGroups);
    EXPECT_EQ(attach.mode, 0);
    EXPECT_TRUE(attach.locked);
    EXPECT_TRUE(attach.groups);
    EXPECT_FALSE(attach.cameras || attach.lights);
    // The target is not offered as its own child.
    for (const std::string &item : attach.items) EXPECT_NE(item, "green");

    Seen by_name = run(window, [&] { form.part<GroupCommands>()->ShowSelectionWindow(); });
    ASSERT_TRUE(by_name.shown);
    EXPECT_EQ(by_name.action, kSelectByName);
    EXPECT_EQ(by_name.mode, 2);
    EXPECT_FALSE(by_name.locked);
    EXPECT_TRUE(by_name.groups && by_name.cameras && by_name.lights);
    EXPECT_NE(std::find(by_name.items.begin(), by_name.items.end(), "green"), by_name.items.end());

    // The Camera item of viewport 3's pop-up.
    form.part<Viewports>()->MenuIndex = 3;
    Seen camera = run(window, [&] { window.action("mnuWinViewCam")->trigger(); });
    ASSERT_TRUE(camera.shown);
    EXPECT_EQ(camera.action, kChooseViewportCamera);
    EXPECT_EQ(camera.mode, 0);
    EXPECT_TRUE(camera.locked);
    EXPECT_TRUE(camera.cameras);
    EXPECT_FALSE(camera.groups || camera.lights);
    EXPECT_EQ(form.part<SelectionWindow>()->MenuIndex, 3);
    form.Unload();
}

}  // namespace
}  // namespace braxel
