// The file and folder helpers on a scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/files/file_helpers.h"
#include "core/files/made_files.h"
#include "vxplatform/save_locks.h"
#include "core/files/scratch_folder.h"
#include "vxplatform/file_steps.h"
#include "vxplatform/file_write.h"
#include "core/memory/alloc.h"
#include "support/file_write_faults.h"
#include "support/report_capture.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class FileHelpers : public ::testing::Test {
protected:
    vxtest::scratch_dir dir;
    std::string at(const std::string &name) const { return dir.file(name); }
    void write(const std::string &name, const std::string &content) {
        ASSERT_EQ(save_memory_to_file(at(name).c_str(), content.data(), content.size()), 0) << name;
    }
    // The folder's entries, to see that no temporary file was left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FileHelpers, SaveAndLoadRoundTrip) {
    const std::string content("bytes\0with\r\nzeros\xff", 19);
    write("data.bin", content);
    char *buffer = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(load_file_to_memory(at("data.bin").c_str(), &buffer, &size), 0);
    ASSERT_EQ(size, content.size());
    EXPECT_EQ(std::string(buffer, size), content);
    EXPECT_EQ(buffer[size], '\0');
    j_free(buffer);
    EXPECT_EQ(entries(), std::vector<std::string>{"data.bin"});
}

TEST_F(FileHelpers, MissingEmptyOrFolderLoadsNothing) {
    write("empty.txt", "");
    fs::create_directory(at("folder"));
    std::size_t before = get_total_allocated_bytes();
    for (const char *name : {"missing.txt", "empty.txt", "folder"}) {
        char *buffer = reinterpret_cast<char *>(1);
        std::size_t size = 7;
        EXPECT_EQ(load_file_to_memory(at(name).c_str(), &buffer, &size), -1) << name;
        EXPECT_EQ(buffer, nullptr) << name;
        EXPECT_EQ(size, 0u) << name;
    }
    EXPECT_EQ(get_total_allocated_bytes(), before);
}

TEST_F(FileHelpers, AFailedSaveKeepsTheOldFile) {
    write("world.wld", "the old world");
    // Writes beyond 4 KiB fail in this process: the save cannot complete.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string big(100000, 'x');
    vxtest::report_capture reports;
    int result = save_memory_to_file(at("world.wld").c_str(), big.data(), big.size());
    std::string reported = reports.text();
    setrlimit(RLIMIT_FSIZE, &old_limit);

    EXPECT_EQ(result, -1);
    EXPECT_EQ(errno, EFBIG);
    // The engine's words for a failed write, then the file the user knows (not the temporary one)
    // and the system's reason.
    EXPECT_EQ(reported, "mem2file: problams in fwrite: failed writing file " + at("world.wld") + " (File too large)\n");
    EXPECT_EQ(vxtest::read_file(at("world.wld")), "the old world");
    EXPECT_EQ(entries(), std::vector<std::string>{"world.wld"});
}

TEST_F(FileHelpers, SaveIntoAMissingFolderFails) {
    vxtest::report_capture reports;
    EXPECT_EQ(save_memory_to_file(at("nowhere/x.txt").c_str(), "x", 1), -1);
    EXPECT_EQ(reports.text(),
              "mem2file: failed locking file " + at("nowhere/x.txt") + " (No such file or directory)\n");
    EXPECT_EQ(save_memory_to_file(nullptr, "x", 1), -1);
}

TEST_F(FileHelpers, SaveKeepsTheModeOfTheFileItReplaces) {
    write("script.sh", "old");
    chmod(at("script.sh").c_str(), 0750);
    write("script.sh", "new");
    struct stat st;
    ASSERT_EQ(stat(at("script.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(vxtest::read_file(at("script.sh")), "new");
}

// Only a privileged process can give a file to another user: there the save keeps owner and group.
TEST_F(FileHelpers, SaveKeepsTheOwnerOfTheFileItReplacesWhereItMay) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs privileges";
    write("shared.wld", "old");
    ASSERT_EQ(chown(at("shared.wld").c_str(), 4321, 8765), 0);
    chmod(at("shared.wld").c_str(), 02640);
    write("shared.wld", "new");
    struct stat st;
    ASSERT_EQ(stat(at("shared.wld").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 07777, 02640u);  // the set-group bit a change of owner clears is back
}

// A change of owner refused as to an unprivileged process (EPERM) leaves the file ours and the
// save goes on; any other failure of it fails the save.
TEST_F(FileHelpers, AnOwnerThatCannotBeKeptOnlyForLackOfRightsIsNoFailure) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs privileges";
    struct refusal {
        int error, result;
        std::string content;
    };
    for (const refusal &r : {refusal{EPERM, 0, "new"}, refusal{EIO, -1, "old"}}) {
        SCOPED_TRACE(r.error);
        write("shared.wld", "old");
        ASSERT_EQ(chown(at("shared.wld").c_str(), 4321, 4321), 0);
        struct chown_refused {
            int error;
            static int hook(vxp::file_step step, const std::string &, void *context) {
                return step == vxp::file_step::chown ? static_cast<chown_refused *>(context)->error : 0;
            }
        } refuse{r.error};
        vxtest::report_capture reports;
        int result;
        {
            const vxtest::file_step_hook_guard seam(&chown_refused::hook, &refuse);
            result = save_memory_to_file(at("shared.wld").c_str(), "new", 3);
        }
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(vxtest::read_file(at("shared.wld")), r.content);
        EXPECT_EQ(entries(), std::vector<std::string>{"shared.wld"});
    }
}

// What a killed save left beside its target (the new version being written, the old one kept
// aside) goes with the next save of that target, and only of that target.
TEST_F(FileHelpers, TheNextSaveRemovesWhatAKilledSaveOfTheSameFileLeft) {
    write("a.bin", "old");
    const std::vector<std::string> of_a{".vxsave~a.bin.new-Ab12Cd", ".vxsave~a.bin.old", ".vxsave~a.bin.journal-xY34zW"};
    const std::vector<std::string> of_others{".vxsave~b.bin.new-Ab12Cd", ".vxsave~a.bin.x.old", ".vxsave~a.bin.new-short",
                                             "a.bin.old"};
    for (const std::string &name : of_a) std::ofstream(at(name)) << "left";
    for (const std::string &name : of_others) std::ofstream(at(name)) << "left";
    write("a.bin", "new");
    std::vector<std::string> expected = of_others;
    expected.push_back("a.bin");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(vxtest::read_file(at("a.bin")), "new");
}

TEST_F(FileHelpers, BackslashesSeparateFolders) {
    fs::create_directory(at("sub"));
    std::string windows_style = dir.path() + "\\sub\\a.txt";
    ASSERT_EQ(save_memory_to_file(windows_style.c_str(), "abc", 3), 0);
    EXPECT_EQ(vxtest::read_file(at("sub/a.txt")), "abc");
    EXPECT_EQ(file_exists(windows_style.c_str()), 1);
    EXPECT_EQ(count_files_matching((dir.path() + "\\sub").c_str(), "*.TXT"), 1);
}

TEST_F(FileHelpers, ExistenceAndModificationTime) {
    write("a.txt", "a");
    fs::create_directory(at("folder"));
    EXPECT_EQ(file_exists(at("a.txt").c_str()), 1);
    EXPECT_EQ(file_exists(at("folder").c_str()), 0);
    EXPECT_EQ(file_exists(at("missing").c_str()), 0);
    EXPECT_EQ(file_exists(""), 0);
    EXPECT_EQ(file_exists(nullptr), 0);
    EXPECT_GT(get_file_modification_time(at("a.txt").c_str()), 0);
    EXPECT_EQ(get_file_modification_time(at("missing").c_str()), -1);
}

TEST_F(FileHelpers, CountsAndListsFilesByExtension) {
    for (const char *name : {"b.wld", "A.WLD", "c.txt", "noext"}) write(name, "x");
    fs::create_directory(at("folder.wld"));  // folders never count
    EXPECT_EQ(count_files_matching(dir.path().c_str(), "*.wld"), 2);
    EXPECT_EQ(count_files_matching(dir.path().c_str(), nullptr), 4);
    EXPECT_EQ(count_files_matching(dir.path().c_str(), "*.*"), 4);
    EXPECT_EQ(count_files_matching(dir.path().c_str(), "*.bmp"), 0);
    EXPECT_EQ(count_files_matching(at("missing").c_str(), "*.wld"), 0);
    EXPECT_EQ(count_files_matching(std::string(901, 'a').c_str(), nullptr), -1);

    char *fields[3] = {};
    EXPECT_EQ(list_files_matching(fields, 3, dir.path().c_str(), "*.Wld"), 2);
    EXPECT_STREQ(fields[0], at("A.WLD").c_str());
    EXPECT_STREQ(fields[1], at("b.wld").c_str());
    EXPECT_EQ(fields[2], nullptr);
    for (char *&f : fields) f = static_cast<char *>(j_free(f));

    char *one[1] = {};
    EXPECT_EQ(list_files_matching(one, 1, dir.path().c_str(), nullptr), 1);  // never past the array
    j_free(one[0]);
}

TEST_F(FileHelpers, CopyDeleteAndCreateFolder) {
    write("a.txt", "first");
    write("b.txt", "second");
    EXPECT_EQ(j_copy_file(at("a.txt").c_str(), at("b.txt").c_str()), 0);  // overwrites
    EXPECT_EQ(vxtest::read_file(at("b.txt")), "first");
    EXPECT_EQ(j_copy_file(at("missing").c_str(), at("c.txt").c_str()), -1);
    EXPECT_FALSE(vxtest::file_exists(at("c.txt")));

    EXPECT_EQ(j_delete_file(at("a.txt").c_str()), 0);
    EXPECT_EQ(j_delete_file(at("a.txt").c_str()), -1);

    EXPECT_EQ(j_create_directory(at("new").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(at("new")));
    EXPECT_EQ(j_create_directory(at("new").c_str()), -1);
    EXPECT_EQ(entries(), (std::vector<std::string>{"b.txt", "new"}));
}

// A file of the engine's scratch folder is never the user's data: it is written whole and checked
// to its close, but neither synced nor locked; a failed step still fails the write and leaves no
// file. Beside the user's files every write is synced.
TEST_F(FileHelpers, ScratchFilesAreCheckedButNeverSynced) {
    const std::string folder = make_scratch_subfolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(in_scratch_folder(folder + "/a.bmp"));
    EXPECT_FALSE(in_scratch_folder(folder + "/../../etc/a.bmp")) << "a path that climbs out";
    EXPECT_FALSE(in_scratch_folder(at("a.bmp")));
    const vxp::file_step write_step = vxp::file_step::write, close_step = vxp::file_step::close;
    struct case_ {
        std::string path;
        const vxp::file_step *failing;
        int result;
        bool synced;
    };
    const case_ cases[] = {
        {folder + "/picture.bmp", nullptr, 0, false},
        {folder + "/picture.bmp", &write_step, -1, false},
        {folder + "/picture.bmp", &close_step, -1, false},
        {at("picture.bmp"), nullptr, 0, true},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.path + " " + (c.failing ? vxp::file_step_name(*c.failing) : "no failure"));
        std::remove(c.path.c_str());
        {
            const vxtest::step_recorder steps(c.failing);
            vxtest::report_capture reports;
            EXPECT_EQ(save_memory_to_file(c.path.c_str(), "texels", 6), c.result);
            EXPECT_EQ(steps.count(vxp::file_step::sync) + steps.count(vxp::file_step::sync_folder) > 0, c.synced);
            if (c.failing != &write_step) { EXPECT_GT(steps.count(vxp::file_step::close), 0) << "checked to its close"; }
        }
        EXPECT_EQ(vxtest::read_file(c.path), c.result == 0 ? "texels" : "");
    }
    std::size_t left = 0;
    for (const auto &e : fs::directory_iterator(folder)) left += e.path().filename() != "picture.bmp";
    EXPECT_EQ(left, 0u) << "no temporary file left behind";
    remove_folder_tree(folder);
}

// In a folder of the save's own a new file is made straight under its name with the mode of a new
// file, as is one written over another there; each step failing is reported in the writer's words
// and frees the name again, also of the pair's file made before it.
TEST_F(FileHelpers, FilesOfASaveOwnFolderAreMadeUnderTheirNamesWithTheModeOfANewFile) {
    const mode_t umask_before = ::umask(077);
    const std::string folder = at("own");
    ASSERT_TRUE(fs::create_directory(folder));
    const std::string jbm = folder + "/t.jbm", clr = folder + "/t.clr";
    auto save_pair = [&] {
        return save_memories_to_own_folder({{jbm.c_str(), "texels", 6}, {clr.c_str(), "palette", 7}});
    };
    {
        const vxtest::step_recorder steps;
        ASSERT_EQ(save_pair(), 0);
        EXPECT_EQ(steps.files_of(vxp::file_step::create), (std::vector<std::string>{jbm, clr})) << steps.taken();
        EXPECT_EQ(steps.count(vxp::file_step::rename) + steps.count(vxp::file_step::link), 0) << steps.taken();
        EXPECT_EQ(steps.count(vxp::file_step::sync), 0) << steps.taken();
    }
    for (const std::string &f : {jbm, clr}) EXPECT_EQ(vxtest::state_of(f).mode, 0600u) << f;
    ::umask(022);
    ASSERT_EQ(save_pair(), 0) << "written again over the files there";
    EXPECT_EQ(vxtest::read_file(jbm), "texels");
    for (const std::string &f : {jbm, clr}) EXPECT_EQ(vxtest::state_of(f).mode, 0644u) << f;

    struct Failing {
        vxp::file_step step;
        const char *words;
    };
    const Failing failing_steps[] = {{vxp::file_step::create, "mem2file: cant open file: "},
                                     {vxp::file_step::write, "mem2file: problams in fwrite: "},
                                     {vxp::file_step::close, "mem2file: problams in fwrite: "}};
    for (const Failing &f : failing_steps) {
        SCOPED_TRACE(vxp::file_step_name(f.step));
        fs::remove(jbm);
        fs::remove(clr);
        vxtest::report_capture reports;
        {
            vxtest::failing_step failing(f.step, EIO, 0, "t.clr");
            EXPECT_EQ(save_pair(), -1);
            EXPECT_TRUE(failing.failed());
        }
        EXPECT_EQ(reports.text().rfind(f.words, 0), 0u) << reports.text();
        EXPECT_NE(reports.text().find(clr), std::string::npos) << reports.text();
        EXPECT_EQ(vxp::last_failed_step().step, f.step);
        EXPECT_TRUE(fs::is_empty(folder)) << "the names free again";
    }
    ::umask(umask_before);
}

// A save's record of the files it made knows one made straight in its own folder by its identity
// there: a failed save takes that file back, and not another put under its name since.
TEST_F(FileHelpers, AFileOfASaveOwnFolderIsTakenBackWhileItIsTheOneTheSaveMade) {
    const std::string folder = at("own");
    ASSERT_TRUE(fs::create_directory(folder));
    const std::string made_here = folder + "/A.jpg", replaced_since = folder + "/B.jpg";
    vxp::save_locks locks(std::string(), {folder});
    vxp::file_replace::failure why;
    ASSERT_EQ(locks.take(why), 0);
    made_files made(locks);
    for (const std::string &f : {made_here, replaced_since}) {
        ASSERT_EQ(save_memories_to_own_folder({{f.c_str(), "picture", 7}}), 0) << f;
        made.add_file(f);
    }
    // (The save's file moved away, not removed, so that the new one is another inode.)
    fs::rename(replaced_since, at("moved.jpg"));
    std::ofstream(replaced_since, std::ios::binary) << "the designer's";
    made.take_back();
    EXPECT_FALSE(fs::exists(made_here));
    EXPECT_EQ(vxtest::read_file(replaced_since), "the designer's");
}

// A write to an open file is a checked step too: failing, it gives -1, reported in its words.
TEST_F(FileHelpers, AStreamWriteFailingSaysSo) {
    std::FILE *stream = std::fopen(at("s.txt").c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(mem2file(stream, "kept ", 5), 0);
    vxtest::report_capture reports;
    {
        vxtest::failing_step failing(vxp::file_step::write, ENOSPC);
        EXPECT_EQ(mem2file(stream, "lost", 4), -1);
        EXPECT_TRUE(failing.failed());
    }
    EXPECT_EQ(reports.text(), "mem2file: problams in fwrite\n");
    ASSERT_EQ(mem2file(stream, "and more", 8), 0);
    ASSERT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(vxtest::read_file(at("s.txt")), "kept and more");
}

}  // namespace
