// The checked steps keep the last one that failed (its step, its path and the system's errno), for
// a caller whose task ran through them inside a library: each step failing for real and through
// the hook is kept; a step that then succeeds leaves it; forgetting clears it; another thread's
// failures are its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <thread>

#include "support/file_write_faults.h"
#include "support/scratch_dir.h"
#include "vxplatform/file_steps.h"

namespace vxp {

void PrintTo(const step_failure &f, std::ostream *out) {
    *out << file_step_name(f.step) << " " << f.path << " (errno " << f.error << ")";
}

bool operator==(const step_failure &a, const step_failure &b) {
    return a.step == b.step && a.path == b.path && a.error == b.error;
}

}  // namespace vxp

namespace {

using vxp::file_step;

TEST(LastFailedStep, KeepsEachStepThatFailedWithItsPathAndReason) {
    vxtest::scratch_dir dir;
    const std::string file = dir.file("file"), missing = dir.file("missing"), locked = dir.file("locked");
    std::ofstream(file) << "bytes";
    std::ofstream(locked) << "";
    const int holder = ::open(locked.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_TRUE(vxp::lock_file(holder, locked));
    struct Case {
        const char *name;
        std::function<bool()> step;
        vxp::step_failure kept;
    };
    const Case cases[] = {
        {"create in a missing folder",
         [&] {
             std::string pattern = missing + "/new-XXXXXX";
             return vxp::create_unique_file(pattern) >= 0;
         },
         {file_step::create, missing + "/new-XXXXXX", ENOENT}},
        {"write to a file open for reading",
         [&] {
             const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
             const bool written = vxp::write_bytes(fd, "x", 1, file);
             ::close(fd);
             return written;
         },
         {file_step::write, file, EBADF}},
        {"close of no file", [&] { return vxp::close_file(-1, file); }, {file_step::close, file, EBADF}},
        {"link of a missing file", [&] { return vxp::link_file(missing, dir.file("to")); }, {file_step::link, missing, ENOENT}},
        {"rename of a missing file", [&] { return vxp::rename_file(missing, dir.file("to")); }, {file_step::rename, missing, ENOENT}},
        {"remove of a missing file", [&] { return vxp::remove_file(missing); }, {file_step::remove, missing, ENOENT}},
        {"sync of a missing folder", [&] { return vxp::sync_folder(missing); }, {file_step::sync_folder, missing, ENOENT}},
        {"lock held by another open",
         [&] {
             const int fd = ::open(locked.c_str(), O_RDWR | O_CLOEXEC);
             const bool taken = vxp::lock_file(fd, locked);
             ::close(fd);
             return taken;
         },
         {file_step::lock, locked, EWOULDBLOCK}},
        {"write refused by the hook",
         [&] {
             vxtest::failing_step failing(file_step::write, ENOSPC);
             const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
             const bool written = vxp::write_bytes(fd, "x", 1, file);
             ::close(fd);
             return written;
         },
         {file_step::write, file, ENOSPC}},
        {"sync refused by the hook",
         [&] {
             vxtest::failing_step failing(file_step::sync, EIO);
             const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
             const bool synced = vxp::sync_file(fd, file);
             ::close(fd);
             return synced;
         },
         {file_step::sync, file, EIO}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vxp::forget_failed_step();
        errno = 0;
        EXPECT_FALSE(c.step());
        EXPECT_EQ(errno, c.kept.error) << "the caller's errno";
        EXPECT_EQ(vxp::last_failed_step(), c.kept);
        // A step that succeeds after it leaves it; forgetting clears it.
        ASSERT_TRUE(vxp::sync_folder(dir.path()));
        EXPECT_EQ(vxp::last_failed_step(), c.kept);
        vxp::forget_failed_step();
        EXPECT_EQ(vxp::last_failed_step(), vxp::step_failure{});
    }
    ::close(holder);
}

TEST(LastFailedStep, IsKeptForTheThreadThatTookTheStep) {
    vxtest::scratch_dir dir;
    const std::string missing = dir.file("missing");
    vxp::forget_failed_step();
    ASSERT_FALSE(vxp::remove_file(missing));
    vxp::step_failure seen_there{file_step::lock, "not looked", 0};
    std::thread([&] {
        seen_there = vxp::last_failed_step();
        vxp::rename_file(missing, dir.file("to"));
    }).join();
    EXPECT_EQ(seen_there, vxp::step_failure{});
    EXPECT_EQ(vxp::last_failed_step(), (vxp::step_failure{file_step::remove, missing, ENOENT}));
}

}  // namespace
