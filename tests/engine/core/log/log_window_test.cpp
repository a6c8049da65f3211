// The log window's model: what its painter shows, when it repaints, and its window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/log_window.h"
#include "vornix.h"
#include "vxplatform/clock.h"
#include "vxplatform/windows.h"

namespace {

// Drives the log window through its exports and checks the model behind it: the text, percentage
// and bar fraction of the last paint, the state of the platform window, and when a repaint is
// refused. The tests share the global log_window record, so the fixture releases its window and
// caption around each test and marks it visible, without which progress calls paint nothing. A
// call changes the record, the painter keeps what it drew, and the tests read that back through
// log_window_last_display(). Time comes from a fake clock that the timing tests move by hand.
class LogWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The record holds the window's id and the caption pointer, so both are released before
        // the reset below overwrites them.
        destroy_log_window();
        log_window_free_caption();
        log_window = log_window_record{};
        log_window.visible = 1;
    }
    void TearDown() override {
        destroy_log_window();
        log_window_free_caption();
        // A hook may refer to locals of the test that set it, as in AHostSeesEveryPaint, so it
        // must not outlive that test.
        set_log_window_paint_hook({});
    }
    vxp::fake_clock clock{5000};

    static std::string shown() { return log_window_last_display().text; }
    static vxp::window_state window() {
        vxp::window_state s;
        vxp::get_window(log_window.window, s);
        return s;
    }
};

struct progress_case {
    int progress, target;
    int percentage;
    // What the exports read back after the paint. The painter corrects the record: 150 of 100 is
    // kept as 50, and a target of 0 or -7 as 100. A progress of -20 stays as it is and is just
    // drawn as 0%.
    int stored_progress, stored_target;
};

class Painter : public LogWindow, public ::testing::WithParamInterface<progress_case> {};

// Progress beyond the target wraps, yet twice the target shows as full: 150 of 100 gives 50, 200
// of 100 gives 100. The percentage is cut, not rounded, so 7 of 8 (87.5) shows 87. Two billion
// times 100 overflows a 32-bit int, so the last row needs wider arithmetic to reach 99.
TEST_P(Painter, ShowsTheWrappedPercentage) {
    const progress_case &c = GetParam();
    log_window_set_progress_caption("Load world");
    log_window.target = c.target;
    EXPECT_EQ(VORNIX_engine_set_log_window_progress(c.progress), 1);
    EXPECT_EQ(log_window_last_display().percentage, c.percentage);
    EXPECT_DOUBLE_EQ(log_window_last_display().bar_fraction, c.percentage / 100.0);
    EXPECT_EQ(VORNIX_engine_get_log_window_progress(), c.stored_progress);
    EXPECT_EQ(VORNIX_engine_get_log_window_target(), c.stored_target);
    // At 0% the scrolling text follows the caption, so the exact match holds only above it.
    if (c.percentage) {
        EXPECT_EQ(shown(), "Load world " + std::to_string(c.percentage) + "%");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Painter,
                         ::testing::Values(progress_case{150, 100, 50, 50, 100}, progress_case{200, 100, 100, 100, 100},
                                           progress_case{50, 0, 50, 50, 100}, progress_case{3, -7, 3, 3, 100},
                                           progress_case{7, 8, 87, 7, 8}, progress_case{-20, 100, 0, -20, 100},
                                           progress_case{2000000000, 2000000001, 99, 2000000000, 2000000001}));

TEST_F(LogWindow, AtZeroPerCentTheWaitingTextScrollsByOneCharacterPerRepaint) {
    log_window_set_progress_caption("Saving");
    EXPECT_EQ(shown(), "Saving 0%          ");  // four blanks, then six of the leading blanks
    std::vector<std::string> texts;
    for (int i = 0; i < 60; ++i) {
        // Caption and percentage stay the same here, so a step below 200 ms would be refused and
        // the text would not move.
        clock.advance(200);
        ASSERT_EQ(log_window_update_progress(), 1);
        // Drops the 13 fixed characters and keeps the six-character view of the scrolling text.
        texts.push_back(shown().substr(std::string("Saving 0%    ").size()));
    }
    // The text starts again at texts[47] and reaches "Please" at texts[55], so it has eight
    // leading blanks; "Please" at 7 and at 55 makes a full turn 48 repaints.
    EXPECT_EQ(texts[7], "Please");
    EXPECT_EQ(texts[17], "patien");
    EXPECT_EQ(texts[44], "...   ");  // wraps round to the leading blanks
    EXPECT_EQ(texts[47], "      ");  // and starts again
    EXPECT_EQ(texts[55], "Please");

    VORNIX_engine_set_log_window_progress(10);
    VORNIX_engine_set_log_window_progress(0);
    EXPECT_EQ(shown(), "Saving 0%          ");  // a percentage above 0 put the text back to its start
}

// The 200 ms run from the last unchanged repaint, not from the last paint: the first repeat of 40
// passes after just 150 ms and starts the count.
TEST_F(LogWindow, AnUnchangedPictureIsRepaintedAtMostEvery200Milliseconds) {
    log_window.target = 100;
    VORNIX_engine_set_log_window_progress(40);
    const int paints = log_window_last_display().paints;
    clock.advance(150);
    EXPECT_EQ(VORNIX_engine_set_log_window_progress(40), 1);  // a long time since the last unchanged repaint
    clock.advance(199);
    EXPECT_EQ(VORNIX_engine_set_log_window_progress(40), 0);
    clock.advance(1);
    EXPECT_EQ(VORNIX_engine_set_log_window_progress(40), 1);
    EXPECT_EQ(VORNIX_engine_set_log_window_progress(41), 1);  // a new percentage paints at once
    log_window_set_progress_caption("Bitmaps");               // and so does a new caption
    EXPECT_EQ(shown(), "Bitmaps 41%");
    // The four are the repeats at 150 and 350 ms, the step to 41 and the caption; the refused call
    // adds none.
    EXPECT_EQ(log_window_last_display().paints, paints + 4);
}

TEST_F(LogWindow, AHiddenWindowPaintsNothing) {
    VORNIX_engine_hide_log_window();
    EXPECT_EQ(VORNIX_engine_is_log_window_visible(), 0);
    EXPECT_EQ(VORNIX_engine_set_log_window_progress(30), 0);
    // Checked before the handle is asked for, because that call makes a window.
    EXPECT_EQ(log_window.window, 0u);
    // The window it makes on demand stays hidden.
    const vxp::window_id id = VORNIX_engine_log_window_get_hwnd();
    ASSERT_NE(id, 0u);
    EXPECT_FALSE(window().visible);

    EXPECT_EQ(VORNIX_engine_set_log_window_visible(), 1);
    EXPECT_EQ(VORNIX_engine_is_log_window_visible(), 1);
    EXPECT_TRUE(window().visible);
    VORNIX_engine_hide_log_window();
    EXPECT_FALSE(window().visible);
}

TEST_F(LogWindow, MinimizeDestroysTheWindowAndTheNextProgressMakesANewOneAt100_100) {
    VORNIX_engine_set_log_window_progress(10);
    const vxp::window_id first = log_window.window;
    ASSERT_TRUE(vxp::is_window(first));
    // Moved away first, so that 100, 100 below can't be a position kept from the old window.
    vxp::move_window(first, 500, 600, 10, 10);

    EXPECT_EQ(VORNIX_engine_log_window_minimize(), 1);
    EXPECT_FALSE(vxp::is_window(first));
    EXPECT_EQ(VORNIX_engine_log_window_minimize(), 0);

    VORNIX_engine_set_log_window_progress(20);
    ASSERT_NE(log_window.window, first);
    const vxp::window_state made = window();
    EXPECT_EQ(made.x, 100);
    EXPECT_EQ(made.y, 100);
    EXPECT_TRUE(made.visible);
    EXPECT_EQ(made.title, "vornix Graphics Engine");
}

TEST_F(LogWindow, TheTextExportsSetTheTitle) {
    struct export_case {
        void (*set)(const char *);
        const char *text;
    };
    // The window lives on between the rounds, so each text differs; otherwise a title left by the
    // previous export would pass.
    for (export_case c : {export_case{VORNIX_engine_log_window_output, "one"},
                          export_case{VORNIX_engine_log_window_set_text, "two"},
                          export_case{VORNIX_engine_log_window_set_title, "three"}}) {
        c.set(c.text);
        EXPECT_EQ(window().title, c.text);
        EXPECT_TRUE(window().visible);
    }
    VORNIX_engine_log_window_set_text(nullptr);
    EXPECT_EQ(window().title, "");
}

// The caption may be set from the stored caption itself.
TEST_F(LogWindow, TheStoredCaptionCanBeSetAgain) {
    log_window_set_progress_caption("Polygon names");
    // A setter that freed the old caption before copying the new one would read freed memory here.
    log_window_set_progress_caption(log_window.caption);
    EXPECT_STREQ(log_window.caption, "Polygon names");
    EXPECT_EQ(shown().rfind("Polygon names 0%", 0), 0u) << shown();
}

TEST_F(LogWindow, AHostSeesEveryPaint) {
    std::vector<int> seen;
    set_log_window_paint_hook([&](const log_window_display &d) { seen.push_back(d.percentage); });
    log_window.target = 4;
    // Each step changes the percentage, so all four paint although the clock stands still.
    for (int p = 1; p <= 4; ++p) VORNIX_engine_set_log_window_progress(p);
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100}));
}

}  // namespace
