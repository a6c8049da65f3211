/*
 * Reaches a loaded plug-in by member name and turns its late-bound answers into plain numbers,
 * text and a toolbar record for the cool bar. Reads and writes of a plug-in's members go through
 * one call, which looks the plug-in up again by index and throws a RunError on failure. Reads of
 * the toolbar object itself are lenient and fall back to 0. Menu items and bands are passed on to
 * whatever the main window supplied.
 */
#include "shell/plugin_places.h"

#include "errors/run_error.h"

namespace braxel {

namespace a = vxp::automation;

namespace {

// The interface id under which a toolkit-made object hands over its widget.
constexpr const char *kWidgetInterface = "twirlex.widget";

// Copies the pending error before clearing it, so the next call starts without it; a number of 0
// is thrown as error 5.
[[noreturn]] void raise_call_error() {
    a::error_info e = a::get_error_info();
    a::clear_error_info();
    throw RunError(e.number ? e.number : 5, e.description, e.source);
}


// A property of the toolbar object read by name; 0 when it has none or it fails.
double toolbar_number(a::object &toolbar, const char *member) {
    std::vector<a::value> none;
    a::value result;
    double number = 0;
    if (call_plugin(toolbar, member, none, result) != a::ok || !a::as(result, number)) number = 0;
    a::clear_error_info();
    return number;
}

}  // namespace

a::value PluginToolbar::call(const char *member, std::vector<a::value> arguments) {
    // Checked on every call, because the plug-in may be unloaded while this adapter lives; valid
    // indexes start at 1.
    if (index_ < 1 || index_ > host_.PluginCount || !host_.Plugins[static_cast<std::size_t>(index_)])
        throw RunError(91, error_description(91), "Braxel.mdlPlugins");
    PluginRef plugin = host_.Plugins[static_cast<std::size_t>(index_)];  // held during the call
    a::value result;
    if (call_plugin(*plugin.get(), member, arguments, result) != a::ok) raise_call_error();
    return result;
}

int PluginToolbar::read_whole(const char *member) {
    std::int32_t n = 0;
    if (!a::as(call(member), n)) raise_call_error();
    return n;
}

void PluginToolbar::write(const char *member, int value) { call(member, {a::value(value)}); }

int PluginToolbar::PluginType() { return read_whole("PluginType"); }

std::string PluginToolbar::Caption() {
    std::string text;
    if (!a::as(call("Caption"), text)) raise_call_error();
    return text;
}

PluginToolbarObject *PluginToolbar::GetToolbarObject() {
    PluginRef toolbar;
    if (!a::as(call("GetToolbarObject"), toolbar)) raise_call_error();
    toolbar_ = toolbar;
    if (!toolbar_) return nullptr;
    a::object &t = *toolbar_.get();
    // A toolbar that refuses 0 for Top or Left is still used: the results are dropped and the
    // pending error is cleared below.
    for (const char *side : {"Top", "Left"}) {
        std::vector<a::value> zero{a::value(std::int32_t{0})};
        a::value ignored;
        call_plugin(t, side, zero, ignored);
    }
    a::clear_error_info();
    // Starts from a blank record so nothing of an earlier toolbar stays; the caller gets a pointer
    // into this adapter, overwritten by the next call.
    object_ = PluginToolbarObject{};
    object_.hwnd = static_cast<std::uint32_t>(toolbar_number(t, "hwnd"));
    object_.width = toolbar_number(t, "width");
    object_.height = toolbar_number(t, "height");
    object_.widget = t.query_interface(kWidgetInterface);
    return &object_;
}

void PluginToolbar::RestoreToolbar() { call("RestoreToolbar"); }
int PluginToolbar::ToolbarPluginRank() { return read_whole("ToolbarPluginRank"); }
void PluginToolbar::SetToolbarPluginRank(int rank) { write("ToolbarPluginRank", rank); }
void PluginToolbar::SetCoolbarIndex(int index) { write("CoolbarIndex", index); }
int PluginToolbar::CoolbarBandIndex() { return read_whole("CoolbarBandIndex"); }
void PluginToolbar::SetCoolbarBandIndex(int index) { write("CoolbarBandIndex", index); }

void PluginWindowPlaces::add_import_item(const std::string &caption, int plugin) {
    if (add_item_) add_item_("mnuImportFile", caption, plugin);
}

void PluginWindowPlaces::add_export_item(const std::string &caption, int plugin) {
    if (add_item_) add_item_("mnuExportFile", caption, plugin);
}

bool PluginWindowPlaces::add_band(int plugin, const std::string &view_menu_entry) {
    return bands_ && bands_->AddPluginBand(plugin, view_menu_entry);
}

void ListPluginsForBands(PluginHost &host, std::vector<std::unique_ptr<PluginToolbar>> &adapters,
                         std::vector<ToolbarPlugin *> &plugins) {
    // Cleared first, as its raw pointers point to the adapters.
    plugins.clear();
    adapters.clear();
    for (int i = 1; i <= host.PluginCount; ++i) {
        // Each adapter is its own heap object, so the pointer taken next stays good when the
        // vector grows; with three plug-ins, index 3 lands at position 2.
        adapters.push_back(std::make_unique<PluginToolbar>(host, i));
        plugins.push_back(adapters.back().get());
    }
}

}  // namespace braxel
