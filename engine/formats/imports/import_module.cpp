// The module step of every imported format: a new module "MAIN" (made unique) with its root node
// receives the reader's polygons.
#include <string>

#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "core/world/world_reset.h"
#include "core/world/world_state.h"
#include "formats/anim3d/anim3d.h"
#include "formats/imports/imports.h"

namespace {

// A new module with a root node under a name made unique, on the world's list; NULL (reported
// with the caller's texts, nothing left behind) without memory.
world_module *add_module(const char *name, const char *module_failed, const char *node_failed) {
    world_module *m = init_module();
    if (!m) {
        reportf("%s", module_failed);
        return nullptr;
    }
    char unique[module_name_capacity + 1];
    jstrcpy(unique, sizeof unique, name);
    module_find_unique_name(world_lists.modules, unique);
    m->name = j_strdup(unique);
    m->bsp_root = init_bsp_node();
    if (!m->name || !m->bsp_root) {
        reportf("%s", m->name ? node_failed : module_failed);
        free_module(m);
        return nullptr;
    }
    module_add_to_list(&world_lists.modules, m);
    return m;
}

world_module *add_main_module(const char *module_failed) {
    world_module *m = add_module("MAIN", module_failed, "engine_read_world_design_directx_format: faild init bsp_node\n");
    if (m) engine_set_last_main_module_name(m->name);
    return m;
}

}  // namespace

int engine_read_world_design_directx_format(const char *path) {
    world_module *main = add_main_module("engine_read_world_design_directx_format: init_module failed\n");
    if (!main) return -1;
    // The mesh lies in a module of its own, named after the file, placed by an object on MAIN.
    char title[1024];
    str_get_file_name_without_extension(title, sizeof title, path);
    world_module *mesh = add_module(title, "engine_read_world_design_directx_format: init_module failed 2\n",
                                    "engine_read_world_design_directx_format: faild init bsp_node\n");
    if (!mesh) return -1;
    static_object *placing = init_object();
    if (!placing || object_set_module_name(placing, mesh->name) != 0) {
        reportf("read_an_object: init_object failed\n");
        free_object(placing);
        return -1;
    }
    placing->module = mesh;
    bsp_node_add_object(main->bsp_root, placing);
    x_model model;
    if (engine_load_x_file(path, model) != 0) return -1;
    return engine_convert_x_world_to_polygons(model, &mesh->bsp_root->polygons);
}

int engine_read_world_design_raw_format(const char *path) {
    world_module *main = add_main_module("engine_read_world_design_raw_format: init_module failed\n");
    return main ? engine_load_raw_file(path, &main->bsp_root->polygons) : -1;
}

int engine_read_world_design_xyz_format(const char *path) {
    world_module *main = add_main_module("engine_read_world_design_xyz_format: init_module failed\n");
    return main ? engine_load_xyz_file(path, &main->bsp_root->polygons) : -1;
}

int engine_read_world_design_shp_format() {
    // Accepted by name, not read: the empty module stays and the load fails.
    add_main_module("engine_read_world_design_xyz_format: init_module failed\n");
    reportf("engine_read_world_design_shp_format: shp files are not supported\n");
    return -1;
}

int engine_read_world_design_md2_format(const char *path) {
    world_module *main = add_main_module("engine_read_world_design_md2_format: init_module failed\n");
    if (!main) return -1;
    return anim3d_load_md2_file(path, &main->bsp_root->polygons) ? 0 : -1;
}
