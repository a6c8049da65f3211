/*
 * Turns a stream of progress reports into a bar that appears late, repaints sparingly and can ask
 * the work to stop. Reports arrive through the installed callback, and report's return value goes
 * back as the stop request. The first report starts a piece of work and registers work_ended,
 * which resets the state for the next.
 */
#include "progress/progress_monitor.h"

#include "vxplatform/clock.h"
#include "vxplatform/host_callbacks.h"

namespace braxel {

bool ProgressMonitor::report(const std::string &what, int percent, bool can_stop) {
    const std::uint32_t now = vxp::tick_count();
    if (!working_) {
        working_ = true;
        started_ = now;
        cancelled_ = false;
        // The lambda holds this monitor, so the monitor must still exist when the view runs it.
        view_.after_work([this] { work_ended(); });
    }
    // Compared before the fields are overwritten.
    const bool changed = what != what_ || percent != percent_ || can_stop != can_stop_;
    what_ = what;
    percent_ = percent;
    can_stop_ = can_stop;
    // The button is polled because no events are dispatched during the engine's call.
    if (showing_ && can_stop_ && view_.cancel_held()) cancel();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x100 is 512 ms.
    if (!showing_ && now - started_ >= show_after_ms) {
        showing_ = true;
        show();
    } else if (showing_ && changed && now - painted_ >= repaint_every_ms) {
        show();
    }
    // A recorded Cancel outlasts a report that cannot stop and takes effect at the next one that
    // can.
    return cancelled_ && can_stop_;
}

void ProgressMonitor::show() {
    painted_ = vxp::tick_count();
    view_.show_progress(what_, percent_, can_stop_);
}

void ProgressMonitor::cancel() {
    if (working_ && can_stop_) cancelled_ = true;
}

void ProgressMonitor::work_ended() {
    if (showing_) view_.hide_progress();
    working_ = showing_ = cancelled_ = false;
    what_.clear();
    percent_ = 0;
    can_stop_ = false;
}

namespace {

int report_to_monitor(void *user, const char *what, int percent, int can_stop) {
    try {
        return static_cast<ProgressMonitor *>(user)->report(what ? what : "", percent, can_stop != 0) ? 1 : 0;
    } catch (...) {
        return 0;  // the bar failed: the work goes on
    }
}

}  // namespace

ProgressCallback::ProgressCallback(ProgressMonitor &monitor) { vxp_set_progress_callback(report_to_monitor, &monitor); }

ProgressCallback::~ProgressCallback() { vxp_set_progress_callback(nullptr, nullptr); }

}  // namespace braxel
