// The bug report's mail target: encoded whole, and decoding gives back the report's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/support/editor_fixture.h"
#include "errors/error_window.h"

namespace braxel {
namespace {

using test::EditorTest;

// Turns each percent sign and its two hex digits back into one byte: %0D gives 13, a carriage
// return.
std::string decode(const std::string &s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the string; a percent sign nearer to the end is copied as it
        // is.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Keeps the targets in order instead of opening a mail program, so a test can count and decode
// them.
class RecordingMail : public MailService {
public:
    void open(const std::string &target) override { targets.push_back(target); }
    std::vector<std::string> targets;
};

TEST(MailTarget, EncodedWholeAndDecodingGivesTheReport) {
    std::string target = build_mail_target("Unexpected error found 5\r\n bad & worse\r\n Braxel.Form1.X",
                                           "I clicked\nthen 100% failed", 409, "Error:\r\nline one\r\n\r\n");
    std::string prefix = std::string("mailto:") + kBugReportAddress + "?subject=";
    ASSERT_EQ(target.rfind(prefix, 0), 0u);
    // The first match is the real separator, because an ampersand within the subject is encoded;
    // the check below holds that to account.
    std::size_t body_at = target.find("&body=");
    ASSERT_NE(body_at, std::string::npos);
    std::string subject = target.substr(prefix.size(), body_at - prefix.size());
    // 6 is the length of "&body=".
    std::string body = target.substr(body_at + 6);
    // Nothing outside the unreserved set is left unencoded.
    for (char c : subject + body)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::string("-._~%").find(c) != std::string::npos) << c;
    EXPECT_EQ(decode(subject), "Braxel 2.0 Bug report; LangID: 409");
    EXPECT_EQ(decode(body),
              "Error Description: Unexpected error found 5\r\r\n bad & worse\r\r\n Braxel.Form1.X\r\r\r.  \r\n"
              "Events that lead to this error.\r\r\r\nI clicked\r\nthen 100% failed"
              "\r\n\r\n--- Braxel_Error.log ---\r\n Error:\r\n line one\r\n ");
}

class MailButtonTest : public EditorTest {
protected:
    RecordingMail mail;
    void SetUp() override {
        set_mail_service(&mail);
        // Set directly, since no error is reported in these tests before the button is pressed.
        error_form_state().ErrorFormMessage = "Unexpected error found 5";
    }
};

TEST_F(MailButtonTest, EmptyDescriptionAsksFirst) {
    ErrorWindow w;
    {
        // The recorder answers the boxes only while its block lasts, so each block tries another
        // answer on the same window.
        vxp::box_recorder ok(vxp::box_ok);  // OK: back to the window to type
        EXPECT_FALSE(w.cmdEmailReport_Click());
        EXPECT_TRUE(mail.targets.empty());
        ASSERT_EQ(ok.boxes().size(), 1u);
        EXPECT_EQ(ok.boxes()[0].buttons, vxp::box_buttons::ok_cancel);
    }
    {
        vxp::box_recorder cancel(vxp::box_cancel);  // Cancel: sent with an empty description
        EXPECT_TRUE(w.cmdEmailReport_Click());
        EXPECT_EQ(mail.targets.size(), 1u);
    }
    w.Text1 = "typed";
    // With a description typed there is nothing to ask, and the mail goes at once.
    vxp::box_recorder none;
    EXPECT_TRUE(w.cmdEmailReport_Click());
    EXPECT_TRUE(none.boxes().empty());
    EXPECT_NE(decode(mail.targets.back()).find("typed"), std::string::npos);
}

// The report quotes the log as the editor wrote it: a link put in its place since brings nothing of
// the file it points at into the mail.
TEST_F(MailButtonTest, ALinkInTheLogsPlaceIsNotQuoted) {
    log.LogEvent("the editor's entry", 1);
    ErrorWindow w;
    w.Text1 = "typed";
    EXPECT_TRUE(w.cmdEmailReport_Click());
    // Shows first that an ordinary log is quoted; without this, the missing text further down
    // would prove nothing.
    EXPECT_NE(decode(mail.targets.back()).find("the editor's entry"), std::string::npos);

    std::ofstream(dir.file("secret.txt")) << "the designer's secret";
    // The name must be free, as creating a link fails where a file already exists.
    std::filesystem::remove(log.LogFile);
    std::filesystem::create_symlink(dir.file("secret.txt"), log.LogFile);
    EXPECT_TRUE(w.cmdEmailReport_Click());
    const std::string body = decode(mail.targets.back());
    // The word is also part of the linked file's name, so neither its contents nor its path may
    // appear. The log's heading stays.
    EXPECT_EQ(body.find("secret"), std::string::npos) << body;
    EXPECT_NE(body.find("--- Braxel_Error.log ---"), std::string::npos);
}

}  // namespace
}  // namespace braxel
