// The light-map exports: a light map is written as a picture into a folder of the engine's
// scratch folder, loaded as a bitmap of the world, put on the polygon, and the picture removed.
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/files/scratch_folder.h"
#include "core/frame/checks.h"
#include "core/frame/world_status.h"
#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "render/lightmap/lightmap.h"
#include "vornix_impl_bitmap.h"
#include "vornix_impl_entity.h"
#include "vornix_impl_group.h"
#include "vornix_impl_object.h"
#include "vornix_impl_polygon.h"

namespace vornix_impl {

vornix_handle VORNIX_polygon_create_lightmap(const char *export_name, vornix_handle polygon_handle, int max_size,
                                             int min_texels, double texel_size, int ray_tracing, int as_bitmap) {
    polygon *poly = checked_record<polygon>(polygon_handle, export_name);
    if (!poly) return 0;
    char name[256] = "Lightmap_0";
    bitmap_texture_find_unique_name(shared_tables.bitmaps, name, sizeof name, -1);
    // The picture lives only between its writing and its loading, in a folder of the engine's own:
    // never beside the user's files or in the log folder, where a file of that name may be theirs.
    const std::string folder = make_scratch_subfolder();
    if (folder.empty()) return 0;
    const std::string path = folder + "/" + name + ".bmp";
    if (world_status.editor_mode) group_calculate_vertices_normals_by_mode(poly->group);
    const int set = as_bitmap == 1 ? LIGHTMAP_SET_BITMAP : LIGHTMAP_SET_SECOND_BITMAP;
    vornix_handle bitmap = 0;
    if (polygon_create_lightmap_file(path.c_str(), poly, max_size, min_texels, texel_size, set, ray_tracing) == 0) {
        bitmap = VORNIX_bitmap_load("VORNIX_bitmap_load", path.c_str(), -1);
        if (bitmap && as_bitmap == 1)
            VORNIX_polygon_set_bitmap_fill("VORNIX_polygon_set_bitmap_fill", polygon_handle, bitmap);
        else if (bitmap)
            VORNIX_polygon_set_second_bitmap("VORNIX_polygon_set_second_bitmap", polygon_handle, bitmap);
    }
    remove_folder_tree(folder);
    return bitmap;
}

int VORNIX_group_create_lightmap(const char *export_name, vornix_handle group_handle, int max_size, int min_texels,
                                 double texel_size, int ray_tracing, int as_bitmap) {
    if (!check_handle(group_handle, export_name, VORNIX_KIND_GROUP)) return 0;
    const group *g = group_handle ? lookup<group>(group_handle) : nullptr;
    std::vector<vornix_handle> polygons;
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p)) polygons.push_back(p->handle);
    int made = 0;
    for (vornix_handle p : polygons)
        if (VORNIX_polygon_create_lightmap("VORNIX_polygon_create_lightmap", p, max_size, min_texels, texel_size,
                                           ray_tracing, as_bitmap))
            ++made;
    return made;
}

int VORNIX_object_create_lightmap(const char *export_name, vornix_handle object, int max_size, int min_texels,
                                  double texel_size, int ray_tracing, int as_bitmap) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (!o || !o->module || !o->module->bsp_root) return 0;
    const int n = bsp_count_polygons(o->module->bsp_root);
    std::vector<polygon *> list(static_cast<std::size_t>(n));
    int count = 0;
    if (n > 0) bsp_get_all_polygons(o->module->bsp_root, list.data(), &count);
    int made = 0;
    for (int i = 0; i < count; ++i)
        if (VORNIX_polygon_create_lightmap("VORNIX_polygon_create_lightmap", list[i]->handle, max_size, min_texels,
                                           texel_size, ray_tracing, as_bitmap))
            ++made;
    return made;
}

int VORNIX_entity_create_lightmap(const char *export_name, vornix_handle entity, int max_size, int min_texels,
                                  double texel_size, int ray_tracing, int as_bitmap) {
    switch (entity_get_kind(entity)) {
    case VORNIX_KIND_GROUP:
        return VORNIX_group_create_lightmap("VORNIX_group_create_lightmap", entity, max_size, min_texels, texel_size,
                                            ray_tracing, as_bitmap);
    case VORNIX_KIND_OBJECT:
        return VORNIX_object_create_lightmap("VORNIX_object_create_lightmap", entity, max_size, min_texels,
                                             texel_size, ray_tracing, as_bitmap);
    case VORNIX_KIND_POLYGON:
        return VORNIX_polygon_create_lightmap("VORNIX_polygon_create_lightmap", entity, max_size, min_texels,
                                              texel_size, ray_tracing, as_bitmap) != 0;
    default:
        show_warning_box_with_caption("entity not supported with this function", export_name);
        return 0;
    }
}

}  // namespace vornix_impl
