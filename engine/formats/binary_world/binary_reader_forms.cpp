// The form a read binary world takes: groups again in editor mode, object modules and the stored
// BSP tree in viewer mode.
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/bsp/bsp_build.h"
#include "core/bsp/bsp_modules_build.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/bsp/world_signature.h"
#include "core/camera/camera.h"
#include "core/files/file_helpers.h"
#include "core/frame/world_status.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/log/engine_log_text.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/point_moves.h"
#include "core/polygons/polygon.h"
#include "core/pvs/speed_database_file.h"
#include "core/text/jstring.h"
#include "core/tracks/track.h"
#include "core/world/load_options.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/binary_world/binary_hooks.h"
#include "formats/binary_world/binary_layout.h"
#include "formats/binary_world/binary_reader_state.h"
#include "formats/binary_world/binary_settings.h"
#include "core/colour/pixel16.h"

namespace bwf::reading {

// Editor mode: the file's dynamic objects become groups again; their polygons go back to world
// coordinates and stay on the main root list.
void reader::editor_form(polygon **root_list) {
    std::vector<group *> done;
    for (polygon *p = *root_list; p; p = p->next) {
        dynamic_object *o = p->rare().owner;
        if (!o) continue;
        note_point_positions_changed();
        for (point *q = p->points; q; q = q->next) {
            double v[3] = {q->x, q->y, q->z};
            mul_vec_mat2(v, o->transformation);
            q->x = v[0], q->y = v[1], q->z = v[2];
        }
        calculate_poly_plane_quietly(p);
        polygon_calculate_bounding_box(p, 1);
        disable_when_without_plane(p, true);
        for (group *g = p->group; g; g = g->father) {
            if (!g->dynamic) continue;
            bool seen = false;
            for (group *d : done) seen = seen || d == g;
            if (!seen) {
                done.push_back(g);
                group_set_values_from_object(g, o);
                g->dynamic = 1;
                j_free(g->track_name);
                g->track_name = o->track_name ? j_strdup(o->track_name) : nullptr;
                std::memcpy(group_reference_point(g), o->total_move + 12, sizeof(group_point::xyz));
            }
            break;
        }
    }
    for (polygon *p = *root_list; p; p = p->next) {
        p->set_rare(&polygon_rare::owner, nullptr);
        p->next_in_all = p->next;
    }
    polygon_list_places_forget(nullptr);
    for (camera *c = world_lists.cameras; c; c = c->next) c->chased_object = nullptr;
    while (dynamic_object *o = world_lists.dynamic_objects) dynamic_delete(o, "bfl_read_world");
    if (world_lists.main_module) bsp_calculate_bounding_boxes(world_lists.main_module->bsp_root);
    delete_illegal_polygons_in_all_modules();
    polygon_list_sort_by_bitmap(root_list);
}

// Builds the main tree from the node records, without recursion: node 1 is the root, and every
// child's number must come after its parent's (pre-order), so a record cannot lead back up the tree.
// The tree is no deeper than a build makes one: every later walk of it recurses.
// `placed` marks each polygon put into a node. False when the records do not form a tree.
bool reader::read_tree(bsp_node *root, std::vector<char> &placed) {
    const extent &e = ext_[SECTION_BSP_NODES];
    const std::size_t count = static_cast<std::size_t>(e.count);
    std::vector<node_record> nodes(count);
    for (std::size_t i = 0; i < count; ++i) {
        byte_source s = at(e.offset + static_cast<std::int64_t>(i) * e.record);
        get_node(s, nodes[i]);
        for (double v : nodes[i].plane)
            if (!std::isfinite(v)) return false;
    }
    std::vector<char> used(count, 0);
    struct pending {
        std::size_t index;
        bsp_node *node;
        int level;
    };
    std::vector<pending> stack{{0, root, 0}};
    used[0] = 1;
    while (!stack.empty()) {
        auto [index, node, level] = stack.back();
        stack.pop_back();
        const node_record &r = nodes[index];
        std::memcpy(node->plane, r.plane, sizeof node->plane);
        polygon **tail = &node->polygons;
        for (std::int32_t ref = r.first_polygon; ref != 0;) {
            if (ref < 1 || static_cast<std::size_t>(ref) > polygons_.size()) return false;
            polygon *p = polygons_[static_cast<std::size_t>(ref) - 1];
            if (!p || placed[static_cast<std::size_t>(ref) - 1] || p->rare().owner || in_chain_[static_cast<std::size_t>(ref) - 1])
                return false;
            placed[static_cast<std::size_t>(ref) - 1] = 1;
            *tail = p;
            tail = &p->next;
            const polygon_record &pr = records_[static_cast<std::size_t>(ref) - 1];
            ref = (pr.mask & MASK_LIST_NEXT) ? static_cast<std::int32_t>(pr.list_next) : 0;
        }
        *tail = nullptr;
        for (int side = 0; side < 2; ++side) {
            const std::int32_t child = side == 0 ? r.back : r.front;
            if (child == 0) continue;
            if (child < 1 || static_cast<std::size_t>(child) > count || static_cast<std::size_t>(child) <= index + 1 ||
                used[static_cast<std::size_t>(child) - 1])
                return false;
            if (level >= bsp_depth_limit) {
                error("bfl_read_world: the BSP tree is deeper than a build makes one\n");
                return false;
            }
            used[static_cast<std::size_t>(child) - 1] = 1;
            bsp_node *n = init_bsp_node();
            if (!n) return false;
            n->parent = node;
            (side == 0 ? node->back : node->front) = n;
            stack.push_back({static_cast<std::size_t>(child) - 1, n, level + 1});
        }
    }
    return true;
}

// Viewer mode: the objects' polygons go to their modules, the others into the stored tree.
void reader::viewer_form(polygon **root_list) {
    world_module *main = world_lists.main_module;
    bsp_node *root = main ? main->bsp_root : nullptr;
    std::vector<polygon *> statics;
    for (std::size_t i = 0; i < polygons_.size(); ++i) {
        polygon *p = polygons_[i];
        if (!p || in_chain_[i]) continue;
        p->next = nullptr;
        if (p->rare().owner && p->rare().owner->module && p->rare().owner->module->bsp_root) {
            polygon_add_to_list_by_bitmap(&p->rare().owner->module->bsp_root->polygons, p);
            p->module = p->rare().owner->module;
        } else {
            p->set_rare(&polygon_rare::owner, nullptr);
            p->module = main;
            statics.push_back(p);
        }
        for (polygon *patch = p->rare().next_patch; patch; patch = patch->rare().next_patch) {
            patch->set_rare(&polygon_rare::owner, p->rare().owner);
            patch->module = p->module;
        }
    }
    // Copies made for shared models live only in editor mode; none exist here.
    *root_list = nullptr;
    for (world_module *m = world_lists.modules; m; m = m->next) {
        if (m == main || !m->bsp_root) continue;
        bsp_calculate_bounding_boxes(m->bsp_root);
        bsp_update_polygons_fade_distance(m->bsp_root);
        set_bsp_nodes_visibility(m->bsp_root);
    }
    log_window_set_progress_caption("BSP Tree");
    bool tree = false;
    if (ext_[SECTION_BSP_NODES].count >= 2 && root) {
        std::vector<char> placed(polygons_.size(), 0);
        tree = read_tree(root, placed);
        if (tree) {
            // A static polygon that no node lists still belongs to the world: the root keeps it.
            polygon **tail = &root->polygons;
            while (*tail) tail = &(*tail)->next;
            for (std::size_t i = 0; i < polygons_.size(); ++i) {
                polygon *p = polygons_[i];
                if (!p || placed[i] || p->module != main) continue;
                *tail = p;
                tail = &p->next;
            }
            *tail = nullptr;
        } else {
            error("bfl_read_world: the BSP node records do not form a tree\n");
            result_ = -1;
            bsp_free_tree(root->back);
            bsp_free_tree(root->front);
            root->back = root->front = nullptr;
            for (polygon *p : statics) p->next = nullptr;
        }
    }
    if (!tree) {
        for (std::size_t i = statics.size(); i-- > 0;) statics[i]->next = i + 1 < statics.size() ? statics[i + 1] : nullptr;
        *root_list = statics.empty() ? nullptr : statics.front();
    }
    // A file without a stored tree (an editor save) gets its trees built as a text world does; the
    // build keeps the world signature. A stored tree's signature is computed from it.
    // A file already refused is not built: the world is dropped, and a tree over what a damaged
    // file holds can take long (pieces split again and again).
    const bool build = !tree && ext_[SECTION_BSP_NODES].count < 2 && root && result_ == 0;
    if (build) {
        delete_illegal_polygons_in_all_modules();
        build_modules_bsp_trees(world_lists.modules, main);
    } else {
        calculate_world_signature(world_lists.modules, load_options.world_signature);
    }
    modules_count_polygons(world_lists.modules);
    modules_count_bsp_nodes(world_lists.modules);
    if (root && !build) {
        bsp_calculate_bounding_boxes(root);
        bsp_update_polygons_fade_distance(root);
        set_bsp_nodes_visibility(root);
    }
    delete_illegal_polygons_in_all_modules();
    load_speed_database();
}

// The speed database beside the world, checked whole (signature, polygon count, node ids, size)
// before any of it is attached to the main tree.
void reader::load_speed_database() {
    if (!world_lists.world_file_path) return;
    const std::string path = std::string(world_lists.world_file_path) + ".speed";
    if (!file_exists(path.c_str())) return;
    char *bytes = nullptr;
    std::size_t size = 0;
    if (load_file_to_memory(path.c_str(), &bytes, &size) != 0) {
        reportf("pvs_load_pvs_database: %s cannot be read; the world loads without it\n", path.c_str());
        return;
    }
    speed_database_load_from_bytes(reinterpret_cast<const unsigned char *>(bytes), size);
    j_free(bytes);
}

}  // namespace bwf::reading
