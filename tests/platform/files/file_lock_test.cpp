// The one lock of a file: waiting for its holder or refused at once, the file removed at release
// or kept, and a save's lock lent to the writer by a caller that holds it.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/scratch_dir.h"
#include "vxplatform/file_lock.h"
#include "vxplatform/file_write.h"

namespace {

namespace fs = std::filesystem;
namespace fr = vxp::file_replace;

// Refused at once while held, the holder's file left as it is; kept after a release that does not
// remove it, and then taken again.
TEST(FileLock, WithoutWaitingAHeldLockIsRefusedAtOnceAndAKeptFileStays) {
    const vxtest::scratch_dir dir;
    const std::string path = dir.file("kept.lock");
    vxp::file_lock holder, other;
    vxp::step_failure why;
    ASSERT_EQ(holder.take(path, {.remove_at_release = false}, why), 0);
    EXPECT_EQ(other.take(path, {}, why), -1);
    EXPECT_EQ(why.step, vxp::file_step::lock);
    EXPECT_EQ(why.error, EWOULDBLOCK);
    EXPECT_FALSE(other.held());
    EXPECT_TRUE(fs::exists(path));
    holder.release();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(other.take(path, {.create = false}, why), 0);
    other.release();
    EXPECT_FALSE(fs::exists(path));
}

// A waiter gets the lock when its holder lets go, and a holder removes the file as it lets go: the
// waiter, left with a lock on a removed file, holds the file of that name instead, which a third
// one then finds held.
TEST(FileLock, AWaiterHoldsTheFileOfTheNameAfterItsHolderRemovedIt) {
    const vxtest::scratch_dir dir;
    const std::string path = dir.file("settings.lock");
    vxp::file_lock holder, waiter;
    vxp::step_failure why;
    ASSERT_EQ(holder.take(path, {}, why), 0);
    std::atomic<bool> taken = false;
    std::thread waiting([&] {
        vxp::step_failure failed;
        taken = waiter.take(path, {.wait = true}, failed) == 0;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(taken);
    holder.release();
    waiting.join();
    ASSERT_TRUE(taken);
    ASSERT_TRUE(fs::exists(path));
    vxp::file_lock third;
    EXPECT_EQ(third.take(path, {}, why), -1);
    EXPECT_EQ(why.error, EWOULDBLOCK);
    waiter.release();
    EXPECT_FALSE(fs::exists(path));
}

// A caller that holds the save's lock of a file lends it to the writer, which takes no second one
// (that would be refused: another save of the file seems to run) and gives it back held.
TEST(FileLock, TheWriterPutsAFileUnderTheSaveLockItsCallerLends) {
    const vxtest::scratch_dir dir;
    const std::string file = dir.file("settings.ini");
    std::ofstream(file) << "old";
    fr::save_lock lock;
    fr::failure why;
    ASSERT_EQ(fr::lock_save(file, lock, why), 0);
    ASSERT_TRUE(vxp::replace_file_with(file, "new", why, &lock)) << fr::failure_text(why);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    EXPECT_TRUE(lock.guards(file));
    fr::save_lock other;
    EXPECT_EQ(fr::lock_save(file, other, why), -1);
    EXPECT_EQ(why.error, EWOULDBLOCK);
    lock.release();
    EXPECT_EQ(std::vector<std::string>(1, "settings.ini"), [&] {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        return names;
    }());
}

}  // namespace
