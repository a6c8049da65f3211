// The welded sets as groups of points, each sorted, in sorted order: what a build from scratch makes
// of a surface whose welded corners coincide exactly, whatever order the upkeep left the sets in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/welded_points.h"

namespace braxel::test {

inline std::vector<std::vector<std::uint32_t>> welded_partition(const WeldedPointsList &list) {
    std::vector<std::vector<std::uint32_t>> out;
    for (std::int32_t i = 1; i <= list.WeldedPointsCount(); ++i) {
        const auto points = list.Set(i).Points();
        std::vector<std::uint32_t> set(points.begin(), points.end());
        std::sort(set.begin(), set.end());
        out.push_back(set);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace braxel::test
