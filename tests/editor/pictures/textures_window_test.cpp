// The textures tab in the main window against the real engine, offscreen: the tree filled from a
// world's bitmaps and an animation, a bitmap's preview and the buttons it enables, the animation
// editor's dialog and the transparent-colour picker. Each is kept as a picture in the test output.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/main_window_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "prefs/preferences.h"
#include "support/bmp8_file.h"
#include "textures/animation_editor.h"
#include "textures/colour_picker.h"
#include "textures/texture_tree.h"
#include "ui/textures/animation_dialog.h"
#include "ui/textures/colour_picker_dialog.h"
#include "ui/textures/texture_tree_widget.h"

namespace braxel {
namespace {

namespace tex = engine::textures;

// A w x h picture in bands of the palette's colours.
void write_bmp8(const std::string &path, int w, int h, const std::vector<std::int32_t> &palette) {
    // The palette must hold at least one colour, since its size is the divisor of the remainder
    // below.
    int n = static_cast<int>(palette.size());
    // Integer division cuts the picture into four columns and two rows, and each cell takes the
    // sum of its column and row. For 64 x 32 with four colours, pixel (20, 20) gives 80 / 64 + 40
    // / 32 = 1 + 1, entry 2; the bottom right cell gives 3 + 1 = 4, which wraps to entry 0.
    vxtest::write_bmp8(path, w, h, palette, [=](int x, int y) { return (x * 4 / w + y * 2 / h) % n; });
}

// Every test starts with the window shown on its textures tab and two bitmaps in the engine: the
// stone on its own, and the fire as the one frame of an animation.
class TexturesWindow : public test::MainWindowTest {
protected:
    TexturesWindow() {
        window.form().Initialize();
        EXPECT_TRUE(window.form().Load());
        window.resize(1000, 760);
        window.show();
        QCoreApplication::processEvents();
        stone = pictures.file("stone.bmp");
        write_bmp8(stone, 64, 32, {0x2040C8, 0x30A060, 0xC0C0F8, 0x101010});
        fire = pictures.file("fire.bmp");
        write_bmp8(fire, 32, 32, {0x0040F8, 0x00A8F8, 0x0000A0, 0xF8F8F8});
        bstone = engine::bitmap_load(stone, -1);
        bfire = engine::bitmap_load(fire, -1);
        anim = tex::animation_create("Flame");
        tex::animation_add_bitmap(anim, 1, bfire, 0);
        // The bitmaps and the animation were made by direct engine calls, so the document is told
        // of the change before the tests look at the tree.
        window.form().Doc.entities_changed();
        tree = window.form().part<TextureTree>();
        widget = window.findChild<TextureTreeWidget *>("trwTextures");
        tabs = window.findChild<QTabWidget *>("tabWorkspace");
        // The page has to be the current one to be visible and laid out; the size checks and the
        // saved pictures depend on that.
        tabs->setCurrentIndex(kTexturesTab);
        QCoreApplication::processEvents();
    }
    // The body runs before this class's members are destroyed, and the inherited window outlives
    // them, so it is closed while the scratch directory still exists.
    ~TexturesWindow() override { window.close(); }
    static void save(QWidget *w, const char *file) {
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
        // Nothing is compared here: only a failure to write the picture fails the test, and the
        // test then carries on.
        EXPECT_TRUE(w->grab().save(QString(TEST_OUTPUT_DIR) + "/" + file));
    }

    vxtest::scratch_dir pictures;
    std::string stone, fire;
    std::uint32_t bstone = 0, bfire = 0, anim = 0;
    // These point to objects the window owns, so they are never deleted here.
    TextureTree *tree = nullptr;
    TextureTreeWidget *widget = nullptr;
    QTabWidget *tabs = nullptr;
};

TEST_F(TexturesWindow, TheTabListsThePicturesAndPreviewsTheClickedOne) {
    ASSERT_NE(widget, nullptr);
    // The same key finds a bitmap in the tree's model and, below, its row in the widget.
    ASSERT_TRUE(tree->nodes().contains(map_key(bstone)));
    EXPECT_FALSE(tree->nodes().contains(map_key(bfire)));  // a frame of the animation
    QTreeWidgetItem *item = widget->item(map_key(bstone));
    ASSERT_NE(item, nullptr);
    widget->expandAll();
    widget->setCurrentItem(item);
    // Making an item current does not emit the click signal in Qt, so it is emitted by hand.
    emit widget->itemClicked(item, 0);
    QCoreApplication::processEvents();
    auto *label = window.findChild<QLabel *>("lblTextureDim");
    auto *image = window.findChild<QLabel *>("imgTexture");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "64 x 32");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->pixmap().isNull());
    for (const char *name : {"cmdTextureApplyToSel(0)", "cmdTextureApplyToSel(1)", "cmdTextureUpdate"}) {
        auto *b = window.findChild<QPushButton *>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->isEnabled()) << name;
        EXPECT_FALSE(b->text().isEmpty()) << name;
    }
    EXPECT_EQ(window.findChild<QPushButton *>("cmdTextureApplyToSel(0)")->text(), "Apply to Group");
    save(tabs->widget(kTexturesTab), "textures_tab.png");
}

// The size label grows with its text: a wider size than the first one shown is not cut.
TEST_F(TexturesWindow, TheSizeLabelFitsEachSizeItShows) {
    std::string wide_file = pictures.file("wide.bmp");
    write_bmp8(wide_file, 256, 128, {0x2040C8, 0x30A060});
    std::uint32_t wide = engine::bitmap_load(wide_file, -1);
    window.form().Doc.entities_changed();
    auto *label = window.findChild<QLabel *>("lblTextureDim");
    ASSERT_NE(label, nullptr);
    // Going narrow, wide and narrow again shows that the label follows the text both ways, not
    // just on its first use.
    for (std::uint32_t bitmap : {bstone, wide, bstone}) {
        QTreeWidgetItem *item = widget->item(map_key(bitmap));
        ASSERT_NE(item, nullptr);
        widget->setCurrentItem(item);
        emit widget->itemClicked(item, 0);
        QCoreApplication::processEvents();
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_GE(label->height(), label->sizeHint().height());
        // The label's geometry is in its parent's coordinates, as is the parent's rect, so this
        // catches a label that grew past the parent's edge.
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()));
    }
    EXPECT_EQ(label->text(), "64 x 32");
    widget->setCurrentItem(widget->item(map_key(wide)));
    emit widget->itemClicked(widget->item(map_key(wide)), 0);
    EXPECT_EQ(label->text(), "256 x 128");
    save(tabs->widget(kTexturesTab), "textures_tab_wide.png");
}

TEST_F(TexturesWindow, TheAnimationEditorShowsTheFramesOfItsSides) {
    EditorDocument &doc = window.form().Doc;
    // Declared before the editor, and the editor before the dialog, so that each outlives what was
    // built on it.
    RecordingAnimationEditorView closed;
    AnimationEditor editor(doc, closed);
    editor.CurrMode = 1;
    editor.Anim = anim;
    AnimationDialog dialog(editor, &window);
    editor.InsertMap(stone);
    editor.NodeClick({1, 1});
    dialog.show();
    QCoreApplication::processEvents();
    // Fatal on a mismatch, because the lines below dereference the first and fifth items.
    ASSERT_EQ(dialog.tree()->topLevelItemCount(), 5);
    // The fire added by the fixture and the stone just inserted.
    EXPECT_EQ(dialog.tree()->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(dialog.tree()->topLevelItem(4)->text(0), "BACK");
    EXPECT_EQ(dialog.windowTitle(), "Animation 2D.");
    EXPECT_EQ(dialog.findChild<QPushButton *>("cmdRemove")->text(), "Remove");
    EXPECT_EQ(dialog.findChild<QPushButton *>("cmdApplyTransClrToAll")->text(), "Apply to all");
    EXPECT_EQ(dialog.findChild<QLabel *>("Image1")->toolTip(), "Please note, this preview doesn't support transparency yet.");
    auto *dim = dialog.findChild<QLabel *>("lblDim");
    ASSERT_NE(dim, nullptr);
    // The fire is 32 x 32, so this size shows that the clicked frame is the inserted stone.
    EXPECT_EQ(dim->text(), "64 x 32");
    save(&dialog, "textures_animation_dialog.png");
}

TEST_F(TexturesWindow, ThePickerShowsThePictureAndPicksItsColours) {
    EditorDocument &doc = window.form().Doc;
    ColourPicker picker(doc);
    ASSERT_TRUE(picker.Load(kPickFrameMode, stone, kButtonFaceColour));
    ColourPickerDialog dialog(picker, &window);
    dialog.show();
    QCoreApplication::processEvents();
    QWidget *picture = dialog.picture();
    ASSERT_NE(picture, nullptr);
    QImage shown = picture->grab().toImage();
    EXPECT_GT(shown.width(), 0);
    // The top-left quarter of the file is palette entry 0.
    std::int32_t c = picker.Pick(2, 2);
    // Pixel (2, 2) gives 8 / 64 + 4 / 32 = 0. The three bytes of this colour differ, so an answer
    // with red and blue swapped, 0xC84020, would fail.
    EXPECT_EQ(c, 0x2040C8);
    EXPECT_EQ(dialog.windowTitle(), "Select Transparent Color.");
    EXPECT_EQ(dialog.findChild<QPushButton *>("cmdOK")->text(), "&Ok");
    save(&dialog, "textures_picker.png");
}

}  // namespace
}  // namespace braxel
