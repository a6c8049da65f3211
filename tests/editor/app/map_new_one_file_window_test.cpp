// New on the MAP folder's right-click menu, in the started main window on the real engine: the file
// dialog takes one picture, as the command reads one. Several names typed at once into its name box
// (the list then selects them all) are refused there with a word and the dialog stays up; one name
// then reads that picture alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <string>
#include <vector>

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
#include "support/scratch_dir.h"
#include "textures/texture_tree.h"
#include "world/world_life.h"

namespace braxel {
namespace {

namespace tex = engine::textures;

class MapNewOneFileWindowTest : public test::EditorTest {
protected:
    MapNewOneFileWindowTest() {
        test::start_on_the_engine(store);
    }

    static std::vector<std::string> bitmap_titles() {
        std::vector<std::string> out;
        for (std::uint32_t b = tex::bitmap_first(); b; b = tex::bitmap_next(b)) out.push_back(file_title(engine::entity_name(b)));
        return out;
    }
};

TEST_F(MapNewOneFileWindowTest, SeveralPicturesChosenAtOnceAreRefusedInTheDialogAndOneIsRead) {
    vxtest::scratch_dir pictures;
    std::vector<std::string> files;
    for (const char *name : {"one.bmp", "two.bmp", "three.bmp"}) {
        files.push_back(pictures.file(name));
        std::filesystem::copy_file(vxtest::fixture("pictures/colour24.bmp"), files.back());
    }
    MainWindow window(store, "");
    ASSERT_TRUE(test::show_main_window(window, {1000, 700}));
    window.form().part<WorldLife>()->NewWorld(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(bitmap_titles().empty());

    window.workspace_tabs()->setCurrentIndex(kTexturesTab);
    QCoreApplication::processEvents();
    auto *tree = window.workspace_tabs()->widget(kTexturesTab)->findChild<QTreeWidget *>();
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem *map = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == "MAP") map = tree->topLevelItem(i);
    ASSERT_NE(map, nullptr);
    const test::menu_entry entry = test::tree_menu_entry(tree, map, "mnuTextureNew");
    QMenu *menu = entry.menu;
    ASSERT_NE(menu, nullptr) << "no menu came up";
    QAction *item = entry.action;
    ASSERT_NE(item, nullptr);

    // In the dialog: three names at once, Enter; then the second name alone, Enter.
    bool dialog_seen = false, stayed_up = false;
    std::size_t boxes_at_refusal = 0;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog_seen = true;
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        if (!name) return dialog->reject();
        name->setText(QString::fromStdString("\"" + files[0] + "\" \"" + files[1] + "\" \"" + files[2] + "\""));
        QTest::keyClick(name, Qt::Key_Return);
        QCoreApplication::processEvents();
        stayed_up = dialog->isVisible();
        boxes_at_refusal = boxes->boxes().size();
        if (!stayed_up) return;
        name->setText(QString::fromStdString(files[1]));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();

    ASSERT_TRUE(dialog_seen) << "no file dialog came up";
    EXPECT_TRUE(stayed_up) << "the dialog took three files";
    ASSERT_EQ(boxes_at_refusal, 1u);
    EXPECT_NE(boxes->boxes()[0].text.find("3 files are chosen"), std::string::npos) << boxes->boxes()[0].text;
    EXPECT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(bitmap_titles(), std::vector<std::string>{"TWO"});  // the engine names it in capitals
    EXPECT_EQ(log_text(), "");
    window.form().Unload();
}

}  // namespace
}  // namespace braxel
