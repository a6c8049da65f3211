#pragma once
// The host's side of the engine's progress reports: decides when the bar shows (work that has run
// for half a second), how often it repaints, and records a Cancel for work that can stop. One piece
// of work is everything between the first report and the return of the engine's call.
#include <cstdint>
#include <string>

#include "progress/progress_view.h"

namespace braxel {

class ProgressMonitor {
public:
    static constexpr std::uint32_t show_after_ms = 500;
    static constexpr std::uint32_t repaint_every_ms = 100;

    explicit ProgressMonitor(ProgressView &view) : view_(view) {}
    ProgressMonitor(const ProgressMonitor &) = delete;
    ProgressMonitor &operator=(const ProgressMonitor &) = delete;

    // One report of the engine; true asks the work to stop (Cancel was pressed and it can stop).
    bool report(const std::string &what, int percent, bool can_stop);
    // The Cancel button: heard only while the work can stop.
    void cancel();
    // The engine's call has returned: the bar goes and the next report starts new work.
    void work_ended();

    bool working() const { return working_; }
    bool showing() const { return showing_; }
    bool cancelled() const { return cancelled_; }

private:
    void show();

    ProgressView &view_;
    bool working_ = false;
    bool showing_ = false;
    bool cancelled_ = false;
    std::uint32_t started_ = 0;
    std::uint32_t painted_ = 0;
    std::string what_;
    int percent_ = 0;
    bool can_stop_ = false;
};

// Installs the monitor as the platform's progress callback for as long as it lives.
class ProgressCallback {
public:
    explicit ProgressCallback(ProgressMonitor &monitor);
    ~ProgressCallback();
    ProgressCallback(const ProgressCallback &) = delete;
    ProgressCallback &operator=(const ProgressCallback &) = delete;
};

}  // namespace braxel
