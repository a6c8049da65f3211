/*
 * Answers the preferences dialog's queries and carries out its changes by passing each one to the
 * main form's undo stack, grids, document, viewports or tool bar. Parts held by pointer are tested
 * on each call, since the dialog may ask before they exist: a query then falls back to another
 * source, and a command does nothing.
 */
#include "app/preferences_host.h"

#include "app/main_window.h"
#include "grid/viewport_grids.h"
#include "prefs/preferences.h"
#include "viewports/viewports.h"

namespace braxel {

std::int32_t AppPreferencesHost::undo_capacity() {
    MainForm &form = window_.form();
    return form.UndoStack ? form.UndoStack->GetStackSize() : form.UndoCapacity;
}

double AppPreferencesHost::grid_line_density() {
    // The line density of viewport 0's grid; before the grids exist, the density each would take.
    ViewportGrids *grids = window_.form().part<ViewportGrids>();
    // The setter below gives one density to every existing grid, so the first can answer for them.
    if (grids && (*grids)[0]) return (*grids)[0]->LineDensity();
    SettingsStore *store = app_settings();
    return store ? read_grid_density(*store) : 40;
}

void AppPreferencesHost::set_grid_line_density(std::int32_t density) {
    ViewportGrids *grids = window_.form().part<ViewportGrids>();
    if (!grids) return;
    // Empty slots are passed over.
    for (std::unique_ptr<Grid> &grid : *grids)
        if (grid) grid->SetLineDensity(density);
}

void AppPreferencesHost::relocalize_main_window() { window_.form().Doc.language_changed(); }

void AppPreferencesHost::repaint_viewports() {
    if (window_.form().part<Viewports>()) window_.form().part<Viewports>()->UpdateCameras();
}

void AppPreferencesHost::save_toolbars() {
    if (CoolBar *bands = window_.form().Bands.get()) bands->SaveToolbars();
}

void AppPreferencesHost::restore_toolbars() {
    if (CoolBar *bands = window_.form().Bands.get()) bands->RestoreToolbars();
}

void AppPreferencesHost::reset_toolbar() {
    if (CoolBar *bands = window_.form().Bands.get()) bands->ResetToolbar();
}

}  // namespace braxel
