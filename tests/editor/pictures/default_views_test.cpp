// The four default views of a small world, rendered by the engine into 320 x 240 viewports and
// compared pixel for pixel with the committed pictures, and at points worked out by hand from the
// views' orbits and the projection.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <map>

#include "editor/support/viewports_fixture.h"
#include "editor/support/window_picture.h"
#include "engine/world_calls.h"

namespace braxel {
namespace {

using test::picture_of;

enum class Hue { red, green, blue, yellow, other };

Hue hue(QRgb c) {
    int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (r > 60 && g < r / 3 && b < r / 3) return Hue::red;
    if (g > 60 && r < g / 3 && b < g / 3) return Hue::green;
    if (b > 60 && r < b / 3 && g < b / 3) return Hue::blue;
    if (r > 60 && g > 60 && b < std::min(r, g) / 3) return Hue::yellow;
    return Hue::other;
}

const char *name(Hue h) {
    switch (h) {
    case Hue::red: return "red";
    case Hue::green: return "green";
    case Hue::blue: return "blue";
    case Hue::yellow: return "yellow";
    default: return "other";
    }
}

class DefaultViews : public test::ViewportsTest {
protected:
    DefaultViews() {
        EXPECT_TRUE(worlds->LoadWorld(fixture("views.wld")));
        for (int i = 0; i < 4; ++i) pictures[static_cast<std::size_t>(i)] = picture_of(vv.windows[static_cast<std::size_t>(i)]);
    }
    std::array<QImage, 4> pictures;
};

TEST_F(DefaultViews, EachViewShowsTheCubesWhereItsOrbitPutsThem) {
    // The world's size is its largest extent, 290 (from -100 to 190). The axis views look from
    // 100 world sizes through one degree: 2 * 29000 * tan(0.5 deg) = 506 units across 320 pixels,
    // so a small cube's centre, 160 units off the axis, lies 101 pixels from the picture's centre.
    // Top looks down with +y to the right and +x down; Front looks along -x with +y to the right;
    // Right looks along -y with +x to the left.
    struct Anchor {
        int viewport, x, y;
        Hue want;
        const char *where;
    } anchors[] = {
        {0, 160, 120, Hue::yellow, "Top: yellow in the centre"},
        {0, 261, 120, Hue::blue, "Top: blue on the right"},
        {0, 160, 221, Hue::green, "Top: green below"},
        {1, 160, 120, Hue::green, "Front: green in the centre"},
        {1, 261, 120, Hue::blue, "Front: blue on the right"},
        {1, 160, 19, Hue::yellow, "Front: yellow above"},
        {3, 160, 120, Hue::blue, "Right: blue in the centre"},
        {3, 59, 120, Hue::green, "Right: green on the left"},
        {3, 160, 19, Hue::yellow, "Right: yellow above"},
        {2, 160, 120, Hue::red, "Perspective: red in the centre"},
    };
    for (const Anchor &a : anchors) {
        const QImage &img = pictures[static_cast<std::size_t>(a.viewport)];
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(name(hue(img.pixel(a.x, a.y))), std::string(name(a.want))) << a.where;
    }
    // The perspective view: yellow above the centre, green lower right, and no blue at all (it
    // stands behind the red cube).
    const QImage &p = pictures[2];
    bool yellow_above = false, green_lower_right = false, blue = false;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            Hue h = hue(p.pixel(x, y));
            if (h == Hue::yellow && y < 100 && std::abs(x - 160) < 40) yellow_above = true;
            if (h == Hue::green && y > 120 && x > 170) green_lower_right = true;
            if (h == Hue::blue) blue = true;
        }
    EXPECT_TRUE(yellow_above);
    EXPECT_TRUE(green_lower_right);
    EXPECT_FALSE(blue);
}

TEST_F(DefaultViews, AClickFindsTheGroupUnderIt) {
    // The Top view: the yellow cube in the centre, nothing in the corner.
    views.PicBoxFocused = 0;
    views.UpdateCamerasSingle(0);
    engine::camera_set_current(views.ViewportCams[0].lngSceneCamera, vv.windows[0]);
    std::uint32_t yellow = engine::group_by_name("yellow");
    ASSERT_NE(yellow, 0u);
    EXPECT_EQ(views.GetClickedGroup(160, 120), yellow);
    EXPECT_EQ(views.GetClickedGroup(3, 3), 0u);

    // Moving over it without a button names it in panel 5; off every group the panel keeps it.
    std::map<int, std::string> panels;
    views.set_status_panel = [&](int panel, const std::string &text) { panels[panel] = text; };
    views.picWindow_MouseMove(0, 0, 0, 160, 120);
    EXPECT_EQ(panels[5], "yellow");
    views.picWindow_MouseMove(0, 0, 0, 3, 3);
    EXPECT_EQ(panels[5], "yellow");
    panels.clear();
    views.picWindow_MouseMove(0, kMiddleButton, 0, 160, 120);  // a button held: no name
    EXPECT_TRUE(panels.empty());
}

TEST_F(DefaultViews, PicturesMatchTheCommittedOnes) {
    const char *const names[4] = {"top", "front", "perspective", "right"};
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    for (int i = 0; i < 4; ++i) {
        const QImage &got = pictures[static_cast<std::size_t>(i)].convertToFormat(QImage::Format_RGB32);
        std::string out = std::string(TEST_OUTPUT_DIR) + "/viewport_" + names[i] + ".png";
        got.save(QString::fromStdString(out));
        std::string want_file = std::string(VX_FIXTURES_DIR) + "/pictures/viewports/" + names[i] + ".png";
        QImage want(QString::fromStdString(want_file));
        if (want.isNull()) {
            ADD_FAILURE() << "no picture " << want_file << "; this run's is " << out;
            continue;
        }
        EXPECT_EQ(want.convertToFormat(QImage::Format_RGB32), got) << names[i] << ": see " << out;
    }
}

// The sample world a newcomer opens first: its walls and roof are closed solids, so each of the four
// default views shows them (walls of one face showed their backs to two of the views).
using SampleWorld = test::ViewportsTest;

TEST_F(SampleWorld, ShowsItsWallsInEveryDefaultView) {
    const std::string sample = dir.file("courtyard");
    std::filesystem::copy(SAMPLES_DIR "/courtyard", sample, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(worlds->LoadWorld(sample + "/courtyard.wld"));
    const char *const names[4] = {"Top", "Front", "Perspective", "Right"};
    for (int i = 0; i < 4; ++i) {
        const QImage picture = picture_of(vv.windows[static_cast<std::size_t>(i)]);
        ASSERT_FALSE(picture.isNull());
        int wall = 0;  // brick and roof: red well above green and blue
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                QRgb c = picture.pixel(x, y);
                if (qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40) ++wall;
            }
        EXPECT_GT(wall, 200) << names[i] << " shows " << wall << " pixels of wall";
    }
}

}  // namespace
}  // namespace braxel
