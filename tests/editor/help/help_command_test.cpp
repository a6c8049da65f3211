// The about window's links and the Help menu's About item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/support/editor_fixture.h"
#include "editor/support/fake_view.h"
#include "errors/error_window.h"
#include "errors/run_error.h"
#include "help/about_links.h"
#include "help/help_install.h"
#include "host/editor_context.h"
#include "host/editor_document.h"
#include "host/status_services.h"

namespace braxel {
namespace {

// Keeps the targets in click order and opens nothing.
class RecordingLinks : public MailService {
public:
    void open(const std::string &target) override { opened.push_back(target); }
    std::vector<std::string> opened;
};

// The host part of a link target: what lies between "//" (or "mailto:...@") and the next "/".
std::string host_of(const std::string &target) {
    if (target.rfind("mailto:", 0) == 0) return target.substr(target.find('@') + 1);
    std::size_t begin = target.find("//");
    if (begin == std::string::npos) return "";
    begin += 2;
    return target.substr(begin, target.find('/', begin) - begin);
}

TEST(AboutLinks, EachClickOpensItsTargetAndEveryHostIsUnderTheReservedDomain) {
    struct Case {
        void (*click)(MailService *);
        std::string target;
    };
    const Case cases[] = {
        {lblWebSite_Click, "https://braxel.example/updates"},
        {Label6_Click, "https://braxel.example/"},
        {Label7_Click, "mailto:feedback@braxel.example"},
    };
    for (const Case &c : cases) {
        RecordingLinks links;
        c.click(&links);
        ASSERT_EQ(links.opened.size(), 1u) << c.target;
        EXPECT_EQ(links.opened[0], c.target);
        std::string host = host_of(links.opened[0]);
        // ".example" has 8 characters. The size test comes first so that the subtraction can't
        // wrap, and it demands a name in front of the suffix.
        EXPECT_TRUE(host.size() > 8 && host.substr(host.size() - 8) == ".example") << host;
        c.click(nullptr);  // without a service nothing happens
    }
    EXPECT_EQ(feedback_mail_target(), std::string("mailto:") + kFeedbackAddress);
}

class RecordingHelp : public HelpWindowsView {
public:
    void show_about() override {
        ++shown;
        // Raised after the count, so a failing show still counts as shown.
        if (fail) raise_error(7);
    }
    int shown = 0;
    bool fail = false;
};

class RecordingErrorWindow : public ErrorWindowView {
public:
    // Copies the message at the moment of showing, as the error form's state is shared and not
    // owned by this window.
    void show_modal() override { messages.push_back(error_form_state().ErrorFormMessage); }
    std::vector<std::string> messages;
};

class HelpCommandTest : public test::EditorTest {
protected:
    HelpCommandTest() {
        // Has to be set before install_help() runs, which registers the About item only if the
        // view has a help window.
        view.help = &help;
        set_error_window_view(&errors);
    }
    // The order of these members matters: status is built from view and doc, and ctx from all of
    // them.
    test::FakeView view;
    RecordingHelp help;
    RecordingErrorWindow errors;
    EditorDocument doc;
    StatusServices status{view, doc.world()};
    EditorContext ctx{doc, view, store, status};
};

TEST_F(HelpCommandTest, AboutShowsTheWindowAndAnErrorIsShownByItsDescriptionWithoutALogEntry) {
    install_help(ctx);
    ASSERT_TRUE(ctx.commands().find("mnuHelpSubMnu(5)"));
    ctx.commands().run("mnuHelpSubMnu(5)");
    EXPECT_EQ(help.shown, 1);
    EXPECT_TRUE(errors.messages.empty());

    help.fail = true;
    // The whole log is compared, so an entry of any wording would fail the test.
    std::string before = log_text();
    ctx.commands().run("mnuHelpSubMnu(5)");
    // One message in total: the first, successful run added none.
    EXPECT_EQ(errors.messages, std::vector<std::string>{error_description(7)});
    EXPECT_EQ(log_text(), before);
}

TEST_F(HelpCommandTest, AWindowWithoutTheAboutWindowRegistersNoItem) {
    // Undoes the constructor's setting before the install, which is when the view is looked at.
    view.help = nullptr;
    install_help(ctx);
    EXPECT_FALSE(ctx.commands().find("mnuHelpSubMnu(5)"));
}

}  // namespace
}  // namespace braxel
