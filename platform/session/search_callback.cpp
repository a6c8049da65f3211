// The host's callback for the search for a session: one slot, like the other host callbacks.
#include "vxplatform/host_callbacks.h"

namespace {

vxp_session_search_callback search_callback = nullptr;
void *search_user = nullptr;

}  // namespace

extern "C" {

void vxp_set_session_search_callback(vxp_session_search_callback callback, void *user) {
    search_callback = callback;
    search_user = callback ? user : nullptr;
}

vxp_session_search_callback vxp_get_session_search_callback(void **user) {
    if (user) *user = search_user;
    return search_callback;
}

}  // extern "C"
