#include "core/bsp/walk.h"

#include "core/groups/group_index.h"
#include "core/log/report.h"
#include "core/bsp/bsp_node.h"
#include "core/polygons/polygon.h"
#include "core/bsp/world_module.h"
#include "core/world/world_state.h"

#include <unordered_set>

namespace {

polygon *main_root_polygons() {
    const world_module *main = world_lists.main_module;
    return main && main->bsp_root ? main->bsp_root->polygons : nullptr;
}

// Appends the node lists of the tree (front, back, node) to the all-polygons chain ending at *tail.
void thread_tree(bsp_node *node, polygon **tail) {
    if (!node) return;
    thread_tree(node->front, tail);
    thread_tree(node->back, tail);
    for (polygon *p = node->polygons; p; p = p->next) {
        if (*tail) (*tail)->next_in_all = p;
        else world_lists.all_polygons = p;
        *tail = p;
    }
}

void visit_tree(const bsp_node *node, void (*visit)(polygon *, void *), void *context) {
    if (!node) return;
    visit_tree(node->front, visit, context);
    visit_tree(node->back, visit, context);
    for (polygon *p = node->polygons; p; p = p->next)
        for (polygon *at = p; at; at = at->rare().next_patch) visit(at, context);
}

// The world walk's successor of a polygon that is no patch.
polygon *next_in_walk(const polygon *p) { return world_status.editor_mode ? p->next : p->next_in_all; }

}  // namespace

void visit_every_polygon(void (*visit)(polygon *p, void *context), void *context) {
    for (const world_module *m = world_lists.modules; m; m = m->next) visit_tree(m->bsp_root, visit, context);
    for (polygon *p = world_lists.layers; p; p = p->next) visit(p, context);
    for_each_loose_polygon(visit, context);
}

polygon *polygon_get_first_polygon() {
    return world_status.editor_mode ? main_root_polygons() : world_lists.all_polygons;
}

polygon *polygon_get_next(const polygon *p) { return p ? next_in_walk(p) : nullptr; }

polygon *polygon_get_next_including_patches(const polygon *p) {
    if (!p) return nullptr;
    if (p->rare().next_patch) return p->rare().next_patch;
    // The last patch of a chain: go back to its father and on from there.
    const polygon *father = p;
    while (father->patch_type != 0 && father->rare().patch_father) father = father->rare().patch_father;
    return polygon_get_next(father);
}

void rebuild_all_polygons_list() {
    // Called whenever the modules' lists changed shape: the editor-mode walk may have too.
    group_membership_changed();
    world_lists.all_polygons = nullptr;
    polygon *tail = nullptr;
    for (world_module *m = world_lists.modules; m; m = m->next) thread_tree(m->bsp_root, &tail);
    if (tail) tail->next_in_all = nullptr;
}

void thread_all_polygons_list(const polygon_walk_order &order) {
    group_membership_changed();
    world_lists.all_polygons = order.empty() ? nullptr : order.front();
    for (std::size_t i = 0; i + 1 < order.size(); ++i) order[i]->next_in_all = order[i + 1];
    if (!order.empty()) order.back()->next_in_all = nullptr;
}

void polygon_delete_from_world(polygon *p) {
    if (!p) return;
    const bool is_layer = p->layer_id == LAYER_POLYGON_ID;
    // A viewer-mode tree keeps its polygons: anything but a patch or a layer polygon stays in the
    // walk exactly as it is (moving the walk's head past it would lose it from the world).
    if (!world_status.editor_mode && !is_layer && p->patch_type == 0) return;
    const bool in_walk = !is_layer && world_status.editor_mode && p->patch_type == 0;
    // The removal below moves the all-polygons list's head past the polygon itself.
    if (!in_walk && world_lists.all_polygons == p) {
        world_lists.all_polygons = p->next_in_all;
        polygon_list_places_forget(&world_lists.all_polygons);
    }
    // No pointer of the world may outlive the polygon.
    if (world_lists.marked_polygon == p) world_lists.marked_polygon = nullptr;
    if (is_layer) {
        polygon_remove_from_list(&world_lists.layers, p);
    } else if (in_walk) {
        if (world_lists.main_module && world_lists.main_module->bsp_root)
            polygon_remove_from_list(&world_lists.main_module->bsp_root->polygons, p);
        polygon_remove_from_all_polygons_list(&world_lists.all_polygons, p);
    }
    free_polygon(p);
}

void polygons_delete_from_world(const std::vector<polygon *> &doomed, const std::function<void()> &after_each) {
    // The polygons of the editor's one list leave it and the walk in one pass each; the others
    // (layers, patches, a viewer-mode tree's) go one by one as polygon_delete_from_world says.
    std::unordered_set<const polygon *> unlinked;
    if (world_status.editor_mode)
        for (const polygon *p : doomed)
            if (p && p->layer_id != LAYER_POLYGON_ID && p->patch_type == 0) unlinked.insert(p);
    if (!unlinked.empty()) {
        if (world_lists.main_module && world_lists.main_module->bsp_root)
            polygon_remove_all_of_from_list(&world_lists.main_module->bsp_root->polygons, unlinked);
        polygon_remove_all_of_from_all_polygons_list(&world_lists.all_polygons, unlinked);
    }
    for (polygon *p : doomed) {
        if (p && unlinked.count(p)) {
            if (world_lists.marked_polygon == p) world_lists.marked_polygon = nullptr;
            free_polygon(p);
        } else {
            polygon_delete_from_world(p);
        }
        if (after_each) after_each();
    }
}

int bsp_delete_illegal_polygons(bsp_node *node) {
    if (!node) return 0;
    int deleted = bsp_delete_illegal_polygons(node->front) + bsp_delete_illegal_polygons(node->back);
    polygon **link = &node->polygons;
    while (polygon *p = *link) {
        if (p->plane[0] != 0.0 || p->plane[1] != 0.0 || p->plane[2] != 0.0) {
            link = &p->next;
            continue;
        }
        if (report_switch)
            reportf("bsp_delete_illegal_polygons: polygon %s is illegal. Probably identical points. Polygon is being deleted\n",
                    p->name ? p->name : "(null)");
        *link = p->next;
        p->next = nullptr;
        free_polygon(p);
        ++deleted;
    }
    return deleted;
}

int delete_illegal_polygons_in_all_modules() {
    int total = 0;
    for (world_module *m = world_lists.modules; m; m = m->next) total += bsp_delete_illegal_polygons(m->bsp_root);
    rebuild_all_polygons_list();
    return total;
}

void split_polygons_in_all_modules(int max_points) {
    for (world_module *m = world_lists.modules; m; m = m->next) bsp_limit_num_of_points(m->bsp_root, max_points);
    rebuild_all_polygons_list();
}

double world_average_fade_distance(const polygon_walk_order *order) {
    // Fade distances above this take no part in the average.
    constexpr double fade_average_limit = 1000000.0;
    constexpr double no_fade_average = 3.4028234663852886e38;
    double sum = 0;
    int count = 0;
    visit_world_walk(order, [&](const polygon *p) {
        if (p->fade_distance > fade_average_limit) return;
        sum += p->fade_distance;
        ++count;
    });
    return count ? sum / count : no_fade_average;
}
