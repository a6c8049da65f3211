// Pictures of the texture-coordinate editor's view (two squares over a 64 x 32 bitmap of our own,
// coordinates inside and outside 0 to 1) compared with the committed ones; this run's go to the
// test output.
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/support/qt_app.h"
#include "editor/support/window_picture.h"
#include "texture_map_fixture.h"
#include "ui/selection/band_painter.h"

namespace braxel::test {
namespace {

class TextureMapPicturesTest : public TextureMapTest {
protected:
    TextureMapPicturesTest() {
        qt_app();
        shown.paint_band = &braxel::paint_band;
        open_on_T();
    }
    void expect_picture(const std::string &name) {
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
        QImage got = picture_of(shown.window).convertToFormat(QImage::Format_RGB32);
        std::string out = std::string(TEST_OUTPUT_DIR) + "/texture_map_" + name + ".png";
        got.save(QString::fromStdString(out));
        std::string want_file = vxtest::fixture("pictures/texture_map_editor/" + name + ".png");
        QImage want(QString::fromStdString(want_file));
        ASSERT_FALSE(want.isNull()) << "no picture " << want_file << "; this run's is " << out;
        EXPECT_EQ(want.convertToFormat(QImage::Format_RGB32), got) << name << ": see " << out;
    }
};

TEST_F(TextureMapPicturesTest, TheViewInItsStates) {
    expect_picture("fitted");
    editor->tbrTextureMapping_ButtonClick("Texture On/Off", false);
    expect_picture("texture_off");
    editor->tbrTextureMapping_ButtonClick("Texture On/Off", true);
    // Beyond 100 pixels per texel around q0's corner (0.5, 0.5).
    editor->MapZoom = 40;
    editor->SetupWithNewZoom();
    expect_picture("beyond_100");
    // Zoomed out and panned partly out of the view, left and up.
    editor->MapZoom = 0.8;
    editor->PanX = editor->PanOffsetX = -70;
    editor->PanY = editor->PanOffsetY = -25;
    editor->SetupWithNewZoom();
    expect_picture("panned_out");
    editor->MapZoom = 0.6;
    editor->PanX = editor->PanOffsetX = 0;
    editor->PanY = editor->PanOffsetY = 0;
    editor->SetupWithNewZoom();
    // Red marks on the selected points: q0's corners and one of q1's.
    drag(0, 0, 100, 60);
    with_keys({vxp::key_control}, [&] { drag(130, 30, 150, 50); });
    expect_picture("marks");
    // Selected Only with q1 selected in the main window: its outline with hollow corners, no mark
    // (the points of the selected polygons are found again at the next selection).
    sel().SelPolsArray.assign(std::vector<std::uint32_t>{q1});
    editor->tbrBottom_ButtonClick("Selected Only", true);
    expect_picture("selected_only");
    editor->tbrBottom_ButtonClick("Selected Only", false);
    // The band's colours while dragging: yellow, green with Ctrl, red with Shift.
    const std::pair<std::vector<int>, const char *> bands[] = {
        {{}, "band_fresh"}, {{vxp::key_control}, "band_ctrl"}, {{vxp::key_shift}, "band_shift"}};
    for (const auto &[keys, name] : bands) {
        with_keys(keys, [&] {
            vxp::set_key_down(1, true);
            editor->PicMain_MouseDown(1, 20, 10);
            editor->PicMain_MouseMove(1, 170, 80);
        });
        expect_picture(name);
        vxp::set_key_down(1, false);
        editor->PicMain_MouseUp(1, 20, 10);
    }
}

}  // namespace
}  // namespace braxel::test
