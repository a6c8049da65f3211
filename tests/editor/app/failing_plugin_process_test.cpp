// A plug-in failing on purpose in real editor processes (offscreen, this build's engine): every
// notification a start and a close reach × a C++ exception, the plug-in's own error, handles that
// name nothing, and the host kept past the editor's end. Each process is one row group (the
// notifications of one start); the editor goes on after every failure, a SIGTERM closes it
// normally, and the world it saved on that close reopens equal to what it held.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "app/main_window.h"
#include "editor/app/braxel_process_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "editor/support/world_snapshot.h"
#include "engine/binding_control.h"
#include "prefs/preferences.h"
#include "support/scratch_dir.h"
#include "world/world_life.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;

// One process: the world it opens ("" a new untitled one), the members that fail, the plug-in's
// paints, and the line of the plug-in's record after which the SIGTERM comes.
struct Start {
    const char *name;
    bool named_world;
    const char *failing;
    bool active;
    const char *settled;
};

// The plug-in's record and the editor's log of one process.
struct Ended {
    int status = -2;
    std::string record, log, err;
    std::string world;  // the world file it opened and saved ("" untitled)
};

class FailingPluginProcess : public test::BraxelProcess {
protected:

    // Starts one process per row at once, closes each with SIGTERM once it has settled, and
    // gathers what each left.
    std::map<std::string, Ended> run_all(const std::vector<Start> &starts, const std::string &mode) {
        struct Running {
            Start start;
            pid_t pid;
            std::string folder;
        };
        std::vector<Running> running;
        std::map<std::string, Ended> runs;
        for (const Start &s : starts) {
            std::string folder = dir.file(mode + "-" + s.name);
            fs::create_directories(folder);
            Ended &run = runs[s.name];
            if (s.named_world) {
                run.world = folder + "/views.wld";
                fs::copy_file(vxtest::fixture("worlds/views.wld"), run.world);
            }
            std::map<std::string, std::string> env{{"FAULTY_PLUGIN_LOG", folder + "/record.txt"},
                                                   {"FAULTY_PLUGIN_FAIL", s.failing},
                                                   {"FAULTY_PLUGIN_MODE", mode},
                                                   {"FAULTY_PLUGIN_ACTIVE", s.active ? "1" : ""},
                                                   {"STANDIN_ENGINE_LOG", folder + "/engine-calls.txt"}};
            running.push_back({s, start_in(folder, run.world, env), folder});
        }
        for (Running &r : running) {
            bool settled = false;
            for (int i = 0; i < 3000 && !settled; ++i) {
                settled = test::read_text(r.folder + "/record.txt").find(std::string(r.start.settled) + "\n") !=
                          std::string::npos;
                if (!settled) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(settled) << r.start.name << ": " << r.start.settled << " never came";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the reports are shown, the idle loop runs
        for (Running &r : running) {
            Ended &run = runs[r.start.name];
            // Still running: no failure ended it.
            if (waitpid(r.pid, &run.status, WNOHANG) == r.pid) {
                run.status = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : 128 + WTERMSIG(run.status);
                continue;
            }
            kill(r.pid, SIGTERM);
        }
        for (Running &r : running) {
            Ended &run = runs[r.start.name];
            if (run.status == -2) run.status = wait_for(r.pid);
            run.record = test::read_text(r.folder + "/record.txt");
            run.log = test::read_text(r.folder + "/program/Braxel_Error.log");
            run.err = test::read_text(r.folder + "/stderr.txt");
        }
        return runs;
    }

    // A world as the editor opens it (in this process, without plug-ins).
    test::WorldSnapshot opened(const std::string &file) {
        test::start_on_the_engine(store);
        MainWindow window(store, "");
        window.form().Load();
        EXPECT_TRUE(window.form().part<WorldLife>()->LoadWorld(file)) << file;
        test::WorldSnapshot s = test::snapshot_world(window.form().Doc.root_group(), nullptr);
        window.form().Unload();
        return s;
    }
    // The fixture's world with the plug-in's change: group "green" coloured 10, 20, 30.
    test::WorldSnapshot expected_world() {
        const std::string copy = dir.file("expected.wld");
        fs::copy_file(vxtest::fixture("worlds/views.wld"), copy, fs::copy_options::overwrite_existing);
        test::WorldSnapshot s = opened(copy);
        for (int &c : s.groups.at("green").colours) c = 10 + 256 * 20 + 65536 * 30;
        return s;
    }

    // braxel from a program folder of its own (its log, its plug-in, its class registry and
    // settings beside it), so that processes running at once share nothing.
    pid_t start_in(const std::string &folder, const std::string &world, std::map<std::string, std::string> env) {
        const std::string own = folder + "/program";
        fs::create_directories(own + "/plugins");
        for (const char *f : {"braxel", "libhobrin.so"}) fs::copy_file(program + "/" + f, own + "/" + f);
        fs::copy_file(FAULTY_PLUGIN, own + "/plugins/Faulty.so");
        fs::create_symlink(VXREGISTER, own + "/vxregister");
        fs::copy(dir.file("config"), folder + "/config", fs::copy_options::recursive);
        pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
            setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            for (const auto &[name, value] : env) {
                if (value.empty()) unsetenv(name.c_str());
                else setenv(name.c_str(), value.c_str(), 1);
            }
            if (chdir(folder.c_str()) != 0) _exit(126);
            FILE *err = freopen((folder + "/stderr.txt").c_str(), "w", stderr);
            (void)err;
            std::string exe = own + "/braxel";
            if (world.empty()) execl(exe.c_str(), exe.c_str(), static_cast<char *>(nullptr));
            else execl(exe.c_str(), exe.c_str(), world.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        return pid;
    }
};

// The reports of the editor's log: "<number>|<description>|<first trail line>|<further lines>".
std::vector<std::string> reports(const std::string &log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    for (std::size_t i = 0; i + 3 < lines.size(); ++i) {
        if (lines[i] != "Error:" || lines[i + 1].rfind("Unexpected error found ", 0) != 0) continue;
        std::string r = lines[i + 1].substr(23) + "|" + lines[i + 2].substr(1) + "|" + lines[i + 3].substr(1);
        for (std::size_t k = i + 4; k < lines.size() && !lines[k].empty(); ++k) r += "|" + lines[k];
        out.push_back(r);
    }
    return out;
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The rows of one mode: a named world whose set-up and paints fail; a named world whose
// PluginActive fails; a new untitled world whose NewWorldLoaded fails; one whose root group's
// broadcast fails (which ends the new world's making before NewWorldLoaded).
const std::vector<Start> kStarts = {
    {"set-up and paint", true, "SetHost,SetRootGroup,MyPluginIndex,ViewPortPaint", true, "ViewPortPaint"},
    {"active", true, "PluginActive", true, "PluginActive"},
    {"new world", false, "NewWorldLoaded", false, "NewWorldLoaded"},
    {"new root group", false, "SetRootGroup", false, "SetRootGroup"},
};

class FailingPluginTable : public FailingPluginProcess, public ::testing::WithParamInterface<const char *> {};

TEST_P(FailingPluginTable, TheEditorGoesOnAndTheWorldSavesAndReopensEqual) {
    const std::string mode = GetParam();
    std::map<std::string, Ended> runs = run_all(kStarts, mode);
    const test::WorldSnapshot wanted = expected_world();
    for (const Start &s : kStarts) {
        SCOPED_TRACE(mode + " / " + s.name);
        const Ended &run = runs[s.name];
        const std::vector<std::string> made = reports(run.log);
        std::string seen = "record:\n" + run.record + "log:\n" + run.log + "stderr:\n" + run.err;
        // The editor went on after every failure and closed at the SIGTERM as its close box does.
        EXPECT_EQ(run.status, 0) << seen;
        // No engine warning ever: not for a handle the plug-in gave, not during the close.
        EXPECT_FALSE(has(run.err, "[warning box]")) << seen;
        // The plug-in's release (after the editor let go) met 91, not the engine.
        EXPECT_TRUE(has(run.record, "released VORNIX_group_get_name 91")) << seen;
        if (s.named_world) {
            EXPECT_TRUE(has(run.record, "green coloured 0")) << seen;
            test::WorldSnapshot again = opened(run.world);
            EXPECT_EQ(again, wanted) << "reopened\n" << again.describe() << "wanted\n" << wanted.describe();
        } else {
            // A world nobody named is not saved under a name nobody gave.
            int worlds = 0;
            for (const auto &e : fs::directory_iterator(dir.file(mode + "-" + s.name)))
                worlds += e.path().extension() == ".wld";
            EXPECT_EQ(worlds, 0) << seen;
        }
        if (mode == "throw" || mode == "error") {
            // One report per failing notification the editor reports, in the plug-in's own name:
            // a C++ exception as the editor's 440 with the caption, the plug-in's error as it is.
            const std::string head = mode == "throw" ? "440|thrown by " : "31001|raised by ";
            auto reported = [&](const std::string &member, const std::string &trail) {
                int n = 0;
                for (const std::string &r : made) n += r.rfind(head + member + "|Faulty|" + trail, 0) == 0;
                return n;
            };
            if (std::string(s.name) == "set-up and paint") {
                EXPECT_EQ(reported("ViewPortPaint", "Braxel.mdlPlugins.Plugin_Paint"), 1) << seen;
                // The set-up logs each failing step and goes on with the next.
                for (const char *step : {"SetHost", "SetRootGroup", "MyPluginIndex"})
                    EXPECT_TRUE(has(run.log, std::string(mode == "throw" ? "thrown by " : "raised by ") + step)) << step;
                EXPECT_TRUE(has(run.record, "ViewPortPaint")) << seen;
            } else if (std::string(s.name) == "active") {
                EXPECT_EQ(reported("PluginActive", "Braxel.mdlPlugins.Plugin_Paint"), 1) << seen;
            } else if (std::string(s.name) == "new world") {
                EXPECT_EQ(reported("NewWorldLoaded", "Braxel.mdlPlugins.InformPluginsOfWorldChange"), 1) << seen;
            } else {
                EXPECT_EQ(reported("SetRootGroup", "Braxel.mdlPlugins.InformPluginsOfChangeInRootGrpHandle"), 1) << seen;
            }
            // Nobody sees the close question headless: answered No.
            EXPECT_TRUE(has(run.err, "Do you wish to terminate the application?")) << seen;
        } else {
            EXPECT_TRUE(made.empty()) << seen;
        }
        if (mode == "handle") {
            // Every handle refused where it entered, before the editor kept or used it.
            for (const char *answer : {" SetSelectedEntity 5", " SetPrevSelectedEntity 5", " SelObjectsAddGrp 5",
                                       " AddGroup answered -1", " HideUnhideGroup 5", " AddPluginAction 9",
                                       " SelectedEntityChangedPostProcessing 0"})
                EXPECT_TRUE(has(run.record, answer)) << answer << "\n" << seen;
        }
        if (mode == "keep") {
            // Called from the plug-in's exit handler, after the editor ended: answered, not crashed.
            for (const char *answer : {"at exit GetAppLCID 91", "at exit SetSelectedEntity 91",
                                       "at exit VORNIX_group_get_name 91", "at exit UpdateCameras 91"})
                EXPECT_TRUE(has(run.record, answer)) << answer << "\n" << seen;
        }
    }
}

// On a display the report of a paint's failure opens its window once the paint has finished (not
// inside the window's first show), and a SIGTERM while that window is up dismisses it and closes
// the editor as its close box would: the named world is saved, as a box nobody answers answers.
TEST_F(FailingPluginProcess, OnADisplayASigtermDismissesTheOpenReportAndClosesTheEditor) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t x = fork();
    if (x == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24", "-nolisten", "tcp",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string display;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') display += c;
    close(fds[0]);
    struct StopX {
        pid_t pid;
        ~StopX() {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    } stop_x{x};
    ASSERT_FALSE(display.empty());
    const std::string folder = dir.file("display");
    fs::create_directories(folder);
    const std::string world = folder + "/views.wld";
    fs::copy_file(vxtest::fixture("worlds/views.wld"), world);
    pid_t pid = start_in(folder, world,
                         {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":" + display}, {"FAULTY_PLUGIN_LOG", folder + "/record.txt"},
                          {"FAULTY_PLUGIN_FAIL", "ViewPortPaint"}, {"FAULTY_PLUGIN_MODE", "throw"}, {"FAULTY_PLUGIN_ACTIVE", "1"}});
    const std::string log_file = folder + "/program/Braxel_Error.log";
    for (int i = 0; i < 3000 && !has(test::read_text(log_file), "thrown by ViewPortPaint"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the report's window is up
    ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the editor ended: " << test::read_text(folder + "/stderr.txt");
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 0) << test::read_text(folder + "/stderr.txt");
    const std::vector<std::string> made = reports(test::read_text(log_file));
    ASSERT_EQ(made.size(), 1u) << test::read_text(log_file);
    EXPECT_EQ(made[0], "440|thrown by ViewPortPaint|Faulty|Braxel.mdlPlugins.Plugin_Paint");
    test::WorldSnapshot again = opened(world);
    EXPECT_EQ(again, expected_world()) << again.describe();
}

// A plug-in that reports to the log in a loop, 200 times the same 20,000 bytes at each paint
// (4 MB a paint): for each paint the log holds three of them cut to 4 KB, the count of the rest,
// and the line that followed them.
TEST_F(FailingPluginProcess, APluginReportingInALoopLeavesABoundedLog) {
    const std::vector<Start> starts = {{"log", true, "ViewPortPaint", true, "ViewPortPaint logged 201, failed 0"}};
    setenv("FAULTY_PLUGIN_REPEATS", "200", 1);
    std::map<std::string, Ended> runs = run_all(starts, "log");
    unsetenv("FAULTY_PLUGIN_REPEATS");
    const Ended &run = runs["log"];
    const std::string seen = "record:\n" + run.record + "stderr:\n" + run.err;
    EXPECT_EQ(run.status, 0) << seen;
    std::size_t paints = 0;
    for (std::size_t at = 0; (at = run.record.find("ViewPortPaint logged 201, failed 0\n", at)) != std::string::npos; ++at)
        ++paints;
    EXPECT_GE(paints, 1u) << seen;
    std::cout << "paints: " << paints << ", log: " << run.log.size() << " bytes\n";
    // Per paint: three entries of 4 KB and some, one count, one line done.
    EXPECT_LT(run.log.size(), 2048 + paints * (3 * 4200 + 200)) << run.log.substr(0, 2000);
    EXPECT_TRUE(has(run.log, "[15926 more bytes of this message cut]\r\n")) << run.log.substr(0, 2000);
    EXPECT_TRUE(has(run.log, "The entry above came 197 more times in a row.\r\n\r\nWarning:\r\nViewPortPaint done\r\n"))
        << run.log.substr(0, 2000);
}

// A plug-in whose messages carry a counter, so that no two are alike: 2,000 of them at each paint
// (8 MB cut to 4 KB each) fill the log to 4 MB of its entries, one line counts the rest, and the
// editor's own reports of the plug-in's failing paint are written after it all the same.
TEST_F(FailingPluginProcess, APluginLoggingCountedMessagesStopsAtTheBoundAndTheEditorGoesOnLogging) {
    const std::vector<Start> starts = {{"count", true, "ViewPortPaint", true, "ViewPortPaint logged 2001, failed 0"}};
    setenv("FAULTY_PLUGIN_REPEATS", "2000", 1);
    setenv("FAULTY_PLUGIN_COUNTER", "1", 1);
    std::map<std::string, Ended> runs = run_all(starts, "log");
    unsetenv("FAULTY_PLUGIN_REPEATS");
    unsetenv("FAULTY_PLUGIN_COUNTER");
    const Ended &run = runs["count"];
    const std::string seen = "record:\n" + run.record + "stderr:\n" + run.err.substr(0, 2000);
    EXPECT_EQ(run.status, 0) << seen;
    const std::size_t bound = 4u << 20;
    std::cout << "log: " << run.log.size() << " bytes\n";
    // The plug-in's entries: the first ones whole, none past the bound.
    EXPECT_TRUE(has(run.log, "Warning:\r\nViewPortPaint 0 reports rrr")) << run.log.substr(0, 500);
    std::size_t plugin_bytes = 0, entries = 0;
    for (std::size_t at = 0; (at = run.log.find("Warning:\r\nViewPortPaint ", at)) != std::string::npos; ++at) {
        const std::size_t end = run.log.find("\r\n\r\n", at);
        plugin_bytes += end + 4 - at;
        ++entries;
    }
    EXPECT_LE(plugin_bytes, bound);
    EXPECT_GT(plugin_bytes, bound - 5000);
    // One line counts what was left out, and the editor's report of the failed paint follows it.
    const std::size_t counted = run.log.find(" from outside the editor left out");
    ASSERT_NE(counted, std::string::npos) << run.log.substr(run.log.size() - std::min<std::size_t>(run.log.size(), 3000));
    const std::size_t line = run.log.rfind("\r\n\r\n", counted) + 4;
    const long long left_out = std::stoll(run.log.substr(line, counted - line));
    EXPECT_GE(left_out + static_cast<long long>(entries), 2001) << "every message written or counted";
    EXPECT_NE(run.log.find("Error:\r\nUnexpected error found 31001\r\n raised by ViewPortPaint", counted), std::string::npos)
        << run.log.substr(counted, 3000);
    EXPECT_LT(run.log.size(), bound + 200000) << "the editor's own entries are few";
}

INSTANTIATE_TEST_SUITE_P(Modes, FailingPluginTable, ::testing::Values("throw", "error", "handle", "keep"),
                         [](const auto &info) { return std::string(info.param); });

}  // namespace
}  // namespace braxel
