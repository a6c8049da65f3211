/*
 * Reads or writes the surface values of many points with one engine call, using flat arrays that
 * run in step with the list of handles. Sizes are settled before the engine is entered, since it
 * gets bare pointers.
 */
#include "engine/surface_list_calls.h"

#include "engine/binding.h"
#include "engine/engine_facade.h"
#include "engine/list_count.h"

namespace braxel::engine {
using namespace vornix;

// The strides are 2, 1 and 3: point i has its normal at 3 * i to 3 * i + 2.
void PointSurfaces::resize(std::size_t count) {
    bitmap_xy.resize(2 * count);
    brightness.resize(count);
    normals.resize(3 * count);
}

int points_surface(const std::vector<handle> &points, PointSurfaces &out) {
    const int count = list_count(points.size());
    // Returning before the resize leaves `out` as it was.
    if (count < 0) return -1;
    out.resize(points.size());
    return call([&] {
        return VORNIX_point_get_surface_list(points.data(), count, out.bitmap_xy.data(), out.brightness.data(),
                                             out.normals.data());
    });
}

int points_set_surface(const std::vector<handle> &points, const PointSurfaces &values) {
    const int count = list_count(points.size());
    // Larger arrays pass; the surplus is not announced to the engine, which gets only `count`.
    if (count < 0 || values.bitmap_xy.size() < 2 * points.size() || values.brightness.size() < points.size() ||
        values.normals.size() < 3 * points.size())
        return -1;
    return call([&] {
        return VORNIX_point_set_surface_list(points.data(), count, values.bitmap_xy.data(), values.brightness.data(),
                                             values.normals.data());
    });
}

}  // namespace braxel::engine
