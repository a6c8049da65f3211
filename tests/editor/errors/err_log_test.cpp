// The error log: exact bytes of its entries, line splitting and which entries beep.
#include <gtest/gtest.h>

#include <iostream>

#include <vxplatform/sound.h>

#include "editor/support/editor_fixture.h"
#include "support/planted_names.h"
#include "errors/err_log.h"
#include "errors/run_error.h"

namespace braxel {
namespace {

using test::EditorTest;

class ErrLogTest : public EditorTest {};

TEST_F(ErrLogTest, EntriesAndTheirLines) {
    struct Case {
        std::string message;
        int type;
        std::string bytes;
    } cases[] = {
        {"one", 1, "Error:\r\none\r\n\r\n"},
        {"a\r\nb\nc", 2, "Warning:\r\na\r\nb\r\nc\r\n\r\n"},
        {"ends with a break\r\n", 4, "Information:\r\nends with a break\r\n\r\n\r\n"},
        {"", 1, "Error:\r\n\r\n"},
        {"no header", 3, "no header\r\n\r\n"},
        {"lone\rcr", 1, "Error:\r\nlone\rcr\r\n\r\n"},
    };
    for (const Case &c : cases) {
        log.ClearLogFile();
        log.LogEvent(c.message, c.type);
        EXPECT_EQ(log_text(), c.bytes) << c.message;
    }
}

TEST_F(ErrLogTest, EntriesAppendAndClearingEmpties) {
    log.LogEvent("x", 1);
    log.LogEvent("y", 2);
    EXPECT_EQ(log_text(), "Error:\r\nx\r\n\r\nWarning:\r\ny\r\n\r\n");
    log.ClearLogFile();
    EXPECT_EQ(log_text(), "");
}

TEST_F(ErrLogTest, BeepsFollowTheDialogsBits) {
    // Error 2, Warning 4, Information (the dialog's "Message") 8.
    struct Case {
        std::uint8_t mask;
        bool error, warning, information;
    } cases[] = {
        {255, true, true, true}, {2, true, false, false}, {4, false, true, false},
        {8, false, false, true}, {0, false, false, false}, {6, true, true, false},
    };
    for (const Case &c : cases) {
        log.ErrLogBeepVal = c.mask;
        const std::pair<int, bool> types[] = {{1, c.error}, {2, c.warning}, {4, c.information}, {7, false}};
        for (auto [type, beeps] : types) {
            vxp::reset_beep_counts();
            log.LogEvent("m", type);
            EXPECT_EQ(vxp::get_beep_counts().default_beeps, beeps ? 1u : 0u)
                << "mask " << int(c.mask) << " type " << type;
        }
    }
}

// A message from outside the editor is cut at 4 KB on a character's end, with the count of the
// bytes cut; the editor's own entries stay whole (the list of refused polygons is one).
TEST_F(ErrLogTest, AMessageFromOutsideIsCutAndTheEditorsOwnStaysWhole) {
    const std::string euro = "\xE2\x82\xAC";
    struct Case {
        const char *what;
        std::string message;
        std::string kept;
        std::size_t cut;
    } cases[] = {
        {"at the bound", std::string(kLongestOutsideMessage, 'a'), std::string(kLongestOutsideMessage, 'a'), 0},
        {"one byte over", std::string(kLongestOutsideMessage + 1, 'a'), std::string(kLongestOutsideMessage, 'a'), 1},
        // 4094 bytes, then a character of three that would end past the bound: cut before it.
        {"a character across the bound", std::string(kLongestOutsideMessage - 2, 'a') + euro + "tail",
         std::string(kLongestOutsideMessage - 2, 'a'), 7},
        {"megabytes", std::string(5'000'000, 'm'), std::string(kLongestOutsideMessage, 'm'), 5'000'000 - kLongestOutsideMessage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        log.ClearLogFile();
        log.LogOutsideEvent(c.message, 2);
        std::string want = "Warning:\r\n" + c.kept + "\r\n";
        if (c.cut) want += "[" + std::to_string(c.cut) + " more bytes of this message cut]\r\n";
        EXPECT_EQ(log_text(), want + "\r\n");
    }
    log.ClearLogFile();
    log.LogEvent(std::string(100000, 'e'), 1);
    EXPECT_EQ(log_text().size(), 100000u + 12u);
}

// Entries alike in a row: three written, the rest counted; the count comes before the next
// different entry, or when the log is closed; a different type breaks the run.
TEST_F(ErrLogTest, ARunOfRepeatsIsFoldedIntoOneCount) {
    const std::string entry = "Warning:\r\nsame\r\n\r\n";
    for (int i = 0; i < 10000; ++i) log.LogOutsideEvent("same", 2);
    EXPECT_EQ(log_text(), entry + entry + entry);
    vxp::reset_beep_counts();
    log.LogEvent("same", 2);  // held: not written, no beep
    EXPECT_EQ(vxp::get_beep_counts().default_beeps, 0u);
    log.LogEvent("other", 2);
    EXPECT_EQ(log_text(), entry + entry + entry + "The entry above came 9998 more times in a row.\r\n\r\n" +
                              "Warning:\r\nother\r\n\r\n");
    // A run of exactly three leaves no count; the same text as another type is another entry.
    log.ClearLogFile();
    for (int i = 0; i < 3; ++i) log.LogEvent("x", 1);
    log.LogEvent("x", 2);
    log.LogEvent("x", 2);
    log.EndRepeats();
    EXPECT_EQ(log_text(), "Error:\r\nx\r\n\r\nError:\r\nx\r\n\r\nError:\r\nx\r\n\r\n"
                          "Warning:\r\nx\r\n\r\nWarning:\r\nx\r\n\r\n");
    // A run the log's close ends: its count is written then, once.
    log.ClearLogFile();
    for (int i = 0; i < 5; ++i) log.LogEvent("y", 4);
    log.EndRepeats();
    log.EndRepeats();
    EXPECT_EQ(log_text(), "Information:\r\ny\r\n\r\nInformation:\r\ny\r\n\r\nInformation:\r\ny\r\n\r\n"
                          "The entry above came 2 more times in a row.\r\n\r\n");
    // After the count the same entry starts a new run.
    log.LogEvent("y", 4);
    const std::string tail = "in a row.\r\n\r\nInformation:\r\ny\r\n\r\n";
    EXPECT_EQ(log_text().substr(log_text().size() - tail.size()), tail);
}

// Entries from outside that differ each time (a counter in the message) are not folded: they
// stop at 4 MB a run, and one line counts those left out before the editor's next entry, which is
// always written; when the log is closed the last ones are counted too. A new run starts afresh.
TEST_F(ErrLogTest, EntriesFromOutsideStopAt4MBAndTheEditorsOwnAreAlwaysWritten) {
    const std::size_t bound = 4u << 20;
    const std::string body(4000, 'r');
    auto outside = [&](int i) { log.LogOutsideEvent("report " + std::to_string(i) + " " + body, 2); };
    for (int i = 0; i < 3000; ++i) outside(i);
    log.LogEvent("the editor's own", 1);
    for (int i = 3000; i < 3100; ++i) outside(i);
    log.LogEvent("the editor's own again", 4);
    for (int i = 3100; i < 3107; ++i) outside(i);
    log.EndRepeats();
    const std::string text = log_text();
    EXPECT_LE(text.size(), bound + 1000);
    // The entries written are the first ones, each whole, up to the bound.
    std::size_t written = 0;
    for (std::size_t bytes = 0;; ++written) {
        bytes += ("Warning:\r\nreport " + std::to_string(written) + " " + body + "\r\n\r\n").size();
        if (bytes > bound) break;
    }
    EXPECT_NE(text.find("Warning:\r\nreport " + std::to_string(written - 1) + " " + body + "\r\n\r\n"), std::string::npos);
    EXPECT_EQ(text.find("report " + std::to_string(written) + " "), std::string::npos);
    const std::string tail = std::to_string(3000 - written) +
                             " entries from outside the editor left out: this log holds 4 MB of them a run.\r\n\r\n"
                             "Error:\r\nthe editor's own\r\n\r\n"
                             "100 entries from outside the editor left out: this log holds 4 MB of them a run.\r\n\r\n"
                             "Information:\r\nthe editor's own again\r\n\r\n"
                             "7 entries from outside the editor left out: this log holds 4 MB of them a run.\r\n\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // One left out is counted as one; a new run (the log emptied at start) writes them again.
    log.ClearLogFile();
    outside(1);
    EXPECT_EQ(log_text(), "Warning:\r\nreport 1 " + body + "\r\n\r\n");
}

// Another account that may write in the program folder puts something other than a log file of
// the user's own where the log is: neither emptying the log nor an entry writes through it, and
// the error says why.
TEST_F(ErrLogTest, ANameThatIsNoLogFileOfTheUsersOwnIsNeverWrittenThrough) {
    for (const vxtest::planted_kind &kind : vxtest::planted_kinds()) {
        SCOPED_TRACE(kind.label);
        if (!vxtest::can_plant(kind.kind)) {
            std::cout << "[  SKIPPED ] the log as " << kind.label << ": only root can make one\n";
            continue;
        }
        if (kind.may_hang) continue;  // the engine's logs' test waits on one, in a child it can end
        vxtest::scratch_dir shared;
        log.LogFile = shared.file("Braxel_Error.log");
        vxtest::planted_name planted(kind.kind, log.LogFile, shared.file("designer.txt"));
        try {
            log.ClearLogFile();
            ADD_FAILURE() << "emptied";
        } catch (const RunError &e) {
            EXPECT_EQ(e.number, 75);
            EXPECT_EQ(e.description.rfind("Path/File access error: " + log.LogFile + ": ", 0), 0u) << e.description;
        }
        EXPECT_THROW(log.LogEvent(std::string("an entry over ") + kind.label, 1), RunError);
        EXPECT_EQ(planted.changed(), "");
    }
}

TEST_F(ErrLogTest, UnwritableFileIsAnError) {
    log.LogFile = dir.file("no/such/folder/log");
    EXPECT_THROW(log.LogEvent("m", 1), RunError);
    EXPECT_THROW(log.ClearLogFile(), RunError);
}

}  // namespace
}  // namespace braxel
