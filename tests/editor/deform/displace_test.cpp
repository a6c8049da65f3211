// The displace deformer: the sampling of the picture, the working copy displaced by written
// bitmaps along each axis and both signs, the strength's steps and texts, the close with and
// without a copy and the record 22 it leaves.
#include <cmath>
#include <filesystem>

#include <vxplatform/messages.h>

#include "deform/displace_dialog.h"
#include "deform_shapes.h"
#include "installed_fixture.h"

namespace braxel::test {
namespace {

using maths::Vec3;

TEST(DisplaceSampler, EachPlaceTakesTheNearestPixelClampedIntoThePicture) {
    const unsigned char stripes[4] = {0, 1, 2, 3};
    DisplaceSampler s;
    s.W = 4;
    s.H = 1;
    s.M = stripes;
    s.brightness = {0.0, 0.25, 0.5, 1.0};
    struct Case {
        double u, expected;
    } cases[] = {{0, 0}, {0.5, 0.5}, {0.625, 0.5}, {0.875, 1.0}, {1, 1.0}, {-0.4, 0}, {7, 1.0}};
    for (const Case &c : cases) EXPECT_EQ(s.sample(c.u, 0.3), c.expected) << c.u;
    // A picture without pixels reads 0 everywhere.
    DisplaceSampler empty;
    EXPECT_EQ(empty.sample(0.5, 0.5), 0);
    EXPECT_EQ(displace_fraction(5, 5, 0), 0);
    EXPECT_EQ(displace_fraction(7.5, 5, 10), 0.25);
}

class DisplaceTest : public InstalledDeformTest {
protected:
    DisplaceTest() {
        grid = group("grid");
        auto add = [this](const std::vector<std::array<double, 3>> &q) { polygon(grid, {q[0], q[1], q[2], q[3]}); };
        face(add, 2, 0, 0, 0, 4, 4, 10);  // 40 x 40 in the XY plane
        tree->AddGroupNode(grid);
        select_group(grid);
        // A folder of its own: tests run side by side write their pictures at once.
        dir = std::filesystem::path(TEST_OUTPUT_DIR) / "deform_displace" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        write_bitmap(path("white"), 8, 8, [](int, int) { return 255; });
        write_bitmap(path("black"), 8, 8, [](int, int) { return 0; });
        write_bitmap(path("gradient"), 256, 64, [](int x, int) { return x; });
        dis.choose_bitmap = [this] { return chosen; };
    }
    std::string path(const std::string &name) { return (dir / (name + ".bmp")).string(); }
    double brightness(int index) {
        unsigned char r = 0, g = 0, b = 0;
        engine::bitmap_index_to_rgb(dis.DisplaceBitmap, index, &r, &g, &b);
        return (r + g + b) / 765.0;
    }
    std::vector<Vec3> positions(std::uint32_t g) {
        std::vector<Vec3> out;
        for (std::uint32_t p : polygons_of(g))
            for (std::uint32_t pt : points_of(p)) {
                Vec3 v{};
                engine::point_xyz(pt, v.data());
                out.push_back(v);
            }
        return out;
    }
    void choose(const std::string &name) {
        chosen = path(name);
        dis.cmdBitmap_Click();
    }
    void strength(const std::string &text) {
        dis.txtStrength_Change(text);
        dis.txtStrength_LostFocus();
    }
    DisplaceDialog &dis = *deform->DisplaceDlg;
    std::filesystem::path dir;
    std::string chosen;
    std::uint32_t grid = 0;
};

TEST_F(DisplaceTest, EveryVertexMovesByTheBrightnessTimesTheStrengthAlongTheAxis) {
    struct Case {
        const char *bitmap;
        int axis;
        const char *strength;
    } cases[] = {{"white", 2, "10"}, {"white", 2, "-10"}, {"black", 2, "10"}, {"white", 0, "5"}, {"white", 1, "-5"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.bitmap) + " " + std::to_string(c.axis) + " " + c.strength);
        dis.Form_Load();
        choose(c.bitmap);
        dis.opnDir_Click(c.axis);
        EXPECT_EQ(dis.copy().WorkGrp, 0u);  // strength 0: no copy yet
        strength(c.strength);
        ASSERT_NE(dis.copy().WorkGrp, 0u);
        // The brightness of the one colour as the loaded picture holds it.
        const double shift = std::stod(c.strength) * brightness(engine::bitmap_memory(dis.DisplaceBitmap)[0]);
        if (c.bitmap[0] == 'w') { EXPECT_GT(shift * std::stod(c.strength), 0); }
        const std::vector<Vec3> out = positions(dis.copy().WorkGrp);
        EXPECT_EQ(out.size(), 32u * 3);  // two triangles a quad
        double low = INFINITY, high = -INFINITY;
        for (const Vec3 &p : out) {
            for (double v : p) ASSERT_TRUE(std::isfinite(v));
            low = std::min(low, p[static_cast<std::size_t>(c.axis)]);
            high = std::max(high, p[static_cast<std::size_t>(c.axis)]);
        }
        // The grid spans 0 to 40 on X and Y and lies at 0 on Z: all of it moved by the shift.
        EXPECT_NEAR(low, shift, 1e-9);
        EXPECT_NEAR(high, (c.axis == 2 ? 0 : 40) + shift, 1e-9);
        dis.Form_Unload();
        undo_last();
        expect_tree_mirrors_engine();
    }
}

TEST_F(DisplaceTest, TheGradientIsSampledOverAllItsColumns) {
    dis.Form_Load();
    choose("gradient");
    strength("100");
    // x from 0 to 40 maps columns 0 to 255: a vertex at x takes column round(256 x / 40), clamped.
    const unsigned char *pixels = engine::bitmap_memory(dis.DisplaceBitmap);
    ASSERT_EQ(engine::bitmap_width(dis.DisplaceBitmap), 256);
    double highest = 0;
    for (const Vec3 &p : positions(dis.copy().WorkGrp)) {
        double col = std::min(255.0, std::nearbyint(256 * p[0] / 40));
        EXPECT_NEAR(p[2], 100 * brightness(pixels[static_cast<std::size_t>(col)]), 1e-9) << p[0];
        highest = std::max(highest, p[2]);
    }
    // The vertex at the maximum takes column 255, the brightest.
    EXPECT_NEAR(highest, 100 * brightness(pixels[255]), 1e-9);
    EXPECT_GT(highest, 90);
    dis.Form_Unload();
}

TEST_F(DisplaceTest, ClosingWithoutACopyBringsTheSourceBackAndWithOneRecordsTheReplacement) {
    const std::vector<std::string> names = group_names();
    dis.Form_Load();
    dis.Form_Unload();
    EXPECT_EQ(group_names(), names);
    EXPECT_EQ(sel().CurrSelEntityHandle, grid);
    EXPECT_EQ(history().count(), 0);
    expect_tree_mirrors_engine();

    dis.Form_Load();
    choose("white");
    strength("3");
    strength("0");  // keeps the last displacement
    std::uint32_t copy = dis.copy().WorkGrp;
    dis.Form_Unload();
    ASSERT_EQ(history().count(), 1);
    EXPECT_EQ(sel().CurrSelEntityHandle, copy);
    const std::vector<std::string> with_copy = group_names();
    expect_tree_mirrors_engine();
    undo_last();
    EXPECT_EQ(group_names(), names);
    EXPECT_EQ(sel().CurrSelEntityHandle, grid);
    expect_tree_mirrors_engine();
    redo_last();
    EXPECT_EQ(group_names(), with_copy);
    expect_tree_mirrors_engine();
}

TEST_F(DisplaceTest, StrengthStepsAccelerateAndBadTextsGiveWayToTheLastAccepted) {
    dis.Form_Load();
    dis.updwnStrength_Change(1);
    EXPECT_EQ(dis.Strength, "1e-06");
    dis.updwnStrength_Change(1);
    EXPECT_NEAR(std::stod(dis.Strength), 0.000001 + 0.0000015, 1e-15);
    dis.updwnStrength_MouseUp();
    dis.updwnStrength_Change(-1);
    EXPECT_NEAR(std::stod(dis.Strength), 0.0000015, 1e-15);
    EXPECT_EQ(dis.txtStrength, dis.Strength);
    for (const char *bad : {"abc", "", "-", "1e999", "nan"}) {
        strength(bad);
        EXPECT_EQ(dis.txtStrength, "0.0") << bad;  // nothing accepted by the box yet
        EXPECT_EQ(dis.Strength, "0.0") << bad;
    }
    strength("2.5");
    strength("x");
    EXPECT_EQ(dis.Strength, "2.5");
    dis.Form_Unload();
}

TEST_F(DisplaceTest, AFailedLoadKeepsTheCopyAndDisablesTheStrength) {
    dis.Form_Load();
    choose("white");
    strength("4");
    const std::vector<Vec3> before = positions(dis.copy().WorkGrp);
    vxp::box_recorder boxes;
    chosen = path("missing");
    dis.cmdBitmap_Click();
    EXPECT_EQ(dis.DisplaceBitmap, 0u);
    EXPECT_FALSE(dis.StrengthEnabled);
    EXPECT_EQ(dis.cmdBitmapCaption, message(30));
    EXPECT_EQ(positions(dis.copy().WorkGrp).size(), before.size());
    bool told = false;
    for (const vxp::box_request &b : boxes.boxes()) told = told || b.text == message(109);
    EXPECT_TRUE(told);
    dis.Form_Unload();
}

}  // namespace
}  // namespace braxel::test
