// The host's progress callback: one slot, empty until a host installs one.
#include "vxplatform/host_callbacks.h"

namespace {

struct progress_slot {
    vxp_progress_callback callback = nullptr;
    void *user = nullptr;
};

progress_slot current;

}  // namespace

extern "C" {

void vxp_set_progress_callback(vxp_progress_callback callback, void *user) {
    current.callback = callback;
    current.user = callback ? user : nullptr;
}

vxp_progress_callback vxp_get_progress_callback(void **user) {
    if (user) *user = current.user;
    return current.callback;
}

int vxp_report_progress(const char *what, int percent) {
    if (!current.callback) return 0;
    try {
        return current.callback(current.user, what ? what : "", percent);
    } catch (...) {
        return 0;  // a failing host callback must not end the work that reports to it
    }
}

}  // extern "C"
