/*
 * Reads and changes whole lists of polygons with one engine call per list, or more when the points
 * outgrow their room. Lengths pass through list_count first, and one it refuses never reaches the
 * engine. Where a function fills vectors, a refused length leaves them empty, so old entries
 * cannot be taken for new ones.
 */
#include "engine/polygon_list_calls.h"

#include <algorithm>
#include <limits>

#include "engine/binding.h"
#include "engine/engine_facade.h"
#include "engine/list_count.h"

namespace braxel::engine {
using namespace vornix;

int polygons_points(const std::vector<handle> &polygons, std::vector<int> &counts, std::vector<handle> &points) {
    const int count = list_count(polygons.size());
    if (count >= 0) {
        counts.resize(polygons.size());
        // Room for four points a polygon (the quads most meshes are made of); asked again, with
        // room for them all, only when they do not fit.
        std::size_t room = std::min(4 * polygons.size(), static_cast<std::size_t>(std::numeric_limits<int>::max()));
        // Room is capped because list_count accepts lengths whose fourfold no longer fits the int
        // passed below.
        for (;;) {
            points.resize(room);
            const int n = call([&] {
                return VORNIX_polygon_get_point_list(polygons.data(), count, counts.data(), points.data(),
                                                     static_cast<int>(room));
            });
            if (n < 0) break;
            if (static_cast<std::size_t>(n) <= room) {
                points.resize(static_cast<std::size_t>(n));
                return n;
            }
            // Ten polygons start with room for 40 points; if they have 46, n is 46 and the next
            // round has room for all.
            room = static_cast<std::size_t>(n);
        }
    }
    // Reached both by a refused length and by a negative result from the engine.
    counts.clear();
    points.clear();
    return -1;
}

int polygons_alive(const std::vector<handle> &polygons, std::vector<int> &alive) {
    const int count = list_count(polygons.size());
    alive.resize(polygons.size());
    if (count < 0) {
        alive.clear();
        return -1;
    }
    return call([&] { return VORNIX_polygon_is_polygon_list(polygons.data(), count, alive.data()); });
}

int polygons_set_group(const std::vector<handle> &polygons, handle group, int disabled) {
    const int count = list_count(polygons.size());
    if (count < 0) return -1;
    return call([&] { return VORNIX_polygon_set_group_list(polygons.data(), count, group, disabled); });
}

int polygons_centres(const std::vector<handle> &polygons, std::vector<double> &centres) {
    const int count = list_count(polygons.size());
    centres.resize(3 * polygons.size());
    const int n = count < 0 ? -1 : call([&] { return VORNIX_polygon_get_center_list(polygons.data(), count, centres.data()); });
    // Covers both failures, since a refused length also sets n to -1.
    if (n < 0) centres.clear();
    return n;
}

}  // namespace braxel::engine
