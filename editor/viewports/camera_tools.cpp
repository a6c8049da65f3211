/*
 * Forwards pointer moves to the viewports with button and keys unchanged, and starts a spin on
 * release only in mode 5 after the left or middle button.
 */
#include "viewports/camera_tools.h"

#include "viewports/viewports.h"

namespace braxel {

namespace {
constexpr int kRevolveMode = 5;
}  // namespace

void CameraTool::move(const PointerEvent &e) {
    views_.picWindow_MouseMove_PanRevolveZoomCammoveCamroll(e.viewport, e.button, e.keys, e.x, e.y);
}

void CameraTool::release(const PointerEvent &e) {
    if (mode_ == kRevolveMode && (e.button == kLeftButton || e.button == kMiddleButton)) views_.StartSpin(e.viewport);
}

}  // namespace braxel
