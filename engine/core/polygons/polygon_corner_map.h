#pragma once
// The points of many polygons filed by where they lie, so that the polygons that may share a
// corner with a given one are found without looking at every other polygon. Each polygon is filed
// under a number of the caller's (its place in a list); the map holds no pointer to it.
#include <cstdint>
#include <vector>

#include "vxplatform/open_table.h"

struct polygon;

class polygon_corner_map {
public:
    // Two points share a corner when every coordinate differs by at most this much.
    static constexpr double shared_point_tolerance = 1e-10;
    // Points are filed in cubes of this side, shifted by an odd part of a side so that round
    // coordinates (whole numbers, halves) lie inside a cube instead of on a face, where a look-up
    // searches the cubes on both sides.
    static constexpr double cell_side = 0x1p-20;
    static constexpr double cell_shift = 0.3183098861837907 * cell_side;

    // Room for about this many points without growing.
    void reserve(std::size_t points);
    void add(const polygon *poly, std::uint32_t number);
    void remove(const polygon *poly, std::uint32_t number);
    // Appends the numbers of the polygons with a point that may lie within the tolerance of a point
    // of `poly` (every one that does, and maybe a few that do not), sorted, each once.
    void neighbours(const polygon *poly, std::vector<std::uint32_t> &out) const;

private:
    // Each point of each polygon, filed under its cell's key cut to 32 bits, with the polygon's
    // number. Two cells whose keys agree only share their polygons as candidates, which the caller
    // tests anyway (so does the key 0, taken as 1: 0 marks a free slot). Small entries keep the
    // table in the caches.
    static std::uint32_t filed_key(std::uint32_t cell_key) { return cell_key ? cell_key : 1; }
    vxplatform::OpenTable<std::uint32_t, std::uint32_t, vxplatform::SameHash> cells_;
};
