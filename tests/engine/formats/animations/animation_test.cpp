// 2D bitmap animations: frame lists and their normalisation, speed, names, the bitmap for a viewing
// direction, and what deleting does to the polygons showing an animation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "support/bitmap_maker.h"
#include "support/polygon_maker.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

// List codes in the order the view turns from the front to the back. Code 6 is refused by the add
// call with -1.
constexpr int FRONT = 1, FRONT_SIDED = 2, SIDE = 3, BACK_SIDED = 4, BACK = 5;

class Animations : public vxtest::world_test {
protected:
    // A null file name gives an empty world. The ASSERT matters: when it fails in SetUp, gtest
    // skips the test body, so no test goes on without a world.
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }

    vornix_handle bitmap(const char *name) { return vxtest::make_plain_bitmap(name)->handle; }

    animation2d *record(vornix_handle h) { return lookup<animation2d>(h); }

    // The vector is sized from the frame count because the engine refuses an array longer than
    // that with -1.
    std::vector<int> times(vornix_handle a) {
        std::vector<int> out(static_cast<std::size_t>(VORNIX_animation_get_number_of_frames(a)));
        VORNIX_animation_get_times(a, out.data(), static_cast<int>(out.size()));
        return out;
    }
};

// FRONT gets three items and SIDE one, so SIDE is padded with two fillers that repeat its last
// real item: 3 + 3 = 6 bitmaps. Removing one FRONT frame makes two the longest length, so SIDE
// loses a filler too and 2 + 2 = 4 remain.
TEST_F(Animations, ListsArePaddedToTheLongestAndCutBackOnRemove) {
    const vornix_handle a = VORNIX_animation_create("walk");
    const vornix_handle f1 = bitmap("F1"), f2 = bitmap("F2"), f3 = bitmap("F3"), s = bitmap("S");
    EXPECT_EQ(VORNIX_animation_add_bitmap(a, FRONT, f1, -1), 0);
    EXPECT_EQ(VORNIX_animation_add_bitmap(a, FRONT, f2, -1), 1);
    // Index 99 lies far behind the list, so the item is appended like one added with -1. The
    // return value is the place it really got, here 2.
    EXPECT_EQ(VORNIX_animation_add_bitmap(a, FRONT, f3, 99), 2);
    EXPECT_EQ(VORNIX_animation_add_bitmap(a, SIDE, s, -1), 0);

    EXPECT_EQ(VORNIX_animation_get_number_of_frames(a), 3);
    EXPECT_EQ(VORNIX_animation_get_number_of_bitmaps(a), 6);  // fillers count
    EXPECT_EQ(VORNIX_animation_get_bitmap(a, SIDE, 0), s);
    EXPECT_EQ(VORNIX_animation_get_bitmap(a, SIDE, 1), 0u);  // a filler is no real frame
    EXPECT_STREQ(VORNIX_animation_get_frame_bitmap_name(a, SIDE, 2), "S");
    // Frames whose time was not set last 50 units.
    EXPECT_EQ(times(a), (std::vector<int>{50, 50, 50}));

    ASSERT_EQ(VORNIX_animation_remove_bitmap(a, FRONT, 1), 0);
    EXPECT_EQ(VORNIX_animation_get_number_of_frames(a), 2);
    EXPECT_EQ(VORNIX_animation_get_bitmap(a, FRONT, 1), f3);
    EXPECT_EQ(VORNIX_animation_get_number_of_bitmaps(a), 4);
    EXPECT_EQ(VORNIX_animation_get_frame_bitmap_name(a, SIDE, 2), nullptr);

    // The lists come out one after another, FRONT before SIDE. A filler gives the bitmap it
    // repeats here, which is why s appears twice, although get_bitmap answers 0 for the same
    // filler.
    vornix_handle all[4] = {};
    EXPECT_EQ(VORNIX_animation_get_all_bitmaps(a, all, 4), 4);
    EXPECT_EQ(all[0], f1);
    EXPECT_EQ(all[1], f3);
    EXPECT_EQ(all[2], s);
    EXPECT_EQ(all[3], s);
    vxtest::report_capture reports;
    // The 7s are markers: an array with 3 places for 4 bitmaps is refused as a whole, not filled
    // as far as it reaches.
    vornix_handle too_small[3] = {7, 7, 7};
    EXPECT_EQ(VORNIX_animation_get_all_bitmaps(a, too_small, 3), -1);
    EXPECT_EQ(too_small[0], 7u);
}

// Fillers do not count as occupied places. BACK starts as x and two fillers; y asked for at 5
// lands at 1, then z at 0 pushes both along, giving z, x, y. The fourth FRONT item then makes BACK
// grow one new filler, which repeats y.
TEST_F(Animations, AddPutsTheItemAtItsIndexOrBehindTheLastRealItem) {
    const vornix_handle a = VORNIX_animation_create("order");
    const vornix_handle x = bitmap("X"), y = bitmap("Y"), z = bitmap("Z"), w = bitmap("W");
    VORNIX_animation_add_bitmap(a, BACK, x, -1);
    VORNIX_animation_add_bitmap(a, FRONT, x, -1);
    VORNIX_animation_add_bitmap(a, FRONT, y, -1);
    VORNIX_animation_add_bitmap(a, FRONT, z, -1);  // BACK now holds x and two fillers
    EXPECT_EQ(VORNIX_animation_add_bitmap(a, BACK, y, 5), 1);  // behind x, before the fillers
    EXPECT_EQ(VORNIX_animation_add_bitmap(a, BACK, z, 0), 0);
    EXPECT_EQ(VORNIX_animation_add_bitmap(a, FRONT, w, 1), 1);
    EXPECT_EQ(VORNIX_animation_get_bitmap(a, BACK, 0), z);
    EXPECT_EQ(VORNIX_animation_get_bitmap(a, BACK, 1), x);
    EXPECT_EQ(VORNIX_animation_get_bitmap(a, BACK, 2), y);
    EXPECT_EQ(VORNIX_animation_get_bitmap(a, FRONT, 1), w);
    EXPECT_EQ(VORNIX_animation_get_number_of_frames(a), 4);
    EXPECT_EQ(VORNIX_animation_get_bitmap(a, BACK, 3), 0u);  // filler repeating y
    EXPECT_STREQ(VORNIX_animation_get_frame_bitmap_name(a, BACK, 3), "Y");
    // Three refusals with -1: a list code that does not exist, a list without items, and an index
    // behind the end. Adding tolerates a large index, removing does not.
    EXPECT_EQ(VORNIX_animation_add_bitmap(a, 6, x, 0), -1);
    EXPECT_EQ(VORNIX_animation_remove_bitmap(a, SIDE, 0), -1);
    EXPECT_EQ(VORNIX_animation_remove_bitmap(a, FRONT, 9), -1);
}

// For the add call -1 means "append", but for reading it is an error: the answer is handle 0 and a
// report.
TEST_F(Animations, NegativeIndexIsReportedAndGivesNothing) {
    const vornix_handle a = VORNIX_animation_create("neg");
    VORNIX_animation_add_bitmap(a, FRONT, bitmap("B"), -1);
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_animation_get_bitmap(a, FRONT, -1), 0u);
    EXPECT_NE(reports.text().find("animate_get_real_texture_from_list: frame_number<0 !!!"), std::string::npos);
}

// set_speed multiplies the times last given by set_times, so speed 2 twice turns 10 and 1 into 20
// and 2, not 40 and 4. factor_speed works on the current times, so factor 2 twice does give 40 and
// 4. A larger value therefore means longer frames.
TEST_F(Animations, SetSpeedIsRelativeToTheStartAndFactorAccumulates) {
    const vornix_handle a = VORNIX_animation_create("speed");
    VORNIX_animation_add_bitmap(a, FRONT, bitmap("A1"), -1);
    VORNIX_animation_add_bitmap(a, FRONT, bitmap("A2"), -1);
    int start[2] = {10, 1};
    ASSERT_EQ(VORNIX_animation_set_times(a, start, 2), 0);

    VORNIX_animation_set_speed(a, 2);
    VORNIX_animation_set_speed(a, 2);
    EXPECT_EQ(times(a), (std::vector<int>{20, 2}));
    VORNIX_animation_set_speed(a, 1);
    VORNIX_animation_factor_speed(a, 2);
    VORNIX_animation_factor_speed(a, 2);
    EXPECT_EQ(times(a), (std::vector<int>{40, 4}));
    VORNIX_animation_set_speed(a, 0.1);  // 1 and 0.1: rounded to 0, kept at 1
    EXPECT_EQ(times(a), (std::vector<int>{1, 1}));

    VORNIX_animation_set_speed(a, 1);
    vxtest::report_capture reports;
    // NaN compares false with <= 0 and infinity lies above 0, so a plain sign test would let both
    // through. The times must still be 10 and 1 after all eight calls.
    for (double bad : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        VORNIX_animation_factor_speed(a, bad);
        VORNIX_animation_set_speed(a, bad);
    }
    EXPECT_EQ(times(a), (std::vector<int>{10, 1}));
    EXPECT_NE(reports.text().find("animation_factor_speed: factor is <=0 !!!"), std::string::npos);
    EXPECT_NE(reports.text().find("animation_set_speed: speed is <=0 !!!"), std::string::npos);
}

// The animation has one frame, so an array of two is too long for both the set and the get call.
// Each of them answers -1, and the frame keeps its time of 50.
TEST_F(Animations, TimesArraysAreCheckedAgainstTheFrameCount) {
    const vornix_handle a = VORNIX_animation_create("times");
    VORNIX_animation_add_bitmap(a, FRONT, bitmap("T1"), -1);
    int two[2] = {5, 6};
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_animation_set_times(a, two, 2), -1);
    EXPECT_EQ(VORNIX_animation_get_times(a, two, 2), -1);
    EXPECT_NE(reports.text().find("VORNIX_animation_set_times: times array is bigger than the number of frames !!"),
              std::string::npos);
    // Two refused calls, two message boxes.
    EXPECT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(times(a), (std::vector<int>{50}));
    // A failed handle check is a failure, not the success value.
    EXPECT_EQ(VORNIX_animation_set_times(0, two, 1), -1);
    EXPECT_EQ(VORNIX_animation_set_times(a, nullptr, 1), -1);
    // Index 1 is one past the single frame. A bad index makes the set call answer -1, while the
    // get call further down answers 0.
    EXPECT_EQ(VORNIX_animation_set_frame_time(a, 1, 9), -1);
    EXPECT_EQ(VORNIX_animation_set_frame_time(a, 0, 9), 0);
    EXPECT_EQ(VORNIX_animation_get_frame_time(a, 0), 9);
    EXPECT_EQ(VORNIX_animation_get_frame_time(a, -1), 0);
}

// A taken name loses a number that follows an underscore, then gets the first free number from 2
// on: wall_7 becomes wall_2, or wall_3 when wall_2 is taken too. The 7 of abc7 has no underscore
// before it, and _5 has nothing in front of its underscore, so both keep their text and get _2
// added.
TEST_F(Animations, NamesAreMadeUniqueWithoutRegardToCase) {
    struct {
        std::vector<const char *> taken;
        const char *asked;
        const char *given;
    } cases[] = {
        {{"wall"}, "WALL", "WALL_2"},
        {{"wall_7"}, "wall_7", "wall_2"},
        {{"wall_7", "wall_2"}, "wall_7", "wall_3"},
        {{"abc7"}, "abc7", "abc7_2"},
        {{"_5"}, "_5", "_5_2"},
        {{}, "fresh", "fresh"},
    };
    for (const auto &c : cases) {
        // Clears the names of the row before, which would otherwise count as taken.
        VORNIX_animation_delete_all();
        for (const char *name : c.taken) VORNIX_animation_create(name);
        const vornix_handle a = VORNIX_animation_create(c.asked);
        EXPECT_STREQ(VORNIX_animation_get_name(a), c.given) << c.asked;
        EXPECT_EQ(VORNIX_animation_get_handle(c.given), a);
    }
    vxtest::report_capture reports;
    // An empty name is reported, yet the animation is created and has a valid handle; its name
    // reads back as null.
    const vornix_handle nameless = VORNIX_animation_create("");
    EXPECT_NE(nameless, 0u);
    EXPECT_EQ(VORNIX_animation_get_name(nameless), nullptr);
    EXPECT_NE(reports.text().find("VORNIX_animation_set_name: can set an empty name"), std::string::npos);
    VORNIX_animation_set_name(nameless, "fresh");  // its own old name does not count
    // The last table row left an animation called "fresh" in the world, so the renamed one gets a
    // number.
    EXPECT_STREQ(VORNIX_animation_get_name(nameless), "fresh_2");
}

// The cosine between the viewing and the facing direction picks the list. 1 means looking the same
// way as the animation faces, which shows its back; -1 shows its front. The bounds are the cosines
// of 22.5 and 67.5 degrees and their negatives, and a value on a tested bound goes to the list
// with the smaller cosines, so 0.923879532 shows BACK_SIDED.
TEST_F(Animations, ViewingDirectionChoosesTheList) {
    const vornix_handle a = VORNIX_animation_create("views");
    const int codes[] = {FRONT, FRONT_SIDED, SIDE, BACK_SIDED, BACK};
    const char *names[] = {"VF", "VFS", "VS", "VBS", "VB"};
    vornix_handle by_code[6] = {};
    for (int i = 0; i < 5; ++i) {
        by_code[codes[i]] = bitmap(names[i]);
        VORNIX_animation_add_bitmap(a, codes[i], by_code[codes[i]], -1);
    }
    const double facing[3] = {1, 0, 0};
    // 1.00000005 and its negative stand for rounding just past the range of a cosine and still
    // choose a list. -1.5 and NaN are no cosines and choose none.
    struct {
        double c;
        int code;  // 0: none
    } cases[] = {
        {1.00000005, BACK}, {0.95, BACK}, {0.923879532, BACK_SIDED}, {0.5, BACK_SIDED}, {0.382683432, SIDE},
        {0, SIDE},          {-0.5, FRONT_SIDED}, {-0.923879532, FRONT}, {-1, FRONT}, {-1.00000005, FRONT},
        {-1.5, 0},          {std::nan(""), 0},
    };
    // This local hides the fixture's record() for the rest of the test.
    animation2d *record = lookup<animation2d>(a);
    for (const auto &c : cases) {
        const double view[3] = {c.c, 0, 0};
        bitmap_texture *shown = animate_get_next_texture(record, 0, view, facing);
        EXPECT_EQ(bitmap_texture_get_handle(shown), c.code ? by_code[c.code] : 0u) << c.c;
    }
    // A NaN direction gives no bitmap and must also stay silent, unlike a frame index behind the
    // end, which is reported.
    vxtest::report_capture reports;
    const double nan_view[3] = {std::nan(""), 0, 0};
    animate_get_next_texture(record, 0, nan_view, facing);
    EXPECT_EQ(reports.text(), "");
}

TEST_F(Animations, MissingListsFallBackInOrder) {
    const double facing[3] = {1, 0, 0};
    const vornix_handle front_only = VORNIX_animation_create("front");
    const vornix_handle f = bitmap("FO");
    VORNIX_animation_add_bitmap(front_only, FRONT, f, -1);
    for (double c : {1.0, 0.7, 0.0, -0.7, -1.0}) {
        const double view[3] = {c, 0, 0};
        EXPECT_EQ(bitmap_texture_get_handle(animate_get_next_texture(record(front_only), 0, view, facing)), f);
    }
    const vornix_handle two = VORNIX_animation_create("two");
    const vornix_handle back = bitmap("TB"), front = bitmap("TF");
    VORNIX_animation_add_bitmap(two, BACK, back, -1);
    VORNIX_animation_add_bitmap(two, FRONT, front, -1);
    const double half[3] = {0.5, 0, 0};
    EXPECT_EQ(bitmap_texture_get_handle(animate_get_next_texture(record(two), 0, half, facing)), back);
    vxtest::report_capture reports;
    // Falling back chooses a list, not a frame: index 3 behind a single frame gives null and a
    // report.
    EXPECT_EQ(animate_get_next_texture(record(two), 3, half, facing), nullptr);
    EXPECT_NE(reports.text().find("animate_get_next_texture: animation list is empty !!!"), std::string::npos);
}

// The copy asks for a name its original holds and so becomes orig_2. BACK_SIDED has one real item
// and one filler; the filler must still be a filler in the copy, so its index 1 reads as 0.
TEST_F(Animations, DuplicateCopiesFramesAndTimes) {
    const vornix_handle a = VORNIX_animation_create("orig");
    const vornix_handle p = bitmap("P"), q = bitmap("Q");
    VORNIX_animation_add_bitmap(a, FRONT, p, -1);
    VORNIX_animation_add_bitmap(a, FRONT, q, -1);
    VORNIX_animation_add_bitmap(a, BACK_SIDED, q, -1);
    int t[2] = {7, 9};
    VORNIX_animation_set_times(a, t, 2);
    const vornix_handle copy = VORNIX_animation_duplicate(a, "orig");
    EXPECT_STREQ(VORNIX_animation_get_name(copy), "orig_2");
    EXPECT_EQ(VORNIX_animation_get_bitmap(copy, FRONT, 1), q);
    EXPECT_EQ(VORNIX_animation_get_bitmap(copy, BACK_SIDED, 0), q);
    EXPECT_EQ(VORNIX_animation_get_bitmap(copy, BACK_SIDED, 1), 0u);
    EXPECT_EQ(times(copy), (std::vector<int>{7, 9}));
}

// A value other than 0 or 1 raises a message box and changes nothing; the call then returns the
// flag still in force, here 1.
TEST_F(Animations, SaveFlagTakesOnlyZeroOrOne) {
    const vornix_handle a = VORNIX_animation_create("flag");
    EXPECT_EQ(VORNIX_animation_set_save_flag(a, 1), 1);
    EXPECT_EQ(VORNIX_animation_set_save_flag(a, 2), 1);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(VORNIX_animation_get_save_flag(a), 1);
}

// A polygon is bound by name: has_animation makes its bitmap_name mean an animation, and the
// connect call looks that up. Deleting the animation must clear the pointer and the flag together
// and leave the polygon with the first frame as an ordinary bitmap, including its name and draw
// type, so that nothing refers to the freed record.
TEST_F(Animations, DeletingTakesTheAnimationOffItsPolygons) {
    const vornix_handle a = VORNIX_animation_create("fire");
    const vornix_handle frame = vxtest::make_plain_bitmap("FLAME", 4, 4, 0)->handle;
    VORNIX_animation_add_bitmap(a, FRONT, frame, -1);
    polygon *p = vxtest::make_triangle("burning");
    polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
    p->has_animation = 1;
    polygon_set_bitmap_name(p, "fire");
    ASSERT_EQ(connect_polygons_to_animations(world_lists.modules, world_lists.animations), 0);
    EXPECT_EQ(p->rare().anim, record(a));
    EXPECT_EQ(p->bitmap, record(a) ? animation_get_first_bitmap(record(a)) : nullptr);
    EXPECT_EQ(VORNIX_animation_get_number_of_polygons_with_animation(a), 1);

    VORNIX_animation_delete(a);
    EXPECT_EQ(VORNIX_animation_is_animation(a, nullptr), 0);
    EXPECT_EQ(p->rare().anim, nullptr);
    EXPECT_EQ(p->has_animation, 0);
    EXPECT_EQ(bitmap_texture_get_handle(p->bitmap), frame);
    EXPECT_STREQ(p->bitmap_name, "FLAME");
    EXPECT_EQ(p->draw_type, DRAW_TYPE_TRANSPARENT_BITMAP);
}

// The polygon asks for an animation the world does not hold, so the connect call fails with -1 and
// the report carries the missing name.
TEST_F(Animations, AMissingAnimationFailsTheBinding) {
    polygon *p = vxtest::make_triangle("lost");
    polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
    p->has_animation = 1;
    polygon_set_bitmap_name(p, "nowhere");
    vxtest::report_capture reports;
    EXPECT_EQ(connect_polygons_to_animations(world_lists.modules, world_lists.animations), -1);
    EXPECT_NE(reports.text().find("Animation nowhere is missing !!!"), std::string::npos);
}

}  // namespace

namespace {

// The polygon itself shows no bitmap, so the frame counts as unused until the polygon gets the
// animation. From then on the frames of that animation count as used by the polygon, both for the
// group query and for the polygon count.
TEST_F(Animations, AGroupUsesTheBitmapsOfItsPolygonsAnimations) {
    bitmap_texture *frame = vxtest::make_plain_bitmap("FRAME");
    const vornix_handle a = VORNIX_animation_create("flicker");
    VORNIX_animation_add_bitmap(a, 3, frame->handle, 0);
    polygon *p = vxtest::make_triangle("torch");
    polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
    EXPECT_EQ(group_is_bitmap_used(nullptr, frame), 0);
    p->has_animation = 1;
    p->set_rare(&polygon_rare::anim, lookup<animation2d>(a));
    EXPECT_EQ(group_is_bitmap_used(nullptr, frame), 1);
    EXPECT_EQ(bitmap_count_polygons_using(frame), 1);
}

}  // namespace
