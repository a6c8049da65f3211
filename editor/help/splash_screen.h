#pragma once
// The splash window's logic: loaded, it starts its 3000 ms timer on the platform clock; its
// activation waits in 100 ms sleeps, letting the window system dispatch events before each, until
// the timer has fired; then it shows the main window, dispatches events once, waits 500 ms and
// closes. The timer is a deadline read between dispatches, so the wait ends between 3.0 and 3.1 s
// plus the time the dispatched events take.
#include <cstdint>

namespace braxel {

class MailService;

class SplashView {
public:
    virtual ~SplashView() = default;
    virtual void make_topmost() = 0;
    virtual void dispatch_events() = 0;
    // Makes, loads and shows the main window (the whole load runs inside the splash's activation).
    virtual void show_main_window() = 0;
    virtual void close() = 0;
};

class SplashScreen {
public:
    static constexpr std::uint32_t kTimerInterval = 3000;
    static constexpr std::uint32_t kWaitStep = 100;
    static constexpr std::uint32_t kLinger = 500;

    explicit SplashScreen(SplashView &view) : view_(view) {}

    void Form_Load();
    // Runs once; a second activation does nothing.
    void Form_Activate();
    void Timer1_Timer();
    void lblWebSite_Click(MailService *links);
    // A request to close the window while it waits: the wait goes on, the request is kept for the
    // idle loop (which closes the main window).
    void RequestClose() { CloseRequested = true; }

    bool SplashTimeElapsed = false;
    bool CloseRequested = false;
    bool TimerEnabled() const { return timer_on_; }
    // True from the start of the activation until the window has been closed.
    bool Active() const { return active_; }

private:
    // The timer's event: fires once its deadline has passed.
    void poll_timer();

    SplashView &view_;
    bool timer_on_ = false;
    std::uint32_t started_ = 0;
    bool activated_ = false;
    bool active_ = false;
};

}  // namespace braxel
