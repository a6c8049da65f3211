#include "core/collision/picking.h"

#include <cmath>
#include <limits>

#include "core/camera/camera.h"
#include "core/collision/collision.h"
#include "core/math/vector.h"

bool (*picking_window_size)(int *width, int *height) = nullptr;

namespace {

// The window size, never 0: a size the renderer has not measured yet would divide by zero.
bool window_size(int *width, int *height) {
    if (!picking_window_size || !picking_window_size(width, height)) return false;
    return *width > 0 && *height > 0;
}

// A window coordinate as an int pixel: beyond the int range its nearest end, so that a point far
// out stays on its own side; false for a coordinate that is no number.
bool to_pixel(double v, int *pixel) {
    if (std::isnan(v)) return false;
    constexpr double most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    *pixel = v >= most ? std::numeric_limits<int>::max()
                       : v <= least ? std::numeric_limits<int>::min() : static_cast<int>(v);
    return true;
}

// The direction through a window position given in doubles: a pixel moved by a drag may lie
// beyond the int range, and is taken as the number it is.
int direction_through(camera *c, double x, double y, double *direction) {
    int W, H;
    if (!c || !window_size(&W, &H)) return -1;
    // The picture pixel rounds as a conversion to an integer does (towards zero).
    const double px = std::trunc(c->width * x / W + 0.5) - c->half_width;
    const double py = c->half_height - std::trunc(c->height * y / H + 0.5);
    const double D = c->projection_distance;
    if (c->perspective) {
        set_vec(direction, D, px, py);
        return 0;
    }
    if (c->parallel_scale_x == 0 || c->parallel_scale_y == 0) return -1;
    set_vec(direction, D, px / c->parallel_scale_x, py / c->parallel_scale_y);
    return 0;
}

}  // namespace

int screen_to_camera_direction(camera *c, int x, int y, double *direction) {
    return direction_through(c, x, y, direction);
}

int project_point_to_window(camera *c, const double *world, int *pixel) {
    pixel[0] = pixel[1] = 0;
    int W, H;
    if (!c || !window_size(&W, &H)) return -1;
    double screen[2];
    const int result = camera_project_point(c, world, screen);
    if (result < 0) return -1;
    if (!to_pixel(screen[0] * W / c->width + 0.5, &pixel[0]) || !to_pixel(screen[1] * H / c->height + 0.5, &pixel[1])) {
        pixel[0] = pixel[1] = 0;
        return -1;
    }
    return result;
}

int pick_at_pixel(camera *c, int x, int y, double *out_point, polygon **out_polygon, dynamic_object **out_object) {
    if (out_point) set_vec(out_point, 0, 0, 0);
    if (out_polygon) *out_polygon = nullptr;
    if (out_object) *out_object = nullptr;
    double d[3];
    if (screen_to_camera_direction(c, x, y, d) != 0) return -1;
    double start[3], end[3];
    if (c->perspective) {
        set_vec(start, 0, 0, 0);
        mul_vec_scalar(end, d, 1e10);
    } else {
        copy_vec(start, d);
        set_vec(end, -1e10, d[1], d[2]);
    }
    polygon *hit = nullptr;
    dynamic_object *object = nullptr;
    double point[3];
    if (is_movement_possible_camera_space(nullptr, start, end, &hit, point, &object) == MOVEMENT_BLOCKED) {
        if (out_point) copy_vec(out_point, point);
        if (out_polygon) *out_polygon = hit;
        if (out_object) *out_object = object;
        return 0;
    }
    if (out_point) mul_vec_scalar(out_point, d, 1e6);
    return -1;
}

int translate_screen_movement(camera *c, const double *world, double dx, double dy, double *out) {
    set_vec(out, 0, 0, 0);
    if (!c) return -1;
    double p[3];
    camera_point_to_camera_space(c, world, p);
    if (c->perspective) {
        int pixel[2];
        const int seen = project_point_to_window(c, world, pixel);
        if (seen != 0 && seen != 1) return -1;
        double d[3];
        if (direction_through(c, pixel[0] + dx, pixel[1] + dy, d) != 0) return -1;
        if (std::fabs(d[0]) < 1e-50) return -1;
        const double moved[3] = {p[0], p[0] / d[0] * d[1], p[0] / d[0] * d[2]};
        camera_point_to_world_space(c, moved, out);
        return 0;
    }
    if (c->parallel_scale_x == 0 || c->parallel_scale_y == 0) return -1;
    p[1] += dx / c->parallel_scale_x;
    p[2] -= dy / c->parallel_scale_y;
    camera_point_to_world_space(c, p, out);
    return 0;
}
