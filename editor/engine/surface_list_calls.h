#pragma once
// The engine calls that read or write, for a whole list of points in one call, what a point carries
// besides its position: its first bitmap's coordinates, its brightness and its normal. Turning a
// large selection round otherwise takes six calls a point.
#include <cstddef>
#include <vector>

#include "braxel_calls.h"

namespace braxel::engine {

// Per point of a list, in its order: u, v (two doubles), the brightness percentage (one), the
// normal (three).
struct PointSurfaces {
    std::vector<double> bitmap_xy, brightness, normals;
    // Sized for `count` points (the contents are left to the caller to fill).
    void resize(std::size_t count);
};

// What point_bitmap_xy, point_brightness and point_normal give for each point, into `out` (resized
// to fit): the count, or -1 (nothing read) when a handle of the list is bad or the list is too
// long for one call.
int points_surface(const std::vector<handle> &points, PointSurfaces &out);
// What point_set_bitmap_xy, point_set_brightness and point_set_normal set for each point: the
// count, or -1 (nothing changed) when a handle or a number is bad, `values` holds too few, or the
// list is too long for one call.
int points_set_surface(const std::vector<handle> &points, const PointSurfaces &values);

}  // namespace braxel::engine
