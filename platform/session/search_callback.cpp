// The host's callback for the search for a session: one slot, like the other host callbacks.
#include "vxplatform/host_callbacks.h"
#include "vxplatform/host_slot.h"

namespace {

vxp::host_slot<vxp_session_search_callback> search;

}  // namespace

extern "C" {

void vxp_set_session_search_callback(vxp_session_search_callback callback, void *user) {
    search.set(callback, user);
}

vxp_session_search_callback vxp_get_session_search_callback(void **user) {
    return search.get(user);
}

}  // extern "C"
