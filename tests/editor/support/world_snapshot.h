#pragma once
// What a world is made of, by name so that a reopened world compares equal to the one saved: each
// group below the root with its father's name, its polygons' colours in the engine's order and
// whether the group tree shows it. Hidden groups are not looked into (the engine lists the polygons
// of enabled groups only).
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "groups/group_tree.h"

namespace braxel::test {

struct WorldSnapshot {
    struct Group {
        std::string father;        // "" the root
        std::vector<int> colours;  // red + 256 * green + 65536 * blue, one per polygon
        bool node = false;         // the group tree has a node for it
        bool operator==(const Group &) const = default;
    };
    std::map<std::string, Group> groups;
    bool operator==(const WorldSnapshot &) const = default;

    std::string describe() const {
        std::ostringstream out;
        for (const auto &[name, g] : groups) {
            out << "  " << name << " <- '" << g.father << "'" << (g.node ? "" : " (no node)") << ":";
            for (int c : g.colours) out << " " << std::hex << c << std::dec;
            out << "\n";
        }
        return out.str();
    }
};

// The world below `root`; `tree` may be null when the node is not to be compared.
inline WorldSnapshot snapshot_world(std::uint32_t root, const GroupTree *tree) {
    WorldSnapshot s;
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) {
        if (g == root || engine::group_included_in(g, root) != 1) continue;
        WorldSnapshot::Group &entry = s.groups[engine::entity_name(g)];
        std::uint32_t father = engine::group_father(g);
        entry.father = father == root ? "" : engine::entity_name(father);
        entry.node = tree && tree->HasGroupNode(g);
        if (engine::group_is_disabled(g) == 1) continue;
        for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) {
            if (engine::polygon_group(p) != g) continue;  // a sub-group's polygon
            int r = 0, gr = 0, b = 0;
            engine::polygon_color(p, r, gr, b);
            entry.colours.push_back(r + 256 * gr + 65536 * b);
        }
    }
    return s;
}

}  // namespace braxel::test
