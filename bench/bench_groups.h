#pragma once
// A large tree of groups for the group benchmarks, the same on every run.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vornix.h"

namespace braxel {

// `count` new groups named group0, group1, ...: the first 1 000 under `root`, each later one under
// an earlier one less than six deep, drawn from a fixed seed. Calls made(group, index, depth) for
// each, depth 1 being a child of `root`.
template <class Made>
void make_group_forest(std::uint32_t root, int count, Made &&made) {
    std::mt19937 rng(7);
    std::vector<std::uint32_t> handles;
    std::vector<int> depth;
    std::vector<std::size_t> shallow;  // groups below the sixth level
    for (int i = 0; i < count; ++i) {
        std::uint32_t g = VORNIX_group_create(("group" + std::to_string(i)).c_str());
        int d = 1;
        if (i < 1000) {
            VORNIX_group_set_father_group(g, root);
        } else {
            std::size_t f = shallow[rng() % shallow.size()];
            VORNIX_group_set_father_group(g, handles[f]);
            d = depth[f] + 1;
        }
        made(g, i, d);
        handles.push_back(g);
        depth.push_back(d);
        if (d < 6) shallow.push_back(handles.size() - 1);
    }
}

}  // namespace braxel
