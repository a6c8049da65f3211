// The selection window's openers in the main window, against the real engine: the group menu's
// Attach, the selection window of the key shortcuts and the toolbar, and the viewport pop-up's
// Camera item each show the window modally with their settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QKeyEvent>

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
#include "ui/viewports/viewport_panel.h"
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

// Alt+S after a click in an empty part of Top opens the window at every press. The window opens
// while Alt and S are still held; their releases then reach the main window while the modal window
// blocks it, and the window system drops them there: the key table must not keep them held, or the
// next press of S is no new press and Alt+S does nothing.
TEST_F(SelectionWindowOpenersTest, AltSOpensTheWindowAtEveryPressAfterAClickInTop) {
    MainWindow window(store, "");
    test::open_world_and_click_group(window, "worlds/views.wld", "green");
    window.activateWindow();
    for (int turn = 0; turn < 100 && !window.isActiveWindow(); ++turn) QCoreApplication::processEvents();
    ASSERT_TRUE(window.isActiveWindow());
    QWidget *top = window.viewport_widgets()->viewport(0);
    const QPointF corner(4, 4), at = top->mapToGlobal(corner);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, corner, at, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(top, &click);
    }
    ASSERT_EQ(window.form().World.CurrSelEntityType, 0) << "the click hit something";
    ASSERT_TRUE(top->hasFocus());
    auto key = [&](QEvent::Type type, int k, Qt::KeyboardModifiers held, const QString &text = {}) {
        QKeyEvent e(type, k, held, text);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    };
    int shown = 0;
    for (int press = 0; press < 100; ++press) {
        // The main window active again after the modal one, its viewport with the keyboard.
        window.activateWindow();
        for (int turn = 0; turn < 100 && QApplication::focusWidget() != top; ++turn) QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), top) << press;
        // The releases come while the window is up, to the blocked main window: they never arrive.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<SelectionWindowDialog *>(QApplication::activeModalWidget());
            if (!dialog) return;
            ++shown;
            dialog->reject();
        });
        key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
        key(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier, "s");
        QCoreApplication::processEvents();  // the timer of a press that opened nothing
    }
    EXPECT_EQ(shown, 100);
    window.form().Unload();
}

}  // namespace
}  // namespace braxel
