// The error trail: lines added on the way out, the report at the top, the log entry it writes.
#include <gtest/gtest.h>

#include "editor/support/editor_fixture.h"
#include "errors/error_window.h"
#include "errors/run_error.h"
#include "errors/trail.h"

namespace braxel {
namespace {

using test::EditorTest;

// Raises beneath its own trap, and middle() adds a second one, so a caller's trap makes a trail of
// three lines.
void inner() {
    trap("Form1", "Inner", [] { raise_error(err::division_by_zero); });
}
void middle() {
    trap("Form1", "Middle", [] { inner(); });
}

class TrailTest : public EditorTest {};

TEST_F(TrailTest, TrailsOfOneToThreeProceduresInnermostFirst) {
    struct Case {
        std::function<void()> body;
        std::string source;
    } cases[] = {
        {[] { raise_error(err::overflow); }, "Braxel.Form1.Handler"},
        {[] { trap("mdlX", "P", [] { raise_error(err::overflow); }); }, "Braxel.mdlX.P\r\nBraxel.Form1.Handler"},
        {[] { middle(); }, "Braxel.Form1.Inner\r\nBraxel.Form1.Middle\r\nBraxel.Form1.Handler"},
        // A plug-in's own source stays the first line.
        {[] { trap("mdlPlugins", "Call", [] { throw RunError(1001, "Plug-in failed", "MyPlugin.clsPlugin"); }); },
         "MyPlugin.clsPlugin\r\nBraxel.mdlPlugins.Call\r\nBraxel.Form1.Handler"},
    };
    for (const Case &c : cases) {
        std::string caught;
        try {
            trap("Form1", "Handler", c.body);
        } catch (const RunError &e) {
            caught = e.source;
        }
        // caught stays empty if trap does not throw the error on, so a swallowed error fails here
        // too.
        EXPECT_EQ(caught, c.source);
    }
}

TEST_F(TrailTest, AnyOtherExceptionBecomesAnErrorWithTheTrail) {
    try {
        // The exception's text is kept as the description, while the number comes from the trap,
        // as a standard exception has none. With no source either, the trail starts at this
        // procedure.
        trap("Globals", "Work", [] { throw std::runtime_error("broken"); });
        FAIL();
    } catch (const RunError &e) {
        EXPECT_EQ(e.number, err::invalid_call);
        EXPECT_EQ(e.description, "broken");
        EXPECT_EQ(e.source, "Braxel.Globals.Work");
    }
}

TEST_F(TrailTest, ReportWritesTheExactLogEntryAndShowsTheWindowOnce) {
    bool reached_after = false;
    trap_report("Form1", "mnuThing_Click", [] { middle(); });
    // Reached only if trap_report returns normally: it is the top of the trail and must let
    // nothing out.
    reached_after = true;
    EXPECT_TRUE(reached_after);
    // The trail goes into the message as one text, so only its first line has the leading space;
    // the lines after it start at the margin.
    EXPECT_EQ(log_text(),
              "Error:\r\nUnexpected error found 11\r\n Division by zero\r\n Braxel.Form1.Inner\r\n"
              "Braxel.Form1.Middle\r\nBraxel.Form1.mnuThing_Click\r\n\r\n");
    // Headless: the window is a box "Error" and then its question, answered by default (Yes).
    ASSERT_EQ(boxes->boxes().size(), 2u);
    EXPECT_EQ(boxes->boxes()[0].caption, "Error");
    EXPECT_EQ(boxes->boxes()[0].text, error_form_state().ErrorFormMessage);
    EXPECT_EQ(boxes->boxes()[1].buttons, vxp::box_buttons::yes_no);
}

// Stands in for the modal window and raises its second report from inside show_modal, as a timer
// might while the window is up.
class CountingView : public ErrorWindowView {
public:
    void show_modal() override {
        ++shown;
        // A second report while the window shows: logged, message replaced, no second window.
        report_unexpected_error(6, "Overflow", "Braxel.Form1.Timer1_Timer");
    }
    int shown = 0;
};

TEST_F(TrailTest, ASecondReportDuringTheWindowOnlyLogs) {
    CountingView view;
    set_error_window_view(&view);
    report_unexpected_error(5, "First", "Braxel.Form1.A");
    // Report 5 opens the view, and report 6 comes in before show_modal returns. A window for the
    // second one would call show_modal again and count 2 or more.
    EXPECT_EQ(view.shown, 1);
    EXPECT_NE(log_text().find("Unexpected error found 5"), std::string::npos);
    EXPECT_NE(log_text().find("Unexpected error found 6"), std::string::npos);
    // The newest message replaces the first on the form, while the log keeps both.
    EXPECT_EQ(error_form_state().ErrorFormMessage, "Unexpected error found 6\r\n Overflow\r\n Braxel.Form1.Timer1_Timer");
}

TEST_F(TrailTest, AnUnwritableLogStillShowsTheWindow) {
    // The folder does not exist, so the entry cannot be written. That failure must neither escape
    // nor hide the first error.
    log.LogFile = dir.file("missing-folder/Braxel_Error.log");
    report_unexpected_error(5, "Oops", "Braxel.Form1.A");
    // The same two boxes as with a good log: the message, then the question.
    EXPECT_EQ(boxes->boxes().size(), 2u);
}

TEST_F(TrailTest, TerminateAnswerSetsTheFlagAndEndsTheProgram) {
    struct Case {
        int answer;
        bool ends;
    } cases[] = {{vxp::box_yes, true}, {vxp::box_no, false}};
    for (const Case &c : cases) {
        // The first pass leaves the flag set, so it is cleared for the No case, which expects it
        // to be false.
        error_form_state().ErrorFormVisible = false;
        vxp::box_recorder answer(c.answer);
        int terminated = 0;
        // Counts the request instead of ending the test's own process.
        set_terminate_application([&] { ++terminated; });
        ErrorWindow::AskToTerminateApplication();
        // Yes sets the flag and asks for the end once; No does neither.
        EXPECT_EQ(error_form_state().ErrorFormVisible, c.ends);
        EXPECT_EQ(terminated, c.ends ? 1 : 0);
        ASSERT_EQ(answer.boxes().size(), 1u);
        EXPECT_EQ(answer.boxes()[0].caption, "Error");
        EXPECT_EQ(answer.boxes()[0].icon, vxp::box_icon::error);
        EXPECT_EQ(answer.boxes()[0].default_answer, vxp::box_no);  // what a box nobody sees answers
    }
}

}  // namespace
}  // namespace braxel
