// The texture map editor's window in the main window, against the real engine and the sample
// world: opened again for another group, its canvas shows that group's picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "groups/group_tree.h"
#include "host/entity_kind.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "textures/texture_commands.h"
#include "textures/texture_tree.h"
#include "ui/textures/texture_map_editor_window.h"
#include "world/world_life.h"

namespace braxel {
namespace {

class TextureMapWindowTest : public test::EditorTest {
protected:
    TextureMapWindowTest() {
        seed_headless_start();
        test::qt_app();
        vornix::set_library_file(VORNIX_LIBRARY);
        LoadPreferences(store);
    }
};

// The share of the canvas's pixels near pure red.
double red_share(const QImage &image) {
    long long red = 0, all = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x, ++all) {
            QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
        }
    return all ? static_cast<double>(red) / all : 0.0;
}

// Edit Texture on tower, close; tower_2 gets a new JPEG through the Textures tab's Apply, and Edit
// Texture names it in the list and shows it on the canvas (not tower's picture kept from before).
TEST_F(TextureMapWindowTest, OpenedAgainForAnotherGroupTheCanvasShowsThatGroupsNewPicture) {
    namespace fs = std::filesystem;
    const std::string sample = dir.file("courtyard");
    fs::copy(SAMPLES_DIR "/courtyard", sample, fs::copy_options::recursive);
    const std::string jpeg = dir.file("scarlet.jpg");
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString(jpeg), "JPG"));

    MainWindow window(store, "");
    MainForm &form = window.form();
    form.Initialize();
    ASSERT_TRUE(form.Load());
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(sample + "/courtyard.wld"));
    QCoreApplication::processEvents();

    auto *edit = window.findChild<QPushButton *>("cmdEditTexture");
    ASSERT_NE(edit, nullptr);
    auto *editor = dynamic_cast<TextureMapEditorWindow *>(window.texture_map_editor_view());
    ASSERT_NE(editor, nullptr);

    // The group chosen in the groups tree, as the designer picks a placed module.
    auto choose = [&form](const char *name) {
        std::uint32_t g = engine::group_by_name(name);
        ASSERT_NE(g, 0u) << name;
        GroupTree &tree = *form.part<GroupTree>();
        tree.nodes().select(group_key(g));
        tree.NodeClick(group_key(g));
        QCoreApplication::processEvents();
        ASSERT_EQ(form.World.CurrSelEntityType, kEntityGroup);
        ASSERT_EQ(form.World.CurrSelEntityHandle, g);
    };
    // Edit Texture on the Groups tab's Edit Texture panel, where its button is.
    auto open_editor = [&] {
        window.workspace_tabs()->setCurrentIndex(1);
        form.part<WorkspaceTabs>()->ChooseObj(message(5));
        QCoreApplication::processEvents();
        edit->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(editor->isVisible());
    };
    choose("tower");
    ASSERT_FALSE(HasFailure());
    open_editor();
    ASSERT_FALSE(HasFailure());
    EXPECT_LT(red_share(editor->picture()->grab().toImage()), 0.01);
    editor->close();
    QCoreApplication::processEvents();

    choose("tower_2");
    ASSERT_FALSE(HasFailure());
    TextureTree &tree = *form.part<TextureTree>();
    std::uint32_t scarlet = engine::bitmap_load(jpeg, -1);
    ASSERT_NE(scarlet, 0u);
    tree.AddBitmapNode(scarlet);
    tree.nodes().select(map_key(scarlet), true);
    tree.NodeClick();
    form.part<TextureCommands>()->cmdTextureApplyToSel_Click(0);
    QCoreApplication::processEvents();

    open_editor();
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(editor->texture_list()->currentText().startsWith("scarlet"))
        << editor->texture_list()->currentText().toStdString();
    EXPECT_GT(red_share(editor->picture()->grab().toImage()), 0.2);
    editor->close();
    form.Unload();
}

}  // namespace
}  // namespace braxel
