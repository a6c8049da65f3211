// A dynamic object made from the main module of a world file.
#include "core/frame/checks.h"
#include "core/frame/world_status.h"
#include "life/world_add.h"
#include "life/world_load.h"
#include "core/log/log_window.h"
#include "core/objects/dynamic_object.h"
#include "vornix_impl_object.h"

namespace vornix_impl {

vornix_handle VORNIX_object_create_from_file(const char *export_name, const char *file_name) {
    if (viewer_mode_guard(export_name, true) != 0) return 0;
    if (!file_name) return 0;
    if (!world_status.loaded && engine_replace_world(nullptr, nullptr, nullptr, 0) != 0) return 0;
    dynamic_object *o = dynamic_create_from_file(file_name);
    destroy_log_window();
    return o ? o->handle : 0;
}

}  // namespace vornix_impl
