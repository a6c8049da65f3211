#pragma once
// Shared by the camera tests: a world camera list that is emptied after each test (and must give
// back every byte), cameras made in it, and checks on axes and matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "core/camera/camera.h"
#include "core/log/log_files.h"
#include "core/memory/alloc.h"
#include "core/world/world_state.h"
#include "support/report_capture.h"
#include "support/scratch_dir.h"

namespace cameratest {

class CameraTest : public ::testing::Test {
protected:
    // The logs are opened before the count is taken: their own texts are not the cameras'.
    vxtest::scratch_home home;
    int logs_open = open_log_files();
    std::size_t before = get_total_allocated_bytes();

    void TearDown() override {
        free_all_cameras(world_lists.cameras);
        world_lists.cameras = nullptr;
        world_lists.current_camera = nullptr;
        EXPECT_EQ(get_total_allocated_bytes(), before);
        close_engine_log();
    }

    // A camera in the world's list, looking along `direction` from `location`.
    camera *make(const char *name, int width = 640, int height = 480, double fov = 90.0,
                 std::initializer_list<double> location = {0, 0, 0},
                 std::initializer_list<double> direction = {-1, 0, 0}, double eye = 4.0) {
        double l[3], d[3];
        std::copy(location.begin(), location.end(), l);
        std::copy(direction.begin(), direction.end(), d);
        camera *c = camera_init(name, width, height, fov, 0, 0.0, l, d, eye);
        if (c) camera_add_camera(c, &world_lists.cameras);
        return c;
    }
};

inline void expect_vec(const double *actual, std::initializer_list<double> expected, double tol = 1e-9) {
    int i = 0;
    for (double e : expected) {
        EXPECT_NEAR(actual[i], e, tol) << "component " << i;
        ++i;
    }
}

// The axes are unit length, perpendicular, right-handed (z = x cross y), and world_to_camera is
// the inverse of camera_to_world.
inline void expect_orthonormal(const camera *c, double tol = 1e-9) {
    const double *x = c->camera_to_world, *y = x + 4, *z = x + 8;
    auto dot = [](const double *a, const double *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    EXPECT_NEAR(dot(x, x), 1, tol);
    EXPECT_NEAR(dot(y, y), 1, tol);
    EXPECT_NEAR(dot(z, z), 1, tol);
    EXPECT_NEAR(dot(x, y), 0, tol);
    EXPECT_NEAR(dot(y, z), 0, tol);
    EXPECT_NEAR(dot(x, z), 0, tol);
    EXPECT_NEAR(x[1] * y[2] - x[2] * y[1], z[0], tol);
    EXPECT_NEAR(x[2] * y[0] - x[0] * y[2], z[1], tol);
    EXPECT_NEAR(x[0] * y[1] - x[1] * y[0], z[2], tol);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += c->world_to_camera[4 * row + k] * c->camera_to_world[4 * k + col];
            EXPECT_NEAR(sum, row == col ? 1.0 : 0.0, 1e-7) << "w2c x c2w at " << row << "," << col;
        }
}

}  // namespace cameratest
