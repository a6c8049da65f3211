#pragma once
// Which numeric transform a release over the Placement band's buttons opens: the Move, Rotate or
// Scale button of the tool in force, for a selection the dialog can transform.
#include <cstdint>

namespace braxel {

struct ButtonBox {
    float left = 0, top = 0, width = 0, height = 0;  // in the toolbar's coordinates
};

// The dialog's TransformType (0 move, 1 rotate, 2 scale) for a release at (x, y) of toolbar
// `index` over `button` (the box of the current tool's button), or -1 for none. Several entities
// open it with any mouse button, as a single entity does.
int transform_for_release(int index, int tool_mode, int selection_type, const ButtonBox &button, float x, float y);

}  // namespace braxel
