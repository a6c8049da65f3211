// Planar bitmap coordinates of polygons.
#include "core/polygons/polygon.h"

void polygon_wrap_bitmap_coords(polygon *poly, double repeat_x, double repeat_y, const double *min, const double *max) {
    if (!poly) return;
    const double dx = max[0] - min[0], dy = max[1] - min[1];
    for (point *p = poly->points; p; p = p->next) {
        // u follows world y and v world x.
        p->u = repeat_y * (p->y - min[1]) / dy;
        p->v = repeat_x * (p->x - min[0]) / dx;
    }
}
