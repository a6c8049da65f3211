// The welded sets' upkeep over a whole command: adding polygons finds the same lowest set within
// 1e-9 as a scan of every set would, and removing them leaves the sets in the order that removing
// each emptied set at once would.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "editor/mesh/mesh_fixture.h"

namespace braxel::test {
namespace {

using Sets = std::vector<std::vector<std::uint32_t>>;

class WeldedUpkeepTest : public MeshTest {
protected:
    Sets sets_of(const WeldedPointsList &list) {
        Sets out;
        for (std::int32_t i = 1; i <= list.WeldedPointsCount(); ++i) out.push_back(list.Set(i).Points());
        return out;
    }
    std::array<double, 3> xyz(std::uint32_t pt) {
        std::array<double, 3> p{};
        engine::point_xyz(pt, p.data());
        return p;
    }
    // The rules told point by point: a removed point leaves its set, an emptied set goes at once;
    // an added point joins the lowest set whose first point lies within 1e-9, else a new set.
    void reference_remove(Sets &sets, std::uint32_t polygon) {
        for (std::uint32_t pt : points_of(polygon))
            for (std::size_t i = 0; i < sets.size(); ++i) {
                auto it = std::find(sets[i].begin(), sets[i].end(), pt);
                if (it == sets[i].end()) continue;
                sets[i].erase(it);
                if (sets[i].empty()) sets.erase(sets.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
    void reference_add(Sets &sets, std::uint32_t polygon) {
        for (std::uint32_t pt : points_of(polygon)) {
            auto p = xyz(pt);
            std::size_t n = sets.size(), found = n;
            for (std::size_t i = 0; i < n && found == n; ++i) {
                auto q = xyz(sets[i][0]);
                if (std::fabs(p[0] - q[0]) < 1e-9 && std::fabs(p[1] - q[1]) < 1e-9 && std::fabs(p[2] - q[2]) < 1e-9) found = i;
            }
            if (found == n) sets.push_back({});
            sets[found].push_back(pt);
        }
    }
};

TEST_F(WeldedUpkeepTest, BatchUpkeepEqualsThePointByPointRules) {
    std::uint32_t g = group("W");
    // Places near each other: within 1e-9, just outside it, and across a cell boundary.
    const double offsets[] = {0, 0.4e-9, 0.99e-9, 1e-9, 1.5e-9, -0.6e-9, 2.2e-9};
    std::vector<std::uint32_t> pols;
    for (double d : offsets) {
        pols.push_back(polygon(g, {{1 + d, 2, 3}, {4, 5 + d, 6}, {7, 8, 9 - d}}));
        pols.push_back(polygon(g, {{1, 2 + d, 3}, {4e-9 + d, 0, 0}, {-3 * d, 1e-9, d}}));
    }
    WeldedPointsList &list = sel().Welded;
    BuildWeldedPointsList(list, g);
    Sets want = sets_of(list);
    std::vector<std::uint32_t> some = {pols[1], pols[4], pols[5], pols[9], pols[12]};
    for (std::uint32_t p : some) reference_remove(want, p);
    RemovePolsFromWeldedPoints(list, some);
    EXPECT_EQ(sets_of(list), want);
    for (std::uint32_t p : some) reference_add(want, p);
    AddPolsToWeldedPoints(list, some);
    EXPECT_EQ(sets_of(list), want);
    // Every point is found in its lowest set.
    for (std::size_t i = 0; i < want.size(); ++i)
        for (std::uint32_t pt : want[i]) {
            std::int32_t lowest = 0;
            for (std::size_t k = 0; k < want.size() && !lowest; ++k)
                if (std::find(want[k].begin(), want[k].end(), pt) != want[k].end()) lowest = static_cast<std::int32_t>(k + 1);
            EXPECT_EQ(list.FindWeldedPointsOf(pt), lowest);
        }
}

}  // namespace
}  // namespace braxel::test
