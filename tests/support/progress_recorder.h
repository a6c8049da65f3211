#pragma once
// A host's progress callback that records what long work reports, on a clock of its own that
// moves a fixed number of milliseconds each time it is read (so the engine's throttle lets calls
// through at fixed points of the work), and never goes back from one recorder to the next. It can
// answer "stop" from the first report of a step on.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "vxplatform/clock.h"
#include "vxplatform/host_callbacks.h"

namespace vxtest {

struct progress_call {
    std::string what;
    int percent;
    bool can_stop;
    std::uint32_t at;  // the clock's time
};

class progress_recorder : public vxp::clock_source {
public:
    explicit progress_recorder(std::uint32_t ms_per_read = 1) : ms_per_read_(ms_per_read) {
        previous_clock_ = vxp::set_clock(this);
        vxp_set_progress_callback(&progress_recorder::record, this);
    }
    ~progress_recorder() override {
        vxp_set_progress_callback(nullptr, nullptr);
        vxp::set_clock(previous_clock_);
    }
    progress_recorder(const progress_recorder &) = delete;
    progress_recorder &operator=(const progress_recorder &) = delete;

    std::uint32_t milliseconds() override { return now_ += ms_per_read_; }
    void sleep(std::uint32_t ms) override { now_ += ms; }

    // From the first report of `what` on, every answer asks to stop ("" : never; "*": always).
    void stop_at(const std::string &what) { stop_at_ = what; }
    void clear() { calls_.clear(); }
    const std::vector<progress_call> &calls() const { return calls_; }

    // The steps in the order reported, each once for a run of reports of it.
    std::vector<std::string> steps() const {
        std::vector<std::string> out;
        for (const progress_call &c : calls_)
            if (out.empty() || out.back() != c.what) out.push_back(c.what);
        return out;
    }
    // The percentages of one step, in order, from its last run of reports (a load reports "Load
    // world" as it starts, and again when it reads the file after unloading the world before it).
    std::vector<int> percentages(const std::string &what) const {
        std::vector<int> out;
        for (std::size_t i = 0; i < calls_.size(); ++i) {
            if (calls_[i].what != what) continue;
            if (i > 0 && calls_[i - 1].what != what) out.clear();
            out.push_back(calls_[i].percent);
        }
        return out;
    }
    // A report that falls below the one before it in the same run of a step, or "".
    std::string falling_report() const {
        for (std::size_t i = 1; i < calls_.size(); ++i)
            if (calls_[i].what == calls_[i - 1].what && calls_[i].percent < calls_[i - 1].percent)
                return calls_[i].what + " " + std::to_string(calls_[i - 1].percent) + " -> " +
                       std::to_string(calls_[i].percent);
        return "";
    }
    // The shortest time between two calls (the engine allows one per 50 ms).
    std::uint32_t shortest_gap() const {
        std::uint32_t gap = UINT32_MAX;
        for (std::size_t i = 1; i < calls_.size(); ++i) gap = std::min(gap, calls_[i].at - calls_[i - 1].at);
        return gap;
    }

private:
    static int record(void *user, const char *what, int percent, int can_stop) {
        auto *self = static_cast<progress_recorder *>(user);
        self->calls_.push_back({what, percent, can_stop != 0, self->now_});
        if (!self->stop_at_.empty() && (what == self->stop_at_ || self->stop_at_ == "*")) self->stopping_ = true;
        return self->stopping_ ? 1 : 0;
    }

    static inline std::uint32_t now_ = 5000;
    std::uint32_t ms_per_read_;
    vxp::clock_source *previous_clock_ = nullptr;
    std::vector<progress_call> calls_;
    std::string stop_at_;
    bool stopping_ = false;
};

}  // namespace vxtest
