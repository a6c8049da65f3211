#pragma once
// One slot for a host's C callback and its user pointer, behind every `vxp_set_..._callback` /
// `vxp_get_..._callback` pair: empty until a host installs a callback, and the user pointer is kept
// only beside a callback (clearing the callback forgets it).

namespace vxp {

template <class Callback>
struct host_slot {
    Callback callback = nullptr;
    void *user = nullptr;

    void set(Callback new_callback, void *new_user) {
        callback = new_callback;
        user = new_callback ? new_user : nullptr;
    }
    Callback get(void **user_out) const {
        if (user_out) *user_out = user;
        return callback;
    }
};

}  // namespace vxp
