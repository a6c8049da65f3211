// The keyboard navigator: speeds from held keys, the free camera levelling, blocked moves.
#include <gtest/gtest.h>

#include "core/camera/camera.h"
#include "core/world/world_state.h"
#include "motion/motion.h"
#include "support/object_world.h"
#include "vxplatform/keys.h"
#include "vxplatform/sound.h"

namespace {

// Ticks the keyboard navigator frame by frame and checks its effect on the player object or, when
// no player is set, on the current camera. The fixture loads a world with flag 0x1, which is what
// brings the navigator into being. Tests hold or release a simulated space bar, tick, then read
// back speed, location, view or beep count. Key state and beep counts are kept apart from the
// world, so the set-up resets both before loading.
constexpr int key_space = 0x20;

class Navigator : public vxtest::object_world {
protected:
    void SetUp() override {
        vxp::clear_keys();
        vxp::reset_beep_counts();
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, nullptr, nullptr, 0x1), 0);
        ASSERT_TRUE(navigator_exists());
    }
    void TearDown() override {
        vxp::clear_keys();
        object_world::TearDown();
    }
    // Frames with the space bar held or not; the speed after the last.
    double frames(vornix_handle o, int n, bool space) {
        vxp::set_key_down(key_space, space);
        for (int i = 0; i < n; ++i) navigator_tick();
        return VORNIX_object_get_absolute_speed(o);
    }
    // Makes the object the player by writing the world's player pointer directly; the type number
    // decides which speed limits and decay the navigator applies.
    vornix_handle player(const char *name, int type) {
        const vornix_handle o = VORNIX_object_create(name);
        VORNIX_object_set_object_type_number(o, type);
        world_lists.player_object = record(o);
        return o;
    }
};

TEST_F(Navigator, AnAirplaneSpeedsUpToItsLimitAndDecaysToRest) {
    const vornix_handle o = player("plane", OBJECT_PLANE);
    VORNIX_object_set_location(o, 0, 0, 1000);
    // Speed gains 1 a frame, so 48 frames reach the limit. Released, it keeps 0.92 of itself each
    // frame: after 49 frames 48 * 0.92^49 is about 0.807, still above the floor of 0.8, and the
    // 50th would give 0.742, which becomes 0.
    EXPECT_DOUBLE_EQ(frames(o, 48, true), 48);
    EXPECT_DOUBLE_EQ(frames(o, 12, true), 48);
    EXPECT_GT(frames(o, 49, false), 0);
    EXPECT_EQ(frames(o, 1, false), 0);
}

TEST_F(Navigator, ACarSpeedsUpToSixteenAndDecaysToRest) {
    const vornix_handle o = player("car", OBJECT_CAR);
    // At about 0.1 a frame, 16 takes some 160 frames; looking at 159 and 161 leaves room for
    // rounding in the sum.
    EXPECT_LT(frames(o, 159, true), 16);
    EXPECT_DOUBLE_EQ(frames(o, 2, true), 16);
    EXPECT_GT(frames(o, 216, false), 0);
    EXPECT_EQ(frames(o, 1, false), 0);
}

TEST_F(Navigator, TheCameraFollowsThePlayer) {
    const vornix_handle o = player("car", OBJECT_CAR);
    VORNIX_object_set_location(o, 1, 2, 3);
    navigator_tick();
    double p[3];
    camera_get_location(get_current_camera(), p);
    // The camera sits 500 behind the car, which looks along -x, and 20 above it.
    EXPECT_DOUBLE_EQ(p[0], 501);
    EXPECT_DOUBLE_EQ(p[1], 2);
    EXPECT_DOUBLE_EQ(p[2], 23);
}

TEST_F(Navigator, AFreeCameraLevelsItsView) {
    camera *k = get_current_camera();
    ASSERT_NE(k, nullptr);
    const double down[3] = {-std::sqrt(0.75), 0, -0.5};
    camera_set_direction(k, down);
    navigator_tick();
    // Pitch rises 0.05 radians a tick. From -30 degrees (-0.524) that takes 11 ticks, so the 200
    // below also show that it stops at level without swinging past.
    EXPECT_NEAR(std::asin(camera_get_direction_z(k)) - std::asin(-0.5), 0.05, 1e-9);
    for (int i = 0; i < 200; ++i) navigator_tick();
    EXPECT_NEAR(camera_get_direction_z(k), 0, 1e-9);
}

TEST_F(Navigator, ABlockedMoveStopsTheMoverWithOneBeep) {
    // A wall across the way ahead (the car looks along -x).
    object_with_square("wall", {{-0.5, -5, -5}, {-0.5, 5, -5}, {-0.5, 5, 5}, {-0.5, -5, 5}});
    const vornix_handle o = player("car", OBJECT_CAR);
    VORNIX_object_set_absolute_speed(o, 5);
    frames(o, 1, true);
    EXPECT_EQ(VORNIX_object_get_absolute_speed(o), 0);
    expect_location(o, 0, 0, 0);
    EXPECT_EQ(vxp::get_beep_counts().tones, 1u);
}

TEST_F(Navigator, TheNextLoadWithoutTheFlagEndsTheNavigator) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_FALSE(navigator_exists());
}

TEST(NavigatorSpeed, HeldStepsToTheLimitAndReleasedDecaysToTheFloor) {
    EXPECT_EQ(navigator_speed(47.5, true, 1, 48, 0.92, 0.8), 48);
    EXPECT_DOUBLE_EQ(navigator_speed(10, false, 1, 48, 0.92, 0.8), 9.2);
    EXPECT_EQ(navigator_speed(0.85, false, 1, 48, 0.92, 0.8), 0);
}

}  // namespace
