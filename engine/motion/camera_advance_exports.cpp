// Camera motion steps on demand.
#include "core/camera/camera.h"
#include "core/frame/checks.h"
#include "motion/motion.h"
#include "vornix_impl_camera_advance.h"

namespace vornix_impl {

// The result tells only whether the handle named a camera: 0 once the step was made, -1 when the
// check found none.
int VORNIX_camera_advance(const char *export_name, vornix_handle camera_handle) {
    camera *c = checked_record<camera>(camera_handle, export_name);
    if (!c) return -1;
    engine_move_cameras(c);
    return 0;
}

// Takes no handle, so 0 is its only result.
int VORNIX_camera_advance_all(const char *) {
    advance_all_cameras();
    return 0;
}

}  // namespace vornix_impl
