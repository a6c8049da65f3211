/*
 * Gathers the points of many polygons with one engine call, falling back to walking each polygon
 * point by point when that call answers negative.
 */
#include "host/welded_upkeep.h"

#include "engine/polygon_list_calls.h"

namespace braxel {

WalkedPolygons WalkedPolygons::Listed(const std::vector<std::uint32_t> &polygons) {
    WalkedPolygons walked;
    std::vector<int> counts;
    if (engine::polygons_points(polygons, counts, walked.points) < 0) return WalkedPolygons(polygons);
    walked.owners.reserve(walked.points.size());
    walked.starts.reserve(polygons.size() + 1);
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        walked.starts.push_back(walked.owners.size());
        walked.owners.insert(walked.owners.end(), static_cast<std::size_t>(counts[i]), polygons[i]);
    }
    // The closing entry ends the last polygon's range: counts of 3 and 4 give starts 0, 3, 7.
    walked.starts.push_back(walked.owners.size());
    return walked;
}

}  // namespace braxel
