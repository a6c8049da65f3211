// Values a polygon derives from its points: plane, box and centre, brightness, fade distance.
#include <cmath>

#include "core/log/report.h"
#include "core/math/plane.h"
#include "core/math/scalar.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"

namespace {

// Derives a polygon's plane, box, centre, brightness and fade distance from its point list and
// stores them in the polygon. polygon_calculate_values runs the whole chain and stops if the plane
// fails; the steps can also be called singly after a smaller change. The fade distance reads the
// minimum brightness, so brightness has to come first. The last function only reads the polygon
// and gives its plane as placed by an object.
constexpr double FLOAT_MAX = 3.4028234663852886e38;

// The plane of the first three points into `plane`: 0, or -1 with the reason's log text.
int plane_of_first_three(const polygon *poly, double *plane, const char **reason) {
    // Checked before the links are followed, since p1 and p2 are taken without null tests. Later
    // points are not looked at, so they need not lie on the resulting plane.
    if (poly->num_points < 3) {
        *reason = "calculate_poly_normal: poly->num_points<3\n";
        return -1;
    }
    const point *p0 = poly->points, *p1 = p0->next, *p2 = p1->next;
    const double a[3] = {p0->x, p0->y, p0->z}, b[3] = {p1->x, p1->y, p1->z}, c[3] = {p2->x, p2->y, p2->z};
    if (points_to_plane(plane, a, b, c) != 0) {
        *reason = "calculate_poly_normal: make_normal failed\n";
        return -1;
    }
    return 0;
}

}  // namespace

int calculate_poly_plane(polygon *poly) {
    if (!poly) return -1;
    const char *reason = nullptr;
    double plane[4];
    if (plane_of_first_three(poly, plane, &reason) != 0) {
        if (report_switch) report_error(1, reason);
        // A failed plane is stored as all zeros, so no stale normal remains;
        // calculate_poly_plane_quietly instead leaves the old plane in place and reports nothing.
        set_plane(poly->plane, 0, 0, 0, 0);
        return -1;
    }
    copy_plane(poly->plane, plane);
    return 0;
}

int calculate_poly_normal(polygon *poly) { return calculate_poly_plane(poly); }

int calculate_poly_plane_quietly(polygon *poly) {
    if (!poly) return -1;
    const char *reason = nullptr;
    double plane[4];
    if (plane_of_first_three(poly, plane, &reason) != 0) return -1;
    copy_plane(poly->plane, plane);
    return 0;
}

namespace {

// The smallest box holding the points.
void extent_of(const polygon *poly, double *box) {
    // The limits start inside out so that the first point sets both ends of each axis. A polygon
    // without points keeps this inverted box.
    set_vec6(box, FLOAT_MAX, FLOAT_MAX, FLOAT_MAX, -FLOAT_MAX, -FLOAT_MAX, -FLOAT_MAX);
    for (const point *p = poly->points; p; p = p->next) {
        const double position[3] = {p->x, p->y, p->z};
        for (int axis = 0; axis < 3; axis++) {
            if (position[axis] < box[axis]) box[axis] = position[axis];
            if (position[axis] > box[axis + 3]) box[axis + 3] = position[axis];
        }
    }
}

// A polygon that turns to face the camera may point anywhere about z: its box covers every turn
// about the centre.
void cover_every_turn(double *box, const double *centre) {
    // The radius is half the box's diagonal in x and y. A box from -3 to 3 in x and -4 to 4 in y
    // about a centre at 0 gives r = 5, so both axes run from -5 to 5; z is left alone.
    const double rx = std::fabs(centre[0] - box[0]), ry = std::fabs(centre[1] - box[1]);
    const double r = std::sqrt(rx * rx + ry * ry);
    box[0] = centre[0] - r;
    box[1] = centre[1] - r;
    box[3] = centre[0] + r;
    box[4] = centre[1] + r;
}

}  // namespace

void polygon_bounding_box_of(const polygon *poly, double *box, double *centre) {
    extent_of(poly, box);
    for (int axis = 0; axis < 3; axis++) centre[axis] = (box[axis] + box[axis + 3]) / 2;
    if (poly->rotated) cover_every_turn(box, centre);
}

void polygon_calculate_bounding_box(polygon *poly, int with_centre) {
    if (!poly) return;
    if (with_centre) {
        polygon_bounding_box_of(poly, poly->box, poly->centre);
    } else {
        extent_of(poly, poly->box);
        // Here the stored centre is kept and the box is widened about it, so it must already suit
        // the points.
        if (poly->rotated) cover_every_turn(poly->box, poly->centre);
    }
    poly->box_valid = 1;
}

void polygon_calculate_brightness(polygon *poly) {
    if (!poly || !poly->points) return;
    // Starting from the first point's level needs a non-empty list, which the test above ensures.
    // Levels 10, 20 and 33 give a mean of 21 and a minimum of 10.
    double sum = 0, smallest = poly->points->brightness;
    for (const point *p = poly->points; p; p = p->next) {
        sum += p->brightness;
        if (p->brightness < smallest) smallest = p->brightness;
    }
    // A level corrected to the plane of far-off points can lie beyond the int range.
    poly->brightness = truncate_to_int(sum / poly->num_points);
    poly->min_brightness = truncate_to_int(smallest);
}

void polygon_calculate_fade_distance(polygon *poly) {
    if (!poly) return;
    const double k = render_settings.atmospheric_effect_intensity * poly->light_diminution;
    const int b = shading_level_with_brightness(poly->min_brightness, render_settings.brightness);
    // The distance solves b + k * distance = culling_depth: a depth of 64, b = 16 and k = 0.5 give
    // 96. A k of nearly zero would blow up the division, so a huge distance stands for no fading.
    if (k > -1e-150 && k < 1e-150)
        poly->fade_distance = 1e150;
    else
        poly->fade_distance = (render_settings.culling_depth - b) / k;
}

int polygon_calculate_values(polygon *poly) {
    if (calculate_poly_plane(poly) != 0) return -1;
    polygon_calculate_bounding_box(poly, 1);
    polygon_calculate_brightness(poly);
    polygon_calculate_fade_distance(poly);
    return 0;
}

int polygon_get_plane_in_world_space(const polygon *poly, const dynamic_object *object, double *plane) {
    if (!poly || !plane) return -1;
    // Written before the object is considered, so a later -1 leaves the untransformed plane here
    // and the caller must test the result.
    copy_plane(plane, poly->plane);
    if (!object) return 0;
    double turned[4];
    if (transform_plane(turned, poly->plane, object->transformation) != 0) return -1;
    const double length = get_vector_length(turned);
    if (length < 1e-35) return -1;
    // All four terms are divided by the normal's length, which keeps the same plane: (0, 0, 2, 6)
    // becomes (0, 0, 1, 3).
    for (int i = 0; i < 4; ++i) plane[i] = turned[i] / length;
    return 0;
}
