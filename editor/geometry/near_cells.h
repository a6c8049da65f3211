#pragma once
// Positions found again by nearness: numbered positions kept in cells of 4e-9 on each axis, their
// corners half a cell off the round numbers. A position within 1e-9 of a kept one (on every axis,
// strictly) lies in that one's cell, or in the next cell on an axis where it stands within 1e-9 of
// the cell's side; positions on round numbers stand mid-cell, so most are looked for in one cell.
#include <array>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/maths.h"
#include "vxplatform/open_table.h"

namespace braxel {

class NearPositionCells {
public:
    // Keeps the position under its number, above 0 (a NaN is within 1e-9 of nothing and is not kept).
    void add(std::int32_t number, const maths::Vec3 &q);
    // The lowest number of a kept position within 1e-9 of p that `accept` takes; 0 when none.
    std::int32_t find(const maths::Vec3 &p, const std::function<bool(std::int32_t)> &accept = {}) const;
    void clear() { cells_.clear(); }

    // The cells, for other tables of positions found by nearness.
    struct Cell {
        std::array<double, 3> at;
        bool operator==(const Cell &o) const { return at == o.at; }
    };
    static std::size_t hash_of(const Cell &c);
    // The cell of p, and on each axis which next cells lie within 1e-9 (a quarter of a cell) of p:
    // -1 the lower one, 1 the upper one, 2 both, 0 none. False for a NaN.
    static bool cell_of(const maths::Vec3 &p, Cell &c, std::array<int, 3> &near);

private:
    // One open table of the positions by their cell (a cell's entries lie in one run): a search
    // touches one or two cache lines instead of a bucket, a node and a list. A cell's coordinates
    // are whole numbers, so a cell of halves marks a free slot.
    struct CellHash {
        std::size_t operator()(const Cell &c) const { return hash_of(c); }
    };
    struct Kept {
        std::int32_t number = 0;
        maths::Vec3 q{0, 0, 0};
    };
    static constexpr Cell kFree{{0.5, 0.5, 0.5}};
    vxplatform::OpenTable<Cell, Kept, CellHash, kFree> cells_;
};

// Inline: the welded sets' search asks for a cell and its hash once a point.
inline std::size_t NearPositionCells::hash_of(const Cell &c) {
    // A cell's coordinates are whole numbers, whose low mantissa bits are mostly zero: each is
    // spread upwards by its own odd factor, and the high bits of the sum folded back down.
    std::uint64_t bits[3];
    std::memcpy(bits, c.at.data(), sizeof bits);
    std::uint64_t h = bits[0] * 0x9E3779B97F4A7C15ull + bits[1] * 0xC2B2AE3D27D4EB4Full + bits[2] * 0x165667B19E3779F9ull;
    h ^= h >> 32;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// Far from 0 the doubles are too coarse to tell: both next cells are looked at, and the cells grow
// with the spacing of doubles (neighbouring cells may coincide), which only keeps candidates
// together. Near 0 the cell is the scaled value cut to a whole number through a 64-bit integer (a
// search asks for it once a point, so it costs no call of floor).
inline bool NearPositionCells::cell_of(const maths::Vec3 &p, Cell &c, std::array<int, 3> &near) {
    for (std::size_t i = 0; i < 3; ++i) {
        const double scaled = p[i] * 2.5e8 + 0.5;
        if (!(std::fabs(scaled) <= 1e12)) {  // coarse, infinite or NaN
            if (std::isnan(scaled)) return false;
            c.at[i] = std::floor(scaled) + 0.0;
            near[i] = 2;
            continue;
        }
        double cell = static_cast<double>(static_cast<std::int64_t>(scaled));  // +0 for a cut to 0
        if (cell > scaled) cell -= 1.0;
        c.at[i] = cell;
        const double frac = scaled - cell;
        near[i] = (frac >= 0.74) - (frac <= 0.26);
    }
    return true;
}

}  // namespace braxel
