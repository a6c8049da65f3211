// The names a save makes beside its target, and the sentence a failed step of a save is reported in.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"
#include "vxplatform/file_replace.h"

namespace {

using vxp::file_step;
using vxp::file_replace::failure;
using vxp::file_replace::failure_text;

// The file the user knows is named, never a temporary one, and the reason is the system's own.
TEST(FailureText, NamesTheFileAndTheReason) {
    const std::string temporary = vxp::file_replace::temporary_pattern("/w/bitmaps/BRICK.jpg");
    const struct {
        failure why;
        std::string text;
    } cases[] = {
        {{file_step::write, "/w/.vxsave~w.wld.new-a1B2c3", ENOSPC},
         "failed writing file /w/w.wld (No space left on device)"},
        {{file_step::create, temporary, ENOENT},
         "failed creating file /w/bitmaps/BRICK.jpg (No such file or directory)"},
        {{file_step::close, "/w/.vxsave~w.001.new-zzzzzz", EIO}, "failed closing file /w/w.001 (Input/output error)"},
        {{file_step::sync_folder, "/w", EIO}, "failed syncing folder /w (Input/output error)"},
        {{file_step::write, "/w/.vxsave~w.wld.journal-q1w2e3", ENOSPC},
         "failed writing the journal of file /w/w.wld (No space left on device)"},
        // The names the save keeps for itself are named as they are.
        {{file_step::remove, "/w/.vxsave~w.wld.journal", EBADMSG},
         "the journal /w/.vxsave~w.wld.journal of a save killed among its renames cannot be read: the old files and "
         "their aside copies are kept, and no save of the file can be made until the journal is mended or removed"},
        {{file_step::remove, "/w/.vxsave~w.wld.old", EISDIR},
         "the folder /w/.vxsave~w.wld.old has a name the save keeps for its own files: no save of the file can be "
         "made until it is removed"},
        {{file_step::remove, "/w/.vxsave~w.wld.old", EEXIST},
         "/w/.vxsave~w.wld.old, a link or another file that is not a plain one, has a name the save keeps for its "
         "own files: no save of the file can be made until it is removed"},
        {{file_step::rename, "/w/w.001", EEXIST},
         "/w/w.001 is a link or another file that is not a plain one: the save does not replace it, and no save of "
         "the file can be made until it is removed"},
        // A link planted after the check is met where the new file takes the old one's mode.
        {{file_step::chmod, "/w/.vxsave~w.001.new-abcdef", EEXIST},
         "/w/w.001 is a link or another file that is not a plain one: the save does not replace it, and no save of "
         "the file can be made until it is removed"},
        {{file_step::rename, "/w/w.001", EISDIR},
         "/w/w.001 is a folder: the save does not replace it, and no save of the file can be made until it is removed"},
    };
    for (const auto &c : cases) EXPECT_EQ(failure_text(c.why), c.text);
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

}  // namespace
