#pragma once
// Small polygons for the world tests.
#include <cmath>
#include <initializer_list>

#include "core/polygons/polygon.h"

namespace vxtest {

// A named polygon through the given corners (x, y, z each) with its plane computed.
inline polygon *make_polygon(const char *name, std::initializer_list<std::initializer_list<double>> corners) {
    polygon *p = init_poly();
    polygon_set_name(p, name);
    for (const auto &c : corners) {
        const double *xyz = c.begin();
        const double values[8] = {xyz[0], xyz[1], xyz[2], 0, 0, 8.5, 0, 0};
        polygon_add_point(p, values);
    }
    calculate_poly_plane_quietly(p);
    return p;
}

// The area of a flat polygon (Newell's normal halved).
inline double polygon_area(const polygon *p) {
    double n[3] = {0, 0, 0};
    for (const point *a = p->points; a; a = a->next) {
        const point *b = a->next ? a->next : p->points;
        n[0] += (a->y - b->y) * (a->z + b->z);
        n[1] += (a->z - b->z) * (a->x + b->x);
        n[2] += (a->x - b->x) * (a->y + b->y);
    }
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// A unit triangle at height z.
inline polygon *make_triangle(const char *name, double z = 0) {
    return make_polygon(name, {{0, 0, z}, {1, 0, z}, {0, 1, z}});
}

}  // namespace vxtest
