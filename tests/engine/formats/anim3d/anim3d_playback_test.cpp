// The playback clock, the frame update of an object's polygons and the switches between sequences.
#include <gtest/gtest.h>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/memory/alloc.h"
#include "anim3d_support.h"
#include "support/report_capture.h"

namespace vxtest {
namespace {

// Plays sequences against a clock that the tests move by hand, so positions can be worked out
// exactly in milliseconds. Asking a sequence for its position starts its clock if needed and
// counts its laps. An object update turns that position into two frames and a blend and writes the
// result to the object's polygon points. VORNIX_object_advance_all then moves objects on to a
// waiting sequence once a lap is counted, so the tests ask for the position before they call it.
class anim3d_playback : public anim3d_world {
protected:
    // "walk" (frames 0 .. 3) and "jump" (4, 5) of a one-triangle model whose corners lie at x = -frame.
    void SetUp() override {
        anim3d_world::SetUp();
        std::vector<std::string> frames = names("walk", 1, 4);
        frames.push_back("jump1");
        frames.push_back("jump2");
        a = load("man.md2", one_triangle_model(frames));
        ASSERT_NE(a, nullptr);
        walk = sequence_named(a, "walk");
        jump = sequence_named(a, "jump");
        ASSERT_TRUE(walk && jump);
    }
    // The x of the object's first corner (its model value is -frame).
    double shown_x(vornix_handle o) { return record(o)->module->bsp_root->polygons->points->x; }

    animation3d *a = nullptr;
    sequence3d *walk = nullptr, *jump = nullptr;
};

TEST_F(anim3d_playback, the_clock_follows_the_platform_clock_with_laps_and_speed) {
    EXPECT_DOUBLE_EQ(sequence3d_get_position_in_sequence(walk), 0);  // the first query starts it
    clock.advance(450);
    // Four frames of 100 ms make a lap of 400, so 450 ms is one lap and half a frame.
    EXPECT_DOUBLE_EQ(sequence3d_get_position_in_sequence(walk), 0.5);
    EXPECT_EQ(walk->laps, 1);

    sequence3d *slow = sequence3d_duplicate(a, walk, "slow");
    ASSERT_NE(slow, nullptr);
    slow->speed = 2;
    // A start tick of 0 marks a clock that has not started, so the query below begins the copy at
    // position 0.
    slow->start_tick = 0;
    slow->laps = 0;
    sequence3d_get_position_in_sequence(slow);
    clock.advance(450);
    // Speed is a factor on the duration, so 2 makes a frame last 200 ms, and 450 / 200 = 2.25.
    EXPECT_DOUBLE_EQ(sequence3d_get_position_in_sequence(slow), 2.25);
    EXPECT_EQ(slow->laps, 0);

    // A sequence that does not cycle stays on its last frame after one lap.
    const vornix_handle once = slow->handle;
    VORNIX_3D_sequence_set_cyclic(once, 0);
    clock.advance(1000);
    // 1450 ms have passed and a lap takes 800. The position stays on frame 3, the last one, and
    // the laps stop at 1.
    EXPECT_DOUBLE_EQ(VORNIX_3D_sequence_get_current_frame(once), 3);
    EXPECT_EQ(VORNIX_3D_sequence_get_number_of_laps(once), 1);
}

TEST_F(anim3d_playback, setting_the_position) {
    const vornix_handle s = walk->handle;
    VORNIX_3D_sequence_set_current_frame(s, 2.5);
    EXPECT_DOUBLE_EQ(VORNIX_3D_sequence_get_current_frame(s), 2.5);
    VORNIX_3D_sequence_set_current_frame(s, 4.0);  // the frame count means the start
    EXPECT_DOUBLE_EQ(VORNIX_3D_sequence_get_current_frame(s), 0);
    clock.advance(120);
    {
        report_capture reports;
        VORNIX_3D_sequence_set_current_frame(s, 4.5);
        VORNIX_3D_sequence_set_current_frame(s, -0.5);
        EXPECT_NE(reports.text().find("sequence3d_set_current_position: position out of range"), std::string::npos);
    }
    // The 120 ms since the start give 1.2, so neither refused position moved the clock.
    EXPECT_DOUBLE_EQ(VORNIX_3D_sequence_get_current_frame(s), 1.2);

    // The speed changes, the frame shown stays; a negative speed changes nothing.
    EXPECT_EQ(VORNIX_3D_sequence_set_speed(s, 4), 0);
    EXPECT_DOUBLE_EQ(VORNIX_3D_sequence_get_current_frame(s), 1.2);
    // At speed 4 a frame takes 400 ms, so 40 ms add 0.1.
    clock.advance(40);
    EXPECT_DOUBLE_EQ(VORNIX_3D_sequence_get_current_frame(s), 1.3);
    VORNIX_3D_sequence_set_speed(s, -1);
    EXPECT_DOUBLE_EQ(VORNIX_3D_sequence_get_speed(s), 4);

    // Paused, the position stands; played again, it goes on from there.
    VORNIX_3D_sequence_pause(s);
    clock.advance(1000);
    EXPECT_DOUBLE_EQ(VORNIX_3D_sequence_get_current_frame(s), 1.3);
    VORNIX_3D_sequence_play(s);
    clock.advance(40);
    EXPECT_DOUBLE_EQ(VORNIX_3D_sequence_get_current_frame(s), 1.4);

    // Backwards keeps the frame shown: 4 - 1.4 on the reversed clock.
    EXPECT_EQ(VORNIX_3D_sequence_backwards_play(s, 1), 0);
    // The call returns the direction that held before it, hence 0 the first time and 1 now.
    EXPECT_EQ(VORNIX_3D_sequence_backwards_play(s, 1), 1);
    EXPECT_EQ(VORNIX_3D_sequence_is_backwards(s), 1);
    int f1, f2;
    const double w = sequence3d_get_interpulation_factor(walk, &f1, &f2);
    EXPECT_EQ(f1, 1);
    EXPECT_EQ(f2, 2);
    EXPECT_NEAR(w, 0.6, 1e-9);
}

TEST_F(anim3d_playback, interpolated_points_blend_two_frames_and_mode_0_waits_for_the_next_frame) {
    const vornix_handle o = VORNIX_object_create("man");
    ASSERT_EQ(VORNIX_object_set_3D_animation(o, a->handle), 0);
    EXPECT_EQ(VORNIX_object_get_3D_sequence(o), walk->handle);
    // Mode 0 shows whole frames, so position 1.25 shows frame 1 at x = -1.
    VORNIX_object_set_3D_animation_interpolation_mode(o, 0);
    VORNIX_3D_sequence_set_current_frame(walk->handle, 1.25);
    ASSERT_EQ(VORNIX_object_update_3D_animation_frame(o), 0);
    EXPECT_DOUBLE_EQ(shown_x(o), -1);
    record(o)->module->bsp_root->polygons->points->x = 77;  // untouched while frame 1 shows
    // The position becomes 1.75, still frame 1, so the points are not written and the 77 stays.
    // The 25 ms further down reach 2.0 and frame 2 is written.
    clock.advance(50);
    ASSERT_EQ(VORNIX_object_update_3D_animation_frame(o), 0);
    EXPECT_DOUBLE_EQ(shown_x(o), 77);
    clock.advance(25);
    ASSERT_EQ(VORNIX_object_update_3D_animation_frame(o), 0);
    EXPECT_DOUBLE_EQ(shown_x(o), -2);

    VORNIX_object_set_3D_animation_interpolation_mode(o, 1);
    VORNIX_3D_sequence_set_current_frame(walk->handle, 2.25);
    ASSERT_EQ(VORNIX_object_update_3D_animation_frame(o), 0);
    EXPECT_DOUBLE_EQ(shown_x(o), -(0.25 * 3 + 0.75 * 2));
}

TEST_F(anim3d_playback, the_frame_update_allocates_nothing) {
    const vornix_handle o = VORNIX_object_create("man");
    ASSERT_EQ(VORNIX_object_set_3D_animation(o, a->handle), 0);
    // One update before measuring, so that anything made on first use is already in the count.
    VORNIX_object_update_3D_animation_frame(o);
    const std::size_t before = get_total_allocated_bytes();
    // 50 steps of 17 ms are 850 ms, more than two laps of 400, so the way from the last frame back
    // to the first is covered as well.
    for (int i = 0; i < 50; ++i) {
        clock.advance(17);
        // Cleared by hand so that the update does its work again in each round.
        record(o)->frame_3d_up_to_date = 0;
        ASSERT_EQ(dynamic_update_3D_animation_frame(record(o)), 0);
    }
    EXPECT_EQ(get_total_allocated_bytes(), before);
}

TEST_F(anim3d_playback, a_transition_runs_to_the_next_frame_then_to_the_target_which_then_starts) {
    const vornix_handle o = VORNIX_object_create("man");
    ASSERT_EQ(VORNIX_object_set_3D_animation(o, a->handle), 0);
    VORNIX_3D_sequence_set_current_frame(walk->handle, 2.5);
    ASSERT_EQ(VORNIX_object_set_3D_sequence(o, jump->handle, 400), 0);
    sequence3d *t = record(o)->sequence_3d;
    ASSERT_NE(t, walk);
    EXPECT_STREQ(t->name, "Transition_from_walk_to_jump");
    ASSERT_EQ(t->frame_count, 4);
    // The duration of an entry is the time taken to reach the next one: 100 ms from frame 2 to 3,
    // then 400 ms from frame 3 to 4. Frame 4, the first of "jump", stands at both ends with no
    // time of its own.
    const int indices[4] = {4, 2, 3, 4}, durations[4] = {0, 100, 400, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(t->frame_indices[k], indices[k]);
        EXPECT_EQ(t->durations[k], durations[k]);
    }
    EXPECT_EQ(record(o)->next_sequence_3d, jump);

    // From frame 2 toward frame 3 for the remaining 50 ms...
    EXPECT_NEAR(sequence3d_get_position_in_sequence(t), 1.51, 1e-9);
    clock.advance(49);
    EXPECT_NEAR(sequence3d_get_position_in_sequence(t), 2.0, 1e-9);
    // ... then from frame 3 toward the target's first frame for 400 ms.
    clock.advance(200);
    int f1, f2;
    // 200 of the 400 ms have passed, so the blend is half way between frames 3 and 4.
    EXPECT_NEAR(sequence3d_get_interpulation_factor(t, &f1, &f2), 0.5, 1e-9);
    EXPECT_EQ(f1, 3);
    EXPECT_EQ(f2, 4);
    VORNIX_object_advance_all();
    EXPECT_EQ(record(o)->sequence_3d, t);  // not a whole lap yet
    // 300 of the 500 ms were used, and 201 more end the lap. The query that follows counts it, and
    // the advance then sees it and starts "jump" at 0.
    clock.advance(201);
    sequence3d_get_position_in_sequence(t);
    VORNIX_object_advance_all();
    EXPECT_EQ(VORNIX_object_get_3D_sequence(o), jump->handle);
    EXPECT_DOUBLE_EQ(VORNIX_3D_sequence_get_current_frame(jump->handle), 0);
    // A negative transition time is refused.
    EXPECT_EQ(VORNIX_object_set_3D_sequence(o, walk->handle, -1), -1);
}

TEST_F(anim3d_playback, an_object_deleted_during_a_transition_frees_it) {
    const vornix_handle o = VORNIX_object_create("man");
    ASSERT_EQ(VORNIX_object_set_3D_animation(o, a->handle), 0);
    ASSERT_EQ(VORNIX_object_set_3D_sequence(o, jump->handle, 300), 0);
    const vornix_handle transition = VORNIX_object_get_3D_sequence(o);
    ASSERT_EQ(VORNIX_3D_sequence_is_3D_sequence(transition, nullptr), 1);
    VORNIX_object_delete(o);
    // The transition belongs to the object and goes with it, while "jump" belongs to the animation
    // and stays.
    EXPECT_EQ(VORNIX_3D_sequence_is_3D_sequence(transition, nullptr), 0);
    EXPECT_EQ(VORNIX_3D_sequence_is_3D_sequence(jump->handle, nullptr), 1);
}

TEST_F(anim3d_playback, a_waiting_sequence_follows_a_whole_lap) {
    const vornix_handle o = VORNIX_object_create("man");
    ASSERT_EQ(VORNIX_object_set_3D_animation(o, a->handle), 0);
    EXPECT_EQ(VORNIX_object_replace_3D_sequence_when_finished(o, jump->handle, 0), 0);
    // Starts the clock, so that the 300 ms count from here. They are less than a lap of 400, and
    // the 150 after them complete it.
    sequence3d_get_position_in_sequence(walk);
    clock.advance(300);
    sequence3d_get_position_in_sequence(walk);
    VORNIX_object_advance_all();
    EXPECT_EQ(VORNIX_object_get_3D_sequence(o), walk->handle);
    clock.advance(150);
    sequence3d_get_position_in_sequence(walk);
    VORNIX_object_advance_all();
    EXPECT_EQ(VORNIX_object_get_3D_sequence(o), jump->handle);
}

TEST_F(anim3d_playback, a_transition_name_has_no_length_limit) {
    sequence3d *long_one = sequence3d_duplicate(a, walk, std::string(2000, 'w').c_str());
    ASSERT_NE(long_one, nullptr);
    const vornix_handle o = VORNIX_object_create("man");
    ASSERT_EQ(VORNIX_object_set_3D_animation(o, a->handle), 0);
    // A transition time of 0 switches straight to the sequence, so the next transition starts from
    // the long name itself.
    ASSERT_EQ(VORNIX_object_set_3D_sequence(o, long_one->handle, 0), 0);
    ASSERT_EQ(VORNIX_object_set_3D_sequence(o, jump->handle, 100), 0);
    EXPECT_EQ(std::string(record(o)->sequence_3d->name), "Transition_from_" + std::string(2000, 'w') + "_to_jump");
}

TEST_F(anim3d_playback, a_duplicate_keeps_its_frames_inside_the_animation) {
    walk->frame_indices[1] = 99;
    report_capture reports;
    const vornix_handle copy = VORNIX_3D_sequence_duplicate(a->handle, walk->handle, "walk");
    ASSERT_NE(copy, 0u);
    EXPECT_STREQ(VORNIX_3D_sequence_get_name(copy), "walk_2");
    // The model has 6 frames, so index 99 is brought down to the last one, 5, and the change is
    // reported.
    EXPECT_EQ(lookup<sequence3d>(copy)->frame_indices[1], 5);
    EXPECT_NE(reports.text().find("sequence3d_duplicate: The given animation is wrong !"), std::string::npos);
    EXPECT_EQ(VORNIX_3D_sequence_set_frame_duration(copy, 2, 250), 0);
    // Three frames of 100 ms and one of 250. The two refused calls below, one past the last frame
    // and one with a negative time, return -1.
    EXPECT_EQ(lookup<sequence3d>(copy)->total_duration, 550);
    EXPECT_EQ(VORNIX_3D_sequence_set_frame_duration(copy, 4, 10), -1);
    EXPECT_EQ(VORNIX_3D_sequence_set_frame_duration(copy, 0, -1), -1);
    EXPECT_EQ(VORNIX_3D_sequence_get_frame_duration(copy, 2), 250);
}

}  // namespace
}  // namespace vxtest
