// The memory an editor holds does not grow with the worlds it opens: File > Open of the sample
// world through the file dialog, a group clicked in the top view and Ctrl+S, over and over in one
// window, against the real engine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "editor/support/shown_window.h"
#include "editor/support/clicked_group.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "prefs/preferences.h"
#include "support/held_memory.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;

class OpenMemoryTest : public test::EditorTest {
protected:
    OpenMemoryTest() {
        test::start_on_the_engine(store);
    }

    // File > Open, the dialog answered with `world`; a click on the middle of the group's top in
    // the top view; Ctrl+S. False when the world was not opened, selected or saved.
    bool open_select_save(MainWindow &window, const std::string &world, const char *group) {
        // The dialog as the designer has it: shown and painted, the path typed, Enter.
        QTimer::singleShot(0, [world] {
            // Another window, or a dialog that never shows, fails the round rather than holding
            // the test.
            QWidget *up = QApplication::activeModalWidget();
            auto *dialog = qobject_cast<QFileDialog *>(up);
            if (!dialog) {
                if (auto *other = qobject_cast<QDialog *>(up)) other->reject();
                return;
            }
            if (!QTest::qWaitForWindowExposed(dialog)) return dialog->reject();
            QCoreApplication::processEvents();
            QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(world));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        window.action("mnuOpenFile")->trigger();
        QCoreApplication::processEvents();
        const MainForm &form = window.form();
        const std::uint32_t handle = engine::group_by_name(group);
        if (form.World.CurrentWorldFile != world || !handle || !test::click_group_in_top(window, handle)) return false;
        // The main window active again after the file dialog, for its shortcut; a save puts a
        // new file in place of the old.
        window.activateWindow();
        for (int turn = 0; turn < 100 && !window.isActiveWindow(); ++turn) QCoreApplication::processEvents();
        struct stat before {}, after {};
        stat(world.c_str(), &before);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCoreApplication::processEvents();
        stat(world.c_str(), &after);
        return after.st_ino != before.st_ino;
    }
};

TEST_F(OpenMemoryTest, TwoHundredOpensSelectionsAndSavesHoldLessThanAMegabyteMore) {
    const std::string folder = dir.file("courtyard");
    fs::copy(SAMPLES_DIR "/courtyard", folder, fs::copy_options::recursive);
    const std::string world = folder + "/courtyard.wld";
    MainWindow window(store, "");
    ASSERT_TRUE(test::show_main_window(window));

    // The count sees memory held, in this build's allocator too.
    ASSERT_GE(vxtest::see_a_held_block(4u << 20), 4u << 20) << "the count of held memory does not move";
    for (int round = 0; round < 10; ++round) ASSERT_TRUE(open_select_save(window, world, "keep")) << round;
    const std::size_t before = vxtest::held_bytes();
    for (int round = 0; round < 200; ++round) ASSERT_TRUE(open_select_save(window, world, "keep")) << round;
    const std::size_t after = vxtest::held_bytes();
    EXPECT_LT(after, before + (1u << 20)) << "held " << before << " bytes, then " << after;
    EXPECT_EQ(log_text(), "");
    window.form().Unload();
}

}  // namespace
}  // namespace braxel
