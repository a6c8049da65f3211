#include "tools/tools_install.h"

#include "files/world_files.h"
#include "grid/viewport_grids.h"
#include "host/editor_context.h"
#include "tools/key_shortcuts.h"
#include "tools/render_toggles.h"
#include "tools/tool_modes.h"
#include "tools/toolbar_clicks.h"
#include "tools/zoom_extents.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel {

namespace {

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

}  // namespace

void install_tools(EditorContext &ctx) {
    Viewports *found = ctx.part<Viewports>();
    ViewportGrids *grids = ctx.part<ViewportGrids>();
    if (!found || !grids) return;
    Viewports &views = *found;
    EditorDocument &doc = ctx.document();
    NullToolbar &null_toolbar = ctx.make<NullToolbar>();
    ToolsView *tools_view = ctx.view().tools_view();
    RenderTogglesView *toggles_view = ctx.view().toggles_view();
    if (!tools_view) tools_view = &null_toolbar;
    if (!toggles_view) toggles_view = &null_toolbar;
    ToolModes &tools = ctx.make<ToolModes>(*tools_view, views.Env.ToolMode, views.PicBoxFocused, *grids);
    RenderToggles &toggles =
        ctx.make<RenderToggles>(*toggles_view, doc.world().WorldLoaded, [&doc] { doc.repaint(); });
    KeyShortcuts &keys = ctx.make<KeyShortcuts>(tools, toggles, *toggles_view, views.PicBoxHasFocus,
                                                views.PicBoxFocused, *grids,
                                                views.Env.NavigationSpeedFactor);
    ZoomExtents &zoom = ctx.make<ZoomExtents>(views, doc.world());
    ToolCommands &c = keys.Commands;
    c.ToggleWindowMinMax = [&views] { views.ToggleWindowMinMax(); };
    c.UpdateCameras = [&doc] { doc.repaint(); };
    c.NewWorld = [&ctx] {
        if (WorldLife *life = ctx.part<WorldLife>()) life->NewWorld(false);
    };
    c.ZoomExtentAll = [&zoom] { zoom.ZoomExtentAll(); };
    c.ZoomExtentSingle = [&zoom, &views] { zoom.ZoomExtentSingle(views.PicBoxFocused); };
    c.CenterObjInView = [&zoom] { zoom.CenterObjInView(); };
    c.ToggleProjection = [&views] { views.ViewportCams[static_cast<std::size_t>(views.PicBoxFocused)].ToggleProjection(); };
    c.mnuSave = [&ctx] { ctx.commands().run("mnuSave"); };
    c.mnuHold = [&ctx] { ctx.commands().run("mnuHold"); };
    c.mnuFetch = [&ctx] { ctx.commands().run("mnuFetch"); };
    c.DeleteSelected = [&ctx] { ctx.commands().run("mnuDelete"); };
    c.LoadWorldWithOpenDialog = [&ctx] {
        if (WorldFiles *files = ctx.part<WorldFiles>()) files->LoadWorldWithOpenDialog();
    };
    ctx.make<ToolbarClicks>(tools, toggles, c, views.Env.ToolMode, doc.world().WorldLoaded);
    // The other parts wire their own: the deform part Alt+L, Alt+D, Alt+Q and Ctrl+Alt+M, the mesh
    // part the cut button's release, the lights part Alt+A, the groups part Alt+S, the cameras part
    // the custom track's keys, the plug-ins' install their share. No command follows a change of
    // the navigation speed (speed_changed stays empty).
    views.FormKeyDown = [&keys](int key, int shift) { keys.Form_KeyDown(key, shift); };
    views.FormKeyUp = [&keys](int key, int shift) { keys.Form_KeyUp(key, shift); };
    views.UpdateTransformGizmo = [&tools, &views, &doc](const PointerEvent &e) {
        const ShellWorldState &w = doc.world();
        tools.UpdateTransformGizmo(e, w.CurrSelEntityType, w.CurrSelEntityHandle,
                                   views.ViewportCams[static_cast<std::size_t>(views.PicBoxFocused)].lngSceneCamera);
    };
    // The 3D card's button around a load or a new world: released before the world there goes,
    // the card started again once the engine holds the next while the button is still pressed.
    ctx.keep(doc.events().world_opening.subscribe([&toggles] { toggles.ReleaseCardButton(); }));
    ctx.keep(doc.events().world_read.subscribe([&toggles] { toggles.CardWhilePressed(); }));
    ctx.on_unload([&views] {
        views.FormKeyDown = nullptr;
        views.FormKeyUp = nullptr;
        views.UpdateTransformGizmo = nullptr;
    });
}

}  // namespace braxel
