// The host's callbacks through the plain C interface, and the C++ handlers layered on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vxplatform/host_callbacks.h"
#include "vxplatform/messages.h"

namespace {

// The user pointer that c_box_callback receives. The answer starts as VXP_ANSWER_NO because the
// headless default gives VXP_ANSWER_YES to a yes/no/cancel box that names no default, so the
// answer alone can show who gave it.
struct seen_boxes {
    std::vector<std::string> lines;
    int answer = VXP_ANSWER_NO;
};

// A callback as a C host writes it: no C++ type in sight.
int c_box_callback(void *user, const struct vxp_box *box) {
    auto *seen = static_cast<seen_boxes *>(user);
    // Starting from a std::string makes each + join text; two plain char pointers could not be
    // added. The order is caption, text, icon, buttons, modal flag, so the first box below becomes
    // "Caption\|from C\|2\|2\|1".
    seen->lines.push_back(std::string(box->caption) + "|" + box->text + "|" + std::to_string(box->icon) + "|" +
                          std::to_string(box->buttons) + "|" + std::to_string(box->system_modal));
    return seen->answer;
}

class HostBoxes : public ::testing::Test {
protected:
    // The callback is process-wide while seen belongs to one test's fixture, so a callback left
    // installed would write through a dangling pointer in a later test.
    void TearDown() override { vxp_set_box_callback(nullptr, nullptr); }
    seen_boxes seen;
};

TEST_F(HostBoxes, ACCallbackSeesEveryBoxWithItsUserPointerAndAnswersIt) {
    vxp_set_box_callback(c_box_callback, &seen);
    void *user = nullptr;
    EXPECT_EQ(vxp_get_box_callback(&user), &c_box_callback);
    EXPECT_EQ(user, &seen);

    // The text comes before the caption here, the reverse of the recorded line. The last field is
    // the default answer, and 0 names none.
    const vxp_box box{"from C", "Caption", VXP_ICON_WARNING, VXP_BUTTONS_YES_NO, 1, 0};
    EXPECT_EQ(vxp_show_box(&box), VXP_ANSWER_NO);
    // The engine's C++ callers reach the same callback.
    EXPECT_EQ(vxp::show_box({"from C++", "Other", vxp::box_icon::information, vxp::box_buttons::ok_cancel, false}),
              VXP_ANSWER_NO);
    // The C++ enums have to arrive as the C numbers: information and ok_cancel both become 1, and
    // false becomes 0.
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"Caption|from C|2|2|1", "Other|from C++|1|1|0"}));
}

TEST_F(HostBoxes, RemovingTheCallbackGivesTheHeadlessDefaultBack) {
    vxp_set_box_callback(c_box_callback, &seen);
    // A null function removes the callback even when a user pointer comes with it.
    vxp_set_box_callback(nullptr, &seen);
    EXPECT_EQ(vxp_get_box_callback(nullptr), nullptr);
    testing::internal::CaptureStderr();
    const vxp_box box{"a\nb", "Question", VXP_ICON_QUESTION, VXP_BUTTONS_YES_NO_CANCEL, 1, 0};
    // With no default named, a yes/no/cancel box is answered yes. A no would mean that
    // c_box_callback was still being called.
    EXPECT_EQ(vxp_show_box(&box), VXP_ANSWER_YES);
    // The newline in the text is written as a backslash and an n, which keeps each box to one line
    // of output.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[question box] Question: a\\nb\n");
    EXPECT_TRUE(seen.lines.empty());
}

// A box that names its default is answered with it when nobody can see it.
TEST_F(HostBoxes, TheHeadlessDefaultIsTheButtonTheBoxNames) {
    vxp_set_box_callback(nullptr, nullptr);
    testing::internal::CaptureStderr();
    const vxp_box no{"end?", "Error", VXP_ICON_ERROR, VXP_BUTTONS_YES_NO, 0, VXP_ANSWER_NO};
    EXPECT_EQ(vxp_show_box(&no), VXP_ANSWER_NO);
    vxp::box_request cancel{"save?", "t", vxp::box_icon::question, vxp::box_buttons::yes_no_cancel};
    cancel.default_answer = vxp::box_cancel;
    EXPECT_EQ(vxp::show_box(cancel), vxp::box_cancel);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error box] Error: end?\n[question box] t: save?\n");
}

// Once the program ends at the system's request no box reaches the host: each is answered as its
// close box would.
TEST_F(HostBoxes, DismissedBoxesAnswerAsTheirCloseBoxWithoutTheHost) {
    vxp_set_box_callback(c_box_callback, &seen);
    // This switch is separate from the callback, which stays installed throughout. TearDown does
    // not reset it, so it has to be turned off again below.
    vxp::dismiss_boxes();
    testing::internal::CaptureStderr();
    struct Case {
        // A default of 0 leaves the choice to the close box: cancel where there is such a button,
        // otherwise no, or OK when that is the only button. In the last row the named default,
        // yes, wins over the no that closing would give.
        int buttons, default_answer, answer;
    } cases[] = {{VXP_BUTTONS_OK, 0, VXP_ANSWER_OK}, {VXP_BUTTONS_OK_CANCEL, 0, VXP_ANSWER_CANCEL},
                 {VXP_BUTTONS_YES_NO, 0, VXP_ANSWER_NO}, {VXP_BUTTONS_YES_NO_CANCEL, 0, VXP_ANSWER_CANCEL},
                 {VXP_BUTTONS_YES_NO, VXP_ANSWER_YES, VXP_ANSWER_YES}};
    for (const Case &c : cases) {
        const vxp_box box{"t", "c", VXP_ICON_NONE, c.buttons, 0, c.default_answer};
        EXPECT_EQ(vxp_show_box(&box), c.answer) << c.buttons;
    }
    // The text is dropped; capturing it only keeps the dismissed boxes out of the test's own
    // output.
    testing::internal::GetCapturedStderr();
    vxp::dismiss_boxes(false);
    EXPECT_TRUE(seen.lines.empty());
    EXPECT_TRUE(vxp::show_box({"again", "c"}) == VXP_ANSWER_NO);  // the host's callback answers again
}

TEST_F(HostBoxes, ARecorderOverACCallbackPutsItBackWhenItEnds) {
    vxp_set_box_callback(c_box_callback, &seen);
    {
        // The inner scope matters: the recorder's destructor is what puts the C callback back, so
        // the checks after the brace see the host again.
        vxp::box_recorder recorder;
        vxp::show_box({"recorded", "c"});
        EXPECT_EQ(recorder.boxes().size(), 1u);
        EXPECT_NE(vxp_get_box_callback(nullptr), &c_box_callback);
    }
    const vxp_box box{"back", "c", VXP_ICON_NONE, VXP_BUTTONS_OK, 0, 0};
    EXPECT_EQ(vxp_show_box(&box), VXP_ANSWER_NO) << "the host's callback answers again";
    // The box titled "recorded" is missing from this list because a recorder answers boxes itself
    // and does not pass them on.
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"c|back|0|0|0"}));
}

struct progress_seen {
    std::vector<std::string> calls;
    int answer = 0;
};

// A return value other than 0 asks the reporting code to stop. The parameter what must not be
// null, since a std::string is built from it.
int c_progress_callback(void *user, const char *what, int percent, int can_stop) {
    auto *seen = static_cast<progress_seen *>(user);
    seen->calls.push_back(std::string(what) + " " + std::to_string(percent) + (can_stop ? " can stop" : ""));
    return seen->answer;
}

TEST(HostProgress, TheCallbackSeesEachStepAndCanAskToStop) {
    progress_seen seen;
    EXPECT_EQ(vxp_report_progress("Load world", 10, 0), 0) << "nothing installed: go on";
    vxp_set_progress_callback(c_progress_callback, &seen);
    void *user = nullptr;
    EXPECT_EQ(vxp_get_progress_callback(&user), &c_progress_callback);
    EXPECT_EQ(user, &seen);
    EXPECT_EQ(vxp_report_progress("Load world", 40, 0), 0);
    seen.answer = 1;
    EXPECT_EQ(vxp_report_progress("Light maps", 100, 1), 1);
    // The null step name reaches the callback as an empty string, hence the entry " 5" below. The
    // answer is still 1 because seen.answer was not set back.
    EXPECT_EQ(vxp_report_progress(nullptr, 5, 0), 1);
    // This test has no fixture to clean up after it, so the callback must go before the local seen
    // does.
    vxp_set_progress_callback(nullptr, nullptr);
    EXPECT_EQ(vxp_report_progress("Save world", 50, 0), 0);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"Load world 40", "Light maps 100 can stop", " 5"}));
}

}  // namespace
