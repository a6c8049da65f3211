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
            room = static_cast<std::size_t>(n);
        }
    }
    counts.clear();
    points.clear();
    return -1;
}

}  // namespace braxel::engine
