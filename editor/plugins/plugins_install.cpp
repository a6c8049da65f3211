#include "plugins/plugins_install.h"

#include "host/editor_context.h"

namespace braxel {

PluginHost &install_plugins(EditorContext &ctx, PluginPlaces &places) {
    PluginHost &host = ctx.make<PluginHost>(places);
    ctx.on_unload([&host] { host.UnloadPlugins(); });
    return host;
}

}  // namespace braxel
