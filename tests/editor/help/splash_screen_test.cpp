// The splash's wait on a fake platform clock: when the main window shows and the splash goes, a
// close asked for during the wait, and a click on the link.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <vxplatform/clock.h>

#include "errors/error_window.h"
#include "help/about_links.h"
#include "help/splash_screen.h"

namespace braxel {
namespace {

class RecordingLinks : public MailService {
public:
    void open(const std::string &target) override { opened.push_back(target); }
    std::vector<std::string> opened;
};

class RecordingSplash : public SplashView {
public:
    explicit RecordingSplash(vxp::fake_clock &clock) : clock_(clock) {}
    void make_topmost() override { topmost = true; }
    void dispatch_events() override {
        ++dispatches;
        if (on_dispatch) on_dispatch(clock_.milliseconds());
    }
    void show_main_window() override {
        main_shown_at = clock_.milliseconds();
        clock_.advance(load_time);  // the main window's whole load runs in here
    }
    void close() override { closed_at = clock_.milliseconds(); }

    bool topmost = false;
    int dispatches = 0;
    std::uint32_t load_time = 0;
    std::int64_t main_shown_at = -1, closed_at = -1;
    std::function<void(std::uint32_t now)> on_dispatch;

private:
    vxp::fake_clock &clock_;
};

class SplashTest : public ::testing::Test {
protected:
    vxp::fake_clock clock{50000};
    RecordingSplash view{clock};
    SplashScreen splash{view};
    std::uint32_t start = 50000;

    void run() {
        splash.Form_Load();
        splash.Form_Activate();
    }
};

TEST_F(SplashTest, TheMainWindowShowsAfterThreeSecondsAndTheSplashGoesHalfASecondLater) {
    run();
    EXPECT_TRUE(view.topmost);
    EXPECT_GE(view.main_shown_at - start, 3000);
    EXPECT_LE(view.main_shown_at - start, 3100);
    EXPECT_EQ(view.closed_at - view.main_shown_at, 500);
    EXPECT_TRUE(splash.SplashTimeElapsed);
    EXPECT_FALSE(splash.TimerEnabled());
    EXPECT_FALSE(splash.Active());
    // Events dispatched before every 100 ms step of the wait, and once after the main window.
    EXPECT_GE(view.dispatches, 31);
    EXPECT_EQ(clock.total_slept(), (view.main_shown_at - start) + 500);
}

TEST_F(SplashTest, TheThreeSecondsCountFromTheLoadAndTheMainWindowsLoadDoesNotShortenTheHalfSecond) {
    splash.Form_Load();
    clock.advance(1200);  // time between the load and the activation counts
    view.load_time = 2000;
    splash.Form_Activate();
    EXPECT_GE(view.main_shown_at - start, 3000);
    EXPECT_LE(view.main_shown_at - start, 3100);
    EXPECT_EQ(view.closed_at - view.main_shown_at, 2000 + 500);
}

TEST_F(SplashTest, SlowEventsEndTheWaitAtTheirFirstStepPastTheDeadline) {
    // Each dispatch takes 700 ms: the timer fires in the fourth (at 3.1 s), and the wait ends after
    // that step's sleep.
    view.on_dispatch = [this](std::uint32_t) { clock.advance(700); };
    run();
    EXPECT_EQ(view.main_shown_at - start, 4 * 700 + 4 * 100);
}

TEST_F(SplashTest, TheTimerIsRightAcrossTheTickCountsWrap) {
    vxp::fake_clock wrapping{0xFFFFFFFFu - 1000};
    RecordingSplash near_wrap{wrapping};
    SplashScreen s{near_wrap};
    s.Form_Load();
    s.Form_Activate();
    std::uint32_t waited = static_cast<std::uint32_t>(near_wrap.main_shown_at) - (0xFFFFFFFFu - 1000);
    EXPECT_GE(waited, 3000u);
    EXPECT_LE(waited, 3100u);
}

TEST_F(SplashTest, ACloseAskedForDuringTheWaitIsKeptAndDoesNotEndTheWait) {
    view.on_dispatch = [this](std::uint32_t now) {
        if (now - start >= 1000 && !splash.CloseRequested) splash.RequestClose();
    };
    run();
    EXPECT_TRUE(splash.CloseRequested);
    EXPECT_GE(view.main_shown_at - start, 3000);
    EXPECT_GE(view.closed_at, 0);
}

TEST_F(SplashTest, AClickOnTheLinkDuringTheWaitOpensTheUpdatesPageAndDoesNotShortenTheWait) {
    RecordingLinks links;
    bool clicked = false;
    view.on_dispatch = [&](std::uint32_t now) {
        if (now - start >= 500 && !clicked) {
            clicked = true;
            splash.lblWebSite_Click(&links);
        }
    };
    run();
    EXPECT_EQ(links.opened, std::vector<std::string>{kUpdatesUrl});
    EXPECT_GE(view.main_shown_at - start, 3000);
}

TEST_F(SplashTest, ASecondActivationDoesNothing) {
    run();
    int dispatches = view.dispatches;
    view.main_shown_at = -1;
    splash.Form_Activate();
    EXPECT_EQ(view.dispatches, dispatches);
    EXPECT_EQ(view.main_shown_at, -1);
}

}  // namespace
}  // namespace braxel
