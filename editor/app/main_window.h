/*
 * The main window's logic talks to its widgets through abstract view interfaces, and this class is
 * where those interfaces meet Qt. Part of them the window implements itself, such as the display
 * switches; for others it hands out pointers to helper objects it holds, so one helper can answer
 * for several interfaces. Display requests arrive as strings or tab numbers, are resolved to a
 * widget or action and then applied, and a name that matches nothing is ignored or answered with
 * false or 0. The widgets, actions and helpers must be built before the calls that reach them.
 */
#pragma once
// The main window: menus, the cool-bar band area, the workspace panel with its six tabs, the
// viewport panel and the two status bars. It shows the main window's logic (MainForm) and
// forwards its events to it.
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "ui/groups/new_object_widget.h"
#include "ui/help/help_windows.h"
#include "ui/tools/tool_bands.h"
#include "ui/viewports/viewport_panel.h"
#include "ui/cameras/cameras_widgets.h"
#include "ui/textures/texture_map_editor_window.h"
#include "ui/textures/textures_widgets.h"
#include "ui/lights/lights_widgets.h"
#include "ui/groups/groups_widgets.h"
#include "ui/mesh/mesh_widgets.h"
#include "ui/files/model_gallery_widget.h"
#include "ui/selection/selection_window_dialog.h"
#include "ui/groups/group_properties_dialog.h"
#include "ui/deform/deform_dialogs.h"
#include "ui/reduction/surface_simplification_window.h"
#include "ui/workspace/workspace_widgets.h"
#include "files/dialog_folder.h"
#include "files/files_ui.h"
#include "shell/display_modes.h"
#include "shell/main_form.h"

namespace braxel {

// QMainWindow has to stay first in the base list, because Qt's meta-object compiler expects the
// QObject base there. The other bases are plain interfaces, so a pointer to one of them can differ
// in address from the MainWindow pointer; convert with a cast that knows both types.
class MainWindow : public QMainWindow, public MainFormView, public FilesUi, public DisplayModesView {
    Q_OBJECT
public:
    MainWindow(SettingsStore &store, const std::string &command_line);
    ~MainWindow() override;

    // Dereferences form_ without a check, so it may be called only once the form has been created.
    MainForm &form() { return *form_; }

    // MainFormView
    void set_panel_text(int panel, const std::string &text) override;
    std::string panel_text(int panel) override;
    int viewport_pointer(int viewport) override;
    void set_viewport_pointer(int viewport, int pointer) override;
    void set_window_pointer(int pointer) override;
    void set_screen_pointer(int pointer) override;
    void set_caption(const std::string &caption) override;
    PixelRect place_window(const PixelRect &wanted, bool &moved_onto_screen) override;
    PixelRect window_rect() override;
    PixelRect minimum_size() override;
    bool is_minimized() override;
    double device_pixel_ratio() override;
    void set_window_width(int pixels) override;
    int workspace_tabs_width() override;
    bool workspace_visible() override;
    void set_panel_widths(int workspace, int viewports) override;
    void apply_localized_texts() override;
    void show_second_status_bar() override;
    void set_workspace_enabled(bool enabled) override;
    void hide_popup_menus() override;
    void refresh_recent_files() override;
    void hide_window() override;
    void set_spinners_decimal_accuracy(std::int32_t decimals) override;
    ViewportsView *viewports_view() override;
    // The same ToolBands object also answers as the toggles view and the cool bar view, so state
    // changed through one interface is shared by the other two. The result is null until
    // toolBands_ is filled.
    ToolsView *tools_view() override { return toolBands_.get(); }
    RenderTogglesView *toggles_view() override { return toolBands_.get(); }
    CoolBarView *cool_bar_view() override { return toolBands_.get(); }
    ToolBands *tool_bands() const { return toolBands_.get(); }
    void set_item_enabled(const std::string &name, bool enabled) override;
    void add_plugin_item(const std::string &menu, const std::string &caption, int plugin) override;
    void dispatch_events_without_input() override;
    void show_status_progress(bool shown) override;
    void set_status_progress_max(float max) override;
    void set_status_progress_value(float value) override;
    // The window is its own display view, so this pointer is valid as long as the window is.
    DisplayModesView *display_view() override { return this; }
    WorkspaceTabsView *workspace_tabs_view() override;
    SelectionView *selection_view() override;
    NewObjectView *new_object_view() override { return newObject_; }
    GroupsView *groups_view() override;
    MeshPanelsView *mesh_panels_view() override { return meshWidgets_.get(); }
    CamerasView *cameras_view() override;
    TextureMapEditorView *texture_map_editor_view() override;
    TexturesView *textures_view() override;
    LightsView *lights_view() override { return lightsWidgets_.get(); }
    // Points at a member held by value, so unlike the getters that read a unique_ptr it cannot
    // return null.
    GroupEditsUi *group_edits_ui() override { return &groupEditsDialogs_; }
    HelpWindowsView *help_view() override { return helpWindows_.get(); }
    TipWindowView *tip_view() override { return helpWindows_.get(); }
    HelpWindows *help_windows() const { return helpWindows_.get(); }
    SelectionWindowView *selection_window_view() override { return &selectionOpener_; }
    ModelGalleryView *gallery_view() override { return galleryWidget_.get(); }
    ModelGalleryWidget *gallery_widget() const { return galleryWidget_.get(); }
    DeformUi *deform_ui() override { return &deformDialogs_; }
    ReductionUi *reduction_ui() override { return &reductionWindows_; }
    WorkspaceWidgets *workspace_widgets() const { return workspaceWidgets_.get(); }

    // DisplayModesView
    bool area_visible(const std::string &area) override;
    // Does nothing for an unknown area name. Its counterpart area_visible tests isHidden() and not
    // isVisible(), so an area that was not explicitly hidden still counts as visible while the
    // window itself is not on screen; an unknown name reads as not visible.
    void set_area_visible(const std::string &area, bool visible) override;
    // An item name without an action reads as unchecked, the same answer as for an existing item
    // whose mark is off.
    bool item_checked(const std::string &item) override;
    // Changes the mark without running the command: QAction::setChecked emits toggled, not
    // triggered. The item must have been made checkable first, which connect_display_items does
    // for its four items.
    void set_item_checked(const std::string &item, bool checked) override;
    // Returns 0 when the key has no action, the action is hidden or the toolbar has no widget for
    // it. Otherwise it returns the size hint's width, raised to at least 1 so that 0 keeps meaning
    // "not there": a hint of 24 gives 24, a hint of 0 gives 1. A hidden button must therefore be
    // shown again before it can be measured.
    int placement_button_width(const std::string &key) override;
    // Finds the action by comparing key with its object name, so renaming a placement action
    // breaks this call silently: an unmatched key is ignored.
    void set_placement_button_visible(const std::string &key, bool visible) override;
    // Passes the index straight to QTabWidget, so the tab widget must exist by then. A hidden tab
    // keeps its index, and the numbers of the tabs after it do not shift.
    void set_workspace_tab_visible(int tab, bool visible) override;

    ViewportPanel *viewport_widgets() const { return viewportPanel_.get(); }

    // FilesUi
    std::string save_dialog(const std::string &file_name, const std::string &filter) override;
    std::string open_dialog(const std::string &filter) override;
    std::vector<std::string> open_dialog_multiple(const std::string &filter) override;
    void show_templates() override;
    bool start_program(const std::string &program, const std::string &argument) override;
    void close_main_window() override;
    void show_group_hidden(std::uint32_t group) override;
    void set_undo_visible(bool visible) override;
    void set_redo_visible(bool visible) override;
    // The text is taken by value, so the caller's string stays as it was even though the callback
    // receives a reference it can write to.
    bool wait_in_box(std::string waiting, const std::function<bool(std::string &waiting)> &again) override;

    // Widgets the tests look at.
    QTabWidget *workspace_tabs() const { return tabWorkspace_; }
    QWidget *viewport_panel() const { return picture2_; }
    QWidget *workspace_panel() const { return picture1_; }
    QWidget *cool_bar() const { return coolBar_; }
    QStatusBar *status_bar1() const { return statusBar1_; }
    QStatusBar *status_bar2() const { return statusBar2_; }
    // The display switches look items up here by names such as "mnuToolbar" and treat a null
    // result as no such item.
    QAction *action(const std::string &name) const;
    QMenu *menu(const std::string &name) const;
    std::vector<QMenu *> popup_menus() const { return popups_; }
    // The help file the help commands open (message 14 of the current language).
    const std::string &help_file() const { return helpFile_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // By Qt's rule, returning true stops the event from reaching the watched object, while false
    // lets it through.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build_menus();
    void build_body();
    QMenu *add_menu(QMenu *parent, const char *name, int string_number, const char *fixed_text = nullptr);
    QAction *add_item(QMenu *parent, const char *name, int string_number, const char *fixed_text = nullptr);
    void show_preferences();
    void connect_commands();
    void build_viewports();
    // Makes four menu items checkable and sets fixed starting marks: on for the toolbar, status
    // bar and workspace items, off for expert mode. The widgets are not consulted, so a changed
    // starting visibility needs a matching change here. The actions are used without a null check
    // and must already be registered.
    void connect_display_items();
    // Maps "cool bar", "status bar" and "workspace" to their widgets and gives null for other
    // names. "status bar" means the first bar, so the second is unaffected by that switch.
    QWidget *area(const std::string &name) const;
    void relabel_viewports();

    // An open dialog's one file (empty when cancelled), from the shared folder.
    std::string open_file(const QString &qt_filter);

    // Where the file dialogs open: the home at first, then where the last one was left.
    DialogFolder dialogFolder_;
    std::unique_ptr<ToolBands> toolBands_;
    std::unique_ptr<HelpWindows> helpWindows_;
    // Members are destroyed in reverse order of declaration, so unless it is reset earlier, the
    // form goes before toolBands_ and helpWindows_ but after viewportPanel_ and the other owners
    // declared below. Moving this line changes which views still exist while the form is torn
    // down.
    std::unique_ptr<MainForm> form_;
    // Held by reference, so the settings store must outlive the window.
    SettingsStore &store_;
    QWidget *coolBar_ = nullptr;
    QWidget *picture1_ = nullptr;
    QWidget *picture2_ = nullptr;
    QTabWidget *tabWorkspace_ = nullptr;
    std::unique_ptr<ViewportPanel> viewportPanel_;
    std::unique_ptr<WorkspaceWidgets> workspaceWidgets_;
    NewObjectWidget *newObject_ = nullptr;  // in frmNewObj
    std::unique_ptr<GroupsWidgets> groupsWidgets_;
    std::unique_ptr<MeshWidgets> meshWidgets_;
    std::unique_ptr<ModelGalleryWidget> galleryWidget_;
    // Receives this before the constructor's body has run, so its own constructor must not count
    // on widgets built there. The same holds for the three dialog and window holders initialised
    // with this further down.
    SelectionWindowOpener selectionOpener_{this};
    std::unique_ptr<CamerasWidgets> camerasWidgets_;
    std::unique_ptr<TextureMapEditorWindow> textureMapEditor_;
    std::unique_ptr<TexturesWidgets> texturesWidgets_;
    std::unique_ptr<LightsWidgets> lightsWidgets_;
    GroupEditsDialogs groupEditsDialogs_{this};
    DeformDialogs deformDialogs_{this};
    ReductionWindows reductionWindows_{this};
    // Four slots that start at zero; indexing a std::array with [] does no range check.
    std::array<int, 4> viewportPointers_{};
    QStatusBar *statusBar1_ = nullptr;
    QStatusBar *statusBar2_ = nullptr;
    std::array<QLabel *, 6> panels_{};
    class QProgressBar *statusProgress_ = nullptr;  // over the last panel while shown, else in Picture2
    QAction *mruSeparator_ = nullptr;
    std::vector<QAction *> mruActions_;
    QMenu *fileMenu_ = nullptr;
    QAction *exitAction_ = nullptr;
    std::map<std::string, QAction *> actions_;
    std::map<std::string, QMenu *> menus_;
    // Declared after the maps and the widget owners, so it is destroyed before them.
    Subscription languageChanged_;  // the text pass runs again
    std::vector<QMenu *> popups_;
    bool screenBusy_ = false;
    std::string helpFile_;
};

}  // namespace braxel
