// A point within the tolerance of another lies in the same cube or, near a face, in the next one,
// so a look-up searches the cubes that the point's neighbourhood (widened well past the
// tolerance, against rounding) touches: nearly always one.
// Beyond 2^30 neighbouring doubles lie further apart than the tolerance, so there only equal
// coordinates share a corner and they are filed by their exact value.
#include "core/polygons/polygon_corner_map.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/polygons/polygon.h"

namespace {

constexpr double cells_per_unit = 1 / polygon_corner_map::cell_side;
constexpr double cell_shift = polygon_corner_map::cell_shift;
constexpr double largest_in_cells = 0x1p30;
constexpr double search_margin = 1e-9;  // ten times the tolerance

static_assert(search_margin > 2 * polygon_corner_map::shared_point_tolerance);

bool coordinates_of(const point *p, double out[3]) {
    out[0] = p->x;
    out[1] = p->y;
    out[2] = p->z;
    // A coordinate that is not finite is near nothing (the comparison fails), so the point shares
    // no corner.
    return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

// The cells a coordinate's neighbourhood touches along one axis: one or two. Beyond the cells'
// range the coordinate's exact value stands for its cell, marked apart from cell numbers.
struct axis_cells {
    std::int64_t first, last;
    bool exact;
};

axis_cells cells_along_axis(double value, double margin) {
    if (std::fabs(value) >= largest_in_cells) {
        const auto bits = std::bit_cast<std::int64_t>(value);
        return {bits, bits, true};
    }
    // Rounding keeps the order of sums, so the range holds the cell of every value within the
    // margin, however the sums round.
    return {static_cast<std::int64_t>(std::floor((value - margin + cell_shift) * cells_per_unit)),
            static_cast<std::int64_t>(std::floor((value + margin + cell_shift) * cells_per_unit)), false};
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

std::uint32_t cell_key(std::int64_t x, std::int64_t y, std::int64_t z, unsigned exact) {
    const std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9e3779b97f4a7c15ull ^
                            static_cast<std::uint64_t>(y) * 0xc2b2ae3d27d4eb4full ^
                            static_cast<std::uint64_t>(z) * 0x165667b19e3779f9ull ^ exact;
    return static_cast<std::uint32_t>(mix(h));
}

// The key of the cell the point lies in.
std::uint32_t own_cell_key(const double c[3]) {
    const axis_cells x = cells_along_axis(c[0], 0), y = cells_along_axis(c[1], 0), z = cells_along_axis(c[2], 0);
    return cell_key(x.first, y.first, z.first, (x.exact ? 1 : 0) | (y.exact ? 2 : 0) | (z.exact ? 4 : 0));
}

}  // namespace

void polygon_corner_map::reserve(std::size_t points) { cells_.reserve(points); }

void polygon_corner_map::add(const polygon *poly, std::uint32_t number) {
    double coordinates[3];
    for (const point *p = poly->points; p; p = p->next)
        if (coordinates_of(p, coordinates)) cells_.insert_more(filed_key(own_cell_key(coordinates)), number);
}

void polygon_corner_map::remove(const polygon *poly, std::uint32_t number) {
    double coordinates[3];
    for (const point *p = poly->points; p; p = p->next)
        if (coordinates_of(p, coordinates))
            cells_.erase_if(filed_key(own_cell_key(coordinates)), [number](std::uint32_t n) { return n == number; });
}

void polygon_corner_map::neighbours(const polygon *poly, std::vector<std::uint32_t> &out) const {
    if (cells_.empty()) return;
    const std::size_t start = out.size();
    double coordinates[3];
    for (const point *p = poly->points; p; p = p->next) {
        if (!coordinates_of(p, coordinates)) continue;
        const axis_cells x = cells_along_axis(coordinates[0], search_margin),
                         y = cells_along_axis(coordinates[1], search_margin),
                         z = cells_along_axis(coordinates[2], search_margin);
        const unsigned exact = (x.exact ? 1 : 0) | (y.exact ? 2 : 0) | (z.exact ? 4 : 0);
        for (std::int64_t i = x.first; i <= x.last; ++i)
            for (std::int64_t j = y.first; j <= y.last; ++j)
                for (std::int64_t k = z.first; k <= z.last; ++k)
                    cells_.each_of(filed_key(cell_key(i, j, k, exact)), [&](std::uint32_t n) { out.push_back(n); });
    }
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
    out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(start), out.end()), out.end());
}
