// The names a save makes beside its target, and the sentence a failed step of a save is reported in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/file_write_faults.h"
#include "support/save_steps.h"
#include "support/scratch_dir.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/save_locks.h"
#include "vxplatform/file_steps.h"
#include "vxplatform/file_write.h"

namespace {

using vxp::file_step;
using vxp::file_replace::failure;
using vxp::file_replace::failure_text;

// The file the user knows is named, never a temporary one, and the reason is the system's own. A
// step refused on a name a save makes anew is said of the file the name stands for.
TEST(FailureText, NamesTheFileAndTheReason) {
    const std::string temporary = vxp::file_replace::temporary_pattern("/w/bitmaps/BRICK.jpg");
    const struct {
        file_step step;
        std::string path;
        int error;
        std::string text;
    } cases[] = {
        {file_step::write, "/w/.vxsave~w.wld.new-a1B2c3", ENOSPC, "failed writing file /w/w.wld (No space left on device)"},
        {file_step::create, temporary, ENOENT, "failed creating file /w/bitmaps/BRICK.jpg (No such file or directory)"},
        {file_step::close, "/w/.vxsave~w.001.new-zzzzzz", EIO, "failed closing file /w/w.001 (Input/output error)"},
        {file_step::sync_folder, "/w", EIO, "failed syncing folder /w (Input/output error)"},
        {file_step::write, "/w/.vxsave~w.wld.journal-q1w2e3", ENOSPC,
         "failed writing the journal of file /w/w.wld (No space left on device)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        vxp::forget_failed_step();
        {
            vxtest::failing_step failing(c.step, c.error);
            std::string path = c.path;
            switch (c.step) {
            case file_step::write: vxp::write_bytes(-1, "x", 1, path); break;
            case file_step::create: vxp::create_unique_file(path); break;
            case file_step::close: vxp::close_file(-1, path); break;
            default: vxp::sync_folder(path); break;
            }
            ASSERT_TRUE(failing.failed());
        }
        EXPECT_EQ(vxp::file_replace::failure_text(vxp::last_failed_step()), c.text);
    }
}

// What stops a save is said where the save meets it: the names the save keeps for itself are
// named as they are, and a file the save would replace by the name the user knows.
TEST(FailureText, SaysWhatStopsASave) {
    namespace fs = std::filesystem;
    namespace fr = vxp::file_replace;
    vxtest::scratch_dir dir;
    const std::string top = dir.file("w.wld"), member = dir.file("w.001");
    auto put = [](const std::string &path, const char *text) { std::ofstream(path, std::ios::binary) << text; };
    auto prepared = [&] {
        vxp::save_locks locks(top, {});
        failure why;
        if (locks.take(why) != 0) return fr::failure_text(why);
        return fr::prepare(top, [](std::string_view) { return true; }, locks, why) == 0 ? std::string("prepared")
                                                                                           : fr::failure_text(why);
    };
    // A set of the top file and its member, each new file written beside its target; `meanwhile`
    // runs before the files go in.
    auto replaced = [&](const std::function<void()> &meanwhile) {
        std::vector<fr::piece> pieces;
        failure why;
        for (const std::string &target : {top, member}) {
            std::string temporary;
            const int fd = fr::open_temporary(target, temporary, why, target == top);
            if (fd < 0) return fr::failure_text(why);
            if (!vxp::write_bytes(fd, "new", 3, temporary) || !fr::finish_temporary(fd, temporary, why))
                return std::string("not written");
            pieces.push_back({target, temporary});
        }
        meanwhile();
        vxp::save_locks locks(top, {});
        if (locks.take(why) != 0) return fr::failure_text(why);
        return fr::replace(pieces, locks, why) == 0 ? std::string("replaced") : fr::failure_text(why);
    };
    put(top, "old");
    put(member, "old 1");
    const std::string aside = dir.file(".vxsave~w.wld.old"), journal = dir.file(".vxsave~w.wld.journal");

    fs::create_directory(aside);
    EXPECT_EQ(prepared(), "the folder " + aside + " has a name the save keeps for its own files: no save of the file "
                          "can be made until it is removed");
    fs::remove(aside);
    fs::create_symlink("w.wld", aside);
    EXPECT_EQ(prepared(), aside + ", a link or another file that is not a plain one, has a name the save keeps for its "
                          "own files: no save of the file can be made until it is removed");
    fs::remove(aside);
    put(journal, "vxsave journal 3\nnamed 1 2\n1 12 3 4.000000005 0 w.0");  // cut short
    EXPECT_EQ(prepared(), "the journal " + journal + " of a save killed among its renames cannot be read: the old files "
                          "and their aside copies are kept, and no save of the file can be made until the journal is "
                          "mended or removed");
    fs::remove(journal);

    // Met where the new file takes the old one's mode, or where it goes in.
    const std::string folder_words =
        member + " is a folder: the save does not replace it, and no save of the file can be made until it is removed";
    const std::string link_words = member + " is a link or another file that is not a plain one: the save does not "
                                            "replace it, and no save of the file can be made until it is removed";
    auto folder_in_the_way = [&] { fs::remove(member), fs::create_directory(member); };
    auto link_in_the_way = [&] { fs::remove_all(member), fs::create_symlink("w.wld", member); };
    folder_in_the_way();
    EXPECT_EQ(replaced([] {}), folder_words);
    link_in_the_way();
    EXPECT_EQ(replaced([] {}), link_words);
    fs::remove(member);
    EXPECT_EQ(replaced(folder_in_the_way), folder_words);
    fs::remove(member);
    EXPECT_EQ(replaced(link_in_the_way), link_words);
    fs::remove(member);
    EXPECT_EQ(replaced([] {}), "replaced");
}

// The journal's public name is the one a set save and the settle use: a journal there that cannot
// be read stops the settle, named.
TEST(SaveNames, TheJournalOfASetIsWhereTheSettleLooks) {
    vxtest::scratch_dir dir;
    const std::string top = dir.file("w.wld");
    std::ofstream(top) << "old";
    const std::string journal = vxp::file_replace::journal_of(top);
    EXPECT_EQ(journal, dir.file(".vxsave~w.wld.journal"));
    std::ofstream(journal) << "vxsave journal 2\n1 12 3 4.000000005 w.0";  // cut short
    failure why;
    EXPECT_EQ(vxp::file_replace::settle_interrupted(top, why), -1);
    EXPECT_EQ(why.path, journal);
    EXPECT_EQ(why.error, EBADMSG);
}

// A name of `size` bytes ending in ".wld", with characters of more than one byte in it.
std::string name_of_size(std::size_t size) {
    std::string name;
    while (name.size() + 4 < size) name += name.size() + 4 + 2 <= size && name.size() % 5 == 4 ? "\xc3\xa9" : "w";
    return name + ".wld";
}

// Every name that can be opened can be saved: the names a save makes beside it fit the system's
// limit of a name, whatever its length. A save of it killed at any step, on a file system with
// hard links or without, is settled by the next load to the old file or the new one, and nothing
// of the save is left.
TEST(SaveNames, AFileOfAnyNameThatOpensIsSavedAndAKilledSaveOfItSettled) {
    for (const std::size_t size : {200, 232, 240, 255})
        for (const bool no_links : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + " bytes" + (no_links ? ", no hard links" : ""));
            vxtest::scratch_dir dir;
            const std::string target = dir.file(name_of_size(size));
            ASSERT_EQ(vxp::file_replace::name_of(target).size(), size);
            std::ofstream(target) << "old";
            ASSERT_TRUE(std::ifstream(target).good()) << "the name opens";
            vxtest::save_steps_plan counting;
            counting.no_links = no_links;
            failure why;
            bool saved;
            {
                const vxtest::planned_steps seam(counting);
                saved = vxp::replace_file_with(target, "new", why);
            }
            ASSERT_TRUE(saved) << failure_text(why);
            EXPECT_EQ(vxtest::names_in(dir.path()), std::vector<std::string>{name_of_size(size)});
            for (int step = 0; step < counting.count(); ++step) {
                SCOPED_TRACE("killed before step " + std::to_string(step));
                std::ofstream(target, std::ios::trunc) << "old";
                ASSERT_TRUE(vxtest::killed_in_child([&] {
                    vxtest::save_steps_plan kill;
                    kill.kill_at = step;
                    kill.no_links = no_links;
                    const vxtest::planned_steps seam(kill);
                    failure ignored;
                    vxp::replace_file_with(target, "new", ignored);
                }));
                EXPECT_EQ(vxp::file_replace::settle_interrupted(target, why), 0) << failure_text(why);
                const std::string text = vxtest::read_file(target);
                EXPECT_TRUE(text == "old" || text == "new") << text;
                EXPECT_EQ(vxtest::names_in(dir.path()), std::vector<std::string>{name_of_size(size)});
            }
        }
}

// What saves of earlier versions left beside a file, in the names they made in full (a name too
// long for some of them failed the save, but not before those that fit were made), is still
// known and settled: an aside copy whose file is missing goes back in its place.
TEST(SaveNames, WhatEarlierSavesLeftInFullNamesIsSettled) {
    for (const std::size_t size : {232, 240}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        vxtest::scratch_dir dir;
        const std::string name = name_of_size(size);
        const std::string target = dir.file(name);
        std::ofstream(dir.file(".vxsave~" + name + ".old")) << "old";
        std::ofstream(dir.file(".vxsave~" + name + ".lock")) << "";
        if (size <= 232) {
            std::ofstream(dir.file(".vxsave~" + name + ".new-Ab12Cd")) << "ne";
            std::ofstream(dir.file(".vxsave~" + name + ".journal-Ab12Cd")) << "vxsave jou";
        }
        failure why;
        EXPECT_EQ(vxp::file_replace::settle_interrupted(target, why), 0) << failure_text(why);
        EXPECT_EQ(vxtest::names_in(dir.path()), std::vector<std::string>{name});
        EXPECT_EQ(vxtest::read_file(target), "old");
    }
}

}  // namespace
