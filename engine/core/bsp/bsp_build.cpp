#include "core/bsp/bsp_build.h"

#include <algorithm>
#include <cmath>

#include "core/bsp/bsp_node.h"
#include "core/bsp/bsp_planes.h"
#include "core/bsp/piece_families.h"
#include "core/bsp/static_object.h"
#include "core/log/host_progress.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/math/plane.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"

namespace {

struct build_item {
    bsp_node *node;
    polygon *list;
    int level;
};

void push(polygon **list, polygon *p) {
    p->next = *list;
    *list = p;
}

// Every polygon of the list goes into the node as it is.
void keep_in_node(bsp_node *node, polygon *list) {
    while (list) {
        polygon *next = list->next;
        bsp_node_add_polygon(node, list);
        list = next;
    }
}

bool usable_plane(const double *plane) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(plane[i])) return false;
    const double length = plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2];
    return std::fabs(length - 1.0) < 1e-6;
}

// The node's plane from the cache or from the search; a cache that cannot give one is reported and
// the build searches from here on.
void choose_plane(bsp_node *node, const polygon *list, bsp_build_run &run) {
    if (!run.search) {
        const double *at = run.planes + run.read_position;
        if (run.read_position + 4 <= run.plane_doubles && usable_plane(at)) {
            for (int i = 0; i < 4; ++i) node->plane[i] = at[i];
            run.read_position += 4;
            if (run.written) run.written->insert(run.written->end(), node->plane, node->plane + 4);
            return;
        }
        reportf("\nbuild_bsp_tree_recursive: bsp file out of range. Try deleting the bsp file !!!\n");
        run.search = 1;
        run.read_failed = 1;
    }
    get_partition_plane(list, node->plane);
    if (run.written) run.written->insert(run.written->end(), node->plane, node->plane + 4);
}

void split_into(polygon *p, const double *plane, polygon **front, polygon **back, piece_families &families) {
    --log_window.progress;
    log_window_update_progress();
    polygon *front_piece = init_poly();
    polygon *back_piece = init_poly();
    // The pieces join the polygon's family through `families` (see piece_families.h).
    if (!front_piece || !back_piece || split_polygon(p, plane, front_piece, back_piece, 0, std::min(split_polygon_tolerance, bsp_precision)) != 0) {
        // Nothing is lost: the polygon goes on whole.
        free_polygon(front_piece);
        free_polygon(back_piece);
        push(front, p);
        return;
    }
    families.split(p, front_piece, back_piece);
    free_polygon(p);
    if (front_piece->num_points < 3) {
        reportf("build_bsp_tree_recursive: only %d points in front piece\n", front_piece->num_points);
        free_polygon(front_piece);
    } else {
        push(front, front_piece);
    }
    if (back_piece->num_points < 3) {
        reportf("build_bsp_tree_recursive: only %d points in back piece\n", back_piece->num_points);
        free_polygon(back_piece);
    } else {
        push(back, back_piece);
    }
}

bsp_node *new_child(bsp_node *parent) {
    bsp_node *child = init_bsp_node();
    if (child) child->parent = parent;
    return child;
}

// One node: its plane, its own polygons, and the lists of its two children (returned).
void build_node(const build_item &item, bsp_build_run &run, polygon **front, polygon **back, piece_families &families) {
    bsp_node *node = item.node;
    if (item.level + 1 > run.max_depth) run.max_depth = item.level + 1;
    choose_plane(node, item.list, run);
    bool on_plane = false;
    for (polygon *p = item.list; p;) {
        polygon *next = p->next;
        p->next = nullptr;
        switch (get_plane_poly_relations(node->plane, p, bsp_precision)) {
        case PLANE_SIDE_ON:
            bsp_node_add_polygon(node, p);
            on_plane = true;
            ++log_window.progress;
            if (run.search) log_window_update_progress();
            host_progress_advance(++run.progress_done, run.progress_total);
            break;
        case PLANE_SIDE_POSITIVE: push(front, p); break;
        case PLANE_SIDE_NEGATIVE: push(back, p); break;
        default:
            --run.progress_done;
            split_into(p, node->plane, front, back, families);
        }
        p = next;
    }
    // A plane that takes nothing and leaves everything on one side (the fallback plane of a list
    // without candidates) would hand the same list down for ever: the list stays here as a leaf.
    if (!on_plane && (!*front || !*back)) {
        keep_in_node(node, *front ? *front : *back);
        *front = *back = nullptr;
        return;
    }
    // A node with two children keeps no polygons of its own.
    if (*front && *back && node->polygons) {
        polygon **tail = front;
        while (*tail) tail = &(*tail)->next;
        *tail = node->polygons;
        node->polygons = nullptr;
    }
}

}  // namespace

void build_bsp_tree(bsp_node *root, polygon *list, bsp_build_run &run) {
    if (!root || !list) return;
    std::vector<build_item> pending{{root, list, 0}};
    piece_families families;  // written into the pieces when it goes
    while (!pending.empty()) {
        const build_item item = pending.back();
        pending.pop_back();
        if (item.level >= run.depth_limit) {
            if (!run.depth_limit_reached)
                reportf("build_bsp_tree_recursive: Recursion is too deep, aborting !!!\n(If your world is big just "
                        "increase to limits on the recursion depth\n");
            run.depth_limit_reached = 1;
            keep_in_node(item.node, item.list);
            continue;
        }
        polygon *front = nullptr, *back = nullptr;
        build_node(item, run, &front, &back, families);
        bsp_node *front_child = front ? new_child(item.node) : nullptr;
        bsp_node *back_child = back ? new_child(item.node) : nullptr;
        if ((front && !front_child) || (back && !back_child)) {
            // Without memory for a child the lists stay in the node.
            keep_in_node(item.node, front);
            keep_in_node(item.node, back);
            bsp_free_tree(front_child);
            bsp_free_tree(back_child);
            continue;
        }
        item.node->front = front_child;
        item.node->back = back_child;
        // The front subtree is built before the back subtree.
        if (back) pending.push_back({back_child, back, item.level + 1});
        if (front) pending.push_back({front_child, front, item.level + 1});
    }
}

void insert_object_to_bsp_tree(bsp_node *root, static_object *object) {
    if (!root || !object) return;
    bsp_node *node = root;
    for (;;) {
        if (node->objects) {
            bsp_node_add_object(node, object);
            reportf("insert_object_to_bsp_tree: object list longer then 1!\n");
            return;
        }
        const int side = get_plane_point_relation_exact(node->plane, object->matrix + 12);
        if (side == PLANE_SIDE_ON) {
            bsp_node_add_object(node, object);
            return;
        }
        bsp_node **next = side == PLANE_SIDE_POSITIVE ? &node->front : &node->back;
        if (!*next) {
            bsp_node *child = new_child(node);
            if (!child) {
                bsp_node_add_object(node, object);
                return;
            }
            *next = child;
            bsp_node_add_object(child, object);
            return;
        }
        node = *next;
    }
}
