/*
 * Drives the main window from stored rectangle to shutdown. Load makes the cool bar, undo stack,
 * pens and recent list, then installs the parts into the shared context and registers the commands
 * that look those parts up; after that come a world named on the command line, the plug-ins and,
 * if none was opened, a new world. Menu updates take enabling from the command registry, or from
 * WorldLoaded for an item without a command. Unload takes things down in an order that lets go of
 * borrowed pointers before their owners, and it runs once.
 */
#include "shell/main_form.h"

#include <cmath>

#include <vxplatform/gdi.h>
#include <vxplatform/messages.h>

#include "engine/engine_facade.h"
#include "errors/err_log.h"
#include "errors/error_window.h"
#include "errors/run_error.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "files/gallery_install.h"
#include "files/files_install.h"
#include "files/world_files.h"
#include "gizmo/gizmo_install.h"
#include "cameras/cameras_install.h"
#include "lights/lights_install.h"
#include "groups/groups_install.h"
#include "groups/group_edits_install.h"
#include "mesh/mesh_install.h"
#include "deform/deform_install.h"
#include "textures/textures_install.h"
#include "gizmo/transform_launch.h"
#include "groups/new_object_install.h"
#include "host/workspace_tabs.h"
#include "grid/grid_install.h"
#include "help/help_install.h"
#include "locale/locale_resources.h"
#include "markers/markers_install.h"
#include "overlays/overlays_install.h"
#include "plugins/plugins_install.h"
#include "prefs/preferences.h"
#include "reduction/reduction_install.h"
#include "selection/selection_install.h"
#include "shell/selection_window_install.h"
#include "tools/tool_modes.h"
#include "textures/texture_map_editor_install.h"
#include "tips/tips_install.h"
#include "tools/tools_install.h"
#include "undo/undo_commands.h"
#include "viewports/viewports.h"
#include "viewports/viewports_install.h"
#include "world/world_install.h"
#include "world/world_life.h"

namespace braxel {

// The position is the pen's index: load_steps makes DrawPens[i] from entry i, so reordering
// entries changes which pen a drawing index gives.
const std::array<PenSpec, 12> kDrawPens{{
    {"PenWhite1", 255, 255, 255, 1},
    {"PenRed1", 255, 0, 0, 1},
    {"PenGreen1", 0, 255, 0, 1},
    {"PenBlue1", 0, 0, 255, 1},
    {"PenRed2", 255, 0, 0, 2},
    {"PenGreen2", 0, 255, 0, 2},
    {"PenBlue2", 0, 0, 255, 2},
    {"PenYellow1", 255, 255, 0, 1},
    {"PenYellow2", 255, 255, 0, 2},
    {"PenGrey1", 122, 122, 122, 1},
    {"PenBlack1", 0, 0, 0, 1},
    {"PenGridAxes", 0, 0, 0, 1},
}};

// The outer index is the menu number passed to update_menu: 0 File, 1 Edit, 2 View, 3 Create.
const std::array<std::vector<const char *>, 4> kWorldLoadedItems{{
    {"mnuCloseFile", "mnuSave", "mnuSaveAs"},
    {"mnuUndo", "mnuRedo", "mnuSelectAll", "mnuSelectInvert", "mnuHold", "mnuFetch", "mnuDelete"},
    {"mnuHideSelected", "mnuHideUnSelected", "mnuUnhideAll", "mnuRedrawAllViews", "mnuViewerMode"},
    {"mnuCreate"},
}};

namespace {

const char *const kSettings = "Settings";
// Positions come first and sizes second. The loops that read and save the rectangle tell them
// apart by index (below 2 is a position), so the order must stay in step with kRectDefaults and
// RectTwips.
const char *const kRectKeys[4] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
constexpr double kRectDefaults[4] = {1000, 1000, 6500, 6500};

// Swallows every exception, because it is called while another failure is being handled and during
// unload, where a second error must not stop the remaining steps. Without a log the text is
// dropped.
void log_quietly(const std::string &text, int type) {
    try {
        if (ErrLog *log = app_err_log()) log->LogEvent(text, type);
    } catch (...) {
    }
}

}  // namespace

std::string ParseCommandLine(const std::string &command_line) {
    if (command_line.empty()) return "";
    std::size_t b = command_line.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    std::size_t e = command_line.find_last_not_of(' ');
    std::string name = command_line.substr(b, e - b + 1);
    // The quotes are dropped independently, after the trim, so blanks inside them stay: a line
    // holding "my world.wld" in quotes gives my world.wld. A lone quote is emptied by the first
    // test, which is why the second checks for empty again.
    if (!name.empty() && name.front() == '"') name.erase(0, 1);
    if (!name.empty() && name.back() == '"') name.pop_back();
    return name;
}

// Status is declared before view_, so it is initialised first and must use the parameter view;
// view_ is not bound yet at that point. World refers into Doc and is declared before Status, so it
// can be passed here.
MainForm::MainForm(MainFormView &view, SettingsStore &store, std::string command_line)
    : Status(view, World), view_(view), store_(store), command_line_(std::move(command_line)) {
    World.CountPolygons = [](std::uint32_t group) { return engine::number_of_polygons(group); };
    Ctx = std::make_unique<EditorContext>(Doc, view_, store_, Status);
}

MainForm::~MainForm() {
    release_parts();
    release_pens();
}

void MainForm::release_parts() {
    if (Ctx) Ctx->drop();
}

void MainForm::SetSpinnersDecimalAccuracy() { view_.set_spinners_decimal_accuracy(app_prefs().SignificantDecimals); }

std::string MainForm::ParseCommand() {
    // trap lets the error travel on to the caller, as Load's catch relies on; trap_report is used
    // where an event ends and the error is shown instead.
    return trap("Form1", "ParseCommand", [&] { return ParseCommandLine(command_line_); });
}

void MainForm::Initialize() {
    trap_report("Form1", "Form_Initialize", [&] { RepositionMeAccordingToLastUsedPos(); });
}

// Each of the four values is judged alone, so one bad setting falls back to its default while the
// others are kept. A stored width of 0 gives no pixel and becomes 6500, whereas a left of 0 is
// accepted.
void MainForm::RepositionMeAccordingToLastUsedPos() {
    for (int i = 0; i < 4; ++i) {
        std::string text = store_.get(kSettings, kRectKeys[i], number_text(kRectDefaults[i]));
        double value = kRectDefaults[i];
        bool good = false;
        try {
            // A value must be a number, fit a float, and give a pixel position (a size of at
            // least one pixel) on this screen.
            float single = static_cast<float>(text_to_double(text));
            int pixels = std::isfinite(single) ? twips_to_pixels(single, view_.device_pixel_ratio()) : 0;
            bool sized = i < 2 || pixels >= 1;
            if (std::isfinite(single) && sized) {
                value = single;
                good = true;
            }
        } catch (const RunError &) {
        }
        if (!good)
            log_quietly(std::string("Setting \"") + kSettings + "\\" + kRectKeys[i] + "\" holds \"" + text +
                            "\", which is not a valid value; using " + number_text(kRectDefaults[i]) + ".",
                        2);
        RectTwips[static_cast<std::size_t>(i)] = value;
    }
    double dpr = view_.device_pixel_ratio();
    PixelRect wanted{twips_to_pixels(RectTwips[0], dpr), twips_to_pixels(RectTwips[1], dpr),
                     twips_to_pixels(RectTwips[2], dpr), twips_to_pixels(RectTwips[3], dpr)};
    // The rectangle the window really got and the moved flag are kept for SaveLastUsedPos, which
    // compares against them to tell a user's change from an adjustment made while placing.
    placed_ = view_.place_window(wanted, moved_onto_screen_);
}

void MainForm::SaveLastUsedPos() {
    // A minimized window keeps the settings already stored, since its rectangle is not the one to
    // restore.
    if (view_.is_minimized()) return;
    double dpr = view_.device_pixel_ratio();
    PixelRect now = view_.window_rect();
    const int current[4] = {now.left, now.top, now.width, now.height};
    const int placed[4] = {placed_.left, placed_.top, placed_.width, placed_.height};
    PixelRect least = view_.minimum_size();
    const int minimum[2] = {least.width, least.height};
    for (int i = 0; i < 4; ++i) {
        double &twips = RectTwips[static_cast<std::size_t>(i)];
        // A side the user did not change keeps its stored value: no drift from rounding, a
        // position moved onto a screen only for showing is not stored, and neither is a size the
        // window's own minimum gave it when it was placed.
        bool as_placed = current[i] == placed[i] && (i >= 2 || moved_onto_screen_);
        // Applies to sizes only: the window stands at its minimum although the stored size is
        // smaller, so the smaller wish is kept.
        bool forced = i >= 2 && current[i] == minimum[i - 2] && twips_to_pixels(twips, dpr) < minimum[i - 2];
        bool unchanged = current[i] == twips_to_pixels(twips, dpr) || as_placed || forced;
        // At 15 twips to the pixel, a stored 6500 shows as 433 pixels; converting back would give
        // 6495 and lose 5 twips at each run. Only a side that really changed is converted.
        if (!unchanged) twips = pixels_to_twips(current[i], dpr);
        store_.set(kSettings, kRectKeys[i], single_text(static_cast<float>(twips)));
    }
}

// Only an engine version error ends the program. Any other error is reported and true is returned,
// so the window goes on with whatever load_steps had finished before the failure.
bool MainForm::Load() {
    try {
        trap("Form1", "Form_Load", [&] { load_steps(); });
    } catch (const RunError &e) {
        if (engine::is_engine_version_error(e)) {
            vxp::box_request box;
            box.text = message(11);
            box.caption = app_locale().AppTitle;
            box.icon = vxp::box_icon::error;
            vxp::show_box(box);
            Unload();
            return false;
        }
        report_unexpected_error(e.number, e.description, e.source);
    }
    return true;
}

void MainForm::load_steps() {
    // The bands must exist before the display modes, which are handed their pointer. A view
    // without either widget leaves the matching member null, and later code tests for that.
    if (CoolBarView *bands = view_.cool_bar_view()) Bands = std::make_unique<CoolBar>(*bands, store_, Plugins);
    if (DisplayModesView *display = view_.display_view())
        Display = std::make_unique<DisplayModes>(*display, Bands.get(), view_.cool_bar_view(), [this] { Resize(); });
    view_.apply_localized_texts();
    view_.set_caption(app_locale().AppTitle);
    engine::set_speaker_mode(0);
    view_.show_second_status_bar();
    engine::set_coordinates_auto_correct_mode(0);
    UndoCapacity = undo_stack_size(store_);
    Doc.make_undo_stack(UndoCapacity, undo_menus_);
    // Borrowed from Doc, which owns the stack; Unload clears this pointer before Doc releases it.
    UndoStack = Doc.undo_stack();
    // Frees pens from an earlier load, whose handles the loop would otherwise overwrite and leak.
    release_pens();
    for (std::size_t i = 0; i < kDrawPens.size(); ++i) {
        const PenSpec &p = kDrawPens[i];
        DrawPens[i] = vxp::create_pen(vxp::make_colour(p.red, p.green, p.blue), p.width);
    }
    RecentFiles = std::make_unique<MostRecentUsedFiles>(store_);
    RecentFiles->set_changed_handler([this] { view_.refresh_recent_files(); });
    view_.refresh_recent_files();
    if (ToolsView *tools = view_.tools_view())
        for (int i = 0; i < 4; ++i) tools->set_viewport_cursor(i, "Select");
    view_.set_workspace_enabled(false);
    view_.hide_popup_menus();
    // On the first load no command is registered yet, so this pass sets the items from WorldLoaded
    // alone. Subscribing to commands_changed in install_parts brings the later updates.
    mnu_Update();
    BndBoxDrawWidth = 1;
    GizmoDrawWidth = 2;
    engine::hide_log_window();
    ToolMode = 0;
    DrawSelectionAsBox = true;
    // Needs the undo stack, recent list and bands made above. The grid preferences and the part
    // lookups below in turn need the installed parts.
    install_parts();
    SetSpinnersDecimalAccuracy();
    apply_grid_preferences(*Ctx);
    std::string world = ParseCommand();
    bool opened = false;
    WorldLife *worlds = part<WorldLife>();
    // opened stays false when no name was given, when there is no world part, or when LoadWorld
    // fails; the last step then starts a new world.
    if (!world.empty() && worlds) opened = worlds->LoadWorld(world);
    engine::set_vertex_normals_mode(1002);
    if (TipsAtStartup *tips = part<TipsAtStartup>()) tips->ShowAtStartup();
    else read_show_tips(store_);  // the switch is read (and a bad value reported) at every start
    if (WorkspaceTabsView *tabs = view_.workspace_tabs_view()) tabs->SetWorkspaceTabOrder();
    // Pending window events are handled here once, before the plug-ins load.
    if (dispatch_events) dispatch_events();
    LoadAndInitializePlugins();
    if (!opened && worlds) worlds->NewWorld(true);
}

// The parts, in the order the load step makes them: the viewports with their navigation cameras,
// then each viewport's grid, the scene cameras' and lights' markers, the world life cycle and its
// commands, the tools, the selection's overlays, the selection and the gizmos. The unload releases them in reverse.
void MainForm::install_parts() {
    release_parts();
    // The installers take the context, so what they share is put into it before the first one
    // runs.
    Ctx->provide(Pens);
    Ctx->provide(files_ui());
    if (RecentFiles) Ctx->provide(*RecentFiles);
    if (Viewports *views = install_viewports(*Ctx)) views->Env.NavigationSpeedFactor = 1.0;
    install_grid(*Ctx);
    install_markers(*Ctx);
    install_world(*Ctx);
    install_files(*Ctx);
    install_tools(*Ctx);
    install_overlays(*Ctx);
    install_selection(*Ctx);
    install_gizmo(*Ctx);
    install_groups(*Ctx);
    install_selection_window(*Ctx, view_.selection_window_view());
    install_gallery(*Ctx);
    link_gallery_records(*Ctx);
    install_group_edits(*Ctx);
    install_new_object(*Ctx);
    install_help(*Ctx);
    install_tips(*Ctx);
    install_reduction(*Ctx);
    install_texture_map_editor(*Ctx);
    install_mesh(*Ctx);
    install_cameras(*Ctx);
    install_lights(*Ctx);
    install_deform(*Ctx);
    install_textures(*Ctx);
    // plugin_places builds its object around the current Bands pointer, so the bands must have
    // been made before this.
    install_plugins(*Ctx, plugin_places());
    // Comes after the installs because it looks up WorldFiles among the parts, and what it finds
    // decides whether save_world exists.
    register_commands();
    // Dropping the old subscription first keeps a repeated install from updating the menus twice
    // for each change.
    subscriptions_.clear();
    subscriptions_.push_back(Doc.events().commands_changed.subscribe([this] { mnu_Update(); }));
    if (Viewports *views = part<Viewports>()) views->mnuResetViews_Click();
}

// Item 3 gives "mnuToolbarBands(3)". The name is both the command's key and the menu item's, so it
// must be built here and not by hand elsewhere.
std::string band_item_command(int item) { return "mnuToolbarBands(" + std::to_string(item) + ")"; }

void add_band_item_command(CommandRegistry &commands, CoolBar &bands, int item) {
    // The action keeps a reference to the bands and a copy of the index, so the CoolBar must
    // outlive the registry. MainForm declares Bands before Ctx, which destroys them in the right
    // order.
    commands.add({band_item_command(item), 0, "", {}, [&bands, item] {
                      trap_report("Form1", "mnuToolbarBands_Click", [&] { bands.mnuToolbarBands_Click(item); });
                  }});
}

// The commands the form itself holds: the undo stack's, Exit, the display switches and the band
// items; then the
// window adds its own and gives its menu items what the table says.
void MainForm::register_commands() {
    CommandRegistry &commands = Ctx->commands();
    commands.add({"mnuUndo", 227, "Ctrl+Z", Ctx->needs_world(), [this] { mnuUndo_Click(); }});
    commands.add({"mnuRedo", 228, "Ctrl+A", Ctx->needs_world(), [this] { mnuRedo_Click(); }});
    commands.add({"mnuExit", 225, "", {}, [this] { mnuExit_Click(); }});
    // The actions hold the raw pointer, so Display must not be replaced while these commands are
    // registered. Without display modes the commands do not exist at all.
    if (DisplayModes *display = Display.get()) {
        commands.add({"mnuToolbar", 235, "", {}, [display] { display->mnuToolbar_Click(); }});
        commands.add({"mnuStatusBar", 236, "", {}, [display] { display->mnuStatusBar_Click(); }});
        commands.add({"mnuWorkspace", 237, "", {}, [display] { display->mnuWorkspace_Click(); }});
        commands.add({"mnuFullScreenMode", 0, "Ctrl+F", {}, [display] { display->mnuFullScreenMode_Click(); }});
        // The other four trap their own errors; expert mode reports here.
        commands.add({"mnuExpertMode", 245, "Ctrl+X", {}, [display] {
                          trap_report("Form1", "mnuExpertMode_Click", [display] { display->mnuExpertMode_Click(); });
                      }});
    }
    // The Toolbar Bands items: the built-in bands', then one for each plug-in band made so far
    // (a band added when the plug-ins are set up registers its item then).
    if (CoolBar *bands = Bands.get()) {
        // Plug-in items are numbered straight after the built-in ones: item BuiltInBandCount + k
        // belongs to ItemTags[k]. LoadAndInitializePlugins continues the same numbering for bands
        // made later.
        int items = CoolBar::BuiltInBandCount + static_cast<int>(bands->ItemTags.size());
        for (int item = 0; item < items; ++item) add_band_item_command(commands, *bands, item);
    }
    WorldFiles *files = part<WorldFiles>();
    // Cleared first, so an earlier function holding an old WorldFiles pointer cannot survive when
    // the part is absent now.
    save_world = nullptr;
    if (files)
        save_world = [this, files] {
            files->mnuSave_Click();
            // Success is read from the undo stack: if changes still need saving after the command,
            // the save was cancelled or failed. The stack is used without a null test, so Unload
            // clears save_world before it clears UndoStack.
            return !UndoStack->SaveRequired();
        };
    // Runs last so the window sees every command registered above.
    if (commands_registered) commands_registered(commands);
}

void MainForm::Activate() {
    // Later activations must not restore the toolbars or reset the tool while the user is working.
    if (ActivatedOnce) return;
    ActivatedOnce = true;
    if (Bands) {
        Bands->SaveOriginalStateOfAllFormTlbrs();
        Bands->RestoreToolbars();
    }
    ToolMode = 0;  // the Select button pressed
    if (ToolModes *tools = part<ToolModes>()) tools->SetToolMode(kToolSelect);
    ExpertModeStartup = read_expert_mode(store_);
    if (DisplayModesView *display = view_.display_view(); display && Display) {
        // The click acts as a toggle, so the item is first set to the opposite of the wanted
        // state. With expert mode wanted at start-up, it is unchecked here and the click turns the
        // mode on.
        display->set_item_checked("mnuExpertMode", !ExpertModeStartup);
        Display->mnuExpertMode_Click();
    }
}

// The caller's cancel value is left alone unless the close must be stopped, so an early return
// means the close goes on.
void MainForm::QueryUnload(int &cancel) {
    trap_report("Form1", "Form_QueryUnload", [&] {
        if (error_form_state().ErrorFormVisible) return;
        // The question is asked only for a loaded world with unsaved changes; an unset
        // SaveRequired function counts as nothing to save.
        if (!WorldLoaded || !World.SaveRequired || !World.SaveRequired()) return;
        if (vxp::boxes_dismissed()) {
            // Closing at the system's request: the question is answered as a box nobody sees
            // answers it (Yes), without a dialog; a world never named is not saved under a name
            // nobody gave, and the close goes on either way.
            if (World.CurrentWorldFile != "Untitled.wld" && save_world && !save_world())
                log_quietly("The world " + World.CurrentWorldFile + " could not be saved before the close.", 1);
            return;
        }
        vxp::box_request ask;
        ask.text = message(13);
        ask.caption = app_locale().AppTitle;
        ask.icon = vxp::box_icon::question;
        ask.buttons = vxp::box_buttons::yes_no_cancel;
        int answer = vxp::show_box(ask);
        // A No answer matches neither branch: cancel stays as it was and the window closes without
        // saving.
        if (answer == vxp::box_cancel) {
            cancel = 1;
        } else if (answer == vxp::box_yes) {
            // A save that did not happen keeps the window, so the changes are not lost.
            if (!save_world || !save_world()) cancel = 1;
        }
    });
}

void MainForm::Resize() {
    double dpr = view_.device_pixel_ratio();
    // Each step is guarded on its own, so a failed measurement does not stop the later ones.
    // Nothing is reported, as resizing can happen many times in a row.
    auto guarded = [](auto &&f) {
        try {
            f();
        } catch (...) {
        }
    };
    guarded([&] {
        if (view_.window_rect().width < twips_to_pixels(kMinWindowWidthTwips, dpr)) {
            view_.set_window_width(twips_to_pixels(kMinWindowWidthTwips, dpr));
            // The stored width follows the forced one, so SaveLastUsedPos sees a width that
            // matches and writes 10300 unchanged.
            RectTwips[2] = kMinWindowWidthTwips;
        }
    });
    // Remains 0 when the measurement below throws, and the viewports then get the room the
    // workspace would have taken.
    int workspace = 0;
    guarded([&] { workspace = view_.workspace_tabs_width() + twips_to_pixels(kWorkspaceMarginTwips, dpr); });
    guarded([&] {
        // Read again, because the first step may have widened the window. With tabs 200 wide and
        // margins of 7 and 1 pixels, workspace is 207; a window of 1000 leaves the viewports 792,
        // or 999 when the workspace is hidden.
        int width = view_.window_rect().width;
        int viewports = view_.workspace_visible() ? width - workspace - twips_to_pixels(kViewportMarginTwips, dpr)
                                                  : width - twips_to_pixels(kViewportMarginTwips, dpr);
        view_.set_panel_widths(workspace, viewports);
    });
}

void MainForm::Unload() {
    if (unloaded_) return;
    // Set before the first step, so a call that arrives during the unload, or after Load has
    // already run it, returns at once.
    unloaded_ = true;
    // Every step runs even when one before it failed; a failure is logged, so the program always
    // releases what it holds and ends.
    auto failed = [] {
        // Converts the exception now being handled, so this lambda may only be called from inside
        // a catch block; that also holds for Ctx->release, which receives it.
        RunError e = current_as_run_error();
        log_quietly("Unexpected error found " + std::to_string(e.number) + "\r\n " + e.description + "\r\n " +
                        add_to_error_trail(e.source, "Form1", "Form_Unload"),
                    1);
    };
    auto step = [&](auto &&f) {
        try {
            f();
        } catch (...) {
            failed();
        }
    };
    // Comes first, while the window is still shown and its rectangle can be read.
    step([&] { SaveLastUsedPos(); });
    step([&] { UnloadPlugins(); });
    // The world goes before the engine is closed, since unloading it is still work for an open
    // engine.
    step([&] {
        if (WorldLife *worlds = part<WorldLife>()) worlds->UnloadWorld();
        WorldLoaded = false;
    });
    step([&] {
        if (!engine::is_engine_empty()) engine::close();
    });
    step([&] {
        // WorldFiles is told to forget the list before the list is destroyed, otherwise it would
        // keep a dangling pointer until its own release further down.
        if (WorldFiles *files = part<WorldFiles>()) files->set_recent_files(nullptr);
        RecentFiles.reset();
    });
    // The parts' own unload steps, then the parts, in the reverse order of their installs.
    step([&] {
        // The subscription ends before the parts go, so a change announced during their release
        // cannot run mnu_Update. save_world is dropped here too because it holds a pointer to one
        // of those parts.
        subscriptions_.clear();
        save_world = nullptr;
        Ctx->release(failed);
    });
    step([&] { release_pens(); });
    step([&] {
        UndoStack = nullptr;
        Doc.release_undo_stack();
    });
    // Stands outside the guarded steps, so it is set whatever failed before it.
    Terminate = true;
    step([&] { view_.hide_window(); });
}

int MainForm::Toolbar1_MouseUp(int index, float x, float y, float left, float top, float width, float height) {
    // -1 is also the result when the viewports or gizmos are missing, or when the lookup fails and
    // the error is reported.
    int type = -1;
    trap_report("Form1", "Toolbar1_MouseUp", [&] {
        Viewports *views = part<Viewports>();
        ViewportGizmoSet *gizmos = part<ViewportGizmoSet>();
        if (!views || !gizmos) return;
        type = transform_for_release(index, views->Env.ToolMode, gizmos->Sel.CurrSelEntityType, {left, top, width, height},
                                     x, y);
    });
    return type;
}

bool MainForm::GizmoDragging() const {
    ViewportGizmoSet *gizmos = part<ViewportGizmoSet>();
    return gizmos && gizmos->Dragging();
}

void MainForm::release_pens() {
    for (std::uint32_t &pen : DrawPens) {
        if (pen) vxp::delete_object(pen);
        // Zeroing the handle makes repeated calls harmless: load, unload and the destructor all
        // come through here.
        pen = 0;
    }
}

void MainForm::mnuExit_Click() {
    // With a WorldFiles part its own Exit command takes over; the close request below serves a
    // window that has none.
    if (WorldFiles *files = part<WorldFiles>()) {
        files->mnuExit_Click();
        return;
    }
    trap_report("Form1", "mnuExit_Click", [&] {
        if (request_close) request_close();
    });
}

namespace {

// Short-lived adapter made for one undo or redo click. It borrows the status services and the
// viewports, and a null viewports pointer just skips the camera update.
class UndoHost : public UndoCommandHost {
public:
    UndoHost(StatusServices &status, Viewports *views) : status_(status), views_(views) {}
    void SetMousePtrToHourGlass(bool reset) override { status_.SetMousePtrToHourGlass(reset); }
    void UpdateCameras() override {
        if (views_) views_->UpdateCameras();
    }
    void SetCaption() override { status_.SetCaption(); }

private:
    StatusServices &status_;
    Viewports *views_;
};

}  // namespace

bool MainForm::drag_underway() const {
    Viewports *views = part<Viewports>();
    return views && views->DragUnderway();
}

void MainForm::mnuUndo_Click() {
    // Not while a button is down on a viewport: the pointer belongs to the drag until its release.
    if (drag_underway()) return;
    UndoHost host(Status, part<Viewports>());
    // The qualified name is needed: inside the class, the plain name would find this member and
    // not the free function.
    if (UndoStack) braxel::mnuUndo_Click(*UndoStack, host);
}

void MainForm::mnuRedo_Click() {
    // Redo is held back during a drag for the same reason as undo.
    if (drag_underway()) return;
    UndoHost host(Status, part<Viewports>());
    if (UndoStack) braxel::mnuRedo_Click(*UndoStack, host);
}

void MainForm::ScrollCheck() {
    Viewports *views = part<Viewports>();
    if (!views) return;
    // An error is reported here and does not reach the idle loop that calls this.
    trap_report("mdlSubMain", "Main", [&] { views->ScrollCheck(); });
}

// The menu number must be 0 to 3, as it indexes the table unchecked. The procedure name is the
// calling method's, so an error trail names the menu update that failed.
void MainForm::update_menu(int menu, const char *procedure) {
    trap("Form1", procedure, [&] {
        // A registered item follows its command's rule; one not built yet (and the Create menu)
        // follows the world.
        const CommandRegistry &commands = Ctx->commands();
        for (const char *item : kWorldLoadedItems[static_cast<std::size_t>(menu)])
            view_.set_item_enabled(item, commands.find(item) ? commands.is_enabled(item) : WorldLoaded);
    });
}

void MainForm::mnuFile_Update() { update_menu(0, "mnuFile_Update"); }
void MainForm::mnuEdit_Update() { update_menu(1, "mnuEdit_Update"); }
void MainForm::mnuView_Update() { update_menu(2, "mnuView_Update"); }
void MainForm::mnuCreate_Update() { update_menu(3, "mnuCreate_Update"); }
void MainForm::mnuGrp_Update() {
    trap("Form1", "mnuGrp_Update", [&] { view_.set_item_enabled("mnuGrp", false); });
}

// Errors pass through the inner traps to this one and on to the caller, so a failure in one menu
// leaves the menus after it not updated.
void MainForm::mnu_Update() {
    trap("Form1", "mnu_Update", [&] {
        mnuFile_Update();
        mnuEdit_Update();
        mnuView_Update();
        mnuGrp_Update();
        mnuCreate_Update();
    });
}

void MainForm::AfterIdleSleep() {
    // Without a world the engine call is skipped, so an empty editor idles without it.
    if (!WorldLoaded) return;
    trap_report("mdlSubMain", "Main", [] { engine::set_picture_quality(1111111111); });
}

}  // namespace braxel

