// Objects following a track and chasing one another, step by step in time.
#include <gtest/gtest.h>

#include <cmath>

#include "core/camera/camera.h"
#include "core/chase/chase_codes.h"
#include "core/math/vector.h"
#include "core/world/world_state.h"
#include "motion/motion.h"
#include "support/object_world.h"

namespace {

// Steps objects and cameras that follow a track or chase an object, and checks where each step
// leaves them. In the main fixture a runner goes round a square track at 2 units a second while a
// shadow holds a place 5 above it; advance_to moves the simulated clock to an absolute time in
// milliseconds and then advances every automatic object. Times must not run backwards within a
// test, as the difference is unsigned. The camera fixtures borrow the first camera in the world's
// list and step it without moving the clock.
class TrackChase : public vxtest::object_world {
protected:
    void SetUp() override {
        object_world::SetUp();
        const double square[12] = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
        track_handle = VORNIX_track_create("square", 1, square, 4);
        shadow = VORNIX_object_create("shadow");
        runner = VORNIX_object_create("runner");
        VORNIX_object_set_track(runner, track_handle);
        VORNIX_object_set_chase_type(runner, CHASE_TRACK);
        VORNIX_object_set_chase_softness(runner, 1);
        VORNIX_object_set_absolute_speed(runner, 2);
        VORNIX_object_set_location(runner, 9, 0, 0);
        VORNIX_object_set_next_point_on_track(runner, 1);
        VORNIX_object_set_object_to_chase(shadow, runner);
        VORNIX_object_set_chase_type(shadow, CHASE_LOCATION);
        const double offset[3] = {0, 0, 5};
        VORNIX_object_set_chase_offset(shadow, offset);
    }
    void advance_to(std::uint32_t t) {
        clock.advance(t - vxp::tick_count());
        VORNIX_object_advance_all();
    }
    vornix_handle track_handle = 0, shadow = 0, runner = 0;
};

TEST_F(TrackChase, PerSecondRunnerFollowsTheSquareAndTheShadowKeepsAbove) {
    // The first timed step only sets the time base, so nothing travels during this first second.
    advance_to(1000);
    expect_location(runner, 9, 0, 0);
    expect_location(shadow, 9, 0, 5);
    EXPECT_EQ(VORNIX_object_get_absolute_speed(runner), 2) << "the first step keeps the per-second speed";

    advance_to(2500);
    // 1.5 s at speed 2 is 3 units: 1 to the corner at (10, 0) and the remaining 2 up the next
    // side. Distance left over at a corner is carried on within the same step.
    expect_location(runner, 10, 2, 0);
    EXPECT_EQ(VORNIX_object_get_next_point_on_track(runner), 2);
    double d[3];
    VORNIX_object_get_direction1(runner, d);
    EXPECT_NEAR(d[0], 0, 1e-9);
    EXPECT_NEAR(d[1], 1, 1e-9);
    // The shadow was created before the runner, yet it is expected at the runner's new place after
    // the same call, not one step behind.
    expect_location(shadow, 10, 2, 5);

    advance_to(7500);
    // Another 5 s is 10 units: 8 up to (10, 10), then 2 back along -x. The counter reads 3 + 10 =
    // 13, measured along the track.
    expect_location(runner, 8, 10, 0);
    EXPECT_EQ(VORNIX_object_get_next_point_on_track(runner), 3);
    VORNIX_object_get_direction1(runner, d);
    EXPECT_NEAR(d[0], -1, 1e-9);
    EXPECT_NEAR(d[1], 0, 1e-9);
    EXPECT_NEAR(VORNIX_object_get_distance_counter(runner), 13, 1e-9);
    EXPECT_NEAR(VORNIX_object_get_absolute_speed(runner), 2, 1e-9);
    expect_location(shadow, 8, 10, 5);
}

TEST_F(TrackChase, PerStepRunnerMovesItsSpeedAtOnce) {
    VORNIX_object_set_speed_units(0);
    VORNIX_object_set_absolute_speed(runner, 3);
    VORNIX_object_advance_all();
    // No clock is needed with per-step units: the first call already goes 3 units, 1 to the corner
    // and 2 beyond.
    expect_location(runner, 10, 2, 0);
    EXPECT_EQ(VORNIX_object_get_speed_units(), 2);
}

TEST_F(TrackChase, ASameTickStepDoesNothingAndAStartFromNoChaseWaitsForATimeBase) {
    advance_to(1000);
    VORNIX_object_advance_all();  // same tick: no step
    expect_location(runner, 9, 0, 0);
    VORNIX_object_set_chase_type(runner, CHASE_NONE);
    advance_to(2000);
    expect_location(runner, 9, 0, 0);
    VORNIX_object_set_chase_type(runner, CHASE_TRACK);  // the clock starts afresh
    advance_to(3000);
    // Had the base of 1000 survived the pause, the runner would have gone 4 units by now. The base
    // is set here instead, and the next half second moves it 1.
    expect_location(runner, 9, 0, 0);
    advance_to(3500);
    expect_location(runner, 10, 0, 0);
}

TEST_F(TrackChase, DisabledAndManualObjectsStayUnlessAdvancedByHand) {
    advance_to(1000);
    VORNIX_object_advance_automatically(runner, 0);
    advance_to(2000);
    expect_location(runner, 9, 0, 0);
    EXPECT_EQ(VORNIX_object_advance(runner), 0);
    // Being passed over by the automatic advance does not renew the time base, so the step by hand
    // covers the whole second since 1000: 2 units, round the corner.
    expect_location(runner, 10, 1, 0);
}

TEST(AirplaneBank, HeadingChangesWrapAndTheWantedBankIsClamped) {
    struct Case {
        double from, to, change, bank_wanted_sign;
    };
    // 170 to -170 differs by -340, which wraps to a turn of 20; a positive turn asks for a
    // negative bank.
    for (const Case &c : {Case{170, -170, 20, -1}, Case{-170, 170, -20, 1}}) {
        const double change = airplane_heading_change(c.to - c.from);
        EXPECT_DOUBLE_EQ(change, c.change);
        // From level flight the bank moves a tenth of the way to the clamped wish of +-45.
        EXPECT_DOUBLE_EQ(airplane_next_bank(change, 0), c.bank_wanted_sign * 4.5);
    }
    // The wish is 10 times the turn with its sign reversed, and it is compared with the bank held
    // before it is clamped. A turn of -2 wishes for 20, twice the 10 held, so the bank shrinks by
    // a tenth to 9. A turn of -20 wishes for 200: 20 times 10, so the bank goes to 10 + (45 - 10)
    // / 10 = 13.5.
    EXPECT_DOUBLE_EQ(airplane_next_bank(-2, 10), 9) << "a wish 1 to 10 times the bank held eases it";
    EXPECT_DOUBLE_EQ(airplane_next_bank(-20, 45), 40.5) << "a wish of 4.4 times the bank held eases it";
    EXPECT_DOUBLE_EQ(airplane_next_bank(-20, 10), 13.5) << "a wish of 20 times moves a tenth of the way to 45";
}

}  // namespace

namespace {

class FlexibleCamera : public vxtest::object_world {
protected:
    void SetUp() override {
        object_world::SetUp();
        target = VORNIX_object_create("target");
        cam = world_lists.cameras;
        cam->chase_type = CHASE_FLEXIBLE;
        cam->chased_object = record(target);
        cam->chase_distance = 10;
        cam->chase_softness = 0.5;
    }
    vornix_handle target = 0;
    camera *cam = nullptr;
};

TEST_F(FlexibleCamera, BehindItsTargetItStays) {
    // The target looks along -x, so the place behind it at distance 10 is (10, 0, 0); the camera
    // is already there and has nothing to correct.
    const double behind[3] = {10, 0, 0}, ahead[3] = {-1, 0, 0};
    camera_set_location(cam, behind);
    camera_set_direction(cam, ahead);
    advance_all_cameras();
    double p[3];
    camera_get_location(cam, p);
    EXPECT_NEAR(p[0], 10, 1e-9);
    EXPECT_NEAR(p[1], 0, 1e-9);
}

TEST_F(FlexibleCamera, FromTheWrongSideItSwingsByTheSoftnessAtConstantDistance) {
    const double front[3] = {0, 10, 0}, look[3] = {0, -1, 0};
    camera_set_location(cam, front);
    camera_set_direction(cam, look);
    advance_all_cameras();
    double p[3];
    camera_get_location(cam, p);
    // Half way round from (0, 10, 0) toward (10, 0, 0), still 10 away.
    EXPECT_NEAR(p[0], 10 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(p[1], 10 * std::sqrt(0.5), 1e-9);
    for (int i = 0; i < 5; ++i) {
        advance_all_cameras();
        camera_get_location(cam, p);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 10, 1e-9) << "step " << i;
    }
    // If each step halves the angle left, six steps bring 90 degrees down to about 1.4, where x is
    // roughly 9.997.
    EXPECT_GT(p[0], 9.9);
}

}  // namespace

namespace {

class CameraAdvance : public vxtest::object_world {};

TEST_F(CameraAdvance, ACameraKeepsToTheObjectItChasesOnDemand) {
    const vornix_handle target = VORNIX_object_create("target");
    VORNIX_object_set_location(target, 1, 2, 3);
    camera *c = world_lists.cameras;
    c->chase_type = CHASE_LOCATION;
    c->chased_object = record(target);
    set_vec(c->chase_offset, 0, 0, 10);
    EXPECT_EQ(VORNIX_camera_advance(c->handle), 0);
    double p[3];
    camera_get_location(c, p);
    EXPECT_DOUBLE_EQ(p[2], 13);
    VORNIX_object_set_location(target, 5, 2, 3);
    EXPECT_EQ(VORNIX_camera_advance_all(), 0);
    camera_get_location(c, p);
    EXPECT_DOUBLE_EQ(p[0], 5);
    EXPECT_EQ(VORNIX_camera_advance(target), -1) << "an object is no camera";
    // The camera keeps its chase type when the target goes, so this step has to cope with a target
    // that no longer exists.
    VORNIX_object_delete(target);
    EXPECT_EQ(VORNIX_camera_advance(c->handle), 0) << "a vanished target stops the chase";
}

}  // namespace
