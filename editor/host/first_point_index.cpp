/*
 * Matches a position to a welded set by hashing the position's cell, then comparing the
 * coordinates of the sets filed there. A search can hand its hash on to add, which files the set
 * under it and leaves the filed hash in the set for remove. Positions are read from the sets
 * themselves during a search.
 */
#include "host/first_point_index.h"

#include <cmath>
#include <span>

#include "geometry/near_cells.h"
#include "host/welded_points.h"

namespace braxel {

namespace {

std::uint64_t hash_at(const maths::Vec3 &p, bool &ok) {
    NearPositionCells::Cell c{};
    std::array<int, 3> near{};
    ok = NearPositionCells::cell_of(p, c, near);
    return ok ? NearPositionCells::hash_of(c) : 0;
}

}  // namespace

void FirstPointIndex::reserve(std::size_t count) { sets_.reserve(count); }

void FirstPointIndex::clear() {
    if (!sets_.empty()) sets_.clear();
}

void FirstPointIndex::add(WeldedPoints *set, const maths::Vec3 &at) {
    bool ok = false;
    const std::uint64_t hash = hash_at(at, ok);
    add(set, Looked{hash, ok});
}

void FirstPointIndex::add(WeldedPoints *set, const Looked &looked) {
    if (!looked.kept) return;
    set->first_hash_ = filed(looked.hash);
    sets_.insert_more(set->first_hash_, set);
}

void FirstPointIndex::remove(WeldedPoints *set, const maths::Vec3 &at) {
    // A NaN went in nowhere.
    if (std::isnan(at[0]) || std::isnan(at[1]) || std::isnan(at[2])) return;
    // Sets of one cell share a hash, so the pointer decides which one comes out.
    sets_.erase_if(set->first_hash_, [set](WeldedPoints *s) { return s == set; });
}

WeldedPoints *FirstPointIndex::find(const maths::Vec3 &p, Looked &looked) const {
    NearPositionCells::Cell c{};
    std::array<int, 3> near{};  // per axis: -1 lower side, 1 upper side, 2 both, 0 none
    looked.kept = NearPositionCells::cell_of(p, c, near);
    if (!looked.kept) return nullptr;
    // Worked out before the empty check, so the caller can file a new set with it even in an empty
    // index.
    looked.hash = NearPositionCells::hash_of(c);
    if (sets_.empty()) return nullptr;
    WeldedPoints *best = nullptr;
    auto search_hashed = [&](std::uint64_t hash) {
        sets_.each_of(filed(hash), [&](WeldedPoints *s) {
            const maths::Vec3 &q = s->first_at_;
            // The lowest place wins whatever order the table yields; a difference of exactly 1e-9
            // is no match.
            if ((!best || s->place_ < best->place_) && std::fabs(p[0] - q[0]) < 1e-9 && std::fabs(p[1] - q[1]) < 1e-9 &&
                std::fabs(p[2] - q[2]) < 1e-9)
                best = s;
        });
    };
    // Most positions stand well inside their cell: one cell to look in.
    if ((near[0] | near[1] | near[2]) == 0) {
        search_hashed(looked.hash);
        return best;
    }
    auto search = [&](const NearPositionCells::Cell &cell) { search_hashed(NearPositionCells::hash_of(cell)); };
    // Short rows are padded with zeros, so steps() cuts each to its real length. For near = {1, 0,
    // 2} the loops visit 2 * 1 * 3 = 6 cells, the position's own first.
    static constexpr double kSteps[4][3] = {{0.0}, {0.0, -1.0}, {0.0, 1.0}, {0.0, -1.0, 1.0}};
    auto steps = [](int n) {
        int row = n == -1 ? 1 : n == 1 ? 2 : n == 2 ? 3 : 0;
        return std::span<const double>(kSteps[row], static_cast<std::size_t>(row == 0 ? 1 : row == 3 ? 3 : 2));
    };
    for (double dx : steps(near[0]))
        for (double dy : steps(near[1]))
            for (double dz : steps(near[2])) search(NearPositionCells::Cell{{c.at[0] + dx, c.at[1] + dy, c.at[2] + dz}});
    return best;
}

}  // namespace braxel
