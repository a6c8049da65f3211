// The error log: exact bytes of its entries, line splitting and which entries beep.
#include <gtest/gtest.h>

#include <vxplatform/sound.h>

#include "editor/support/editor_fixture.h"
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

TEST_F(ErrLogTest, UnwritableFileIsAnError) {
    log.LogFile = dir.file("no/such/folder/log");
    EXPECT_THROW(log.LogEvent("m", 1), RunError);
    EXPECT_THROW(log.ClearLogFile(), RunError);
}

}  // namespace
}  // namespace braxel
