// Polygons that turn about the vertical line through their centre to face the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "../math/math_test_support.h"
#include "core/camera/camera.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/polygons/face_camera.h"
#include "polygon_fixture.h"

using mathtest::expect_near_values;

namespace {

// Checks how rotate_polygon_to_face_camera turns a wall towards cameras placed around it. The call
// writes the turned points into the caller's clip array, CLIP_POINT_SIZE doubles for each point,
// and the new facing into the polygon's plane, while the stored points stay as they were. The
// tests therefore compare both outputs after a success, and expect neither to change when there is
// nothing to turn towards.
class FaceCamera : public vxtest::polygon_test {
protected:
    // A wall in x = 0 facing -x, two wide and two high, centre (0, 0, 1).
    polygon *make_wall() { return make({{0, -1, 0}, {0, 1, 0}, {0, 1, 2}, {0, -1, 2}}); }

    // Each camera looks along -x wherever it stands, so the expected facings follow from its
    // location alone. The caller releases it with free_camera.
    camera *make_camera(double x, double y, double z) {
        const double location[3] = {x, y, z}, direction[3] = {-1, 0, 0};
        return camera_init("viewer", 100, 100, 90, 0, 0, location, direction, 4);
    }
};

TEST_F(FaceCamera, TheTurnedPointsFaceTheCameraAndKeepTheirHeightAndValues) {
    // The facing is the unit vector from the wall's centre to the camera with the height dropped:
    // for (-3, -4, 7) the horizontal distance is 5, which gives (-0.6, -0.8, 0).
    struct {
        double camera[3];
        double facing[3];
    } cases[] = {
        {{0, 10, 5}, {0, 1, 0}},
        {{10, 0, -3}, {1, 0, 0}},  // a half turn
        {{-3, -4, 7}, {-0.6, -0.8, 0}},
        {{-8, 0, 1}, {-1, 0, 0}},  // already facing it: nothing turns
        {{5, -5, 0}, {std::sqrt(0.5), -std::sqrt(0.5), 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "camera at " << c.camera[0] << ", " << c.camera[1]);
        // A new wall for each case, because the call before has rewritten the plane of the last
        // one.
        polygon *wall = make_wall();
        camera *viewer = make_camera(c.camera[0], c.camera[1], c.camera[2]);
        ASSERT_NE(viewer, nullptr);
        double clip[4 * CLIP_POINT_SIZE];
        ASSERT_EQ(rotate_polygon_to_face_camera(clip, wall, viewer), 0);
        free_camera(viewer);

        expect_near_values(wall->plane, {c.facing[0], c.facing[1], c.facing[2], -c.facing[2]}, 1e-12);
        // The turned points make a plane whose normal is the new facing, through the centre.
        double turned[4];
        ASSERT_EQ(points_to_plane(turned, clip, clip + CLIP_POINT_SIZE, clip + 2 * CLIP_POINT_SIZE), 0);
        expect_near_values(turned, {c.facing[0], c.facing[1], c.facing[2], 0}, 1e-12);
        int i = 0;
        for (const point *p = wall->points; p; p = p->next, ++i) {
            const double *q = clip + i * CLIP_POINT_SIZE;
            // The turning line runs through x = y = 0, so each corner must keep its distance from
            // it, which is 1 for all four.
            EXPECT_NEAR(std::hypot(q[0], q[1]), std::hypot(p->x, p->y), 1e-12) << "point " << i;
            EXPECT_DOUBLE_EQ(q[2], p->z);
            EXPECT_DOUBLE_EQ(q[3], p->u);
            EXPECT_DOUBLE_EQ(q[5], p->brightness);
        }
        EXPECT_EQ(i, 4);
        EXPECT_DOUBLE_EQ(wall->points->y, -1);  // the stored points stay
    }
}

TEST_F(FaceCamera, TheCurrentCameraIsTheDefault) {
    polygon *wall = make_wall();
    camera *viewer = make_camera(0, 10, 5);
    world_lists.current_camera = viewer;
    double clip[4 * CLIP_POINT_SIZE];
    EXPECT_EQ(rotate_polygon_to_face_camera(clip, wall, nullptr), 0);
    expect_near_values(wall->plane, {0, 1, 0, 0}, 1e-12);
    // Cleared before the camera is freed, so that the global does not point at freed memory.
    world_lists.current_camera = nullptr;
    free_camera(viewer);
}

TEST_F(FaceCamera, NoCameraOrACameraStraightAboveChangesNothing) {
    polygon *wall = make_wall();
    double clip[4 * CLIP_POINT_SIZE] = {};
    // A null camera falls back to world_lists.current_camera, so this case needs that to be null
    // too.
    EXPECT_EQ(rotate_polygon_to_face_camera(clip, wall, nullptr), -1);
    // Straight above the centre the horizontal offset is zero, which leaves no direction to turn
    // to.
    camera *above = make_camera(0, 0, 50);
    EXPECT_EQ(rotate_polygon_to_face_camera(clip, wall, above), -1);
    free_camera(above);
    expect_near_values(wall->plane, {-1, 0, 0, 0}, 0);
    for (double v : clip) EXPECT_EQ(v, 0);

    camera *viewer = make_camera(0, 10, 5);
    // Three points on one line span no plane, so there is no facing to turn from, even with a
    // usable camera.
    polygon *line = make({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
    EXPECT_EQ(rotate_polygon_to_face_camera(clip, line, viewer), -1);
    free_camera(viewer);
}

}  // namespace
