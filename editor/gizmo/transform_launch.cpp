/*
 * Maps a button release to a transform type by rejecting wrong toolbars, modes and positions
 * first, then unsuitable selections.
 */
#include "gizmo/transform_launch.h"

#include "gizmo/edit_state.h"

namespace braxel {

int transform_for_release(int index, int tool_mode, int type, const ButtonBox &b, float x, float y) {
    if (index != 2 || tool_mode < 1 || tool_mode > 3) return -1;
    // The border of the button does not count.
    float right = b.left + b.width, bottom = b.top + b.height;
    if (!(x > b.left && x < right && y > b.top && y < bottom)) return -1;
    // A lone camera or light opens move and rotate only: mode 2 gives 1, mode 3 gives -1.
    bool opens = type == kEntityGroup || type == kEntityTrack || type == kEntityMultiple ||
                 (tool_mode != 3 && (type == kEntityCamera || type == kEntityLight));
    return opens ? tool_mode - 1 : -1;
}

}  // namespace braxel
