// A plug-in library for the window tests: it appends every call the editor makes to the file named
// by RECORDING_PLUGIN_LOG ("Member" or "Member=<number>", "SetHost=host" or "SetHost=none"), and its
// Import drives the host's progress bar: shown, maximum 200, value 50, left shown. It misbehaves on
// request: the member named in RECORDING_PLUGIN_FAIL raises error 5 ("raise") or throws a C++
// exception ("throw") as RECORDING_PLUGIN_MODE says; RECORDING_PLUGIN_ACTIVE=1 makes it active.
// With RECORDING_PLUGIN_FACADE=1 it makes a framework object at SetHost and drives the progress bar
// through it; the member named in RECORDING_PLUGIN_DROP then releases that object and the host
// ("dropped" recorded), as a plug-in may do inside any call.
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <hobrin/interfaces.h>

namespace {

using namespace hobrin;
namespace a = vxp::automation;
constexpr status ok = a::ok;

void record(const std::string &entry) {
    if (const char *file = std::getenv("RECORDING_PLUGIN_LOG")) std::ofstream(file, std::ios::app) << entry << "\n";
}
void record(const std::string &member, long long n) { record(member + "=" + std::to_string(n)); }

// The member's misbehaviour when the environment asks for it, else ok.
status misbehave(const char *member) {
    const char *failing = std::getenv("RECORDING_PLUGIN_FAIL");
    if (!failing || std::string(failing) != member) return ok;
    const char *mode = std::getenv("RECORDING_PLUGIN_MODE");
    if (mode && std::string(mode) == "throw") throw std::runtime_error(std::string("thrown by ") + member);
    return a::fail(5, "Recorder", std::string("raised by ") + member);
}
bool asked(const char *variable, const char *value) {
    const char *v = std::getenv(variable);
    return v && std::string(v) == value;
}
bool active() {
    const char *on = std::getenv("RECORDING_PLUGIN_ACTIVE");
    return on && std::string(on) == "1";
}

class RecordingPlug final : public IPlug {
public:
    status NewWorldLoaded() override { return record("NewWorldLoaded"), misbehave("NewWorldLoaded"); }
    status SetHost(Object &host) override {
        host_ = host;
        record(std::string("SetHost=") + (host ? "host" : "none"));
        if (!asked("RECORDING_PLUGIN_FACADE", "1") || !host) return ok;
        if (status st = a::create_object("Hobrin_Braxel.PluginFramework", facade_); st != ok) return st;
        std::vector<a::value> arguments{a::value(host_)};
        a::value ignored;
        return facade_->call("SetHost", arguments, ignored);
    }
    status get_PluginType(Long *r) override { return record("PluginType"), *r = 0, ok; }
    status Undo() override { return record("Undo"), misbehave("Undo"); }
    status Redo() override { return record("Redo"), misbehave("Redo"); }
    status SelectedEntityChanged() override { return record("SelectedEntityChanged"), misbehave("SelectedEntityChanged"); }
    status ViewPortClick(Integer &) override { return ok; }
    status ViewPortMouseUp(Integer &, Integer &, Integer &, float &, float &, bool *r) override {
        return *r = false, misbehave("ViewPortMouseUp");
    }
    status ViewPortMouseDown(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortMouseMove(Integer &, Integer &, Integer &, float &, float &, bool *r) override {
        return *r = false, misbehave("ViewPortMouseMove");
    }
    status ViewPortPaint(Integer, Long) override { return misbehave("ViewPortPaint"); }
    status get_Caption(std::string *r) override { return *r = "Recorder", ok; }
    status get_ViewMenuEntry(std::string *r) override { return record("ViewMenuEntry"), *r = "Recorder", ok; }
    status get_PluginActive(bool *r) override { return *r = active(), misbehave("PluginActive"); }
    status SetRootGroup(Long g) override { return record("SetRootGroup", g), misbehave("SetRootGroup"); }
    status get_CompatibleBraxelVersion(Long *r) override { return record("CompatibleBraxelVersion"), *r = 0, ok; }
    status get_MyPluginIndex(Long *r) override { return *r = index_, ok; }
    status put_MyPluginIndex(Long v) override { return record("MyPluginIndex", v), index_ = v, ok; }
    status SetApplicationLCID(Long v) override { return record("SetApplicationLCID", v), misbehave("SetApplicationLCID"); }
    status KeyPress(Integer k, Integer) override {
        record("KeyPress", k);
        drop("KeyPress");
        return misbehave("KeyPress");
    }
    status get_CanImport(bool *r) override { return record("CanImport"), *r = true, ok; }
    status get_CanExport(bool *r) override { return record("CanExport"), *r = true, ok; }
    status Import(Long *r) override {
        record("Import");
        *r = 0;
        if (status st = misbehave("Import"); st != ok) return st;
        return progress();
    }
    status Export(Long *r) override { return *r = 0, misbehave("Export"); }
    status GetToolbarObject(Object *r) override { return r->reset(), ok; }
    status ResetToolbar() override { return ok; }
    status SaveToolbar() override { return ok; }
    status RestoreToolbar() override { return ok; }
    status get_CoolbarIndex(Long *r) override { return *r = 0, ok; }
    status put_CoolbarIndex(Long) override { return ok; }
    status get_CoolbarBandIndex(Long *r) override { return *r = 0, ok; }
    status put_CoolbarBandIndex(Long) override { return ok; }
    status get_ToolbarPluginRank(Long *r) override { return *r = 0, ok; }
    status put_ToolbarPluginRank(Long) override { return ok; }
    status SetPlugParent(Object &) override { return ok; }
    status ResetPlugParent() override { return ok; }

private:
    void drop(const char *member) {
        if (!asked("RECORDING_PLUGIN_DROP", member)) return;
        facade_.reset();
        host_.reset();
        dropped_ = true;
        record("dropped");
    }
    // A service through the facade when there is one, else the host; nothing once both are gone.
    status host_call(const char *member, a::value argument) {
        Object &to = facade_ ? facade_ : host_;
        if (!to) return ok;
        std::vector<a::value> arguments{std::move(argument)};
        a::value result;
        return to->call(member, arguments, result);
    }
    status progress() {
        if (dropped_) return ok;
        if (!host_) return a::fail(91);
        status st = host_call("SetStatusBarToProgressMode", a::value(true));
        if (st == ok) st = host_call("SetStatusProgressMax", a::value(Long{200}));
        if (st == ok) st = host_call("SetStatusProgressCurrent", a::value(Long{50}));
        return st;
    }

    Object host_, facade_;
    bool dropped_ = false;
    Long index_ = 0;
};

}  // namespace

extern "C" {
extern "C" VXP_CLASS_IDS const char *const vxp_class_ids[];
const char *const vxp_class_ids[] = {"Recorder.clsPlugin", nullptr};
HOBRIN_API vxp::automation::object *vxp_create_object(const char *) { return new RecordingPlug; }
}
