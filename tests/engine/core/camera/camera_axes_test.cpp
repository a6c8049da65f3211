// Placing and turning cameras: axes stay orthonormal, angles read back what was set, moves and
// rotations go where they should, and failed changes leave the camera as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "camera_test_support.h"

using cameratest::CameraTest;
using cameratest::expect_orthonormal;
using cameratest::expect_vec;

namespace {

constexpr double pi = 3.14159265358979323846;

// Angles that name the same heading (180 and -180) are equal.
void expect_same_angle(double actual, double expected) {
    EXPECT_NEAR(std::remainder(actual - expected, 360.0), 0, 1e-9) << actual << " vs " << expected;
}

TEST_F(CameraTest, LookingStraightDownKeepsYAlongTheWorldY) {
    camera *c = make("c");
    const double down[3] = {0, 0, -1};
    ASSERT_EQ(camera_set_direction(c, down), 0);
    double x[3], y[3], z[3];
    camera_get_axis_system(c, x, y, z);
    expect_vec(x, {0, 0, 1});
    expect_vec(y, {0, 1, 0});
    expect_vec(z, {-1, 0, 0});
    EXPECT_NEAR(camera_get_tilt(c), -90, 1e-9);
    EXPECT_NEAR(camera_get_direction_z(c), -1, 1e-12);
}

TEST_F(CameraTest, DirectionsNeverRollTheCamera) {
    camera *c = make("c", 640, 480, 90, {3, -4, 5});
    const double directions[][3] = {{1, 2, 3}, {-5, 0.5, -2}, {0, 0, 7}, {1e-9, 0, -1}, {0.3, -0.4, 0}};
    for (const auto &d : directions) {
        ASSERT_EQ(camera_set_direction(c, d), 0);
        double seen[3], location[3];
        camera_get_direction(c, seen);
        double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        expect_vec(seen, {d[0] / length, d[1] / length, d[2] / length});
        EXPECT_NEAR(camera_get_y_axis_z(c), 0, 1e-12);
        camera_get_location(c, location);
        expect_vec(location, {3, -4, 5});
        expect_orthonormal(c);
    }
    const double none[3] = {0, 0, 0};
    double before_axes[16];
    std::copy(c->camera_to_world, c->camera_to_world + 16, before_axes);
    EXPECT_EQ(camera_set_direction(c, none), -1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c->camera_to_world[i], before_axes[i]);
}

// Every way of turning a camera keeps its axes orthonormal, its matrices inverse to each other and
// its location where it was.
TEST_F(CameraTest, TurningKeepsTheAxesOrthonormal) {
    camera *c = make("c", 640, 480, 90, {10, 20, 30}, {1, 1, -0.5});
    const std::function<void()> turns[] = {
        [&] { camera_rotate_x(c, 0.7, CAMERA_SPACE); },
        [&] { camera_rotate_y(c, -1.3, CAMERA_SPACE); },
        [&] { camera_rotate_z(c, 2.9, CAMERA_SPACE); },
        [&] { camera_rotate_x(c, 0.4, 0); },
        [&] { camera_rotate_y(c, 1.1, 0); },
        [&] { camera_rotate_z(c, -0.8, 0); },
        [&] { camera_set_tilt(c, 35); },
        [&] { camera_set_bank(c, 120); },
        [&] { camera_set_head_angle(c, -150); },
    };
    for (int round = 0; round < 200; ++round)
        for (const auto &turn : turns) turn();
    expect_orthonormal(c, 1e-9);
    double location[3];
    camera_get_location(c, location);
    expect_vec(location, {10, 20, 30}, 1e-9);
    expect_vec(c->location_copy, {10, 20, 30}, 1e-9);
}

TEST_F(CameraTest, AnglesReadBackWhatWasSet) {
    camera *c = make("c");
    struct {
        double head, tilt, bank;
    } cases[] = {{0, 0, 0}, {90, 0, 0}, {-90, 30, 0}, {180, -45, 0}, {30, 45, 20}, {-120, 10, -60}, {45, 0, 200}};
    for (const auto &k : cases) {
        camera_set_bank(c, 0);
        camera_set_tilt(c, 0);
        camera_set_head_angle(c, k.head);
        ASSERT_EQ(camera_set_tilt(c, k.tilt), 0);
        camera_set_bank(c, k.bank);
        expect_same_angle(camera_get_head_angle(c), k.head);
        EXPECT_NEAR(camera_get_tilt(c), k.tilt, 1e-9);
        EXPECT_NEAR(camera_get_bank(c), k.bank, 1e-9);
        double direction[3];
        camera_get_direction(c, direction);
        double h = k.head * pi / 180, t = k.tilt * pi / 180;
        expect_vec(direction, {-std::cos(t) * std::cos(h), -std::cos(t) * std::sin(h), std::sin(t)});
    }
}

TEST_F(CameraTest, HeadAnglesPointTheWayTheyAreNamed) {
    camera *c = make("c");
    struct {
        double direction[3];
        double head;
    } cases[] = {{{-1, 0, 0}, 0}, {{0, -1, 0}, 90}, {{0, 1, 0}, -90}, {{1, 0, 0}, 180}};
    for (const auto &k : cases) {
        camera_set_direction(c, k.direction);
        expect_same_angle(camera_get_head_angle(c), k.head);
    }
}

// A tilted camera keeps its heading: reading the heading from the whole x axis would make a camera
// that looks along -x and up by 45 degrees read 45.
TEST_F(CameraTest, TiltingKeepsTheHeading) {
    camera *c = make("c");
    const double up_ahead[3] = {-1, 0, 1};
    camera_set_direction(c, up_ahead);
    EXPECT_NEAR(camera_get_tilt(c), 45, 1e-9);
    EXPECT_NEAR(camera_get_head_angle(c), 0, 1e-9);
    camera_set_head_angle(c, 60);
    EXPECT_NEAR(camera_get_head_angle(c), 60, 1e-9);
    EXPECT_NEAR(camera_get_tilt(c), 45, 1e-9);
    const double straight_down[3] = {0, 0, -1};
    camera_set_direction(c, straight_down);
    EXPECT_NEAR(camera_get_head_angle(c), 0, 1e-9);  // taken from the y axis
}

// Tilt, bank and heading are independent: tilting a banked camera keeps its bank and heading, and
// the bank of a tilted camera reads what was set (measured from the world's z, a 45 degree tilt
// would turn a bank of 20 into 14).
TEST_F(CameraTest, TiltAndBankDoNotDisturbEachOther) {
    camera *c = make("c");
    camera_set_head_angle(c, 30);
    camera_set_bank(c, 25);
    ASSERT_EQ(camera_set_tilt(c, 40), 0);
    EXPECT_NEAR(camera_get_tilt(c), 40, 1e-9);
    EXPECT_NEAR(camera_get_bank(c), 25, 1e-9);
    EXPECT_NEAR(camera_get_head_angle(c), 30, 1e-9);
    camera_set_bank(c, 200);
    EXPECT_NEAR(camera_get_bank(c), 200, 1e-9);
    EXPECT_NEAR(camera_get_tilt(c), 40, 1e-9);
    expect_orthonormal(c);
}

TEST_F(CameraTest, TiltIsRefusedOutsideItsRange) {
    camera *c = make("c");
    vxtest::report_capture reports;
    EXPECT_EQ(camera_set_tilt(c, 91), -1);
    EXPECT_EQ(reports.text(), "camera_set_tilt: value must from -90 to 90\n");
    EXPECT_NEAR(camera_get_tilt(c), 0, 1e-12);
}

TEST_F(CameraTest, PositiveTurnsFollowTheRotationConvention) {
    camera *c = make("c");
    camera_rotate_x(c, 0.3, CAMERA_SPACE);  // about the own x axis: the bank drops
    EXPECT_NEAR(camera_get_bank(c), -0.3 * 180 / pi, 1e-9);
    camera_set_bank(c, 0);
    camera_rotate_y(c, 0.3, CAMERA_SPACE);  // about the own y axis: the view rises
    EXPECT_NEAR(camera_get_tilt(c), 0.3 * 180 / pi, 1e-9);
    camera_set_tilt(c, 0);
    camera_rotate_z(c, pi / 2, 0);  // about the world z axis: from looking along -x to -y
    double direction[3];
    camera_get_direction(c, direction);
    expect_vec(direction, {0, -1, 0});
}

TEST_F(CameraTest, TurningInCameraAndWorldSpaceDiffer) {
    // Tilted up by 30 degrees: turning about the world z keeps the tilt, about the own z does not.
    camera *world_turned = make("w");
    camera *own_turned = make("o");
    for (camera *c : {world_turned, own_turned}) camera_set_tilt(c, 30);
    camera_rotate_z(world_turned, 1.0, 0);
    camera_rotate_z(own_turned, 1.0, CAMERA_SPACE);
    EXPECT_NEAR(camera_get_tilt(world_turned), 30, 1e-9);
    EXPECT_NEAR(camera_get_bank(world_turned), 0, 1e-9);
    EXPECT_GT(std::fabs(camera_get_bank(own_turned)), 1);
}

TEST_F(CameraTest, MovesInCameraAndWorldSpace) {
    camera *c = make("c", 640, 480, 90, {1, 2, 3}, {0, -1, 0});  // x axis (0, 1, 0), y axis (-1, 0, 0)
    const double forward[3] = {-10, 0, 0}, right[3] = {0, 5, 0}, up[3] = {0, 0, 2};
    double location[3];
    camera_move(c, forward, CAMERA_SPACE);
    camera_get_location(c, location);
    expect_vec(location, {1, -8, 3});
    camera_move(c, right, CAMERA_SPACE);
    camera_move(c, up, 0);
    camera_get_location(c, location);
    expect_vec(location, {-4, -8, 5});
    expect_vec(c->location_copy, {-4, -8, 5});
    expect_orthonormal(c);
    // The origin seen from there: world_to_camera carries the new location to (0, 0, 0).
    double seen[3];
    camera_point_to_camera_space(c, location, seen);
    expect_vec(seen, {0, 0, 0});

    const double zero[3] = {0, 0, 0};
    ASSERT_EQ(c->frustum_up_to_date, 1);
    camera_move(c, zero, CAMERA_SPACE);  // nothing to do: the frustum stays up to date
    EXPECT_EQ(c->frustum_up_to_date, 1);
    camera_move(c, up, 0);
    EXPECT_EQ(c->frustum_up_to_date, 0);

    double target[3];
    camera_get_target_point(c, forward, CAMERA_SPACE, target);
    expect_vec(target, {-4, -18, 7});
    camera_get_target_point(c, forward, 0, target);
    expect_vec(target, {-14, -8, 7});
}

TEST_F(CameraTest, LocationOfNoCameraIsTheOrigin) {
    double location[3] = {9, 9, 9};
    camera_get_location(nullptr, location);
    expect_vec(location, {0, 0, 0});
}

TEST_F(CameraTest, SingularAxesChangeNothing) {
    camera *c = make("c", 640, 480, 90, {1, 2, 3}, {1, 2, 0});
    double c2w[16], w2c[16];
    std::copy(c->camera_to_world, c->camera_to_world + 16, c2w);
    std::copy(c->world_to_camera, c->world_to_camera + 16, w2c);
    const double x[3] = {1, 0, 0}, y[3] = {2, 0, 0}, z[3] = {0, 0, 1};
    EXPECT_EQ(camera_set_axis_system(c, x, y, z), -1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(c->camera_to_world[i], c2w[i]) << i;
        EXPECT_EQ(c->world_to_camera[i], w2c[i]) << i;
    }
    EXPECT_EQ(c->frustum_up_to_date, 1);
    const double good_y[3] = {0, 1, 0};
    EXPECT_EQ(camera_set_axis_system(c, x, good_y, z), 0);
    expect_orthonormal(c);
    double location[3];
    camera_get_location(c, location);
    expect_vec(location, {1, 2, 3});
}

TEST_F(CameraTest, RebuildReprojectsAndKeepsTheMotionSettings) {
    camera *c = make("c", 100, 100, 90, {1, 2, 3});
    c->chase_softness = 0.9;
    c->next_point_on_track = 5;
    const double location[3] = {7, 8, 9}, direction[3] = {0, 1, 0};
    ASSERT_EQ(camera_rebuild(c, 640, 480, 60, 1, 250, location, direction, 2), 0);
    EXPECT_EQ(c->width, 640);
    EXPECT_EQ(c->half_height, 240);
    EXPECT_NEAR(c->projection_distance, -320 / std::tan(pi / 6), 1e-9);
    EXPECT_EQ(c->has_culling_depth, 1);
    EXPECT_DOUBLE_EQ(camera_get_culling_depth(c), 250);
    expect_vec(c->frustum[FRUSTUM_NEAR].camera_plane, {-1, 0, 0, -2});
    EXPECT_EQ(c->frustum_up_to_date, 1);
    double seen[3];
    camera_get_location(c, seen);
    expect_vec(seen, {7, 8, 9});
    camera_get_direction(c, seen);
    expect_vec(seen, {0, 1, 0});
    EXPECT_DOUBLE_EQ(c->chase_softness, 0.9);
    EXPECT_EQ(c->next_point_on_track, 5);
    EXPECT_STREQ(c->track_name, "NO_TRACK");
}

TEST_F(CameraTest, RebuildRefusesIllegalValues) {
    camera *c = make("c", 100, 100, 90, {1, 2, 3});
    const double location[3] = {0, 0, 0}, direction[3] = {-1, 0, 0};
    struct {
        int width, height;
        double fov, eye;
    } cases[] = {{-1, 10, 90, 4}, {10, -1, 90, 4}, {10, 10, 0, 4}, {10, 10, 180, 4}, {10, 10, 90, 0}};
    for (const auto &k : cases) {
        vxtest::report_capture reports;
        EXPECT_EQ(camera_rebuild(c, k.width, k.height, k.fov, 0, 0, location, direction, k.eye), -1);
        EXPECT_EQ(reports.text(), "camera_rebuild: illegal input params\n");
        EXPECT_EQ(c->width, 100);
        EXPECT_DOUBLE_EQ(c->field_of_view, 90);
        EXPECT_DOUBLE_EQ(c->distance_from_eye, 4);
    }
}

// Rebuilding a camera with its own location (as the exports that change one setting do) keeps it
// where it is, wherever in the record the location is read from.
TEST_F(CameraTest, RebuildWithTheCamerasOwnLocationKeepsThePlace) {
    camera *c = make("c", 100, 100, 90, {1, 2, 3}, {0, 1, 0});
    double *own_locations[] = {c->location_copy, c->camera_to_world + 12};
    for (double *own : own_locations) {
        double direction[3];
        camera_get_direction(c, direction);
        ASSERT_EQ(camera_rebuild(c, 200, 100, 90, 0, 0, own, direction, 4), 0);
        double seen[3];
        camera_get_location(c, seen);
        expect_vec(seen, {1, 2, 3});
        expect_vec(c->location_copy, {1, 2, 3});
        camera_get_direction(c, seen);
        expect_vec(seen, {0, 1, 0});
        expect_orthonormal(c);
    }
}

// A direction that cannot be used must not throw the camera back to the origin.
TEST_F(CameraTest, RebuildWithAZeroDirectionKeepsThePlace) {
    camera *c = make("c", 100, 100, 90, {1, 2, 3}, {0, 1, 0});
    const double location[3] = {1, 2, 3}, none[3] = {0, 0, 0};
    vxtest::report_capture reports;
    EXPECT_EQ(camera_rebuild(c, 200, 100, 90, 0, 0, location, none, 4), 0);
    EXPECT_EQ(reports.text(), "camera_rebuild: init_frustum_matrix failed\n");
    EXPECT_EQ(c->width, 200);  // the rest still ran
    double seen[3];
    camera_get_location(c, seen);
    expect_vec(seen, {1, 2, 3});
    camera_get_direction(c, seen);
    expect_vec(seen, {0, 1, 0});
    expect_vec(c->frustum[FRUSTUM_NEAR].world_plane, {0, 1, 0, -6});
}

}  // namespace
