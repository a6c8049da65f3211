/*
 * Handles the life of modules: creation, naming, listing, counting, duplication and freeing. A
 * module owns its name and its BSP tree, and both go with it. Changing the set of modules also
 * affects the all-polygons list, which threads through their trees; module_duplicate rebuilds that
 * list itself, while the plain add, remove and free functions leave it to the caller.
 */
#include "core/bsp/world_module.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/polygons/polygon.h"
#include "core/records/intrusive_list.h"

namespace {

bool name_taken(world_module *list, const char *name) { return module_find_using_name(list, name) != nullptr; }

// "wall_12" becomes "wall"; "wall12" and "12" stay as they are.
void strip_number_suffix(char *name) {
    // For "wall_12" the scan stops at index 4, the underscore, and the name is cut there. "wall_"
    // stays because no digit follows, "_12" because the base would be empty, and an empty name
    // because i starts at -1.
    int i = static_cast<int>(std::strlen(name)) - 1;
    while (i > 0 && name[i] >= '0' && name[i] <= '9') --i;
    if (i > 0 && name[i] == '_' && name[i + 1] != '\0') name[i] = '\0';
}

}  // namespace

world_module *init_module() {
    void *memory = j_alloc(sizeof(world_module));
    if (!memory) {
        if (report_switch) report_error(1, "init_module: failed to alloc mem\n");
        return nullptr;
    }
    return new (memory) world_module{};
}

// Does not unlink the module, so it must already be out of any list that will be used again.
void free_module(world_module *module) {
    if (!module) return;
    bsp_free_tree(module->bsp_root);
    j_free(module->name);
    j_free(module);
}

void free_module_list(world_module *list) {
    while (list) {
        world_module *next = list->next;
        free_module(list);
        list = next;
    }
}

void module_add_to_list(world_module **list, world_module *module) {
    intrusive_list<world_module>::push_front(list, module);
}

int module_remove_from_list(world_module **list, world_module *module) {
    return intrusive_list<world_module>::remove(list, module) ? 0 : -1;
}

world_module *module_find_using_name(world_module *list, const char *name) {
    return intrusive_list<world_module>::find_by_name(list, name);
}

// Rewrites `name` in place, so its buffer must hold module_name_capacity + 1 characters. A free
// name is left untouched; if "wall_12" is taken, the tries are "wall_2", "wall_3" and so on.
int module_find_unique_name(world_module *list, char *name) {
    if (!name || !name_taken(list, name)) return 0;
    strip_number_suffix(name);
    char base[module_name_capacity + 1];
    jstrcpy(base, sizeof base, name);
    char candidate[module_name_capacity + 1];
    for (int i = 2; i <= 99999; ++i) {
        // A base too long for its number keeps room for it: the result never exceeds the buffer.
        const int written = std::snprintf(candidate, sizeof candidate, "%s_%d", base, i);
        // snprintf returns the length it needed, so a value at or above the buffer size means the
        // number was cut off. Later numbers are no shorter, so the search ends.
        if (written < 0 || static_cast<std::size_t>(written) >= sizeof candidate) break;
        if (!name_taken(list, candidate)) {
            std::memcpy(name, candidate, static_cast<std::size_t>(written) + 1);
            return 0;
        }
    }
    if (report_switch) report_error(1, "module_find_unique_name: very strange indeed !\n");
    return -1;
}

void modules_count_polygons(world_module *list) {
    for (world_module *m = list; m; m = m->next) m->num_polygons = bsp_count_polygons_with_objects(m->bsp_root);
}

void modules_count_bsp_nodes(world_module *list) {
    for (world_module *m = list; m; m = m->next) m->num_bsp_nodes = bsp_count_nodes_with_objects(m->bsp_root);
}

world_module *module_duplicate(world_module **list, const world_module *module) {
    if (!list || !module) return nullptr;
    world_module *copy = init_module();
    if (!copy) return nullptr;
    copy->num_polygons = module->num_polygons;
    copy->num_bsp_nodes = module->num_bsp_nodes;
    copy->used_by_dynamic_object = module->used_by_dynamic_object;
    copy->bsp_root = bsp_duplicate(module->bsp_root);
    copy->name = j_strdup(module->name);
    // A missing tree counts as failure, but a missing name does so only when the source has one.
    if (!copy->bsp_root || (module->name && !copy->name)) {
        free_module(copy);
        if (report_switch) report_error(1, "module_duplicate: bsp_duplicate failed\n");
        // The copied polygons were threaded into the walk: thread it again without them.
        rebuild_all_polygons_list();
        return nullptr;
    }
    // Linked before the rebuild, which walks world_lists.modules: the copy's polygons join the
    // all-polygons list only if the module is found there.
    module_add_to_list(list, copy);
    rebuild_all_polygons_list();
    return copy;
}

world_module *module_holding_polygon(world_module *list, const polygon *p) {
    // A loose polygon hangs in no module's tree, so the search of all the trees is skipped.
    if (!p || p->loose) return nullptr;
    for (world_module *m = list; m; m = m->next)
        if (bsp_contains_polygon(m->bsp_root, p)) return m;
    return nullptr;
}
