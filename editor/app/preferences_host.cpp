#include "app/preferences_host.h"

#include "app/main_window.h"
#include "prefs/preferences.h"
#include "viewports/viewports.h"

namespace braxel {

std::int32_t AppPreferencesHost::undo_capacity() {
    MainForm &form = window_.form();
    return form.UndoStack ? form.UndoStack->GetStackSize() : form.UndoCapacity;
}

double AppPreferencesHost::grid_line_density() {
    // LATER(grids): the line density of viewport 0's grid; until the grids exist, the density
    // each grid would take when made.
    SettingsStore *store = app_settings();
    return store ? read_grid_density(*store) : 40;
}

void AppPreferencesHost::set_grid_line_density(std::int32_t) {
    // LATER(grids): LineDensity of the four viewport grids
}

void AppPreferencesHost::relocalize_main_window() { window_.apply_localized_texts(); }

void AppPreferencesHost::repaint_viewports() {
    if (window_.form().Views) window_.form().Views->UpdateCameras();
}

void AppPreferencesHost::save_toolbars() {
    // LATER(toolbars): Form1.SaveToolbars
}

void AppPreferencesHost::restore_toolbars() {
    // LATER(toolbars): Form1.RestoreToolbars
}

void AppPreferencesHost::reset_toolbar() {
    // LATER(toolbars): Form1.ResetToolbar
}

}  // namespace braxel
