#pragma once
// The plug-in host's install: the host, made last, over the places the main window gives the
// plug-ins; the window loads and sets up the plug-ins once its start-up world is due. Its unload
// step releases them.
#include "plugins/host_services.h"
#include "plugins/plugin_host.h"

namespace braxel {

class EditorContext;

// The host object handed to the plug-ins' SetHost: the services over the parts installed before.
// The unload detaches it (a plug-in that kept it meets 91 from then on) after the plug-ins go.
struct PluginHostObject {
    PluginHostObject() = default;
    PluginHostObject(const PluginHostObject &) = delete;
    PluginHostObject &operator=(const PluginHostObject &) = delete;
    ~PluginHostObject() {
        if (services) services->Detach();
    }
    HostServices *services = nullptr;  // owned by `object`
    PluginRef object;
};
// The hooks of the host services, filled from the context's parts (empty where a part is missing).
HostServiceHooks host_service_hooks(EditorContext &ctx);

PluginHost &install_plugins(EditorContext &ctx, PluginPlaces &places, PluginMaking making = default_plugin_making());

}  // namespace braxel
