// A plug-in that fails on purpose, built from the framework's public headers as a plug-in author
// builds one. Its file title is Faulty and its caption "Faulty". The environment says how it fails:
//   FAULTY_PLUGIN_LOG     a file to which it appends the members the editor calls and the answers
//                         (error numbers, 0 for success) the editor's services give it
//   FAULTY_PLUGIN_ACTIVE  1: it answers PluginActive with True, so it gets the paints
//   FAULTY_PLUGIN_FAIL    the members that fail, separated by commas
//   FAULTY_PLUGIN_MODE    how they fail: "throw" a C++ exception ("thrown by <member>"), "error" its
//                         own error 31001 ("raised by <member>", source "Faulty"), "handle" handing
//                         the editor handles that name nothing (the selected entity, a selection
//                         entry, a tree node, a hidden group) and asking it to follow the selection,
//                         "keep" keeping the host and its framework object for an exit handler that
//                         calls both after the editor has gone, "log" reporting to the editor's log
//                         in a loop (FAULTY_PLUGIN_REPEATS times the same message of 20,000 bytes,
//                         then one line saying it is done; with FAULTY_PLUGIN_COUNTER 1 each
//                         message carries its number, and the member then fails with its own error)
// Whatever the mode, when it learns its index it colours the group "green" (when the world has
// one) through its framework object and records that change on the editor's undo history, so the
// world has something to save; and its destructor asks the engine for the name of a handle that
// names nothing, as a careless plug-in's clean-up does.
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <hobrin/interfaces.h>

namespace {

using namespace hobrin;
namespace a = vxp::automation;
constexpr status ok = a::ok;
constexpr Long kNoSuchHandle = 0x7ff1234;

std::string env(const char *name) {
    const char *v = std::getenv(name);
    return v ? v : "";
}

void record(const std::string &line) {
    std::string file = env("FAULTY_PLUGIN_LOG");
    if (!file.empty()) std::ofstream(file, std::ios::app) << line << "\n";
}

bool failing(const char *member) { return ("," + env("FAULTY_PLUGIN_FAIL") + ",").find(std::string(",") + member + ",") != std::string::npos; }

// A late-bound call; its answer recorded as "<what> <error number or 0>".
Value ask(const Object &target, const char *member, std::vector<Value> arguments, const std::string &what) {
    Value result;
    if (!target) {
        record(what + " none");
        return result;
    }
    status st = target->call(member, arguments, result);
    record(what + " " + std::to_string(st == ok ? 0 : a::get_error_info().number));
    a::clear_error_info();
    return result;
}

// What a plug-in that kept its host calls once the program is ending.
Object g_kept_host, g_kept_framework;
void call_kept_objects_at_exit() {
    ask(g_kept_host, "GetAppLCID", {}, "at exit GetAppLCID");
    ask(g_kept_host, "SetSelectedEntity", {Value(Long{1}), Value(kNoSuchHandle)}, "at exit SetSelectedEntity");
    ask(g_kept_framework, "VORNIX_group_get_name", {Value(kNoSuchHandle)}, "at exit VORNIX_group_get_name");
    ask(g_kept_framework, "UpdateCameras", {}, "at exit UpdateCameras");
}

class FaultyPlug final : public IPlug {
public:
    ~FaultyPlug() override {
        // The framework object asks the host, which the editor has let go by now.
        ask(framework_, "VORNIX_group_get_name", {Value(kNoSuchHandle)}, "released VORNIX_group_get_name");
    }

    status NewWorldLoaded() override { return member("NewWorldLoaded"); }
    status SetHost(Object &host) override {
        host_ = host;
        if (host && !framework_) {
            a::create_object("Hobrin_Braxel.PluginFramework", framework_);
            a::clear_error_info();
        }
        if (framework_) ask(framework_, "SetHost", {Value(host_)}, "framework SetHost");
        return member("SetHost");
    }
    status get_PluginType(Long *r) override { return *r = 1, member("PluginType"); }
    status Undo() override { return member("Undo"); }
    status Redo() override { return member("Redo"); }
    status SelectedEntityChanged() override { return member("SelectedEntityChanged"); }
    status ViewPortClick(Integer &) override { return ok; }
    status ViewPortMouseUp(Integer &, Integer &, Integer &, float &, float &, bool *r) override {
        return *r = false, member("ViewPortMouseUp");
    }
    status ViewPortMouseDown(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortMouseMove(Integer &, Integer &, Integer &, float &, float &, bool *r) override {
        return *r = false, member("ViewPortMouseMove");
    }
    status ViewPortPaint(Integer, Long) override { return member("ViewPortPaint"); }
    status get_Caption(std::string *r) override { return *r = "Faulty", ok; }
    status get_ViewMenuEntry(std::string *r) override { return *r = "Faulty", ok; }
    status get_PluginActive(bool *r) override {
        *r = env("FAULTY_PLUGIN_ACTIVE") == "1";
        return member("PluginActive");
    }
    status SetRootGroup(Long) override { return member("SetRootGroup"); }
    status get_CompatibleBraxelVersion(Long *r) override { return *r = 0, ok; }
    status get_MyPluginIndex(Long *r) override { return *r = index_, ok; }
    status put_MyPluginIndex(Long v) override {
        index_ = v;
        change_the_world();
        return member("MyPluginIndex");
    }
    status SetApplicationLCID(Long) override { return member("SetApplicationLCID"); }
    status KeyPress(Integer, Integer) override { return member("KeyPress"); }
    status get_CanImport(bool *r) override { return *r = false, ok; }
    status get_CanExport(bool *r) override { return *r = false, ok; }
    status Import(Long *r) override { return *r = 0, member("Import"); }
    status Export(Long *r) override { return *r = 0, member("Export"); }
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
    // Every member the editor calls: recorded, then failing as the environment asks.
    status member(const char *name) {
        record(name);
        if (!failing(name)) return ok;
        const std::string mode = env("FAULTY_PLUGIN_MODE");
        if (mode == "throw") throw std::runtime_error(std::string("thrown by ") + name);
        if (mode == "error") return a::fail(31001, "Faulty", std::string("raised by ") + name);
        if (mode == "handle") hand_bad_handles(name);
        if (mode == "keep") keep_for_exit();
        if (mode == "log") {
            log_in_a_loop(name);
            if (env("FAULTY_PLUGIN_COUNTER") == "1") return a::fail(31001, "Faulty", std::string("raised by ") + name);
        }
        return ok;
    }

    void log_in_a_loop(const std::string &in) {
        const int repeats = std::atoi(env("FAULTY_PLUGIN_REPEATS").c_str());
        const bool counter = env("FAULTY_PLUGIN_COUNTER") == "1";
        const std::string report = " reports " + std::string(20000, 'r');
        int failed = 0;
        for (int i = 0; i <= repeats; ++i) {
            Value type(Long{2}), result;
            const std::string text = i == repeats ? in + " done" : in + (counter ? " " + std::to_string(i) : "") + report;
            std::vector<Value> arguments{Value(text), Value(a::byref{&type})};
            if (!host_ || host_->call("LogMessage", arguments, result) != ok) ++failed;
            a::clear_error_info();
        }
        record(in + " logged " + std::to_string(repeats + 1) + ", failed " + std::to_string(failed));
    }

    void hand_bad_handles(const std::string &in) {
        if (handing_) return;  // the follow-up below calls this plug-in back
        handing_ = true;
        const Value bad(kNoSuchHandle);
        ask(host_, "SetSelectedEntity", {Value(Long{1}), bad}, in + " SetSelectedEntity");
        ask(host_, "SetPrevSelectedEntity", {Value(Long{4}), bad}, in + " SetPrevSelectedEntity");
        ask(host_, "SelObjectsAddGrp", {bad}, in + " SelObjectsAddGrp");
        Value added = ask(host_, "AddGroup", {bad, Value(Long{0})}, in + " AddGroup");
        Long answer = 0;
        a::as_long(added, answer);
        record(in + " AddGroup answered " + std::to_string(answer));
        ask(host_, "HideUnhideGroup", {bad, Value(true)}, in + " HideUnhideGroup");
        ask(host_, "AddPluginAction", {Value(Long{99})}, in + " AddPluginAction");
        ask(host_, "SelectedEntityChangedPostProcessing", {}, in + " SelectedEntityChangedPostProcessing");
        handing_ = false;
    }

    void keep_for_exit() {
        if (g_kept_host) return;
        g_kept_host = host_;
        g_kept_framework = framework_;
        std::atexit(call_kept_objects_at_exit);
        record("kept");
    }

    void change_the_world() {
        Value green = ask(framework_, "VORNIX_group_get_using_name", {Value(std::string("green"))}, "green found");
        Long group = 0;
        if (!a::as_long(green, group) || group == 0) return;
        ask(framework_, "VORNIXGroupSetColor", {Value(group), Value(Long{10}), Value(Long{20}), Value(Long{30})},
             "green coloured");
        ask(host_, "AddPluginAction", {Value(index_)}, "change recorded");
    }

    Object host_, framework_;
    Long index_ = 0;
    bool handing_ = false;
};

}  // namespace

extern "C" {
extern "C" VXP_CLASS_IDS const char *const vxp_class_ids[];
const char *const vxp_class_ids[] = {"Faulty.clsPlugin", nullptr};
HOBRIN_API vxp::automation::object *vxp_create_object(const char *) { return new FaultyPlug; }
}
