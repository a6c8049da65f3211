// The selection window's openers in the main window, against the real engine: the group menu's
// Attach, the selection window of the key shortcuts and the toolbar, and the viewport pop-up's
// Camera item each show the window modally with their settings; a Shift-click in it extends the
// choice from the entity it opened with, and the Group menu groups the choice.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QInputDialog>
#include <QPushButton>
#include <QTest>
#include <QKeyEvent>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "editor/support/clicked_group.h"
#include "editor/support/closing_watch.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/new_level.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "groups/group_commands.h"
#include "files/world_files.h"
#include "world/world_life.h"
#include "host/entity_kind.h"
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
        test::start_on_the_engine(store);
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

// On a level made from File > New, three boxes of the New Object panel, the last one made still
// selected: in the selection window a Shift-click on the first box chooses the three, from the box
// the window opened with, and Ok takes them. The Group menu offers Group, which asks the name and
// groups the three; saved, closed and opened again, the new group holds them.
TEST_F(SelectionWindowOpenersTest, AShiftClickChoosesFromTheSelectedBoxAndGroupAsksTheNameAndGroupsThem) {
    MainWindow window(store, "");
    MainForm &form = window.form();
    test::start_window(window, true);
    std::vector<std::string> boxes;
    for (int k = 0; k < 3; ++k) boxes.push_back(engine::entity_name(test::new_box(form)));
    ASSERT_EQ(form.World.CurrSelEntityType, kEntityGroup);
    ASSERT_EQ(form.World.CurrSelEntityHandle, engine::group_by_name(boxes[2].c_str()));

    bool seen = test::run_closing_what_comes_up([&] { form.part<GroupCommands>()->ShowSelectionWindow(); },
                                                [&](QWidget *up) {
                                                    QListWidget *list = nullptr;
                                                    for (QListWidget *l : up->findChildren<QListWidget *>())
                                                        if (l->isVisible()) list = l;
                                                    ASSERT_NE(list, nullptr);
                                                    QList<QListWidgetItem *> first = list->findItems(
                                                        QString::fromStdString(boxes[0]), Qt::MatchExactly);
                                                    ASSERT_EQ(first.size(), 1);
                                                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                                                                      list->visualItemRect(first[0]).center());
                                                    up->findChild<QPushButton *>("cmdOk")->click();
                                                });
    ASSERT_TRUE(seen) << "no selection window came up";
    ASSERT_EQ(form.World.CurrSelEntityType, kEntityMultiple);
    EXPECT_EQ(form.Doc.selection().CurrentSelection.NumOfGrps, 3);
    QAction *group = window.action("mnuGroup");
    ASSERT_TRUE(window.menu("mnuGrp")->menuAction()->isEnabled());
    ASSERT_TRUE(group->isVisible()) << "the Group menu offers no Group";

    std::string prompt;
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *ask = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!ask) return;
        answer.stop();
        prompt = ask->labelText().toStdString();
        ask->setTextValue("Row");
        ask->accept();
    });
    answer.start();
    group->trigger();
    answer.stop();
    EXPECT_EQ(prompt, "New Group Name =  ");  // the message and one more blank
    const std::uint32_t row = engine::group_by_name("Row");
    ASSERT_NE(row, 0u);
    for (const std::string &b : boxes) EXPECT_EQ(engine::group_father(engine::group_by_name(b.c_str())), row) << b;
    EXPECT_EQ(form.World.CurrSelEntityHandle, row);

    const std::string file = dir.file("row.wld");
    ASSERT_TRUE(form.part<WorldFiles>()->VornixEngineSave(file, form.Doc.root_group(), kWorldSaveFlags));
    form.part<WorldLife>()->CloseWorld();
    ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(file));
    QCoreApplication::processEvents();
    const std::uint32_t reopened = engine::group_by_name("Row");
    ASSERT_NE(reopened, 0u);
    for (const std::string &b : boxes) EXPECT_EQ(engine::group_father(engine::group_by_name(b.c_str())), reopened) << b;
    form.Unload();
}

}  // namespace
}  // namespace braxel
