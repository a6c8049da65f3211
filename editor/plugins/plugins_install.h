#pragma once
// The plug-in host's install: the host, made last, over the places the main window gives the
// plug-ins; the window loads and sets up the plug-ins once its start-up world is due. Its unload
// step releases them.
#include "plugins/plugin_host.h"

namespace braxel {

class EditorContext;

PluginHost &install_plugins(EditorContext &ctx, PluginPlaces &places, PluginMaking making = default_plugin_making());

}  // namespace braxel
