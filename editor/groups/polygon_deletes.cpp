/*
 * Marks polygons as deleted by group 0 plus disabled, reverses that mark, or destroys those still
 * carrying it; the caller keeps the handles between calls.
 */
#include "groups/polygon_deletes.h"

#include "engine/selection_calls.h"
#include "errors/trail.h"

namespace braxel {

void FakeDeletePols(const std::vector<std::uint32_t> &polygons, const std::function<void(std::uint32_t)> &remove_node) {
    trap("Form1", "FakeDeletePols", [&] {
        for (std::uint32_t p : polygons) {
            engine::polygon_set_group(p, 0);
            engine::polygon_is_valid(p);
            engine::polygon_disable(p);
            if (remove_node) remove_node(p);
        }
    });
}

// The caller must supply the old group, since FakeDeletePols overwrites it with 0 and returns
// nothing.
void UnDeletePols(const std::vector<std::uint32_t> &polygons, std::uint32_t group) {
    trap("Form1", "UnDeletePols", [&] {
        for (std::uint32_t p : polygons) {
            engine::polygon_set_group(p, group);
            engine::polygon_is_valid(p);
            engine::polygon_enable(p);
        }
    });
}

void DeletePolsPermanently(const std::vector<std::uint32_t> &polygons) {
    trap("Form1", "DeletePolsPermanently", [&] {
        // The is_polygon test goes first so the later queries see only live handles; polygons
        // restored by UnDeletePols are enabled and so skipped.
        for (std::uint32_t p : polygons)
            if (engine::is_polygon(p) && engine::polygon_group(p) == 0 && engine::polygon_is_disabled(p) == 1)
                engine::polygon_delete(p);
    });
}

}  // namespace braxel
