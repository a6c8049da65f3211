#pragma once
// The plug-in host: finds the plug-ins in the program's plugins folder, creates one object of each
// by its ProgID (registering it first when it is new), keeps those whose version range fits the
// editor, and gives each its place by kind: Import and Export items, a cool-bar band, or nothing.
// Plug-ins are called late-bound by member name; a plug-in's failure, or a C++ exception out of
// it, is that call's error and never leaves the host.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <vxplatform/automation.h>

namespace braxel {

using PluginRef = vxp::automation::ref<vxp::automation::object>;

// The editor's version as plug-ins see it.
constexpr std::int32_t kBraxelVersion = 2;
// The kinds of plug-in.
enum PluginKind : std::int32_t { kPluginImportExport = 0, kPluginWorkspace = 1, kPluginToolbar = 2 };

// One late-bound call of a plug-in member. An exception thrown out of the plug-in becomes error
// 440 with the plug-in's caption as its source; the error record holds the failure's reason.
vxp::automation::status call_plugin(vxp::automation::object &plugin, const char *member,
                                    std::vector<vxp::automation::value> &arguments,
                                    vxp::automation::value &result);

// Whether a plug-in declaring this version range (the automation enumeration of versions) works
// with editor version 2: All, V2x, V1x_ and V2x_.
bool IsCompatiblePluginVersion(std::int32_t version);
// The ProgID a plug-in file is created by: its file title and ".clsPlugin".
std::string PluginProgID(const std::string &path);

// The first index from 1 to `count` whose caption equals the text exactly (case counts), or 0.
int FindByCaption(int count, const std::function<std::string(int index)> &caption_of, const std::string &caption);

// Where the set-up puts what it makes (the main window's menus and cool bar, or a test double).
class PluginPlaces {
public:
    virtual ~PluginPlaces() = default;
    // An item after the Import (Export) submenu's existing items, its tag the plug-in's index.
    virtual void add_import_item(const std::string &caption, int plugin) = 0;
    virtual void add_export_item(const std::string &caption, int plugin) = 0;
    // The band of toolbar plug-in `plugin` with its View item; false when it has no toolbar. A
    // plug-in's failure is thrown as a RunError.
    virtual bool add_band(int plugin, const std::string &view_menu_entry) = 0;
};

// How plug-in objects are made: by ProgID, and the start of a file's registration (returning once
// it has ended or a time limit has passed).
struct PluginMaking {
    std::function<vxp::automation::status(const std::string &progid, PluginRef &out)> create;
    std::function<void(const std::string &path)> register_file;
};
// The class registry's creation, and `vxregister` from the program folder as a child process,
// waited for at most `wait_ms` milliseconds.
PluginMaking default_plugin_making(int wait_ms = 10000);

class PluginHost {
public:
    explicit PluginHost(PluginPlaces &places, PluginMaking making = default_plugin_making());
    ~PluginHost();
    PluginHost(const PluginHost &) = delete;
    PluginHost &operator=(const PluginHost &) = delete;

    // The plug-ins by index from 1 (slot 0 stays empty); PluginCount valid entries.
    std::vector<PluginRef> Plugins = std::vector<PluginRef>(1);
    std::int32_t PluginCount = 0;

    // Loads from `folder` (the program's plugins folder), then sets up with the host object and
    // the current root group.
    void LoadAndInitializePlugins(const std::string &folder, const PluginRef &host, std::int32_t root_group);
    void LoadPlugins(const std::string &folder);
    void InitializePlugins(const PluginRef &host, std::int32_t root_group);
    // Releases every plug-in. PluginCount becomes 0, so later broadcasts reach none.
    void UnloadPlugins();

    // The caption of plug-in `index` ("" when it cannot be read).
    std::string caption(int index);

    // Broadcasts to every plug-in in load order. Each stops at the first plug-in that fails and
    // raises its error with the procedure's trail line added; an empty entry fails with 91.
    void InformPluginsOfChangeInRootGrpHandle(std::int32_t root_group);
    // Also forgets which plug-ins' paint errors were reported.
    void InformPluginsOfWorldChange();
    void InformPluginsOfSelectedEntityChange();
    void InformPluginsOfKeyPress(std::int16_t &key_code, std::int16_t &shift);
    // The language's: its trail line is the language change's own.
    void InformPluginsOfChangeInUserLCID(std::int32_t lcid);
    // The viewport hooks: only plug-ins answering PluginActive with True get the event, with the
    // caller's values by reference (a change is seen by the later plug-ins and the caller). True
    // when any of them took the event.
    bool Plugin_MouseUp(std::int16_t &index, std::int16_t &button, std::int16_t &shift, float &x, float &y);
    bool Plugin_MouseMove(std::int16_t &index, std::int16_t &button, std::int16_t &shift, float &x, float &y);
    // Active plug-ins paint over the viewport's render context. A failure ends this paint's calls
    // without leaving it; it is reported (through `report`) once per plug-in until the next world.
    void Plugin_Paint(std::int16_t index, std::int32_t dc);
    // Runs plug-in i's Import (Export); its number is ignored, its failure thrown as a RunError.
    void Import(int i);
    void Export(int i);
    // Runs plug-in i's Undo or Redo for its undo record: an index below 0 or above PluginCount
    // fails with 9, index 0 or an empty entry with 91; the plug-in's error passes unchanged.
    void UndoRedoPlugin(int i, const char *member);
    // The first plug-in whose caption equals the text exactly, or 0; a Caption error goes to the caller.
    int FindPluginByCaption(const std::string &caption);
    // Whether a call of a plug-in is running (the editor may be inside it, pumping events).
    bool InPluginCall() const { return depth_ > 0; }
    // Run once when the outermost running plug-in call returns (a close asked for meanwhile).
    std::function<void()> AfterPluginCalls;
    // Reports a plug-in's paint error (the unexpected-error report unless a test replaces it).
    std::function<void(int number, const std::string &description, const std::string &source)> report;

private:
    using Arguments = std::vector<vxp::automation::value>;
    // Calls a member of plug-in i; its failure thrown as a RunError.
    vxp::automation::value call(int i, const char *member, Arguments arguments = {});
    bool active(int i);
    bool mouse_hook(const char *procedure, const char *member, std::int16_t &index, std::int16_t &button,
                    std::int16_t &shift, float &x, float &y);
    std::vector<bool> paint_reported_;
    int depth_ = 0;
    struct Running;

    PluginRef create(const std::string &path);
    void set_up(int index, const PluginRef &host, std::int32_t root_group);

    PluginPlaces &places_;
    PluginMaking making_;
};

}  // namespace braxel
