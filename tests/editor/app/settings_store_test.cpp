// The settings file: keys without regard to case, every write on disk at once, odd files read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/qt_settings_store.h"
#include "editor/support/editor_fixture.h"
#include "errors/run_error.h"
#include "support/file_write_faults.h"
#include "support/mounted_tmpfs.h"
#include "vxplatform/save_locks.h"

namespace braxel {
namespace {

class SettingsFileTest : public test::EditorTest {
protected:
    std::string file = dir.file("config/braxel/Braxel 2.0.ini");
};

TEST_F(SettingsFileTest, KeysAndSectionsCompareWithoutCaseAndWritesReachTheFile) {
    QtSettingsStore s(file);
    EXPECT_EQ(s.get("Prefrences", "RotateStep", "45"), "45");
    s.set("Prefrences", "RotateStep", "30");
    EXPECT_EQ(s.get("prefrences", "rotateStep", "45"), "30");
    s.set("PREFRENCES", "ROTATESTEP", "15");
    EXPECT_EQ(s.get("Prefrences", "RotateStep", "45"), "15");
    s.set("Prefrences", "Show Tips at Startup", "0");
    // Another store on the same file sees every write: nothing waits in memory.
    QtSettingsStore other(file);
    EXPECT_EQ(other.get("Prefrences", "show tips at startup", "1"), "0");
    std::string text = test::read_text(file);
    EXPECT_EQ(text.find("ROTATESTEP"), std::string::npos);  // the stored spelling is kept
}

TEST_F(SettingsFileTest, AHandWrittenFileIsReadAsText) {
    std::filesystem::create_directories(dir.file("config/braxel"));
    std::ofstream(file) << "[Settings]\nMainLeft=1, 2\nmaintop = 700\n[MRUFiles]\n0=/w/a b.wld\n";
    QtSettingsStore s(file);
    EXPECT_EQ(s.get("Settings", "MainLeft", "x"), "1, 2");
    EXPECT_EQ(s.get("Settings", "MainTop", "x"), "700");
    EXPECT_EQ(s.get("MRUFiles", "0", ""), "/w/a b.wld");
}

TEST_F(SettingsFileTest, AnUnwritableFileIsAnError) {
    QtSettingsStore s(dir.file("config-file-not-folder/x.ini"));
    std::ofstream(dir.file("config-file-not-folder")) << "a file, not a folder";
    EXPECT_THROW(s.set("Settings", "MainLeft", "1"), RunError);
}

// A change waits for another editor's change of the file, as it queues behind its own: at most the
// bound of a save's wait. One held longer (its editor stopped) makes the change an error that says
// so, and the file stays as it was; once the other lets go the change goes in.
TEST_F(SettingsFileTest, AChangeWaitsForAnothersAtMostItsBound) {
    QtSettingsStore s(file);
    s.set("Settings", "MainLeft", "1");
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        vxp::save_locks locks(file, {});
        vxp::step_failure why;
        if (locks.take(why) != 0 || ::write(held[1], "h", 1) != 1) ::_exit(2);
        ::raise(SIGSTOP);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(held[0], &byte, 1), 1);
    const std::string before = test::read_text(file);
    const auto began = std::chrono::steady_clock::now();
    std::string error;
    try {
        s.set("Settings", "MainLeft", "2");
    } catch (const RunError &e) {
        error = e.description;
    }
    const auto took = std::chrono::steady_clock::now() - began;
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    for (int fd : held) ::close(fd);
    EXPECT_NE(error.find("another save of " + file + " is running"), std::string::npos) << error;
    EXPECT_GE(took, vxp::save_lock_wait - std::chrono::milliseconds(100));
    EXPECT_LT(took, vxp::save_lock_wait + std::chrono::seconds(3));
    EXPECT_EQ(test::read_text(file), before);
    s.set("Settings", "MainLeft", "3");
    EXPECT_EQ(QtSettingsStore(file).get("Settings", "MainLeft", ""), "3");
}

// A value that cannot be written (a write, the sync or the close failing; the file may not grow;
// the disk has one block of room, less than the file needs; the disk is full) is an error that
// names the file, the step that failed and the system's reason, and the file stays byte for byte
// as it was, with nothing left beside it; the next value that can be written goes in.
TEST_F(SettingsFileTest, AValueThatCannotBeWrittenIsAnErrorAndLeavesTheFileAsItWas) {
    const vxtest::mounted_tmpfs disk(dir.file("disk"), "64k");
    // The writers' faults, and a disk with one block of room, or none.
    const vxtest::write_fault nearly_full{"a disk nearly full", vxp::file_step::write, ENOSPC};
    const vxtest::write_fault full{"a full disk", vxp::file_step::write, ENOSPC};
    std::vector<vxtest::write_fault> faults(std::begin(vxtest::write_faults), std::end(vxtest::write_faults));
    if (disk.why_not().empty()) faults.insert(faults.end(), {nearly_full, full});
    else std::cerr << disk.why_not() << ": a disk nearly full or full is not tried\n";
    for (const vxtest::write_fault &fault : faults) {
        SCOPED_TRACE(fault.name);
        const bool on_disk = fault.name == nearly_full.name || fault.name == full.name;
        const std::string folder = on_disk ? disk.path() : dir.file(std::string("settings of ") + fault.name);
        const std::string settings = folder + "/Braxel 2.0.ini";
        QtSettingsStore s(settings);
        // Names long enough that the file takes more than one block.
        for (int i = 0; i < 10; ++i) s.set("MRUFiles", std::to_string(i), "/worlds/" + std::string(400, char('a' + i)) + ".wld");
        if (on_disk) {
            // One block, freed once the rest is full.
            if (fault.name == nearly_full.name) std::ofstream(folder + "/room") << std::string(4096, 'r');
            ASSERT_TRUE(disk.fill_leaving());
            std::filesystem::remove(folder + "/room");
        }
        const vxtest::file_state before = vxtest::state_of(settings);
        auto attempt = [&s] {
            try {
                s.set("Prefrences", "RotateStep", "30");
                return std::string("written");
            } catch (const RunError &e) {
                return e.description;
            }
        };
        const std::string said = on_disk ? attempt() : vxtest::under(fault, 200, attempt);
        // The change is made in a scratch copy first, where a file size limit already stops it.
        EXPECT_EQ(said.rfind("Path/File access error: ", 0), 0u) << said;
        EXPECT_NE(said.find(settings), std::string::npos) << said;
        EXPECT_NE(said.find(std::strerror(fault.error)), std::string::npos) << said;
        // On a disk without room, the step is the write of the file itself.
        if (on_disk) {
            EXPECT_EQ(said, "Path/File access error: " + vxtest::words_of(fault, settings));
        }
        EXPECT_EQ(vxtest::state_of(settings), before);
        const std::vector<std::string> left = on_disk ? std::vector<std::string>{"Braxel 2.0.ini", "filler"}
                                                      : std::vector<std::string>{"Braxel 2.0.ini"};
        EXPECT_EQ(vxtest::names_in(folder), left);
        if (on_disk) std::filesystem::remove(folder + "/filler");
        s.set("Prefrences", "RotateStep", "15");
        EXPECT_EQ(QtSettingsStore(settings).get("prefrences", "rotatestep", ""), "15");
        EXPECT_EQ(QtSettingsStore(settings).get("MRUFiles", "9", ""), "/worlds/" + std::string(400, 'j') + ".wld");
    }
}

// The change is made in a copy in a scratch folder: when the copy cannot be written whole (the
// scratch disk has room for the copy and its lock and no more), the change fails and the file
// stays as it was.
TEST_F(SettingsFileTest, AChangeItsScratchCopyCannotHoldWholeFailsAndLeavesTheFile) {
    const vxtest::mounted_tmpfs scratch(dir.file("scratch"), "64k");
    if (!scratch.why_not().empty()) GTEST_SKIP() << scratch.why_not() << ": a full scratch disk is not tried";
    QtSettingsStore s(file);
    for (int i = 0; i < 10; ++i) s.set("MRUFiles", std::to_string(i), "/worlds/" + std::string(40, char('a' + i)) + ".wld");
    const vxtest::file_state before = vxtest::state_of(file);
    for (const char *room : {"room for the copy", "room for its lock"}) std::ofstream(scratch.path() + "/" + room) << std::string(4096, 'r');
    ASSERT_TRUE(scratch.fill_leaving());
    std::filesystem::remove(scratch.path() + "/room for the copy");
    std::filesystem::remove(scratch.path() + "/room for its lock");
    const char *tmpdir = std::getenv("TMPDIR");
    const std::string kept = tmpdir ? tmpdir : "";
    setenv("TMPDIR", scratch.path().c_str(), 1);
    std::string said = "written";
    try {
        s.set("Prefrences", "RotateStep", "30");
    } catch (const RunError &e) {
        said = e.description;
    }
    if (tmpdir) setenv("TMPDIR", kept.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_EQ(said, "Path/File access error: " + file + ": the settings cannot be written whole");
    EXPECT_EQ(vxtest::state_of(file), before);
    EXPECT_EQ(vxtest::names_in(scratch.path()), std::vector<std::string>{"filler"});
}

// QSettings reads a file again only when its size or its time has changed since it read it. A
// change that keeps the size gives the file a time later than the one it replaced, even when that
// time is ahead of the clock (a file copied from a machine whose clock runs ahead), so that the
// change is read back.
TEST_F(SettingsFileTest, AChangeOfTheSameSizeLeavesTheFileWithALaterTimeAndIsReadBack) {
    QtSettingsStore s(file);
    s.set("Prefrences", "RotateStep", "30");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    const timespec ahead{st.st_mtim.tv_sec + 60, st.st_mtim.tv_nsec};
    const timespec times[2] = {{0, UTIME_OMIT}, ahead};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(s.get("Prefrences", "RotateStep", ""), "30");
    s.set("Prefrences", "RotateStep", "15");
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_GT(st.st_mtim.tv_sec * 1000 + st.st_mtim.tv_nsec / 1000000, ahead.tv_sec * 1000 + ahead.tv_nsec / 1000000);
    EXPECT_EQ(s.get("Prefrences", "RotateStep", ""), "15");
}

// Where the file system makes no hard links, a change killed before its new file went in leaves
// the old file aside alone. The next start reads the designer's settings, not the first start's
// defaults, and its first change keeps them.
TEST_F(SettingsFileTest, TheFileLeftAsideByAKillWhereLinksAreRefusedIsReadByTheNextStart) {
    std::filesystem::create_directories(dir.file("config/braxel"));
    const std::string designer = "[Prefrences]\nShow Tips at Startup=0\nRotateStep=15\n";
    std::ofstream(file) << designer;
    ASSERT_TRUE(vxtest::killed_before_new_version_without_links(
        [&] { QtSettingsStore(file).set("Prefrences", "RotateStep", "30"); }));
    ASSERT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(test::read_text(dir.file("config/braxel/.vxsave~Braxel 2.0.ini.old")), designer);

    QtSettingsStore next(file);
    EXPECT_EQ(next.get("Prefrences", "Show Tips at Startup", "1"), "0");
    EXPECT_EQ(next.get("Prefrences", "RotateStep", "45"), "15");
    EXPECT_EQ(vxtest::names_in(dir.file("config/braxel")), std::vector<std::string>{"Braxel 2.0.ini"});
    next.set("Settings", "MainLeft", "12");
    EXPECT_EQ(QtSettingsStore(file).get("Prefrences", "Show Tips at Startup", "1"), "0");
    EXPECT_EQ(QtSettingsStore(file).get("Settings", "MainLeft", ""), "12");
    EXPECT_EQ(vxtest::names_in(dir.file("config/braxel")), std::vector<std::string>{"Braxel 2.0.ini"});
}

}  // namespace
}  // namespace braxel
