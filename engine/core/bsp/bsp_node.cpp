/*
 * Makes, fills, measures, copies and frees the nodes of a BSP tree, whose polygons and objects
 * hang in linked lists. The tree walks are mostly recursive and take a null root as an empty tree.
 * The measures work from the bottom up: polygon fade distances must be current before a node's
 * largest one is taken, and a node's box is made from the boxes of its children and placed objects
 * and from its polygons. A placed object refers to a module with a tree of its own, which the
 * walks that include objects enter once for each placement. Code that relinks a polygon list also
 * notifies the group index.
 */
#include "core/bsp/bsp_node.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <new>

#include "core/groups/group_index.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_patches.h"
#include "core/pvs/speed_database.h"
#include "core/bsp/static_object.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/objects/dynamic_object.h"
#include "core/world/world_state.h"

namespace {

// This is the largest float. A box that starts with it as minimum and its negative as maximum
// takes on the first thing it is widened by, and a box left empty changes nothing when a parent is
// widened by it.
constexpr double empty_box_min = 3.4028234663852886e38;

void report_failure(const char *text) {
    if (report_switch) report_error(1, text);
}

template <typename Visit>
void for_each_polygon(bsp_node *node, const Visit &visit) {
    for (polygon *p = node->polygons; p;) {
        polygon *next = p->next;  // the visit may replace p in the list
        visit(p);
        p = next;
    }
}

// A triangle of the fan of `source`: its points first, k + 1 and k + 2 (counting from 1), and every
// other attribute of the source. NULL when it cannot be made.
polygon *fan_triangle(const polygon *source, int k) {
    polygon *triangle = init_poly();
    if (!triangle) return nullptr;
    polygon_copy_values(triangle, source);
    // These count from 0, so k = 1 takes the points 0, 1 and 2.
    const int corners[3] = {0, k, k + 1};
    for (int corner : corners) {
        if (polygon_add_point_copy(triangle, polygon_get_nth_point(source, corner)) != 0) {
            free_polygon(triangle);
            return nullptr;
        }
    }
    return triangle;
}

// Replaces *link (a polygon of more than n points) by its fan of triangles in the same place.
void replace_by_fan(polygon **link) {
    polygon *source = *link;
    polygon *family = source->rare().family_head;
    polygon **tail = link;
    // A polygon of n points gives n - 2 triangles: five points give 0-1-2, 0-2-3 and 0-3-4. A
    // triangle that cannot be made is left out and the others still go in.
    for (int k = 1; k + 1 < source->num_points; ++k) {
        polygon *triangle = fan_triangle(source, k);
        if (!triangle) continue;
        // The triangle starts as a copy of the source's attributes, so family links are cleared
        // before it joins the family as a member of its own.
        triangle->set_rare(&polygon_rare::family_head, nullptr);
        triangle->set_rare(&polygon_rare::family_next, nullptr);
        if (add_polygon_family_list(&family, triangle) != 0)
            report_failure("limit_num_of_points_in_polys_in_list: add_polygon_family_list() failed\n");
        // Each triangle is tied to the rest of the list at once, so the list is whole after every
        // step. The first one takes the source's place, because tail starts at link.
        triangle->next = source->next;
        *tail = triangle;
        tail = &triangle->next;
    }
    *tail = source->next;
    if (source->rare().family_head && polygon_remove_from_family_list(&family, source) != 0)
        report_failure("limit_num_of_points_in_polys_in_list: internal error\n");
    // The polygons behind the source now belong to the last triangle, so the source lets go of
    // them before it is freed.
    source->next = nullptr;
    free_polygon(source);
}

void limit_num_of_points_in_polys_in_list(polygon **list, int n) {
    group_membership_list_changed(list);
    // The walk holds the address of the link and not the polygon, so the first polygon of the list
    // is replaced in the same way as a later one.
    for (polygon **link = list; *link;) {
        polygon *p = *link;
        if (p->num_points <= n) {
            link = &p->next;
            continue;
        }
        // The polygon behind the replaced one marks where the walk goes on. The new triangles are
        // skipped, so a limit below 3 cannot split them again without end.
        polygon *after = p->next;
        replace_by_fan(link);
        while (*link != after) link = &(*link)->next;
    }
}

void widen(double *min, double *max, const double *lo, const double *hi) {
    for (int axis = 0; axis < 3; ++axis) {
        min[axis] = std::min(min[axis], lo[axis]);
        max[axis] = std::max(max[axis], hi[axis]);
    }
}

// A missing child counts as depth 0, so the smallest depth is not that of the nearest leaf: a node
// whose only child has depths 3 and 3 gets a maximum of 4 and a minimum of 1.
int depth_walk(const bsp_node *node, int *max_depth, int *min_depth) {
    if (!node) {
        *max_depth = *min_depth = 0;
        return 0;
    }
    int front_max, front_min, back_max, back_min;
    const int count = 1 + depth_walk(node->front, &front_max, &front_min) + depth_walk(node->back, &back_max, &back_min);
    *max_depth = 1 + std::max(front_max, back_max);
    *min_depth = 1 + std::min(front_min, back_min);
    return count;
}

}  // namespace

bsp_node *init_bsp_node() {
    void *memory = j_alloc(sizeof(bsp_node));
    if (!memory) {
        report_failure("init_bsp_node: failed to alloc mem\n");
        return nullptr;
    }
    // The node is constructed in memory from j_alloc, so it must be given back with j_free, as
    // free_bsp_node does, and not with delete.
    return new (memory) bsp_node{};
}

// Frees the node with its polygons, objects and PVS records. Its children and dynamic objects are
// left alone, and the parent's link to it is not cleared.
void free_bsp_node(bsp_node *node) {
    if (!node) return;
    polygon_list_free(node->polygons);
    free_object_list(node->objects);
    pvs_free_node_records(node);
    j_free(node);
}

void bsp_free_tree(bsp_node *root) {
    if (!root) return;
    // Children go first, because their addresses are lost with the node. A caller that frees part
    // of a tree must clear the parent's link itself.
    bsp_free_tree(root->back);
    bsp_free_tree(root->front);
    free_bsp_node(root);
}

void bsp_node_add_object(bsp_node *node, static_object *object) {
    if (node) object_add_to_list(&node->objects, object);
}

// Keeps polygons of one bitmap next to each other. In a list A1 B1, a new A2 goes behind A1,
// giving A1 A2 B1, while a polygon with a new bitmap C goes to the head. The polygon's next link
// is overwritten, so a caller walking a list must read it before the call.
void bsp_node_add_polygon(bsp_node *node, polygon *p) {
    if (!node || !p) return;
    p->loose = 0;
    for (polygon *q = node->polygons; q; q = q->next) {
        if (q->bitmap == p->bitmap) {
            p->next = q->next;
            q->next = p;
            group_membership_list_changed(&node->polygons);
            return;
        }
    }
    p->next = node->polygons;
    node->polygons = p;
    group_membership_list_changed(&node->polygons);
}

int bsp_count_nodes(const bsp_node *root) {
    return root ? 1 + bsp_count_nodes(root->front) + bsp_count_nodes(root->back) : 0;
}

int bsp_count_polygons(const bsp_node *root) {
    if (!root) return 0;
    return polygon_list_count(root->polygons) + bsp_count_polygons(root->front) + bsp_count_polygons(root->back);
}

// Counts a module's nodes again for every placement: a module of 10 nodes placed three times adds
// 30. The recursion ends only if no module contains itself through its objects.
int bsp_count_nodes_with_objects(const bsp_node *root) {
    if (!root) return 0;
    int count = 1 + bsp_count_nodes_with_objects(root->front) + bsp_count_nodes_with_objects(root->back);
    for (const static_object *o = root->objects; o; o = o->next)
        if (o->module) count += bsp_count_nodes_with_objects(o->module->bsp_root);
    return count;
}

int bsp_count_polygons_with_objects(const bsp_node *root) {
    if (!root) return 0;
    int count = polygon_list_count(root->polygons) + bsp_count_polygons_with_objects(root->front) +
                bsp_count_polygons_with_objects(root->back);
    for (const static_object *o = root->objects; o; o = o->next)
        if (o->module) count += bsp_count_polygons_with_objects(o->module->bsp_root);
    return count;
}

// Numbers the node first, then the back subtree, then the front one, and returns the next free
// number. From 0, a root with two leaves gets 0, its back child 1 and its front child 2, and the
// result is 3.
int bsp_set_nodes_index(bsp_node *root, int first) {
    if (!root) return first;
    root->save_index = first;
    return bsp_set_nodes_index(root->front, bsp_set_nodes_index(root->back, first + 1));
}

// Moves the polygons out of the tree and leaves the nodes standing empty. Each node's list is put
// before what is already collected, so the result runs root, front subtree, back subtree, then the
// caller's earlier entries.
void bsp_collect_polygons(bsp_node *root, polygon **list) {
    if (!root || !list) return;
    bsp_collect_polygons(root->back, list);
    bsp_collect_polygons(root->front, list);
    if (!root->polygons) return;
    polygon *last = root->polygons;
    while (last->next) last = last->next;
    last->next = *list;
    *list = root->polygons;
    root->polygons = nullptr;
    group_membership_changed();
}

// Appends from *count on, so the caller sets the start value and provides room for
// bsp_count_polygons(root) more entries. The polygons stay in their nodes.
void bsp_get_all_polygons(const bsp_node *root, polygon **array, int *count) {
    if (!root) return;
    bsp_get_all_polygons(root->front, array, count);
    bsp_get_all_polygons(root->back, array, count);
    for (polygon *p = root->polygons; p; p = p->next) array[(*count)++] = p;
}

// A null name matches the first polygon met; with a name given, unnamed polygons are passed over.
// The node's own list comes before the front subtree, and that before the back.
polygon *bsp_find_polygon_by_name(const bsp_node *root, const char *name) {
    if (!root) return nullptr;
    for (polygon *p = root->polygons; p; p = p->next)
        if (!name || (p->name && jstricmp(p->name, name) == 0)) return p;
    if (polygon *p = bsp_find_polygon_by_name(root->front, name)) return p;
    return bsp_find_polygon_by_name(root->back, name);
}

int bsp_contains_polygon(const bsp_node *root, const polygon *p) {
    if (!root) return 0;
    if (bsp_contains_polygon(root->front, p) || bsp_contains_polygon(root->back, p)) return 1;
    for (const polygon *q = root->polygons; q; q = q->next)
        if (q == p) return 1;
    return 0;
}

void bsp_set_bitmap_fill(bsp_node *root, bitmap_texture *bitmap) {
    if (!root) return;
    bsp_set_bitmap_fill(root->front, bitmap);
    bsp_set_bitmap_fill(root->back, bitmap);
    // The bitmaps table sets the hook when it makes its first bitmap, so a bitmap implies it.
    if (!bitmap || !polygon_bitmap_fill) return;
    for (polygon *p = root->polygons; p; p = p->next) polygon_bitmap_fill(p, bitmap);
}

void bsp_update_polygons_fade_distance(bsp_node *root) {
    if (!root) return;
    bsp_update_polygons_fade_distance(root->back);
    bsp_update_polygons_fade_distance(root->front);
    for_each_polygon(root, polygon_calculate_fade_distance);
}

void bsp_limit_num_of_points(bsp_node *root, int n) {
    if (!root) return;
    bsp_limit_num_of_points(root->back, n);
    bsp_limit_num_of_points(root->front, n);
    limit_num_of_points_in_polys_in_list(&root->polygons, n);
}

int bsp_get_depths(const bsp_node *root, int *max_depth, int *min_depth) {
    // depth_walk always writes through its pointers, so locals stand between it and callers that
    // pass null for a depth they do not want.
    int max_d = 0, min_d = 0;
    const int count = depth_walk(root, &max_d, &min_d);
    if (max_depth) *max_depth = max_d;
    if (min_depth) *min_depth = min_d;
    return count;
}

polygon *bsp_next_in_node(const polygon *p) { return p->next; }

bsp_node *bsp_find_leaf_for_point(bsp_node *root, const double *point) {
    bsp_node *node = root;
    while (node && (node->front || node->back)) {
        // A point on the plane goes to the front only when both children exist; with one child the
        // search ends here. This follows build_node, which leaves polygons on the plane in a node
        // with fewer than two children and otherwise sends them to the front. The result can
        // therefore be an inner node, as it also is when the child on the point's side is missing.
        const int side = get_plane_point_relation_exact(node->plane, point);
        bsp_node *next = side == PLANE_SIDE_POSITIVE ? node->front
                         : side == PLANE_SIDE_NEGATIVE ? node->back
                         : node->back ? node->front
                                      : nullptr;
        if (!next) return node;
        node = next;
    }
    return node;
}

namespace {

// Stores the node's largest fade distance below it; a value out of range is reported and held.
double store_max_fade_distance(bsp_node *root, double value) {
    if (value < 0 || value > 1e150) {
        report_failure("set_bsp_nodes_visibility: fatal error\n");
        // The rejected value is a detail for the engine log, not a second error of its own.
        char rejected[400];
        std::snprintf(rejected, sizeof rejected, "max=%lf\n", value);
        write_engine_log_text(rejected);
        // The held value lies inside the accepted range, so a parent that takes it over does not
        // report it a second time.
        value = 1e50;
    }
    root->max_fade_distance = value;
    return value;
}

// Widens the box by the polygon: by its own box when that is known to hold, else by its points. A
// polygon's box keeps the first of equal coordinates as the walk over its points does, so the
// node's box comes out the same to the bit.
void widen_by_polygon(double *min, double *max, const polygon *p, bool from_polygon_boxes) {
    // The stored box is used only while it is valid and the polygon is not rotated; otherwise the
    // points decide, even when polygon boxes were asked for.
    if (from_polygon_boxes && p->box_valid && !p->rotated) {
        widen(min, max, p->box, p->box + 3);
        return;
    }
    for (const point *q = p->points; q; q = q->next) {
        const double at[3] = {q->x, q->y, q->z};
        widen(min, max, at, at);
    }
}

void store_box(bsp_node *root, const double *min, const double *max, int polygon_count) {
    for (int axis = 0; axis < 3; ++axis) {
        root->box_min[axis] = root->second_box_min[axis] = min[axis];
        root->box_max[axis] = root->second_box_max[axis] = max[axis];
    }
    // Only a node without children and objects and with at most one polygon gets 0.
    root->box_test = (root->front || root->back || root->objects || polygon_count >= 2) ? 1 : 0;
}

}  // namespace

// Needs current fade distances in the polygons, which bsp_update_polygons_fade_distance sets. A
// missing child gives 0, so a node's result does not fall below 0. The trees of placed modules get
// their values stored on the way as well.
double set_bsp_nodes_visibility(bsp_node *root) {
    if (!root) return 0;
    double value = set_bsp_nodes_visibility(root->back);
    for (const polygon *p = root->polygons; p; p = p->next) value = std::max(value, p->fade_distance);
    value = std::max(value, set_bsp_nodes_visibility(root->front));
    for (const static_object *o = root->objects; o; o = o->next)
        if (o->module) value = std::max(value, set_bsp_nodes_visibility(o->module->bsp_root));
    return store_max_fade_distance(root, value);
}

namespace {

void calculate_bounding_boxes(bsp_node *root, bool from_polygon_boxes) {
    if (!root) return;
    double min[3] = {empty_box_min, empty_box_min, empty_box_min};
    double max[3] = {-empty_box_min, -empty_box_min, -empty_box_min};
    // The children come first, because their finished boxes are read just below.
    calculate_bounding_boxes(root->back, from_polygon_boxes);
    calculate_bounding_boxes(root->front, from_polygon_boxes);
    if (root->back) widen(min, max, root->back->box_min, root->back->box_max);
    if (root->front) widen(min, max, root->front->box_min, root->front->box_max);
    int polygon_count = 0;
    for (const polygon *p = root->polygons; p; p = p->next, ++polygon_count)
        widen_by_polygon(min, max, p, from_polygon_boxes);
    for (static_object *o = root->objects; o; o = o->next) {
        // An object without a tree adds nothing, and its own box is left as it was.
        if (!o->module || !o->module->bsp_root) continue;
        const bsp_node *placed = o->module->bsp_root;
        // The module's box must be new before it is carried through the object's matrix; `placed`
        // is the same node, so the lines below read the fresh values.
        calculate_bounding_boxes(o->module->bsp_root, from_polygon_boxes);
        mul_vec_mat3(o->box_min, placed->box_min, o->matrix);
        mul_vec_mat3(o->box_max, placed->box_max, o->matrix);
        // The matrix can reverse an axis: a half turn about z takes x from 1 and 5 to -1 and -5,
        // and the swap puts the smaller one back into box_min.
        for (int axis = 0; axis < 3; ++axis)
            if (o->box_min[axis] > o->box_max[axis]) std::swap(o->box_min[axis], o->box_max[axis]);
        widen(min, max, o->box_min, o->box_max);
    }
    store_box(root, min, max, polygon_count);
}

}  // namespace

// Goes by the points of every polygon, so it does not depend on the polygons' own boxes being
// current.
void bsp_calculate_bounding_boxes(bsp_node *root) { calculate_bounding_boxes(root, false); }

void bsp_calculate_bounding_boxes_from_polygon_boxes(bsp_node *root) { calculate_bounding_boxes(root, true); }

// Does in one pass over the polygons what the fade, box and visibility walks do for a whole tree,
// which works only for a root without children or objects. `order` must hold the root's polygons,
// since the box and the polygon count come from it and not from the root's list.
void bsp_prepare_flat_root(bsp_node *root, const std::vector<polygon *> &order) {
    assert(!root->front && !root->back && !root->objects);
    double min[3] = {empty_box_min, empty_box_min, empty_box_min};
    double max[3] = {-empty_box_min, -empty_box_min, -empty_box_min};
    double fade = 0;
    visit_polygons_in_order(order, [&](polygon *p) {
        // The distance is calculated before the maximum below reads it.
        polygon_calculate_fade_distance(p);
        widen_by_polygon(min, max, p, true);
        fade = std::max(fade, p->fade_distance);
    });
    store_box(root, min, max, static_cast<int>(order.size()));
    // As the walk of the tree takes the missing front child: a largest fade of 0.
    store_max_fade_distance(root, std::max(fade, 0.0));
}

bsp_node *bsp_duplicate(const bsp_node *root) {
    if (!root) return nullptr;
    bsp_node *copy = init_bsp_node();
    if (!copy) return nullptr;
    *copy = *root;
    // The assignment above also copied the links. They are cleared so that the two nodes never own
    // the same lists or records; objects, dynamic objects and PVS records are not carried over.
    // Plane, boxes and the other plain values stay.
    copy->polygons = nullptr;
    copy->objects = nullptr;
    copy->dynamic_objects[0] = copy->dynamic_objects[1] = nullptr;
    copy->parent = copy->front = copy->back = nullptr;
    copy->pvs_front_records = copy->pvs_back_records = nullptr;
    copy->pvs_front_count = copy->pvs_back_count = 0;
    for (const polygon *p = root->polygons; p; p = p->next) {
        polygon *twin = duplicate_polygon(p);
        if (!twin) {
            report_failure("bsp_duplicate: failed to duplicate polygon, recovering\n");
            // The copy goes on without this polygon, so it can hold fewer than the source.
            continue;
        }
        // Each twin goes to the head, so the order is reversed: A B C becomes C B A. Polygons of
        // one bitmap remain neighbours.
        twin->next = copy->polygons;
        copy->polygons = twin;
        if (twin->num_points >= 3) polygon_add_to_all_polygons_list(&world_lists.all_polygons, twin);
    }
    copy->front = bsp_duplicate(root->front);
    copy->back = bsp_duplicate(root->back);
    // Each call leaves its own root without a parent, so the link is set here, and the top of the
    // whole copy keeps a null parent.
    if (copy->front) copy->front->parent = copy;
    if (copy->back) copy->back->parent = copy;
    return copy;
}

// Every polygon of the tree receives a patch cast by p. Its owner is set before the patch is made.
void bsp_add_shadow_patches_on_tree(dynamic_object *owner, bsp_node *root, polygon *p, const double *point, int n) {
    if (!root) return;
    bsp_add_shadow_patches_on_tree(owner, root->back, p, point, n);
    bsp_add_shadow_patches_on_tree(owner, root->front, p, point, n);
    for_each_polygon(root, [&](polygon *q) {
        q->set_rare(&polygon_rare::owner, owner);
        polygon_create_shadow_patch(q, p, point, n);
    });
}

// The reverse of the walk above: p receives, and each polygon of the tree casts. The owner is
// still set on the tree's polygons and not on p.
void bsp_add_shadow_patches_from_tree(dynamic_object *owner, bsp_node *root, polygon *p, const double *point, int n) {
    if (!root) return;
    bsp_add_shadow_patches_from_tree(owner, root->back, p, point, n);
    bsp_add_shadow_patches_from_tree(owner, root->front, p, point, n);
    for_each_polygon(root, [&](polygon *q) {
        q->set_rare(&polygon_rare::owner, owner);
        polygon_create_shadow_patch(p, q, point, n);
    });
}

void bsp_add_shadow_patches_between_trees(dynamic_object *owner, bsp_node *root, bsp_node *other_root,
                                          const double *point, int n) {
    // The receiving tree is always the owner's module: `root` names it for the callers' symmetry.
    (void)root;
    if (!owner || !owner->module) return;
    bsp_node *receivers = owner->module->bsp_root;
    // Every polygon of the other tree is cast on every polygon of the owner's module: 10 casting
    // and 200 receiving polygons make 2000 patch calls.
    bsp_visit_polygons(other_root, [&](polygon *p) { bsp_add_shadow_patches_on_tree(owner, receivers, p, point, n); });
}
