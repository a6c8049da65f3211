/*
 * Connects the grids to three viewport events: a paint draws the grid, a pointer move snaps to it
 * and a reset gives it its index again. The subscriptions are kept in followed_, since the
 * handlers use this object and the Viewports by reference.
 */
#include "grid/viewport_grids.h"

#include "viewports/viewports.h"

namespace braxel {

ViewportGrids::ViewportGrids(Viewports &views) {
    followed_.push_back(views.PaintUnderOverlays.subscribe([this, &views](int index) {
        if (Grid *grid = at_viewport(index)) grid->Draw(index, views.Env.ToolMode == 0);
    }));
    followed_.push_back(views.PointerMoved.subscribe([this, &views](int index, std::int32_t x, std::int32_t y) {
        Grid *grid = at_viewport(index);
        if (!grid) return;
        maths::Vec3 snap{0, 0, 0};
        // Runs in every tool mode, as it also writes the coordinates to the status panel.
        grid->Snap(x, y, snap);
        // The snap point shows only while the grid and its snap are on in the Select mode.
        if (views.Env.ToolMode == 0 && !grid->GridOff && !grid->SnapOff) views.UpdateCamerasSingle(index);
    }));
    followed_.push_back(views.ViewReset.subscribe([this](int index) {
        if (Grid *grid = at_viewport(index)) grid->Initialize(index);
    }));
}

Grid *ViewportGrids::at_viewport(int index) const {
    return index >= 0 && index < static_cast<int>(size()) ? (*this)[static_cast<std::size_t>(index)].get() : nullptr;
}

}  // namespace braxel
