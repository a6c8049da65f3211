// What long work tells the host: its steps, percentages that never fall within a step, at most one
// call per 50 ms, and a stop that only work that can stop hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/host_progress.h"
#include "core/log/log_window.h"
#include "support/progress_recorder.h"

namespace {

class HostProgress : public ::testing::Test {
protected:
    void SetUp() override {
        log_window = log_window_record{};  // hidden: the host hears of the work all the same
    }
    void TearDown() override {
        host_progress_end();
        destroy_log_window();
        log_window_free_caption();
    }
    // Lets the engine's interval run, so that the next report reaches the host.
    void wait() { host.sleep(host_progress_interval_ms); }
    vxtest::progress_recorder host;
};

TEST_F(HostProgress, TheLogWindowsCaptionsAreTheStepsAndItsRestingCaptionEndsThem) {
    log_window_set_progress_caption("Load world");
    wait();
    host_progress_advance(1, 4);
    wait();
    log_window_set_progress_caption("Bitmaps");
    wait();
    log_window_set_progress_caption("General");
    wait();
    EXPECT_FALSE(host_progress_advance(3, 4)) << "no step: nothing is reported";
    wait();
    host_progress_step("Speed database");  // a step the log window does not show
    ASSERT_EQ(host.calls().size(), 4u);
    EXPECT_EQ(host.steps(), (std::vector<std::string>{"Load world", "Bitmaps", "Speed database"}));
    EXPECT_EQ(host.percentages("Load world"), (std::vector<int>{0, 25}));
    EXPECT_EQ(log_window_last_display().paints, 0) << "the hidden window was not painted";
}

TEST_F(HostProgress, PercentagesNeverFallWithinAStepAndStartAgainWithTheNext) {
    struct report {
        long long done, total;
        int percent;
    };
    const report reports[] = {
        {0, 0, 0},         // nothing to count yet
        {10, 40, 25},
        {5, 40, 25},       // a count that falls back (a split polygon) keeps the highest
        {39, 40, 97},
        {80, 40, 100},     // past the total: 100
        {-3, 40, 100},
    };
    host_progress_step("BSP Tree");
    for (const report &r : reports) {
        wait();
        host_progress_advance(r.done, r.total);
        EXPECT_EQ(host.calls().back().percent, r.percent) << r.done << " of " << r.total;
    }
    wait();
    host_progress_step("General");
    host_progress_step("BSP Tree");
    EXPECT_EQ(host.calls().back().percent, 0) << "a new step starts at 0";
}

TEST_F(HostProgress, TheHostIsCalledAtMostOncePer50Milliseconds) {
    host_progress_step("Load world");
    for (int i = 0; i < 10000; ++i) host_progress_advance(i, 10000);  // each reads the clock once
    EXPECT_GE(host.shortest_gap(), host_progress_interval_ms);
    EXPECT_GE(host.calls().size(), 10000u / host_progress_interval_ms - 1);
    EXPECT_LE(host.calls().size(), 10000u / host_progress_interval_ms + 1);
    EXPECT_EQ(host.falling_report(), "");
}

TEST_F(HostProgress, OnlyWorkThatCanStopHearsAStop) {
    host.stop_at("Light maps");
    struct case_ {
        bool can_stop;
        bool past_stopping;
        bool stops;
    };
    const case_ cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const case_ &c : cases) {
        host.clear();
        wait();
        host_progress_step("Light maps", c.can_stop);
        if (c.past_stopping) host_progress_past_stopping();
        wait();
        EXPECT_EQ(host_progress_advance(1, 2), c.stops) << c.can_stop << c.past_stopping;
        ASSERT_EQ(host.calls().size(), 2u);
        EXPECT_EQ(host.calls()[0].can_stop, c.can_stop);
        EXPECT_EQ(host.calls()[1].can_stop, c.can_stop && !c.past_stopping) << "the host is told it can no longer stop";
    }
    // Asked at the step's start, the stop reaches the work at its first advance, between calls.
    wait();
    host_progress_step("Light maps", true);
    EXPECT_TRUE(host_progress_advance(1, 2));
}

}  // namespace
