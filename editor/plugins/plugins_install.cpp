/*
 * Ties the plug-in host to the editor in both directions. host_service_hooks gathers the functions
 * by which plug-ins act on the trees, markers, viewports, status bar and history; install_plugins
 * wraps them in the host object and connects the host to the editor's events. Parts are looked up
 * once, while the hooks are built, so a part installed later is not seen. The lambdas hold plain
 * pointers and references, so what they name must live as long as they are used. At unload the
 * host object is detached before the plug-ins are released.
 */
#include "plugins/plugins_install.h"

#include "engine/camera_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "groups/group_tree.h"
#include "cameras/cam_tree.h"
#include "host/editor_context.h"
#include "host/editor_document.h"
#include "host/entity_kind.h"
#include "locale/locale_resources.h"
#include "markers/scene_markers.h"
#include "host/visibility_services.h"
#include "plugins/light_nodes.h"
#include "plugins/plugin_action.h"
#include "prefs/preferences.h"
#include "selection/selection_commands.h"
#include "tools/key_shortcuts.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {

// A plain function, because KeyedLightNodes takes a function pointer.
std::string engine_name(std::uint32_t entity) { return engine::entity_name(entity); }

// A part the window lacks: the service fails with 91.
template <class T>
T &need(T *part) {
    // Tested when a service is used and not when the hooks are built, so an editor without, say,
    // the group tree still offers the other services.
    if (!part) raise_error(91);
    return *part;
}

}  // namespace

HostServiceHooks host_service_hooks(EditorContext &ctx) {
    EditorDocument &doc = ctx.document();
    HostServiceHooks h;
    Viewports *views = ctx.part<Viewports>();
    GroupTree *groups = ctx.part<GroupTree>();
    CamTree *cams = ctx.part<CamTree>();
    SceneMarkers *markers = ctx.part<SceneMarkers>();
    // The lights part's tree when it is installed (tests may provide nodes of their own).
    LightNodes *lights = ctx.part<LightNodes>();
    if (!lights) {
        VisibilityServices *vis = ctx.part<VisibilityServices>();
        // Without the visibility services the null pointer makes KeyedLightNodes fall back on a
        // tree of its own, so lights is never null in the hooks below.
        lights = &ctx.make<KeyedLightNodes>(vis ? vis->LightNodes : nullptr, &engine_name);
    }
    // Without viewports these four hooks are left unassigned, unlike the tree hooks, which are set
    // in any case and raise 91 when used.
    if (views) {
        h.current_viewport_window = [views] {
            return static_cast<std::int32_t>(views->view().viewport_window(views->PicBoxFocused));
        };
        h.current_camera = [views] {
            // The focused index is read at each call, so the answer follows the focus; at() throws
            // on an index outside the list.
            return static_cast<std::int32_t>(views->ViewportCams.at(static_cast<std::size_t>(views->PicBoxFocused)).lngSceneCamera);
        };
        h.repaint_single = [views](int index) { views->UpdateCamerasSingle(index); };
        h.repaint_all = [views] { views->UpdateCameras(); };
    }
    h.add_group_node = [groups](std::uint32_t group, std::uint32_t father) {
        KeyedTree &nodes = need(groups).nodes();
        // Father 0 means no parent and gives an empty parent key; any other handle is turned into
        // the key of its node.
        nodes.add(father ? group_key(father) : std::string(), group_key(group), engine::entity_name(group), kGroupImage);
        groups->PopulateRecursive(group);
    };
    h.remove_group_node = [groups](std::uint32_t group) { need(groups).nodes().remove(group_key(group)); };
    h.add_cam_tree_node = [cams](int type, std::uint32_t handle) { need(cams).AddNode(type, handle); };
    h.remove_cam_tree_node = [cams](int type, std::uint32_t handle) { need(cams).RemoveNode(type, handle); };
    h.add_light_node = [lights](std::uint32_t light) { lights->AddLightNode(light); };
    h.remove_light_node = [lights](std::uint32_t light) { lights->RemoveLightNode(light); };
    h.hide = [groups, cams, markers, lights](int kind, std::uint32_t handle, bool hide) {
        switch (kind) {
        case kEntityGroup:
            // The tree comes first: when it is missing, need raises 91 before the engine is
            // touched, and the group stays as it was.
            need(groups).nodes().set_image(group_key(handle), hide ? kGroupHiddenImage : kGroupImage);
            engine::group_disable(handle, hide ? 1 : 0);
            break;
        case kEntityCamera:
            need(cams).nodes().set_image(cam_tree_key(kEntityCamera, handle), hide ? kCamHiddenImage : kCamImage);
            need(markers).CameraGrps.HideUnhide(handle, hide ? 1 : 0);
            break;
        case kEntityLight:
            lights->LightHide(handle, hide);
            need(markers).LightGrps.HideUnhide(handle, hide ? 1 : 0);
            break;
        // Other kinds are ignored without an error.
        default: break;
        }
    };
    if (auto *select = ctx.part<SelectionCommands>())
        h.selection_follow_up = [select] { select->ThingsToDoOnSelectedEntityChange(); };
    StatusServices &status = ctx.status();
    MainFormView &view = ctx.view();
    h.busy = [&status](bool reset) { status.SetMousePtrToHourGlass(reset); };
    h.status_text = [&view](const std::string &text) { view.set_panel_text(6, text); };
    h.progress_mode = [&status](bool on) { status.SetStatusBarToProgressMode(on); };
    h.progress_max = [&status](float max) { status.SetStatusProgressMax(max); };
    h.progress_value = [&status](float value) { status.SetStatusProgressCurrent(value); };
    h.add_plugin_action = [&doc](std::int32_t index) { AddPluginAction(doc.undo(), index); };
    h.clear_history = [&doc] { ClearUndoRedoObject(doc.undo()); };
    Preferences &prefs = ctx.prefs();
    // Read through the reference at each call, so a changed preference takes effect at once.
    h.decimals = [&prefs] { return prefs.SignificantDecimals; };
    // A handle is live only if the engine answers exactly 1 for the kind asked; a live handle of
    // another kind does not count.
    h.is_live = [](int kind, std::uint32_t handle) {
        switch (kind) {
        case kEntityGroup: return engine::is_group(handle) == 1;
        case kEntityCamera: return engine::is_camera(handle) == 1;
        case kEntityTrack: return engine::is_track(handle) == 1;
        case kEntityLight: return engine::is_light(handle) == 1;
        case kEntityBackground: return engine::is_background(handle) == 1;
        case kEntityPolygon: return engine::is_polygon(handle) == 1;
        default: return false;
        }
    };
    return h;
}

PluginHost &install_plugins(EditorContext &ctx, PluginPlaces &places, PluginMaking making) {
    PluginHost &host = ctx.make<PluginHost>(places, std::move(making));
    EditorDocument &doc = ctx.document();
    // Without a history there is nothing to register the maker with, and the rest of the
    // installation goes on.
    if (ActionUndoRedo_Stack *stack = doc.undo_stack()) register_plugin_records(*stack, host);
    PluginHostObject &object = ctx.make<PluginHostObject>();
    HostServiceHooks hooks = host_service_hooks(ctx);
    // Added here because host_service_hooks does not know the host. It reads the count at each
    // call: 0 before loading and again after unloading.
    hooks.plugin_count = [&host] { return host.PluginCount; };
    // The plain pointer stays in services for the Detach at unload, while object holds the
    // reference.
    object.services = new HostServices(doc, std::move(hooks));
    object.object = PluginRef(object.services);
    // The plug-ins hear of each new world, root group, selection, language and viewport key; an
    // error goes to the command or event that caused the change.
    ctx.keep(doc.events().world_loaded.subscribe([&host] { host.InformPluginsOfWorldChange(); }));
    ctx.keep(doc.events().selection_changed.subscribe([&host] { host.InformPluginsOfSelectedEntityChange(); }));
    doc.world().InformPluginsOfRootGroup = [&host, &doc] {
        host.InformPluginsOfChangeInRootGrpHandle(static_cast<std::int32_t>(doc.root_group()));
    };
    set_language_listeners({[&host](std::int32_t lcid) { host.InformPluginsOfChangeInUserLCID(lcid); }});
    if (KeyShortcuts *keys = ctx.part<KeyShortcuts>())
        keys->Commands.InformPluginsOfKeyPress = [&host](int key, int shift) {
            // The host takes 16-bit variables by reference, so narrowed copies are made; nothing
            // is copied back to the key handler.
            auto k = static_cast<std::int16_t>(key), s = static_cast<std::int16_t>(shift);
            host.InformPluginsOfKeyPress(k, s);
        };
    if (Viewports *views = ctx.part<Viewports>()) {
        // Here the viewport's own variables are passed on, so what a plug-in writes reaches the
        // caller.
        views->PluginMouseMove = [&host](std::int16_t &i, std::int16_t &b, std::int16_t &s, float &x, float &y) {
            return host.Plugin_MouseMove(i, b, s, x, y);
        };
        views->PluginMouseUp = [&host](std::int16_t &i, std::int16_t &b, std::int16_t &s, float &x, float &y) {
            return host.Plugin_MouseUp(i, b, s, x, y);
        };
        views->PluginPaint = [&host](int index, std::uint32_t dc) {
            host.Plugin_Paint(static_cast<std::int16_t>(index), static_cast<std::int32_t>(dc));
        };
    }
    ctx.on_unload([&host, &doc, &object] {
        // The language and root group calls are cut first, so a change during the unload reaches
        // no plug-in that is being released.
        set_language_listeners({});
        doc.world().InformPluginsOfRootGroup = nullptr;
        // The editor is going: a plug-in that kept the host object meets 91 from now on, its own
        // release (a destructor calling the engine with what it still holds) included, so nothing
        // of the closing editor is reached and no engine warning opens during the close.
        object.services->Detach();
        host.UnloadPlugins();
    });
    // Nothing is loaded yet: the caller still has to run LoadAndInitializePlugins.
    return host;
}

}  // namespace braxel
