#include "grid/grid_install.h"

#include "grid/grid.h"
#include "grid/viewport_grids.h"
#include "host/drawing_pens.h"
#include "host/editor_context.h"
#include "prefs/preferences.h"
#include "viewports/viewports.h"

namespace braxel {

void install_grid(EditorContext &ctx) {
    Viewports *views = ctx.part<Viewports>();
    if (!views) return;
    const DrawPenTable &p = *ctx.part<DrawPenTable>();
    GridPens pens{p[kPenGrey1], p[kPenGridAxes], p[kPenGreen2], p[kPenWhite1]};
    // The grids are this part's: they follow the viewports' paints, moves and resets.
    ViewportGrids &grids = ctx.make<ViewportGrids>(*views);
    // Each grid reads the line density when it is made.
    for (int i = 0; i < 4; ++i)
        grids[static_cast<std::size_t>(i)] =
            std::make_unique<Grid>(*views, ctx.view(), pens, read_grid_density(ctx.settings()), i);
}

// The grids' start-up switches follow the preferences (applied by the load step after the
// spin boxes' decimals, as before).
void apply_grid_preferences(EditorContext &ctx) {
    ViewportGrids *grids = ctx.part<ViewportGrids>();
    if (!grids) return;
    for (std::unique_ptr<Grid> &grid : *grids) {
        grid->GridOff = ctx.prefs().StartUpGrid != 1;
        grid->SnapOff = ctx.prefs().StartUpGridSnap != 1;
    }
}

}  // namespace braxel
