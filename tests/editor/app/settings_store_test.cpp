// The settings file: keys without regard to case, every write on disk at once, odd files read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/qt_settings_store.h"
#include "editor/support/editor_fixture.h"
#include "errors/run_error.h"

namespace braxel {
namespace {

class SettingsFileTest : public test::EditorTest {
protected:
    std::string file = dir.file("config/braxel/Braxel 2.0.ini");
};

TEST_F(SettingsFileTest, KeysAndSectionsCompareWithoutCaseAndWritesReachTheFile) {
    QtSettingsStore s(file);
    EXPECT_EQ(s.get("Prefrences", "RotateStep", "45"), "45");
    s.set("Prefrences", "RotateStep", "30");
    EXPECT_EQ(s.get("prefrences", "rotateStep", "45"), "30");
    s.set("PREFRENCES", "ROTATESTEP", "15");
    EXPECT_EQ(s.get("Prefrences", "RotateStep", "45"), "15");
    s.set("Prefrences", "Show Tips at Startup", "0");
    // Another store on the same file sees every write: nothing waits in memory.
    QtSettingsStore other(file);
    EXPECT_EQ(other.get("Prefrences", "show tips at startup", "1"), "0");
    std::string text = test::read_text(file);
    EXPECT_EQ(text.find("ROTATESTEP"), std::string::npos);  // the stored spelling is kept
}

TEST_F(SettingsFileTest, AHandWrittenFileIsReadAsText) {
    std::filesystem::create_directories(dir.file("config/braxel"));
    std::ofstream(file) << "[Settings]\nMainLeft=1, 2\nmaintop = 700\n[MRUFiles]\n0=/w/a b.wld\n";
    QtSettingsStore s(file);
    EXPECT_EQ(s.get("Settings", "MainLeft", "x"), "1, 2");
    EXPECT_EQ(s.get("Settings", "MainTop", "x"), "700");
    EXPECT_EQ(s.get("MRUFiles", "0", ""), "/w/a b.wld");
}

TEST_F(SettingsFileTest, AnUnwritableFileIsAnError) {
    QtSettingsStore s(dir.file("config-file-not-folder/x.ini"));
    std::ofstream(dir.file("config-file-not-folder")) << "a file, not a folder";
    EXPECT_THROW(s.set("Settings", "MainLeft", "1"), RunError);
}

}  // namespace
}  // namespace braxel
