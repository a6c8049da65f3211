// The host's progress callback: one slot, empty until a host installs one.
#include "vxplatform/host_callbacks.h"
#include "vxplatform/host_slot.h"

namespace {

vxp::host_slot<vxp_progress_callback> current;

}  // namespace

extern "C" {

void vxp_set_progress_callback(vxp_progress_callback callback, void *user) {
    current.set(callback, user);
}

vxp_progress_callback vxp_get_progress_callback(void **user) {
    return current.get(user);
}

int vxp_report_progress(const char *what, int percent, int can_stop) {
    if (!current.callback) return 0;
    try {
        return current.callback(current.user, what ? what : "", percent, can_stop);
    } catch (...) {
        return 0;  // a failing host callback must not end the work that reports to it
    }
}

}  // extern "C"
