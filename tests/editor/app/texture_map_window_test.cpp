// The texture map editor's window in the main window, against the real engine and the sample
// world: opened again for another group, its canvas shows that group's picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <filesystem>
#include <functional>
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
#include "errors/error_window.h"
#include "files/world_files.h"
#include "groups/new_object_panel.h"
#include "textures/texture_map_editor.h"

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
    // The group chosen in the groups tree, as the designer picks a placed module.
    static void choose(MainForm &form, std::uint32_t g) {
        ASSERT_NE(g, 0u);
        GroupTree &tree = *form.part<GroupTree>();
        tree.nodes().select(group_key(g));
        tree.NodeClick(group_key(g));
        QCoreApplication::processEvents();
        ASSERT_EQ(form.World.CurrSelEntityType, kEntityGroup);
        ASSERT_EQ(form.World.CurrSelEntityHandle, g);
    }
    // Edit Texture on the Groups tab's Edit Texture panel, where its button is; `on_panel` runs
    // once the panel is there.
    static void open_editor(MainWindow &window, const std::function<void()> &on_panel = {}) {
        window.workspace_tabs()->setCurrentIndex(1);
        window.form().part<WorkspaceTabs>()->ChooseObj(message(5));
        QCoreApplication::processEvents();
        if (on_panel) on_panel();
        auto *edit = window.findChild<QPushButton *>("cmdEditTexture");
        ASSERT_NE(edit, nullptr);
        edit->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.texture_map_editor_view() != nullptr);
        ASSERT_TRUE(dynamic_cast<QWidget *>(window.texture_map_editor_view())->isVisible());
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

    auto *editor = dynamic_cast<TextureMapEditorWindow *>(window.texture_map_editor_view());
    ASSERT_NE(editor, nullptr);

    choose(form, engine::group_by_name("tower"));
    ASSERT_FALSE(HasFailure());
    open_editor(window);
    ASSERT_FALSE(HasFailure());
    EXPECT_LT(red_share(editor->picture()->grab().toImage()), 0.01);
    editor->close();
    QCoreApplication::processEvents();

    choose(form, engine::group_by_name("tower_2"));
    ASSERT_FALSE(HasFailure());
    TextureTree &tree = *form.part<TextureTree>();
    std::uint32_t scarlet = engine::bitmap_load(jpeg, -1);
    ASSERT_NE(scarlet, 0u);
    tree.AddBitmapNode(scarlet);
    tree.nodes().select(map_key(scarlet), true);
    tree.NodeClick();
    form.part<TextureCommands>()->cmdTextureApplyToSel_Click(0);
    QCoreApplication::processEvents();

    open_editor(window);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(editor->texture_list()->currentText().startsWith("scarlet"))
        << editor->texture_list()->currentText().toStdString();
    EXPECT_GT(red_share(editor->picture()->grab().toImage()), 0.2);
    editor->close();
    form.Unload();
}

// Counts the unexpected-error windows that would have opened.
struct CountedErrorWindows : ErrorWindowView {
    CountedErrorWindows() { set_error_window_view(this); }
    ~CountedErrorWindows() override { set_error_window_view(nullptr); }
    void show_modal() override { ++opened; }
    int opened = 0;
};

// A box lit by a light, its light maps computed through the light map dialog, saved in every form
// the editor writes, closed and opened again: Edit Texture on a polygon of the box shows the light
// map's picture, read where the world's pictures are; with the pictures gone the editor opens
// without one and its status line names the missing file, with no error window either way.
TEST_F(TextureMapWindowTest, ALitPolygonShowsItsLightMapAfterEverySavedFormIsOpenedAgain) {
    namespace fs = std::filesystem;
    MainWindow window(store, "");
    MainForm &form = window.form();
    form.Initialize();
    ASSERT_TRUE(form.Load());
    window.show();
    QCoreApplication::processEvents();
    CountedErrorWindows errors;

    NewObjectPanel &maker = *form.part<NewObjectPanel>();
    maker.cmbNewObjType_Click(std_group_entry(1));
    const std::uint32_t made = maker.cmdCreate_Click();
    ASSERT_NE(made, 0u);
    const std::string box = engine::entity_name(made);
    ASSERT_TRUE(form.context().commands().run("mnuOmnidirectional"));
    QTimer compute;
    QObject::connect(&compute, &QTimer::timeout, [&] {
        for (QWidget *dialog : QApplication::topLevelWidgets())
            if (auto *button = dialog->findChild<QPushButton *>("cmdCompute"); button && button->isVisible()) button->click();
    });
    compute.start(0);
    ASSERT_TRUE(form.context().commands().run("mnuLightMaps"));
    compute.stop();
    ASSERT_NE(engine::polygon_second_bitmap(engine::group_first_polygon(made)), 0u) << "no light map was made";

    auto *editor = dynamic_cast<TextureMapEditorWindow *>(window.texture_map_editor_view());
    ASSERT_NE(editor, nullptr);
    TextureMapEditor &logic = *form.part<TextureMapEditor>();
    // The box chosen in the tree, one of its polygons clicked, Edit on the Edit Texture panel.
    auto open_on_a_polygon = [&] {
        const std::uint32_t g = engine::group_by_name(box);
        choose(form, g);
        if (HasFailure()) return;
        open_editor(window, [&] { form.Doc.edit_selection().SelPolsArray.assign({engine::group_first_polygon(g)}); });
    };

    for (const char *extension : {".wld", ".vornix3d", ".VORNIX", ".kelmar"}) {
        SCOPED_TRACE(extension);
        const std::string folder = dir.file(std::string("lit") + (extension + 1));
        fs::create_directories(folder);
        const std::string file = folder + "/lit" + extension;
        ASSERT_TRUE(form.part<WorldFiles>()->VornixEngineSave(file, form.Doc.root_group(), kWorldSaveFlags));
        form.part<WorldLife>()->CloseWorld();
        ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(file));
        QCoreApplication::processEvents();

        open_on_a_polygon();
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(errors.opened, 0);
        EXPECT_TRUE(editor->texture_list()->currentText().startsWith("LIGHTMAP", Qt::CaseInsensitive))
            << editor->texture_list()->currentText().toStdString();
        EXPECT_TRUE(logic.HasPicture());
        EXPECT_TRUE(editor->status_line()->isHidden()) << editor->status_line()->text().toStdString();
        // The light map is drawn: the view differs once the texture is switched off.
        const QImage shown = editor->picture()->grab().toImage();
        editor->button("Texture On/Off")->trigger();
        QCoreApplication::processEvents();
        EXPECT_NE(editor->picture()->grab().toImage(), shown);
        editor->button("Texture On/Off")->trigger();
        editor->close();
        QCoreApplication::processEvents();
    }

    // The last form opened again with its pictures gone.
    const std::string file = dir.file("litkelmar/lit.kelmar");
    form.part<WorldLife>()->CloseWorld();
    for (const auto &picture : fs::directory_iterator(dir.file("litkelmar/bitmaps"))) fs::remove(picture.path());
    ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(file));
    QCoreApplication::processEvents();
    errors.opened = 0;
    open_on_a_polygon();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(errors.opened, 0);
    EXPECT_FALSE(logic.HasPicture());
    EXPECT_FALSE(editor->status_line()->isHidden());
    EXPECT_TRUE(editor->status_line()->text().contains("LIGHTMAP", Qt::CaseInsensitive))
        << editor->status_line()->text().toStdString();
    editor->close();
    form.Unload();
}

}  // namespace
}  // namespace braxel
