#pragma once
// Positions found again by nearness: numbered positions kept in cells of 4e-9 on each axis, their
// corners half a cell off the round numbers. A position within 1e-9 of a kept one (on every axis,
// strictly) lies in that one's cell, or in the next cell on an axis where it stands within 1e-9 of
// the cell's side; positions on round numbers stand mid-cell, so most are looked for in one cell.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/maths.h"

namespace braxel {

class NearPositionCells {
public:
    // Keeps the position under its number, above 0 (a NaN is within 1e-9 of nothing and is not kept).
    void add(std::int32_t number, const maths::Vec3 &q);
    // The lowest number of a kept position within 1e-9 of p that `accept` takes; 0 when none.
    std::int32_t find(const maths::Vec3 &p, const std::function<bool(std::int32_t)> &accept = {}) const;
    void clear() { slots_.clear(); live_ = 0; }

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
    // One open-addressed table of entries, found by their cell (linear probing; a cell's entries
    // lie in one run): a search touches one or two cache lines instead of a bucket, a node and a
    // list. Number 0 marks an empty slot.
    struct Slot {
        Cell cell;
        std::int32_t number = 0;
        maths::Vec3 q{0, 0, 0};
    };
    void grow();
    std::vector<Slot> slots_;  // a power of two long
    std::size_t live_ = 0;
};

}  // namespace braxel
