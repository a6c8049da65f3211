// The error window's widgets: the mail button sends the typed account, any close asks the question.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include "editor/support/qt_app.h"
#include "editor/support/editor_fixture.h"
#include "locale/locale_resources.h"
#include "ui/errors/error_dialog.h"

namespace braxel {
namespace {

// Keeps the mail targets in a list, so no mail program is started.
class Mail : public MailService {
public:
    void open(const std::string &t) override { targets.push_back(t); }
    std::vector<std::string> targets;
};

class ErrorDialogTest : public test::EditorTest {
protected:
    ErrorDialogTest() {
        test::qt_app();
        use_english();
        // The service is registered by address, so mail has to live as long as a dialog may use
        // it.
        set_mail_service(&mail);
        error_form_state().ErrorFormMessage = "Unexpected error found 5";
    }
    Mail mail;
};

TEST_F(ErrorDialogTest, MailSendsThenClosingAsksWhetherToEnd) {
    // Answers the closing question with No and records it, so no box waits for a user. It must
    // exist before the click that closes the dialog.
    vxp::box_recorder answers(vxp::box_no);
    ErrorDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Error");
    dialog.show();
    dialog.findChild<QPlainTextEdit *>("Text1")->setPlainText("clicked Save");
    dialog.findChild<QPushButton *>("cmdEmailReport")->click();
    ASSERT_EQ(mail.targets.size(), 1u);
    // The typed text travels percent-encoded in the target, so its space appears as %20.
    EXPECT_NE(mail.targets[0].find("clicked%20Save"), std::string::npos);
    EXPECT_FALSE(dialog.isVisible());
    // The mail button also closes the window, and that close asks the question exactly once.
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(answers.boxes()[0].text, "Although it might be possible to resume normally, it is recommended that you "
                                       "restart the application.\nDo you wish to terminate the application?");
    EXPECT_FALSE(error_form_state().ErrorFormVisible);
}

TEST_F(ErrorDialogTest, QuitWithYesEndsTheProgram) {
    vxp::box_recorder answers(vxp::box_yes);
    int ended = 0;
    // Counts the request in place of ending the process, which would take the test run down with
    // it.
    set_terminate_application([&] { ++ended; });
    ErrorDialog dialog(nullptr);
    dialog.show();
    dialog.findChild<QPushButton *>("cmdQuit")->click();
    EXPECT_TRUE(mail.targets.empty());
    EXPECT_EQ(ended, 1);
    // After Yes the flag stays set, unlike after No, where closing clears it.
    EXPECT_TRUE(error_form_state().ErrorFormVisible);
}

}  // namespace
}  // namespace braxel
