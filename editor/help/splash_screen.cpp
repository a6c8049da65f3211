/*
 * Holds the splash open by looping inside its own activation: dispatch, deadline check, sleep.
 * Form_Load must come first, as it arms the timer that ends the loop.
 */
#include "help/splash_screen.h"

#include <vxplatform/clock.h>

#include "help/about_links.h"

namespace braxel {

void SplashScreen::Form_Load() {
    view_.make_topmost();
    timer_on_ = false;
    started_ = vxp::tick_count();
    timer_on_ = true;
}

// Started at 4294967040, a count of 2744 gives a difference of 3000 and fires.
void SplashScreen::poll_timer() {
    // Unsigned difference: right across the tick count's wrap.
    if (timer_on_ && vxp::tick_count() - started_ >= kTimerInterval) Timer1_Timer();
}

void SplashScreen::Timer1_Timer() {
    timer_on_ = false;
    SplashTimeElapsed = true;
}

void SplashScreen::Form_Activate() {
    if (activated_) return;
    // Set before the loop, because dispatched events may activate the window again and would nest
    // a second wait.
    activated_ = true;
    active_ = true;
    do {
        view_.dispatch_events();
        poll_timer();
        vxp::sleep_ms(kWaitStep);
    } while (!SplashTimeElapsed);
    view_.show_main_window();
    view_.dispatch_events();
    vxp::sleep_ms(kLinger);
    active_ = false;
    view_.close();
}

void SplashScreen::lblWebSite_Click(MailService *links) { braxel::lblWebSite_Click(links); }

}  // namespace braxel
