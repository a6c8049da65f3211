// The cells of positions found again by nearness: the cell is the scaled value cut down to a whole
// number on every side of 0, and a position within 1e-9 of another on every axis lies in that
// one's cell or in a next cell that the other's search looks at.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "geometry/near_cells.h"

namespace braxel {
namespace {

TEST(NearPositionCells, CellIsTheScaledValueCutDownWithTheSidesItStandsNear) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x, cell;
        int near;  // -1 lower, 1 upper, 2 both, 0 none
    } cases[] = {
        {0.0, 0.0, 0},                          // round numbers stand mid-cell
        {-0.0, 0.0, 0},                         // one cell for both zeros
        {10.0, 2.5e9, 0},                       //
        {-10.0, -2.5e9, 0},                     // scaled -2499999999.5
        {1e-9, 0.0, 1},                         // scaled 0.75
        {-1e-9, 0.0, -1},                       // scaled 0.25
        {-2e-9, 0.0, -1},                       // scaled exactly 0: the cell of +0
        {-2.1e-9, -1.0, 1},                     // scaled -0.025: below 0, cut down to -1
        {-3.2e-9, -1.0, 0},                     // scaled -0.3
        {-5.9e-9, -1.0, -1},                    // scaled -0.975
        {-6e-9, -1.0, -1},                      // scaled exactly -1
        {-7.1e-9, -2.0, 0},                     // scaled -1.275
        {3999.0, 999750000000.0, 0},            // just short of the coarse values
        {1e4, 2500000000000.0, 2},              // coarse: both next cells
        {-1e4, -2500000000000.0, 2},            //
        {inf, inf, 2},                          //
        {-inf, -inf, 2},                        //
    };
    for (const Case &c : cases) {
        NearPositionCells::Cell cell{};
        std::array<int, 3> near{};
        ASSERT_TRUE(NearPositionCells::cell_of({c.x, 0.0, 0.0}, cell, near)) << c.x;
        EXPECT_EQ(cell.at[0], c.cell) << c.x;
        if (c.cell == 0.0) {
            EXPECT_FALSE(std::signbit(cell.at[0])) << c.x << ": a cell of -0 hashes apart from the cell of 0";
        }
        EXPECT_EQ(near[0], c.near) << c.x;
        EXPECT_EQ(cell.at[1], 0.0);
        EXPECT_EQ(near[1], 0);
    }
    NearPositionCells::Cell cell{};
    std::array<int, 3> near{};
    EXPECT_FALSE(NearPositionCells::cell_of({0.0, std::nan(""), 0.0}, cell, near));
}

TEST(NearPositionCells, APositionWithin1e9LiesInACellTheOthersSearchLooksIn) {
    std::mt19937_64 random(57);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double scales[] = {1e-8, 1e-6, 1.0, 1000.0, 3999.0, 5000.0};
    for (double scale : scales)
        for (int n = 0; n < 20000; ++n) {
            const maths::Vec3 p{unit(random) * scale, unit(random) * scale, unit(random) * scale};
            maths::Vec3 q = p;
            for (double &v : q) v += unit(random) * 0.9999999e-9;
            NearPositionCells::Cell cp{}, cq{};
            std::array<int, 3> near{}, unused{};
            ASSERT_TRUE(NearPositionCells::cell_of(p, cp, near));
            ASSERT_TRUE(NearPositionCells::cell_of(q, cq, unused));
            for (std::size_t i = 0; i < 3; ++i) {
                const double step = cq.at[i] - cp.at[i];
                const bool looked = step == 0 || (step == -1 && (near[i] == -1 || near[i] == 2)) ||
                                    (step == 1 && (near[i] == 1 || near[i] == 2));
                ASSERT_TRUE(looked) << "p " << p[i] << " q " << q[i] << " step " << step << " near " << near[i];
            }
        }
}

TEST(NearPositionCells, FindsTheLowestNumberWithin1e9AcrossCellSides) {
    NearPositionCells cells;
    // Kept positions on either side of cell sides and of 0, each given twice under other numbers.
    const double kept[] = {0.0, -1e-9, 1e-9, -2.0000000001e-9, 10.0, -10.0};
    std::int32_t number = 1;
    for (int copy = 0; copy < 2; ++copy)
        for (double x : kept) cells.add(number++, {x, -x, 0.5});
    for (double x : kept)
        for (double d : {-0.99e-9, 0.0, 0.99e-9}) {
            // The lowest number kept within 1e-9 of the probe on every axis, by looking at each.
            std::int32_t want = 0;
            for (std::size_t k = 0; k < std::size(kept) && !want; ++k)
                if (std::fabs(x + d - kept[k]) < 1e-9) want = static_cast<std::int32_t>(k) + 1;
            EXPECT_EQ(cells.find({x + d, -(x + d), 0.5}), want) << x << " + " << d;
        }
}

}  // namespace
}  // namespace braxel
