#pragma once
// The world walk: every static polygon of the world. In editor mode the main module's single root
// node holds them all, in the order of its list; in viewer mode the BSP builder has spread them over
// many nodes and the all-polygons list threads them together.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

struct polygon;
struct bsp_node;

polygon *polygon_get_first_polygon();
// NULL for NULL and after the last polygon.
polygon *polygon_get_next(const polygon *p);
// The patches of a polygon come right after it, then the walk goes on after the polygon.
polygon *polygon_get_next_including_patches(const polygon *p);

// The polygons of the world walk in its order, kept by a caller that walks them many times over
// (the digest of a load, which has the array from its sort by bitmap). Right while no polygon
// joins or leaves the walk; NULL stands for the list itself.
using polygon_walk_order = std::vector<polygon *>;

// Visits the polygons of the array in order.
template <typename Visit>
void visit_polygons_in_order(const std::vector<polygon *> &order, Visit &&visit) {
    for (polygon *p : order) visit(p);
}

// Visits every polygon of the walk in order, from `order` when given.
template <typename Visit>
void visit_world_walk(const polygon_walk_order *order, Visit &&visit) {
    if (order) {
        visit_polygons_in_order(*order, visit);
        return;
    }
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) visit(p);
}

// Every polygon there is, whatever the mode: the trees of every module (objects' modules included,
// each polygon followed by its patches), the layers, and the polygons handed out in no list yet.
// For the passes that must reach every reference to a record before the record is freed.
void visit_every_polygon(void (*visit)(polygon *p, void *context), void *context);
template <typename Visit>
void for_every_polygon(Visit &&visit) {
    visit_every_polygon([](polygon *p, void *context) { (*static_cast<std::remove_reference_t<Visit> *>(context))(p); },
                        &visit);
}

// Threads the polygons of every module's tree (front subtree, back subtree, node) into the
// all-polygons list of the world.
void rebuild_all_polygons_list();
// The same for a world whose only module has a root without children, its list held by `order`.
void thread_all_polygons_list(const polygon_walk_order &order);

// Takes the polygon out of the world and frees it. Viewer-mode trees keep their polygons: there only
// a patch is deleted, and any other polygon stays in the world untouched.
void polygon_delete_from_world(polygon *p);
// Many polygons at once, as polygon_delete_from_world deletes each, with the lists walked once
// instead of once per polygon; `after_each` runs after each polygon went.
void polygons_delete_from_world(const std::vector<polygon *> &doomed, const std::function<void()> &after_each);
// Deletes, below and at the node, every polygon whose plane normal is (0, 0, 0); the count.
int bsp_delete_illegal_polygons(bsp_node *node);
// The same over every module, then the all-polygons list is threaded again; the total.
int delete_illegal_polygons_in_all_modules();
// The mean fade distance of the world's polygons, those beyond 1e6 left out; 3.4028234663852886e38
// when no polygon counts.
double world_average_fade_distance(const polygon_walk_order *order = nullptr);
// Splits every polygon of every module that has more than max_points points into triangles.
void split_polygons_in_all_modules(int max_points);
