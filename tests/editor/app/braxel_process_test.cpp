// The braxel program itself, run offscreen from a scratch program folder with a stand-in engine.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <thread>

#include "editor/app/braxel_process_fixture.h"
#include "support/planted_names.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
using test::BraxelProcess;

TEST_F(BraxelProcess, EndedBySigtermItClosesNormally) {
    use_engine(STANDIN_FULL);
    pid_t pid = start();
    ASSERT_TRUE(wait_for_call("vertices_normals 1002"));
    // The idle loop has run once it has raised the picture's quality after a sleep.
    ASSERT_TRUE(wait_for_call("set_picture_quality 1111111111"));
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 0);
    std::string ini = settings();
    for (const char *key : {"MainLeft=1000", "MainTop=1000", "MainWidth=10300", "MainHeight="})
        EXPECT_NE(ini.find(key), std::string::npos) << key << "\n" << ini;
    EXPECT_NE(seeded_preferences, "");
    EXPECT_EQ(preferences_section(), seeded_preferences);  // start-up writes no preference
    EXPECT_TRUE(fs::exists(program + "/Braxel_Error.log"));
    EXPECT_EQ(test::read_text(program + "/Braxel_Error.log"), "");
    std::string calls = test::read_text(calls_file());
    EXPECT_NE(calls.find("hide_log_window"), std::string::npos);
    EXPECT_NE(calls.find("close"), std::string::npos);
    // Start-up ends in a new world, which the idle loop renders at full size; no box.
    EXPECT_NE(calls.find("load_world (null) 4"), std::string::npos);
    EXPECT_NE(calls.find("camera_create camera3"), std::string::npos);
    EXPECT_NE(calls.find("set_picture_quality 1111111111"), std::string::npos);
    EXPECT_EQ(test::read_text(stderr_file()).find("box]"), std::string::npos);
}

TEST_F(BraxelProcess, WithTheSplashTheMainWindowComesAfterItsWaitAndACloseAskedForMeanwhileIsCarriedOut) {
    use_engine(STANDIN_FULL);
    QtSettingsStore(dir.file("config/braxel/Braxel 2.0.ini")).set("Prefrences", "ShowSplashScreen", "1");
    auto started = std::chrono::steady_clock::now();
    pid_t pid = start();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // During the wait the main window has not been made yet: the engine was not set up.
    EXPECT_EQ(test::read_text(calls_file()).find("vertices_normals 1002"), std::string::npos);
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 0);
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::milliseconds(3000));
    // The main window was loaded at the end of the wait, then the kept close request ended it.
    std::string calls = test::read_text(calls_file());
    EXPECT_NE(calls.find("vertices_normals 1002"), std::string::npos);
    EXPECT_NE(settings().find("MainLeft=1000"), std::string::npos);  // the unload ran
}

// The plug-in framework registered beforehand, or missing from the registry and the program
// folder: either way no box and a normal end; a missing one is one Error entry in the log.
TEST_F(BraxelProcess, WithThePluginFrameworkRegisteredOrMissing) {
    for (bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "registered" : "missing");
        fs::remove_all(dir.file("config"));
        {
            QtSettingsStore seed(dir.file("config/braxel/Braxel 2.0.ini"));
            test::seed_headless_start(seed);
        }
        fs::remove(program + "/libhobrin.so");
        if (registered) {
            fs::create_directories(dir.file("config/vornix"));
            std::ofstream(dir.file("config/vornix/classes.ini"))
                << "Hobrin_Braxel.PluginFramework=" << HOBRIN_LIBRARY << "\n";
        }
        use_engine(STANDIN_FULL);
        pid_t pid = start();
        ASSERT_TRUE(wait_for_call("vertices_normals 1002"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, SIGTERM);
        EXPECT_EQ(wait_for(pid), 0);
        EXPECT_EQ(test::read_text(stderr_file()).find("box]"), std::string::npos);
        std::string log = test::read_text(program + "/Braxel_Error.log");
        if (registered) {
            EXPECT_EQ(log, "");
        } else {
            EXPECT_EQ(log.rfind("Error:\r\nThe plug-in framework Hobrin_Braxel.PluginFramework cannot be created", 0), 0u)
                << log;
            EXPECT_EQ(log.find("Error:", 1), std::string::npos) << log;  // one entry
        }
        fs::remove(program + "/libvornix.so");
        fs::remove(calls_file());
    }
}

TEST_F(BraxelProcess, AnEngineOfAnotherVersionEndsWithMessage11) {
    use_engine(STANDIN_OLD);
    EXPECT_EQ(wait_for(start()), 1);
    EXPECT_NE(test::read_text(stderr_file()).find(
                  "[error box] braxel: Incorrect Vornix DLL version encountered. Terminating..."),
              std::string::npos);
    EXPECT_NE(settings().find("MainLeft=1000"), std::string::npos);  // the unload ran
}

// Nobody can see the error window's question headless: it is answered No, the editor goes on
// (no work is lost to a box nobody saw), and a SIGTERM closes it through the unload.
TEST_F(BraxelProcess, AnErrorReportedHeadlessIsAnsweredNoAndTheEditorGoesOn) {
    use_engine(STANDIN_PARTIAL);
    pid_t pid = start();
    const std::string entry = "Error:\r\nUnexpected error found 453\r\n Can't find DLL entry point "
                              "VORNIX_light_calcualte_vertices_normals_automatically in vornix\r\n Braxel.Form1.Form_Load\r\n\r\n";
    for (int i = 0; i < 3000 && test::read_text(program + "/Braxel_Error.log").find(entry) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the editor ended";
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 0);
    EXPECT_EQ(test::read_text(program + "/Braxel_Error.log").rfind(entry, 0), 0u);
    std::string err = test::read_text(stderr_file());
    EXPECT_NE(err.find("[error box] Error: Unexpected error found 453"), std::string::npos) << err;
    EXPECT_NE(err.find("Do you wish to terminate the application?"), std::string::npos) << err;
    EXPECT_NE(settings().find("MainLeft=1000"), std::string::npos);  // the unload ran
    EXPECT_NE(test::read_text(calls_file()).find("close"), std::string::npos);
}

TEST_F(BraxelProcess, AnUnwritableProgramFolderPutsTheLogInTheStateFolder) {
    use_engine(STANDIN_OLD);
    fs::remove(program + "/Braxel_Error.log");
    fs::create_directories(program + "/Braxel_Error.log");  // a folder where the file should be
    EXPECT_EQ(wait_for(start()), 1);
    EXPECT_TRUE(fs::is_regular_file(dir.file("state/braxel/Braxel_Error.log")));
}

// The engine library of this build. Until it exports every entry point start-up calls, start-up
// ends with message 11; once it does, a start and a SIGTERM end normally without a box.
TEST_F(BraxelProcess, AgainstTheRealEngine) {
    void *engine = dlopen(VORNIX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(engine, nullptr);
    const char *first_missing = nullptr;
    for (const char *name : {"VORNIX_engine_set_speaker_mode", "VORNIX_engine_set_coordinates_auto_correct_mode",
                             "VORNIX_engine_hide_log_window", "VORNIX_light_calcualte_vertices_normals_automatically",
                             "VORNIX_engine_is_engine_empty", "VORNIX_engine_close"})
        if (!first_missing && !dlsym(engine, name)) first_missing = name;
    dlclose(engine);
    pid_t pid = start();  // no engine in the program folder: the run path leads to this build's
    if (first_missing) {
        EXPECT_EQ(wait_for(pid), 1);
        // The version check names one entry point; any other missing one is an ordinary error.
        if (std::string(first_missing) == "VORNIX_engine_set_coordinates_auto_correct_mode") {
            EXPECT_NE(test::read_text(stderr_file()).find("Incorrect Vornix DLL version encountered. Terminating..."),
                      std::string::npos);
        } else {
            EXPECT_NE(test::read_text(program + "/Braxel_Error.log")
                          .find(std::string("Can't find DLL entry point ") + first_missing),
                      std::string::npos);
        }
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 0);
    EXPECT_EQ(test::read_text(program + "/Braxel_Error.log"), "");
    EXPECT_EQ(test::read_text(stderr_file()).find("box]"), std::string::npos);
}

// Another account that may write in the program folder and in the folder the editor starts in
// puts names there that are no log files of the user's own: a start with this build's engine
// writes through none of them, and each log goes where one line on standard error says.
TEST_F(BraxelProcess, LogNamesThatAreNoLogFilesOfTheUsersOwnAreNeverWrittenThrough) {
    using vxtest::planted;
    fs::remove(program + "/Braxel_Error.log");
    vxtest::planted_name editor_log(planted::link, program + "/Braxel_Error.log", dir.file("designer-a.txt"));
    vxtest::planted_name engine_log(planted::hard_link, dir.file("vornix.log"), dir.file("designer-b.txt"));
    vxtest::planted_name error_log(planted::link, dir.file("error.log"), dir.file("designer-c.txt"));
    pid_t pid = start();  // no engine in the program folder: the run path leads to this build's
    // Where a line says a log went, or "" while no line says so.
    auto moved_to = [&](const std::string &file) {
        const std::string said = test::read_text(stderr_file());
        std::smatch where;
        const std::regex line(file + ": [^\n]+; the log goes to ([^\n]*)\n");
        return std::regex_search(said, where, line) ? where[1].str() : std::string();
    };
    for (int i = 0; i < 1500 && (moved_to(program + "/Braxel_Error.log").empty() || moved_to(dir.file("vornix.log")).empty());
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 0);
    EXPECT_EQ(editor_log.changed(), "");
    EXPECT_EQ(engine_log.changed(), "");
    EXPECT_EQ(error_log.changed(), "");
    const std::string said = test::read_text(stderr_file());
    EXPECT_EQ(moved_to(program + "/Braxel_Error.log"), dir.file("state/braxel")) << said;
    EXPECT_TRUE(fs::is_regular_file(dir.file("state/braxel/Braxel_Error.log")));
    EXPECT_EQ(moved_to(dir.file("vornix.log")), dir.file("state/vornix")) << said;
    EXPECT_NE(test::read_text(dir.file("state/vornix/vornix.log")).find("vornix Engine Log File"), std::string::npos);
    EXPECT_EQ(test::read_text(dir.file("state/vornix/error.log")).rfind("vornix errors file\n", 0), 0u);
}

// The sample world named on the command line opens; the editor writes nothing beside it, shows no
// box, and a SIGTERM ends it normally.
TEST_F(BraxelProcess, OpensTheSampleWorldGivenOnItsCommandLineAndLeavesItsFilesAlone) {
    std::string sample = dir.file("samples/courtyard");
    fs::create_directories(sample);
    fs::copy(SAMPLES_DIR "/courtyard", sample, fs::copy_options::recursive);
    auto listing = [&] {
        std::map<std::string, std::string> files;
        for (const auto &e : fs::recursive_directory_iterator(sample)) {
            // A load may leave a picture's cache and the BMP a JPEG was read as beside it.
            const fs::path &p = e.path();
            if (p.extension() == ".bmp_swap") continue;
            if (p.extension() == ".bmp" && fs::exists(fs::path(p).replace_extension(".jpg"))) continue;
            files[p.string()] = e.is_regular_file() ? test::read_text(p.string()) : "";
        }
        return files;
    };
    auto before = listing();
    pid_t pid = start(sample + "/courtyard.wld");  // the run path leads to this build's engine
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 0);
    EXPECT_EQ(test::read_text(program + "/Braxel_Error.log"), "");
    std::string err = test::read_text(stderr_file());
    EXPECT_EQ(err.find("box]"), std::string::npos) << err;
    EXPECT_EQ(listing(), before);
}

// make run's copy of the sample: made once, never over what is there (the user may have saved).
TEST_F(BraxelProcess, TheSampleIsCopiedOnceAndNeverOverTheUsersFiles) {
    const std::string script = SAMPLES_DIR "/../scripts/install-sample.sh";
    const std::string target = dir.file("data/braxel/samples/courtyard");
    const std::string command = "'" + script + "' '" SAMPLES_DIR "/courtyard' '" + target + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::read_text(target + "/courtyard.wld"), test::read_text(SAMPLES_DIR "/courtyard/courtyard.wld"));
    EXPECT_TRUE(fs::is_regular_file(target + "/bitmaps/BRICK.jpg"));
    EXPECT_TRUE(fs::is_regular_file(target + "/LICENSE"));
    EXPECT_FALSE(fs::exists(target + "/generate.py"));
    std::ofstream(target + "/courtyard.wld") << "the user's own save";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::read_text(target + "/courtyard.wld"), "the user's own save");
    int entries = 0;
    for (const auto &e : fs::directory_iterator(dir.file("data/braxel/samples"))) entries += e.path() == target ? 0 : 1;
    EXPECT_EQ(entries, 0);  // no staging folder left
}

}  // namespace
}  // namespace braxel
