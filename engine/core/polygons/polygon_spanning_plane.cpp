// The plane of a polygon from the first corners that span one.
#include "core/polygons/polygon_spanning_plane.h"

#include "core/math/plane.h"
#include "core/math/vector.h"

int polygon_plane_of_spanning_corners(const polygon *poly, double *plane) {
    if (!poly || poly->num_points < 3 || !poly->points) return -1;
    const point *first = poly->points;
    const double a[3] = {first->x, first->y, first->z};
    // A file may hold a polygon of any number of corners all on one line. Trying every pair would
    // take time growing with the square of that number; the corners a polygon may have are tried
    // as second corner, each against every later one, which finds the plane of every polygon
    // within the engine's limit exactly as trying all pairs does.
    int second_corners = 0;
    for (const point *p = first->next; p && second_corners < MAX_POINTS_IN_POLYGON; p = p->next, ++second_corners) {
        const double b[3] = {p->x, p->y, p->z};
        for (const point *q = p->next; q; q = q->next) {
            const double c[3] = {q->x, q->y, q->z};
            double spanned[4];
            if (points_to_plane(spanned, a, b, c) != 0) continue;
            copy_plane(plane, spanned);
            return 0;
        }
    }
    return -1;
}
