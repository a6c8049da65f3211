#pragma once
// A viewport's navigation camera: places one engine camera on an orbit around a look-at point and
// turns mouse drags into revolve, pan, zoom, dolly and roll. It never paints on its own, except
// the projection toggle and the spin after a released revolve, which repaint the focused viewport
// through the environment.
#include <cstdint>
#include <functional>

#include "geometry/orbit_camera.h"

namespace braxel {

// What the camera reads of the editor around it.
struct NavEnvironment {
    int ToolMode = 0;
    double WorldSize = 1000;
    double NavigationSpeedFactor = 1.0;
    int CurrSelEntityType = 0;
    std::uint32_t CurrSelEntityHandle = 0;
    std::uint32_t RootGroup = 0;
    std::function<double()> FocusedViewportWidthTwips;
    std::function<void()> RepaintFocused;  // UpdateCamerasSingle(PicBoxFocused)
};

// Pressed mouse buttons and key numbers as the viewport events carry them.
constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
constexpr int kKeyShift = 16, kKeyAlt = 18, kKeyI = 73;
// The orbit (place, aim, offsets, normalisation) is the OrbitCamera's.
class NavCamera : public OrbitCamera {
public:
    explicit NavCamera(NavEnvironment &env) : env_(env) {}

    double SavedZoom = 1.0;
    bool AutoRevolving = false;

    void MouseDown();
    // One drag step with the buttons and the keys (Shift 1, Ctrl 2, Alt 4) of the move; x and y
    // receive the screen cursor position.
    void MouseMove(int button, int keys, float &x, float &y);
    void ToggleProjection();
    // Starts the spin after a released revolve: it runs on the viewports' 10 ms timer through
    // SpinStep, never in a loop inside the caller. No movement since the last step: no spin.
    void AutoRevolve();
    // One pass of the spin; false once the spin has stopped.
    bool SpinStep();
    void StopAutoRevolve();

private:
    void PanCamera(double x, double y, bool shift);

    NavEnvironment &env_;
    double spinH_ = 0, spinV_ = 0;
};

}  // namespace braxel
