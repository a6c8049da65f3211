#include "core/system/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vx_pool {

namespace {

using job_function = std::function<void(long long, int)>;

// A thread that has just run out of chunks looks for the next job this many times before it
// sleeps: a designer's run makes one light map after another with a little work of the calling
// thread's between them, and a sleeping thread takes tens of microseconds to wake. Short, so that
// a machine busy with other work loses little to it.
constexpr int spins_before_sleep = 200;

void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

chunk_observer observer = nullptr;
void *observer_context = nullptr;

class pool {
public:
    pool() = default;
    pool(const pool &) = delete;
    pool &operator=(const pool &) = delete;
    ~pool() {
        {
            const std::lock_guard<std::mutex> hold(m_);
            quit_ = true;
            generation_.fetch_add(1, std::memory_order_release);
        }
        wake_.notify_all();
        for (std::thread &t : threads_) t.join();
    }

    void run(long long chunks, const job_function &job, int workers) {
        while (static_cast<int>(threads_.size()) < workers - 1) {
            const int index = static_cast<int>(threads_.size()) + 1;
            const std::uint64_t now = generation_.load(std::memory_order_acquire);
            threads_.emplace_back([this, index, now] { loop(index, now); });
        }
        std::uint64_t generation;
        {
            const std::lock_guard<std::mutex> hold(m_);
            job_ = &job;
            total_ = chunks;
            next_ = 0;
            done_.store(0, std::memory_order_relaxed);
            workers_ = workers;
            error_ = nullptr;
            generation = generation_.fetch_add(1, std::memory_order_release) + 1;
        }
        wake_.notify_all();
        take_chunks(0, generation);
        // The chunks the others took: the calling thread waits for those alone.
        for (int i = 0; i < spins_before_sleep && done_.load(std::memory_order_acquire) != chunks; ++i) pause_briefly();
        std::unique_lock<std::mutex> hold(m_);
        finished_.wait(hold, [&] { return done_.load(std::memory_order_acquire) == chunks; });
        job_ = nullptr;
        if (std::exception_ptr error = std::exchange(error_, nullptr)) std::rethrow_exception(error);
    }

private:
    // The next chunk of the job of that generation: false when the job is another one (or over) or
    // every chunk of it is taken.
    bool claim(std::uint64_t generation, long long &chunk, const job_function *&job) {
        const std::lock_guard<std::mutex> hold(m_);
        if (generation_.load(std::memory_order_relaxed) != generation || !job_ || next_ >= total_) return false;
        chunk = next_++;
        job = job_;
        return true;
    }

    void take_chunks(int worker, std::uint64_t generation) {
        long long chunk;
        const job_function *job;
        while (claim(generation, chunk, job)) {
            if (observer) observer(worker, observer_context);
            try {
                (*job)(chunk, worker);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(m_);
                if (!error_) error_ = std::current_exception();
            }
            const std::lock_guard<std::mutex> hold(m_);
            if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == total_) finished_.notify_one();
        }
    }

    void loop(int index, std::uint64_t seen) {
        for (;;) {
            for (int i = 0; i < spins_before_sleep && generation_.load(std::memory_order_acquire) == seen; ++i)
                pause_briefly();
            int workers;
            {
                std::unique_lock<std::mutex> hold(m_);
                wake_.wait(hold, [&] { return generation_.load(std::memory_order_acquire) != seen; });
                seen = generation_.load(std::memory_order_acquire);
                if (quit_) return;
                workers = workers_;
            }
            if (index < workers) take_chunks(index, seen);
        }
    }

    std::mutex m_;
    std::condition_variable wake_, finished_;
    std::vector<std::thread> threads_;  // worker i is threads_[i - 1]
    std::atomic<std::uint64_t> generation_{0};  // moves with every job (and at the end)
    const job_function *job_ = nullptr;         // the job, while its caller waits
    long long total_ = 0, next_ = 0;            // its chunks, and the next one to take
    std::atomic<long long> done_{0};            // its chunks that have returned
    int workers_ = 0;
    bool quit_ = false;
    std::exception_ptr error_;
};

pool &the_pool() {
    static pool p;
    return p;
}

int chosen_count = 0;

int cpus_allowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

int worker_threads() { return std::clamp(chosen_count > 0 ? chosen_count : cpus_allowed(), 1, max_workers); }

void worker_threads_set(int count) { chosen_count = std::max(count, 0); }

void set_chunk_observer(chunk_observer o, void *context) {
    observer = o;
    observer_context = context;
}

void run_chunks(long long chunks, const std::function<void(long long, int)> &job) {
    if (chunks <= 0) return;
    const int workers = worker_threads();
    if (workers == 1) {
        for (long long chunk = 0; chunk < chunks; ++chunk) {
            if (observer) observer(0, observer_context);
            job(chunk, 0);
        }
        return;
    }
    the_pool().run(chunks, job, workers);
}

}  // namespace vx_pool
