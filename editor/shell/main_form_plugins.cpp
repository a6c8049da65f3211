// The main window's load and unload of the plug-ins.
#include "errors/trail.h"
#include "plugins/plugin_host.h"
#include "plugins/plugins_install.h"
#include "shell/main_form.h"
#include "support/program_folder.h"

namespace braxel {

PluginPlaces &MainForm::plugin_places() {
    plugin_places_ = std::make_unique<PluginWindowPlaces>(
        Bands.get(), [this](const std::string &menu, const std::string &caption, int plugin) {
            view_.add_plugin_item(menu, caption, plugin);
        });
    return *plugin_places_;
}

void MainForm::LoadAndInitializePlugins() {
    PluginHost *host = part<PluginHost>();
    if (!host) return;
    host->LoadPlugins(program_folder() + "/plugins");
    ListPluginsForBands(*host, plugin_adapters_, Plugins);
    std::size_t items = Bands ? Bands->ItemTags.size() : 0;
    // The host object of the editor's services and the engine bridge.
    PluginHostObject *object = part<PluginHostObject>();
    host->InitializePlugins(object ? object->object : PluginRef(), static_cast<std::int32_t>(Doc.root_group()));
    // The View items of the plug-in bands just made run their command like the built-in ones.
    if (!Bands) return;
    for (std::size_t k = items; k < Bands->ItemTags.size(); ++k)
        add_band_item_command(Ctx->commands(), *Bands, CoolBar::BuiltInBandCount + static_cast<int>(k));
}

void MainForm::mnuImport_Click(int plugin) {
    trap_report("Form1", "mnuImport_Click", [&] {
        if (PluginHost *host = part<PluginHost>()) host->Import(plugin);
        // The polygon counts; the importer updates the trees and views through the host services.
        Status.UpdateStatusBar();
    });
}

void MainForm::mnuExport_Click(int plugin) {
    trap_report("Form1", "mnuExport_Click", [&] {
        if (PluginHost *host = part<PluginHost>()) host->Export(plugin);
    });
}

void MainForm::UnloadPlugins() {
    Plugins.clear();
    plugin_adapters_.clear();
    // The host object is let go first: a plug-in's release (a destructor calling the engine with
    // what it still holds) meets 91, not the closing editor nor an engine warning.
    if (PluginHostObject *object = part<PluginHostObject>(); object && object->services) object->services->Detach();
    if (PluginHost *host = part<PluginHost>()) host->UnloadPlugins();
}

}  // namespace braxel
