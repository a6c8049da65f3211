#include "plugins/plugins_install.h"

#include "host/editor_context.h"
#include "host/editor_document.h"
#include "locale/locale_resources.h"
#include "tools/key_shortcuts.h"
#include "viewports/viewports.h"

namespace braxel {

PluginHost &install_plugins(EditorContext &ctx, PluginPlaces &places, PluginMaking making) {
    PluginHost &host = ctx.make<PluginHost>(places, std::move(making));
    EditorDocument &doc = ctx.document();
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
            auto k = static_cast<std::int16_t>(key), s = static_cast<std::int16_t>(shift);
            host.InformPluginsOfKeyPress(k, s);
        };
    if (Viewports *views = ctx.part<Viewports>()) {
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
    ctx.on_unload([&host, &doc] {
        set_language_listeners({});
        doc.world().InformPluginsOfRootGroup = nullptr;
        host.UnloadPlugins();
    });
    return host;
}

}  // namespace braxel
