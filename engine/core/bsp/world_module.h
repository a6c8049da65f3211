#pragma once
// Modules: named sets of polygons kept as a BSP tree. The world's modules list holds them all; the
// one named "MAIN" is the main module. A module owns its name and its tree.
#include <cstddef>

struct bsp_node;
struct group;
struct polygon;

struct world_module {
    char *name = nullptr;
    bsp_node *bsp_root = nullptr;
    int num_polygons = 0;   // of its tree and, recursively, of the modules of its objects
    int num_bsp_nodes = 0;  // counted the same way
    world_module *next = nullptr;
    int used_by_dynamic_object = 0;
    // 1 when a world file declared it as its main module (a placed module may carry the same name
    // in quotes, as a group called "main" does).
    int declared_main = 0;
    // While the world is digested: the group its first placement (or its first dynamic object's)
    // was made into, which a reference to the module's name reaches (see groups_made_of_names).
    group *first_group = nullptr;
};

// The longest module name that module_find_unique_name works on.
constexpr std::size_t module_name_capacity = 999;

world_module *init_module();
void free_module(world_module *module);
void free_module_list(world_module *list);
void module_add_to_list(world_module **list, world_module *module);
// 0, or -1 when the list is empty or the module is not in it.
int module_remove_from_list(world_module **list, world_module *module);
world_module *module_find_using_name(world_module *list, const char *name);
// Makes `name` (a buffer of at least module_name_capacity + 1 bytes) unique in the list, in place.
int module_find_unique_name(world_module *list, char *name);
// Stores the two counts of every module's tree into the module.
void modules_count_polygons(world_module *list);
void modules_count_bsp_nodes(world_module *list);
// The module of the list whose tree holds the polygon, or NULL. A loose polygon (handed out in no
// list) is not searched for, so adding made polygons one at a time stays linear.
world_module *module_holding_polygon(world_module *list, const polygon *p);
// A copy of the module with its own tree, pushed onto the list; NULL when it has no tree.
world_module *module_duplicate(world_module **list, const world_module *module);
