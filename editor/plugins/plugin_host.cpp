/*
 * Loads plug-in objects into a table numbered from 1, introduces each to the editor, and then
 * forwards editor events and commands to them by member name. Calls pass through two layers:
 * call_plugin turns an exception into a failed status with an error record, and PluginHost::call
 * turns a failed status into a RunError and counts how deeply calls are nested. Set-up uses the
 * lower layer, so a failing step is reported and the next one still runs; broadcasts, hooks and
 * commands use the upper one. Loading must precede initializing, because the index a plug-in is
 * told is its slot in the table.
 */
#include "plugins/plugin_host.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <vxplatform/messages.h>
#include <vxplatform/text_bounds.h>

#include "errors/err_log.h"
#include "errors/run_error.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "support/file_listing.h"
#include "support/program_folder.h"

extern char **environ;

namespace braxel {

namespace a = vxp::automation;

namespace {

constexpr int kMsgPlugin = 155;
constexpr int kMsgNotCompatible = 156;
constexpr int kMsgFailedLoading = 157;
constexpr int kMsgProblemInitializing = 158;

void show_information(const std::string &text) {
    vxp::box_request box;
    box.text = text;
    box.caption = app_locale().AppTitle;
    box.icon = vxp::box_icon::information;
    vxp::show_box(box);
}

// A property read or a call without arguments; false (error record set) when it fails.
template <class T>
bool read(a::object &plugin, const char *member, T &out) {
    std::vector<a::value> none;
    a::value result;
    if (call_plugin(plugin, member, none, result) != a::ok) return false;
    return a::as(result, out);
}

bool call_with(a::object &plugin, const char *member, a::value argument) {
    std::vector<a::value> arguments{std::move(argument)};
    a::value result;
    return call_plugin(plugin, member, arguments, result) == a::ok;
}

// Starts the registration tool on a file and waits for it at most `wait_ms` milliseconds.
void run_registration(const std::string &path, int wait_ms) {
    std::string tool = program_folder() + "/vxregister";
    // posix_spawn wants a null-terminated array of mutable strings: the tool itself stands first,
    // as argv[0], and the path is its single argument.
    std::vector<char *> argv{tool.data(), const_cast<char *>(path.c_str()), nullptr};
    pid_t child = 0;
    // A tool that cannot be started is passed over in silence; the second creation in
    // PluginHost::create decides the outcome.
    if (posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the child runs. Its id (ended) and -1 (error) both
        // end the wait, and the exit status is not looked at.
        if (waitpid(child, &status, WNOHANG) != 0) return;
        if (std::chrono::steady_clock::now() >= until) return;  // left to finish on its own
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

namespace {

// The plug-in's caption, the source of a failure it did not name itself ("" when unreadable).
std::string source_of(a::object &plugin) {
    // Asking for the caption can overwrite the record of the failure being described, so it is
    // saved here and put back whether or not the call throws.
    a::error_info kept = a::get_error_info();
    std::string source;
    try {
        std::vector<a::value> none;
        a::value caption;
        // Called directly and not through call_plugin, which would come back here if Caption threw
        // as well, and recurse.
        if (plugin.call("Caption", none, caption) == a::ok) a::as(caption, source);
    } catch (...) {
    }
    a::set_error_info(kept);
    return source;
}

}  // namespace

a::status call_plugin(a::object &plugin, const char *member, std::vector<a::value> &arguments, a::value &result) {
    a::status st;
    try {
        st = plugin.call(member, arguments, result);
    } catch (...) {
        // Throwing again inside the handler gives access to the text of a std::exception; any
        // other thrown type keeps this default.
        std::string text = "Unexpected failure";
        try {
            throw;
        } catch (const std::exception &e) {
            text = e.what();
        } catch (...) {
        }
        return a::fail(440, source_of(plugin), text);
    }
    // A C++ exception out of the member's body, caught by the framework: the plug-in's fault, in
    // its own name.
    if (st == a::thrown) {
        // Copied before source_of calls the plug-in again. Just the description is carried over;
        // the number becomes 440 and the source the caption.
        a::error_info e = a::get_error_info();
        return a::fail(440, source_of(plugin), e.description);
    }
    return st;
}

bool IsCompatiblePluginVersion(std::int32_t version) {
    // All, V1x .. V4x, V1x_ .. V4x_ ("and later").
    if (version == 0) return true;
    // Codes 1 to 4 name one exact version: with editor version 2, code 2 passes and 1, 3 and 4
    // fail.
    if (version >= 1 && version <= 4) return version == kBraxelVersion;
    // Codes 5 to 8 name a lowest version, the code less 4. With editor version 2, 5 gives 1 and 6
    // gives 2, which pass; 7 gives 3 and fails.
    if (version >= 5 && version <= 8) return version - 4 <= kBraxelVersion;
    return false;
}

std::string PluginProgID(const std::string &path) { return FileTitleOf(path) + ".clsPlugin"; }

PluginMaking default_plugin_making(int wait_ms) {
    PluginMaking making;
    making.create = [](const std::string &progid, PluginRef &out) { return a::create_object(progid, out); };
    making.register_file = [wait_ms](const std::string &path) { run_registration(path, wait_ms); };
    return making;
}

PluginHost::PluginHost(PluginPlaces &places, PluginMaking making)
    : report(report_unexpected_error), places_(places), making_(std::move(making)) {}

// Unloading here, while the members still exist, releases the plug-ins in the order of
// UnloadPlugins and not in whatever order the vector would use.
PluginHost::~PluginHost() { UnloadPlugins(); }

void PluginHost::LoadAndInitializePlugins(const std::string &folder, const PluginRef &host, std::int32_t root_group) {
    LoadPlugins(folder);
    InitializePlugins(host, root_group);
}

PluginRef PluginHost::create(const std::string &path) {
    std::string progid = PluginProgID(path);
    PluginRef plugin;
    // A status of ok with an empty reference counts as a failure too, so callers need to test just
    // the reference.
    if (making_.create(progid, plugin) == a::ok && plugin) return plugin;
    // A new plug-in: registered once, waited for, and created once more.
    if (making_.register_file) making_.register_file(path);
    plugin.reset();
    if (making_.create(progid, plugin) == a::ok && plugin) return plugin;
    // The empty reference tells of the failure; the record is dropped so that no later reader
    // takes it for its own.
    a::clear_error_info();
    return {};
}

void PluginHost::LoadPlugins(const std::string &folder) {
    UnloadPlugins();
    std::vector<std::string> files = ListFilesWithExtension(folder, "*so", true);
    // One slot for each file plus the empty slot 0, the most that can be needed. Accepted plug-ins
    // fill it without gaps: of three files with the second refused, slots 1 and 2 are used, i ends
    // at 3, PluginCount is 2 and the table is cut to 3 entries.
    Plugins.assign(files.size() + 1, PluginRef());
    std::size_t i = 1;
    for (const std::string &path : files) {
        PluginRef plugin = create(path);
        std::int32_t version = 0;
        // A version that cannot be read is no version: the plug-in is refused like one that
        // cannot be made.
        if (!plugin || !read(*plugin.get(), "CompatibleBraxelVersion", version)) {
            a::clear_error_info();
            show_information(vxp::cut_path_for_box(path) + ": " + message(kMsgFailedLoading));
            continue;
        }
        if (!IsCompatiblePluginVersion(version)) {
            std::string caption;
            // The caption serves the message alone, so failing to read it changes nothing about
            // the refusal.
            if (!read(*plugin.get(), "Caption", caption)) a::clear_error_info();
            show_information(message(kMsgPlugin) + " '" + vxp::cut_for_box(caption) + "' " + message(kMsgNotCompatible) + " " +
                             std::to_string(kBraxelVersion));
            continue;
        }
        Plugins[i++] = std::move(plugin);
    }
    // Set after the loop: while a box is open during loading the count is still 0, and a broadcast
    // made then would reach no plug-in.
    PluginCount = static_cast<std::int32_t>(i - 1);
    Plugins.resize(i);
}

std::string PluginHost::caption(int index) {
    std::string text;
    // A bad index or an empty slot gives "" and not an error, so the text can be asked for while
    // another failure is being reported.
    if (index < 1 || index > PluginCount || !Plugins[static_cast<std::size_t>(index)]) return text;
    if (!read(*Plugins[static_cast<std::size_t>(index)].get(), "Caption", text)) a::clear_error_info();
    return text;
}

void PluginHost::InitializePlugins(const PluginRef &host, std::int32_t root_group) {
    for (int u = 1; u <= PluginCount; ++u) set_up(u, host, root_group);
}

void PluginHost::set_up(int u, const PluginRef &host, std::int32_t root_group) {
    PluginRef plugin = Plugins[static_cast<std::size_t>(u)];  // held while it is set up
    // Each failing step is logged, reported and skipped.
    auto report = [&](const std::string &description) {
        std::string text = description;
        a::clear_error_info();
        // A log that fails must not stop the set-up, and the user still gets the box.
        try {
            if (ErrLog *log = app_err_log()) log->LogOutsideEvent(text, static_cast<int>(LogEventType::error));
        } catch (...) {
        }
        show_information(vxp::cut_for_box(caption(u)) + ": " + message(kMsgProblemInitializing));
    };
    // Hands the result back so that a step can be reported and branched on at once. The record's
    // description is read before report clears the record.
    auto step = [&](bool done) {
        if (!done) report(a::get_error_info().description);
        return done;
    };
    // The host, the root group and the index are offered before the plug-in is asked for its kind
    // or a band is made for it. Each is tried even if the one before failed.
    step(call_with(*plugin.get(), "SetHost", a::value(host)));
    step(call_with(*plugin.get(), "SetRootGroup", a::value(root_group)));
    step(call_with(*plugin.get(), "MyPluginIndex", a::value(static_cast<std::int32_t>(u))));
    std::int32_t kind = -1;
    // Without a kind no place can be chosen, so this is the one failure that ends the set-up
    // early.
    if (!step(read(*plugin.get(), "PluginType", kind))) return;
    if (kind == kPluginImportExport) {
        bool can = false;
        // A test that fails is reported and its item is not made.
        if (step(read(*plugin.get(), "CanImport", can)) && can) places_.add_import_item(caption(u), u);
        // Cleared so that the answer about importing cannot stand in for the one about exporting.
        can = false;
        if (step(read(*plugin.get(), "CanExport", can)) && can) places_.add_export_item(caption(u), u);
    } else if (kind == kPluginToolbar) {
        std::string entry;
        // A failure here is reported, but the band is still asked for.
        step(read(*plugin.get(), "ViewMenuEntry", entry));
        try {
            places_.add_band(u, entry);
        } catch (const RunError &e) {
            report(e.description);
        }
    }
}

void PluginHost::UnloadPlugins() {
    // Released from the last to the first; a plug-in releasing others meets empty slots.
    for (std::size_t i = Plugins.size(); i-- > 1;) {
        PluginRef gone;
        // The slot is emptied first and the reference dropped at the end of the block, so code run
        // by the release finds the slot already null.
        gone.swap(Plugins[i]);
    }
    // The table keeps its size, with null slots. A broadcast that was running during the unload
    // goes on to its old count and gets 91 from call at the next slot.
    PluginCount = 0;
}

// Counts the plug-in calls running; the outermost one's return runs what waited for it.
struct PluginHost::Running {
    explicit Running(PluginHost &host) : host_(host) { ++host_.depth_; }
    ~Running() {
        // A nested call just lowers the count; the waiting function is left for the call that
        // brings it to 0.
        if (--host_.depth_ > 0 || !host_.AfterPluginCalls) return;
        // Taken out and cleared before it runs, because it may call plug-ins itself: their return
        // also reaches depth 0 and would run it a second time.
        std::function<void()> after = std::move(host_.AfterPluginCalls);
        host_.AfterPluginCalls = nullptr;
        try {
            after();
        } catch (...) {
        }
    }
    PluginHost &host_;
};

a::value PluginHost::call(int i, const char *member, Arguments arguments) {
    if (i < 1 || i >= static_cast<int>(Plugins.size()) || !Plugins[static_cast<std::size_t>(i)])
        throw RunError(91, error_description(91), default_error_source());
    PluginRef plugin = Plugins[static_cast<std::size_t>(i)];  // held while it runs
    // Declared after the held reference and so destroyed before it: the waiting function runs
    // while this plug-in is still alive.
    Running running(*this);
    a::value result;
    if (call_plugin(*plugin.get(), member, arguments, result) != a::ok) {
        // Copied before the record is cleared, as the RunError is built from it. A failure that
        // carries no number becomes 5, so that the error thrown is not numbered 0.
        a::error_info e = a::get_error_info();
        a::clear_error_info();
        // The plug-in's texts, held to the bound of any text from outside.
        throw RunError(e.number ? e.number : 5, bounded_outside_message(e.description), bounded_outside_message(e.source));
    }
    return result;
}

bool PluginHost::active(int i) {
    a::value answer = call(i, "PluginActive");
    // An answer given by reference is followed to its value. It must be a real bool: a number,
    // even a non-zero one, counts as not active.
    const bool *yes = std::get_if<bool>(&a::deref(answer));
    return yes && *yes;
}

void PluginHost::InformPluginsOfChangeInRootGrpHandle(std::int32_t root_group) {
    trap("mdlPlugins", "InformPluginsOfChangeInRootGrpHandle", [&] {
        // The count is taken once, before the first call, so a plug-in that changes PluginCount
        // does not move the end of the loop.
        for (int i = 1, n = PluginCount; i <= n; ++i) call(i, "SetRootGroup", {a::value(root_group)});
    });
}

void PluginHost::InformPluginsOfWorldChange() {
    // Done before the calls, so the paint reports start afresh even when a plug-in fails on the
    // new world.
    paint_reported_.clear();
    trap("mdlPlugins", "InformPluginsOfWorldChange", [&] {
        for (int i = 1, n = PluginCount; i <= n; ++i) call(i, "NewWorldLoaded");
    });
}

void PluginHost::InformPluginsOfSelectedEntityChange() {
    trap("mdlPlugins", "InformPluginsOfSelectedEntityChange", [&] {
        for (int i = 1, n = PluginCount; i <= n; ++i) call(i, "SelectedEntityChanged");
    });
}

void PluginHost::InformPluginsOfKeyPress(std::int16_t &key_code, std::int16_t &shift) {
    trap("mdlPlugins", "InformPluginsOfKeyPress", [&] {
        for (int i = 1, n = PluginCount; i <= n; ++i) call(i, "KeyPress", {a::value(key_code), a::value(shift)});
    });
}

void PluginHost::InformPluginsOfChangeInUserLCID(std::int32_t lcid) {
    // The language change adds its own trail line.
    for (int i = 1, n = PluginCount; i <= n; ++i) call(i, "SetApplicationLCID", {a::value(lcid)});
}

bool PluginHost::mouse_hook(const char *procedure, const char *member, std::int16_t &index, std::int16_t &button,
                            std::int16_t &shift, float &x, float &y) {
    return trap("mdlPlugins", procedure, [&] {
        bool handled = false;
        for (int i = 1, n = PluginCount; i <= n; ++i) {
            if (!active(i)) continue;
            // The caller's variables, by reference: what a plug-in writes is what the next one reads.
            a::value values[5] = {index, button, shift, x, y};
            Arguments arguments;
            for (a::value &v : values) arguments.push_back(a::byref{&v});
            a::value taken = call(i, member, std::move(arguments));
            a::as(values[0], index);
            a::as(values[1], button);
            a::as(values[2], shift);
            a::as(values[3], x);
            a::as(values[4], y);
            // The results of the conversions are not looked at, and an error record one of them
            // may have left is dropped here.
            a::clear_error_info();
            const bool *yes = std::get_if<bool>(&a::deref(taken));
            // No early exit: the later active plug-ins get the event even after one has taken it.
            if (yes && *yes) handled = true;
        }
        return handled;
    });
}

bool PluginHost::Plugin_MouseUp(std::int16_t &index, std::int16_t &button, std::int16_t &shift, float &x, float &y) {
    return mouse_hook("Plugin_MouseUp", "ViewPortMouseUp", index, button, shift, x, y);
}

bool PluginHost::Plugin_MouseMove(std::int16_t &index, std::int16_t &button, std::int16_t &shift, float &x, float &y) {
    return mouse_hook("Plugin_MouseMove", "ViewPortMouseMove", index, button, shift, x, y);
}

void PluginHost::Plugin_Paint(std::int16_t index, std::int32_t dc) {
    // Declared outside the try block so that the handler knows which plug-in failed, in
    // PluginActive or in the painting.
    int i = 1;
    try {
        for (int n = PluginCount; i <= n; ++i)
            if (active(i)) call(i, "ViewPortPaint", {a::value(index), a::value(dc)});
    } catch (...) {
        // A modal report per paint would lock the editor: once per plug-in until the next world.
        RunError e = current_as_run_error();
        std::size_t k = static_cast<std::size_t>(i);
        // Entry k needs a size of k + 1: a first failure in plug-in 3 grows the list to 4 entries,
        // the new ones false.
        if (paint_reported_.size() <= k) paint_reported_.resize(k + 1);
        if (paint_reported_[k]) return;
        // Marked before the report, since an open message box can itself lead to another paint of
        // the same viewport.
        paint_reported_[k] = true;
        if (report) report(e.number, e.description, add_to_error_trail(e.source, "mdlPlugins", "Plugin_Paint"));
    }
}

void PluginHost::Import(int i) { call(i, "Import"); }
void PluginHost::Export(int i) { call(i, "Export"); }

void PluginHost::UndoRedoPlugin(int i, const char *member) {
    if (i < 0 || i > PluginCount) raise_error(err::subscript);
    call(i, member);
}

int FindByCaption(int count, const std::function<std::string(int index)> &caption_of, const std::string &caption) {
    // Of two equal captions the lower index wins. Counting from 1 leaves 0 free to mean that
    // nothing matched.
    for (int i = 1; i <= count; ++i)
        if (caption_of(i) == caption) return i;
    return 0;
}

int PluginHost::FindPluginByCaption(const std::string &text) {
    return FindByCaption(PluginCount, [this](int i) {
        std::string caption;
        // Goes through call and not through caption(), which would turn a failed read into "" and
        // let it match an empty text.
        a::as(call(i, "Caption"), caption);
        return caption;
    }, text);
}

}  // namespace braxel
