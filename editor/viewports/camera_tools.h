#pragma once
// The camera tools of the viewports: Pan, Revolve, Zoom Camera, Move Camera and Roll Camera. Each
// drag step moves the viewport's navigation camera; with the I key held a hover pans; a released
// revolve spins on.
#include "viewports/viewport_tool.h"

namespace braxel {

class Viewports;

class CameraTool : public ViewportTool {
public:
    CameraTool(Viewports &views, int mode) : views_(views), mode_(mode) {}
    void move(const PointerEvent &e) override;
    void hover(const PointerEvent &e) override { move(e); }
    void release(const PointerEvent &e) override;

private:
    Viewports &views_;
    int mode_;
};

}  // namespace braxel
