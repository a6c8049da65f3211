// The light-map exports. A light map's picture becomes a bitmap without transparent colour, named
// as if loaded from a file of the engine's scratch folder, and is put on the polygon (as its
// bitmap, or as its second bitmap). The bitmap is made from the picture in memory: a file there
// would be read once and removed, and writing it, listing its folder and reading it back cost a
// dungeon's small maps more than their texels.
//
// A designer's run is one export call per polygon (the light map dialog's): what a call would
// repeat from the call before and find the same is not done again. The pictures' folder stays from
// map to map, and a group's vertex normals made for one map serve the next while nothing they are
// made from has changed.
//
// The light maps of many polygons (a group's, an object's) are one piece of long work that the
// host sees as the step "Light maps" and may stop while the pictures are made, which is nearly all
// of the work. A stop puts back what making them changed (the polygons' texture coordinates of the
// set, and in editor mode the vertex normals) and adds no bitmap: the world is as it was.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/files/scratch_folder.h"
#include "core/frame/checks.h"
#include "core/frame/world_stamp.h"
#include "core/frame/world_status.h"
#include "core/groups/group.h"
#include "core/log/host_progress.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/point.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bmp/winbmp.h"
#include "render/lightmap/lightmap.h"
#include "vornix_impl_bitmap.h"
#include "vornix_impl_entity.h"
#include "vornix_impl_group.h"
#include "vornix_impl_object.h"
#include "vornix_impl_polygon.h"

namespace vornix_impl {

namespace {

struct lightmap_parameters {
    int max_size = 0;
    int min_texels = 0;
    double texel_size = 0;
    int ray_tracing = 0;
    int as_bitmap = 0;  // 1: the light map becomes the bitmap, else the second bitmap
};

constexpr const char *polygon_export = "VORNIX_polygon_create_lightmap";

int coordinate_set(const lightmap_parameters &m) {
    return m.as_bitmap == 1 ? LIGHTMAP_SET_BITMAP : LIGHTMAP_SET_SECOND_BITMAP;
}

bool make_picture(polygon *poly, const std::string &path, const lightmap_parameters &m) {
    return polygon_create_lightmap_file(path.c_str(), poly, m.max_size, m.min_texels, m.texel_size, coordinate_set(m),
                                        m.ray_tracing) == 0;
}

// The map's picture in memory (winbmp.h, j_alloc'd), or nullptr when none was made.
struct picture_made {
    unsigned char *image;
    explicit picture_made(unsigned char *made) : image(made) {}
    picture_made(const picture_made &) = delete;
    picture_made &operator=(const picture_made &) = delete;
    ~picture_made() { j_free(image); }
};

// The folder the maps' bitmaps are named in, in the engine's scratch folder: made for the first map
// and kept for the next, holding no file; made again once it is gone.
const std::string &pictures_folder() {
    static std::string folder;
    std::error_code ec;
    if (folder.empty() || !in_scratch_folder(folder) || !std::filesystem::is_directory(folder, ec))
        folder = make_scratch_subfolder();
    return folder;
}

// Makes the picture a bitmap named "Lightmap_0", made unique among the world's bitmaps, without
// transparent colour, and puts it on the polygon. The bitmap is what loading the picture from a file
// of that name in the folder gives; no file is written: it would go as soon as it was read. The
// bitmap, or 0.
vornix_handle put_picture_on(vornix_handle polygon_handle, const unsigned char *picture, const std::string &folder,
                             const lightmap_parameters &m) {
    char name[256] = "Lightmap_0";
    bitmap_texture_find_unique_name(shared_tables.bitmaps, name, sizeof name, -1);
    const std::string path = folder + "/" + name + ".bmp";
    const vornix_handle bitmap =
        bitmap_texture_get_handle(bitmap_texture_from_picture(&shared_tables.bitmaps, path.c_str(), picture));
    if (bitmap && m.as_bitmap == 1)
        VORNIX_polygon_set_bitmap_fill("VORNIX_polygon_set_bitmap_fill", polygon_handle, bitmap);
    else if (bitmap)
        VORNIX_polygon_set_second_bitmap("VORNIX_polygon_set_second_bitmap", polygon_handle, bitmap);
    return bitmap;
}

// What making the pictures changes in the world, kept so that a stop can put it back: the vertex
// normals of the world's walk (editor mode recomputes a group's), and each polygon's coordinates of
// the set.
class changes_kept {
public:
    explicit changes_kept(int set) : u_(point_coord_member(set)), v_(point_coord_member(set + 1)) {
        if (!world_status.editor_mode) return;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next_including_patches(p))
            for (const point *q = p->points; q; q = q->next) normals_.push_back({q->normal[0], q->normal[1], q->normal[2]});
    }

    void keep_coordinates(polygon *poly) {
        std::vector<std::pair<double, double>> coordinates;
        for (const point *q = poly->points; q; q = q->next) coordinates.emplace_back(q->*u_, q->*v_);
        coordinates_.emplace_back(poly->handle, std::move(coordinates));
    }

    void put_back() const {
        for (const auto &[handle, coordinates] : coordinates_) {
            polygon *poly = lookup<polygon>(handle);
            std::size_t i = 0;
            for (point *q = poly ? poly->points : nullptr; q && i < coordinates.size(); q = q->next, ++i) {
                q->*u_ = coordinates[i].first;
                q->*v_ = coordinates[i].second;
            }
        }
        if (normals_.empty()) return;
        std::size_t i = 0;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next_including_patches(p))
            for (point *q = p->points; q && i < normals_.size(); q = q->next, ++i)
                for (int k = 0; k < 3; ++k) q->normal[k] = normals_[i][k];
    }

private:
    double point::*u_;
    double point::*v_;
    std::vector<std::array<std::int8_t, 3>> normals_;
    std::vector<std::pair<vornix_handle, std::vector<std::pair<double, double>>>> coordinates_;
};

// Ends the host's step however the work ends.
struct progress_step {
    progress_step() { host_progress_step("Light maps", true); }
    ~progress_step() { host_progress_end(); }
};

// The vertex normals of one group's polygons, kept so that a stopped map can put them back.
class group_normals_kept {
public:
    explicit group_normals_kept(const group *g) : g_(g) {
        for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p))
            for (const point *q = p->points; q; q = q->next) normals_.push_back({q->normal[0], q->normal[1], q->normal[2]});
    }
    void put_back() const {
        std::size_t i = 0;
        for (polygon *p = group_get_first_polygon(g_); p; p = group_get_next_polygon(g_, p))
            for (point *q = p->points; q && i < normals_.size(); q = q->next, ++i)
                for (int k = 0; k < 3; ++k) q->normal[k] = normals_[i][k];
    }

private:
    const group *g_;
    std::vector<std::array<std::int8_t, 3>> normals_;
};

// The vertex normals made last for a light map, and everything they were made from: the group, the
// normals mode, and the polygons and patches of the group's enabled parts in the world walk with
// their planes, each with its points, their places and the normals they were given. While all of
// that is as it was, making the group's normals again would give each point the normal it holds.
class normals_made {
public:
    bool still(const group *g) {
        if (!made_ || g != group_ || (g ? g->handle : 0) != handle_ || engine_settings.vertex_normals_angle != mode_)
            return false;
        // Nothing changed the world since they were found made: the next map of a run.
        if (stamp_.still_current()) return true;
        std::size_t i = 0, k = 0;
        const bool stopped = walk(g, [&](const polygon *p) {
            if (i == polygons_.size() || polygons_[i].p != p ||
                std::memcmp(polygons_[i].plane, p->plane, sizeof p->plane) != 0)
                return true;
            const std::size_t end = polygons_[i++].points_end;
            const point *q = p->points;
            for (; q && k < end; q = q->next, ++k) {
                const point_state &s = points_[k];
                if (s.q != q || q->polygon != p || s.place[0] != q->x || s.place[1] != q->y || s.place[2] != q->z ||
                    std::memcmp(s.normal, q->normal, sizeof s.normal) != 0)
                    return true;
            }
            return q != nullptr || k != end;
        });
        if (stopped || i != polygons_.size()) return false;
        stamp_ = vx_frame::world_stamp::now();
        return true;
    }
    void remember(const group *g) {
        made_ = true;
        stamp_ = vx_frame::world_stamp::now();
        group_ = g;
        handle_ = g ? g->handle : 0;
        mode_ = engine_settings.vertex_normals_angle;
        polygons_.clear();
        points_.clear();
        walk(g, [&](const polygon *p) {
            for (const point *q = p->points; q; q = q->next) {
                // A point another polygon owns is left to the full making every time.
                if (q->polygon != p) made_ = false;
                points_.push_back({q, {q->x, q->y, q->z}, {q->normal[0], q->normal[1], q->normal[2]}});
            }
            polygons_.push_back({p, {p->plane[0], p->plane[1], p->plane[2], p->plane[3]}, points_.size()});
            return false;
        });
    }

    // The light maps changed normals themselves.
    void forget() { made_ = false; }

private:
    struct polygon_state {
        const polygon *p;
        double plane[4];
        std::size_t points_end;  // its points end there in points_
    };
    struct point_state {
        const point *q;
        double place[3];
        std::int8_t normal[3];
    };
    // The walk the normals are made over (group_calculate_vertices_normals_by_mode), until `stop`
    // answers true: whether it did.
    template <typename Stop>
    static bool walk(const group *g, Stop stop) {
        const group *last = nullptr;
        bool in = false;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next_including_patches(p)) {
            if (p->group != last || !last) {
                last = p->group;
                in = group_is_groupA_included_in_enabled_parts_of_groupB(p->group, g) != 0;
            }
            if (in && stop(p)) return true;
        }
        return false;
    }

    bool made_ = false;
    const group *group_ = nullptr;
    vornix_handle handle_ = 0;
    int mode_ = 0;
    vx_frame::world_stamp stamp_;  // the world when they were last found made
    std::vector<polygon_state> polygons_;
    std::vector<point_state> points_;
};

normals_made last_normals;

// One polygon's light map: the new bitmap, or 0 when none was made. A map the host stops leaves the
// polygon's coordinates of the set and its group's normals as they were.
vornix_handle create_polygon_lightmap(polygon *poly, const lightmap_parameters &m) {
    // The bitmap is named in a folder of the engine's own: never beside the user's files or in the
    // log folder, where a file of that name may be theirs.
    const std::string folder = pictures_folder();
    if (folder.empty()) return 0;
    // The host sees the map as the step "Light map", the rows made as its percentage.
    struct map_step {
        map_step() {
            host_progress_step("Light map", true);
            lightmap_report_rows(0, 100, 100);
        }
        ~map_step() {
            lightmap_report_rows(0, 0, 0);
            host_progress_end();
        }
    } step;
    lightmap_clear_stop();
    const int set = coordinate_set(m);
    double point::*u = point_coord_member(set);
    double point::*v = point_coord_member(set + 1);
    std::vector<std::pair<double, double>> coordinates;
    for (const point *q = poly->points; q; q = q->next) coordinates.emplace_back(q->*u, q->*v);
    std::unique_ptr<group_normals_kept> normals;
    if (world_status.editor_mode && !last_normals.still(poly->group)) {
        normals = std::make_unique<group_normals_kept>(poly->group);
        group_calculate_vertices_normals_by_mode(poly->group);
        last_normals.remember(poly->group);
    }
    const picture_made picture(polygon_create_lightmap_image(poly, m.max_size, m.min_texels, m.texel_size,
                                                             coordinate_set(m), m.ray_tracing));
    const vornix_handle bitmap = picture.image ? put_picture_on(poly->handle, picture.image, folder, m) : 0;
    if (lightmap_stop_asked()) {
        std::size_t i = 0;
        for (point *q = poly->points; q && i < coordinates.size(); q = q->next, ++i) {
            q->*u = coordinates[i].first;
            q->*v = coordinates[i].second;
        }
        if (normals) {
            normals->put_back();
            last_normals.forget();
        }
    }
    return bitmap;
}

// The light maps of the polygons, in order: the number made; 0 when the host stopped the work.
int create_polygons_lightmaps(const std::vector<vornix_handle> &polygons, const lightmap_parameters &m) {
    if (polygons.empty()) return 0;
    const std::string folder = make_scratch_subfolder();
    if (folder.empty()) return 0;
    const progress_step step;
    lightmap_clear_stop();
    // Each group's normals are made here (and put back on a stop): none is what a map made last.
    last_normals.forget();
    changes_kept kept(coordinate_set(m));
    // Making the pictures, nearly all of the work: a stop is honoured here.
    const long long n = static_cast<long long>(polygons.size());
    std::unordered_set<const group *> normals_made;
    std::vector<std::pair<vornix_handle, std::string>> pictures;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        if (polygon *poly = checked_record<polygon>(polygons[i], polygon_export)) {
            // A group's normals depend on its polygons' places alone, which do not change here:
            // made once for each group, they are what making them before each polygon gives.
            if (world_status.editor_mode && normals_made.insert(poly->group).second)
                group_calculate_vertices_normals_by_mode(poly->group);
            kept.keep_coordinates(poly);
            // The pictures wait in files until the work can no longer stop: a group's maps of 256 x
            // 256 texels held in memory would take some 200 KB each.
            const std::string picture = folder + "/" + std::to_string(i) + ".bmp";
            lightmap_report_rows(9 * static_cast<long long>(i), 9, 10 * n);
            if (make_picture(poly, picture, m)) pictures.emplace_back(polygons[i], picture);
            lightmap_report_rows(0, 0, 0);
        }
        // A stop asked within a map stops the whole work too.
        if (host_progress_advance(9 * static_cast<long long>(i + 1), 10 * n) || lightmap_stop_asked()) {
            kept.put_back();
            remove_folder_tree(folder);
            return 0;
        }
    }
    // Putting them on the polygons adds bitmaps to the world: past here the work cannot stop.
    host_progress_past_stopping();
    int made = 0;
    for (std::size_t j = 0; j < pictures.size(); ++j) {
        const picture_made picture(winbmp_load_file(pictures[j].second.c_str()));
        std::remove(pictures[j].second.c_str());
        if (picture.image && put_picture_on(pictures[j].first, picture.image, folder, m)) ++made;
        host_progress_advance(9 * n + static_cast<long long>(j + 1) * n / static_cast<long long>(pictures.size()),
                              10 * n);
    }
    remove_folder_tree(folder);
    return made;
}

}  // namespace

vornix_handle VORNIX_polygon_create_lightmap(const char *export_name, vornix_handle polygon_handle, int max_size,
                                             int min_texels, double texel_size, int ray_tracing, int as_bitmap) {
    const vx_frame::stamp_exempt_call call;
    polygon *poly = checked_record<polygon>(polygon_handle, export_name);
    if (!poly) return 0;
    return create_polygon_lightmap(poly, {max_size, min_texels, texel_size, ray_tracing, as_bitmap});
}

int VORNIX_group_create_lightmap(const char *export_name, vornix_handle group_handle, int max_size, int min_texels,
                                 double texel_size, int ray_tracing, int as_bitmap) {
    const vx_frame::stamp_exempt_call call;
    if (!check_handle(group_handle, export_name, VORNIX_KIND_GROUP)) return 0;
    const group *g = group_handle ? lookup<group>(group_handle) : nullptr;
    std::vector<vornix_handle> polygons;
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p)) polygons.push_back(p->handle);
    return create_polygons_lightmaps(polygons, {max_size, min_texels, texel_size, ray_tracing, as_bitmap});
}

int VORNIX_object_create_lightmap(const char *export_name, vornix_handle object, int max_size, int min_texels,
                                  double texel_size, int ray_tracing, int as_bitmap) {
    const vx_frame::stamp_exempt_call call;
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (!o || !o->module || !o->module->bsp_root) return 0;
    const int n = bsp_count_polygons(o->module->bsp_root);
    std::vector<polygon *> list(static_cast<std::size_t>(n));
    int count = 0;
    if (n > 0) bsp_get_all_polygons(o->module->bsp_root, list.data(), &count);
    std::vector<vornix_handle> polygons;
    for (int i = 0; i < count; ++i) polygons.push_back(list[i]->handle);
    return create_polygons_lightmaps(polygons, {max_size, min_texels, texel_size, ray_tracing, as_bitmap});
}

int VORNIX_entity_create_lightmap(const char *export_name, vornix_handle entity, int max_size, int min_texels,
                                  double texel_size, int ray_tracing, int as_bitmap) {
    const vx_frame::stamp_exempt_call call;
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
