// The monitor of long work: the bar shows after half a second of work, repaints at most ten times
// a second, goes when the engine's call returns, and hears Cancel only while the work can stop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "progress/progress_monitor.h"
#include "vxplatform/clock.h"
#include "vxplatform/host_callbacks.h"

namespace braxel {
namespace {

class RecordingView : public ProgressView {
public:
    void show_progress(const std::string &what, int percent, bool can_cancel) override {
        shown.push_back(what + " " + std::to_string(percent) + (can_cancel ? " cancel" : ""));
    }
    void hide_progress() override { shown.push_back("hidden"); }
    bool cancel_held() override { return held; }
    void after_work(std::function<void()> done) override { idle.push_back(std::move(done)); }
    // The event loop runs again.
    void run_idle() {
        std::vector<std::function<void()>> now;
        now.swap(idle);
        for (auto &f : now) f();
    }

    std::vector<std::string> shown;
    std::vector<std::function<void()>> idle;
    bool held = false;
};

class ProgressMonitorTest : public ::testing::Test {
protected:
    vxp::fake_clock clock{1000};
    RecordingView view;
    ProgressMonitor monitor{view};
};

TEST_F(ProgressMonitorTest, TheBarShowsAfterHalfASecondOfWorkAndGoesWhenTheCallReturns) {
    struct step {
        std::uint32_t after_ms;  // since the step before
        const char *what;
        int percent;
        std::vector<std::string> shown;  // all that was shown so far
    };
    const step steps[] = {
        {0, "Load world", 0, {}},
        {300, "Load world", 20, {}},
        {199, "Load world", 30, {}},                          // 499 ms: not yet
        {1, "Load world", 31, {"Load world 31"}},             // 500 ms: shown
        {50, "Load world", 40, {"Load world 31"}},            // too soon to repaint
        {50, "Bitmaps", 0, {"Load world 31", "Bitmaps 0"}},   // 100 ms since the last paint
        {100, "Bitmaps", 0, {"Load world 31", "Bitmaps 0"}},  // nothing changed
    };
    for (const step &s : steps) {
        clock.advance(s.after_ms);
        EXPECT_FALSE(monitor.report(s.what, s.percent, false));
        EXPECT_EQ(view.shown, s.shown) << s.what << " " << s.percent;
    }
    ASSERT_EQ(view.idle.size(), 1u) << "one piece of work, one wait for the event loop";
    view.run_idle();
    EXPECT_EQ(view.shown.back(), "hidden");
    EXPECT_FALSE(monitor.working());

    // Short work never shows the bar, and nothing is hidden after it.
    view.shown.clear();
    monitor.report("Saving", 0, false);
    clock.advance(400);
    monitor.report("Saving", 90, false);
    view.run_idle();
    EXPECT_TRUE(view.shown.empty());
}

TEST_F(ProgressMonitorTest, CancelReachesOnlyWorkThatCanStopAndEndsWithIt) {
    struct case_ {
        bool can_stop;
        bool by_button;  // the button held while the engine reports, or a click taken later
        bool stops;
    };
    const case_ cases[] = {{true, true, true}, {true, false, true}, {false, true, false}, {false, false, false}};
    for (const case_ &c : cases) {
        view.shown.clear();
        monitor.report("Light maps", 0, c.can_stop);
        clock.advance(ProgressMonitor::show_after_ms);
        EXPECT_FALSE(monitor.report("Light maps", 10, c.can_stop));
        EXPECT_EQ(view.shown, std::vector<std::string>{std::string("Light maps 10") + (c.can_stop ? " cancel" : "")});
        if (c.by_button) view.held = true;
        else monitor.cancel();
        EXPECT_EQ(monitor.report("Light maps", 11, c.can_stop), c.stops) << c.can_stop << c.by_button;
        EXPECT_EQ(monitor.report("Light maps", 12, c.can_stop), c.stops) << "a stop once asked stays asked";
        view.held = false;
        view.run_idle();
        EXPECT_FALSE(monitor.cancelled()) << "the next work starts without a stop";
    }
    // A click that arrives after the work (its event was queued meanwhile) is not kept.
    monitor.cancel();
    monitor.report("Light maps", 0, true);
    EXPECT_FALSE(monitor.report("Light maps", 1, true));
    view.run_idle();
}

TEST_F(ProgressMonitorTest, ThePlatformsCallbackReachesTheMonitorWhileInstalled) {
    {
        const ProgressCallback installed(monitor);
        EXPECT_EQ(vxp_report_progress("Light maps", 5, 1), 0);
        EXPECT_TRUE(monitor.working());
        monitor.cancel();
        EXPECT_EQ(vxp_report_progress("Light maps", 6, 1), 1);
    }
    EXPECT_EQ(vxp_get_progress_callback(nullptr), nullptr);
    view.run_idle();
}

}  // namespace
}  // namespace braxel
