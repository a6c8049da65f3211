#pragma once
// A scratch program folder, error log, settings store and class registry for one editor test,
// with boxes and beeps recorded; everything global is put back when the test ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <vxplatform/messages.h>

#include "errors/err_log.h"
#include "prefs/settings_store.h"
#include "support/scratch_dir.h"

namespace braxel::test {

class EditorTest : public ::testing::Test {
protected:
    EditorTest();
    ~EditorTest() override;

    // The log's whole content.
    std::string log_text() const;
    // A start without the splash's wait and without the tip window, as every test that makes the
    // main window or starts braxel has it (only the splash's and the tips' own tests turn them on).
    void seed_headless_start();
    // Installs the built-in English texts (language 409).
    void use_english();
    // Makes a file in the program folder's "Locale Resources" (a copy of `from`, or empty).
    std::string add_satellite(const std::string &name, const std::string &from = "");

    vxtest::scratch_dir dir;
    std::string program;  // the program folder
    ErrLog log;
    MemorySettingsStore store;
    std::unique_ptr<vxp::box_recorder> boxes;
};

std::string read_text(const std::string &path);
// "ShowSplashScreen" and "Show Tips at Startup" both "0" in the store.
void seed_headless_start(SettingsStore &store);

}  // namespace braxel::test
