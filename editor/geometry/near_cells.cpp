#include "geometry/near_cells.h"

#include <cmath>
#include <cstring>
#include <span>

namespace braxel {

std::size_t NearPositionCells::hash_of(const Cell &c) {
    // A cell's coordinates are whole numbers, whose low mantissa bits are mostly zero: each is
    // spread upwards by its own odd factor, and the high bits of the sum folded back down.
    std::uint64_t bits[3];
    std::memcpy(bits, c.at.data(), sizeof bits);
    std::uint64_t h = bits[0] * 0x9E3779B97F4A7C15ull + bits[1] * 0xC2B2AE3D27D4EB4Full + bits[2] * 0x165667B19E3779F9ull;
    h ^= h >> 32;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// Sized for a load of a third after growing, so that runs stay short until the next growth at half.
void NearPositionCells::grow() {
    std::vector<Slot> old = std::move(slots_);
    std::size_t size = 64;
    while (size < 3 * (live_ + 1)) size *= 2;
    slots_.assign(size, Slot{});
    std::size_t mask = slots_.size() - 1;
    for (const Slot &s : old)
        if (s.number != 0)
            for (std::size_t i = hash_of(s.cell) & mask;; i = (i + 1) & mask)
                if (slots_[i].number == 0) {
                    slots_[i] = s;
                    break;
                }
}

// Far from 0 the doubles are too coarse to tell: both next cells are looked at, and the cells grow
// with the spacing of doubles (neighbouring cells may coincide), which only keeps candidates
// together. Near 0 the cell is the scaled value cut to a whole number through a 64-bit integer (a
// search asks for it once a point, so it costs no call of floor).
bool NearPositionCells::cell_of(const maths::Vec3 &p, Cell &c, std::array<int, 3> &near) {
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

void NearPositionCells::add(std::int32_t number, const maths::Vec3 &q) {
    Cell c{};
    std::array<int, 3> unused{};
    if (!cell_of(q, c, unused)) return;
    if (2 * (live_ + 1) > slots_.size()) grow();
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash_of(c) & mask;; i = (i + 1) & mask)
        if (slots_[i].number == 0) {
            slots_[i] = Slot{c, number, q};
            ++live_;
            return;
        }
}

std::int32_t NearPositionCells::find(const maths::Vec3 &p, const std::function<bool(std::int32_t)> &accept) const {
    Cell c{};
    std::array<int, 3> near{};  // per axis: -1 lower side, 1 upper side, 2 both, 0 none
    if (slots_.empty() || !cell_of(p, c, near)) return 0;
    std::int32_t best = 0;
    // The next cells to look at on an axis, the own cell first (a span of a fixed table: a search
    // makes no allocation).
    static constexpr double kSteps[4][3] = {{0.0}, {0.0, -1.0}, {0.0, 1.0}, {0.0, -1.0, 1.0}};
    auto steps = [](int n) {
        int row = n == -1 ? 1 : n == 1 ? 2 : n == 2 ? 3 : 0;
        return std::span<const double>(kSteps[row], static_cast<std::size_t>(row == 0 ? 1 : row == 3 ? 3 : 2));
    };
    std::size_t mask = slots_.size() - 1;
    for (double dx : steps(near[0]))
        for (double dy : steps(near[1]))
            for (double dz : steps(near[2])) {
                Cell near_cell{{c.at[0] + dx, c.at[1] + dy, c.at[2] + dz}};
                for (std::size_t i = hash_of(near_cell) & mask; slots_[i].number != 0; i = (i + 1) & mask) {
                    const Slot &e = slots_[i];
                    if (e.cell == near_cell && (best == 0 || e.number < best) && std::fabs(p[0] - e.q[0]) < 1e-9 &&
                        std::fabs(p[1] - e.q[1]) < 1e-9 && std::fabs(p[2] - e.q[2]) < 1e-9 &&
                        (!accept || accept(e.number)))
                        best = e.number;
                }
            }
    return best;
}

}  // namespace braxel
