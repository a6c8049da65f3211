/*
 * Builds the trees of the modules that the load options select, then finishes every module that
 * has a root. One bsp_build_run passes through all the modules, so their planes form a single
 * stream in module list order, read from the cache or collected for it. Each build takes the
 * polygons off a childless root and hands them to build_bsp_tree; finishing then sorts the root's
 * objects into the tree, so it must come after the build. The cache is opened before the first
 * build and saved after the last.
 */
#include "core/bsp/bsp_modules_build.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/bsp/bsp_build.h"
#include "core/groups/group_index.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/bsp/world_signature.h"
#include "core/files/file_helpers.h"
#include "core/log/engine_log_text.h"
#include "core/log/host_progress.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "vxplatform/clock.h"

namespace {

bool is_built(const world_module *m, const world_module *main) {
    return m == main ? load_options.bsp_for_main_module != 0 : load_options.bsp_for_object_modules != 0;
}

// The fade distances, the static objects placed again, the boxes and fade maxima of one module.
void finish_module(world_module *m) {
    bsp_node *root = m->bsp_root;
    if (!root) return;
    bsp_update_polygons_fade_distance(root);
    // The list comes off the root first, because insert_object_to_bsp_tree stops at the first node
    // that holds an object; with the list still in place every object would stay at the root.
    static_object *objects = root->objects;
    root->objects = nullptr;
    while (objects) {
        static_object *next = objects->next;
        objects->next = nullptr;
        insert_object_to_bsp_tree(root, objects);
        objects = next;
    }
    // Boxes come after the placing, since a node's box covers its objects and the placing can add
    // nodes.
    bsp_calculate_bounding_boxes(root);
    set_bsp_nodes_visibility(root);
}

void log_text(const char *format, ...) __attribute__((format(printf, 1, 2)));
void log_text(const char *format, ...) {
    // A longer text is cut at 1023 characters.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    write_engine_log_text(line);
}

void write_statistics(const bsp_node *root, int original, int total, std::uint32_t milliseconds, bool searched) {
    log_text("\nBSP Tree construction statistics.\n--------------------------------\n");
    log_text("\t%d == Original number of polygons in scene\n\t%d Polygons were added to the original scene \r\n",
             original, total - original);
    // With 800 original polygons and 1000 in the tree the ratio is 0.8, so the hint appears; with
    // 950 of 1000 it does not.
    if (total > 0 && static_cast<double>(original) / total < 0.9)
        reportf("\n\tTo improve performance Call VORNIX_engine_set_bsp_percision() with a bigger number to reduce the "
                "number of added polygons !\n\tSee also the BUILD_BSP_WITH_MINIMUM_POLYGONS constants for "
                "VORNIX_engine_load_world()\n\tSee more information inside the header file\n\n");
    log_text("\tBuilding duration = %lf minutes\n", milliseconds / 60000.0);
    int max_depth = 0, min_depth = 0;
    const int nodes = bsp_get_depths(root, &max_depth, &min_depth);
    log_text("\tBSP Tree has %d nodes. Max depth=%d. Min depth=%d\n\n", nodes, max_depth, min_depth);
    if (searched)
        log_text("\tThe BSP Tree was built with the following parameters\n\t\tBSP precision=%lf\n\t\tDivision "
                 "Coefficient=%lf\n\t\tSplit coefficient=%lf\n\t\tGood enough score=%lf\n\n\n",
                 bsp_precision, bsp_build_parameters[0], bsp_build_parameters[1], bsp_build_parameters[2]);
}

// The cache of the world: read mode when its signature matches, else the build searches.
struct plane_cache {
    std::string path;  // empty without a world file path
    // The run's planes point into this buffer, so the cache must outlive the builds.
    char *buffer = nullptr;
    std::size_t size = 0;
    ~plane_cache() { j_free(buffer); }
};

// Every early return leaves run.search at its default of 1. The path is set before the file is
// read, so a missing or stale cache can still be written after the build.
void open_cache(plane_cache &cache, bsp_build_run &run, const double *signature) {
    if (!world_lists.world_file_path || !*world_lists.world_file_path) return;
    cache.path = std::string(world_lists.world_file_path) + bsp_cache_suffix();
    if (load_file_to_memory(cache.path.c_str(), &cache.buffer, &cache.size) != 0) return;
    if (cache.size < 4 * sizeof(double)) return;
    // Bytes after the last whole double are dropped: 100 bytes give 12 doubles.
    const std::size_t doubles = cache.size / sizeof(double);
    std::vector<double> planes(doubles);
    std::memcpy(planes.data(), cache.buffer, doubles * sizeof(double));
    if (!world_signatures_match(planes.data(), signature)) return;
    // Aligned copy of the whole file; the run reads its planes from it.
    j_free(cache.buffer);
    cache.buffer = static_cast<char *>(j_alloc(doubles * sizeof(double)));
    if (!cache.buffer) return;
    std::memcpy(cache.buffer, planes.data(), doubles * sizeof(double));
    run.search = 0;
    run.planes = reinterpret_cast<const double *>(cache.buffer);
    run.plane_doubles = doubles;
}

// The file holds the four signature doubles and then four per node: three nodes make 16 doubles,
// 128 bytes.
void save_cache(const plane_cache &cache, const double *signature, const std::vector<double> &planes) {
    std::vector<double> file(signature, signature + 4);
    file.insert(file.end(), planes.begin(), planes.end());
    // In a folder that cannot be written the world still loads, without its cache.
    if (save_memory_to_file(cache.path.c_str(), file.data(), file.size() * sizeof(double)) != 0)
        reportf("get_bsp_file_parameters: Fatal ! cant open file for bsp savings\n");
}

void build_module(world_module *m, bool main, bsp_build_run &run) {
    bsp_node *root = m->bsp_root;
    polygon *list = root->polygons;
    // The root gives up its list before the build, which hangs polygons on the root again through
    // bsp_node_add_polygon.
    root->polygons = nullptr;
    group_membership_changed();
    int original = 0;
    for (polygon *p = list; p; p = p->next, ++original) {
        calculate_poly_plane(p);
        polygon_make_coplanner(p, 0);
    }
    // Read before the build, because choose_plane turns the search on when the cache fails
    // partway.
    const bool searched_from_start = run.search != 0;
    const std::uint32_t start = vxp::tick_count();
    build_bsp_tree(root, list, run);
    if (main)
        write_statistics(root, original, bsp_count_polygons(root), vxp::tick_count() - start, searched_from_start);
}

}  // namespace

const char *bsp_cache_suffix() { return ".bsp2"; }

void build_modules_bsp_trees(world_module *modules, world_module *main) {
    bool any = false;
    for (world_module *m = modules; m; m = m->next)
        if (is_built(m, main) && m->bsp_root) any = true;
    // With nothing to build, neither signature nor cache is touched and the objects stay in the
    // nodes they are in. The three calls accept a null root.
    if (!any) {
        for (world_module *m = modules; m; m = m->next) {
            bsp_update_polygons_fade_distance(m->bsp_root);
            bsp_calculate_bounding_boxes(m->bsp_root);
            set_bsp_nodes_visibility(m->bsp_root);
        }
        return;
    }
    calculate_world_signature(modules, load_options.world_signature);
    std::vector<double> planes;
    bsp_build_run run;
    // Planes read from the cache are collected too, so after a failure partway the new file still
    // holds the whole build and not just the searched rest.
    run.written = &planes;
    plane_cache cache;
    open_cache(cache, run, load_options.world_signature);
    const bool rewrite = run.search != 0;
    // build_bsp_tree needs a root without children, so a module that already has a tree is only
    // finished. The total and the build loop share this test, which keeps the host's progress in
    // step with its total.
    auto builds = [main](const world_module *m) {
        return m->bsp_root && is_built(m, main) && !m->bsp_root->front && !m->bsp_root->back;
    };
    for (world_module *m = modules; m; m = m->next)
        if (builds(m)) run.progress_total += polygon_list_count(m->bsp_root->polygons);
    host_progress_step("BSP Tree");
    for (world_module *m = modules; m; m = m->next) {
        if (!m->bsp_root) continue;
        log_window.target = polygon_list_count(m->bsp_root->polygons);
        log_window.progress = 0;
        if (builds(m)) build_module(m, m == main, run);
        finish_module(m);
    }
    // The flag stays set in the shared run, so one report covers all the modules.
    if (run.depth_limit_reached) reportf("build_modules_bsp_trees: failed creating bsp tree\n");
    if (!cache.path.empty() && (rewrite || run.read_failed)) save_cache(cache, load_options.world_signature, planes);
}
