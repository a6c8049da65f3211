#include "vxplatform/automation.h"

namespace vxp::automation {
namespace {
thread_local error_info t_error;
}

void set_error_info(const error_info &info) { t_error = info; }
error_info get_error_info() { return t_error; }
void clear_error_info() { t_error = {}; }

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
