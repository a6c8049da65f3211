#include "formats/binary_world/binary_reader.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/files/file_helpers.h"
#include "core/frame/world_status.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/log/engine_log_text.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/binary_world/binary_hooks.h"
#include "formats/binary_world/binary_layout.h"
#include "formats/binary_world/binary_settings.h"
#include "formats/binary_world/speed_file.h"
#include "formats/colour/pixel16.h"

using namespace bwf;

binary_world_hooks binary_hooks;

namespace {

constexpr double default_diminution = 40 * LIGHT_DIMINUTION_UNIT;

void warn(const char *text) { report_error(2, text); }
void error(const char *text) { report_error(1, text); }

bool finite(const double *v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}
bool finite3(const double *v) { return finite(v, 3); }
// A record whose numbers are not all finite is refused: NaN coordinates would spread through
// every later computation of the world.
template <typename... Values>
bool all_finite(Values... values) {
    return (std::isfinite(values) && ...);
}

// A section's extent in the file, checked before anything is built.
struct extent {
    std::int64_t offset = 0, bytes = 0, count = 0, record = 0;
};

class reader {
public:
    reader(const std::uint8_t *data, std::size_t size) : file_(data), size_(size) {}
    // False (reported) when the file is not a well-formed file of the format.
    bool check_header();
    int read(polygon **root_list, group **top);

private:
    byte_source at(std::int64_t offset) const { return byte_source(file_, size_, static_cast<std::size_t>(offset)); }
    // The text at a stored offset; NULL for none (0) and for an offset that leads nowhere (then
    // `bad` is set).
    const char *text(std::uint32_t offset, bool &bad) {
        if (offset == 0) return nullptr;
        if (!text_at(file_, size_, offset, scratch_)) {
            bad = true;
            return nullptr;
        }
        return scratch_.c_str();
    }
    std::string text_copy(std::uint32_t offset, bool &bad) {
        const char *t = text(offset, bad);
        return t ? std::string(t) : std::string();
    }
    bool fits(std::uint32_t offset, std::int64_t bytes) const {
        return offset != 0 && bytes >= 0 && offset <= size_ && static_cast<std::uint64_t>(bytes) <= size_ - offset;
    }

    void read_groups();
    void read_animations();
    void read_polygons(polygon **root_list);
    void resolve_polygon_links();
    void read_cameras();
    void read_tracks();
    void read_dynamics(polygon **root_list);
    void read_backgrounds();
    void read_lights();
    void editor_form(polygon **root_list);
    void viewer_form(polygon **root_list);
    bool read_tree(bsp_node *root, std::vector<char> &placed);
    void load_speed_database();

    const std::uint8_t *file_;
    std::size_t size_;
    header head_;
    extent ext_[SECTION_COUNT];
    std::string scratch_;
    int result_ = 0;

    std::vector<std::string> bitmap_names_, group_names_, polygon_names_;
    std::vector<group *> groups_;
    std::vector<animation2d *> animations_;
    std::vector<polygon *> polygons_;  // file order; NULL for a refused record
    std::vector<polygon_record> records_;
    std::vector<dynamic_object *> objects_;  // file order; NULL for a refused record
};

bool reader::check_header() {
    if (size_ < static_cast<std::size_t>(header_size)) {
        error("bfl_read_world: This is not a kelmar or vornix file\n");
        return false;
    }
    std::memcpy(head_.bytes, file_, header_size);
    if (!head_.name_is_known()) {
        error("bfl_read_world: This is not a kelmar or vornix file\n");
        return false;
    }
    if (head_.major() != major_version || head_.minor() <= 4) {
        reportf("bfl_read_world: file version is %d,%d but this program can only open version 4,5 and above. \n",
                head_.major(), head_.minor());
        return false;
    }
    static const int fixed[SECTION_COUNT] = {point_record_size, texture_record_size, 0, 0, group_record_size, 0, 0,
                                             node_record_size, camera_record_size, track_record_size,
                                             dynamic_record_size, animation_record_size, background_record_size,
                                             light_record_size, settings_record_size};
    for (int s = 0; s < SECTION_COUNT; ++s) {
        extent &e = ext_[s];
        e.count = head_.count(static_cast<section>(s));
        e.offset = head_.offset(static_cast<section>(s));
        const std::int64_t size = head_.size(static_cast<section>(s));
        if (e.count < 0 || size < 0 || e.offset < 0) return reportf("bfl_read_world: bad section %d\n", s), false;
        if (e.count == 0) continue;
        if (fixed[s]) {
            e.record = size;
            const bool short_textures = s == SECTION_TEXTURE_COORDS && size == short_texture_record_size;
            if (size != fixed[s] && !short_textures) return reportf("bfl_read_world: bad record size in section %d\n", s), false;
            e.bytes = e.count * e.record;
        } else {
            e.bytes = size;
            if (e.count > e.bytes) return reportf("bfl_read_world: bad section %d\n", s), false;
        }
        if (e.offset < header_size || e.offset > static_cast<std::int64_t>(size_) ||
            e.bytes > static_cast<std::int64_t>(size_) - e.offset)
            return reportf("bfl_read_world: section %d lies outside the file\n", s), false;
    }
    if (!read_name_table(file_, size_, ext_[SECTION_BITMAP_NAMES].offset, ext_[SECTION_BITMAP_NAMES].bytes,
                         ext_[SECTION_BITMAP_NAMES].count, bitmap_names_) ||
        !read_name_table(file_, size_, ext_[SECTION_GROUP_NAMES].offset, ext_[SECTION_GROUP_NAMES].bytes,
                         ext_[SECTION_GROUP_NAMES].count, group_names_) ||
        !read_name_table(file_, size_, ext_[SECTION_POLYGON_NAMES].offset, ext_[SECTION_POLYGON_NAMES].bytes,
                         ext_[SECTION_POLYGON_NAMES].count, polygon_names_)) {
        error("bfl_read_world: a name table lies outside the file\n");
        return false;
    }
    return true;
}

void reader::read_groups() {
    log_window_set_progress_caption("Groups");
    const extent &e = ext_[SECTION_GROUPS];
    std::vector<group_record> records(static_cast<std::size_t>(e.count));
    for (std::int64_t i = 0; i < e.count; ++i) {
        byte_source s = at(e.offset + i * e.record);
        get_group(s, records[static_cast<std::size_t>(i)]);
    }
    groups_.assign(records.size(), nullptr);
    bool failed = false;
    // Made from the last to the first: the world's list then shows them in file order.
    for (std::size_t k = records.size(); k-- > 0;) {
        const std::uint32_t n = records[k].name;
        const char *name = "no_name";
        if (n >= 1 && n <= group_names_.size())
            name = group_names_[n - 1].c_str();
        else
            error("bfl_read_groups: couldnt find name\n");
        if (!(groups_[k] = group_create(&world_lists.groups, name))) failed = true;
    }
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (!groups_[k]) continue;
        groups_[k]->dynamic = records[k].dynamic ? 1 : 0;
        const std::uint32_t f = records[k].father;
        if (f == 0) continue;
        // A father out of range, or one that would close a loop, is refused.
        if (f > groups_.size() || !groups_[f - 1] || group_set_father(groups_[k], groups_[f - 1]) != 0) {
            error("bfl_read_groups: bad father index\n");
            failed = true;
        }
    }
    if (failed) {
        error("bfl_read_world: some error accured while reading groups\n");
        result_ = -1;
    }
}

void reader::read_animations() {
    log_window_set_progress_caption("Animations");
    const extent &e = ext_[SECTION_ANIMATIONS];
    bool failed = false;
    for (std::int64_t i = 0; i < e.count; ++i) {
        animation_record r;
        byte_source s = at(e.offset + i * e.record);
        get_animation(s, r);
        bool bad = false;
        const std::string name = text_copy(r.name, bad);
        const std::int64_t n = r.frame_count;
        if (bad || n < 0 || (n > 0 && !fits(r.times, 4 * n))) {
            error("read_a_bf_animation: bad animation record\n");
            failed = true;
            animations_.push_back(nullptr);
            continue;
        }
        animation2d *a = init_animation();
        if (!a || !(a->name = j_strdup(name.empty() ? "no_name" : name.c_str()))) {
            free_animation(a);
            failed = true;
            animations_.push_back(nullptr);
            continue;
        }
        a->frame_count = static_cast<int>(n);
        if (n > 0) {
            a->frame_times = static_cast<int *>(j_alloc(sizeof(int) * static_cast<std::size_t>(n)));
            a->exact_frame_times = static_cast<double *>(j_alloc(sizeof(double) * static_cast<std::size_t>(n)));
            if (!a->frame_times || !a->exact_frame_times) {
                free_animation(a);
                failed = true;
                animations_.push_back(nullptr);
                continue;
            }
            byte_source times = at(r.times);
            for (std::int64_t f = 0; f < n; ++f) {
                a->frame_times[f] = times.i32();
                a->exact_frame_times[f] = a->frame_times[f];
            }
        }
        for (int l = 0; l < LIST_COUNT; ++l) {
            if (r.lists[l] == 0) continue;
            if (!fits(r.lists[l], frame_record_size * n)) {
                error("read_a_bf_frame_list: the list lies outside the file\n");
                failed = true;
                continue;
            }
            for (std::int64_t f = 0; f < n; ++f) {
                frame_record fr;
                byte_source fs = at(r.lists[l] + f * frame_record_size);
                get_frame(fs, fr);
                frame_item *item = init_frame_item();
                if (!item) {
                    failed = true;
                    break;
                }
                item->transparent_index = fr.has_transparent ? fr.transparent : -1;
                item->filler = fr.filler ? 1 : 0;
                bool bad_name = false;
                if (const char *bitmap = text(fr.bitmap_name, bad_name)) j_duplicate_name(&item->bitmap_name, bitmap);
                if (bad_name) failed = true;
                add_frame_item_as_last(&a->lists[l], item);
            }
        }
        a->part_of_last_world = 1;
        animation_add_to_list_head(&world_lists.animations, a);
        animations_.push_back(a);
    }
    if (failed) {
        error("bfl_read_world: some error accured while reading animations\n");
        result_ = -1;
    }
}

void reader::read_polygons(polygon **root_list) {
    log_window_set_progress_caption("Polygon alloc");
    const extent &e = ext_[SECTION_POLYGONS];
    index_widths w;
    w.polygon = index_width(e.count);
    w.bitmap_name = index_width(static_cast<std::int64_t>(bitmap_names_.size()));
    w.polygon_name = index_width(static_cast<std::int64_t>(polygon_names_.size()));
    w.group = index_width(ext_[SECTION_GROUPS].count);
    w.animation = index_width(ext_[SECTION_ANIMATIONS].count);
    w.point = index_width(ext_[SECTION_POINTS].count);
    w.texture = index_width(ext_[SECTION_TEXTURE_COORDS].count);
    const extent &points = ext_[SECTION_POINTS], &textures = ext_[SECTION_TEXTURE_COORDS];
    // The records are read within the polygon section only.
    byte_source s(file_, static_cast<std::size_t>(e.offset + e.bytes), static_cast<std::size_t>(e.offset));
    polygons_.assign(static_cast<std::size_t>(e.count), nullptr);
    records_.assign(static_cast<std::size_t>(e.count), polygon_record());
    bool failed = false;
    log_window_set_progress_caption("Polygon read");
    polygon *tail = nullptr;
    for (std::size_t i = 0; i < polygons_.size(); ++i) {
        polygon_record &r = records_[i];
        if (!get_polygon(s, w, r)) {
            error("bfl_read_polygons: the polygon records run past their section\n");
            failed = true;
            break;
        }
        bool bad = false;
        for (std::size_t k = 0; k < r.points.size(); ++k)
            if (r.points[k] >= points.count || r.textures[k] >= textures.count) bad = true;
        if (bad) {
            error("bfl_convert_bf_poly_to_poly: a point index lies outside its section\n");
            failed = true;
            continue;
        }
        polygon *p = init_poly();
        if (!p) {
            error("bfl_read_polygons: failed to init polygon\n");
            failed = true;
            break;
        }
        bool corrupt = false;
        p->orientation = static_cast<int>(r.flags & FLAG_ORIENTATION);
        p->rotated = (r.flags & FLAG_ROTATED) ? 1 : 0;
        p->collisional = (r.flags & FLAG_COLLISIONAL) ? 1 : 0;
        p->disabled = (r.flags & FLAG_DISABLED) ? 1 : 0;
        auto name_of = [&](std::uint32_t index, const std::vector<std::string> &table) -> const char * {
            if (index >= 1 && index <= table.size()) return table[index - 1].c_str();
            bad = true;
            return nullptr;
        };
        if (r.mask & MASK_BITMAP)
            if (const char *n = name_of(r.bitmap, bitmap_names_)) polygon_set_bitmap_name(p, n);
        if (r.mask & MASK_SECOND_BITMAP)
            if (const char *n = name_of(r.second_bitmap, bitmap_names_)) j_duplicate_name(&p->second_bitmap_name, n);
        if (r.mask & MASK_NAME)
            if (const char *n = name_of(r.name, polygon_names_)) polygon_set_name(p, n);
        if (r.mask & MASK_GROUP) {
            if (r.group >= 1 && r.group <= groups_.size())
                p->group = groups_[r.group - 1];
            else
                bad = true;
        }
        p->light_diminution = default_diminution;
        if ((r.mask & MASK_DIMINUTION) && std::isfinite(r.diminution)) p->light_diminution = r.diminution;
        if (r.flags & FLAG_TRANSPARENT) p->transparent_index = (r.flags & FLAG_TRANSPARENT_ZERO) ? 0 : r.transparent;
        if (r.mask & MASK_ANIMATION) {
            if (r.animation >= 1 && r.animation <= animations_.size() && animations_[r.animation - 1]) {
                p->anim = animations_[r.animation - 1];
                p->has_animation = 1;
            } else {
                error("bfl_convert_bf_poly_to_poly: Internal error\n");
            }
        }
        if (r.mask & MASK_TRANSLUCENCY) p->translucent = r.translucency;
        if (r.mask & MASK_PATCH_TYPE) p->patch_type = r.patch_type;
        if (r.mask & MASK_AMBIENT) p->ambient = r.ambient;
        if (r.mask & MASK_DIFFUSE) p->diffuse = r.diffuse;
        if (r.mask & MASK_SPECULAR) p->specular = r.specular;
        if (r.mask & MASK_SHINING) p->specular_shining = r.shining;
        for (std::size_t k = 0; k < r.points.size(); ++k) {
            point_record pr;
            texture_record tr;
            byte_source ps = at(points.offset + static_cast<std::int64_t>(r.points[k]) * points.record);
            get_point(ps, pr);
            byte_source ts = at(textures.offset + static_cast<std::int64_t>(r.textures[k]) * textures.record);
            get_texture(ts, static_cast<int>(textures.record), tr);
            const double values[8] = {pr.xyz[0], pr.xyz[1], pr.xyz[2], tr.uv[0], tr.uv[1], 8.0, tr.uv[2], tr.uv[3]};
            if (!finite(values, 8)) {
                corrupt = true;
                break;
            }
            if (polygon_add_point(p, values) != 0) break;
            point *q = polygon_get_nth_point(p, static_cast<int>(k));
            if (!q) break;
            q->r = pr.rgb[0], q->g = pr.rgb[1], q->b = pr.rgb[2];
            std::memcpy(q->normal, pr.normal, 3);
        }
        if (corrupt) {
            error("bfl_convert_bf_poly_to_poly: a point of the polygon is not a finite number\n");
            failed = true;
            free_polygon(p);
            continue;
        }
        if (r.mask & MASK_COLOUR) {
            for (int c = 0; c < 3; ++c) p->rgb[c] = r.rgb[c];
        } else if (p->points) {
            p->rgb[0] = p->points->r, p->rgb[1] = p->points->g, p->rgb[2] = p->points->b;
        }
        p->pixel = static_cast<std::int16_t>(convert_rgb_to_pixel16(p->rgb[0], p->rgb[1], p->rgb[2]));
        calculate_poly_plane_quietly(p);
        polygon_calculate_bounding_box(p, 1);
        polygon_calculate_brightness(p);
        polygon_calculate_fade_distance(p);
        if ((r.mask & MASK_FAMILY_HEAD) && finite3(r.centre)) std::memcpy(p->centre, r.centre, sizeof p->centre);
        if (polygon_is_valid(p) == 0 && p->plane[0] == 0 && p->plane[1] == 0 && p->plane[2] == 0) p->disabled = 1;
        p->module = world_lists.main_module;
        if (bad) {
            error("bfl_convert_bf_poly_to_poly: an index of the record lies outside its table\n");
            failed = true;
        }
        // The root list follows file order.
        if (tail)
            tail->next = p;
        else
            *root_list = p;
        tail = p;
        polygons_[i] = p;
    }
    resolve_polygon_links();
    if (failed) {
        error("bfl_read_world: some error accured while reading polygons\n");
        result_ = -1;
    }
}

// Cuts the link of a chain that comes back on itself, so that walks along it end.
template <polygon *polygon::*link>
int cut_loops(const std::vector<polygon *> &all) {
    // 0 unseen, 1 on the walk under way, 2 done.
    std::unordered_map<const polygon *, char> state;
    int cut = 0;
    for (polygon *start : all) {
        if (!start || state[start]) continue;
        std::vector<polygon *> walk;
        for (polygon *p = start; p && !state[p]; p = p->*link) {
            state[p] = 1;
            walk.push_back(p);
            polygon *next = p->*link;
            if (next && state[next] == 1) {
                p->*link = nullptr;
                ++cut;
                break;
            }
        }
        for (polygon *p : walk) state[p] = 2;
    }
    return cut;
}

void reader::resolve_polygon_links() {
    auto ref = [&](std::uint32_t index) -> polygon * {
        return index >= 1 && index <= polygons_.size() ? polygons_[index - 1] : nullptr;
    };
    for (std::size_t i = 0; i < polygons_.size(); ++i) {
        polygon *p = polygons_[i];
        if (!p) continue;
        const polygon_record &r = records_[i];
        if (r.mask & MASK_FIRST_PATCH) p->next_patch = ref(r.first_patch);
        if (r.mask & MASK_PATCH_FATHER) p->patch_father = ref(r.patch_father);
        if (r.mask & MASK_FAMILY_HEAD) p->family_head = ref(r.family_head);
        if (r.mask & MASK_FAMILY_NEXT) p->family_next = ref(r.family_next);
    }
    const int cut = cut_loops<&polygon::next_patch>(polygons_) + cut_loops<&polygon::patch_father>(polygons_) +
                    cut_loops<&polygon::family_next>(polygons_);
    if (cut) {
        error("bfl_read_polygons: a patch or family chain of the file closes on itself\n");
        result_ = -1;
    }
}

void reader::read_cameras() {
    log_window_set_progress_caption("Cameras");
    const extent &e = ext_[SECTION_CAMERAS];
    for (std::int64_t i = 0; i < e.count; ++i) {
        camera_record r;
        byte_source s = at(e.offset + i * e.record);
        get_camera(s, r);
        bool bad = false;
        const std::string name = text_copy(r.name, bad);
        const double direction[3] = {1, 0, 0};
        if (!finite(r.location, 3) || !finite(&r.axes[0][0], 9) || !finite(r.track_offset, 3) ||
            !finite(r.chase_offset, 3) || !finite(r.speed, 3) || !finite(r.force, 3) || !finite(r.rotation, 3) ||
            !all_finite(r.field_of_view, r.culling_depth, r.eye_distance, r.chase_distance, r.chase_softness,
                        r.elasticity, r.friction))
            bad = true;
        camera *c = bad ? nullptr
                        : camera_init(name.empty() ? "no_name" : name.c_str(), r.width, r.height, r.field_of_view,
                                      r.has_culling_depth, r.culling_depth, r.location, direction, r.eye_distance);
        if (!c) {
            warn("read_a_bf_camera: camera_init failed\n");
            result_ = -1;
            continue;
        }
        camera_set_axis_system(c, r.axes[0], r.axes[1], r.axes[2]);
        std::memcpy(c->track_offset, r.track_offset, sizeof r.track_offset);
        const std::string track = text_copy(r.track_name, bad);
        j_free(c->track_name);
        c->track_name = r.track_name && !bad ? j_strdup(track.c_str()) : nullptr;
        c->chase_distance = r.chase_distance;
        if (const char *t = text(r.chase_name, bad)) j_duplicate_name(&c->chase_name, t);
        std::memcpy(c->chase_offset, r.chase_offset, sizeof r.chase_offset);
        if (const char *t = text(r.chase_type_name, bad)) j_duplicate_name(&c->chase_type_name, t);
        c->chase_softness = r.chase_softness;
        camera_set_speed(c, r.speed);
        std::memcpy(c->force, r.force, sizeof r.force);
        std::memcpy(c->rotation, r.rotation, sizeof r.rotation);
        c->rotation_space = r.rotation_space;
        c->elasticity = r.elasticity;
        c->friction = r.friction;
        c->part_of_last_world = 1;
        camera_add_camera(c, &world_lists.cameras);
        if (bad) {
            warn("read_a_bf_camera: a text offset lies outside the file\n");
            result_ = -1;
        }
    }
}

void reader::read_tracks() {
    log_window_set_progress_caption("Tracks");
    const extent &e = ext_[SECTION_TRACKS];
    for (std::int64_t i = 0; i < e.count; ++i) {
        track_record r;
        byte_source s = at(e.offset + i * e.record);
        get_track(s, r);
        bool bad = false;
        const std::string name = text_copy(r.name, bad);
        const std::int64_t n = r.point_count;
        std::vector<double> points;
        if (!bad && n > 0 && fits(r.points, 12 * n)) {
            points.resize(static_cast<std::size_t>(3 * n));
            byte_source ps = at(r.points);
            ps.floats(points.data(), static_cast<int>(3 * n));
            if (!finite(points.data(), static_cast<int>(3 * n))) bad = true;
        } else if (n != 0) {
            bad = true;
        }
        track *t = bad || !r.name ? nullptr
                                  : track_create(world_lists.tracks, name.c_str(), r.cyclic ? 1 : 0, points.data(),
                                                 static_cast<int>(points.size() / 3), "read_a_bf_track");
        if (!t) {
            warn("read_a_bf_track: init_track failed\n");
            result_ = -1;
            continue;
        }
        t->part_of_last_world = 1;
        t->next = world_lists.tracks;
        world_lists.tracks = t;
    }
}

void reader::read_dynamics(polygon **root_list) {
    log_window_set_progress_caption("Dynamic Objects");
    const extent &e = ext_[SECTION_DYNAMICS];
    const bool editor = world_status.editor_mode != 0;
    for (std::int64_t i = 0; i < e.count; ++i) {
        dynamic_record r;
        byte_source s = at(e.offset + i * e.record);
        get_dynamic(s, r);
        bool bad = false;
        const std::string name = text_copy(r.name, bad);
        const std::int64_t n = r.polygon_count;
        if (n < 0 || (n > 0 && !fits(r.polygons, 4 * n))) bad = true;
        if (!finite(r.track_offset, 3) || !finite(r.chase_offset, 3) || !finite(r.speed, 3) || !finite(r.force, 3) ||
            !finite(r.rotation, 3) || !finite(r.rotation_centre, 3) || !finite(r.rotation_part, 9) ||
            !finite(r.location, 3) || !finite(r.scale, 3) ||
            !all_finite(r.chase_softness, r.chase_distance, r.friction, r.elasticity, r.max_speed))
            bad = true;
        dynamic_object *o = bad ? nullptr : dynamic_create_empty(name.empty() ? "No_name" : name.c_str());
        objects_.push_back(o);
        if (!o) {
            warn("read_a_bf_dynamic: init_dynamic failed\n");
            result_ = -1;
            continue;
        }
        o->chase_distance = r.chase_distance;
        std::memcpy(o->chase_offset, r.chase_offset, sizeof r.chase_offset);
        o->chase_softness = r.chase_softness;
        if (const char *t = text(r.chase_type_name, bad)) dynamic_set_text(&o->chase_type_name, t);
        if (const char *t = text(r.chase_name, bad)) dynamic_set_text(&o->chased_name, t);
        o->control_type = r.control_type;
        o->elasticity = r.elasticity;
        if (const char *t = text(r.father_name, bad)) dynamic_set_text(&o->father_name, t);
        o->friction = r.friction;
        double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) m[4 * row + col] = r.rotation_part[3 * row + col];
        for (int c = 0; c < 3; ++c) m[12 + c] = r.location[c];
        std::memcpy(o->total_move, m, sizeof m);
        std::memcpy(o->location_before_falling, r.location, sizeof r.location);
        std::memcpy(o->scale, r.scale, sizeof r.scale);
        dynamic_rebuild_transformation(o);
        dynamic_set_speed(o, r.speed);
        dynamic_set_force(o, r.force);
        o->object_type = 1;
        o->max_speed = r.max_speed;
        o->physics_rotation_space = r.rotation_space;
        std::memcpy(o->physics_rotation, r.rotation, sizeof r.rotation);
        std::memcpy(o->rotation_centre, r.rotation_centre, sizeof r.rotation_centre);
        if (const char *t = text(r.track_name, bad)) dynamic_set_text(&o->track_name, t);
        std::memcpy(o->track_offset, r.track_offset, sizeof r.track_offset);

        std::vector<polygon *> listed;
        byte_source ls = at(r.polygons);
        for (std::int64_t k = 0; k < n; ++k) {
            const std::uint32_t ref = ls.u32();
            polygon *p = ref >= 1 && ref <= polygons_.size() ? polygons_[ref - 1] : nullptr;
            if (!p) {
                error("read_a_bf_dynamic: internal error2\n");
                result_ = -1;
                continue;
            }
            listed.push_back(p);
        }
        dynamic_object *sharer = listed.empty() ? nullptr : listed.front()->owner;
        if (!sharer) {
            for (polygon *p : listed) {
                if (p->owner) {
                    error("read_a_bf_dynamic: Internal error1 !\n");
                    result_ = -1;
                    continue;
                }
                p->owner = o;
            }
        } else if (!editor) {
            // Objects that share one model share its module.
            if (module_remove_from_list(&world_lists.modules, o->module) == 0) free_module(o->module);
            o->module = sharer->module;
            o->shares_module = 1;
        } else {
            // The editor keeps a copy of the model for each object.
            polygon *tail = *root_list;
            while (tail && tail->next) tail = tail->next;
            for (polygon *p : listed) {
                polygon *copy = duplicate_polygon(p);
                if (!copy) continue;
                copy->owner = o;
                copy->next = nullptr;
                if (tail)
                    tail->next = copy;
                else
                    *root_list = copy;
                tail = copy;
            }
        }
        if (bad) {
            warn("read_a_bf_dynamic: a text offset lies outside the file\n");
            result_ = -1;
        }
    }
}

void reader::read_backgrounds() {
    log_window_set_progress_caption("Backgrounds");
    const extent &e = ext_[SECTION_BACKGROUNDS];
    for (std::int64_t i = 0; i < e.count; ++i) {
        background_record r;
        byte_source s = at(e.offset + i * e.record);
        get_background(s, r);
        bool bad = false;
        binary_background b;
        b.name = text_copy(r.name, bad);
        b.picture = text_copy(r.picture, bad);
        b.pictures_kind = r.pictures_kind;
        b.distance = r.distance;
        b.bottom = r.bottom;
        b.bottom_intensity = r.bottom_intensity;
        b.intensity_step = r.intensity_step;
        if (!all_finite(r.distance, r.bottom, r.bottom_intensity, r.intensity_step)) bad = true;
        if (bad || !binary_hooks.create_background || binary_hooks.create_background(b) != 0) {
            warn("read_a_bf_background: init_background failed\n");
            result_ = -1;
        }
    }
}

void reader::read_lights() {
    log_window_set_progress_caption("Lights");
    const extent &e = ext_[SECTION_LIGHTS];
    for (std::int64_t i = 0; i < e.count; ++i) {
        light_record r;
        byte_source s = at(e.offset + i * e.record);
        get_light(s, r);
        bool bad = false;
        const std::string name = text_copy(r.name, bad);
        if (!finite(r.location, 3) || !finite(r.direction, 3) ||
            !all_finite(r.reach, r.ambient, r.diffuse, r.specular, r.shining))
            bad = true;
        light *l = bad ? nullptr : light_create(&world_lists.lights, name.empty() ? "no_name" : name.c_str());
        if (!l) {
            warn("read_a_bf_light: init_light failed\n");
            result_ = -1;
            continue;
        }
        std::memcpy(l->location, r.location, sizeof r.location);
        l->ambient = r.ambient;
        l->diffuse = r.diffuse;
        l->specular = r.specular;
        l->specular_shining = r.shining;
        l->ray_tracing = r.ray_tracing ? 1 : 0;
        l->red = r.rgb[0], l->green = r.rgb[1], l->blue = r.rgb[2];
        light_set_direction(l, r.direction);
        l->distance_reach = r.reach;
        // Unlike the first readers of the format, the light keeps its stored type, AUTO flag and
        // operation: a round trip used to turn every light into a default one.
        if (r.type >= 0 && r.type <= 63) l->type_of_light = r.type;
        l->activate_before_each_render = r.automatic ? 1 : 0;
        if (r.operation >= LIGHT_SET && r.operation <= LIGHT_SUBTRACT) l->operation = r.operation;
        l->entity_kind = VORNIX_KIND_GROUP;
        l->entity_to_light = 0;
        const std::uint32_t t = static_cast<std::uint32_t>(r.target);
        switch (r.target_kind) {
        case VORNIX_KIND_GROUP:
            if (t >= 1 && t <= groups_.size() && groups_[t - 1]) l->entity_to_light = groups_[t - 1]->handle;
            break;
        case VORNIX_KIND_OBJECT:
            if (t >= 1 && t <= objects_.size() && objects_[t - 1]) {
                l->entity_kind = VORNIX_KIND_OBJECT;
                l->entity_to_light = objects_[t - 1]->handle;
            }
            break;
        case VORNIX_KIND_POLYGON:
            if (t >= 1 && t <= polygons_.size() && polygons_[t - 1]) {
                l->entity_kind = VORNIX_KIND_POLYGON;
                l->entity_to_light = polygons_[t - 1]->handle;
            }
            break;
        default:
            break;
        }
        l->part_of_last_world = 1;
    }
}

// Editor mode: the file's dynamic objects become groups again; their polygons go back to world
// coordinates and stay on the main root list.
void reader::editor_form(polygon **root_list) {
    std::vector<group *> done;
    for (polygon *p = *root_list; p; p = p->next) {
        dynamic_object *o = p->owner;
        if (!o) continue;
        for (point *q = p->points; q; q = q->next) {
            double v[3] = {q->x, q->y, q->z};
            mul_vec_mat2(v, o->transformation);
            q->x = v[0], q->y = v[1], q->z = v[2];
        }
        calculate_poly_plane_quietly(p);
        polygon_calculate_bounding_box(p, 1);
        if (polygon_is_valid(p) == 0 && p->plane[0] == 0 && p->plane[1] == 0 && p->plane[2] == 0) p->disabled = 1;
        for (group *g = p->group; g; g = g->father) {
            if (!g->dynamic) continue;
            bool seen = false;
            for (group *d : done) seen = seen || d == g;
            if (!seen) {
                done.push_back(g);
                group_set_values_from_object(g, o);
                g->dynamic = 1;
                j_free(g->track_name);
                g->track_name = o->track_name ? j_strdup(o->track_name) : nullptr;
                std::memcpy(g->rotate_reference_point, o->total_move + 12, sizeof g->rotate_reference_point);
            }
            break;
        }
    }
    for (polygon *p = *root_list; p; p = p->next) {
        p->owner = nullptr;
        p->next_in_all = p->next;
    }
    for (camera *c = world_lists.cameras; c; c = c->next) c->chased_object = nullptr;
    while (dynamic_object *o = world_lists.dynamic_objects) dynamic_delete(o, "bfl_read_world");
    if (world_lists.main_module) bsp_calculate_bounding_boxes(world_lists.main_module->bsp_root);
    delete_illegal_polygons_in_all_modules();
    polygon_list_sort_by_bitmap(root_list);
}

// Builds the main tree from the node records, without recursion: node 1 is the root, and every
// child's number must come after its parent's (pre-order), so a record cannot lead back up the tree.
// `placed` marks each polygon put into a node. False when the records do not form a tree.
bool reader::read_tree(bsp_node *root, std::vector<char> &placed) {
    const extent &e = ext_[SECTION_BSP_NODES];
    const std::size_t count = static_cast<std::size_t>(e.count);
    std::vector<node_record> nodes(count);
    for (std::size_t i = 0; i < count; ++i) {
        byte_source s = at(e.offset + static_cast<std::int64_t>(i) * e.record);
        get_node(s, nodes[i]);
        for (double v : nodes[i].plane)
            if (!std::isfinite(v)) return false;
    }
    std::vector<char> used(count, 0);
    std::vector<std::pair<std::size_t, bsp_node *>> stack{{0, root}};
    used[0] = 1;
    while (!stack.empty()) {
        auto [index, node] = stack.back();
        stack.pop_back();
        const node_record &r = nodes[index];
        std::memcpy(node->plane, r.plane, sizeof node->plane);
        polygon **tail = &node->polygons;
        for (std::int32_t ref = r.first_polygon; ref != 0;) {
            if (ref < 1 || static_cast<std::size_t>(ref) > polygons_.size()) return false;
            polygon *p = polygons_[static_cast<std::size_t>(ref) - 1];
            if (!p || placed[static_cast<std::size_t>(ref) - 1] || p->owner) return false;
            placed[static_cast<std::size_t>(ref) - 1] = 1;
            *tail = p;
            tail = &p->next;
            const polygon_record &pr = records_[static_cast<std::size_t>(ref) - 1];
            ref = (pr.mask & MASK_LIST_NEXT) ? static_cast<std::int32_t>(pr.list_next) : 0;
        }
        *tail = nullptr;
        for (int side = 0; side < 2; ++side) {
            const std::int32_t child = side == 0 ? r.back : r.front;
            if (child == 0) continue;
            if (child < 1 || static_cast<std::size_t>(child) > count || static_cast<std::size_t>(child) <= index + 1 ||
                used[static_cast<std::size_t>(child) - 1])
                return false;
            used[static_cast<std::size_t>(child) - 1] = 1;
            bsp_node *n = init_bsp_node();
            if (!n) return false;
            n->parent = node;
            (side == 0 ? node->back : node->front) = n;
            stack.emplace_back(static_cast<std::size_t>(child) - 1, n);
        }
    }
    return true;
}

// Viewer mode: the objects' polygons go to their modules, the others into the stored tree.
void reader::viewer_form(polygon **root_list) {
    world_module *main = world_lists.main_module;
    bsp_node *root = main ? main->bsp_root : nullptr;
    std::vector<polygon *> statics;
    for (polygon *p : polygons_) {
        if (!p) continue;
        p->next = nullptr;
        if (p->owner && p->owner->module && p->owner->module->bsp_root) {
            polygon_add_to_list_by_bitmap(&p->owner->module->bsp_root->polygons, p);
            p->module = p->owner->module;
        } else {
            p->owner = nullptr;
            p->module = main;
            statics.push_back(p);
        }
    }
    // Copies made for shared models live only in editor mode; none exist here.
    *root_list = nullptr;
    for (world_module *m = world_lists.modules; m; m = m->next) {
        if (m == main || !m->bsp_root) continue;
        bsp_calculate_bounding_boxes(m->bsp_root);
        bsp_update_polygons_fade_distance(m->bsp_root);
        set_bsp_nodes_visibility(m->bsp_root);
    }
    log_window_set_progress_caption("BSP Tree");
    bool tree = false;
    if (ext_[SECTION_BSP_NODES].count >= 2 && root) {
        std::vector<char> placed(polygons_.size(), 0);
        tree = read_tree(root, placed);
        if (tree) {
            // A static polygon that no node lists still belongs to the world: the root keeps it.
            polygon **tail = &root->polygons;
            while (*tail) tail = &(*tail)->next;
            for (std::size_t i = 0; i < polygons_.size(); ++i) {
                polygon *p = polygons_[i];
                if (!p || placed[i] || p->module != main) continue;
                *tail = p;
                tail = &p->next;
            }
            *tail = nullptr;
        } else {
            error("bfl_read_world: the BSP node records do not form a tree\n");
            result_ = -1;
            bsp_free_tree(root->back);
            bsp_free_tree(root->front);
            root->back = root->front = nullptr;
            for (polygon *p : statics) p->next = nullptr;
        }
    }
    if (!tree) {
        for (std::size_t i = statics.size(); i-- > 0;) statics[i]->next = i + 1 < statics.size() ? statics[i + 1] : nullptr;
        *root_list = statics.empty() ? nullptr : statics.front();
        // LATER(bsp): with fewer than two stored nodes the modules' trees are built here.
    }
    modules_count_polygons(world_lists.modules);
    modules_count_bsp_nodes(world_lists.modules);
    if (root) {
        bsp_calculate_bounding_boxes(root);
        bsp_update_polygons_fade_distance(root);
        set_bsp_nodes_visibility(root);
    }
    delete_illegal_polygons_in_all_modules();
    load_speed_database();
}

// The speed database beside the world, checked whole before anything of it is used.
void reader::load_speed_database() {
    if (!world_lists.world_file_path) return;
    const std::string path = std::string(world_lists.world_file_path) + ".speed";
    if (!file_exists(path.c_str())) return;
    speed_file database;
    std::string why;
    if (load_speed_file(path.c_str(), database, why) != 0) {
        reportf("pvs_load_pvs_database: %s: %s; the world loads without it\n", path.c_str(), why.c_str());
        return;
    }
    // LATER(speed_database): the signature is compared with the world's, the node ids checked against
    // the tree, and the records attached to the nodes here.
}

int reader::read(polygon **root_list, group **top) {
    if (top) *top = nullptr;
    read_groups();
    const std::int32_t top_index = head_.get(top_group_at);
    if (top_index >= 0 && static_cast<std::size_t>(top_index) < groups_.size()) {
        if (top) *top = groups_[static_cast<std::size_t>(top_index)];
    } else if (!groups_.empty()) {
        error("bfl_read_world: invalid top_group index\n");
        result_ = -1;
    }
    read_animations();
    read_polygons(root_list);
    read_cameras();
    read_tracks();
    log_window_set_progress_caption("Settings");
    if (ext_[SECTION_SETTINGS].count != 0) {
        settings_record r;
        byte_source s = at(ext_[SECTION_SETTINGS].offset);
        get_settings(s, r);
        set_engine_settings(r);
    }
    read_dynamics(root_list);
    read_backgrounds();
    read_lights();
    log_window_set_progress_caption("Processing data");
    if (binary_hooks.digest && binary_hooks.digest(*root_list, head_, top ? *top : nullptr) != 0) result_ = -1;
    if (world_status.editor_mode)
        editor_form(root_list);
    else
        viewer_form(root_list);
    log_window_set_progress_caption("General");
    rebuild_all_polygons_list();
    calculate_groups_and_world_bounding_boxes();
    return result_;
}

}  // namespace

int bfl_read_world_from_memory(const std::uint8_t *data, std::size_t size, polygon **root_list, group **top) {
    if (top) *top = nullptr;
    if (!data || !root_list) return -1;
    reader r(data, size);
    if (!r.check_header()) return -1;
    return r.read(root_list, top);
}

int bfl_read_world(const char *path, polygon **root_list, group **top) {
    log_window_set_progress_caption("Load File");
    char *buffer = nullptr;
    std::size_t size = 0;
    if (!path || load_file_to_memory(path, &buffer, &size) != 0) {
        reportf("bfl_read_world: couldnt find world %s\n", path ? path : "");
        if (top) *top = nullptr;
        return -1;
    }
    std::string line = "\nbfl_read_world: succesfully opened file ";
    line += path;
    line += "\n";
    write_engine_log_text(line.c_str());
    const int result =
        bfl_read_world_from_memory(reinterpret_cast<const std::uint8_t *>(buffer), size, root_list, top);
    j_free(buffer);
    return result;
}
