// A real plug-in library in the window's program folder: the calls the editor makes at start-up and
// close in their order, its Import item, and the progress bar it drives through the host object.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "plugins/plugin_host.h"
#include "prefs/preferences.h"
#include "undo/undo_commands.h"

namespace braxel {
namespace {

using Texts = std::vector<std::string>;

class PluginWindowTest : public test::EditorTest {
protected:
    PluginWindowTest() {
        seed_headless_start();
        test::qt_app();
        vornix::set_library_file(VORNIX_LIBRARY);
        LoadPreferences(store);
        std::filesystem::create_directories(program + "/plugins");
        std::filesystem::create_symlink(VXREGISTER, program + "/vxregister");
        std::filesystem::copy_file(RECORDING_PLUGIN, program + "/plugins/Recorder.so");
        setenv("RECORDING_PLUGIN_LOG", record.c_str(), 1);
        previous_config_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        vxp::automation::set_class_registry_file(dir.file("vornix/classes.ini"));  // where vxregister writes
    }
    ~PluginWindowTest() override {
        unsetenv("RECORDING_PLUGIN_LOG");
        if (previous_config_.empty()) unsetenv("XDG_CONFIG_HOME");
        else setenv("XDG_CONFIG_HOME", previous_config_.c_str(), 1);
    }
    Texts calls() const {
        Texts lines;
        std::istringstream in(test::read_text(record));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string record = dir.file("plugin-calls.txt");
    std::string previous_config_;
};

TEST_F(PluginWindowTest, AtStartUpThePluginIsSetUpBeforeItHearsOfTheFirstWorld) {
    auto window = std::make_unique<MainWindow>(store, "");
    window->form().Load();
    const std::string root = std::to_string(window->form().Doc.root_group());
    Texts expected{"CompatibleBraxelVersion", "SetHost=host", "SetRootGroup=0", "MyPluginIndex=1", "PluginType",
                   "CanImport", "CanExport", "SetRootGroup=" + root, "NewWorldLoaded"};
    EXPECT_EQ(calls(), expected);
    QMenu *imports = window->menu("mnuImportFile");
    ASSERT_NE(imports, nullptr);
    EXPECT_EQ(imports->actions().back()->text().toStdString(), "Recorder");
    window->form().Unload();
    window.reset();
    EXPECT_EQ(calls(), expected);  // a close says nothing; the object is released
}

TEST_F(PluginWindowTest, TheProgressBarAtFiftyOfTwoHundredLiesInsetOverTheLastPanel) {
    MainWindow window(store, "");
    window.form().Load();
    window.resize(1000, 700);
    window.show();
    QCoreApplication::processEvents();
    QMenu *imports = window.menu("mnuImportFile");
    ASSERT_NE(imports, nullptr);
    imports->actions().back()->trigger();  // the plug-in's Import drives the progress bar
    QProgressBar *bar = window.findChild<QProgressBar *>("ProgressBar1");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->parentWidget(), window.status_bar1());
    EXPECT_DOUBLE_EQ(static_cast<double>(bar->value()) / bar->maximum(), 0.25);
    const QList<QLabel *> panels = window.status_bar1()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QRect last;
    for (QLabel *p : panels)
        if (p->isVisible() && p->geometry().right() > last.right()) last = p->geometry();
    ASSERT_FALSE(last.isNull());
    EXPECT_TRUE(last.contains(bar->geometry())) << "panel " << last.x() << "," << last.width() << " bar "
                                                << bar->geometry().x() << "," << bar->geometry().width();
    EXPECT_GT(bar->geometry().width(), last.width() * 9 / 10);
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    EXPECT_TRUE(window.status_bar1()->grab().save(QString(TEST_OUTPUT_DIR) + "/plugin_progress_50_of_200.png"));
    EXPECT_EQ(calls().back(), "Import");
    window.form().Unload();
}

}  // namespace
}  // namespace braxel
