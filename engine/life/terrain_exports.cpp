// The terrain export: the picture becomes the group "Terrain", textured, joined and scaled.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/bsp/walk.h"
#include "core/files/scratch_folder.h"
#include "core/frame/world_status.h"
#include "core/groups/group.h"
#include "life/terrain.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/point_moves.h"
#include "core/polygons/polygon.h"
#include "core/records/new_record.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bmp/winbmp.h"
#include "vornix_impl_bitmap.h"
#include "vornix_impl_checks.h"
#include "vornix_impl_group.h"
#include "vornix_impl_terrain.h"
#include "vornix_impl_world.h"

namespace {

// Builds a terrain group from a picture file for the exported call, which loads a default world
// first when none is loaded. The picture serves twice: its original colours give the heights, and,
// when the caller passes no bitmap, a recoloured 8-bit copy becomes the texture. The texture is
// settled before the group is built, so a bad bitmap leaves no group behind. The group is then
// reduced, wrapped and finally scaled from its 2000-unit square to the requested size. Images are
// held by a small owner that frees them on every return path.
struct image_holder {
    unsigned char *image = nullptr;
    ~image_holder() { j_free(image); }
};

// The picture recoloured through the map as an 8-bit bitmap of the table, named after the picture
// with "_8bit". It is written in the scratch folder only for the load, never beside the picture.
vornix_handle recoloured_bitmap(const char *export_name, const char *file, const unsigned char *picture,
                                const unsigned char *map, int map_colors) {
    image_holder copy;  // the picture is 24 bits here; the recolouring works on a copy
    const int bytes = winbmp_get_file_size(picture);
    copy.image = static_cast<unsigned char *>(j_alloc(static_cast<std::size_t>(bytes)));
    if (!copy.image) return 0;
    std::memcpy(copy.image, picture, static_cast<std::size_t>(bytes));
    // Recolours in place, which is why it gets the copy: the caller still reads the heights from
    // the original colours afterwards.
    winbmp_gray2colors(copy.image, map, map_colors);
    image_holder narrow;
    narrow.image = winbmp_convert_24bit_to_8bit(copy.image);
    if (!narrow.image) return 0;
    char title[1024];
    str_get_file_name_without_extension(title, sizeof title, file);
    const std::string name = std::string(title) + "_8bit";
    const std::string path = make_scratch_subfolder() + "/" + name + ".bmp";
    if (winbmp_write_file(path.c_str(), narrow.image) != 0) {
        reportf("%s: could not write the recoloured picture\n", export_name);
        return 0;
    }
    // A bitmap already registered under this name is unloaded first, so that the name stands for
    // the picture just written with the current map.
    if (vornix_handle old = vornix_impl::VORNIX_bitmap_get_handle(export_name, name.c_str(), -1))
        vornix_impl::VORNIX_bitmap_unload(export_name, old);
    const vornix_handle bitmap = vornix_impl::VORNIX_bitmap_load(export_name, path.c_str(), -1);
    // The file has served its purpose once the load returns, whether or not it succeeded; the
    // caller checks the handle.
    std::remove(path.c_str());
    return bitmap;
}

// Scales every polygon of the group (all parts) about the world origin.
void scale_about_origin(const group *g, const double *factor) {
    note_point_positions_changed();
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
        // The test goes by inclusion, not equality, so polygons in groups nested inside g are
        // scaled too.
        if (!group_is_groupA_included_in_groupB(p->group, g)) continue;
        for (point *q = p->points; q; q = q->next) {
            q->x *= factor[0];
            q->y *= factor[1];
            q->z *= factor[2];
        }
        // Values derived from the points are stale after the move; unequal factors even change the
        // direction a polygon faces.
        polygon_calculate_values(p);
    }
}

}  // namespace

namespace vornix_impl {

vornix_handle VORNIX_engine_create_terrain_from_bitmap(const char *export_name, const char *file_name,
                                                       double height_step, int number_of_polygons,
                                                       vornix_handle bitmap, int tiles_x, int tiles_y,
                                                       const unsigned char colour_map[], int map_colors,
                                                       const double size[3], int *polygons_asked) {
    if (!world_status.loaded) VORNIX_engine_load_world(export_name, nullptr, nullptr, nullptr, 36);
    if (!file_name) {
        show_warning_box("VORNIX_engine_create_terrain_from_bitmap: source bitmap file name is NULL !\n");
        return 0;
    }
    // Checked up front although size is used last, so that a missing one cannot leave an unscaled
    // terrain in the world.
    if (!size) {
        reportf("%s: NULL size\n", export_name);
        return 0;
    }
    image_holder picture;
    picture.image = terrain_read_picture(file_name);
    if (!picture.image) {
        reportf("VORNIX_engine_create_terrain_from_bitmap: couldnt find file\n");
        return 0;
    }
    // The reader has already widened 8-bit pictures, so what stops here is some other depth.
    if (winbmp_get_bits_per_pixel(picture.image) != 24) {
        show_warning_box("VORNIX_engine_create_terrain_from_bitmap: source bitmap file name is not in a supported "
                         "format (only 8 and 24 bit per pixel bitmap format are supported !)\n");
        return 0;
    }
    if (!world_in_editor_mode()) return 0;
    if (!bitmap) {
        // The recoloured picture covers the terrain exactly once, whatever tiling was asked for;
        // this also skips the power-of-two step below.
        tiles_x = tiles_y = 1;
        bitmap = recoloured_bitmap(export_name, file_name, picture.image, colour_map, map_colors);
    }
    // Catches both a bad handle from the caller and the 0 of a failed recolouring.
    if (!VORNIX_bitmap_is_bitmap(export_name, bitmap, "VORNIX_engine_create_terrain_from_bitmap")) return 0;
    if (tiles_x > 1 || tiles_y > 1) {
        // Tiles repeat the bitmap: its sides must be powers of two.
        bitmap_texture *texture = lookup<bitmap_texture>(bitmap);
        // When no power-of-two version can be made, the bitmap is used as it is.
        if (texture && !bitmap_texture_is_power_of_two(texture))
            if (bitmap_texture *square = bitmap_texture_make_power_of_two(&shared_tables.bitmaps, texture,
                                                                          power_of_two_nearest))
                bitmap = square->handle;
    }
    // Reports the number requested, not the number of triangles made or left after the reduction.
    if (polygons_asked) *polygons_asked = number_of_polygons;
    group *g = engine_create_terrain_group_from_image(picture.image, height_step, number_of_polygons);
    if (!g) return 0;
    // Reducing comes before wrapping, so the bitmap is laid over the polygons that remain. Scaling
    // comes last and changes x, y and z alone, leaving the texture coordinates as the wrap set
    // them.
    VORNIX_group_reduce_polygons_count(export_name, g->handle, 0.001);
    VORNIX_group_wrap_a_bitmap(export_name, g->handle, bitmap, tiles_x, tiles_y);
    // 0.0005 is 1 / 2000, the unscaled side. A size of {500, 500, 50} gives factors 0.25, 0.25 and
    // 0.025: the ground spans -250 to 250 and heights of -1000 to 1000 become -25 to 25.
    const double factor[3] = {size[0] * 0.0005, size[1] * 0.0005, size[2] * 0.0005};
    scale_about_origin(g, factor);
    return g->handle;
}

}  // namespace vornix_impl
