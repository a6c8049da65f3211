// The one lock of a file: refused at once while another open holds it (in this process too), the
// file removed at release, and taken only on a plain private file of the user's own with one link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/scratch_dir.h"
#include "vxplatform/file_lock.h"

namespace {

namespace fs = std::filesystem;

// Refused at once while held, by another open of this process as by another process; the holder's
// file goes when it lets go, and the name is free to take again.
TEST(FileLock, AHeldLockIsRefusedAtOnceAndItsFileGoesAtRelease) {
    const vxtest::scratch_dir dir;
    const std::string path = dir.file("held.lock");
    vxp::file_lock holder, other;
    vxp::step_failure why;
    ASSERT_EQ(holder.take(path, true, why), 0);
    EXPECT_EQ(other.take(path, true, why), -1);
    EXPECT_EQ(why.step, vxp::file_step::lock);
    EXPECT_EQ(why.error, EWOULDBLOCK);
    EXPECT_FALSE(other.held());
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    holder.release();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(other.take(path, false, why), -1);
    EXPECT_EQ(why.error, ENOENT);
    EXPECT_EQ(other.take(path, true, why), 0);
    other.release();
    EXPECT_FALSE(fs::exists(path));
}

// What lies under the name and is not a plain file of the user's own with one link is never
// locked nor removed; a file others may write is made private first.
TEST(FileLock, OnlyAPlainPrivateFileOfTheUsersOwnIsTaken) {
    struct row {
        const char *name;
        std::function<std::string(const std::string &path, const vxtest::scratch_dir &dir)> plant;  // "" to skip, why
        int error;  // 0: taken
    };
    const row rows[] = {
        {"a link", [](const std::string &p, const vxtest::scratch_dir &d) {
             std::ofstream(d.file("victim"));
             fs::create_symlink(d.file("victim"), p);
             return std::string();
         }, EEXIST},
        {"a folder", [](const std::string &p, const vxtest::scratch_dir &) { fs::create_directory(p); return std::string(); }, EISDIR},
        {"a pipe", [](const std::string &p, const vxtest::scratch_dir &) { ::mkfifo(p.c_str(), 0600); return std::string(); }, EEXIST},
        {"a file of two links", [](const std::string &p, const vxtest::scratch_dir &d) {
             std::ofstream(p).close();
             fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
             fs::create_hard_link(p, d.file("second name"));
             return std::string();
         }, EMLINK},
        {"another account's file", [](const std::string &p, const vxtest::scratch_dir &) {
             if (::geteuid() != 0) return std::string("only root can give a file away");
             std::ofstream(p).close();
             ::chmod(p.c_str(), 0666);
             return ::chown(p.c_str(), 65534, 65534) == 0 ? std::string() : std::string("chown refused");
         }, EWOULDBLOCK},
        {"a file others may write", [](const std::string &p, const vxtest::scratch_dir &) {
             std::ofstream(p).close();
             ::chmod(p.c_str(), 0666);
             return std::string();
         }, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        const vxtest::scratch_dir dir;
        const std::string path = dir.file("x.lock");
        const std::string skip = r.plant(path, dir);
        if (!skip.empty()) {
            std::cout << "[  SKIPPED ] " << r.name << ": " << skip << "\n";
            continue;
        }
        vxp::file_lock lock;
        vxp::step_failure why;
        EXPECT_EQ(lock.take(path, true, why), r.error ? -1 : 0);
        EXPECT_EQ(why.error, r.error);
        if (r.error) {
            EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
            EXPECT_FALSE(lock.held());
        } else {
            EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        }
    }
}

}  // namespace
