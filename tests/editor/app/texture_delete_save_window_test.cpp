// Texture > Delete as the designer meets it in the started main window, on the sample world and the
// real engine: the Textures tab, MAP opened, a right click on a bitmap, Delete in the tree's menu,
// Yes in the message box; then Ctrl+S. The save writes the world without the bitmap, says nothing
// failed, and the caption loses its unsaved mark; the world opened again has no polygon showing it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "app/box_handler.h"
#include "app/main_window.h"
#include "editor/support/shown_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "editor/support/window_mouse.h"
#include "engine/binding_control.h"
#include "engine/entity_calls.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "prefs/preferences.h"
#include "support/file_paths.h"
#include "support/file_step_hook_guard.h"
#include "textures/texture_tree.h"
#include "world/world_life.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
namespace tex = engine::textures;

class TextureDeleteSaveWindowTest : public test::EditorTest {
protected:
    TextureDeleteSaveWindowTest() {
        test::start_on_the_engine(store);
    }

    static QTreeWidgetItem *item_named(QTreeWidget *tree, const QString &text) {
        tree->expandAll();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0).compare(text, Qt::CaseInsensitive) == 0) return *it;
        return nullptr;
    }

    // The polygons of the loaded world that show a bitmap of that title.
    static std::vector<std::string> polygons_showing(const std::string &title) {
        std::vector<std::string> out;
        for (std::uint32_t p = tex::polygon_first_of_world(); p; p = tex::polygon_next(p))
            if (std::uint32_t b = engine::polygon_bitmap(p))
                if (same_text_without_case(file_title(engine::entity_name(b)), title)) out.push_back(engine::entity_name(p));
        return out;
    }

    // The editor's own boxes, as message boxes: each that comes up is answered with `answer`; its
    // texts are kept.
    BoxHandler box_handler;
    std::vector<std::string> box_texts;
    void answer_boxes_with(QMessageBox::StandardButton answer) {
        auto look = std::make_shared<std::function<void()>>();
        *look = [this, answer, weak = std::weak_ptr<std::function<void()>>(look)] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible()) {
                box_texts.push_back(box->text().toStdString());
                if (QAbstractButton *b = box->button(answer)) b->click();
                else box->reject();
            }
            if (auto again = weak.lock()) QTimer::singleShot(5, [again] { (*again)(); });
        };
        answering_ = look;
        QTimer::singleShot(0, [look] { (*look)(); });
    }
    std::shared_ptr<std::function<void()>> answering_;
};

TEST_F(TextureDeleteSaveWindowTest, DeleteThroughTheTreesMenuThenCtrlSSavesWithoutTheBitmapAndClearsTheMark) {
    vxtest::file_step_hook_guard no_links([](vxp::file_step step, const std::string &) {
        if (step == vxp::file_step::link) return EPERM;
        return vxtest::file_step_hook_guard::no_waiting(step);
    });
    const std::string folder = dir.file("courtyard");
    fs::copy(SAMPLES_DIR "/courtyard", folder, fs::copy_options::recursive);
    const std::string world = folder + "/courtyard.wld";
    MainWindow window(store, "");
    ASSERT_TRUE(test::show_main_window(window, {1000, 700}));
    const std::string other = dir.file("other");
    fs::copy(SAMPLES_DIR "/courtyard", other, fs::copy_options::recursive);
    ASSERT_TRUE(window.form().part<WorldLife>()->LoadWorld(other + "/courtyard.wld"));
    QCoreApplication::processEvents();
    window.workspace_tabs()->setCurrentIndex(kTexturesTab);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.form().part<WorldLife>()->LoadWorld(world));
    QCoreApplication::processEvents();
    const std::vector<std::string> showing_grass = polygons_showing("GRASS");
    ASSERT_FALSE(showing_grass.empty());
    ASSERT_EQ(window.windowTitle().toStdString().find('*'), std::string::npos);

    // The Textures tab, MAP opened, a right click on GRASS: the tree's menu.
    window.workspace_tabs()->setCurrentIndex(kTexturesTab);
    QCoreApplication::processEvents();
    auto *tree = window.workspace_tabs()->widget(kTexturesTab)->findChild<QTreeWidget *>();
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem *grass = item_named(tree, "GRASS");
    ASSERT_NE(grass, nullptr);
    tree->scrollToItem(grass);
    QCoreApplication::processEvents();
    const test::menu_entry entry = test::tree_menu_entry(tree, grass, "mnuTextureDelete");
    QMenu *menu = entry.menu;
    ASSERT_NE(menu, nullptr) << "no menu came up";
    QAction *remove = entry.action;
    ASSERT_NE(remove, nullptr);

    // Delete clicked in the menu, Yes in the box.
    answer_boxes_with(QMessageBox::Yes);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(remove).center());
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(box_texts.size(), 1u);
    EXPECT_TRUE(polygons_showing("GRASS").empty());
    EXPECT_EQ(item_named(tree, "GRASS"), nullptr);
    EXPECT_NE(window.windowTitle().toStdString().find('*'), std::string::npos) << "the delete is a change to save";

    // Ctrl+S, twice, in the main window.
    window.activateWindow();
    for (int turn = 0; turn < 100 && !window.isActiveWindow(); ++turn) QCoreApplication::processEvents();
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save == 0 ? "first Ctrl+S" : "second Ctrl+S");
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(box_texts.size(), 1u) << box_texts.back();  // the Delete's question alone
        const std::string title = window.windowTitle().toStdString();
        EXPECT_EQ(title.find('*'), std::string::npos) << title;
        EXPECT_NE(title.find(world), std::string::npos) << title;
        EXPECT_FALSE(window.form().UndoStack->SaveRequired());
        EXPECT_EQ(log_text(), "");
    }
    answering_.reset();
    EXPECT_EQ(test::read_text(world).find("GRASS"), std::string::npos);

    // Opened again: no polygon shows GRASS, and the caption has no mark.
    ASSERT_TRUE(window.form().part<WorldLife>()->LoadWorld(world));
    QCoreApplication::processEvents();
    EXPECT_TRUE(polygons_showing("GRASS").empty());
    for (const std::string &name : showing_grass) {
        bool found = false;
        for (std::uint32_t p = tex::polygon_first_of_world(); p; p = tex::polygon_next(p))
            if (engine::entity_name(p) == name) found = engine::polygon_bitmap(p) == 0;
        EXPECT_TRUE(found) << name << " is textured or gone";
    }
    EXPECT_EQ(window.windowTitle().toStdString().find('*'), std::string::npos);
    window.form().Unload();
}

}  // namespace
}  // namespace braxel
