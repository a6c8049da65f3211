// The tip window's logic: the tips file read line by line, the random first tip, Next Tip, the
// start-up switch, and the load step's and the Help command's showing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/support/editor_fixture.h"
#include "editor/support/fake_view.h"
#include "errors/error_window.h"
#include "errors/run_error.h"
#include "host/editor_context.h"
#include "host/editor_document.h"
#include "host/status_services.h"
#include "tips/tip_of_day.h"
#include "tips/tips_install.h"

namespace braxel {
namespace {

using Lines = std::vector<std::string>;

// The bytes go straight to split_tip_lines, so no file or fixture is needed. A line end closes a
// tip rather than separating two: "one\r\ntwo\r\nthree\r\n" gives three tips with no empty fourth,
// while "\r\n" alone gives one empty tip. CR followed by LF must count as one end, or every
// Windows line would bring an extra empty tip.
TEST(TipLines, EveryLineEndIsOneTipAndEmptyLinesAreTips) {
    struct Case {
        const char *name;
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"CR LF", "one\r\ntwo\r\nthree\r\n", {"one", "two", "three"}},
        {"LF", "one\ntwo\nthree\n", {"one", "two", "three"}},
        {"no end on the last", "one\r\ntwo", {"one", "two"}},
        {"an empty line", "one\r\n\r\nthree\r\n", {"one", "", "three"}},
        {"a lone CR", "one\rtwo\r\n", {"one", "two"}},
        {"empty file", "", {}},
        {"only a line end", "\r\n", {""}},
        {"blanks kept", "  spaced  \r\n", {"  spaced  "}},
    };
    for (const Case &c : cases) EXPECT_EQ(split_tip_lines(c.bytes), c.lines) << c.name;
}

// The generator passed to tips reads r when it is called, so a test sets r before Form_Load to
// choose the first tip.
class TipOfDayTest : public test::EditorTest {
protected:
    // Binary mode keeps the line ends exactly as given; text mode on Windows would turn "\r\n"
    // into "\r\r\n". The stream is a temporary, closed at the end of the statement, so the file is
    // complete before a load reads it.
    void write_tips(const std::string &bytes) { std::ofstream(program + "/TIPOFDAY.TXT", std::ios::binary) << bytes; }
    // The default "<absent>" tells a value that was never stored from a stored "0" or "1".
    std::string tips_switch() { return store.get("Prefrences", "Show Tips at Startup", "<absent>"); }
    double r = 0.0;
    TipOfDay tips{store, [this] { return r; }};
};

// The expected tips match the whole part of r * 3, held to 0..2: 0.33 gives 0.99, so index 0, and
// 0.34 gives 1.02, so index 1. The draws 1.0 and -0.5 lie outside the range and must land on the
// last and the first tip, not outside the list.
TEST_F(TipOfDayTest, TheFirstTipFollowsTheRandomDrawAndNextTipCyclesInFileOrder) {
    write_tips("alpha\r\nbeta\r\ngamma\r\n");
    // r in [0, 1/3) gives the first, [1/3, 2/3) the second, [2/3, 1) the third.
    const std::pair<double, std::string> draws[] = {
        {0.0, "alpha"}, {0.33, "alpha"}, {0.34, "beta"}, {0.66, "beta"}, {0.67, "gamma"}, {0.999999, "gamma"},
        {1.0, "gamma"}, {-0.5, "alpha"}};
    for (const auto &[draw, first] : draws) {
        r = draw;
        // A new object for each draw, so that neither tips nor position carry over from the load
        // before.
        TipOfDay t{store, [this] { return r; }};
        ASSERT_TRUE(t.Form_Load(program));
        EXPECT_EQ(t.lblTipText, first) << draw;
    }
    // 0.5 * 3 is 1.5, so the start is "beta". r stays the same through the clicks: a Next Tip that
    // drew again would show "beta" each time instead of stepping on and wrapping after "gamma".
    r = 0.5;
    ASSERT_TRUE(tips.Form_Load(program));
    Lines shown{tips.lblTipText};
    for (int i = 0; i < 4; ++i) {
        tips.cmdNextTip_Click();
        shown.push_back(tips.lblTipText);
    }
    EXPECT_EQ(shown, (Lines{"beta", "gamma", "alpha", "beta", "gamma"}));
}

TEST_F(TipOfDayTest, AnEmptyLineIsShownAsAnEmptyTipInItsTurn) {
    write_tips("first\n\nthird\n");
    ASSERT_TRUE(tips.Form_Load(program));
    EXPECT_EQ(tips.lblTipText, "first");
    tips.cmdNextTip_Click();
    EXPECT_EQ(tips.lblTipText, "");
    // The index counts from 1, so the second tip is 2. It also shows that the empty label is a tip
    // in its turn and not a lack of tips.
    EXPECT_EQ(tips.CurrentTipIndex, 2);
    tips.cmdNextTip_Click();
    EXPECT_EQ(tips.lblTipText, "third");
}

TEST_F(TipOfDayTest, AMissingOrUnreadableFileShowsTheNotFoundTextAndAnEmptyOneNothing) {
    const std::string not_found = "That the TIPOFDAY.TXT cannot be found ! \r\n\r\n";
    EXPECT_EQ(tips_not_found_text(), not_found);
    // Missing.
    ASSERT_TRUE(tips.Form_Load(program));
    // The load still succeeds without the file; the not-found text takes the place of a tip, and
    // Next Tip has nothing to replace it with.
    EXPECT_EQ(tips.lblTipText, not_found);
    tips.cmdNextTip_Click();
    EXPECT_EQ(tips.lblTipText, not_found);
    EXPECT_FALSE(tips.LoadTips(""));
    // A folder of that name cannot be read as a file.
    std::filesystem::create_directory(program + "/TIPOFDAY.TXT");
    TipOfDay folder{store, [] { return 0.0; }};
    ASSERT_TRUE(folder.Form_Load(program));
    EXPECT_EQ(folder.lblTipText, not_found);
    // The folder has to go first: write_tips could not open a file under the same name, and it
    // does not report a failure.
    std::filesystem::remove(program + "/TIPOFDAY.TXT");
    // Empty: the label stays empty and Next Tip changes nothing.
    write_tips("");
    // An empty file was found and read, so the not-found text would be wrong here. With no tips at
    // all, Next Tip must not pick an index.
    TipOfDay empty{store, [] { return 0.0; }};
    ASSERT_TRUE(empty.Form_Load(program));
    EXPECT_EQ(empty.lblTipText, "");
    empty.cmdNextTip_Click();
    EXPECT_EQ(empty.lblTipText, "");
}

TEST_F(TipOfDayTest, TheLoadStoresOneUnlessTheSwitchIsOffAndTheBoxStoresItsState) {
    write_tips("tip\r\n");
    // The absent case has to come first, since each load that goes ahead stores "1". The "5" row
    // shows that a value other than "0" counts as on and is rewritten to "1".
    const std::pair<const char *, bool> stored[] = {{nullptr, true}, {"1", true}, {"5", true}, {"0", false}};
    for (const auto &[value, loads] : stored) {
        if (value) store.set("Prefrences", "Show Tips at Startup", value);
        TipOfDay t{store, [] { return 0.0; }};
        EXPECT_EQ(t.Form_Load(program), loads) << (value ? value : "absent");
        EXPECT_EQ(t.chkLoadTipsAtStartup, loads);
        EXPECT_EQ(tips_switch(), loads ? "1" : "0");
    }
    // The last row left "0" in the store, and with that Form_Load would return false.
    store.set("Prefrences", "Show Tips at Startup", "1");
    ASSERT_TRUE(tips.Form_Load(program));
    tips.chkLoadTipsAtStartup = false;
    tips.chkLoadTipsAtStartup_Click();
    EXPECT_EQ(tips_switch(), "0");
    tips.chkLoadTipsAtStartup = true;
    tips.chkLoadTipsAtStartup_Click();
    EXPECT_EQ(tips_switch(), "1");
}

// Notes the modal flag of each showing and the stored switch at that very moment, so that a test
// can tell whether the switch was written before or after the window came up.
class RecordingTipWindow : public TipWindowView {
public:
    explicit RecordingTipWindow(SettingsStore &store) : store_(store) {}
    void show_tip_window(bool modal) override {
        shows.push_back(modal);
        switch_when_shown = store_.get("Prefrences", "Show Tips at Startup", "<absent>");
        // Raised after the recording, so a showing that fails is still counted.
        if (fail) raise_error(5, "no window");
    }
    std::vector<bool> shows;
    std::string switch_when_shown;
    bool fail = false;

private:
    SettingsStore &store_;
};

class RecordingErrorWindow : public ErrorWindowView {
public:
    void show_modal() override { messages.push_back(error_form_state().ErrorFormMessage); }
    std::vector<std::string> messages;
};

class TipsPartTest : public test::EditorTest {
protected:
    TipsPartTest() {
        view.tips = &window;
        set_error_window_view(&errors);
        install_tips(ctx);
    }
    test::FakeView view;
    RecordingTipWindow window{store};
    RecordingErrorWindow errors;
    EditorDocument doc;
    StatusServices status{view, doc.world()};
    EditorContext ctx{doc, view, store, status};
};

TEST_F(TipsPartTest, AtStartUpTheWindowShowsModelessUnlessTheSwitchIsZero) {
    // Absent comes first because the later rows overwrite the value. Only "0" turns the tips off;
    // even "abc", which is no number, leaves them on.
    const std::pair<const char *, bool> cases[] = {{nullptr, true}, {"1", true}, {"5", true}, {"abc", true}, {"0", false}};
    for (const auto &[value, shown] : cases) {
        if (value) store.set("Prefrences", "Show Tips at Startup", value);
        window.shows.clear();
        ctx.part<TipsAtStartup>()->ShowAtStartup();
        // A vector holding false means one modeless showing; the empty vector means no showing.
        EXPECT_EQ(window.shows, shown ? std::vector<bool>{false} : std::vector<bool>{}) << (value ? value : "absent");
    }
}

TEST_F(TipsPartTest, TheHelpCommandStoresOneBeforeShowingTheWindowModal) {
    // Starting from "0" makes the "1" seen by the window the command's own doing.
    store.set("Prefrences", "Show Tips at Startup", "0");
    ASSERT_TRUE(ctx.commands().run("mnuHelpSubMnu(3)"));
    EXPECT_EQ(window.shows, std::vector<bool>{true});
    EXPECT_EQ(window.switch_when_shown, "1");
    EXPECT_TRUE(errors.messages.empty());
    // A failure is shown by its description, with nothing logged.
    window.fail = true;
    std::string before = log_text();
    ctx.commands().run("mnuHelpSubMnu(3)");
    // The message is the bare description, without the error number 5.
    EXPECT_EQ(errors.messages, std::vector<std::string>{"no window"});
    EXPECT_EQ(log_text(), before);
}

}  // namespace
}  // namespace braxel
