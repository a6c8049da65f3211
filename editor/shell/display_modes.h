#pragma once
// The View menu's display commands: the Toolbar, Status Bar and Workspace switches, full-screen
// mode (hides the workspace and the cool bar and brings back exactly what it hid) and expert mode
// (hides the Atmosphere and Misc bands, the two camera tools and three workspace tabs, and brings
// back what the user had shown). Nothing here is saved between runs.
#include <functional>
#include <string>

namespace braxel {

class CoolBar;
class CoolBarView;

// What the display commands need of the main window's widgets.
class DisplayModesView {
public:
    virtual ~DisplayModesView() = default;
    // "cool bar", "status bar" and "workspace" (the panel holding the workspace tabs).
    virtual bool area_visible(const std::string &area) = 0;
    virtual void set_area_visible(const std::string &area, bool visible) = 0;
    // Check marks of menu items by name (mnuToolbar, mnuStatusBar, mnuWorkspace, mnuExpertMode).
    virtual bool item_checked(const std::string &item) = 0;
    virtual void set_item_checked(const std::string &item, bool checked) = 0;
    // A button of the Placement band by key: its width (0 while hidden), and showing or hiding it.
    virtual int placement_button_width(const std::string &key) = 0;
    virtual void set_placement_button_visible(const std::string &key, bool visible) = 0;
    virtual void set_workspace_tab_visible(int tab, bool visible) = 0;
};

class DisplayModes {
public:
    // bands may be null (a window without a cool bar); resize lays the window out anew.
    DisplayModes(DisplayModesView &view, CoolBar *bands, CoolBarView *band_view, std::function<void()> resize);

    void mnuToolbar_Click();
    void mnuStatusBar_Click();
    void mnuWorkspace_Click();
    void mnuFullScreenMode_Click();
    void mnuExpertMode_Click();

    bool FullScreen = false;
    bool WorkspaceHiddenByFullScreen = false, CoolBarHiddenByFullScreen = false;
    bool ExpertStatePrepared = false;
    bool AtmosphereWasShown = false, MiscWasShown = false, MoveCameraWasShown = false, RollCameraWasShown = false;

private:
    void toggle(const char *area, const char *item);
    void fit_placement_band();

    DisplayModesView &view_;
    CoolBar *bands_;
    CoolBarView *band_view_;
    std::function<void()> resize_;
};

}  // namespace braxel
