// Terrain from a picture: the grid size from the number of polygons asked for, heights from the
// colour magnitudes, the files it leaves alone, and the worlds it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "core/bsp/walk.h"
#include "core/groups/group.h"
#include "core/records/new_record.h"
#include "life/terrain.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "support/bitmap_maker.h"
#include "support/captured_reports.h"
#include "support/scratch_dir.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

namespace fs = std::filesystem;

// Makes terrain groups from small generated pictures and checks their triangles, heights, extents
// and textures. Each test starts in an empty world loaded with flag 4, and the last one replaces
// it with a world loaded with 0 to see terrain refused. Pictures go into a scratch folder that
// belongs to the fixture. The tests reach a terrain's triangles by walking the world's polygons
// and keeping those that point to its group, so a group left from an earlier round does not mix
// in.
class Terrain : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }
    vxtest::scratch_dir files;

    // A picture whose grey level grows from left to right.
    std::string ramp(int width, int height, const char *name = "ramp.bmp") {
        // The width must be at least 2, since the grey level divides by width - 1. For a width of
        // 64, x = 0 gives 0, x = 32 gives 129 and x = 63 gives 255; a height of 1 is fine.
        const std::string path = files.file(name);
        EXPECT_TRUE(vxtest::write_bmp24(path, width, height, [width](int x, int) {
            const auto v = static_cast<unsigned char>(255 * x / (width - 1));
            return vxtest::rgb_colour{v, v, v};
        }));
        return path;
    }
    static std::vector<polygon *> polygons_of(const group *g) {
        std::vector<polygon *> out;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
            if (p->group == g) out.push_back(p);
        return out;
    }
};

TEST_F(Terrain, TheGridFollowsTheNumberOfPolygonsAskedFor) {
    group *g = engine_create_terrain_group_from_bitmap(ramp(64, 32).c_str(), 1, 200);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->name, "Terrain");
    const std::vector<polygon *> triangles = polygons_of(g);
    // 200 is an upper aim, not an exact count: 13 x 6 cells of two triangles give 156.
    EXPECT_EQ(triangles.size(), 156u) << "14 x 7 samples: 2 x 13 x 6 triangles";
    double low = 1e9, high = -1e9;
    // The sets keep one entry for each distinct coordinate, so their sizes give the number of grid
    // lines along each axis.
    std::set<double> xs, ys;
    for (const polygon *p : triangles) {
        EXPECT_EQ(p->num_points, 3);
        for (const point *q = p->points; q; q = q->next) {
            low = std::min(low, q->z);
            high = std::max(high, q->z);
            // The grid's sums round differently from cell to cell: compared to a millionth.
            xs.insert(std::round(q->x * 1e6) / 1e6);
            ys.insert(std::round(q->y * 1e6) / 1e6);
        }
    }
    EXPECT_EQ(low, -1000) << "the darkest colour";
    EXPECT_EQ(high, 1000) << "the brightest colour";
    EXPECT_EQ(*xs.begin(), -1000);
    EXPECT_EQ(*xs.rbegin(), 1000);
    EXPECT_EQ(*ys.begin(), -1000);
    EXPECT_EQ(*ys.rbegin(), 1000);
    // The picture's longer side, its width of 64, runs along y, and its height of 32 along x.
    EXPECT_EQ(ys.size(), 14u);
    EXPECT_EQ(xs.size(), 7u);
}

TEST_F(Terrain, HeightsAreMultiplesOfTheStep) {
    // The second argument is the height step. With 250, heights may be -1000, -750 and so on up to
    // 1000; fmod gives -0.0 for the negative ones, which still equals 0.0.
    group *g = engine_create_terrain_group_from_bitmap(ramp(40, 40).c_str(), 250, 800);
    ASSERT_NE(g, nullptr);
    for (const polygon *p : polygons_of(g))
        for (const point *q = p->points; q; q = q->next) EXPECT_EQ(std::fmod(q->z, 250.0), 0.0) << q->z;
}

TEST_F(Terrain, OneColourGivesAFlatTerrain) {
    const std::string path = files.file("flat.bmp");
    ASSERT_TRUE(vxtest::write_plain_bmp(path, 16, 16));
    group *g = engine_create_terrain_group_from_bitmap(path.c_str(), 1, 100);
    ASSERT_NE(g, nullptr);
    // With the darkest and the brightest colour the same there is no range to spread, and the
    // heights sit at 0, midway between -1000 and 1000.
    for (const polygon *p : polygons_of(g))
        for (const point *q = p->points; q; q = q->next) ASSERT_EQ(q->z, 0.0);
}

TEST_F(Terrain, BadPicturesAndGridsAreRefused) {
    vxtest::captured_reports reports;
    EXPECT_EQ(engine_create_terrain_group_from_bitmap(files.file("missing.bmp").c_str(), 1, 100), nullptr);
    // One row: the grid would have no cell height.
    EXPECT_EQ(engine_create_terrain_group_from_bitmap(ramp(64, 1, "row.bmp").c_str(), 1, 200), nullptr);
    EXPECT_EQ(engine_create_terrain_group_from_bitmap(ramp(8, 8, "tiny.bmp").c_str(), 1, 2), nullptr);
    EXPECT_EQ(engine_create_terrain_group_from_bitmap(ramp(8, 8, "none.bmp").c_str(), 1, 0), nullptr);
    // Looked up after the four refusals, so a group left behind by one of them would be found
    // here.
    EXPECT_EQ(group_find_using_name(world_lists.groups, "Terrain"), nullptr) << "nothing was made";
}

TEST_F(Terrain, TheExportTexturesAndScalesWithoutWritingBesideThePicture) {
    const std::string picture = ramp(64, 32);
    // Counted once the picture is written, so that the picture is in both counts and a difference
    // could only come from the call.
    const auto before = std::distance(fs::directory_iterator(files.path()), fs::directory_iterator{});
    int asked = 0;
    const double size[3] = {200, 100, 50};
    const vornix_handle h =
        VORNIX_engine_create_terrain_from_bitmap(picture.c_str(), 1, 200, 0, 3, 3, nullptr, 0, size, &asked);
    ASSERT_NE(h, 0u);
    // The number handed back is the one asked for, not the 156 triangles this picture and count
    // give in the grid test.
    EXPECT_EQ(asked, 200);
    EXPECT_EQ(std::distance(fs::directory_iterator(files.path()), fs::directory_iterator{}), before)
        << "the recoloured picture is made in the scratch folder";
    double box[6];
    VORNIX_group_get_bounding_box(h, box);
    // The lowest corner comes first, then the highest. The terrain is centred on the origin, so
    // each side is half the size asked for: 200 gives -100 to 100.
    const double expected[6] = {-100, -50, -25, 100, 50, 25};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], expected[i], 1e-9) << i;
    const vornix_handle texture = VORNIX_bitmap_get_handle("ramp_8bit", -1);
    EXPECT_NE(texture, 0u) << "the picture recoloured is the texture";
    for (const polygon *p : polygons_of(lookup<group>(h))) EXPECT_EQ(p->bitmap, lookup<bitmap_texture>(texture));

    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_engine_create_terrain_from_bitmap(nullptr, 1, 200, 0, 1, 1, nullptr, 0, size, nullptr), 0u);
    // Stops the test on an empty list, since back() needs at least one box.
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().text, "VORNIX_engine_create_terrain_from_bitmap: source bitmap file name is NULL !\n");
}

TEST_F(Terrain, ATiledTextureIsMadeAPowerOfTwo) {
    bitmap_texture *odd = vxtest::make_plain_bitmap("odd", 48, 20);
    // Neither 48 nor 20 is a power of two.
    ASSERT_FALSE(bitmap_texture_is_power_of_two(odd));
    const double size[3] = {2000, 2000, 2000};
    for (int tiles : {1, 2}) {
        SCOPED_TRACE(tiles);
        // Only the first tile count changes, while the other stays 1: repeating along one axis is
        // enough to need another bitmap.
        const vornix_handle h = VORNIX_engine_create_terrain_from_bitmap(ramp(16, 16).c_str(), 1, 100, odd->handle,
                                                                          tiles, 1, nullptr, 0, size, nullptr);
        ASSERT_NE(h, 0u);
        const polygon *p = polygons_of(lookup<group>(h)).front();
        EXPECT_EQ(p->bitmap == odd, tiles == 1) << "one tile keeps the bitmap as it is";
        if (tiles > 1) { EXPECT_TRUE(bitmap_texture_is_power_of_two(p->bitmap)); }
    }
}

TEST_F(Terrain, AViewerWorldGetsNoTerrain) {
    // Takes the place of the world from SetUp. The picture and count below are those that succeed
    // in the grid test, so the refusal comes from the world's mode.
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, nullptr, nullptr, 0), 0);
    const std::string picture = ramp(64, 32);
    EXPECT_EQ(engine_create_terrain_group_from_bitmap(picture.c_str(), 1, 200), nullptr);
    const double size[3] = {1, 1, 1};
    EXPECT_EQ(VORNIX_engine_create_terrain_from_bitmap(picture.c_str(), 1, 200, 0, 1, 1, nullptr, 0, size, nullptr), 0u);
}

}  // namespace
