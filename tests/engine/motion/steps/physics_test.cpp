// Physics steps against a floor object, and dropping objects to the ground.
#include <gtest/gtest.h>

#include <cmath>

#include "core/chase/chase_codes.h"
#include "motion/motion.h"
#include "support/object_world.h"

namespace {

// Checks three kinds of motion against real polygons: physics steps of a ball above a floor, drops
// of an object onto the surface below or above it, and the test of whether a straight movement is
// free. The first fixture makes a floor and a ball for each test, and throw_ball sets location,
// speed and elasticity together so that cases run in a loop do not inherit the last result. The
// later fixtures add no objects, and their tests build the surfaces they need.
class Physics : public vxtest::object_world {
protected:
    void SetUp() override {
        object_world::SetUp();
        floor = floor_object();
        ball = VORNIX_object_create("ball");
        VORNIX_object_set_chase_type(ball, CHASE_PHYSICS);
    }
    void throw_ball(double z, double vz, double elasticity) {
        VORNIX_object_set_location(ball, 0, 0, z);
        const double v[3] = {0, 0, vz};
        VORNIX_object_set_speed(ball, v);
        VORNIX_object_set_elasticity(ball, elasticity);
    }
    vornix_handle floor = 0, ball = 0;
};

TEST_F(Physics, TheFloorFacesUp) {
    polygon *p = lookup<polygon>(VORNIX_object_get_polygon(floor, nullptr));
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->plane[2], 1, 1e-12);
}

TEST_F(Physics, BouncesKeepTheShareOfSpeedTheElasticityGives) {
    struct Case {
        double elasticity, end_z, end_vz;
    };
    // From height 2 at speed -5 the ball spends 2 of its 5 units reaching the floor; the other 3
    // are turned upward and scaled by 0.5, giving height 1.5 and speed 2.5. With elasticity 0 it
    // rests a hair (1e-8) above the floor. The clock is not moved here: with the collision test
    // on, one call is one whole step.
    for (const Case &c : {Case{0.5, 1.5, 2.5}, Case{0, 1e-8, 0}}) {
        SCOPED_TRACE(c.elasticity);
        throw_ball(2, -5, c.elasticity);
        VORNIX_object_advance(ball);
        expect_location(ball, 0, 0, c.end_z, 1e-7);
        double v[3];
        VORNIX_object_get_speed(ball, v);
        EXPECT_NEAR(v[2], c.end_vz, 1e-9);
        EXPECT_NEAR(VORNIX_object_get_absolute_speed(ball), std::fabs(c.end_vz), 1e-9);
    }
}

TEST_F(Physics, FrictionForceAndMaximumShapeTheSpeed) {
    VORNIX_object_cancel_collision_test_for_chase_physics(ball);
    // Units of 0 mean per step, so the distance moved in one call equals the resulting speed and
    // one expected number serves for both checks.
    VORNIX_object_set_speed_units(0);
    struct Case {
        double friction, force, max, expected;
    };
    // Friction 1 leaves no speed even with a force of 7, friction 0.1 turns 10 into 9, and 10 plus
    // a force of 5 makes 15, which the maximum cuts to 12.
    for (const Case &c : {Case{1, 7, 1e30, 0}, Case{0.1, 0, 1e30, 9}, Case{0, 5, 12, 12}}) {
        SCOPED_TRACE(c.friction);
        VORNIX_object_set_location(ball, 0, 0, 50);
        const double v[3] = {10, 0, 0}, f[3] = {c.force, 0, 0};
        VORNIX_object_set_speed(ball, v);
        VORNIX_object_set_force(ball, f);
        VORNIX_object_set_friction(ball, c.friction);
        VORNIX_object_set_max_speed(ball, c.max);
        VORNIX_object_advance(ball);
        EXPECT_NEAR(VORNIX_object_get_absolute_speed(ball), c.expected, 1e-9);
        expect_location(ball, c.expected, 0, 50);
    }
}

TEST_F(Physics, AdvancingADisabledObjectWithItsCollisionTestLeavesItEnabled) {
    throw_ball(10, -1, 0.5);
    VORNIX_object_disable(ball);
    VORNIX_object_advance(ball);
    EXPECT_EQ(VORNIX_object_is_enabled(ball), 1);
}

TEST_F(Physics, APerSecondPhysicsStepWithoutCollisionWaitsForATimeBase) {
    VORNIX_object_cancel_collision_test_for_chase_physics(ball);
    VORNIX_object_set_location(ball, 0, 0, 50);
    const double v[3] = {4, 0, 0};
    VORNIX_object_set_speed(ball, v);
    // The first call has no earlier time to measure from, so it only starts the clock and keeps
    // the speed. After 500 ms the second call moves 4 * 0.5 = 2.
    VORNIX_object_advance(ball);
    expect_location(ball, 0, 0, 50);
    EXPECT_NEAR(VORNIX_object_get_absolute_speed(ball), 4, 1e-12);
    clock.advance(500);
    VORNIX_object_advance(ball);
    expect_location(ball, 2, 0, 50);
    EXPECT_NEAR(VORNIX_object_get_absolute_speed(ball), 4, 1e-9);
}

class Fall : public vxtest::object_world {};

TEST_F(Fall, OnARampTheObjectStandsOnTheSlope) {
    // The ramp z = y, facing up.
    object_with_square("ramp", {{-50, -50, -50}, {50, -50, -50}, {50, 50, 50}, {-50, 50, 50}});
    const vornix_handle o = VORNIX_object_create("crate");
    VORNIX_object_set_location(o, 3, 4, 10);
    // The second argument counts by half: the ramp is at height 4 below y = 4, and 4 / 2 more puts
    // the crate at 6. The offset goes straight up, not along the slope's normal, so x and y stay.
    EXPECT_NE(VORNIX_object_drop_down_fast(o, 4, 0), 0);
    expect_location(o, 3, 4, 6);
    double y[3], z[3];
    VORNIX_object_get_y_axis(o, y);
    VORNIX_object_get_z_axis(o, z);
    // The ramp rises at 45 degrees, so its normal is (0, -h, h). The z axis takes that direction
    // and the y axis points up the slope.
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(y[1], h, 1e-9);
    EXPECT_NEAR(y[2], h, 1e-9);
    EXPECT_NEAR(z[1], -h, 1e-9);
    EXPECT_NEAR(z[2], h, 1e-9);
}

TEST_F(Fall, WithNothingBelowItFallsUpToTheCeilingAndAnAirplaneKeepsItsAxes) {
    object_with_square("ceiling", {{-50, -50, 20}, {50, -50, 20}, {50, 50, 20}, {-50, 50, 20}});
    const vornix_handle o = VORNIX_object_create("plane");
    VORNIX_object_set_chase_type(o, CHASE_TRACK_AIRPLANE);
    // The tilt gives the axes something to lose: an object stood upright on the surface would no
    // longer match the matrix saved here.
    VORNIX_object_rotate_y(o, 30, 1);
    double before[16], after[16];
    VORNIX_object_get_transformation_matrix(o, before);
    EXPECT_NE(VORNIX_object_drop_down_fast(o, 2, 0), 0);
    expect_location(o, 0, 0, 21);
    VORNIX_object_get_transformation_matrix(o, after);
    // Only the first 12 entries are compared, since the location in the rest changes with the fall
    // to 20 + 2 / 2 = 21.
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(after[i], before[i], 1e-12);
}

TEST_F(Fall, NothingAboveOrBelowReportsNoGroundAndStandingOnANormalAlongXKeepsTheAxes) {
    const vornix_handle o = VORNIX_object_create("alone");
    EXPECT_EQ(VORNIX_object_drop_down_fast(o, 2, 0), 0);
    // A wall x = 0 facing +x below an object whose x axis is along +x (its direction is -x).
    object_with_square("ground", {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}});
    VORNIX_object_set_location(o, 0, 0, 5);
    VORNIX_object_rotate_y(o, -90, 1);  // the x axis now points up, along the ground's normal
    EXPECT_NE(VORNIX_object_drop_down_fast(o, 0, 0), 0);
    double x[3], y[3], z[3];
    VORNIX_object_get_axis_system(o, x, y, z);
    // With the old x axis parallel to the normal their cross product is zero, so axes built from
    // it could collapse; unit lengths rule that out.
    for (const double *axis : {x, y, z}) EXPECT_NEAR(std::hypot(axis[0], axis[1], axis[2]), 1, 1e-9);
    EXPECT_NEAR(z[2], 1, 1e-9);
}

}  // namespace

namespace {

class ObjectsInTheWorldTest : public vxtest::object_world {};

TEST_F(ObjectsInTheWorldTest, AnObjectBuiltAwayFromItsOriginAndMovedSinceIsMet) {
    // The wall's polygon lies 100 along x in its own space; the object then moves 50 along y.
    const vornix_handle wall = object_with_square("wall", {{100, -1, -1}, {100, 1, -1}, {100, 1, 1}, {100, -1, 1}});
    // The path runs at y = 50 and the polygon spans only -1 to 1 in its own space, so it is met
    // only if the object's present location is applied.
    VORNIX_object_set_location(wall, 0, 50, 0);
    const vornix_handle mover = VORNIX_object_create("mover");
    const double start[3] = {90, 50, 0}, end[3] = {110, 50, 0};
    vornix_handle polygon_hit = 0, object_hit = 0;
    double point[3];
    // A result of 0 means blocked and 1 means free; the polygon, the point in world space and the
    // object met come back through the pointers.
    EXPECT_EQ(VORNIX_object_is_movement_possible(mover, start, end, &polygon_hit, point, &object_hit), 0);
    EXPECT_EQ(object_hit, wall);
    EXPECT_EQ(polygon_hit, VORNIX_object_get_polygon(wall, nullptr));
    EXPECT_NEAR(point[0], 100, 1e-9);
    EXPECT_NEAR(point[1], 50, 1e-9);
    EXPECT_EQ(VORNIX_object_is_movement_possible(wall, start, end, &polygon_hit, point, &object_hit), 1)
        << "the mover never meets itself";
    VORNIX_object_make_non_collisional(wall);
    EXPECT_EQ(VORNIX_object_is_movement_possible(mover, start, end, &polygon_hit, point, &object_hit), 1);
}

}  // namespace
