/*
 * Keeps viewpoint records in the nodes of a BSP tree and uses the one nearest to the camera to
 * hide polygons. The tree is numbered first, since bit i of a record's string means the polygon
 * numbered i. An update finds the camera's leaf, picks a record there, unpacks its bits into the
 * shared polygon table and then sets the hidden bytes of polygons and nodes from that table. The
 * work is skipped while the chosen string stays the same. Records belong to their nodes, the table
 * to the shared database.
 */
#include "core/pvs/speed_database.h"

#include <cmath>
#include <new>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/log/report.h"
#include "core/math/plane.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/profiler/profiler.h"
#include "core/world/world_state.h"

namespace {

// Clamps first, because converting a double outside the range of float is undefined. A NaN fails
// both tests and passes through.
float to_float(double v) {
    constexpr double limit = 3.4028235e38;
    if (v > limit) v = limit;
    if (v < -limit) v = -limit;
    return static_cast<float>(v);
}

// Both counters are shared by reference through the whole recursion. For a front child with one
// polygon, a root with two and a back child with one, the nodes get 0, 1, 2 and the polygons 0,
// then 1 and 2, then 3.
void number_node(bsp_node *node, int &node_id, int &polygon_index) {
    if (!node) return;
    number_node(node->front, node_id, polygon_index);
    node->pvs_node_id = node_id++;
    for (polygon *p = node->polygons; p; p = p->next) p->pvs_word = polygon_index++;
    number_node(node->back, node_id, polygon_index);
}

// Hidden bytes of the polygons from the table, then of the nodes: a node is hidden when its own
// polygons and both subtrees are (an empty subtree counts as hidden).
bool apply_hidden(bsp_node *node) {
    if (!node) return true;
    bool hidden = apply_hidden(node->front);
    // The call stands before the && so that the back subtree is visited even when the front one is
    // visible; the other way round its hidden bytes would stay stale.
    hidden = apply_hidden(node->back) && hidden;
    const unsigned char *table = speed_database.polygon_table;
    const int length = speed_database.polygon_table_length;
    for (polygon *p = node->polygons; p; p = p->next) {
        const int i = p->pvs_word;
        // A polygon whose number falls outside the table counts as seen, so it is drawn rather
        // than lost.
        const unsigned char seen = i >= 0 && i < length ? table[i] : 1;
        p->pvs_hidden = seen ? 0 : 1;
        if (seen) hidden = false;
    }
    node->pvs_hidden = hidden ? 1 : 0;
    return hidden;
}

void convert_bit_string(const unsigned char *bits) {
    if (!speed_database.polygon_table) {
        reportf("pvs_convert_bit_string_to_array: pvs_polygon_table==NULL !\n");
        return;
    }
    int visible = 0;
    for (int i = 0; i < speed_database.polygon_table_length; ++i) {
        // Entry 10 comes from byte 1, bit 2. The string must hold at least (length + 7) / 8 bytes.
        const unsigned char seen = (bits[i / 8] >> (i % 8)) & 1;
        speed_database.polygon_table[i] = seen;
        visible += seen;
    }
    speed_database.visible_count = visible;
}

}  // namespace

pvs_record *pvs_new_record(const double *point, int string_size) {
    if (string_size < 0) string_size = 0;
    // One block holds the record and its string, so a single j_free releases both and bits must
    // not be freed by itself.
    void *memory = j_alloc(sizeof(pvs_record) + static_cast<std::size_t>(string_size));
    if (!memory) {
        reportf("pvs_new_record: failed allocating mem\n");
        return nullptr;
    }
    auto *record = new (memory) pvs_record{};
    record->bits = static_cast<unsigned char *>(memory) + sizeof(pvs_record);
    for (int i = 0; i < string_size; ++i) record->bits[i] = 0;
    if (point) {
        record->x = to_float(point[0]);
        record->y = to_float(point[1]);
        record->z = to_float(point[2]);
    }
    return record;
}

void pvs_free_record_list(pvs_record *list) {
    while (list) {
        // The link is read before the record that holds it is freed.
        pvs_record *next = list->next;
        j_free(list);
        list = next;
    }
}

void pvs_free_node_records(bsp_node *node) {
    if (!node) return;
    pvs_free_record_list(node->pvs_front_records);
    pvs_free_record_list(node->pvs_back_records);
    node->pvs_front_records = node->pvs_back_records = nullptr;
    node->pvs_front_count = node->pvs_back_count = 0;
}

void pvs_free_tree_records(bsp_node *root) {
    if (!root) return;
    pvs_free_tree_records(root->front);
    pvs_free_tree_records(root->back);
    pvs_free_node_records(root);
}

int pvs_number_tree(bsp_node *root) {
    int node_id = 0, polygon_index = 0;
    number_node(root, node_id, polygon_index);
    return polygon_index;
}

int pvs_count_nodes(const bsp_node *root) { return bsp_count_nodes(root); }

void pvs_add_record_to_node(bsp_node *node, pvs_record *record, const double *point) {
    if (!node || !record) return;
    // A point on the plane goes to the front list. pvs_get_nearest_record makes the same test, and
    // the two must agree or a record would be searched for on the wrong side.
    if (get_plane_point_relation_exact(node->plane, point) == PLANE_SIDE_NEGATIVE) {
        record->next = node->pvs_back_records;
        node->pvs_back_records = record;
        ++node->pvs_back_count;
    } else {
        record->next = node->pvs_front_records;
        node->pvs_front_records = record;
        ++node->pvs_front_count;
    }
}

pvs_record *pvs_get_nearest_record(bsp_node *root, const double *point) {
    bsp_node *node = bsp_find_leaf_for_point(root, point);
    if (!node) return nullptr;
    pvs_record *list = get_plane_point_relation_exact(node->plane, point) == PLANE_SIDE_NEGATIVE
                           ? node->pvs_back_records
                           : node->pvs_front_records;
    const float x = to_float(point[0]), y = to_float(point[1]), z = to_float(point[2]);
    pvs_record *best = nullptr;
    float best_distance = 0;
    for (pvs_record *r = list; r; r = r->next) {
        const float dx = r->x - x, dy = r->y - y, dz = r->z - z;
        // Squared distances order the records just as true ones would, so no root is taken:
        // offsets 3, 4, 0 give 25.
        const float distance = dx * dx + dy * dy + dz * dz;
        if (!best || distance < best_distance) {
            best = r;
            best_distance = distance;
        }
    }
    return best;
}

unsigned char *pvs_get_visibility_string(bsp_node *root, const double *point) {
    pvs_record *r = pvs_get_nearest_record(root, point);
    return r ? r->bits : nullptr;
}

void pvs_mark_polygon_seen(unsigned char *string, const polygon *p) {
    if (!string || !p || !world_lists.main_module || p->module != world_lists.main_module) return;
    const int i = p->pvs_word;
    if (i < 0) return;
    // Polygon 10 sets mask 4 in byte 1. The string's length is not known here, so the caller must
    // size it for the tree's polygon count.
    string[i / 8] = static_cast<unsigned char>(string[i / 8] | (1u << (i % 8)));
}

void pvs_update_for_location(const double *point) {
    bsp_node *root = world_lists.main_module ? world_lists.main_module->bsp_root : nullptr;
    unsigned char *s = pvs_get_visibility_string(root, point);
    // Comparing addresses is enough: the same string means the hidden bytes already match it. Code
    // that replaces the records must reset current_string.
    if (s == speed_database.current_string) return;
    speed_database.current_string = s;
    if (!s) {
        speed_database.active = 0;
        return;
    }
    speed_database.active = 1;
    const char *label = "pvs realtime calculations";
    // start_measuring switches a profiler that is off back on, so with the profiler off it is not
    // called at all and -3 stands in for the chunk.
    const int found = profiler.off ? -3 : find_chunk_by_name(label);
    const int chunk = profiler.off ? -3 : start_measuring(found >= 0 ? found : -1, label);
    convert_bit_string(s);
    apply_hidden(root);
    if (chunk >= 0) end_measuring(chunk);
}

void pvs_release_database() {
    j_free(speed_database.polygon_table);
    speed_database.polygon_table = nullptr;
    speed_database.polygon_table_length = 0;
    speed_database.enabled = speed_database.active = 0;
    speed_database.current_string = nullptr;
    speed_database.visible_count = 0;
}
