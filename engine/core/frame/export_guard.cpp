#include "core/frame/export_guard.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <thread>

#include "core/log/report.h"

namespace vx_frame {

std::uint64_t export_changes = 0;

void report_export_exception(const char *export_name) noexcept {
    const char *what = "unknown exception";
    try {
        throw;
    } catch (const std::bad_alloc &) {
        what = "out of memory";
    } catch (const std::exception &e) {
        what = e.what();
    } catch (...) {
    }
    // A fixed buffer: the report must not need memory when memory has run out. It is not gated by
    // the report switch: that switch quiets expected messages of internal steps, and an exception
    // that reaches an export's boundary is never expected.
    char text[512];
    std::snprintf(text, sizeof text, "%s: %s\n", export_name, what);
    try {
        report_error(1, text);
    } catch (...) {
        // Nothing more can be done without letting an exception out of the export.
    }
}

void check_export_thread(const char *export_name) noexcept {
    static std::atomic<std::thread::id> owner{};
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id expected{};
    if (owner.compare_exchange_strong(expected, self) || expected == self) return;
    std::fprintf(stderr, "%s: called from a second thread; the engine takes calls from one thread only\n",
                 export_name);
    std::abort();
}

}  // namespace vx_frame
