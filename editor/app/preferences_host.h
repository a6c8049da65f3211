/*
 * Adapts the main window to the PreferencesHost interface; requests go to the window's form as
 * they are made, and no settings are kept here.
 */
#pragma once
// What the preferences dialog reaches of the main window.
#include "prefs/preferences_dialog.h"

namespace braxel {

class MainWindow;

class AppPreferencesHost : public PreferencesHost {
public:
    explicit AppPreferencesHost(MainWindow &window) : window_(window) {}
    std::int32_t undo_capacity() override;
    double grid_line_density() override;
    void set_grid_line_density(std::int32_t density) override;
    void relocalize_main_window() override;
    void repaint_viewports() override;
    void save_toolbars() override;
    void restore_toolbars() override;
    void reset_toolbar() override;

private:
    // Not owned: the window must outlive this host.
    MainWindow &window_;
};

}  // namespace braxel
