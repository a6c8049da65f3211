#pragma once
// The world walk: every static polygon of the world. In editor mode the main module's single root
// node holds them all, in the order of its list; in viewer mode the BSP builder has spread them over
// many nodes and the all-polygons list threads them together.

struct polygon;
struct bsp_node;

polygon *polygon_get_first_polygon();
// NULL for NULL and after the last polygon.
polygon *polygon_get_next(const polygon *p);
// The patches of a polygon come right after it, then the walk goes on after the polygon.
polygon *polygon_get_next_including_patches(const polygon *p);
// Threads the polygons of every module's tree (front subtree, back subtree, node) into the
// all-polygons list of the world.
void rebuild_all_polygons_list();

// Takes the polygon out of the world and frees it. Viewer-mode trees keep their polygons: there only
// a patch is deleted, and any other polygon stays in the world untouched.
void polygon_delete_from_world(polygon *p);
// Deletes, below and at the node, every polygon whose plane normal is (0, 0, 0); the count.
int bsp_delete_illegal_polygons(bsp_node *node);
// The same over every module, then the all-polygons list is threaded again; the total.
int delete_illegal_polygons_in_all_modules();
// The mean fade distance of the world's polygons, those beyond 1e6 left out; 3.4028234663852886e38
// when no polygon counts.
double world_average_fade_distance();
// Splits every polygon of every module that has more than max_points points into triangles.
void split_polygons_in_all_modules(int max_points);
