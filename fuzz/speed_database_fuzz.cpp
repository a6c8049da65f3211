// Any bytes as a stored speed database for a small fixed tree: refused whole, or attached with
// every record of the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/bsp/bsp_node.h"
#include "life/engine_life.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "core/pvs/speed_database_file.h"
#include "support/polygon_maker.h"

namespace {

// Three nodes (a root and two leaves) holding nine polygons.
bsp_node *make_tree() {
    bsp_node *root = init_bsp_node();
    root->plane[0] = 1;
    root->plane[2] = 0;
    root->plane[3] = 0;
    root->front = init_bsp_node();
    root->back = init_bsp_node();
    root->front->parent = root->back->parent = root;
    for (int i = 0; i < 9; ++i) bsp_node_add_polygon(i < 4 ? root->front : i < 8 ? root->back : root, vxtest::make_triangle("t"));
    return root;
}

std::uint32_t count_records(const bsp_node *node) {
    if (!node) return 0;
    return static_cast<std::uint32_t>(node->pvs_front_count + node->pvs_back_count) + count_records(node->front) +
           count_records(node->back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    report_switch = 0;
    engine_init_once();
    bsp_node *root = make_tree();
    // The image's own signature, so that the rest of it is what gets checked.
    double signature[4] = {0, 0, 0, 0};
    if (size >= 32) std::memcpy(signature, data, 32);
    if (speed_database_attach_from_bytes(root, data, size, signature) == 0) {
        std::uint32_t records = 0;
        std::memcpy(&records, data + 40, 4);
        if (count_records(root) != records) std::abort();
    }
    bsp_free_tree(root);
    return 0;
}
