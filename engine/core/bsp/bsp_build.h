#pragma once
// Building a module's BSP tree from a flat polygon list, and placing static objects in a built
// tree. The planes come from the plane search or, when the plane cache of the world still matches,
// from the cache in the order the search once produced them (each node before its front subtree,
// the front subtree before the back subtree).
#include <cstddef>
#include <vector>

struct bsp_node;
struct polygon;
struct static_object;

// The deepest a tree may grow: below it the remaining polygons stay in the node they reached.
constexpr int bsp_depth_limit = 10000;

struct bsp_build_run {
    // Read mode: planes (four doubles each) taken from `planes` at `read_position`, counted in
    // doubles from the start of the cache (the signature takes the first four).
    int search = 1;
    const double *planes = nullptr;
    std::size_t plane_doubles = 0;  // doubles in `planes`, signature included
    std::size_t read_position = 4;
    // Set when the cache ran out or held an unusable plane: the build searched from there on and
    // the cache must be written again.
    int read_failed = 0;
    // Every plane of the build in build order (read or searched), for writing the cache.
    std::vector<double> *written = nullptr;
    // The host's progress over every module of the build: polygons placed in nodes less those split
    // (whose pieces are placed in their stead), and the polygons of all the modules.
    long long progress_done = 0;
    long long progress_total = 0;
    int depth_limit = bsp_depth_limit;
    int depth_limit_reached = 0;
    int max_depth = 0;
};

// Builds the subtree below `root` (a node without children) from the list, which it uses up: every
// polygon ends in a node of the tree, whole or as split pieces. Never recursive.
void build_bsp_tree(bsp_node *root, polygon *list, bsp_build_run &run);

// Hangs the object in the node whose region holds its location (row 3 of its matrix), making a
// child where the way ends; a node that already holds an object keeps the newcomer too.
void insert_object_to_bsp_tree(bsp_node *root, static_object *object);
