#pragma once
// A window test's program folder with real plug-in libraries: `plugins/` beside a link to
// vxregister, the class registry and the settings in the scratch folder, and the plug-in
// framework's library registered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "prefs/preferences.h"

namespace braxel::test {

class PluginProgramTest : public EditorTest {
protected:
    PluginProgramTest() {
        seed_headless_start();
        qt_app();
        vornix::set_library_file(VORNIX_LIBRARY);
        LoadPreferences(store);
        std::filesystem::create_directories(program + "/plugins");
        std::filesystem::create_symlink(VXREGISTER, program + "/vxregister");
        previous_config_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        vxp::automation::set_class_registry_file(dir.file("vornix/classes.ini"));  // where vxregister writes
        vxp::automation::register_library(HOBRIN_LIBRARY);  // the plug-ins make their framework objects
    }
    ~PluginProgramTest() override {
        if (previous_config_.empty()) unsetenv("XDG_CONFIG_HOME");
        else setenv("XDG_CONFIG_HOME", previous_config_.c_str(), 1);
    }
    // A built plug-in library placed in the program folder under `file_name`.
    void add_plugin(const std::string &built, const std::string &file_name) {
        std::filesystem::copy_file(built, program + "/plugins/" + file_name);
    }

private:
    std::string previous_config_;
};

}  // namespace braxel::test
