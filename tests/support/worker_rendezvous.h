#pragma once
// Proof that work is shared among N threads, as a count: watching the engine's worker pool, each
// thread that takes a chunk is held until N different threads have taken one (or ten seconds have
// passed, which a test then reports), so the count does not depend on how the system schedules
// them. Lives while the chosen number of threads does.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "core/system/worker_pool.h"

namespace vxtest {

class worker_rendezvous {
public:
    explicit worker_rendezvous(int threads) : threads_(threads) {
        vx_pool::worker_threads_set(threads);
        vx_pool::set_chunk_observer(&worker_rendezvous::arrive, this);
    }
    ~worker_rendezvous() {
        vx_pool::set_chunk_observer(nullptr, nullptr);
        vx_pool::worker_threads_set(0);
    }
    worker_rendezvous(const worker_rendezvous &) = delete;
    worker_rendezvous &operator=(const worker_rendezvous &) = delete;

    // The different threads that took chunks, and whether one waited in vain for the others.
    int threads_seen() {
        const std::lock_guard<std::mutex> hold(m_);
        return static_cast<int>(seen_.size());
    }
    bool timed_out() {
        const std::lock_guard<std::mutex> hold(m_);
        return timed_out_;
    }

private:
    static void arrive(int worker, void *context) {
        auto *self = static_cast<worker_rendezvous *>(context);
        std::unique_lock<std::mutex> hold(self->m_);
        self->seen_.insert(worker);
        if (static_cast<int>(self->seen_.size()) >= self->threads_) {
            self->all_came_.notify_all();
            return;
        }
        if (!self->all_came_.wait_for(hold, std::chrono::seconds(10),
                                      [&] { return static_cast<int>(self->seen_.size()) >= self->threads_; }))
            self->timed_out_ = true;
    }

    int threads_;
    std::mutex m_;
    std::condition_variable all_came_;
    std::set<int> seen_;
    bool timed_out_ = false;
};

}  // namespace vxtest
