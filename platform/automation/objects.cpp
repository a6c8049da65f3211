#include <atomic>
#include <iterator>

#include "vxplatform/automation.h"

namespace vxp::automation {
namespace {

// The record lives on the heap behind a trivially destructible pointer, so that a component called
// after this thread's thread-local objects were destroyed (an atexit handler of a plug-in that kept
// its host, a destructor of a static) still finds one. The guard frees it when a thread ends; a
// record wanted after that is made again and kept for the rest of the process.
thread_local error_info *t_error = nullptr;
thread_local bool t_ending = false;

struct record_guard {
    ~record_guard() {
        t_ending = true;
        delete t_error;
        t_error = nullptr;
    }
};
thread_local record_guard t_guard;

// Records made after their thread's guard has run: reachable, so never reported as leaks.
error_info *late_records[64];
std::atomic<unsigned> late_count{0};

error_info &record() {
    if (!t_error) {
        t_error = new error_info;
        if (!t_ending) {
            (void)&t_guard;  // constructs the guard of this thread
        } else {
            unsigned at = late_count.fetch_add(1);
            if (at < std::size(late_records)) late_records[at] = t_error;
        }
    }
    return *t_error;
}

}  // namespace

void set_error_info(const error_info &info) { record() = info; }
error_info get_error_info() { return record(); }
void clear_error_info() { record() = {}; }

std::uint32_t object::release() {
    std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

std::int32_t object::id_of_name(const std::string &) const { return -1; }

status object::invoke(std::int32_t, std::vector<value> &, value &) { return unknown_name; }

void *object::query_interface(const std::string &) { return nullptr; }

status object::call(const std::string &name, std::vector<value> &arguments, value &result) {
    std::int32_t id = id_of_name(name);
    if (id < 0) {
        set_error_info({438, "Object doesn't support this property or method", ""});
        return unknown_name;
    }
    return invoke(id, arguments, result);
}

}  // namespace vxp::automation
