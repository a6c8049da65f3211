// The spin box's rules, headless: the range rule, arrows, drags, typing, display and layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "spinner/spinner_logic.h"

namespace twirlex {
namespace {

// Calls the spin box's rule object directly and checks the value, text, bold mark and order of
// events it leaves. Google Test builds a fresh fixture for each test, so each begins with the
// properties from InitProperties() and an empty log. The plain setters prepare a state silently;
// SetValueChecked(), arrows, drags and commits go through the range rule and raise events, which
// the handlers append to log until a test clears it. Drags also read a scripted pointer, which
// must exist before the press.
class SpinnerLogicTest : public ::testing::Test {
protected:
    SpinnerLogicTest() {
        spin.InitProperties();
        spin.set_events({[this] { log.push_back("Changed"); }, [this] { log.push_back("MouseDown"); },
                         [this] { log.push_back("MouseUp"); }, [this] { log.push_back("ChangedStatic"); }});
    }
    // Uses the plain setters, which neither test the value nor raise events, so a test may start
    // outside the bounds or with Min above Max.
    void range(double min, double max, std::int32_t snap, double value) {
        spin.setMin(min);
        spin.setMax(max);
        spin.setSnap(snap);
        spin.setValue(value);
    }
    // Replaces the whole text in one edit, then sends one key press per byte; the key presses mark
    // the entry bold, so an empty text marks nothing.
    void type(const std::string &text) {
        spin.Text_Edited(text);
        for (char c : text) spin.Text_KeyPress(static_cast<unsigned char>(c));
    }

    SpinnerLogic spin;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// Snap 0 stops at the bound passed. Snap 1 sends a value above Max to Min and refuses one below
// Min; snap 2 does the reverse; snap 3 wraps at both ends; 7, which is none of these, refuses on
// both sides. A candidate equal to a bound counts as inside. A refusal raises Changed too.
TEST_F(SpinnerLogicTest, RangeRuleAppliesTheSnapAtEachBound) {
    struct Case {
        std::int32_t snap;
        double candidate, expected;
    };
    // Min 0, Max 10, from 4; a refused candidate leaves 4.
    const Case cases[] = {
        {0, 12, 10}, {0, -3, 0}, {0, 5, 5}, {0, 0, 0}, {0, 10, 10},
        {1, 12, 0},  {1, -3, 4}, {1, 5, 5}, {1, 0, 0}, {1, 10, 10},
        {2, 12, 4},  {2, -3, 10}, {2, 5, 5}, {2, 0, 0}, {2, 10, 10},
        {3, 12, 0},  {3, -3, 10}, {3, 5, 5}, {3, 0, 0}, {3, 10, 10},
        {7, 12, 4},  {7, -3, 4}, {7, 5, 5}, {7, 0, 0}, {7, 10, 10},
    };
    for (const Case &c : cases) {
        range(0, 10, c.snap, 4);
        log.clear();
        spin.SetValueChecked(c.candidate);
        EXPECT_EQ(spin.Value(), c.expected) << "snap " << c.snap << ", candidate " << c.candidate;
        EXPECT_EQ(spin.text(), spin.display_text(spin.Value()));
        EXPECT_EQ(log, Log{"Changed"}) << "snap " << c.snap << ", candidate " << c.candidate;
    }
}

// With the bounds reversed, 5 is both above Max and below Min, so ending at 0 shows that the upper
// test ran first.
TEST_F(SpinnerLogicTest, WithMinAboveMaxTheUpperTestComesFirst) {
    range(10, 0, SpnBtnSnp_None, 3);
    spin.SetValueChecked(5);  // above Max 0
    EXPECT_EQ(spin.Value(), 0);
    spin.SetValueChecked(-5);  // not above Max, below Min 10
    EXPECT_EQ(spin.Value(), 10);
    EXPECT_EQ(log, (Log{"Changed", "Changed"}));
}

TEST_F(SpinnerLogicTest, NotANumberIsRefusedButStillRaisesChanged) {
    range(0, 10, SpnBtnSnp_None, 4);
    spin.setIncrement(std::numeric_limits<double>::quiet_NaN());
    // 4 plus a NaN step is NaN, which compares false with both bounds; tests for above Max and
    // below Min alone would let it through.
    spin.UpDown_Change(1);
    EXPECT_EQ(spin.Value(), 4);
    spin.SetValueChecked(std::nan(""));
    EXPECT_EQ(spin.Value(), 4);
    EXPECT_EQ(log, (Log{"Changed", "Changed"}));
}

// The candidate is the value plus arrow times Increment, put through the range rule. From 358 by 5
// it is 363, above 360, so BothWays gives 0 and not 3; from 2 by -5 it is -3, which gives 360.
// From 0.5 by -1 it is -0.5, which MaxToMin refuses.
TEST_F(SpinnerLogicTest, ArrowSteps) {
    struct Case {
        double min, max, increment;
        std::int32_t snap;
        double from;
        int arrow;
        double expected;
    };
    const Case cases[] = {
        {0, 10, 1, SpnBtnSnp_None, 10, +1, 10},       // at Max it stays
        {0, 360, 5, SpnBtnSnp_BothWays, 358, +1, 0},  // wraps to the bound exactly
        {0, 360, 5, SpnBtnSnp_BothWays, 359, +1, 0},  // the rest of the step is dropped
        {0, 360, 5, SpnBtnSnp_BothWays, 2, -1, 360},
        {0, 10, 1, SpnBtnSnp_MaxToMin, 0.5, -1, 0.5},  // refused
        {0, 10, -2, SpnBtnSnp_None, 5, +1, 3},         // a negative step reverses the arrows
    };
    for (const Case &c : cases) {
        range(c.min, c.max, c.snap, c.from);
        spin.setIncrement(c.increment);
        log.clear();
        spin.UpDown_Change(c.arrow);
        EXPECT_EQ(spin.Value(), c.expected) << c.from << " by " << c.arrow;
        EXPECT_EQ(spin.text(), spin.display_text(c.expected));
        EXPECT_EQ(log, Log{"Changed"});
    }
    log.clear();
    // Without this rule each arrow click would raise Changed twice, once for the step and once for
    // the reset to 0.
    spin.UpDown_Change(0);  // the up-down's echo of its reset
    EXPECT_TRUE(log.empty());
}

// Distance is measured in screen pixels from the pointer's last position, while the y argument, in
// twips, tells whether the pointer is outside 0 to h. Moving up adds one Increment per pixel, here
// 1.
TEST_F(SpinnerLogicTest, DragCountsPixelsOutsideTheUpDownAndWrapsThePointer) {
    vxp::fake_cursor pointer(768);
    spin.setValue(0);
    const double h = 240;  // the up-down's height, twips
    pointer.move_to(500, 300);
    spin.UpDown_MouseDown();
    EXPECT_EQ(log, Log{"MouseDown"});
    log.clear();

    // This move adds nothing but still becomes the new reference: the next one counts 296 - 289 =
    // 7, not the 11 pixels from the press at 300.
    pointer.move_to(500, 296);  // up, but still inside
    spin.UpDown_MouseMove(kLeftButton, 60, h);
    EXPECT_EQ(spin.Value(), 0);
    EXPECT_FALSE(spin.drag_pointer());
    EXPECT_TRUE(log.empty());

    pointer.move_to(500, 289);  // 7 px further, across the top edge
    spin.UpDown_MouseMove(kLeftButton, -45, h);
    EXPECT_EQ(spin.Value(), 7);
    EXPECT_TRUE(spin.drag_pointer());
    pointer.move_to(500, 288);
    spin.UpDown_MouseMove(kLeftButton, -60, h);
    EXPECT_EQ(spin.Value(), 8);
    pointer.move_to(500, 290);
    spin.UpDown_MouseMove(kLeftButton, -30, h);
    EXPECT_EQ(spin.Value(), 6);
    EXPECT_EQ(log, (Log{"Changed", "Changed", "Changed"}));

    // Left and right together: no drag, the default pointer.
    log.clear();
    pointer.move_to(500, 200);
    spin.UpDown_MouseMove(kLeftButton | kRightButton, -1500, h);
    EXPECT_EQ(spin.Value(), 6);
    EXPECT_FALSE(spin.drag_pointer());
    EXPECT_TRUE(log.empty());

    // Near the top the pointer jumps to the bottom, and the jump adds nothing.
    pointer.move_to(500, 5);
    spin.UpDown_MouseMove(kLeftButton, -3000, h);
    // Read back rather than expected, because the check is on the next move. Counted from 758 it
    // adds 1; counted from 5, the move to 757 would take off 752.
    double after_jump = spin.Value();
    EXPECT_EQ(pointer.position(), (vxp::screen_point{500, 758}));
    pointer.move_to(500, 757);
    spin.UpDown_MouseMove(kLeftButton, -3000, h);
    EXPECT_EQ(spin.Value(), after_jump + 1);
    // Near the bottom, to the top.
    pointer.move_to(500, 760);
    spin.UpDown_MouseMove(kLeftButton, 3000, h);
    EXPECT_EQ(pointer.position(), (vxp::screen_point{500, 10}));
    double before = spin.Value();
    pointer.move_to(500, 11);
    spin.UpDown_MouseMove(kLeftButton, 3000, h);
    EXPECT_EQ(spin.Value(), before - 1);

    log.clear();
    spin.UpDown_MouseUp();
    EXPECT_EQ(log, (Log{"MouseUp", "ChangedStatic"}));
    EXPECT_TRUE(spin.drag_pointer());  // until the next move with the drag off
    spin.UpDown_MouseMove(0, 60, h);
    EXPECT_FALSE(spin.drag_pointer());
}

TEST_F(SpinnerLogicTest, WhereThePointerCannotJumpTheDragStopsAtTheEdge) {
    vxp::fake_cursor pointer(768);
    pointer.can_warp = false;
    pointer.move_to(100, 20);
    spin.UpDown_MouseDown();
    pointer.move_to(100, 5);
    spin.UpDown_MouseMove(kLeftButton, -300, 240);
    EXPECT_EQ(spin.Value(), 15);
    EXPECT_EQ(pointer.position(), (vxp::screen_point{100, 5}));
    // The reference has to stay at the real position, 5. Had it moved to a jump target the pointer
    // never reached, this repeated move would add a false distance.
    spin.UpDown_MouseMove(kLeftButton, -300, 240);  // no further movement: nothing more
    EXPECT_EQ(spin.Value(), 15);
}

TEST_F(SpinnerLogicTest, TypingAndCommitting) {
    // Letters and Enter: nothing changes, no event, the letters stay bold.
    type("abc");
    spin.Text_KeyPress(13);
    EXPECT_EQ(spin.text(), "abc");
    EXPECT_TRUE(spin.bold());
    EXPECT_EQ(spin.Value(), 0);
    EXPECT_TRUE(log.empty());

    // 12.3456 and leaving: the value is exact, the text rounded; again without typing: rounded.
    type("12.3456");
    spin.Text_LostFocus();
    EXPECT_EQ(spin.Value(), 12.3456);
    EXPECT_EQ(spin.text(), "12.35");
    EXPECT_FALSE(spin.bold());
    EXPECT_EQ(log, (Log{"Changed", "ChangedStatic"}));
    // Leaving again commits the text as shown, so Value becomes 12.35 and loses the digits that
    // the display had rounded away.
    spin.EnterFocus();
    spin.Text_LostFocus();
    EXPECT_EQ(spin.Value(), 12.35);
    EXPECT_EQ(log, (Log{"Changed", "ChangedStatic", "Changed", "ChangedStatic"}));

    // Enter, then leaving: two commits.
    log.clear();
    type("3");
    spin.Text_KeyPress(13);
    spin.Text_LostFocus();
    EXPECT_EQ(log, (Log{"Changed", "ChangedStatic", "Changed", "ChangedStatic"}));

    // Refused by the snap: the typed text stays, no longer bold.
    log.clear();
    // 150 is above Max 100, and MinToMax wraps only below Min, so 40 is kept. Unlike a text that
    // is no number, it still raises both events and clears bold.
    range(0, 100, SpnBtnSnp_MinToMax, 40);
    type("150");
    spin.Text_KeyPress(13);
    EXPECT_EQ(spin.Value(), 40);
    EXPECT_EQ(spin.text(), "150");
    EXPECT_FALSE(spin.bold());
    EXPECT_EQ(log, (Log{"Changed", "ChangedStatic"}));
}

TEST_F(SpinnerLogicTest, EveryKeyButEnterMarksTheEntryBold) {
    for (int code : {8, 27, int{'5'}, int{'x'}}) {
        spin.InitProperties();
        // A committed number clears bold, so the bold seen after the key comes from that key
        // alone.
        spin.Text_Edited("1");
        spin.Text_LostFocus();
        ASSERT_FALSE(spin.bold());
        spin.Text_KeyPress(code);
        EXPECT_TRUE(spin.bold()) << code;
    }
}

// The whole text has to be a number that fits a double: 12a fails on its tail, 1e400 overflows,
// and 1,5 fails because the separator here is a point. Such a commit raises no event and leaves
// the text for correction.
TEST_F(SpinnerLogicTest, TextsThatAreNotFiniteNumbersAreLeftAlone) {
    for (const char *text : {"", "nan", "inf", "-inf", "1e400", "-1e999", "1,5", "12a", "--1"}) {
        log.clear();
        spin.setValue(3);
        type(text);
        spin.Text_KeyPress(13);
        EXPECT_EQ(spin.Value(), 3) << text;
        EXPECT_EQ(spin.text(), text);
        EXPECT_EQ(spin.bold(), *text != '\0') << text;
        EXPECT_TRUE(log.empty()) << text;
    }
}

// Exact halves round to the even digit: 0.125 gives 0.12, 0.375 gives 0.38. Trailing zeros are
// dropped, and -0.001 loses its sign when it rounds to zero. An accuracy of -3 acts as 0, and 40
// stops at 15 significant digits.
TEST_F(SpinnerLogicTest, DisplayRule) {
    struct Case {
        double value;
        std::int32_t decimals;
        const char *text;
    };
    const Case cases[] = {
        {0, 2, "0"},           {1e31, 2, "1E+31"},     {-1e31, 2, "-1E+31"}, {12.3456, 2, "12.35"},
        {0.125, 2, "0.12"},    {0.375, 2, "0.38"},     {2.5, 0, "2"},        {3.5, 0, "4"},
        {12.3, 2, "12.3"},     {12.3456, 4, "12.3456"}, {-0.001, 2, "0"},    {1234567.891, 2, "1234567.89"},
        {12.3456, -3, "12"},   {0.1234567890123456789, 40, "0.123456789012346"},
    };
    for (const Case &c : cases) {
        // The accuracy goes first, since setting it does not format the text again; setValue()
        // does.
        spin.setDecimalAccuracy(c.decimals);
        spin.setValue(c.value);
        EXPECT_EQ(spin.text(), c.text) << c.value << " at " << c.decimals;
        EXPECT_EQ(spin.DecimalAccuracy(), c.decimals);  // the get returns what was set
    }
}

TEST_F(SpinnerLogicTest, TheLocalesDecimalSeparatorIsTheOnlyPoint) {
    spin.set_decimal_separator(",");
    spin.setValue(12.3456);
    EXPECT_EQ(spin.text(), "12,35");
    type("12,3456");
    spin.Text_KeyPress(13);
    EXPECT_EQ(spin.Value(), 12.3456);
    type("1.5");
    spin.Text_KeyPress(13);
    EXPECT_EQ(spin.Value(), 12.3456);
    EXPECT_EQ(spin.text(), "1.5");
}

// Commits 20,000 random texts of 0 to 23 bytes per separator. About three bytes in four come from
// the alphabet, to bring texts near to a number. The fixed seed makes a failure repeatable.
TEST_F(SpinnerLogicTest, CommittingArbitraryBytesKeepsAFiniteValue) {
    std::mt19937 random(20);
    const std::string alphabet = "0123456789+-.,eEdD&HhOo \t\xd9\xab\xff\x80naif";
    for (const char *separator : {".", ","}) {
        spin.set_decimal_separator(separator);
        for (int round = 0; round < 20000; ++round) {
            std::string text(random() % 24, '\0');
            for (char &c : text)
                c = random() % 4 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
            spin.Text_Edited(text);
            spin.Text_KeyPress(13);
            ASSERT_TRUE(std::isfinite(spin.Value())) << text;
        }
    }
}

TEST_F(SpinnerLogicTest, LetsStoreWithoutTestsOrEvents) {
    range(0, 10, SpnBtnSnp_None, 5);
    spin.setMin(8);  // above Value: it stays until the next change
    EXPECT_EQ(spin.Value(), 5);
    spin.setDecimalAccuracy(4);
    spin.setValue(1.23456);
    EXPECT_EQ(spin.text(), "1.2346");
    spin.setDecimalAccuracy(2);
    EXPECT_EQ(spin.text(), "1.2346");  // until Value next changes
    spin.setValue(-20);
    EXPECT_EQ(spin.Value(), -20);
    EXPECT_TRUE(log.empty());
    spin.UpDown_Change(1);
    // The step starts from the stored -20, so the candidate is -19; below Min 8 with no snap, it
    // becomes 8.
    EXPECT_EQ(spin.Value(), 8);
}

TEST_F(SpinnerLogicTest, HandlersThatThrowAreDropped) {
    // Changed comes first in a commit and throws here; ChangedStatic must still follow. The two
    // empty handlers are MouseDown and MouseUp, which a commit does not raise.
    spin.set_events({[] { throw std::runtime_error("host failed"); }, {}, {}, [this] { log.push_back("ChangedStatic"); }});
    type("4");
    EXPECT_NO_THROW(spin.Text_KeyPress(13));
    EXPECT_EQ(spin.Value(), 4);
    EXPECT_EQ(log, Log{"ChangedStatic"});
}

// Sizes are in twips, 15 to the pixel. The up-down keeps 240 of the width and the text box gets
// the rest: 1200 - 240 = 960.
TEST_F(SpinnerLogicTest, LayoutGrowsToTheSmallestSize) {
    SpinnerLayout l = spin.Layout(1200, 200);
    EXPECT_EQ(l.height, 285);
    EXPECT_EQ(l.width, 1200);
    EXPECT_EQ(l.text_width, 960);
    EXPECT_EQ(l.up_down_left, 960);
    EXPECT_EQ(l.up_down_height, 285);
    l = spin.Layout(300, 400);
    EXPECT_EQ(l.width, 525);  // the up-down's 240 plus 285: 35 pixels
    EXPECT_EQ(l.height, 400);
    EXPECT_EQ(l.text_width, 285);
}

}  // namespace
}  // namespace twirlex
