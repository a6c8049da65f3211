// The Lights tab of the started main window on the sample world: its tree stands at the top of the
// tab whether a light is chosen (its panel showing below) or not, before and after the commands
// that leave no light chosen (Create > Light Maps, the fog), never in the middle of a blank tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <utility>
#include <string>

#include "app/main_window.h"
#include "editor/support/shown_window.h"
#include "editor/support/closing_watch.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "editor/support/window_mouse.h"
#include "engine/binding_control.h"
#include "prefs/preferences.h"
#include "tools/key_shortcuts.h"
#include "world/world_life.h"

namespace braxel {
namespace {

constexpr int kLightsTab = 5;

class LightsTabLayoutWindowTest : public test::EditorTest {
protected:
    LightsTabLayoutWindowTest() {
        test::start_on_the_engine(store);
    }
};

TEST_F(LightsTabLayoutWindowTest, TheTreeStandsAtTheTopOfTheTabWithAndWithoutALightChosen) {
    const std::string folder = dir.file("courtyard");
    std::filesystem::copy(SAMPLES_DIR "/courtyard", folder, std::filesystem::copy_options::recursive);
    MainWindow window(store, "");
    ASSERT_TRUE(test::show_main_window(window, {1000, 700}));
    ASSERT_TRUE(window.form().part<WorldLife>()->LoadWorld(folder + "/courtyard.wld"));
    window.workspace_tabs()->setCurrentIndex(kLightsTab);
    QCoreApplication::processEvents();
    QWidget *page = window.workspace_tabs()->widget(kLightsTab);
    auto *tree = page->findChild<QTreeWidget *>("trwLight");
    ASSERT_NE(tree, nullptr);
    const int top = page->layout()->contentsMargins().top();
    auto expect_at_top = [&](const char *when) {
        QCoreApplication::processEvents();
        EXPECT_EQ(tree->mapTo(page, QPoint(0, 0)).y(), top) << when << ": the tree's top in a tab " << page->height() << " high";
    };
    expect_at_top("no light chosen");

    tree->expandAll();
    QTreeWidgetItem *lantern = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == "lantern") lantern = *it;
    ASSERT_NE(lantern, nullptr);
    test::window_click(tree->viewport(), tree->visualItemRect(lantern).center(), Qt::LeftButton);
    expect_at_top("the lantern chosen");

    // Create > Light Maps and the fog (Alt+A), each dialog closed as it comes; then File > New.
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"Create > Light Maps", [&] { window.form().context().commands().run("mnuLightMaps"); }},
        {"the fog", [&] { window.form().part<KeyShortcuts>()->Commands.AtmosphereDialog(); }},
    };
    for (const auto &[name, run] : commands) {
        EXPECT_TRUE(test::run_closing_what_comes_up(run, [](QWidget *) {})) << name << ": no dialog came up";
        expect_at_top(name);
    }
    window.form().context().commands().run("mnuNew");
    expect_at_top("File > New");
    EXPECT_EQ(log_text(), "");
    window.form().Unload();
}

}  // namespace
}  // namespace braxel
