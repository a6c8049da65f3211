// The point exports: each checks its handle, then reads or writes one point.
#include <cmath>
#include <initializer_list>

#include "core/frame/checks.h"
#include "core/log/report.h"
#include "core/polygons/point.h"
#include "core/polygons/point_moves.h"
#include "vornix_impl_point.h"

namespace {

// The point behind a handle, or NULL after the check's log line and box (or a NULL-array report).
point *checked_point(vornix_handle handle, const char *export_name, std::initializer_list<const void *> arrays = {}) {
    // The handle is resolved before the arrays are looked at, and the exports read or write an
    // array only once a point has come back, so a NULL array is not dereferenced.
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

// False (after one report) when a value is NaN or infinite: such a value would spread through the
// polygon's plane and box, and cannot be turned into a normal's bytes or a shading level.
bool all_finite(const char *export_name, std::initializer_list<double> values) {
    for (double value : values) {
        if (!std::isfinite(value)) {
            reportf("%s: the numbers must be finite (got NaN or an infinity)\n", export_name);
            return false;
        }
    }
    return true;
}

}  // namespace

namespace vornix_impl {

vornix_handle VORNIX_point_get_next_point(const char *export_name, vornix_handle point_handle) {
    point *p = checked_point(point_handle, export_name);
    // 0 stands both for a refused handle and for the last point of the polygon, so a walk along
    // the list ends on either.
    return p && p->next ? p->next->handle : 0;
}

int VORNIX_point_get_xyz(const char *export_name, vornix_handle point_handle, double xyz[3]) {
    point *p = checked_point(point_handle, export_name, {xyz});
    if (!p) return 0;
    xyz[0] = p->x;
    xyz[1] = p->y;
    xyz[2] = p->z;
    return 1;
}

int VORNIX_point_set_xyz(const char *export_name, vornix_handle point_handle, const double xyz[3]) {
    point *p = checked_point(point_handle, export_name, {xyz});
    // The order matters: the second test reads xyz, which may be NULL when p is. Both come before
    // the count moves, so a refused call leaves the point and the count as they were.
    if (!p || !all_finite(export_name, {xyz[0], xyz[1], xyz[2]})) return 0;
    note_point_positions_changed();
    // Only the coordinates change here. The owner's plane and box are not worked out again, unlike
    // in VORNIX_point_set_xyz_list, which runs polygon_is_valid on each owner.
    p->x = xyz[0];
    p->y = xyz[1];
    p->z = xyz[2];
    return 1;
}

int VORNIX_point_get_bitmap_xy(const char *export_name, vornix_handle point_handle, double xy[2]) {
    point *p = checked_point(point_handle, export_name, {xy});
    if (!p) return 0;
    xy[0] = p->u;
    xy[1] = p->v;
    return 1;
}

// The unnamed second handle is not read; the point is found from its own handle alone. Bitmap
// coordinates are not positions, so the change count stays.
int VORNIX_point_set_bitmap_xy(const char *export_name, vornix_handle point_handle, vornix_handle, const double xy[2]) {
    point *p = checked_point(point_handle, export_name, {xy});
    if (!p || !all_finite(export_name, {xy[0], xy[1]})) return 0;
    p->u = xy[0];
    p->v = xy[1];
    return 1;
}

int VORNIX_point_get_second_bitmap_xy(const char *export_name, vornix_handle point_handle, double xy[2]) {
    point *p = checked_point(point_handle, export_name, {xy});
    if (!p) return 0;
    xy[0] = p->u2;
    xy[1] = p->v2;
    return 1;
}

int VORNIX_point_set_second_bitmap_xy(const char *export_name, vornix_handle point_handle, vornix_handle,
                                      const double xy[2]) {
    point *p = checked_point(point_handle, export_name, {xy});
    if (!p || !all_finite(export_name, {xy[0], xy[1]})) return 0;
    p->u2 = xy[0];
    p->v2 = xy[1];
    return 1;
}

int VORNIX_point_get_rgb(const char *export_name, vornix_handle point_handle, unsigned char rgb[3]) {
    point *p = checked_point(point_handle, export_name, {rgb});
    if (!p) return 0;
    rgb[0] = p->r;
    rgb[1] = p->g;
    rgb[2] = p->b;
    return 1;
}

int VORNIX_point_set_rgb(const char *export_name, vornix_handle point_handle, vornix_handle,
                         const unsigned char rgb[3]) {
    point *p = checked_point(point_handle, export_name, {rgb});
    if (!p) return 0;
    p->r = rgb[0];
    p->g = rgb[1];
    p->b = rgb[2];
    return p->b;
}

double VORNIX_point_get_brightness(const char *export_name, vornix_handle point_handle) {
    point *p = checked_point(point_handle, export_name);
    return p ? point_get_brightness_percent(p) : 0.0;
}

int VORNIX_point_set_brightness(const char *export_name, vornix_handle point_handle, double brightness) {
    point *p = checked_point(point_handle, export_name);
    // Failure is -1 and success 0 here and in the two normal exports, whereas the coordinate
    // exports give 0 and 1.
    if (!p || !all_finite(export_name, {brightness})) return -1;
    point_set_brightness_percent(p, brightness);
    return 0;
}

int VORNIX_point_set_normal(const char *export_name, vornix_handle point_handle, const double normal[3]) {
    point *p = checked_point(point_handle, export_name, {normal});
    if (!p || !all_finite(export_name, {normal[0], normal[1], normal[2]})) return -1;
    // A finite vector can still fail, since (0, 0, 0) has no direction to bring to length 1; the
    // stored bytes then stay as they were.
    if (point_set_normal(p, normal) != 0) {
        reportf("%s: The given normal is not legal. Probably all zeros\n", export_name);
        return -1;
    }
    return 0;
}

int VORNIX_point_get_normal(const char *export_name, vornix_handle point_handle, double normal[3]) {
    point *p = checked_point(point_handle, export_name, {normal});
    if (!p) return -1;
    // -1 has two meanings: after a refused handle or array `normal` is untouched, while for a
    // point without a normal it holds (0, 0, 1) and the point itself has been changed to match.
    return point_get_normal(p, normal, export_name);
}

// Meant for comparing two readings: point_free and the setting of xyz move the count, point_create
// does not.
std::uint64_t VORNIX_point_get_position_change_count(const char *) { return point_position_change_count(); }

}  // namespace vornix_impl
