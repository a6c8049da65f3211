/*
 * Forwards the overlays' projections, point conversion, polygon flags and plane test, and the
 * renderer query, to the engine. Each goes through call, so it counts towards the call depth.
 * Results come back unchanged, and the caller supplies the output arrays: two ints for a pixel,
 * three doubles for a point.
 */
#include "engine/overlay_calls.h"

#include "engine/binding.h"
#include "engine/engine_facade.h"

namespace braxel::engine {
using namespace vornix;

int edge_3d_to_2d(const double a[3], const double b[3], int pixel_a[2], int pixel_b[2]) {
    return call([&] { return VORNIX_engine_3D_edge_to_2D(a, b, pixel_a, pixel_b); });
}
int point_3d_to_2d(const double point[3], int pixel[2]) {
    return call([&] { return VORNIX_engine_3D_point_to_2D(point, pixel); });
}
// A pixel alone fixes no depth; the plane, given as four numbers, decides which point along the
// line of sight is meant.
int point_2d_to_plane(int x, int y, const double plane[4], double point[3]) {
    return call([&] { return VORNIX_engine_2D_point_to_3D_point_on_plane(x, y, plane, point); });
}

int group_point_to_world_fast(handle group, const double p[3], double out[3]) {
    return call([&] { return VORNIX_group_convert_point_to_world_space_fast(group, p, out); });
}
int polygon_is_disabled(handle polygon) { return call([&] { return VORNIX_polygon_is_disabled(polygon); }); }
int polygon_disable(handle polygon) { return call([&] { return VORNIX_polygon_disable(polygon); }); }
int plane_point_relation(const double plane[4], const double p[3], double tolerance) {
    return call([&] { return VORNIX_math_get_plane_point_relations(plane, p, tolerance); });
}
int is_3d_card_used() { return call([&] { return VORNIX_engine_is_3D_accelerator_card_used(); }); }

}  // namespace braxel::engine
