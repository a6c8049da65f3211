#pragma once
// The main window's life cycle as plain logic: restoring its rectangle, the load step that sets up
// the engine and the shared objects, the first activation, the close question, the resize rules
// and the unload step that releases everything. The Qt main window forwards its events here.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/files_ui.h"
#include "host/drawing_pens.h"
#include "host/editor_context.h"
#include "host/editor_document.h"
#include "host/main_form_view.h"
#include "host/recent_files.h"
#include "host/status_services.h"
#include "prefs/settings_store.h"
#include "shell/cool_bar.h"
#include "shell/display_modes.h"
#include "shell/plugin_places.h"

namespace braxel {

// The menu items the menus' update enables, menu by menu in order: by their command's rule (each
// needs a world), or while a world is loaded for one not built yet.
extern const std::array<std::vector<const char *>, 4> kWorldLoadedItems;

// The command (and menu item) name of the View menu's Toolbar Bands item `item`.
std::string band_item_command(int item);
// Registers the command of that item: shows or hides its band.
void add_band_item_command(CommandRegistry &commands, CoolBar &bands, int item);

// The twelve drawing pens, in the order they are made and deleted.
struct PenSpec {
    const char *name;
    int red, green, blue, width;
};
extern const std::array<PenSpec, 12> kDrawPens;

// Geometry constants of the main window, in twips.
constexpr double kMinWindowWidthTwips = 10300;
constexpr double kWorkspaceMarginTwips = 100;
constexpr double kViewportMarginTwips = 20;

// The world file named on a command line: blanks trimmed, one leading and one trailing double
// quote dropped; the whole line is one name.
std::string ParseCommandLine(const std::string &command_line);

class MainForm {
public:
    MainForm(MainFormView &view, SettingsStore &store, std::string command_line);
    ~MainForm();

    // Life-cycle events. Load returns false when the program must end at once (an engine of
    // another version): message 11 has been shown and the unload steps have run.
    void Initialize();
    bool Load();
    void Activate();
    void QueryUnload(int &cancel);
    void Resize();
    void Unload();

    void RepositionMeAccordingToLastUsedPos();
    void SaveLastUsedPos();
    std::string ParseCommand();
    // Every spin box of the main window shows the SignificantDecimals preference's decimals.
    void SetSpinnersDecimalAccuracy();

    // Menu commands that work so far.
    void mnuExit_Click();                 // asks the view to close (the close question decides)
    void mnuUndo_Click();
    void mnuRedo_Click();
    std::function<void()> request_close;  // set by the view: a close request (close box, Exit, signal)
    std::function<bool()> save_world;     // the Save command; false when the world was not saved
    // Set by the view: run once the parts registered their commands, to add the window's own and
    // to give the menu items their shortcuts and enabling.
    std::function<void(CommandRegistry &)> commands_registered;

    // Menu enabling: the items that need a world follow WorldLoaded; the Group menu is disabled.
    void mnu_Update();
    void mnuFile_Update();
    void mnuEdit_Update();
    void mnuView_Update();
    void mnuGrp_Update();
    void mnuCreate_Update();

    // The document of the world and the parts the installs made, in install order; part<T>() is
    // nullptr for a part not made (a window without viewports has no world commands).
    EditorDocument Doc;
    template <class T>
    T *part() const {
        return Ctx ? Ctx->part<T>() : nullptr;
    }
    EditorContext &context() { return *Ctx; }
    // True while a mouse button pressed on a viewport's gizmo is down.
    bool GizmoDragging() const;
    // A release at (x, y) over toolbar `index` whose current tool's button has the box `button`:
    // the numeric transform to open (0 move, 1 rotate, 2 scale), or -1.
    int Toolbar1_MouseUp(int index, float x, float y, float left, float top, float width, float height);
    // The cool bar's bands, and the loaded plug-ins as the bands see them (in load order).
    std::unique_ptr<CoolBar> Bands;
    std::vector<ToolbarPlugin *> Plugins;
    // The plug-ins: loaded and set up after the command-line world and the tip, before the
    // start-up world; released first at unload.
    void LoadAndInitializePlugins();
    void UnloadPlugins();
    // The File menu's Import (Export) item of a plug-in: its Import (Export), the error reported.
    void mnuImport_Click(int plugin);
    void mnuExport_Click(int plugin);
    // The View menu's Toolbar, Status Bar, Workspace, Full Screen and Expert Mode commands.
    std::unique_ptr<DisplayModes> Display;

    // The idle loop's own steps around the window system's dispatch and its 3 ms sleep.
    void ScrollCheck();
    void AfterIdleSleep();

    // State the other parts read.
    ShellWorldState &World = Doc.world();
    bool &WorldLoaded = World.WorldLoaded;
    bool Terminate = false;
    bool ActivatedOnce = false;
    int BndBoxDrawWidth = 1;
    int GizmoDrawWidth = 2;
    int ToolMode = 0;
    bool DrawSelectionAsBox = true;
    bool ExpertModeStartup = true;
    std::int32_t UndoCapacity = 20;  // the undo stack's capacity, fixed when the window loads
    DrawPenTable Pens;
    std::array<std::uint32_t, 12> &DrawPens = Pens.pens;
    std::unique_ptr<MostRecentUsedFiles> RecentFiles;
    StatusServices Status;
    // The document's undo stack, made by the load step and released by the unload step.
    ActionUndoRedo_Stack *UndoStack = nullptr;
    // The widgets the world commands use (none: every dialog cancels); set before Load.
    void set_files_ui(FilesUi *ui) { files_ui_ = ui ? ui : &no_files_ui_; }
    FilesUi &files_ui() { return *files_ui_; }

    // The stored rectangle in twips as last read or written (left, top, width, height).
    std::array<double, 4> RectTwips{1000, 1000, 6500, 6500};

    // Lets the window system dispatch pending events once (set by the view).
    std::function<void()> dispatch_events;

private:
    // The undo stack's menu items and caption.
    class UndoMenus : public UndoStackView {
    public:
        explicit UndoMenus(MainForm &form) : form_(form) {}
        void set_undo_visible(bool visible) override { form_.files_ui().set_undo_visible(visible); }
        void set_redo_visible(bool visible) override { form_.files_ui().set_redo_visible(visible); }
        void SetCaption() override { form_.Status.SetCaption(); }

    private:
        MainForm &form_;
    };

    void load_steps();
    bool drag_underway() const;
    void install_parts();
    void register_commands();
    void update_menu(int menu, const char *procedure);
    void release_pens();
    void release_parts();

    MainFormView &view_;
    SettingsStore &store_;
    std::unique_ptr<EditorContext> Ctx;
    std::vector<Subscription> subscriptions_;
    std::string command_line_;
    PixelRect placed_{};
    bool moved_onto_screen_ = false;
    bool unloaded_ = false;
    NoFilesUi no_files_ui_;
    FilesUi *files_ui_ = &no_files_ui_;
    UndoMenus undo_menus_{*this};
    PluginPlaces &plugin_places();
    std::unique_ptr<PluginWindowPlaces> plugin_places_;
    std::vector<std::unique_ptr<PluginToolbar>> plugin_adapters_;
};

}  // namespace braxel
