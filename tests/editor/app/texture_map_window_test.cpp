// The texture map editor's window in the main window, against the real engine: opened again for
// another group of the sample world, its canvas shows that group's picture; a picture edited
// outside comes back through Update; a lit polygon shows its light map, or says why it cannot; a
// Yes to the light map dialog's question midway keeps the maps made so far.
#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <vxplatform/keys.h>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/new_level.h"
#include "editor/support/qt_app.h"
#include "editor/support/stepping_clock.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "groups/group_tree.h"
#include "lights/light_maps.h"
#include "host/entity_kind.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "textures/texture_commands.h"
#include "textures/texture_tree.h"
#include "ui/textures/texture_map_editor_window.h"
#include "world/world_life.h"
#include "undo/undo_stack.h"
#include "errors/error_window.h"
#include "files/world_files.h"
#include "textures/texture_map_editor.h"
#include "textures/texture_helpers.h"
#include "files/files_ui.h"

namespace braxel {
namespace {

// The file dialog answering with one file.
struct OneFileUi : NoFilesUi {
    std::string open_dialog(const std::string &) override { return file; }
    std::string file;
};

class TextureMapWindowTest : public test::EditorTest {
protected:
    TextureMapWindowTest() {
        test::start_on_the_engine(store);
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
    // The Textures tab's New, the file dialog answering with `file`: the bitmap made.
    std::uint32_t new_texture(MainForm &form, const std::string &file) {
        TextureTree &tree = *form.part<TextureTree>();
        TextureCommands &commands = *form.part<TextureCommands>();
        picture_dialog.file = file;
        commands.Files = &picture_dialog;
        tree.nodes().select(kMapRootKey, true);
        commands.mnuTextureNew_Click();
        return tree.SelectedHandle();
    }
    // The group chosen, the bitmap chosen in the Textures tab's tree, Apply to Group.
    static void apply_to_group(MainForm &form, std::uint32_t group, std::uint32_t bitmap) {
        choose(form, group);
        if (::testing::Test::HasFailure()) return;
        TextureTree &tree = *form.part<TextureTree>();
        tree.nodes().select(map_key(bitmap), true);
        tree.NodeClick();
        form.part<TextureCommands>()->cmdTextureApplyToSel_Click(0);
    }
    // Zoom Extent, then a band of the Select tool over the whole view: the first point taken.
    static std::uint32_t band_round_every_point(TextureMapEditorWindow &editor, TextureMapEditor &logic) {
        editor.button("Zoom Extent")->trigger();
        const int w = logic.VW(), h = logic.VH();
        logic.SetToolMode(kTexSelect);
        logic.PicMain_MouseDown(1, 1, 1);
        logic.PicMain_MouseMove(1, static_cast<float>(w - 2), static_cast<float>(h - 2));
        logic.PicMain_MouseUp(1, static_cast<float>(w - 2), static_cast<float>(h - 2));
        return logic.TexSelPts.points().empty() ? 0 : logic.TexSelPts.points().front();
    }
    // A drag of `tool` from where `point` is drawn, by (dx, dy) view pixels, the pointer first
    // hovering there as a designer's does.
    static void drag_from_point(TextureMapEditor &logic, std::uint32_t point, int tool, float dx, float dy) {
        double uv[2] = {0, 0};
        engine::point_bitmap_xy(point, uv);
        const auto at = logic.view_position(uv[0], uv[1]);
        const float x = static_cast<float>(at[0]), y = static_cast<float>(at[1]);
        logic.SetToolMode(tool);
        vxp::set_key_down(1, false);
        logic.PicMain_MouseMove(0, x, y);
        vxp::set_key_down(1, true);
        logic.PicMain_MouseDown(1, x, y);
        logic.PicMain_MouseMove(1, x + dx, y + dy);
        vxp::set_key_down(1, false);
        logic.PicMain_MouseUp(1, x + dx, y + dy);
    }
    OneFileUi picture_dialog;
    // The group chosen in the tree, its first polygon clicked, Edit on the Edit Texture panel.
    static void open_on_first_polygon(MainWindow &window, const std::string &group) {
        const std::uint32_t g = engine::group_by_name(group);
        choose(window.form(), g);
        if (::testing::Test::HasFailure()) return;
        open_editor(window, [&] { window.form().Doc.edit_selection().SelPolsArray.assign({engine::group_first_polygon(g)}); });
    }
};

// A box of the New Object panel lit by a new light, its light maps computed through the light map
// dialog; the box's name.
std::string make_lit_box(MainForm &form) {
    const std::uint32_t made = test::new_box(form);
    EXPECT_TRUE(form.context().commands().run("mnuOmnidirectional"));
    QTimer compute;
    QObject::connect(&compute, &QTimer::timeout, [&] {
        for (QWidget *dialog : QApplication::topLevelWidgets())
            if (auto *button = dialog->findChild<QPushButton *>("cmdCompute"); button && button->isVisible()) button->click();
    });
    compute.start(0);
    EXPECT_TRUE(form.context().commands().run("mnuLightMaps"));
    compute.stop();
    EXPECT_NE(engine::polygon_second_bitmap(engine::group_first_polygon(made)), 0u) << "no light map was made";
    return engine::entity_name(made);
}

// The share of the canvas's pixels near pure red (channel 0) or pure blue (channel 2).
double pure_share(const QImage &image, int channel) {
    long long near = 0, all = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x, ++all) {
            QColor c = image.pixelColor(x, y);
            const int v[3] = {c.red(), c.green(), c.blue()};
            if (v[channel] > 200 && v[(channel + 1) % 3] < 60 && v[(channel + 2) % 3] < 60) ++near;
        }
    return all ? static_cast<double>(near) / all : 0.0;
}
double red_share(const QImage &image) { return pure_share(image, 0); }
double blue_share(const QImage &image) { return pure_share(image, 2); }

// A JPEG of one colour, its time set to `second`.
void write_jpeg(const std::string &file, const QColor &colour, long long second) {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QString::fromStdString(file), "JPG"));
    const struct timespec times[2] = {{second, 0}, {second, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// The colour of a bitmap's first pixel: 'r' near pure red, 'b' near pure blue, '?' otherwise.
char first_pixel(std::uint32_t bitmap) {
    const unsigned char *pixels = bitmap ? engine::bitmap_memory(bitmap) : nullptr;
    if (!pixels) return '?';
    const std::int32_t c = BitmapIndexToRgb(pixels[0], bitmap);
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (r > 200 && g < 60 && b < 60) return 'r';
    if (b > 200 && r < 60 && g < 60) return 'b';
    return '?';
}
// The bitmap the group's first polygon shows.
std::uint32_t shown_bitmap(std::uint32_t group) { return engine::polygon_bitmap(engine::group_first_polygon(group)); }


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

// On a level made from File > New: a box of the New Object panel gets poster.jpg through the
// Textures tab's New and Apply to Group; the engine's .bmp conversion stays beside the JPEG. The
// designer paints the JPEG blue and presses Update: the box shows the edit, the texture map editor
// shows it too, and the world saved, closed and opened again keeps it.
TEST_F(TextureMapWindowTest, UpdateAfterTheJpegWasEditedShowsTheEditAndTheWorldKeepsIt) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("pictures"));
    const std::string jpeg = dir.file("pictures/poster.jpg");
    write_jpeg(jpeg, QColor(255, 0, 0), 1000000000);
    ASSERT_FALSE(HasFailure());
    MainWindow window(store, "");
    MainForm &form = window.form();
    test::start_window(window, true);
    const std::uint32_t box = test::new_box(form);
    ASSERT_NE(box, 0u);
    const std::string box_name = engine::entity_name(box);

    const std::uint32_t poster = new_texture(form, jpeg);
    ASSERT_NE(poster, 0u);
    ASSERT_TRUE(fs::exists(dir.file("pictures/poster.bmp"))) << "the JPEG's conversion is left beside it";
    apply_to_group(form, box, poster);
    ASSERT_FALSE(HasFailure());
    TextureTree &tree = *form.part<TextureTree>();
    EXPECT_EQ(first_pixel(shown_bitmap(box)), 'r');

    // The edit, a minute after the conversion was written.
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("pictures/poster.bmp").c_str(), &st), 0);
    write_jpeg(jpeg, QColor(0, 0, 255), static_cast<long long>(st.st_mtime) + 60);
    ASSERT_FALSE(HasFailure());
    tree.nodes().select(map_key(poster), true);
    tree.NodeClick();
    auto *update = window.findChild<QPushButton *>("cmdTextureUpdate");
    ASSERT_NE(update, nullptr);
    update->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(first_pixel(shown_bitmap(box)), 'b') << "the box shows the edited JPEG";

    auto *editor = dynamic_cast<TextureMapEditorWindow *>(window.texture_map_editor_view());
    ASSERT_NE(editor, nullptr);
    open_editor(window);
    ASSERT_FALSE(HasFailure());
    const QImage canvas = editor->picture()->grab().toImage();
    EXPECT_GT(blue_share(canvas), 0.2);
    EXPECT_LT(red_share(canvas), 0.01);
    editor->close();

    const std::string file = dir.file("poster/poster.wld");
    fs::create_directories(dir.file("poster"));
    ASSERT_TRUE(form.part<WorldFiles>()->VornixEngineSave(file, form.Doc.root_group(), kWorldSaveFlags));
    form.part<WorldLife>()->CloseWorld();
    ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(file));
    QCoreApplication::processEvents();
    const std::uint32_t reopened = engine::group_by_name(box_name);
    ASSERT_NE(reopened, 0u);
    EXPECT_EQ(first_pixel(shown_bitmap(reopened)), 'b');
    form.Unload();
}

// Every corner of a group's polygons, polygon by polygon: where it stands and its coordinates.
struct Corner {
    double xyz[3];
    double uv[2];
};
using Corners = std::vector<std::vector<Corner>>;
Corners group_corners(std::uint32_t group) {
    Corners out;
    for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p)) {
        out.emplace_back();
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
            Corner c{};
            engine::point_xyz(pt, c.xyz);
            engine::point_bitmap_xy(pt, c.uv);
            out.back().push_back(c);
        }
    }
    return out;
}
std::vector<double> all_uv(const Corners &corners) {
    std::vector<double> out;
    for (const auto &polygon : corners)
        for (const Corner &c : polygon) out.insert(out.end(), {c.uv[0], c.uv[1]});
    return out;
}
// The corner of `polygon` standing at `xyz`, or none.
const Corner *corner_at(const std::vector<Corner> &polygon, const double xyz[3]) {
    for (const Corner &c : polygon)
        if (std::abs(c.xyz[0] - xyz[0]) < 1e-4 && std::abs(c.xyz[1] - xyz[1]) < 1e-4 && std::abs(c.xyz[2] - xyz[2]) < 1e-4)
            return &c;
    return nullptr;
}
// "" when each polygon of `saved` is found in `read` (the polygon with the same corners, wherever
// the load put it and whichever corner it starts at) showing its picture as saved: each corner's
// coordinates those saved plus one whole number of pictures for the polygon, as a load may shift
// a polygon's coordinates by whole pictures, which shows the same texels.
std::string same_mapping(const Corners &saved, const Corners &read) {
    if (saved.size() != read.size()) return "the polygons differ in number";
    for (std::size_t p = 0; p < saved.size(); ++p) {
        const std::vector<Corner> *found = nullptr;
        for (const auto &polygon : read) {
            bool all = polygon.size() == saved[p].size();
            for (const Corner &c : saved[p]) all = all && corner_at(polygon, c.xyz);
            if (all) found = &polygon;
        }
        if (!found) return "polygon " + std::to_string(p) + " is not read back";
        double shift[2] = {0, 0};
        for (std::size_t i = 0; i < saved[p].size(); ++i) {
            const Corner &was = saved[p][i], &is = *corner_at(*found, was.xyz);
            for (int a = 0; a < 2; ++a) {
                const double d = is.uv[a] - was.uv[a];
                if (i == 0) shift[a] = std::round(d);
                if (std::abs(d - shift[a]) > 1e-4)
                    return "polygon " + std::to_string(p) + " corner " + std::to_string(i) + " reads " +
                           std::to_string(is.uv[a]) + " for " + std::to_string(was.uv[a]);
            }
        }
    }
    return "";
}

// On a level made from File > New: a box of the New Object panel gets a picture through the
// Textures tab's New and Apply to Group. Edit Texture on one of its walls, Zoom Extent, a band
// round every corner, then a Move drag and a Scale drag from a marked corner change the mapping;
// the world saved, closed and opened again keeps the new coordinates.
TEST_F(TextureMapWindowTest, OnABoxOfTheNewObjectPanelABandAMoveAndAScaleChangeTheMappingAndTheSaveKeepsIt) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("pictures"));
    const std::string jpeg = dir.file("pictures/wall.jpg");
    write_jpeg(jpeg, QColor(255, 0, 0), 1000000000);
    ASSERT_FALSE(HasFailure());
    MainWindow window(store, "");
    MainForm &form = window.form();
    test::start_window(window, true);
    const std::uint32_t box = test::new_box(form);
    ASSERT_NE(box, 0u);
    const std::string box_name = engine::entity_name(box);

    const std::uint32_t wall = new_texture(form, jpeg);
    ASSERT_NE(wall, 0u);
    apply_to_group(form, box, wall);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(shown_bitmap(box), wall);

    open_on_first_polygon(window, box_name);
    ASSERT_FALSE(HasFailure());
    auto *editor = dynamic_cast<TextureMapEditorWindow *>(window.texture_map_editor_view());
    TextureMapEditor &logic = *form.part<TextureMapEditor>();
    ASSERT_TRUE(logic.HasPicture());
    const std::vector<double> start = all_uv(group_corners(box));

    const std::uint32_t point = band_round_every_point(*editor, logic);
    ASSERT_NE(point, 0u);
    double before[2] = {0, 0}, moved[2] = {0, 0};
    engine::point_bitmap_xy(point, before);
    drag_from_point(logic, point, kTexMove, 10, 0);
    engine::point_bitmap_xy(point, moved);
    EXPECT_NEAR(moved[0] - before[0], 10.0 / logic.ImgWidth, 1e-9) << "the Move drag moves the mapping";
    EXPECT_EQ(moved[1], before[1]);
    const std::vector<double> after_move = all_uv(group_corners(box));
    drag_from_point(logic, point, kTexScale, 0, 20);
    const Corners edited = group_corners(box);
    EXPECT_NE(all_uv(edited), after_move) << "the Scale drag changes the mapping";
    EXPECT_NE(all_uv(edited), start);
    editor->close();

    const std::string file = dir.file("walls/walls.wld");
    fs::create_directories(dir.file("walls"));
    ASSERT_TRUE(form.part<WorldFiles>()->VornixEngineSave(file, form.Doc.root_group(), kWorldSaveFlags));
    form.part<WorldLife>()->CloseWorld();
    ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(file));
    QCoreApplication::processEvents();
    const std::uint32_t reopened = engine::group_by_name(box_name);
    ASSERT_NE(reopened, 0u);
    EXPECT_EQ(same_mapping(edited, group_corners(reopened)), "");
    form.Unload();
}

// Counts the unexpected-error windows that would have opened.
struct CountedErrorWindows : ErrorWindowView {
    CountedErrorWindows() { set_error_window_view(this); }
    ~CountedErrorWindows() override { set_error_window_view(nullptr); }
    void show_modal() override { ++opened; }
    int opened = 0;
};

// The light map dialog's Cancel clicked once two of a lit box's polygons have their maps, and Yes to
// the question: those two keep their maps, the others get none, and the caption shows the unsaved
// change. The clock steps past the dialog's interval between two showings of its count at each
// read, so that the count shows every polygon.
TEST_F(TextureMapWindowTest, AYesToTheLightMapQuestionKeepsTheMapsMadeSoFar) {
    test::SteppingClock clock;
    MainWindow window(store, "");
    MainForm &form = window.form();
    test::start_window(window, false);
    boxes.reset();  // the recorder answering OK puts back the handler before it
    boxes = std::make_unique<vxp::box_recorder>(vxp::box_yes);
    const std::uint32_t made = test::new_box(form);
    ASSERT_TRUE(form.context().commands().run("mnuOmnidirectional"));
    form.Doc.undo_stack()->SetSaveMarker();
    // One timer clicks Compute; the run goes on inside its slot, so another watches the count.
    QTimer compute, watch;
    bool cancelled = false;
    QObject::connect(&compute, &QTimer::timeout, [&] {
        for (QWidget *dialog : QApplication::topLevelWidgets())
            if (auto *button = dialog->findChild<QPushButton *>("cmdCompute"); button && button->isVisible()) button->click();
    });
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *dialog : QApplication::topLevelWidgets()) {
            auto *cancel = dialog->findChild<QPushButton *>("cmdCancel");
            auto *done = dialog->findChild<QLabel *>("lblPolsProcessed");
            if (!cancelled && cancel && done && cancel->isVisible() && done->text() == "2") {
                cancelled = true;
                cancel->click();
            }
        }
    });
    compute.start(0);
    watch.start(0);
    EXPECT_TRUE(form.context().commands().run("mnuLightMaps"));
    compute.stop();
    watch.stop();
    ASSERT_TRUE(cancelled);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, LightMapDialog::kAbortQuestion);
    int with_map = 0, polygons = 0;
    for (std::uint32_t p = engine::group_first_polygon(made); p; p = engine::group_next_polygon(made, p), ++polygons)
        with_map += engine::polygon_second_bitmap(p) != 0;
    EXPECT_EQ(polygons, 6);
    EXPECT_EQ(with_map, 2);
    EXPECT_TRUE(form.Doc.undo_stack()->SaveRequired());
    EXPECT_TRUE(window.windowTitle().contains('*')) << window.windowTitle().toStdString();
    form.Unload();
}

// A box lit by a light, its light maps computed through the light map dialog, saved in every form
// the editor writes, closed and opened again: Edit Texture on a polygon of the box shows the light
// map's picture, read where the world's pictures are; with the pictures gone the load's box names
// the light maps it could not read and the editor opens without one, with no error window either way.
TEST_F(TextureMapWindowTest, ALitPolygonShowsItsLightMapAfterEverySavedFormIsOpenedAgain) {
    namespace fs = std::filesystem;
    MainWindow window(store, "");
    MainForm &form = window.form();
    test::start_window(window, false);
    CountedErrorWindows errors;

    const std::string box = make_lit_box(form);
    ASSERT_FALSE(HasFailure());

    auto *editor = dynamic_cast<TextureMapEditorWindow *>(window.texture_map_editor_view());
    ASSERT_NE(editor, nullptr);
    TextureMapEditor &logic = *form.part<TextureMapEditor>();
    // The box chosen in the tree, one of its polygons clicked, Edit on the Edit Texture panel.
    auto open_on_a_polygon = [&] { open_on_first_polygon(window, box); };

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
    boxes->clear();
    ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(file));
    QCoreApplication::processEvents();
    QString told;
    for (const vxp::box_request &b : boxes->boxes()) told += QString::fromStdString(b.text);
    EXPECT_TRUE(told.contains("LIGHTMAP", Qt::CaseInsensitive)) << told.toStdString();
    errors.opened = 0;
    open_on_a_polygon();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(errors.opened, 0);
    EXPECT_FALSE(logic.HasPicture());
    editor->close();
    form.Unload();
}

// Light maps computed and no save since: Edit Texture on a polygon of the box offers the light
// maps in its list and opens on one, whose picture was deleted once the engine had read it. The
// status line names the light map and says that it has no picture file until the world is saved
// (no folder of the engine's in it, no error window); the polygons' coordinates are drawn and a
// band and a Move drag change them.
TEST_F(TextureMapWindowTest, ALightMapMadeSinceTheLastSaveIsNamedAndTheCoordinatesStayEditable) {
    MainWindow window(store, "");
    MainForm &form = window.form();
    test::start_window(window, false);
    CountedErrorWindows errors;
    open_on_first_polygon(window, make_lit_box(form));
    ASSERT_FALSE(HasFailure());
    auto *editor = dynamic_cast<TextureMapEditorWindow *>(window.texture_map_editor_view());
    TextureMapEditor &logic = *form.part<TextureMapEditor>();
    const QString chosen = editor->texture_list()->currentText();
    ASSERT_TRUE(chosen.startsWith("LIGHTMAP_", Qt::CaseInsensitive)) << chosen.toStdString();
    EXPECT_FALSE(logic.HasPicture());
    const QString said = editor->status_line()->text();
    EXPECT_FALSE(editor->status_line()->isHidden());
    EXPECT_TRUE(said.startsWith(chosen + " is a light map")) << said.toStdString();
    EXPECT_TRUE(said.contains("no picture file until the world is saved")) << said.toStdString();
    EXPECT_FALSE(said.contains('/')) << said.toStdString();
    EXPECT_EQ(errors.opened, 0);

    // Every point framed, taken by a band and moved 10 pixels to the right.
    const std::uint32_t point = band_round_every_point(*editor, logic);
    ASSERT_NE(point, 0u);
    double before[2] = {0, 0}, after[2] = {0, 0};
    engine::point_bitmap_xy(point, before);
    drag_from_point(logic, point, kTexMove, 10, 0);
    engine::point_bitmap_xy(point, after);
    EXPECT_NEAR(after[0] - before[0], 10.0 / logic.ImgWidth, 1e-9);
    EXPECT_EQ(after[1], before[1]);
    editor->close();
    form.Unload();
}

}  // namespace
}  // namespace braxel
