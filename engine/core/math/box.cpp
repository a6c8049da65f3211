/*
 * Answers yes/no questions about boxes and segments, and builds new boxes by folding in
 * coordinates one axis at a time. The box-building functions write so that the result may
 * overwrite an input. segment_intersects_box first asks segment_may_touch_box for a cheap
 * rejection and then tries the face planes in turn. Nothing is kept between calls.
 */
#include "core/math/box.h"

#include <cmath>
#include <initializer_list>

#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/vector.h"

int is_box_inside_box(const double *outer, const double *inner) {
    // Written as a negated "inside" test so that a NaN coordinate gives 0 instead of passing.
    for (int axis = 0; axis < 3; ++axis)
        if (!(inner[axis] >= outer[axis] && inner[3 + axis] <= outer[3 + axis])) return 0;
    return 1;
}

void box_union(double *dst, const double *a, const double *b) {
    for (int axis = 0; axis < 3; ++axis) {
        dst[axis] = std::fmin(a[axis], b[axis]);
        dst[3 + axis] = std::fmax(a[3 + axis], b[3 + axis]);
    }
}

void transform_bounding_box(double *out, const double *box, const double *m) {
    // All eight corners: a rotated box reaches beyond its two transformed extreme corners.
    double result[6];
    // The bits of corner choose the extremes: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
    // (binary 101) is max x, min y, max z.
    for (int corner = 0; corner < 8; ++corner) {
        double p[3];
        for (int axis = 0; axis < 3; ++axis) p[axis] = box[((corner >> axis) & 1) ? 3 + axis : axis];
        mul_vec_mat3(p, p, m);
        for (int axis = 0; axis < 3; ++axis) {
            // Corner 0 seeds both extremes, so result is not read before it is set.
            if (corner == 0 || p[axis] < result[axis]) result[axis] = p[axis];
            if (corner == 0 || p[axis] > result[3 + axis]) result[3 + axis] = p[axis];
        }
    }
    for (int i = 0; i < 6; ++i) out[i] = result[i];
}

int segment_may_touch_box(const double *p0, const double *p1, const double *box) {
    // A 1 is no proof of contact. For the unit box, (-1, 0.5, 0) to (0.5, 2, 0) passes, yet the
    // segment is already at y = 1.5 when it reaches x = 0.
    for (int axis = 0; axis < 3; ++axis) {
        if (p0[axis] < box[axis] && p1[axis] < box[axis]) return 0;
        if (p0[axis] > box[3 + axis] && p1[axis] > box[3 + axis]) return 0;
    }
    return 1;
}

int segment_intersects_box(const double *p0, const double *p1, const double *box, double *out) {
    set_vec(out, 0, 0, 0);
    if (!segment_may_touch_box(p0, p1, box)) return 0;
    for (int axis = 0; axis < 3; ++axis) {
        // The order of the faces decides, not the distance from p0: along x from -1 to 2 through
        // the middle of the unit box, the crossing at x = 1 is returned.
        for (int face : {3 + axis, axis}) {
            double plane[4] = {0, 0, 0, -box[face]};
            plane[axis] = 1.0;
            double crossing[3];
            if (intersect_segment_with_plane(plane, p0, p1, crossing) != PLANE_CROSSING) continue;
            // The face's own axis is left out, because a crossing lies on that face and would fail
            // the strict comparison.
            bool inside = true;
            for (int other = 0; other < 3; ++other)
                if (other != axis && !(crossing[other] > box[other] && crossing[other] < box[3 + other]))
                    inside = false;
            if (inside) {
                copy_vec(out, crossing);
                return 1;
            }
        }
    }
    return 0;
}
