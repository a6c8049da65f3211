// The point exports: each checks its handle, then reads or writes one point.
#include <initializer_list>

#include "core/frame/checks.h"
#include "core/log/report.h"
#include "core/polygons/point.h"
#include "vornix.h"

namespace {

// The point behind a handle, or NULL after the check's log line and box (or a NULL-array report).
point *checked_point(vornix_handle handle, const char *export_name, std::initializer_list<const void *> arrays = {}) {
    point *p = checked_record<point>(handle, export_name);
    if (!p) return nullptr;
    for (const void *array : arrays) {
        if (!array) {
            reportf("%s: NULL argument\n", export_name);
            return nullptr;
        }
    }
    return p;
}

}  // namespace

vornix_handle VORNIX_point_get_next_point(vornix_handle point_handle) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_get_next_point");
    return p && p->next ? p->next->handle : 0;
}

int VORNIX_point_get_xyz(vornix_handle point_handle, double *xyz) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_get_xyz", {xyz});
    if (!p) return 0;
    xyz[0] = p->x;
    xyz[1] = p->y;
    xyz[2] = p->z;
    return 1;
}

int VORNIX_point_set_xyz(vornix_handle point_handle, double *xyz) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_set_xyz", {xyz});
    if (!p) return 0;
    p->x = xyz[0];
    p->y = xyz[1];
    p->z = xyz[2];
    return 1;
}

int VORNIX_point_get_bitmap_xy(vornix_handle point_handle, double *xy) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_get_bitmap_xy", {xy});
    if (!p) return 0;
    xy[0] = p->u;
    xy[1] = p->v;
    return 1;
}

int VORNIX_point_set_bitmap_xy(vornix_handle point_handle, vornix_handle, double *xy) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_set_bitmap_xy", {xy});
    if (!p) return 0;
    p->u = xy[0];
    p->v = xy[1];
    return 1;
}

int VORNIX_point_get_second_bitmap_xy(vornix_handle point_handle, double *xy) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_get_second_bitmap_xy", {xy});
    if (!p) return 0;
    xy[0] = p->u2;
    xy[1] = p->v2;
    return 1;
}

int VORNIX_point_set_second_bitmap_xy(vornix_handle point_handle, vornix_handle, double *xy) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_set_second_bitmap_xy", {xy});
    if (!p) return 0;
    p->u2 = xy[0];
    p->v2 = xy[1];
    return 1;
}

int VORNIX_point_get_rgb(vornix_handle point_handle, unsigned char *rgb) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_get_rgb", {rgb});
    if (!p) return 0;
    rgb[0] = p->r;
    rgb[1] = p->g;
    rgb[2] = p->b;
    return 1;
}

int VORNIX_point_set_rgb(vornix_handle point_handle, vornix_handle, unsigned char *rgb) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_set_rgb", {rgb});
    if (!p) return 0;
    p->r = rgb[0];
    p->g = rgb[1];
    p->b = rgb[2];
    return p->b;
}

double VORNIX_point_get_brightness(vornix_handle point_handle) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_get_brightness");
    return p ? point_get_brightness_percent(p) : 0.0;
}

int VORNIX_point_set_brightness(vornix_handle point_handle, double brightness) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_set_brightness");
    if (!p) return -1;
    point_set_brightness_percent(p, brightness);
    return 0;
}

int VORNIX_point_set_normal(vornix_handle point_handle, double *normal) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_set_normal", {normal});
    if (!p) return -1;
    if (point_set_normal(p, normal) != 0) {
        reportf("VORNIX_point_set_normal: The given normal is not legal. Probably all zeros\n");
        return -1;
    }
    return 0;
}

int VORNIX_point_get_normal(vornix_handle point_handle, double *normal) noexcept {
    point *p = checked_point(point_handle, "VORNIX_point_get_normal", {normal});
    if (!p) return -1;
    return point_get_normal(p, normal, "VORNIX_point_get_normal");
}
