#pragma once
// The main window's side of the plug-ins' set-up: each loaded plug-in as the cool bar's bands see
// it (a ToolbarPlugin over its late-bound members), and the places the host puts the plug-ins in
// (the Import and Export submenus' items, the bands).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugins/plugin_host.h"
#include "shell/cool_bar.h"

namespace braxel {

// A loaded plug-in as the bands call it, by its index in the host: after the unload it answers
// error 91. A plug-in's failure is thrown as a RunError.
class PluginToolbar final : public ToolbarPlugin {
public:
    PluginToolbar(PluginHost &host, int index) : host_(host), index_(index) {}
    int PluginType() override;
    std::string Caption() override;
    PluginToolbarObject *GetToolbarObject() override;
    void RestoreToolbar() override;
    int ToolbarPluginRank() override;
    void SetToolbarPluginRank(int rank) override;
    void SetCoolbarIndex(int index) override;
    int CoolbarBandIndex() override;
    void SetCoolbarBandIndex(int index) override;

private:
    int read_whole(const char *member);
    void write(const char *member, int value);
    vxp::automation::value call(const char *member, std::vector<vxp::automation::value> arguments = {});

    PluginHost &host_;
    int index_;
    PluginRef toolbar_;
    PluginToolbarObject object_;
};

// The places in the main window: menu items through `add_item` (submenu name, caption, plug-in
// index), bands through the cool bar (none: no band).
class PluginWindowPlaces final : public PluginPlaces {
public:
    using AddItem = std::function<void(const std::string &menu, const std::string &caption, int plugin)>;
    PluginWindowPlaces(CoolBar *bands, AddItem add_item) : bands_(bands), add_item_(std::move(add_item)) {}
    void add_import_item(const std::string &caption, int plugin) override;
    void add_export_item(const std::string &caption, int plugin) override;
    bool add_band(int plugin, const std::string &view_menu_entry) override;

private:
    CoolBar *bands_;
    AddItem add_item_;
};

// The bands' view of the host's plug-ins, in load order (index j at j - 1): fills `plugins` with
// one adapter per plug-in, kept in `adapters`.
void ListPluginsForBands(PluginHost &host, std::vector<std::unique_ptr<PluginToolbar>> &adapters,
                         std::vector<ToolbarPlugin *> &plugins);

}  // namespace braxel
