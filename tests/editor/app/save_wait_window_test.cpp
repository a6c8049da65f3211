// Ctrl+S while a program of the designer's own, stopped, holds the lock of the world's folder (as
// one of its saves stopped in a debugger does): a box says what the save waits for, the window
// answers meanwhile and nothing re-enters the save; Cancel ends the wait, no file changes and the
// caption keeps its unsaved mark. Left to itself the wait ends within its bound, the save failed,
// naming the folder; once the holder lets go the save goes through.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/shown_window.h"
#include "engine/world_calls.h"
#include "engine/world_engine.h"
#include "host/editor_context.h"
#include "support/folder_snapshot.h"
#include "undo/undo_stack.h"
#include "vxplatform/save_locks.h"
#include "world/world_life.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

// A child process of the designer's own that holds the lock of `folder`, as a save into it does,
// and stops there. Its pid, once it holds it (-1 when it could not).
pid_t stopped_holder_of(const std::string &folder) {
    int held[2];
    if (::pipe(held) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        vxp::save_locks locks(std::string(), {folder});
        vxp::step_failure why;
        if (locks.take(why) != 0 || ::write(held[1], "h", 1) != 1) ::_exit(2);
        ::raise(SIGSTOP);
        for (;;) ::pause();
    }
    char byte = 0;
    const bool holding = child > 0 && ::read(held[0], &byte, 1) == 1;
    ::close(held[0]);
    ::close(held[1]);
    if (!holding) return -1;
    // Stopped, as it stops itself.
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    return child;
}

class SaveWaitWindowTest : public test::EditorTest {
protected:
    SaveWaitWindowTest() { test::start_on_the_engine(store); }
    ~SaveWaitWindowTest() override {
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
    }
    pid_t holder = -1;
};

TEST_F(SaveWaitWindowTest, CtrlSWaitsInABoxThatCancelsAndThenFailsWithinItsBoundNamingTheFolder) {
    const std::string folder = dir.file("courtyard");
    fs::copy(SAMPLES_DIR "/courtyard", folder, fs::copy_options::recursive);
    const std::string world = folder + "/courtyard.wld";
    MainWindow window(store, "");
    ASSERT_TRUE(test::show_main_window(window, {1000, 700}));
    ASSERT_TRUE(window.form().part<WorldLife>()->LoadWorld(world));
    QCoreApplication::processEvents();
    double moved[3] = {5, 0, 0};
    engine::group_set_location(engine::group_by_name("keep"), moved);
    window.form().Doc.undo().MarkUnrecordedChange();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.windowTitle().contains('*'));

    holder = stopped_holder_of(folder);
    ASSERT_GT(holder, 0) << "the holder took no lock";
    const auto before = vxtest::snapshot_of(folder);
    // Ctrl+S in the main window, active again after the box.
    auto ctrl_s = [&] {
        window.activateWindow();
        for (int turn = 0; turn < 100 && !window.isActiveWindow(); ++turn) QCoreApplication::processEvents();
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    };

    // Meanwhile: a timer of the window's, the box as it shows, and the commands while it is up.
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
    ticking.start(20);
    struct Seen {
        std::string text;
        bool save_off = false, close_off = false, world_stays = false;
        int boxes_inside = 0;
    } seen;
    auto watch_box = [&](bool cancel) {
        QTimer::singleShot(300, [&, cancel] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->objectName() != "saveWaitBox") return;
            seen.text = box->text().toStdString();
            const CommandRegistry &commands = window.form().context().commands();
            seen.save_off = !commands.is_enabled("mnuSave");
            seen.close_off = !commands.is_enabled("mnuCloseFile");
            // Nothing re-enters the save nor changes the world: Save, New and Close asked meanwhile
            // do nothing, and no second box comes.
            for (const char *command : {"mnuSave", "mnuNew", "mnuCloseFile"}) window.action(command)->trigger();
            seen.world_stays = window.form().World.WorldLoaded && window.form().World.CurrentWorldFile == world;
            seen.boxes_inside = static_cast<int>(boxes->boxes().size());
            if (cancel) box->button(QMessageBox::Cancel)->click();
        });
    };

    // Cancel: no file changed, no failure told, the mark stays.
    watch_box(true);
    ctrl_s();
    QCoreApplication::processEvents();
    EXPECT_NE(seen.text.find(folder + " is being saved by another program"), std::string::npos) << seen.text;
    EXPECT_GT(ticks, 5) << "the window answered its timer while the box was up";
    EXPECT_TRUE(seen.save_off && seen.close_off && seen.world_stays);
    EXPECT_EQ(seen.boxes_inside, 0);
    EXPECT_TRUE(boxes->boxes().empty()) << boxes->boxes().front().text;
    EXPECT_EQ(vxtest::snapshot_of(folder), before);
    EXPECT_TRUE(window.windowTitle().contains('*'));
    EXPECT_TRUE(window.form().Doc.undo().SaveRequired());

    // Left to itself: failed within the bound, naming the folder; no file changed.
    seen = {};
    watch_box(false);
    const auto began = clock_type::now();
    ctrl_s();
    const auto took = clock_type::now() - began;
    QCoreApplication::processEvents();
    EXPECT_FALSE(seen.text.empty()) << "no box said what the save waited for";
    EXPECT_GE(took, vxp::save_lock_wait - std::chrono::milliseconds(200));
    EXPECT_LT(took, vxp::save_lock_wait + std::chrono::seconds(3));
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_NE(boxes->boxes()[0].text.find(folder + " is being saved by another program"), std::string::npos)
        << boxes->boxes()[0].text;
    EXPECT_EQ(vxtest::snapshot_of(folder), before);
    EXPECT_TRUE(window.windowTitle().contains('*'));

    // The holder gone: the save goes through at once.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    holder = -1;
    boxes->clear();
    ctrl_s();
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_FALSE(window.windowTitle().contains('*'));
    EXPECT_NE(vxtest::snapshot_of(folder), before);
    ticking.stop();
    window.form().Unload();
}

}  // namespace
}  // namespace braxel
