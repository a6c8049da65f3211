#include "geometry/near_cells.h"

#include <cmath>
#include <cstring>
#include <span>

namespace braxel {

void NearPositionCells::add(std::int32_t number, const maths::Vec3 &q) {
    Cell c{};
    std::array<int, 3> unused{};
    if (cell_of(q, c, unused)) cells_.insert_more(c, Kept{number, q});
}

std::int32_t NearPositionCells::find(const maths::Vec3 &p, const std::function<bool(std::int32_t)> &accept) const {
    Cell c{};
    std::array<int, 3> near{};  // per axis: -1 lower side, 1 upper side, 2 both, 0 none
    if (cells_.empty() || !cell_of(p, c, near)) return 0;
    std::int32_t best = 0;
    // The next cells to look at on an axis, the own cell first (a span of a fixed table: a search
    // makes no allocation).
    static constexpr double kSteps[4][3] = {{0.0}, {0.0, -1.0}, {0.0, 1.0}, {0.0, -1.0, 1.0}};
    auto steps = [](int n) {
        int row = n == -1 ? 1 : n == 1 ? 2 : n == 2 ? 3 : 0;
        return std::span<const double>(kSteps[row], static_cast<std::size_t>(row == 0 ? 1 : row == 3 ? 3 : 2));
    };
    for (double dx : steps(near[0]))
        for (double dy : steps(near[1]))
            for (double dz : steps(near[2])) {
                Cell near_cell{{c.at[0] + dx, c.at[1] + dy, c.at[2] + dz}};
                cells_.each_of(near_cell, [&](const Kept &e) {
                    if ((best == 0 || e.number < best) && std::fabs(p[0] - e.q[0]) < 1e-9 &&
                        std::fabs(p[1] - e.q[1]) < 1e-9 && std::fabs(p[2] - e.q[2]) < 1e-9 && (!accept || accept(e.number)))
                        best = e.number;
                });
            }
    return best;
}

}  // namespace braxel
