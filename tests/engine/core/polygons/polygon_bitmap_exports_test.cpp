// The polygon and group exports that put bitmaps and 2D animations on polygons: fills, wrapping,
// merging a second bitmap in, and animation frames.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/frame/handle_table.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "support/bitmap_maker.h"
#include "support/captured_reports.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

class PolygonBitmaps : public vxtest::world_test {
protected:
    // add_square goes through the main module to its root node, so a failed load must end the test
    // here; a fatal failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }

    // A square of the world from (0, 0) to (10, 10) in group g, its u, v and u2, v2 running 0..1.
    vornix_handle add_square(vornix_handle g = 0, double x0 = 0) {
        // x0 shifts the positions only, while the bitmap coordinates still run from 0 to 1. The
        // corner order matters to the tests: the first point is the near corner, and two steps on
        // lies the far one, which for x0 = 10 stands at (20, 10).
        const vornix_handle h = VORNIX_polygon_create();
        const double corners[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
        for (const auto &c : corners) {
            // The temporary array lives until the end of the full expression, so the pointer from
            // data() holds for the length of the call.
            const vornix_handle p = VORNIX_polygon_add_point(h, std::array<double, 6>{x0 + c[0], c[1], 0, c[0] / 10, c[1] / 10, 100}.data());
            const double second[2] = {c[0] / 10, c[1] / 10};
            VORNIX_point_set_second_bitmap_xy(p, 0, second);
        }
        // The validity pass brings the plane and box up to date from the corners, so it runs after
        // the last one is added and before the polygon joins the world.
        VORNIX_polygon_is_valid(h);
        // With g left at 0 the square belongs to no group, which the group test uses for its
        // outside polygon.
        VORNIX_polygon_set_group(h, g);
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, lookup<polygon>(h));
        return h;
    }
    static vornix_handle plain(const char *name, vxtest::rgb_colour colour = {200, 100, 50}) {
        return vxtest::make_plain_bitmap(name, 4, 4, -1, colour)->handle;
    }
};

TEST_F(PolygonBitmaps, FillsAndTheirHandles) {
    const vornix_handle h = add_square();
    const vornix_handle wall = plain("wall"), light = plain("light");
    EXPECT_EQ(VORNIX_polygon_set_bitmap_fill(h, wall), 0);
    EXPECT_EQ(VORNIX_polygon_get_bitmap_handle(h), wall);
    EXPECT_STREQ(VORNIX_polygon_get_bitmap_name(h), "WALL") << "the table keeps names upper-cased";
    char name[8];
    // The result is the length without the terminating zero: 4 for WALL, which fits the buffer of
    // 8.
    EXPECT_EQ(VORNIX_entity_get_name(wall, name, sizeof name), 4);
    EXPECT_STREQ(name, "WALL");
    EXPECT_EQ(VORNIX_polygon_set_second_bitmap(h, light), 0);
    EXPECT_EQ(VORNIX_polygon_get_second_bitmap(h), light);
    EXPECT_EQ(VORNIX_polygon_set_second_bitmap(h, 0), 0) << "0 removes the second bitmap";
    EXPECT_EQ(VORNIX_polygon_get_second_bitmap(h), 0u);
    // A colour fill takes the place of the bitmap, so the bitmap handle must read 0 afterwards.
    EXPECT_EQ(VORNIX_polygon_set_color_fill(h, 1, 2, 3), 0);
    EXPECT_EQ(VORNIX_polygon_get_bitmap_handle(h), 0u);
    int r = 0, g = 0, b = 0;
    EXPECT_EQ(VORNIX_polygon_get_color(h, &r, &g, &b), 3);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
}

TEST_F(PolygonBitmaps, SwitchingExchangesTheBitmapsWithTheirNames) {
    const vornix_handle h = add_square();
    const vornix_handle wall = plain("wall"), light = plain("light");
    VORNIX_polygon_set_bitmap_fill(h, wall);
    VORNIX_polygon_set_second_bitmap(h, light);
    // The first point had (0, 0) in both coordinate sets. Giving the second set (7, 8) makes the
    // exchange visible: after the switch these numbers must be read as the primary ones.
    VORNIX_point_set_second_bitmap_xy(VORNIX_polygon_get_first_point(h), 0, std::vector<double>{7, 8}.data());
    EXPECT_EQ(VORNIX_polygon_switch_between_primary_and_secondary_bitmaps(h), 0);
    EXPECT_EQ(VORNIX_polygon_get_bitmap_handle(h), light);
    EXPECT_STREQ(VORNIX_polygon_get_bitmap_name(h), "LIGHT") << "a save must write what is shown";
    EXPECT_EQ(VORNIX_polygon_get_second_bitmap(h), wall);
    EXPECT_STREQ(VORNIX_polygon_get_second_bitmap_name(h), "WALL");
    double uv[2];
    VORNIX_point_get_bitmap_xy(VORNIX_polygon_get_first_point(h), uv);
    EXPECT_EQ((std::vector<double>{uv[0], uv[1]}), (std::vector<double>{7, 8}));

    // After the first switch the wall is the second bitmap, so this drops it. The next switch then
    // exchanges the light with nothing: the polygon is left with its colour, and the light becomes
    // the second bitmap.
    VORNIX_polygon_set_second_bitmap(h, 0);
    VORNIX_polygon_switch_between_primary_and_secondary_bitmaps(h);
    EXPECT_EQ(VORNIX_polygon_get_bitmap_handle(h), 0u) << "no second bitmap: the colour fill";
    EXPECT_EQ(VORNIX_polygon_get_bitmap_name(h), nullptr);
    EXPECT_EQ(VORNIX_polygon_get_second_bitmap(h), light);
}

TEST_F(PolygonBitmaps, ASegmentPassesThroughTransparentTexelsOnly) {
    // Texel (0, 0) of each bitmap holds palette index 255; the square's u, v run 0..1 over it, so
    // (2.5, 2.5) lies on that texel and (7.5, 2.5) on texel (1, 0).
    const std::vector<unsigned char> pixels = {255, 1, 1, 1};
    const std::vector<vxtest::rgb_colour> palette = {{0, 0, 0}, {200, 100, 50}};
    const vornix_handle fence = vxtest::make_bitmap("fence", 2, 2, palette, pixels, 0)->handle;
    // The same pixels and palette as the fence, with -1 in place of 0 as the last argument. The
    // texel holding 255 then stops the segment that passes through the fence.
    const vornix_handle solid = vxtest::make_bitmap("solid", 2, 2, palette, pixels, -1)->handle;
    const vornix_handle h = add_square();
    struct hit_case {
        vornix_handle bitmap;  // 0: colour fill
        double x, y;
        int hit;
    };
    // With two texels across ten units, x = 2.5 gives u = 0.25 and texel 0, while x = 7.5 gives u
    // = 0.75 and texel 1. The last row repeats the passable spot with a colour fill, which has no
    // texels and must be hit.
    const hit_case cases[] = {
        {fence, 2.5, 2.5, 0}, {fence, 7.5, 2.5, 1}, {fence, 2.5, 7.5, 1},
        {solid, 2.5, 2.5, 1}, {0, 2.5, 2.5, 1},
    };
    // The same square serves all rows, so its fill is set anew before each segment is tried.
    for (const hit_case &c : cases) {
        if (c.bitmap)
            VORNIX_polygon_set_bitmap_fill(h, c.bitmap);
        else
            VORNIX_polygon_set_color_fill(h, 1, 2, 3);
        // The segment runs straight down from z 5 to z -5 and the square lies at z 0, so a hit
        // must be reported at exactly (x, y, 0).
        const double start[3] = {c.x, c.y, 5}, end[3] = {c.x, c.y, -5};
        double hit[3] = {-1, -1, -1};
        EXPECT_EQ(VORNIX_polygon_check_intersection_with_line_segment(h, start, end, hit), c.hit)
            << c.bitmap << " at " << c.x << ", " << c.y;
        // The hit point is compared only when a hit is expected; what a miss leaves in the array
        // is not tested.
        if (c.hit) { EXPECT_EQ((std::vector<double>{hit[0], hit[1], hit[2]}), (std::vector<double>{c.x, c.y, 0})); }
    }
}

TEST_F(PolygonBitmaps, WrappingLaysUAlongYAndVAlongX) {
    const vornix_handle h = VORNIX_polygon_create();
    const vornix_handle corner = VORNIX_polygon_add_point(h, std::array<double, 6>{5, 10, 0, 0, 0, 100}.data());
    VORNIX_polygon_add_point(h, std::array<double, 6>{0, 0, 0, 0, 0, 100}.data());
    VORNIX_polygon_add_point(h, std::array<double, 6>{10, 0, 0, 0, 0, 100}.data());
    const vornix_handle wall = plain("wall");
    // flat shares its y with min, so the box has no height and the scale along y would need a
    // division by zero.
    const double min[2] = {0, 0}, max[2] = {10, 10}, flat[2] = {10, 0};
    // u comes from y and the second repeat: 10 / 10 * 1 = 1. v comes from x and the first repeat:
    // 5 / 10 * 2 = 1. Hence (1, 1) at the corner (5, 10).
    EXPECT_EQ(VORNIX_polygon_wrap_a_bitmap_fixed(h, wall, 2, 1, min, max), 0);
    double uv[2];
    VORNIX_point_get_bitmap_xy(corner, uv);
    EXPECT_EQ((std::vector<double>{uv[0], uv[1]}), (std::vector<double>{1, 1}));
    EXPECT_EQ(VORNIX_polygon_get_bitmap_handle(h), wall);

    struct refusal {
        int rx, ry;
        const double *max;
        const char *log;
    };
    // Two rows with a repeat that is not positive and one with the flat box. The reports are
    // compared whole, so the function name at the start of each text is part of what is tested.
    const refusal cases[] = {
        {0, 1, max, "VORNIX_polygon_wrap_a_bitmap_fixed: bad params (repeat_x<=0 || repeat_y<=0)\n"},
        {1, -1, max, "VORNIX_polygon_wrap_a_bitmap_fixed: bad params (repeat_x<=0 || repeat_y<=0)\n"},
        {1, 1, flat, "VORNIX_group_match_bitmap: delta_y==0 || delta_x==0\n"},
    };
    for (const refusal &c : cases) {
        // A new capture per row, so that the text holds the report of this one call.
        vxtest::captured_reports reports;
        EXPECT_EQ(VORNIX_polygon_wrap_a_bitmap_fixed(h, wall, c.rx, c.ry, min, c.max), -1);
        EXPECT_EQ(reports.text(), c.log);
        VORNIX_point_get_bitmap_xy(corner, uv);
        EXPECT_EQ(uv[0], 1) << "nothing changed";
    }
}

TEST_F(PolygonBitmaps, GroupWrapsOverItsBox) {
    const vornix_handle g = VORNIX_group_create("floor");
    // The two squares of the group lie side by side, x from 0 to 10 and from 10 to 20, so wrapping
    // over the shared box differs from wrapping each square on its own. The third square has no
    // group and must stay untouched.
    const vornix_handle a = add_square(g, 0), b = add_square(g, 10);
    const vornix_handle outside = add_square(0, 30);
    const vornix_handle wall = plain("wall");
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_group_wrap_a_bitmap(g, wall, 0, 1), -1);
    EXPECT_EQ(reports.text(), "VORNIX_group_match_bitmap: bad params (repeat_x<=0 || repeat_y<=0)\n");
    EXPECT_EQ(VORNIX_group_wrap_a_bitmap(g, wall, 2, 1), 0);
    // The box runs from x 0 to 20: the far corner of b gets v = 2, the near corner of a v = 0.
    double uv[2];
    VORNIX_point_get_bitmap_xy(VORNIX_polygon_get_first_point(a), uv);
    EXPECT_EQ((std::vector<double>{uv[0], uv[1]}), (std::vector<double>{0, 0}));
    // Two steps from the first point lead to the far corner of b at (20, 10). With repeats 2 and 1
    // over a box of 20 by 10, u = 10 / 10 * 1 = 1 and v = 20 / 20 * 2 = 2.
    VORNIX_point_get_bitmap_xy(VORNIX_point_get_next_point(VORNIX_point_get_next_point(VORNIX_polygon_get_first_point(b))), uv);
    EXPECT_EQ((std::vector<double>{uv[0], uv[1]}), (std::vector<double>{1, 2}));
    EXPECT_EQ(VORNIX_polygon_get_bitmap_handle(b), wall);
    EXPECT_EQ(VORNIX_polygon_get_bitmap_handle(outside), 0u);
    // Group 0 reaches the square without a group as well as the squares of g, which is why the
    // wall is no longer found in g below.
    EXPECT_EQ(VORNIX_group_set_bitmap(0, plain("sky")), 0);
    EXPECT_STREQ(VORNIX_polygon_get_bitmap_name(outside), "SKY");
    EXPECT_EQ(VORNIX_group_is_bitmap_used(g, wall), 0) << "replaced everywhere";
}

TEST_F(PolygonBitmaps, AFailedMergeLeavesThePolygonAsItWas) {
    const vornix_handle h = add_square();
    const vornix_handle wall = plain("wall"), light = plain("light", {50, 50, 50});
    VORNIX_polygon_set_bitmap_fill(h, wall);
    VORNIX_polygon_set_second_bitmap(h, light);
    const std::vector<double> u_before = {lookup<polygon>(h)->points->u, lookup<polygon>(h)->points->u2};
    // The merge is tried without and with a switch of the two bitmaps beforehand. The second pass
    // relies on the first having left the polygon unchanged, because the setup is not repeated.
    for (int switch_flag : {0, 1}) {
        vxtest::captured_reports reports;
        EXPECT_EQ(VORNIX_polygon_merge_bitmaps(h, switch_flag, 7, 1, 1, 0), 0u) << "mode 7 is unknown";
        EXPECT_EQ(VORNIX_polygon_get_bitmap_handle(h), wall);
        EXPECT_EQ(VORNIX_polygon_get_second_bitmap(h), light) << "the second bitmap is kept";
        EXPECT_EQ((std::vector<double>{lookup<polygon>(h)->points->u, lookup<polygon>(h)->points->u2}), u_before)
            << "a switch is undone";
        EXPECT_EQ(reports.count("unsupported merging function 7"), 1);
    }
    // Counted after the loop, so the comparison covers exactly one more failed merge: whatever
    // bitmaps it loads on the way must be gone again when it returns.
    const int in_table = engine_get_number_of_loaded_bitmaps();
    VORNIX_polygon_merge_bitmaps(h, 0, 7, 1, 1, 0);
    EXPECT_EQ(engine_get_number_of_loaded_bitmaps(), in_table) << "the relaid light map is unloaded";
}

TEST_F(PolygonBitmaps, MergingPutsTheResultOnThePolygon) {
    const vornix_handle h = add_square();
    VORNIX_polygon_set_bitmap_fill(h, plain("wall", {200, 100, 50}));
    VORNIX_polygon_set_second_bitmap(h, plain("light", {100, 100, 100}));
    // Mode 2 multiplies the two bitmaps channel by channel. On success the polygon wears the
    // result and its second bitmap is taken off.
    const vornix_handle merged = VORNIX_polygon_merge_bitmaps(h, 0, 2, 1, 1, 0);
    ASSERT_NE(merged, 0u);
    EXPECT_EQ(VORNIX_polygon_get_bitmap_handle(h), merged);
    EXPECT_EQ(VORNIX_polygon_get_second_bitmap(h), 0u);
    unsigned char r = 0, g = 0, b = 0;
    // Both sources are of one colour, so the first pixel can stand for the picture. Its byte is a
    // palette index and has to be looked up in the merged bitmap's own palette.
    VORNIX_bitmap_index_to_rgb(merged, VORNIX_bitmap_get_memory(merged)[0], &r, &g, &b);
    // Products a b / 255, to within the loaded picture's palette.
    EXPECT_NEAR(r, 200 * 100 / 255, 4);
    // 100 * 100 / 255 is 39 in whole numbers; the tolerance of 4 allows for the nearest colour the
    // palette offers.
    EXPECT_NEAR(g, 100 * 100 / 255, 4);
}

TEST_F(PolygonBitmaps, AColourFilledPolygonMergesItsSecondBitmapWithItsColour) {
    const vornix_handle h = add_square();
    VORNIX_polygon_set_color_fill(h, 100, 200, 40);
    VORNIX_polygon_set_second_bitmap(h, plain("light", {255, 255, 255}));
    vxtest::captured_reports reports;
    // Mode 1 adds the channels, and the polygon's colour takes the part of the missing first
    // bitmap. The last argument is the level to which the largest sum is scaled.
    const vornix_handle merged = VORNIX_polygon_merge_bitmaps(h, 0, 1, 1, 1, 255);
    ASSERT_NE(merged, 0u);
    const std::string name = VORNIX_bitmap_get_name(merged);
    // The expected ending is 25 characters long. Only the tail is compared, so whatever stands
    // before it in the name is left open; a name shorter than that would make substr throw.
    EXPECT_EQ(name.substr(name.size() - 25), "MERGE_LIGHT_RGB100_200_40");
    EXPECT_EQ(VORNIX_polygon_get_bitmap_handle(h), merged);
    EXPECT_EQ(VORNIX_polygon_get_second_bitmap(h), 0u);
    // Sums (355, 455, 295) scaled so that the largest becomes 255.
    unsigned char r = 0, g = 0, b = 0;
    VORNIX_bitmap_index_to_rgb(merged, VORNIX_bitmap_get_memory(merged)[0], &r, &g, &b);
    // The largest sum, 455, becomes 255, so red is 355 * 255 / 455 = 198 in whole numbers.
    EXPECT_NEAR(r, 355 * 255 / 455, 4);
    EXPECT_NEAR(g, 255, 4);
    EXPECT_EQ(reports.text(), "");

    const vornix_handle other = add_square(0, 20);
    // (100, 5, 5) - (10, 10, 10) = (90, -5, -5), scaled to the level 300: (300, -16, -16).
    VORNIX_polygon_set_color_fill(other, 100, 5, 5);
    // The light map is brighter than two of the polygon's channels, so subtracting it takes green
    // and blue below zero: 5 - 10 = -5.
    VORNIX_polygon_set_second_bitmap(other, plain("dark", {10, 10, 10}));
    EXPECT_NE(VORNIX_polygon_merge_bitmaps(other, 0, 1, -1, 1, 300), 0u);
    // The capture has been running since the first merge, but it was found empty after that one,
    // so the three lines belong to this call: red at 300 and the other two at -16.
    EXPECT_EQ(reports.count("VORNIX_bitmap_merge: an insignificant internal error1"), 3)
        << "one line per channel pushed past 255 or below 0";
}

TEST_F(PolygonBitmaps, AnimationFrames) {
    const vornix_handle h = add_square();
    const vornix_handle anim = VORNIX_animation_create("fire");
    // One frame per bitmap, f0 to f3, so the valid frame numbers are 0 to 3.
    for (int i = 0; i < 4; ++i) VORNIX_animation_add_bitmap(anim, 1, plain(("f" + std::to_string(i)).c_str()), -1);
    ASSERT_EQ(VORNIX_animation_get_number_of_frames(anim), 4);
    EXPECT_EQ(VORNIX_polygon_set_animation(h, anim), 0);
    EXPECT_EQ(VORNIX_polygon_get_animation(h), anim);
    // The polygon now answers with the animation's name, in the case it was given, unlike the
    // bitmap names, which come back in capitals.
    EXPECT_STREQ(VORNIX_polygon_get_bitmap_name(h), "fire");
    struct frame_case {
        int given, shown;
    };
    // Numbers outside 0 to 3 end at the last frame, whether too low or too high: -1 and 9 both
    // show 3. The row with 0 comes last and leaves the polygon on its first frame for the check
    // below.
    for (const frame_case c : {frame_case{2, 2}, frame_case{-1, 3}, frame_case{9, 3}, frame_case{0, 0}}) {
        EXPECT_EQ(VORNIX_polygon_set_animation_frame(h, c.given), 0);
        EXPECT_EQ(VORNIX_polygon_get_animation_frame(h), c.shown) << c.given;
    }
    const vornix_handle g = VORNIX_group_create("torch");
    VORNIX_polygon_set_group(h, g);
    // The polygon shows frame 0 at this point, so the bitmap of frame 3 can be found only by
    // looking through the whole animation.
    EXPECT_EQ(VORNIX_group_is_bitmap_used(g, VORNIX_animation_get_bitmap(anim, 1, 3)), 1) << "a later frame counts";
    // An animation without frames has nothing to show. The call must refuse it and leave the
    // polygon on the animation it had.
    const vornix_handle empty = VORNIX_animation_create("nothing");
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_polygon_set_animation(h, empty), -1);
    EXPECT_EQ(reports.text(), "VORNIX_polygon_set_animation : the animation has no bitmap\n");
    EXPECT_EQ(VORNIX_polygon_get_animation(h), anim);
}

}  // namespace
