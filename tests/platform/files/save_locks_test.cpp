// The locks of a save as one value: taken in one order whatever order the folders are given in, so
// that two saves of one process that want the same folders take turns; a folder the save makes is
// held as it is made and let go before it is taken back; a lock file another account owns keeps the
// folder busy.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/save_locks.h"

namespace {

namespace fs = std::filesystem;
namespace fr = vxp::file_replace;

// Two threads, each a save of its own file taking the same two folders given in opposite orders,
// round after round: each gets them all within its while and holds them alone.
TEST(SaveLocks, TwoSavesGivenTheFoldersInOppositeOrdersTakeTurns) {
    const vxtest::scratch_dir dir;
    fs::create_directories(dir.file("a"));
    fs::create_directories(dir.file("b"));
    std::atomic<int> inside = 0, failed = 0, together = 0;
    auto saves = [&](const std::string &file, std::vector<std::string> folders) {
        for (int round = 0; round < 200; ++round) {
            vxp::save_locks locks(file, folders);
            vxp::step_failure why;
            if (locks.take(why) != 0) {
                ++failed;
                continue;
            }
            if (++inside > 1) ++together;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            --inside;
            locks.release();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    };
    std::thread first(saves, dir.file("a/one.wld"), std::vector<std::string>{dir.file("a"), dir.file("b")});
    std::thread second(saves, dir.file("b/two.wld"), std::vector<std::string>{dir.file("b"), dir.file("a")});
    first.join();
    second.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(together, 0);
    EXPECT_EQ(std::vector<std::string>(), [&] {
        std::vector<std::string> left;
        for (const auto &e : fs::recursive_directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(".vxsave~", 0) == 0) left.push_back(e.path().string());
        return left;
    }());
}

// A folder not there when the save takes its locks is held by its parent's; made, it takes its own
// (a load's look there finds it busy); taken back, its lock goes first, so that it can be removed.
TEST(SaveLocks, AFolderTheSaveMakesIsHeldFromItsMakingToItsTakingBack) {
    const vxtest::scratch_dir dir;
    const std::string made = dir.file("w/bitmaps");
    fs::create_directories(dir.file("w"));
    vxp::save_locks locks(dir.file("w/w.wld"), {made});
    vxp::step_failure why;
    ASSERT_EQ(locks.take(why), 0);
    EXPECT_EQ(locks.covers(made, why), 0);
    ASSERT_TRUE(fs::create_directory(made));
    ASSERT_EQ(locks.made_folder(made, why), 0);
    vxp::save_locks load(std::string(), {made});
    EXPECT_EQ(load.take(vxp::save_locks::clock::now(), why), -1);
    EXPECT_EQ(fr::failure_text(why), made + " is being saved by another program");
    locks.unmake_folder(made);
    EXPECT_TRUE(fs::remove(made));
    EXPECT_EQ(locks.covers(made, why), 0);
}

// A lock file another account owns there is that account's program's: the folder is busy, and the
// save says so; the file stays.
TEST(SaveLocks, ALockFileAnotherAccountOwnsKeepsTheFolderBusy) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a lock file to another account";
    const vxtest::scratch_dir dir;
    const std::string lock = dir.file(".vxsave~.lock");
    { std::ofstream(lock).flush(); }
    ::chmod(lock.c_str(), 0600);
    ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
    vxp::save_locks locks(dir.file("w.wld"), {});
    vxp::step_failure why;
    EXPECT_EQ(locks.take(vxp::save_locks::clock::now(), why), -1);
    EXPECT_EQ(why.error, EWOULDBLOCK);
    EXPECT_EQ(fr::failure_text(why), dir.path() + " is being saved by another program");
    EXPECT_TRUE(fs::exists(lock));
}

}  // namespace
