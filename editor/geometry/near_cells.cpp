#include "geometry/near_cells.h"

#include <cmath>
#include <cstring>
#include <span>

namespace braxel {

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
