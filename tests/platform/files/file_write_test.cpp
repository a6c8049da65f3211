// The checked whole-file writer every writer outside the engine uses: the bytes go in whole in
// place of the old file, with its mode, through a link that stays; a write failing at any step
// (through the hook, past a file size limit, on a full disk) leaves the old file as it was, and
// nothing beside it, and says which file and why.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/file_write_faults.h"
#include "support/mounted_tmpfs.h"
#include "support/scratch_dir.h"
#include "vxplatform/file_write.h"

namespace {

namespace fs = std::filesystem;
using vxp::file_step;
using vxtest::state_of;

const std::string old_bytes(3216, 'o');
const std::string new_bytes = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n" + std::string(4000, '#');

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whether a failure's words name the file and give the system's reason.
bool names(const std::string &text, const std::string &file, int error) {
    const std::string reason = error == EISDIR ? "is a folder" : std::strerror(error);
    return text.find(file) != std::string::npos && text.find(reason) != std::string::npos;
}

void write_old(const std::string &path, mode_t mode) {
    std::ofstream(path, std::ios::binary) << old_bytes;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

TEST(ReplaceFileWith, PutsTheBytesInPlaceWithTheModeOfTheOldFileAndKeepsALink) {
    vxtest::scratch_dir dir;
    fs::create_directories(dir.file("real"));
    write_old(dir.file("real/kept.txt"), 0640);
    fs::create_symlink("real/kept.txt", dir.file("link.txt"));
    write_old(dir.file("plain.txt"), 0600);
    struct Case {
        const char *name, *given, *written;
        mode_t mode;
    };
    const Case cases[] = {
        {"a new file", "new.txt", "new.txt", new_file_mode()},
        {"over a file of mode 0600", "plain.txt", "plain.txt", 0600},
        {"through a link", "link.txt", "real/kept.txt", 0640},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vxp::file_replace::failure why;
        const vxtest::step_recorder steps;
        ASSERT_TRUE(vxp::replace_file_with(dir.file(c.given), new_bytes, why)) << vxp::file_replace::failure_text(why);
        // Its temporary file lay beside the file written, on its file system.
        const std::vector<std::string> made = steps.files_of(file_step::create);
        ASSERT_EQ(made.size(), 1u) << steps.taken();
        EXPECT_EQ(fs::path(made.front()).parent_path(), fs::path(dir.file(c.written)).parent_path());
        EXPECT_EQ(vxtest::read_file(dir.file(c.written)), new_bytes);
        EXPECT_EQ(state_of(dir.file(c.written)).mode, c.mode);
    }
    EXPECT_TRUE(fs::is_symlink(dir.file("link.txt")));
    EXPECT_EQ(vxtest::names_in(dir.path()), (std::vector<std::string>{"link.txt", "new.txt", "plain.txt", "real"}));
    EXPECT_EQ(vxtest::names_in(dir.file("real")), std::vector<std::string>{"kept.txt"});
}

// Each step of the write failing in turn: the old file stays whole, no temporary file is left,
// and the failure names the file the caller gave (or the folder that would not sync) and the
// system's reason.
TEST(ReplaceFileWith, AFailingStepLeavesTheOldFileAndNamesTheFileAndTheReason) {
    vxtest::scratch_dir dir;
    const std::string target = dir.file("t.obj");
    write_old(target, 0640);
    const vxtest::file_state before = state_of(target);
    struct Case {
        file_step step;
        int error;
        std::string named;
    };
    const Case cases[] = {
        {file_step::create, EACCES, target}, {file_step::chmod, EPERM, target},  {file_step::write, ENOSPC, target},
        {file_step::sync, EIO, target},      {file_step::close, EDQUOT, target}, {file_step::link, EIO, target},
        {file_step::rename, EXDEV, target},  {file_step::sync_folder, EIO, dir.path()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(vxp::file_step_name(c.step));
        vxp::file_replace::failure why;
        bool written;
        {
            vxtest::failing_step failing(c.step, c.error);
            written = vxp::replace_file_with(target, new_bytes, why);
            EXPECT_TRUE(failing.failed());
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(names(vxp::file_replace::failure_text(why), c.named, c.error)) << vxp::file_replace::failure_text(why);
        EXPECT_EQ(state_of(target), before);
        EXPECT_EQ(vxtest::names_in(dir.path()), std::vector<std::string>{"t.obj"});
    }
}

// A file nobody may replace: a folder, and a file read-only for all (refused by root too).
TEST(ReplaceFileWith, RefusesAFolderAndAFileReadOnlyForAll) {
    vxtest::scratch_dir dir;
    fs::create_directory(dir.file("folder.obj"));
    write_old(dir.file("kept.obj"), 0444);
    const std::pair<std::string, int> cases[] = {{dir.file("folder.obj"), EISDIR}, {dir.file("kept.obj"), EACCES}};
    for (const auto &[target, error] : cases) {
        SCOPED_TRACE(target);
        const vxtest::file_state before = state_of(target);
        vxp::file_replace::failure why;
        EXPECT_FALSE(vxp::replace_file_with(target, new_bytes, why));
        EXPECT_TRUE(names(vxp::file_replace::failure_text(why), target, error)) << vxp::file_replace::failure_text(why);
        EXPECT_EQ(state_of(target), before);
    }
    EXPECT_EQ(vxtest::names_in(dir.path()), (std::vector<std::string>{"folder.obj", "kept.obj"}));
}

// Real failures of the system, not of the hook: a file that may not grow past 1,000 bytes, and a
// file system with no room left.
TEST(ReplaceFileWith, RunningOutOfRoomLeavesTheOldFileAndSaysSo) {
    vxtest::scratch_dir dir;
    const std::string limited = dir.file("t.obj");
    write_old(limited, 0640);
    const vxtest::file_state before = state_of(limited);
    const std::string said = vxtest::in_child_with_file_size_limit(1000, [&] {
        vxp::file_replace::failure why;
        return vxp::replace_file_with(limited, new_bytes, why) ? std::string("written") : vxp::file_replace::failure_text(why);
    });
    EXPECT_TRUE(names(said, limited, EFBIG)) << said;
    EXPECT_EQ(state_of(limited), before);
    EXPECT_EQ(vxtest::names_in(dir.path()), std::vector<std::string>{"t.obj"});

    const vxtest::mounted_tmpfs disk(dir.file("disk"), "64k");
    if (!disk.why_not().empty()) GTEST_SKIP() << disk.why_not() << ": a full disk is not tried";
    const std::string full = disk.path() + "/t.obj";
    write_old(full, 0640);
    ASSERT_TRUE(disk.fill_leaving());
    const vxtest::file_state on_disk = state_of(full);
    vxp::file_replace::failure why;
    EXPECT_FALSE(vxp::replace_file_with(full, new_bytes, why));
    EXPECT_TRUE(names(vxp::file_replace::failure_text(why), full, ENOSPC)) << vxp::file_replace::failure_text(why);
    EXPECT_EQ(state_of(full), on_disk);
    EXPECT_EQ(vxtest::names_in(disk.path()), (std::vector<std::string>{"filler", "t.obj"}));
}

}  // namespace
