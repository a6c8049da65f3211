#pragma once
// The braxel program itself, run offscreen from a scratch program folder: its own copy of the
// program and of the plug-in framework, its settings, state and class registry in the scratch
// folder, its standard error in a file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "app/qt_settings_store.h"
#include "editor/support/editor_fixture.h"

namespace braxel::test {

namespace fs = std::filesystem;

class BraxelProcess : public test::EditorTest {
protected:
    BraxelProcess() {
        fs::copy_file(BRAXEL_EXE, program + "/braxel");
        fs::permissions(program + "/braxel", fs::perms::owner_all);
        // No splash wait, no tip window: only the splash's own test turns it on.
        QtSettingsStore seed(dir.file("config/braxel/Braxel 2.0.ini"));
        test::seed_headless_start(seed);
        seeded_preferences = preferences_section();
        // The plug-in framework lies beside the program, as the build lays it out.
        fs::copy_file(HOBRIN_LIBRARY, program + "/libhobrin.so");
    }

    // The [Prefrences] section of the settings file as text.
    std::string preferences_section() const {
        std::string ini = settings();
        std::size_t begin = ini.find("[Prefrences]");
        if (begin == std::string::npos) return "";
        std::size_t end = ini.find("\n[", begin);
        return ini.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    std::string seeded_preferences;

    void use_engine(const char *library) { fs::copy_file(library, program + "/libvornix.so"); }

    // Starts braxel (with one argument when given, and these variables set, or unset when empty);
    // returns its process id.
    pid_t start(const std::string &argument = "", const std::map<std::string, std::string> &environment = {}) {
        pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
            setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("STANDIN_ENGINE_LOG", calls_file().c_str(), 1);
            for (const auto &[name, value] : environment) {
                if (value.empty()) unsetenv(name.c_str());
                else setenv(name.c_str(), value.c_str(), 1);
            }
            if (chdir(dir.path().c_str()) != 0) _exit(126);  // the engine writes its logs here
            FILE *err = freopen(stderr_file().c_str(), "w", stderr);
            (void)err;
            std::string exe = program + "/braxel";
            if (argument.empty()) execl(exe.c_str(), exe.c_str(), static_cast<char *>(nullptr));
            else execl(exe.c_str(), exe.c_str(), argument.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        return pid;
    }

    // The exit status, or -1 when it did not end within the time.
    int wait_for(pid_t pid, int seconds = 30) {
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }

    bool wait_for_call(const std::string &call, int seconds = 30) {
        for (int i = 0; i < seconds * 100; ++i) {
            if (test::read_text(calls_file()).find(call) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::string calls_file() const { return dir.file("engine-calls.txt"); }
    std::string stderr_file() const { return dir.file("stderr.txt"); }
    std::string settings() const { return test::read_text(dir.file("config/braxel/Braxel 2.0.ini")); }
};

}  // namespace braxel::test
