#include "geometry/near_cells.h"

#include <cmath>
#include <cstring>

namespace braxel {

std::size_t NearPositionCells::CellHash::operator()(const Cell &c) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (double v : c.at) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h ^= bits + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 31));
}

// Far from 0 the doubles are too coarse to tell: both next cells are looked at, and the cells grow
// with the spacing of doubles (neighbouring cells may coincide), which only keeps candidates
// together.
bool NearPositionCells::cell_of(const maths::Vec3 &p, Cell &c, std::array<int, 3> &near) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::isnan(p[i])) return false;
        double scaled = p[i] * 2.5e8 + 0.5;
        double cell = std::floor(scaled);
        c.at[i] = cell + 0.0;
        double frac = scaled - cell;
        bool coarse = std::fabs(scaled) > 1e12;
        bool low = coarse || frac <= 0.26, high = coarse || frac >= 0.74;
        near[i] = low && high ? 2 : low ? -1 : high ? 1 : 0;
    }
    return true;
}

void NearPositionCells::add(std::int32_t number, const maths::Vec3 &q) {
    Cell c{};
    std::array<int, 3> unused{};
    if (!cell_of(q, c, unused)) return;
    cells_[c].push_back({number, q});
}

std::int32_t NearPositionCells::find(const maths::Vec3 &p, const std::function<bool(std::int32_t)> &accept) const {
    Cell c{};
    std::array<int, 3> near{};  // per axis: -1 lower side, 1 upper side, 2 both, 0 none
    if (!cell_of(p, c, near)) return 0;
    std::int32_t best = 0;
    auto steps = [](int n) -> std::vector<double> {
        switch (n) {
        case -1: return {0.0, -1.0};
        case 1: return {0.0, 1.0};
        case 2: return {0.0, -1.0, 1.0};
        default: return {0.0};
        }
    };
    for (double dx : steps(near[0]))
        for (double dy : steps(near[1]))
            for (double dz : steps(near[2])) {
                auto it = cells_.find(Cell{{c.at[0] + dx, c.at[1] + dy, c.at[2] + dz}});
                if (it == cells_.end()) continue;
                for (const Entry &e : it->second)
                    if ((best == 0 || e.number < best) && std::fabs(p[0] - e.q[0]) < 1e-9 &&
                        std::fabs(p[1] - e.q[1]) < 1e-9 && std::fabs(p[2] - e.q[2]) < 1e-9 &&
                        (!accept || accept(e.number)))
                        best = e.number;
            }
    return best;
}

}  // namespace braxel
