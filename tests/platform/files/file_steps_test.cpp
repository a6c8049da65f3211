// The checked steps keep the last one that failed (its step, its path and the system's errno), for
// a caller whose task ran through them inside a library: each step failing for real and through
// the hook is kept; a step that then succeeds leaves it; forgetting clears it; another thread's
// failures are its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "support/file_write_faults.h"
#include "support/scratch_dir.h"
#include "vxplatform/file_steps.h"

namespace vxp {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// step_failure; a mismatch in EXPECT_EQ then prints the step, path and errno instead of raw bytes.
void PrintTo(const step_failure &f, std::ostream *out) {
    *out << file_step_name(f.step) << " " << f.path << " (errno " << f.error << ")";
}

// EXPECT_EQ on two failures needs this, found through the namespace like the printer above. All
// three fields count, so the right step with the wrong path or errno is still a mismatch.
bool operator==(const step_failure &a, const step_failure &b) {
    return a.step == b.step && a.path == b.path && a.error == b.error;
}

}  // namespace vxp

namespace {

using vxp::file_step;

// Runs a table of steps that must fail. Each case's lambda returns true if its step succeeded, and
// the loop at the end compares both errno and the kept failure with what the case expects.
TEST(LastFailedStep, KeepsEachStepThatFailedWithItsPathAndReason) {
    vxtest::scratch_dir dir;
    const std::string file = dir.file("file"), missing = dir.file("missing"), locked = dir.file("locked");
    std::ofstream(file) << "bytes";
    std::ofstream(locked) << "";
    // This descriptor stays open and locked until the loop is over, since closing it would let go
    // of the lock that the case "lock held by another open" runs into.
    const int holder = ::open(locked.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_TRUE(vxp::lock_file(holder, locked));
    struct Case {
        const char *name;
        std::function<bool()> step;
        vxp::step_failure kept;
    };
    // The expected failures are built here, with the table, while the lambdas run later in the
    // loop. They capture by reference, so they must not outlive the locals above.
    const Case cases[] = {
        {"create in a missing folder",
         [&] {
             // The step takes its pattern as a changeable string, so each run gets a local copy;
             // the kept path is the pattern with its X's unfilled.
             std::string pattern = missing + "/new-XXXXXX";
             return vxp::create_unique_file(pattern) >= 0;
         },
         {file_step::create, missing + "/new-XXXXXX", ENOENT}},
        {"write to a file open for reading",
         [&] {
             // The file exists and opens, but a write through a read-only descriptor is refused
             // with EBADF, so the failure comes from the write itself.
             const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
             // The result is held so that the descriptor can be closed before returning. The loop
             // reads errno only after that close, so nothing put between the step and the return
             // may change errno.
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
        {"temporary folder in a missing folder",
         [&] {
             std::string pattern = missing + "/t-XXXXXX";
             const bool made = vxp::make_temporary_folder(pattern);
             EXPECT_EQ(pattern, missing + "/t-XXXXXX") << "the pattern as it was";
             return made;
         },
         {file_step::make_temporary_folder, missing + "/t-XXXXXX", ENOENT}},
        {"folder in a missing folder", [&] { return vxp::make_folder(missing + "/f"); }, {file_step::make_folder, missing + "/f", ENOENT}},
        {"remove of a folder that is a file", [&] { return vxp::remove_folder(file); }, {file_step::remove, file, ENOTDIR}},
        {"list of a missing folder",
         [&] {
             // Starts with an entry in it, to show that a failed listing empties the vector
             // instead of leaving old names for the caller to take as found.
             std::vector<vxp::folder_entry> entries{{"stale"}};
             const bool listed = vxp::list_folder(missing, entries);
             EXPECT_TRUE(entries.empty());
             return listed;
         },
         {file_step::list_folder, missing, ENOENT}},
        {"real path of a missing file", [&] { return !vxp::real_path(missing).empty(); }, {file_step::real_path, missing, ENOENT}},
        {"lock held by another open",
         [&] {
             // A second open of the same file has its own open file description, so its lock
             // conflicts with the holder's even within one process.
             const int fd = ::open(locked.c_str(), O_RDWR | O_CLOEXEC);
             const bool taken = vxp::lock_file(fd, locked);
             ::close(fd);
             return taken;
         },
         {file_step::lock, locked, EWOULDBLOCK}},
        {"write refused by the hook",
         [&] {
             // The guard lives only as long as the lambda, so the fault is gone before the loop
             // goes on to take its own steps.
             vxtest::failing_step failing(file_step::write, ENOSPC);
             // Opened for writing, so that the write has no reason of its own to fail and ENOSPC
             // can come only from the hook.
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
        {"one sync of the file system refused for one of its files",
         [&] {
             // The last argument picks the path that fails: of the two files passed, the first
             // goes through and the kept failure must name the second.
             vxtest::failing_step failing(file_step::sync, EIO, 0, "locked");
             return vxp::sync_file_system(dir.path(), {file, locked}, {dir.path()});
         },
         {file_step::sync, locked, EIO}},
        {"one sync of the file system refused for its folder",
         [&] {
             // The loop itself calls sync_folder on this same folder right after the case and
             // needs it to succeed, which it can only once this guard has ended.
             vxtest::failing_step failing(file_step::sync_folder, EIO);
             return vxp::sync_file_system(dir.path(), {file}, {dir.path()});
         },
         {file_step::sync_folder, dir.path(), EIO}},
        {"list refused by the hook",
         [&] {
             std::vector<vxp::folder_entry> entries;
             vxtest::failing_step failing(file_step::list_folder, EACCES);
             return vxp::list_folder(dir.path(), entries);
         },
         {file_step::list_folder, dir.path(), EACCES}},
        {"temporary folder refused by the hook",
         [&] {
             std::string pattern = dir.file("t-XXXXXX");
             vxtest::failing_step failing(file_step::make_temporary_folder, EDQUOT);
             return vxp::make_temporary_folder(pattern);
         },
         {file_step::make_temporary_folder, dir.file("t-XXXXXX"), EDQUOT}},
        {"real path refused by the hook",
         [&] {
             vxtest::failing_step failing(file_step::real_path, EIO);
             return !vxp::real_path(file).empty();
         },
         {file_step::real_path, file, EIO}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a step that failed to record anything could pass on what an earlier case
        // left.
        vxp::forget_failed_step();
        // Cleared so that the check below cannot be met by an errno left over from an earlier
        // case.
        errno = 0;
        EXPECT_FALSE(c.step());
        EXPECT_EQ(errno, c.kept.error) << "the caller's errno";
        EXPECT_EQ(vxp::last_failed_step(), c.kept);
        // A step that succeeds after it leaves it; forgetting clears it.
        ASSERT_TRUE(vxp::sync_folder(dir.path()));
        EXPECT_EQ(vxp::last_failed_step(), c.kept);
        vxp::forget_failed_step();
        // The cleared state equals a value-initialised step_failure.
        EXPECT_EQ(vxp::last_failed_step(), vxp::step_failure{});
    }
    ::close(holder);
}

// A folder's listing tells a folder, a link to one and a file apart, as they lie there; the folder
// steps made the folders (a temporary one from its pattern) and find their real paths.
TEST(FolderSteps, MakeListAndResolveFolders) {
    vxtest::scratch_dir dir;
    // The step writes the name it made back into this string, which the checks below rely on.
    std::string temporary = dir.file("t-XXXXXX");
    ASSERT_TRUE(vxp::make_temporary_folder(temporary));
    EXPECT_NE(temporary, dir.file("t-XXXXXX"));
    ASSERT_TRUE(vxp::make_folder(dir.file("sub")));
    EXPECT_FALSE(vxp::make_folder(dir.file("sub")));
    EXPECT_EQ(errno, EEXIST);
    std::ofstream(dir.file("file")) << "x";
    // The targets are relative, so they resolve from the folder holding the links, whatever the
    // working directory is.
    ASSERT_EQ(::symlink("sub", dir.file("to-sub").c_str()), 0);
    ASSERT_EQ(::symlink("file", dir.file("to-file").c_str()), 0);
    std::vector<vxp::folder_entry> entries;
    ASSERT_TRUE(vxp::list_folder(dir.path(), entries));
    // Keyed by name, because the order of a listing is not fixed. The pair holds is_folder, then
    // links_to_folder.
    std::map<std::string, std::pair<bool, bool>> seen;
    for (const vxp::folder_entry &e : entries) seen[e.name] = {e.is_folder, e.links_to_folder};
    const std::string made = temporary.substr(temporary.find_last_of('/') + 1);
    // A link to a folder is not itself a folder, and a link to a file looks like the file: both
    // flags are false. Comparing the whole map also shows that "." and ".." are not listed.
    EXPECT_EQ(seen, (std::map<std::string, std::pair<bool, bool>>{{made, {true, false}},
                                                                   {"sub", {true, false}},
                                                                   {"file", {false, false}},
                                                                   {"to-sub", {false, true}},
                                                                   {"to-file", {false, false}}}));
    // Both sides are resolved, since the scratch folder may itself be reached through a link.
    EXPECT_EQ(vxp::real_path(dir.file("to-sub/../to-sub")), vxp::real_path(dir.file("sub")));
    // real_path gives an empty string on failure, so the equality above would also hold if both
    // calls had failed.
    EXPECT_FALSE(vxp::real_path(dir.file("sub")).empty());
    ASSERT_TRUE(vxp::remove_folder(dir.file("sub")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("sub")));
}

// A guard of the step hook puts back the one in place before it, so that a case's own fault can
// stand for a while over a fixture's.
TEST(FileStepHookGuard, PutsBackTheHookBeforeIt) {
    vxtest::scratch_dir dir;
    // Declared outside the block because the outer hook holds a reference to it and it is read
    // after that hook is gone.
    std::vector<std::string> outer_saw;
    {
        vxtest::file_step_hook_guard outer([&](file_step, const std::string &path) {
            // Returning 0 lets the step go ahead; another value is the errno it fails with, as the
            // inner hook shows.
            outer_saw.push_back(path);
            return 0;
        });
        {
            vxtest::file_step_hook_guard inner([](file_step, const std::string &) { return EIO; });
            EXPECT_FALSE(vxp::make_folder(dir.file("a")));
        }
        EXPECT_TRUE(vxp::make_folder(dir.file("b")));
    }
    EXPECT_TRUE(vxp::make_folder(dir.file("c")));
    // Only "b" was seen: "a" went to the inner hook alone, which replaces the outer one rather
    // than adding to it, and "c" was made after the outer guard ended.
    EXPECT_EQ(outer_saw, std::vector<std::string>{dir.file("b")});
    EXPECT_EQ(vxp::installed_file_step_hook(nullptr), nullptr);
}

// The main thread fails a remove, then a second thread looks at its own record before failing a
// rename. The two steps differ, so a shared record would show up in either check.
TEST(LastFailedStep, IsKeptForTheThreadThatTookTheStep) {
    vxtest::scratch_dir dir;
    const std::string missing = dir.file("missing");
    vxp::forget_failed_step();
    ASSERT_FALSE(vxp::remove_file(missing));
    // Filled with a value no step here produces, so the comparison with an empty failure passes
    // only if the thread really stored what it saw.
    vxp::step_failure seen_there{file_step::lock, "not looked", 0};
    std::thread([&] {
        // Must come before the rename, or the thread would see its own failure.
        seen_there = vxp::last_failed_step();
        vxp::rename_file(missing, dir.file("to"));
    }).join();
    EXPECT_EQ(seen_there, vxp::step_failure{});
    EXPECT_EQ(vxp::last_failed_step(), (vxp::step_failure{file_step::remove, missing, ENOENT}));
}

}  // namespace
