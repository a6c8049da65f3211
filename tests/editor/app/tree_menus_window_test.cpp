// A right click on every node of the workspace's trees (groups, cameras-tracks-backgrounds,
// lights), through the real window, in a new world and in the sample world with one record of each
// kind: the tree's menu opens with the items of the node it is for, and the error window never does.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "editor/support/closing_watch.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "editor/support/window_mouse.h"
#include "engine/binding_control.h"
#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "errors/error_window.h"
#include "prefs/preferences.h"
#include "support/scratch_dir.h"
#include "world/world_life.h"

namespace braxel {
namespace {

class CountingErrorWindow : public ErrorWindowView {
public:
    void show_modal() override { ++shown; }
    int shown = 0;
};

using Items = std::vector<std::string>;

// What a right click opened: the visible items of the pop-up menu, by name.
struct Popup {
    bool shown = false;
    std::vector<std::string> items;
};

class TreeMenusWindowTest : public test::EditorTest {
protected:
    TreeMenusWindowTest() {
        test::start_on_the_engine(store);
        set_error_window_view(&errors);
        set_report_poster([](std::function<void()> task) { QTimer::singleShot(0, std::move(task)); });
    }
    ~TreeMenusWindowTest() override {
        set_report_poster(nullptr);
        set_error_window_view(nullptr);
    }

    // A press and a release of the right button on the item, as the pointer gives them; the menu
    // that opens is read and closed.
    static Popup right_click(QTreeWidget *tree, QTreeWidgetItem *item) {
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        Popup seen;
        test::run_closing_what_comes_up([&] { test::window_click(tree->viewport(), at, Qt::RightButton); },
                                        [&](QWidget *up) {
                                            auto *menu = qobject_cast<QMenu *>(up);
                                            seen.shown = menu != nullptr;
                                            if (!menu) return;
                                            for (QAction *a : menu->actions())
                                                if (a->isVisible() && !a->isSeparator())
                                                    seen.items.push_back(a->objectName().toStdString());
                                        });
        return seen;
    }

    static std::vector<QTreeWidgetItem *> every_item(QTreeWidget *tree) {
        tree->expandAll();
        std::vector<QTreeWidgetItem *> out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) out.push_back(*it);
        return out;
    }

    // Every node of the tab's tree right-clicked, first as it is found, then chosen by a left click
    // first: the menus shown, by node text, for each round.
    using Menus = std::vector<std::pair<std::string, Popup>>;
    std::pair<Menus, Menus> click_every_node(MainWindow &window, int tab, const char *tree_name) {
        window.workspace_tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        auto *tree = window.findChild<QTreeWidget *>(tree_name);
        EXPECT_NE(tree, nullptr) << tree_name;
        std::pair<Menus, Menus> out;
        if (!tree) return out;
        for (bool chosen : {false, true}) {
            for (QTreeWidgetItem *item : every_item(tree)) {
                const std::string text = item->text(0).toStdString();
                if (chosen) {
                    tree->scrollToItem(item);
                    test::window_click(tree->viewport(), tree->visualItemRect(item).center(), Qt::LeftButton);
                    QCoreApplication::processEvents();
                }
                (chosen ? out.second : out.first).emplace_back(text, right_click(tree, item));
                EXPECT_EQ(errors.shown, 0) << tree_name << ", right click on " << text << ":\n" << log_text();
                EXPECT_EQ(boxes->boxes().size(), 0u) << tree_name << ", right click on " << text;
            }
        }
        return out;
    }

    // Each node's menu showed, and those of the chosen nodes are the ones the table gives.
    static void expect_menus(const std::pair<Menus, Menus> &menus, const std::map<std::string, Items> &chosen) {
        for (const Menus *round : {&menus.first, &menus.second})
            for (const auto &[text, popup] : *round) {
                EXPECT_TRUE(popup.shown) << text;
                EXPECT_FALSE(popup.items.empty()) << text;
            }
        for (const auto &[text, popup] : menus.second)
            if (chosen.count(text)) {
                EXPECT_EQ(popup.items, chosen.at(text)) << text;
            }
    }

    std::unique_ptr<MainWindow> open_window() {
        auto window = std::make_unique<MainWindow>(store, "");
        window->form().Initialize();
        EXPECT_TRUE(window->form().Load());
        window->resize(1000, 700);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    CountingErrorWindow errors;
};

const Items kLightRootMenu{"mnuLightMenuNew", "mnuLightMenuHideAll", "mnuLightMenuShowAll"};
const Items kLightMenu{"mnuLightMenuDelete", "mnuLightMenuHide"};
const Items kCameraRootMenu{"mnuCamTrkBkMenuNew", "mnuCamTrkBkMenuHideAll", "mnuCamTrkBkMenuShowAll"};
const Items kCameraMenu{"mnuCamTrkBkMenuDelete", "mnuCamTrkBkMenuSaveCurrent", "mnuCamTrkBkMenuHide"};
const Items kFolderMenu{"mnuCamTrkBkMenuNew"};
const Items kRecordMenu{"mnuCamTrkBkMenuDelete"};

TEST_F(TreeMenusWindowTest, EveryNodeOfANewWorldsTreesOpensItsMenu) {
    auto window = open_window();
    window->form().part<WorldLife>()->NewWorld(true);
    QCoreApplication::processEvents();

    // Right-clicked before any node is chosen, a node's menu is its own.
    auto lights = click_every_node(*window, 5, "trwLight");
    ASSERT_EQ(lights.first.size(), 1u);
    EXPECT_EQ(lights.first[0].second.items, kLightRootMenu);
    expect_menus(lights, {{"LIGHT", kLightRootMenu}});

    window->workspace_tabs()->setCurrentIndex(2);
    auto *cameras_tree = window->findChild<QTreeWidget *>("trwCamTrackBK");
    ASSERT_NE(cameras_tree, nullptr);
    ASSERT_EQ(cameras_tree->topLevelItemCount(), 3);
    EXPECT_EQ(right_click(cameras_tree, cameras_tree->topLevelItem(1)).items, kFolderMenu) << "TRACK, none chosen";
    auto cameras = click_every_node(*window, 2, "trwCamTrackBK");
    ASSERT_EQ(cameras.second.size(), 3u);
    expect_menus(cameras, {{"CAMERA", kCameraRootMenu}, {"TRACK", kFolderMenu}, {"BACKGROUND", kFolderMenu}});

    // The group tree of a new world has no node.
    EXPECT_TRUE(click_every_node(*window, 0, "trwGroupView").first.empty());
}

TEST_F(TreeMenusWindowTest, EveryNodeOfTheSampleWorldsTreesOpensItsMenu) {
    vxtest::scratch_dir sample_dir;
    const std::string sample = sample_dir.file("courtyard");
    std::filesystem::copy(SAMPLES_DIR "/courtyard", sample, std::filesystem::copy_options::recursive);
    auto window = open_window();
    MainForm &form = window->form();
    ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(sample + "/courtyard.wld"));
    // The sample has a camera, a light and a track; a background makes the fourth kind.
    vxtest::scratch_dir pictures;
    ASSERT_NE(engine::background_create("Sky", engine::bitmap_load(pictures.copy_in(vxtest::fixture("pictures/colour24.bmp")), -1)), 0u);
    form.Doc.events().entities_changed.publish();
    QCoreApplication::processEvents();

    auto lights = click_every_node(*window, 5, "trwLight");
    ASSERT_EQ(lights.second.size(), 2u);
    EXPECT_EQ(lights.first[0].second.items, kLightRootMenu) << "LIGHT, none chosen";
    expect_menus(lights, {{"LIGHT", kLightRootMenu}, {"lantern", kLightMenu}});

    auto cameras = click_every_node(*window, 2, "trwCamTrackBK");
    ASSERT_EQ(cameras.second.size(), 6u);  // three folders, the gate camera, the patrol track, the sky
    expect_menus(cameras, {{"CAMERA", kCameraRootMenu},
                           {"gate", kCameraMenu},
                           {"TRACK", kFolderMenu},
                           {"patrol", kRecordMenu},
                           {"BACKGROUND", kFolderMenu},
                           {"Sky", kRecordMenu}});

    auto groups = click_every_node(*window, 0, "trwGroupView");
    EXPECT_FALSE(groups.second.empty());
    expect_menus(groups, {});
}

}  // namespace
}  // namespace braxel
