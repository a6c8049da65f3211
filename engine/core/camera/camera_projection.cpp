// Projection, field of view, picture size and the five frustum planes of a camera.
#include <algorithm>
#include <cmath>

#include "core/camera/camera.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/scalar.h"
#include "core/math/vector.h"

namespace {

// Keeps the edge planes a thousandth of a pixel (or world unit) inside the picture.
constexpr double edge_margin = 0.001;

constexpr double smallest_field_of_view = 1.0;
constexpr double largest_field_of_view = 179.0;

// Perspective side planes through the eye: a point is inside exactly when it projects into
// [0.001, w - 0.001] x [0.001, h - 0.001].
void set_perspective_planes(camera *c) {
    const double d = c->projection_distance;
    const double f = edge_margin - c->half_width;
    const double m = std::floor(c->width / 2.0) - edge_margin;
    const double t = c->half_height - edge_margin;
    const double v = edge_margin - std::floor(c->height / 2.0);
    const double normals[4][3] = {{f, -d, 0}, {-m, d, 0}, {-t, 0, d}, {v, 0, -d}};
    for (int i = 0; i < 4; ++i) {
        double length = get_vector_length(normals[i]);
        if (length <= 0) {
            reportf("init_frustum_vs_planes: length<=0 !\n");
            return;
        }
        const double *n = normals[i];
        set_plane(c->frustum[FRUSTUM_LEFT + i].camera_plane, n[0] / length, n[1] / length, n[2] / length, 0);
    }
}

void set_parallel_planes(camera *c) {
    const double pw = c->parallel_width, ph = c->parallel_height;
    set_plane(c->frustum[FRUSTUM_LEFT].camera_plane, 0, 1, 0, pw / 2 - edge_margin);
    set_plane(c->frustum[FRUSTUM_RIGHT].camera_plane, 0, -1, 0, std::floor(pw / 2) - edge_margin);
    set_plane(c->frustum[FRUSTUM_TOP].camera_plane, 0, 0, -1, ph / 2 - edge_margin);
    set_plane(c->frustum[FRUSTUM_BOTTOM].camera_plane, 0, 0, 1, std::floor(ph / 2) - edge_margin);
}

void update_parallel_scales(camera *c) {
    // A parallel size of 0 would divide by zero, and a picture without a size (the renderer sizes
    // it at its next frame) would give scales of 0: the scales stay until both sizes are set.
    if (c->parallel_width <= 0 || c->parallel_height <= 0 || c->width == 0 || c->height == 0) return;
    c->parallel_scale_x = static_cast<double>(c->width & 0xfffe) / c->parallel_width;
    c->parallel_scale_y = static_cast<double>(c->height & 0xfffe) / c->parallel_height;
}

}  // namespace

double camera_get_field_of_view(const camera *c) { return c->field_of_view; }

double camera_get_culling_depth(const camera *c) { return c->culling_depth; }

void camera_get_size(const camera *c, int *width, int *height) {
    *width = c->width;
    *height = c->height;
}

void camera_update_projection(camera *c) {
    c->frustum_up_to_date = 0;
    c->projection_distance = -c->width / (2.0 * std::tan(deg_to_rad(c->field_of_view) / 2.0));
    set_plane(c->frustum[FRUSTUM_NEAR].camera_plane, -1, 0, 0, -c->distance_from_eye);
    if (c->perspective) {
        set_perspective_planes(c);
    } else {
        update_parallel_scales(c);
        set_parallel_planes(c);
    }
}

int camera_set_field_of_view(camera *c, double degrees) {
    if (!(degrees > 0.0 && degrees < 180.0)) {
        reportf("camera_set_field_of_view: angle<=0 || angle >=180\n");
        return -1;
    }
    c->field_of_view = degrees;
    camera_update_projection(c);
    return 0;
}

namespace {

// Either way the result is held within 1..179 (a field of view below 1 that was set directly rises
// to 1 when it grows).
void change_field_of_view(camera *c, double step) {
    camera_set_field_of_view(c, std::clamp(c->field_of_view + step, smallest_field_of_view, largest_field_of_view));
}

}  // namespace

void camera_increase_field_of_view(camera *c, double step) {
    if (!(step > 0.0)) return;
    change_field_of_view(c, step);
}

void camera_decrease_field_of_view(camera *c, double step) {
    if (!(step > 0.0)) return;
    change_field_of_view(c, -step);
}

int camera_set_size(camera *c, int width, int height) {
    if (!c || width < 0 || height < 0) return -1;
    if (c->width == width && c->height == height && c->frustum_up_to_date) return 0;
    camera_store_size(c, width, height);
    camera_update_projection(c);
    camera_update_frustum(c);
    return 0;
}

void camera_store_size(camera *c, int width, int height) {
    c->width = width;
    c->height = height;
    // ceil(size / 2) without the overflow of size + 1 for the largest sizes.
    c->half_width = width / 2 + width % 2;
    c->half_height = height / 2 + height % 2;
}

void camera_update_frustum(camera *c) {
    const bool parallel = !c->perspective;
    if (parallel) write_engine_log_text("Parallel ! 1 \n");
    for (frustum_plane &plane : c->frustum) {
        // A point of the camera-space plane (its normal is a unit vector), carried into the world
        // with the plane's normal; perspective side planes pass through the location.
        const double *n = plane.camera_plane;
        double on_plane[3];
        mul_vec_scalar(on_plane, n, -n[3]);
        mul_vec_mat3(on_plane, on_plane, c->camera_to_world);
        double normal[3];
        rotate_vec_by_mat_to(normal, n, c->camera_to_world);
        set_plane(plane.world_plane, normal[0], normal[1], normal[2], -dot_product(normal, on_plane));
    }
    if (parallel) write_engine_log_text("Parallel ! 2 \n");
    c->frustum_up_to_date = 1;
}

void camera_point_to_camera_space(camera *c, const double *world, double *out) {
    if (!c->frustum_up_to_date) camera_update_frustum(c);
    mul_vec_mat3(out, world, c->world_to_camera);
}

void camera_point_to_world_space(camera *c, const double *camera_point, double *out) {
    if (!c->frustum_up_to_date) camera_update_frustum(c);
    mul_vec_mat3(out, camera_point, c->camera_to_world);
}

int camera_project_point(camera *c, const double *world, double *screen) {
    screen[0] = screen[1] = 0;
    double p[3];
    camera_point_to_camera_space(c, world, p);
    int result = 0;
    if (p[0] > 0) {
        // Behind the eye: projected as its mirror image in front, and said so.
        result = 2;
        p[0] = -p[0];
    }
    if (std::fabs(p[0]) < 1e-100 || c->width == 0 || c->height == 0) return -1;
    double sx, sy;
    if (c->perspective) {
        sx = c->half_width + c->projection_distance * p[1] / p[0];
        sy = c->half_height - c->projection_distance * p[2] / p[0];
    } else {
        sx = c->half_width + p[1] * c->parallel_scale_x;
        sy = c->half_height - p[2] * c->parallel_scale_y;
    }
    screen[0] = sx;
    screen[1] = sy;
    if (!(sx >= 0 && sx < c->width && sy >= 0 && sy < c->height)) ++result;
    return result;
}
