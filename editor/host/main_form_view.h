#pragma once
// What the main window's logic needs of its widgets. The Qt main window implements it; tests use
// a recording fake.
#include <cstdint>
#include <string>

namespace braxel {

class GroupEditsUi;
class DeformUi;
class ReductionUi;
class ViewportsView;
class ToolsView;
class RenderTogglesView;
class CoolBarView;
class DisplayModesView;
class WorkspaceTabsView;
class SelectionView;
class NewObjectView;
class GroupsView;
class HelpWindowsView;
class TipWindowView;
class MeshPanelsView;
class SelectionWindowView;
class ModelGalleryView;
class CamerasView;
class TextureMapEditorView;
class TexturesView;
class LightsView;

// A window rectangle in pixels.
struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PixelRect &) const = default;
};

class MainFormView {
public:
    virtual ~MainFormView() = default;

    // Status bar panels 1 to 6 of the first status bar.
    virtual void set_panel_text(int panel, const std::string &text) = 0;
    virtual std::string panel_text(int panel) = 0;
    // Mouse pointers: 0 default, 11 hourglass.
    virtual int viewport_pointer(int viewport) = 0;
    virtual void set_viewport_pointer(int viewport, int pointer) = 0;
    virtual void set_window_pointer(int pointer) = 0;
    virtual void set_screen_pointer(int pointer) = 0;
    virtual void set_caption(const std::string &caption) = 0;

    // Geometry. The view places the window at the rectangle; when that lies off every screen it
    // moves only the shown position onto a screen and says so.
    virtual PixelRect place_window(const PixelRect &wanted, bool &moved_onto_screen) = 0;
    virtual PixelRect window_rect() = 0;
    // The smallest width and height the window's own layout lets it have (0: no minimum).
    virtual PixelRect minimum_size() { return {}; }
    virtual bool is_minimized() = 0;
    // Device pixels per pixel of the geometry above (1 where the view works in device-independent
    // pixels, as Qt widgets do).
    virtual double device_pixel_ratio() = 0;
    virtual void set_window_width(int pixels) = 0;
    virtual int workspace_tabs_width() = 0;           // tabWorkspace, pixels
    virtual bool workspace_visible() = 0;
    virtual void set_panel_widths(int workspace, int viewports) = 0;

    // The load step's widget work.
    virtual void apply_localized_texts() = 0;   // the main window's texts of the current language
    virtual void show_second_status_bar() = 0;
    virtual void set_workspace_enabled(bool enabled) = 0;
    virtual void hide_popup_menus() = 0;
    virtual void refresh_recent_files() = 0;
    virtual void hide_window() = 0;
    // Every spin box of the window, whichever panel holds it, shows this many decimals.
    virtual void set_spinners_decimal_accuracy(std::int32_t decimals) = 0;

    // The four viewports' widgets; none in a view without viewports (the viewports then do not exist).
    virtual ViewportsView *viewports_view() { return nullptr; }
    // Appends a plug-in's item to a submenu ("mnuImportFile", "mnuExportFile"), tagged with its index.
    virtual void add_plugin_item(const std::string &menu, const std::string &caption, int plugin) {
        (void)menu, (void)caption, (void)plugin;
    }
    // Enables or disables a menu item or a whole menu, by name.
    virtual void set_item_enabled(const std::string &name, bool enabled) { (void)name, (void)enabled; }
    // The colour dialog and the group properties dialog; none in a view without them.
    virtual GroupEditsUi *group_edits_ui() { return nullptr; }
    virtual DeformUi *deform_ui() { return nullptr; }
    virtual ReductionUi *reduction_ui() { return nullptr; }
    // The toolbar's Placement band and viewport cursors, and its check buttons; none in a view
    // without a toolbar (the tools then keep their state to themselves).
    virtual ToolsView *tools_view() { return nullptr; }
    virtual RenderTogglesView *toggles_view() { return nullptr; }
    // The cool bar's bands; none in a view without a cool bar (the bands then do not exist).
    virtual CoolBarView *cool_bar_view() { return nullptr; }
    // The display switches' widgets (cool bar, status bar, workspace, check marks); none in a view
    // without them.
    virtual DisplayModesView *display_view() { return nullptr; }
    // The workspace's tabs and selectors, and the selection's widgets (band, menus, panels); none
    // in a view without them.
    virtual WorkspaceTabsView *workspace_tabs_view() { return nullptr; }
    virtual SelectionView *selection_view() { return nullptr; }
    // The New Object panel's widgets; none in a view without them.
    virtual NewObjectView *new_object_view() { return nullptr; }
    // The group tree, the group-name box and the group menus; none in a view without them.
    virtual GroupsView *groups_view() { return nullptr; }
    // The about window and the tip window; none in a view without them.
    virtual HelpWindowsView *help_view() { return nullptr; }
    virtual TipWindowView *tip_view() { return nullptr; }
    // The polygon frame's controls and the detach's input box; none in a view without them.
    virtual MeshPanelsView *mesh_panels_view() { return nullptr; }
    // The selection window and the model gallery's widgets; none in a view without them.
    virtual SelectionWindowView *selection_window_view() { return nullptr; }
    virtual ModelGalleryView *gallery_view() { return nullptr; }
    // The cameras tree, its panels and its menu; none in a view without them.
    virtual CamerasView *cameras_view() { return nullptr; }
    // The texture-coordinate editor's window; none in a view without it.
    virtual TextureMapEditorView *texture_map_editor_view() { return nullptr; }
    // The textures tab and its dialogs; none in a view without them.
    virtual TexturesView *textures_view() { return nullptr; }
    // The lights tree and its menu; none in a view without them.
    virtual LightsView *lights_view() { return nullptr; }
    // Pending window events, user input left waiting.
    virtual void dispatch_events_without_input() {}
    // The progress bar over the status bar's last panel: shown (value 0, its maximum kept) or
    // hidden; its maximum and value, passed on unchanged.
    virtual void show_status_progress(bool shown) { (void)shown; }
    virtual void set_status_progress_max(float max) { (void)max; }
    virtual void set_status_progress_value(float value) { (void)value; }
};

}  // namespace braxel
