// Projection of points into the picture, the five frustum planes, field of view and picture size.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "camera_test_support.h"
#include "core/math/plane.h"

using cameratest::CameraTest;
using cameratest::expect_vec;

namespace {

// The side of a plane a point lies on: > 0 inside.
double side(const double *plane, const double *p) {
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
}

bool inside_every_world_plane(const camera *c, const double *p) {
    for (const frustum_plane &f : c->frustum)
        if (side(f.world_plane, p) < 0) return false;
    return true;
}

// 640 x 480, fov 90 (D = -320), standing at (100, 50, 10) and looking along -y: camera X is the
// world's y - 50 (negated view), camera Y is 100 - world x, camera Z is world z - 10.
class Projection640 : public CameraTest {
protected:
    camera *c = make("view", 640, 480, 90.0, {100, 50, 10}, {0, -1, 0});

    void world_of(const double *camera_point, double *world) {
        world[0] = 100 - camera_point[1];
        world[1] = 50 + camera_point[0];
        world[2] = 10 + camera_point[2];
    }
};

TEST_F(Projection640, ProjectionDistanceAndAxes) {
    EXPECT_NEAR(c->projection_distance, -320.0, 1e-9);
    EXPECT_EQ(c->half_width, 320);
    EXPECT_EQ(c->half_height, 240);
    double probe[3] = {0, 0, 0}, camera_point[3] = {-7, 3, 2}, world[3];
    world_of(camera_point, world);
    camera_point_to_camera_space(c, world, probe);
    expect_vec(probe, {-7, 3, 2});
    camera_point_to_world_space(c, camera_point, probe);
    expect_vec(probe, {world[0], world[1], world[2]});
}

TEST_F(Projection640, PointsLandWhereTheFormulaPutsThem) {
    constexpr int edge = -9;
    struct {
        double camera_point[3];
        int result;
        double sx, sy;
    } cases[] = {
        {{-320, 0, 0}, 0, 320, 240},        // straight ahead: the centre
        {{-640, 320, -120}, 0, 480, 300},   // right and below
        // On the edges of the frustum (tan 45 degrees is not exactly 1 in doubles, so whether a
        // point exactly on an edge lands in the picture is left open; a hair inside or outside is not).
        {{-320, -320, 0}, edge, 0, 240},
        {{-320, 320, 0}, edge, 640, 240},
        {{-320, 0, 240}, edge, 320, 0},
        {{-320, 0, -240}, edge, 320, 480},
        {{-320, -319.99, 0}, 0, 0.01, 240},
        {{-320, -320.01, 0}, 1, -0.01, 240},
        {{-320, 319.99, 0}, 0, 639.99, 240},
        {{-320, 320.01, 0}, 1, 640.01, 240},
        {{-320, 0, 239.99}, 0, 320, 0.01},
        {{-320, 0, 240.01}, 1, 320, -0.01},
        {{-320, 0, -239.99}, 0, 320, 479.99},
        {{-320, 0, -240.01}, 1, 320, 480.01},
        {{-1000, 1000, -750}, edge, 640, 480},  // the bottom right corner, further away
        {{-100, 400, 0}, 1, 1600, 240},     // far outside
        {{-1, 0, 0}, 0, 320, 240},          // nearer than the eye distance still projects
        {{320, 0, 0}, 2, 320, 240},         // behind: mirrored to the front
        {{320, 160, 0}, 2, 480, 240},
        {{320, 320, 0}, 3, 640, 240},       // behind and outside
        {{0, 5, 5}, -1, 0, 0},              // in the eye's plane: no position
    };
    for (const auto &k : cases) {
        double world[3], screen[2] = {-1, -1};
        world_of(k.camera_point, world);
        int result = camera_project_point(c, world, screen);
        if (k.result != edge) {
            EXPECT_EQ(result, k.result) << k.camera_point[0] << "," << k.camera_point[1] << "," << k.camera_point[2];
        }
        EXPECT_NEAR(screen[0], k.sx, 1e-9);
        EXPECT_NEAR(screen[1], k.sy, 1e-9);
    }
}

TEST_F(Projection640, CameraSpacePlanesFollowTheTable) {
    const double d = -320;
    auto unit = [](double a, double b, double cc) {
        double l = std::sqrt(a * a + b * b + cc * cc);
        return std::array<double, 3>{a / l, b / l, cc / l};
    };
    auto left = unit(0.001 - 320, -d, 0), right = unit(-(320 - 0.001), d, 0);
    auto top = unit(-(240 - 0.001), 0, d), bottom = unit(0.001 - 240, 0, -d);
    expect_vec(c->frustum[FRUSTUM_NEAR].camera_plane, {-1, 0, 0, -4});
    expect_vec(c->frustum[FRUSTUM_LEFT].camera_plane, {left[0], left[1], left[2], 0});
    expect_vec(c->frustum[FRUSTUM_RIGHT].camera_plane, {right[0], right[1], right[2], 0});
    expect_vec(c->frustum[FRUSTUM_TOP].camera_plane, {top[0], top[1], top[2], 0});
    expect_vec(c->frustum[FRUSTUM_BOTTOM].camera_plane, {bottom[0], bottom[1], bottom[2], 0});
}

// Each world-space plane puts a point just inside it on its positive side and one just outside on
// its negative side; the camera stands away from the origin and looks along -y.
TEST_F(Projection640, WorldPlanesSeparateInsideFromOutside) {
    struct {
        int plane;
        double inside[3], outside[3];
    } cases[] = {
        {FRUSTUM_NEAR, {-4.01, 0, 0}, {-3.99, 0, 0}},
        {FRUSTUM_LEFT, {-320, -319.99, 0}, {-320, -320.01, 0}},
        {FRUSTUM_RIGHT, {-320, 319.99, 0}, {-320, 320.01, 0}},
        {FRUSTUM_TOP, {-320, 0, 239.99}, {-320, 0, 240.01}},
        {FRUSTUM_BOTTOM, {-320, 0, -239.99}, {-320, 0, -240.01}},
    };
    for (const auto &k : cases) {
        double in[3], out[3];
        world_of(k.inside, in);
        world_of(k.outside, out);
        EXPECT_GT(side(c->frustum[k.plane].world_plane, in), 0) << "plane " << k.plane;
        EXPECT_LT(side(c->frustum[k.plane].world_plane, out), 0) << "plane " << k.plane;
    }
}

// Inside every plane exactly when beyond the near distance and projecting into
// [0.001, w - 0.001] x [0.001, h - 0.001], over a grid that crosses every plane.
TEST_F(Projection640, InsideThePlanesMeansVisible) {
    camera_set_tilt(c, 20);  // a turned camera, so the world planes are not axis-aligned
    int inside = 0, outside = 0;
    for (double x = -10; x <= 10; x += 1.7)
        for (double y = -12; y <= 12; y += 1.3)
            for (double z = -9; z <= 9; z += 1.1) {
                double camera_point[3] = {x, y, z}, world[3], screen[2];
                camera_point_to_world_space(c, camera_point, world);
                int result = camera_project_point(c, world, screen);
                bool visible = x <= -4 && result == 0 && screen[0] >= 0.001 && screen[0] <= 639.999 &&
                               screen[1] >= 0.001 && screen[1] <= 479.999;
                EXPECT_EQ(inside_every_world_plane(c, world), visible) << x << "," << y << "," << z;
                (visible ? inside : outside)++;
            }
    EXPECT_GT(inside, 50);
    EXPECT_GT(outside, 50);
}

TEST_F(CameraTest, OddPictureSizesKeepTheirEdgesInside) {
    camera *c = make("odd", 101, 75, 90.0);
    EXPECT_EQ(c->half_width, 51);
    EXPECT_EQ(c->half_height, 38);
    const double d = c->projection_distance;
    const double *left = c->frustum[FRUSTUM_LEFT].camera_plane;
    const double *right = c->frustum[FRUSTUM_RIGHT].camera_plane;
    const double *top = c->frustum[FRUSTUM_TOP].camera_plane;
    const double *bottom = c->frustum[FRUSTUM_BOTTOM].camera_plane;
    EXPECT_NEAR(left[0] / left[1], -50.999 / -d, 1e-12);
    EXPECT_NEAR(right[0] / right[1], -49.999 / d, 1e-12);
    EXPECT_NEAR(top[0] / top[2], -37.999 / d, 1e-12);
    EXPECT_NEAR(bottom[0] / bottom[2], -36.999 / -d, 1e-12);
}

class Parallel : public CameraTest {
protected:
    camera *c = make("flat", 640, 480, 90.0, {0, 0, 0}, {-1, 0, 0});

    void go_parallel(int width, int height) {
        c->perspective = 0;
        c->parallel_width = width;
        c->parallel_height = height;
        double location[3], direction[3];
        camera_get_location(c, location);
        camera_get_direction(c, direction);
        ASSERT_EQ(camera_rebuild(c, c->width, c->height, c->field_of_view, 0, 0, location, direction,
                                 c->distance_from_eye),
                  0);
    }
};

TEST_F(Parallel, ProjectsWithoutDepth) {
    go_parallel(320, 240);
    EXPECT_DOUBLE_EQ(c->parallel_scale_x, 2.0);
    EXPECT_DOUBLE_EQ(c->parallel_scale_y, 2.0);
    struct {
        double camera_point[3];
        int result;
        double sx, sy;
    } cases[] = {
        {{-10, 0, 0}, 0, 320, 240},
        {{-1000, 0, 0}, 0, 320, 240},   // depth changes nothing
        {{-10, 80, 60}, 0, 480, 120},
        {{-5000, 80, 60}, 0, 480, 120},
        {{-10, -160, 120}, 0, 0, 0},     // the top left corner
        {{-10, 160, -120}, 1, 640, 480}, // the bottom right corner is outside
        {{10, 80, 60}, 2, 480, 120},     // behind the eye
    };
    for (const auto &k : cases) {
        double screen[2];
        EXPECT_EQ(camera_project_point(c, k.camera_point, screen), k.result);
        EXPECT_NEAR(screen[0], k.sx, 1e-9);
        EXPECT_NEAR(screen[1], k.sy, 1e-9);
    }
}

TEST_F(Parallel, PlanesBoundTheShownWorldUnits) {
    vxtest::report_capture reports;
    const double location[3] = {5, 6, 7};
    camera_set_location(c, location);
    go_parallel(321, 241);
    expect_vec(c->frustum[FRUSTUM_NEAR].camera_plane, {-1, 0, 0, -4});
    expect_vec(c->frustum[FRUSTUM_LEFT].camera_plane, {0, 1, 0, 160.499});
    expect_vec(c->frustum[FRUSTUM_RIGHT].camera_plane, {0, -1, 0, 159.999});
    expect_vec(c->frustum[FRUSTUM_TOP].camera_plane, {0, 0, -1, 120.499});
    expect_vec(c->frustum[FRUSTUM_BOTTOM].camera_plane, {0, 0, 1, 119.999});
    struct {
        int plane;
        double inside[3], outside[3];
    } cases[] = {
        {FRUSTUM_NEAR, {-4.01, 0, 0}, {-3.99, 0, 0}},
        {FRUSTUM_LEFT, {-50, -160.49, 0}, {-50, -160.51, 0}},
        {FRUSTUM_RIGHT, {-50, 159.99, 0}, {-50, 160.01, 0}},
        {FRUSTUM_TOP, {-50, 0, 120.49}, {-50, 0, 120.51}},
        {FRUSTUM_BOTTOM, {-50, 0, -119.99}, {-50, 0, -120.01}},
    };
    for (const auto &k : cases) {
        double in[3], out[3];
        camera_point_to_world_space(c, k.inside, in);
        camera_point_to_world_space(c, k.outside, out);
        EXPECT_GT(side(c->frustum[k.plane].world_plane, in), 0) << "plane " << k.plane;
        EXPECT_LT(side(c->frustum[k.plane].world_plane, out), 0) << "plane " << k.plane;
    }
    EXPECT_NE(reports.text().find("Parallel ! 1 \nParallel ! 2 \n"), std::string::npos);
}

TEST_F(Parallel, ScalesUseEvenPictureSizesAndNeverDivideByZero) {
    ASSERT_EQ(camera_set_size(c, 641, 481), 0);
    go_parallel(320, 240);
    EXPECT_DOUBLE_EQ(c->parallel_scale_x, 2.0);  // 641 & 0xfffe = 640
    EXPECT_DOUBLE_EQ(c->parallel_scale_y, 2.0);
    go_parallel(0, 240);  // no width yet: the scales stay finite
    EXPECT_DOUBLE_EQ(c->parallel_scale_x, 2.0);
    EXPECT_TRUE(std::isfinite(c->parallel_scale_y));
}

// A picture without a size (the renderer sizes the camera at its next frame) must not zero the
// scales, which the conversions from the picture back into the world divide by.
TEST_F(Parallel, APictureWithoutASizeKeepsTheScales) {
    go_parallel(320, 240);
    ASSERT_EQ(camera_set_size(c, 0, 0), 0);
    EXPECT_DOUBLE_EQ(c->parallel_scale_x, 2.0);
    EXPECT_DOUBLE_EQ(c->parallel_scale_y, 2.0);
    ASSERT_EQ(camera_set_size(c, 320, 480), 0);
    EXPECT_DOUBLE_EQ(c->parallel_scale_x, 1.0);
    EXPECT_DOUBLE_EQ(c->parallel_scale_y, 2.0);
}

TEST_F(CameraTest, FieldOfViewStaysWithinItsRange) {
    camera *c = make("c");
    vxtest::report_capture reports;
    EXPECT_EQ(camera_set_field_of_view(c, 180), -1);
    EXPECT_EQ(camera_set_field_of_view(c, 0), -1);
    EXPECT_EQ(reports.text(), "camera_set_field_of_view: angle<=0 || angle >=180\n"
                              "camera_set_field_of_view: angle<=0 || angle >=180\n");
    EXPECT_DOUBLE_EQ(c->field_of_view, 90);
    EXPECT_NEAR(c->projection_distance, -320, 1e-9);

    ASSERT_EQ(camera_set_field_of_view(c, 60), 0);
    EXPECT_NEAR(c->projection_distance, -320 / std::tan(M_PI / 6), 1e-9);
    EXPECT_EQ(c->frustum_up_to_date, 0);
    // The side planes follow the new projection distance.
    double corner[3] = {c->projection_distance, 319.5, 0}, screen[2];
    EXPECT_EQ(camera_project_point(c, corner, screen), 0);
    EXPECT_NEAR(screen[0], 639.5, 1e-9);
    EXPECT_GT(side(c->frustum[FRUSTUM_RIGHT].world_plane, corner), 0);

    struct {
        void (*change)(camera *, double);
        double step, expected;
    } steps[] = {
        {camera_increase_field_of_view, 10, 70},  {camera_increase_field_of_view, 500, 179},
        {camera_increase_field_of_view, -5, 179}, {camera_decrease_field_of_view, 0, 179},
        {camera_decrease_field_of_view, 29, 150}, {camera_decrease_field_of_view, 1000, 1},
    };
    for (const auto &s : steps) {
        s.change(c, s.step);
        EXPECT_DOUBLE_EQ(c->field_of_view, s.expected);
    }
    // Fields of view set outside 1..179 come back into it with the first step either way.
    struct {
        double start;
        void (*change)(camera *, double);
        double step, expected;
    } from_outside[] = {
        {0.5, camera_increase_field_of_view, 0.2, 1},
        {179.5, camera_decrease_field_of_view, 0.1, 179},
    };
    for (const auto &s : from_outside) {
        ASSERT_EQ(camera_set_field_of_view(c, s.start), 0);
        s.change(c, s.step);
        EXPECT_DOUBLE_EQ(c->field_of_view, s.expected) << "from " << s.start;
    }
}

TEST_F(CameraTest, PictureSizeRebuildsTheProjection) {
    camera *c = make("c", 100, 100);
    EXPECT_EQ(camera_set_size(c, -1, 10), -1);
    EXPECT_EQ(camera_set_size(nullptr, 10, 10), -1);
    EXPECT_EQ(c->width, 100);
    ASSERT_EQ(camera_set_size(c, 640, 480), 0);
    EXPECT_EQ(c->half_width, 320);
    EXPECT_EQ(c->half_height, 240);
    EXPECT_NEAR(c->projection_distance, -320, 1e-9);
    EXPECT_EQ(c->frustum_up_to_date, 1);
    double bottom_inside[3] = {-320, 0, -239.99}, bottom_outside[3] = {-320, 0, -240.01};
    EXPECT_GT(side(c->frustum[FRUSTUM_BOTTOM].world_plane, bottom_inside), 0);
    EXPECT_LT(side(c->frustum[FRUSTUM_BOTTOM].world_plane, bottom_outside), 0);
    // A stale frustum is brought up to date even at the same size.
    const double p[3] = {1, 2, 3};
    camera_set_location(c, p);
    ASSERT_EQ(camera_set_size(c, 640, 480), 0);
    EXPECT_EQ(c->frustum_up_to_date, 1);
    expect_vec(c->frustum[FRUSTUM_NEAR].world_plane, {-1, 0, 0, -3});
}

// ceil(size / 2) holds up to the largest size a caller can give, when made and when resized.
TEST_F(CameraTest, TheLargestPictureSizeHasItsHalfSizes) {
    constexpr int largest = std::numeric_limits<int>::max();
    camera *c = make("big", largest, largest - 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->half_width, largest / 2 + 1);
    EXPECT_EQ(c->half_height, (largest - 1) / 2);
    ASSERT_EQ(camera_set_size(c, 7, largest), 0);
    EXPECT_EQ(c->half_width, 4);
    EXPECT_EQ(c->half_height, largest / 2 + 1);
}

TEST_F(CameraTest, ZeroSizedPicturesHaveNoPositions) {
    camera *c = make("c", 0, 0);
    double p[3] = {-10, 0, 0}, screen[2];
    EXPECT_EQ(camera_project_point(c, p, screen), -1);
    for (const frustum_plane &f : c->frustum)
        for (double v : f.camera_plane) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
