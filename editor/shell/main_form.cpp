#include "shell/main_form.h"

#include <cmath>

#include <vxplatform/cursor.h>
#include <vxplatform/gdi.h>
#include <vxplatform/messages.h>

#include "engine/engine_facade.h"
#include "errors/err_log.h"
#include "errors/error_window.h"
#include "errors/run_error.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "gizmo/transform_gizmo.h"
#include "gizmo/transform_tools.h"
#include "gizmo/transform_launch.h"
#include "gizmo/transform_records.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "undo/undo_commands.h"
#include "overlays/selection_overlays.h"
#include "selection/selection_commands.h"
#include "host/selection_state.h"
#include "host/workspace_tabs.h"
#include "tools/key_shortcuts.h"
#include "tools/render_toggles.h"
#include "tools/select_tool.h"
#include "tools/tool_modes.h"
#include "tools/toolbar_clicks.h"
#include "tools/zoom_extents.h"
#include "viewports/scene_camera_views.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel {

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

const std::array<std::vector<const char *>, 4> kWorldLoadedItems{{
    {"mnuCloseFile", "mnuSave", "mnuSaveAs"},
    {"mnuUndo", "mnuRedo", "mnuSelectAll", "mnuSelectInvert", "mnuHold", "mnuFetch"},
    {"mnuHideSelected", "mnuHideUnSelected", "mnuUnhideAll", "mnuRedrawAllViews", "mnuViewerMode"},
    {"mnuCreate"},
}};

namespace {

const char *const kSettings = "Settings";
const char *const kRectKeys[4] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
constexpr double kRectDefaults[4] = {1000, 1000, 6500, 6500};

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
    if (!name.empty() && name.front() == '"') name.erase(0, 1);
    if (!name.empty() && name.back() == '"') name.pop_back();
    return name;
}

MainForm::MainForm(MainFormView &view, SettingsStore &store, std::string command_line)
    : Status(view, World), view_(view), store_(store), command_line_(std::move(command_line)) {
    World.CountPolygons = [](std::uint32_t group) { return engine::number_of_polygons(group); };
}

// The toolbar of a view that shows none: the buttons keep their state here.
class NullToolbar : public ToolsView, public RenderTogglesView {
public:
    void set_placement_button(int, bool) override {}
    void refresh_placement_band() override {}
    void set_viewport_cursor(int, const std::string &) override {}
    bool tool_button(const std::string &key) override { return key == "3D Card Toggle" ? card_ : wireframe_; }
    void set_tool_button(const std::string &key, bool pressed) override {
        (key == "3D Card Toggle" ? card_ : wireframe_) = pressed;
    }
    void dispatch_events_without_input() override {}

private:
    bool card_ = false, wireframe_ = false;
};

MainForm::~MainForm() {
    release_tools();
    release_pens();
}

void MainForm::release_tools() {
    // Before the viewports, whose hooks, tools and grids they hold.
    if (Views) {
        if (Gizmos) Gizmos->uninstall(*Views);
        if (Views->tool(kToolSelect) == SelectPointer.get()) Views->set_tool(kToolSelect, nullptr);
        Views->PaintSelectedPtsPols = nullptr;
    }
    SelectPointer.reset();
    Gizmos.reset();
    GizmoPaint.reset();
    if (Transforms && UndoStack) unregister_transform_records(UndoStack->Records);
    Transforms.reset();
    Sel.reset();
    Select.reset();
    Tabs.reset();
    Selection.reset();
    Overlays.reset();
    Zoom.reset();
    Clicks.reset();
    Keys.reset();
    Toggles.reset();
    Tools.reset();
}

void MainForm::SetSpinnersDecimalAccuracy() { view_.set_spinners_decimal_accuracy(app_prefs().SignificantDecimals); }

std::string MainForm::ParseCommand() {
    return trap("Form1", "ParseCommand", [&] { return ParseCommandLine(command_line_); });
}

void MainForm::Initialize() {
    trap_report("Form1", "Form_Initialize", [&] { RepositionMeAccordingToLastUsedPos(); });
}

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
    placed_ = view_.place_window(wanted, moved_onto_screen_);
}

void MainForm::SaveLastUsedPos() {
    if (view_.is_minimized()) return;
    double dpr = view_.device_pixel_ratio();
    PixelRect now = view_.window_rect();
    const int current[4] = {now.left, now.top, now.width, now.height};
    const int placed[4] = {placed_.left, placed_.top, placed_.width, placed_.height};
    for (int i = 0; i < 4; ++i) {
        double &twips = RectTwips[static_cast<std::size_t>(i)];
        // A side the user did not change keeps its stored value: no drift from rounding, and a
        // position moved onto a screen only for showing is not stored.
        bool unchanged = current[i] == twips_to_pixels(twips, dpr) ||
                         (i < 2 && moved_onto_screen_ && current[i] == placed[i]);
        if (!unchanged) twips = pixels_to_twips(current[i], dpr);
        store_.set(kSettings, kRectKeys[i], single_text(static_cast<float>(twips)));
    }
}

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
    if (CoolBarView *bands = view_.cool_bar_view()) Bands = std::make_unique<CoolBar>(*bands, store_, Plugins);
    if (DisplayModesView *display = view_.display_view())
        Display = std::make_unique<DisplayModes>(*display, Bands.get(), view_.cool_bar_view(), [this] { Resize(); });
    // LATER(mesh editing): spnExtBvl(1) = 1.0
    view_.apply_localized_texts();
    view_.set_caption(app_locale().AppTitle);
    engine::set_speaker_mode(0);
    view_.show_second_status_bar();
    engine::set_coordinates_auto_correct_mode(0);
    NavigationSpeedFactor = 1.0;
    // LATER(world files): trwModel_InitialSetup
    UndoCapacity = undo_stack_size(store_);
    UndoStack = std::make_unique<ActionUndoRedo_Stack>(UndoCapacity, undo_menus_);
    World.SaveRequired = [this] { return UndoStack && UndoStack->SaveRequired(); };
    release_pens();
    for (std::size_t i = 0; i < kDrawPens.size(); ++i) {
        const PenSpec &p = kDrawPens[i];
        DrawPens[i] = vxp::create_pen(vxp::make_colour(p.red, p.green, p.blue), p.width);
    }
    RecentFiles = std::make_unique<MostRecentUsedFiles>(store_);
    RecentFiles->set_changed_handler([this] { view_.refresh_recent_files(); });
    view_.refresh_recent_files();
    // LATER(mesh editing): cmbPolFilter_InitialSetup
    if (ToolsView *tools = view_.tools_view())
        for (int i = 0; i < 4; ++i) tools->set_viewport_cursor(i, "Select");
    NewObjSegsMin = {1, 1, 1};
    view_.set_workspace_enabled(false);
    // LATER(groups): cmbNewObjType_InitialSetup
    view_.hide_popup_menus();
    // LightGrps and CameraGrps are made with the viewports, below.
    // LATER(groups): the primitive builders. The selection, the workspace's tabs and the line and
    // wireframe drawers are made with the overlays, after the viewports; the tabs are reset there.
    mnu_Update();
    BndBoxDrawWidth = 1;
    GizmoDrawWidth = 2;
    engine::hide_log_window();
    ToolMode = 0;
    // The gizmos (0 to 3) are made with the viewports, whose cameras and markers they use.
    DrawSelectionAsBox = true;
    // SelGrpBndBox is made with the overlays, after the viewports.
    // The grids (0 to 3) are made with the viewports, each reading the line density.
    make_world_commands();
    if (Views) {
        make_tools();
        Views->mnuResetViews_Click();
    }
    SetSpinnersDecimalAccuracy();
    if (Views) {
        for (std::unique_ptr<Grid> &grid : Views->ViewportGrids) {
            grid->GridOff = app_prefs().StartUpGrid != 1;
            grid->SnapOff = app_prefs().StartUpGridSnap != 1;
        }
    }
    std::string world = ParseCommand();
    bool opened = false;
    if (!world.empty() && Worlds) opened = Worlds->LoadWorld(world);
    engine::set_vertex_normals_mode(1002);
    if (read_show_tips(store_) != 0) {
        // LATER(tip of the day): show the tip window, owned by the main window
    }
    // LATER(workspace): SetWorkspaceTabOrder
    if (dispatch_events) dispatch_events();
    // LATER(plug-in host): LoadAndInitializePlugins
    if (!opened && Worlds) Worlds->NewWorld(true);
}

// The viewports, the world life cycle and the world commands, which need the viewports' widgets.
void MainForm::make_world_commands() {
    Files.reset();
    Worlds.reset();
    Views.reset();
    ViewportsView *vv = view_.viewports_view();
    if (!vv) return;
    Views = std::make_unique<Viewports>(*vv, World);
    Views->Env.NavigationSpeedFactor = NavigationSpeedFactor;
    Views->set_status_panel = [this](int panel, const std::string &text) { view_.set_panel_text(panel, text); };
    GridPens pens{DrawPens[9], DrawPens[11], DrawPens[5], DrawPens[0]};
    for (int i = 0; i < 4; ++i)
        Views->ViewportGrids[static_cast<std::size_t>(i)] =
            std::make_unique<Grid>(*Views, view_, pens, read_grid_density(store_), i);
    WorldLifeHooks hooks;
    hooks.dispatch_events_without_input = [this] { view_.dispatch_events_without_input(); };
    hooks.mnu_Update = [this] { mnu_Update(); };
    hooks.set_world_loaded = [this](bool loaded) { WorldLoaded = loaded; };
    hooks.ask_to_save = [this] { return Files->AskToSaveChanges(); };
    hooks.set_add_world_enabled = [this](bool enabled) { view_.set_item_enabled("mnuAddWorld", enabled); };
    hooks.show_templates = [this] { files_ui().show_templates(); };
    hooks.bitmaps_folder_read = [this](const std::string &folder) { Files->remember_bitmaps_folder(folder); };
    hooks.world_dropped = [this] { Files->forget_bitmaps(); };
    hooks.release_card_button = [this] {
        if (Toggles) Toggles->ReleaseCardButton();
    };
    hooks.selection_unloaded = [this] {
        if (Selection) Selection->ClearForUnload();
    };
    hooks.selection_after_change = [this] {
        if (Selection) Selection->ResetAfterWorldChange();
    };
    hooks.reset_controls = [this] {
        if (Tabs) Tabs->ResetControls();
    };
    hooks.card_while_pressed = [this] {
        if (Toggles) Toggles->CardWhilePressed();
    };
    Worlds = std::make_unique<WorldLife>(World, *Views, view_, Status, *UndoStack, std::move(hooks));
    Files = std::make_unique<WorldFiles>(World, Status, view_, *UndoStack, *Worlds, files_ui(), *file_steps);
    Files->set_recent_files(RecentFiles.get());
    save_world = [this] {
        Files->mnuSave_Click();
        return !UndoStack->SaveRequired();
    };
}

void MainForm::Activate() {
    if (ActivatedOnce) return;
    ActivatedOnce = true;
    if (Bands) {
        Bands->SaveOriginalStateOfAllFormTlbrs();
        Bands->RestoreToolbars();
    }
    ToolMode = 0;  // the Select button pressed
    if (Tools) Tools->SetToolMode(kToolSelect);
    ExpertModeStartup = read_expert_mode(store_);
    if (DisplayModesView *display = view_.display_view(); display && Display) {
        display->set_item_checked("mnuExpertMode", !ExpertModeStartup);
        Display->mnuExpertMode_Click();
    }
}

void MainForm::QueryUnload(int &cancel) {
    trap_report("Form1", "Form_QueryUnload", [&] {
        if (error_form_state().ErrorFormVisible) return;
        if (!WorldLoaded || !World.SaveRequired || !World.SaveRequired()) return;
        vxp::box_request ask;
        ask.text = message(13);
        ask.caption = app_locale().AppTitle;
        ask.icon = vxp::box_icon::question;
        ask.buttons = vxp::box_buttons::yes_no_cancel;
        int answer = vxp::show_box(ask);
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
    auto guarded = [](auto &&f) {
        try {
            f();
        } catch (...) {
        }
    };
    guarded([&] {
        if (view_.window_rect().width < twips_to_pixels(kMinWindowWidthTwips, dpr)) {
            view_.set_window_width(twips_to_pixels(kMinWindowWidthTwips, dpr));
            RectTwips[2] = kMinWindowWidthTwips;
        }
    });
    int workspace = 0;
    guarded([&] { workspace = view_.workspace_tabs_width() + twips_to_pixels(kWorkspaceMarginTwips, dpr); });
    guarded([&] {
        int width = view_.window_rect().width;
        int viewports = view_.workspace_visible() ? width - workspace - twips_to_pixels(kViewportMarginTwips, dpr)
                                                  : width - twips_to_pixels(kViewportMarginTwips, dpr);
        view_.set_panel_widths(workspace, viewports);
    });
}

void MainForm::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // Every step runs even when one before it failed; a failure is logged, so the program always
    // releases what it holds and ends.
    auto step = [](auto &&f) {
        try {
            f();
        } catch (...) {
            RunError e = current_as_run_error();
            log_quietly("Unexpected error found " + std::to_string(e.number) + "\r\n " + e.description + "\r\n " +
                            add_to_error_trail(e.source, "Form1", "Form_Unload"),
                        1);
        }
    };
    step([&] { SaveLastUsedPos(); });
    // LATER(plug-in host): UnloadPlugins
    step([&] {
        if (Worlds) Worlds->UnloadWorld();
        WorldLoaded = false;
        World.WorldLoaded = false;
    });
    step([&] {
        if (!engine::is_engine_empty()) engine::close();
    });
    step([&] {
        if (Files) Files->set_recent_files(nullptr);
        RecentFiles.reset();
    });
    // LATER(groups): release the primitive builders (the selection goes with the tools)
    step([&] {
        if (Views) Views->StopAllSpins();
        release_tools();
        Files.reset();
        Worlds.reset();
        Views.reset();
    });
    step([&] { release_pens(); });
    step([&] { UndoStack.reset(); });
    Terminate = true;
    step([&] { view_.hide_window(); });
}

void MainForm::make_tools() {
    null_toolbar_ = std::make_unique<NullToolbar>();
    ToolsView *tools_view = view_.tools_view();
    RenderTogglesView *toggles_view = view_.toggles_view();
    if (!tools_view) tools_view = null_toolbar_.get();
    if (!toggles_view) toggles_view = null_toolbar_.get();
    Tools = std::make_unique<ToolModes>(*tools_view, Views->Env.ToolMode, Views->PicBoxFocused, Views->ViewportGrids);
    Toggles = std::make_unique<RenderToggles>(*toggles_view, World.WorldLoaded, [this] { Views->UpdateCameras(); });
    Keys = std::make_unique<KeyShortcuts>(*Tools, *Toggles, *toggles_view, Views->PicBoxHasFocus, Views->PicBoxFocused,
                                          Views->ViewportGrids, NavigationSpeedFactor);
    ToolCommands &c = Keys->Commands;
    c.ToggleWindowMinMax = [this] { Views->ToggleWindowMinMax(); };
    c.UpdateCameras = [this] { Views->UpdateCameras(); };
    c.speed_changed = [this] { Views->Env.NavigationSpeedFactor = NavigationSpeedFactor; };
    c.NewWorld = [this] { Worlds->NewWorld(false); };
    Zoom = std::make_unique<ZoomExtents>(*Views, World);
    // LATER(cameras): the track's centre and box
    c.ZoomExtentAll = [this] { Zoom->ZoomExtentAll(); };
    c.ZoomExtentSingle = [this] { Zoom->ZoomExtentSingle(Views->PicBoxFocused); };
    c.CenterObjInView = [this] { Zoom->CenterObjInView(); };
    c.ToggleProjection = [this] { Views->ViewportCams[static_cast<std::size_t>(Views->PicBoxFocused)].ToggleProjection(); };
    c.mnuSave = [this] {
        if (save_world) save_world();
    };
    Clicks = std::make_unique<ToolbarClicks>(*Tools, *Toggles, c, Views->Env.ToolMode, World.WorldLoaded);
    // LATER(mesh editing, cameras, align, fog, plug-in host): the commands of the other
    // shortcuts, wired by the issues that build them.
    Views->FormKeyDown = [this](int key, int shift) { Keys->Form_KeyDown(key, shift); };
    Views->FormKeyUp = [this](int key, int shift) { Keys->Form_KeyUp(key, shift); };
    Overlays = std::make_unique<SelectionOverlays>(*Views, World, Toggles->BndBoxMode, DrawPens[0], DrawPens[3]);
    make_selection();
    make_gizmos();
    // LATER(hiding): the hidden tests of the tree's marks
    Views->PaintSelectionOverlays = [this](int index) { Overlays->Paint(index); };
    Views->UpdateTransformGizmo = [this](const PointerEvent &e) {
        Tools->UpdateTransformGizmo(e, World.CurrSelEntityType, World.CurrSelEntityHandle,
                                    Views->ViewportCams[static_cast<std::size_t>(Views->PicBoxFocused)].lngSceneCamera);
    };
    Gizmos->hover_feedback = Views->UpdateTransformGizmo;
}

void MainForm::make_gizmos() {
    // The transforms read the one selection in place, and the workspace's selectors in its tabs.
    Sel = std::make_unique<EditState>(*Selection);
    Sel->Tabs = Tabs.get();
    cmbTrackPoint_InitialSetup(*Sel);
    Transforms = std::make_unique<TransformWorld>(*Sel, Views->CameraGrps, Views->LightGrps, Views->Env.ToolMode);
    TransformWorld &t = *Transforms;
    t.UndoStack = UndoStack.get();
    t.InitializeSelGrpBndBox = [this](std::uint32_t group) { Overlays->SelGrpBndBox.Initialize(group); };
    t.InitializeBndBoxes = [this] {
        if (Selection) Selection->CurrentSelection.InitializeBndBoxes();
    };
    t.SyncViewportsOfSelCamera = [this] { SyncViewportsOfSelCamera(*Views); };
    t.UpdateCameras = [this] { Views->UpdateCameras(); };
    t.UpdateCamerasSingle = [this](int index) { Views->UpdateCamerasSingle(index); };
    t.SetStatusPanel = [this](int panel, const std::string &text) { view_.set_panel_text(panel, text); };
    t.IsCamHidden = [this](std::uint32_t cam) { return Overlays->IsCamHidden && Overlays->IsCamHidden(cam); };
    t.IsLightHidden = [this](std::uint32_t l) { return Overlays->IsLightHidden && Overlays->IsLightHidden(l); };
    register_transform_records(UndoStack->Records, t);

    GizmoPaint = std::make_unique<GizmoSurface>();
    GizmoSurface &g = *GizmoPaint;
    g.render_dc = [this] { return Views->RenderDC; };
    g.window = [this](int index) { return Views->view().viewport_window(index); };
    g.show_picture = [this](int index) { Views->view().show_picture(index); };
    g.window_origin = [this](int index) { return Views->view().window_origin(index); };
    g.focused = [this] { return Views->PicBoxFocused; };
    g.pens = {DrawPens[0], DrawPens[4], DrawPens[5], DrawPens[6], DrawPens[8]};
    g.screen_size = [] {
        vxp::cursor_service &pointer = vxp::cursor();
        return maths::Pixel{pointer.screen_width(), pointer.screen_height()};
    };
    g.move_pointer = [](const maths::Pixel &to) { return vxp::cursor().set_position({to[0], to[1]}); };
    Gizmos = std::make_unique<TransformTools>(t, g);
    Gizmos->install(*Views);

    auto gizmo = [this](int index) -> TransformGizmo & { return Gizmos->gizmo(index); };
    Overlays->GizmoDraw = [gizmo](int index, std::uint32_t selected, std::uint32_t camera) {
        gizmo(index).Draw(index, selected, camera, false);
    };
    Tools->Gizmo.draw = [gizmo](int index, std::uint32_t selected, std::uint32_t camera) {
        gizmo(index).Draw(index, selected, camera, true);
    };
    Tools->Gizmo.mouse_move = [gizmo](int index, const PointerEvent &e) { gizmo(index).MouseMove(e); };
    Tools->Gizmo.transformation_possible = [gizmo](int index) { return gizmo(index).TransformationPossible; };
}

int MainForm::Toolbar1_MouseUp(int index, float x, float y, float left, float top, float width, float height) {
    int type = -1;
    trap_report("Form1", "Toolbar1_MouseUp", [&] {
        if (!Views || !Transforms) return;
        type = transform_for_release(index, Views->Env.ToolMode, World.CurrSelEntityType, {left, top, width, height}, x, y);
    });
    return type;
}

bool MainForm::GizmoDragging() const { return Gizmos && Gizmos->dragging(); }

void MainForm::make_selection() {
    Selection = std::make_unique<SelectionState>(World);
    WorkspaceTabsView *tabs_view = view_.workspace_tabs_view();
    if (!tabs_view) {
        null_tabs_ = std::make_unique<NullWorkspaceTabsView>();
        tabs_view = null_tabs_.get();
    }
    Tabs = std::make_unique<WorkspaceTabs>(*tabs_view, World);
    Tabs->UpdateCameras = [this] { Views->UpdateCameras(); };
    Select = std::make_unique<SelectionCommands>(*Selection, *Views, *Tabs, *UndoStack, Status, Overlays->SelGrpBndBox,
                                                 view_.selection_view());
    Select->ToolMode = [this] { return Views->Env.ToolMode; };
    Tabs->BuildWeldedPointsList = [this](std::uint32_t group) { Select->BuildWeldedPointsList(group); };
    SelectPointer = std::make_unique<SelectTool>(*Select);
    Views->set_tool(kToolSelect, SelectPointer.get());
    Views->PaintSelectedPtsPols = [this](int index) { Select->PaintSelected(index); };
    Overlays->MultipleBoxes = [this] { return Selection->CurrentSelection.Boxes(); };
    Overlays->IsGrpHidden = [this](std::uint32_t group) { return Select->grp_hidden(group); };
    Overlays->PointEditing = [this] { return Tabs->point_mode(); };
    ZoomSelection &z = Zoom->Selection;
    z.point_editing = [this] { return Tabs->point_mode(); };
    z.polygon_editing = [this] { return Select->polygon_mode(); };
    z.NumOfSelPts = [this] { return Selection->NumOfSelPts(); };
    z.NumOfSelPols = [this] { return Selection->NumOfSelPols(); };
    z.SelPtsAvgCenter = [this] { return Selection->SelPtsAvgCenter; };
    z.SelPolsAvgCenter = [this] { return Selection->SelPolsAvgCenter; };
    z.SelObjsAvgCenter = [this] { return Selection->SelObjsAvgCenter; };
    z.edit_points_box = [this] { return Select->EditPointsBox(); };
    z.selection_box = [this](int type, std::uint32_t handle, Box &box) {
        Select->GetSelectionBoundingBox(type, handle, box, Selection->CurrentSelection);
        return true;
    };
    Tabs->ResetControls();
    Tabs->cmbObj_Change();
    Tabs->cmbObjEditGeom_Change();
}

void MainForm::release_pens() {
    for (std::uint32_t &pen : DrawPens) {
        if (pen) vxp::delete_object(pen);
        pen = 0;
    }
}

void MainForm::mnuExit_Click() {
    if (Files) {
        Files->mnuExit_Click();
        return;
    }
    trap_report("Form1", "mnuExit_Click", [&] {
        if (request_close) request_close();
    });
}

namespace {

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

void MainForm::mnuUndo_Click() {
    // Not while a button is down on a viewport: the pointer belongs to the drag until its release.
    if (Views && Views->DragUnderway()) return;
    UndoHost host(Status, Views.get());
    if (UndoStack) braxel::mnuUndo_Click(*UndoStack, host);
}

void MainForm::mnuRedo_Click() {
    if (Views && Views->DragUnderway()) return;
    UndoHost host(Status, Views.get());
    if (UndoStack) braxel::mnuRedo_Click(*UndoStack, host);
}

void MainForm::ScrollCheck() {
    if (!Views) return;
    Views->Env.NavigationSpeedFactor = NavigationSpeedFactor;
    trap_report("mdlSubMain", "Main", [&] { Views->ScrollCheck(); });
}

void MainForm::update_menu(int menu, const char *procedure) {
    trap("Form1", procedure, [&] {
        for (const char *item : kWorldLoadedItems[static_cast<std::size_t>(menu)])
            view_.set_item_enabled(item, WorldLoaded);
    });
}

void MainForm::mnuFile_Update() { update_menu(0, "mnuFile_Update"); }
void MainForm::mnuEdit_Update() { update_menu(1, "mnuEdit_Update"); }
void MainForm::mnuView_Update() { update_menu(2, "mnuView_Update"); }
void MainForm::mnuCreate_Update() { update_menu(3, "mnuCreate_Update"); }
void MainForm::mnuGrp_Update() {
    trap("Form1", "mnuGrp_Update", [&] { view_.set_item_enabled("mnuGrp", false); });
}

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
    if (!WorldLoaded) return;
    trap_report("mdlSubMain", "Main", [] { engine::set_picture_quality(1111111111); });
}

}  // namespace braxel
