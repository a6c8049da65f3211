#include "formats/binary_world/binary_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/files/file_helpers.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/math/scalar.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/binary_world/binary_hooks.h"
#include "formats/binary_world/binary_layout.h"
#include "formats/binary_world/binary_settings.h"
#include "formats/bitmaps/bitmap_save.h"

using namespace bwf;

namespace {

constexpr double point_step = 0.00001;
constexpr double texture_step = 0.0001;
constexpr double default_diminution = 40 * LIGHT_DIMINUTION_UNIT;


bool nonempty(const char *s) { return s && *s; }

float narrow(double x) { return static_cast<float>(clamp_to_float_range(x)); }

// The saved polygons and what each of them is in the file.
struct saved_polygon {
    polygon *p;
    group *owner_group;  // editor mode: the dynamic group that becomes its object; else NULL
    double offset[3];    // subtracted from its points (the owner group's location)
};

class writer {
public:
    writer(const char *title, group *g, int flags) : title_(title ? title : ""), top_(g), flags_(flags) {}
    int build(std::vector<std::uint8_t> &out);

private:
    bool included(const group *g) const { return group_is_groupA_included_in_enabled_parts_of_groupB(g, top_) == 1; }
    std::uint32_t polygon_ref(const polygon *p) const {
        auto it = polygon_index_.find(p);
        return it == polygon_index_.end() ? 0 : it->second + 1;
    }
    std::uint32_t group_ref(const group *g) const;
    group *dynamic_owner(const group *g) const;

    void collect_polygons();
    std::size_t corner_count() const {
        std::size_t n = 0;
        for (const saved_polygon &s : polygons_) n += static_cast<std::size_t>(std::max(0, s.p->num_points));
        return n;
    }
    void collect_groups();
    void collect_animations();
    void shift_texture_repeats();
    bool points_section();
    bool texture_section();
    void names_sections();
    bool polygon_section();
    void node_section();
    void camera_section();
    void track_section();
    bool dynamic_section();
    bool animation_section();
    void background_section();
    void light_section();
    void settings_section();

    // Starts a section of `count` fixed records at the end of the file.
    void begin(section s, int record_size, int count) {
        const int at = static_cast<int>(out_->size());
        head_.set_section(s, count ? record_size : 0, count, at);
    }
    // Appends a text and stores its offset at byte `at` of the file; nothing for an absent text.
    void text(std::size_t at, const char *s) {
        if (!s) return;
        sink_->patch_u32(at, static_cast<std::uint32_t>(out_->size()));
        sink_->text(s);
    }
    void name_table(section s, const std::vector<std::string> &names) {
        const int at = static_cast<int>(out_->size());
        for (const std::string &n : names) sink_->text(n.c_str());
        head_.set_section(s, static_cast<int>(out_->size()) - at, static_cast<int>(names.size()), at);
    }

    std::string title_;
    group *top_;
    int flags_;
    bool editor_ = false;
    header head_;
    std::vector<std::uint8_t> *out_ = nullptr;
    byte_sink *sink_ = nullptr;

    std::vector<saved_polygon> polygons_;
    std::unordered_map<const polygon *, std::uint32_t> polygon_index_;
    std::vector<group *> groups_;  // saved groups in world order (without the top group of a whole save)
    std::unordered_map<const group *, std::uint32_t> group_index_;  // 0-based in groups_
    bool virtual_top_ = false;
    std::vector<group *> dynamic_groups_;  // editor mode: the groups written as dynamic objects
    std::vector<dynamic_object *> objects_;
    std::vector<animation2d *> animations_;
    std::vector<std::uint32_t> corner_points_, corner_textures_;  // per corner, in polygon order
    std::vector<std::uint32_t> first_corner_;                      // per polygon
    std::vector<std::string> bitmap_names_, group_names_, polygon_names_;
    std::vector<std::uint32_t> polygon_name_index_;
};

std::uint32_t writer::group_ref(const group *g) const {
    if (!g) return virtual_top_ ? 1 : 0;
    auto it = group_index_.find(g);
    if (it == group_index_.end()) return 0;
    return it->second + (virtual_top_ ? 2 : 1);
}

// The topmost dynamic group above (or at) g within the saved parts.
group *writer::dynamic_owner(const group *g) const {
    group *owner = nullptr;
    for (group *up = const_cast<group *>(g); up; up = up->father) {
        if (up->dynamic && included(up)) owner = up;
        if (up == top_) break;
    }
    return owner;
}

void writer::collect_polygons() {
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next_including_patches(p)) {
        if (!included(p->group)) continue;
        if (polygon_index_.count(p)) continue;
        saved_polygon s{p, nullptr, {0, 0, 0}};
        if (editor_) {
            if ((s.owner_group = dynamic_owner(p->group)))
                std::memcpy(s.offset, s.owner_group->rotate_reference_point, sizeof s.offset);
        }
        polygon_index_[p] = static_cast<std::uint32_t>(polygons_.size());
        polygons_.push_back(s);
    }
}

void writer::collect_groups() {
    virtual_top_ = top_ == nullptr;
    for (group *g = world_lists.groups; g; g = g->next) {
        if (!included(g)) continue;
        group_index_[g] = static_cast<std::uint32_t>(groups_.size());
        groups_.push_back(g);
        if (editor_ && g->dynamic && dynamic_owner(g) == g) dynamic_groups_.push_back(g);
    }
    if (!editor_)
        for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) objects_.push_back(o);
}

void writer::collect_animations() {
    const bool marked = flags_ & 0x1, only_used = flags_ & 0x40;
    for (animation2d *a = world_lists.animations; a; a = a->next) {
        bool take = !marked && !only_used;
        if (marked && a->save_flag == 1) take = true;
        if (!take && (marked || only_used))
            for (const saved_polygon &s : polygons_)
                if (s.p->anim == a) {
                    take = true;
                    break;
                }
        if (take) animations_.push_back(a);
    }
}

// Moves every coordinate of the saved polygons by whole repeats so that its smallest value over the
// polygon lies in [0, 1): the file then holds small numbers, which floats keep exactly.
void writer::shift_texture_repeats() {
    for (const saved_polygon &s : polygons_) {
        for (int index : {COORD_U, COORD_V, COORD_U2, COORD_V2}) {
            const point *low = polygon_get_point_with_min_coord(s.p, index);
            if (!low) continue;
            const double whole = std::floor(point_coord(low, index));
            if (whole != 0 && std::isfinite(whole)) polygon_shift_points_coord(s.p, index, -whole);
        }
    }
}

// Shared records: the corners are sorted by their keys and each corner equal in every stored field
// to the record stored last takes that record.
template <typename Record, typename Keys, typename Equal, typename Put>
void share_records(std::vector<std::pair<Record, std::uint32_t>> &corners, Keys keys, Equal equal, Put put,
                   std::vector<std::uint32_t> &index_of_corner, int &stored) {
    std::stable_sort(corners.begin(), corners.end(), [&](const auto &a, const auto &b) { return keys(a.first, b.first); });
    stored = 0;
    const Record *last = nullptr;
    for (auto &c : corners) {
        if (!last || !equal(*last, c.first)) {
            put(c.first);
            ++stored;
            last = &c.first;
        }
        index_of_corner[c.second] = static_cast<std::uint32_t>(stored - 1);
    }
}

bool writer::points_section() {
    std::vector<std::pair<point_record, std::uint32_t>> corners;
    corners.reserve(corner_count());
    first_corner_.clear();
    for (const saved_polygon &s : polygons_) {
        first_corner_.push_back(static_cast<std::uint32_t>(corners.size()));
        for (const point *q = s.p->points; q; q = q->next) {
            point_record r;
            const double xyz[3] = {q->x - s.offset[0], q->y - s.offset[1], q->z - s.offset[2]};
            for (int i = 0; i < 3; ++i) r.xyz[i] = narrow(round_to_multiple(xyz[i], point_step));
            r.rgb[0] = q->r, r.rgb[1] = q->g, r.rgb[2] = q->b;
            std::memcpy(r.normal, q->normal, 3);
            corners.emplace_back(r, static_cast<std::uint32_t>(corners.size()));
        }
    }
    corner_points_.assign(corners.size(), 0);
    const int at = static_cast<int>(out_->size());
    int stored = 0;
    share_records(
        corners,
        [](const point_record &a, const point_record &b) {
            return std::lexicographical_compare(a.xyz, a.xyz + 3, b.xyz, b.xyz + 3);
        },
        [](const point_record &a, const point_record &b) {
            return std::memcmp(a.xyz, b.xyz, sizeof a.xyz) == 0 && std::memcmp(a.rgb, b.rgb, 3) == 0 &&
                   std::memcmp(a.normal, b.normal, 3) == 0;
        },
        [&](const point_record &r) { put_point(*sink_, r); }, corner_points_, stored);
    head_.set_section(SECTION_POINTS, point_record_size, stored, at);
    return true;
}

bool writer::texture_section() {
    std::vector<std::pair<texture_record, std::uint32_t>> corners;
    corners.reserve(corner_count());
    for (const saved_polygon &s : polygons_)
        for (const point *q = s.p->points; q; q = q->next) {
            texture_record r;
            const double uv[4] = {q->u, q->v, q->u2, q->v2};
            for (int i = 0; i < 4; ++i) r.uv[i] = narrow(round_to_multiple(uv[i], texture_step));
            corners.emplace_back(r, static_cast<std::uint32_t>(corners.size()));
        }
    corner_textures_.assign(corners.size(), 0);
    const int at = static_cast<int>(out_->size());
    int stored = 0;
    share_records(
        corners,
        [](const texture_record &a, const texture_record &b) {
            return std::lexicographical_compare(a.uv, a.uv + 4, b.uv, b.uv + 4);
        },
        [](const texture_record &a, const texture_record &b) { return std::memcmp(a.uv, b.uv, sizeof a.uv) == 0; },
        [&](const texture_record &r) { put_texture(*sink_, r); }, corner_textures_, stored);
    head_.set_section(SECTION_TEXTURE_COORDS, texture_record_size, stored, at);
    return true;
}

// The ordering key of a polygon name: its first 50 characters as digits of base 256.
long double name_key(const char *name) {
    const std::size_t k = std::min<std::size_t>(std::strlen(name), 50);
    long double key = 0;
    for (std::size_t i = 0; i < k; ++i) key = key * 256 + static_cast<signed char>(name[i]);
    return key;
}

void writer::names_sections() {
    std::unordered_set<std::string> seen;
    auto add_unique = [&](std::vector<std::string> &table, const std::string &name) {
        if (seen.insert(name).second) table.push_back(name);
    };
    for (const saved_polygon &s : polygons_) {
        if (nonempty(s.p->bitmap_name)) add_unique(bitmap_names_, file_part(s.p->bitmap_name));
        if (nonempty(s.p->second_bitmap_name)) add_unique(bitmap_names_, file_part(s.p->second_bitmap_name));
    }
    seen.clear();
    if (virtual_top_) add_unique(group_names_, title_);
    for (group *g : groups_)
        if (g->name) add_unique(group_names_, g->name);

    // Polygon names: sorted by key; neighbours equal without case share one entry.
    std::vector<std::pair<long double, std::uint32_t>> named;
    for (std::uint32_t i = 0; i < polygons_.size(); ++i)
        if (nonempty(polygons_[i].p->name)) named.emplace_back(name_key(polygons_[i].p->name), i);
    std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    polygon_name_index_.assign(polygons_.size(), 0);
    for (const auto &n : named) {
        const char *name = polygons_[n.second].p->name;
        if (polygon_names_.empty() || jstricmp(polygon_names_.back().c_str(), name) != 0) polygon_names_.push_back(name);
        polygon_name_index_[n.second] = static_cast<std::uint32_t>(polygon_names_.size());
    }

    name_table(SECTION_BITMAP_NAMES, bitmap_names_);
    name_table(SECTION_GROUP_NAMES, group_names_);
    std::unordered_map<std::string, std::uint32_t> group_numbers;
    for (std::uint32_t k = 0; k < group_names_.size(); ++k) group_numbers.emplace(group_names_[k], k + 1);
    auto name_index = [&](const char *name) -> std::uint32_t {
        auto it = group_numbers.find(name ? name : "");
        return it == group_numbers.end() ? 0 : it->second;
    };
    begin(SECTION_GROUPS, group_record_size, static_cast<int>(groups_.size()) + (virtual_top_ ? 1 : 0));
    if (virtual_top_) put_group(*sink_, group_record{name_index(title_.c_str()), 0, 0});
    for (group *g : groups_) {
        group_record r;
        r.name = name_index(g->name);
        r.father = g == top_ ? 0 : group_ref(g->father);
        r.dynamic = static_cast<std::uint8_t>(g->dynamic != 0);
        put_group(*sink_, r);
    }
    head_.set(top_group_at, virtual_top_ ? 0 : static_cast<int>(group_ref(top_)) - 1);
    name_table(SECTION_POLYGON_NAMES, polygon_names_);
}

bool writer::polygon_section() {
    index_widths w;
    w.polygon = index_width(static_cast<std::int64_t>(polygons_.size()));
    w.bitmap_name = index_width(static_cast<std::int64_t>(bitmap_names_.size()));
    w.polygon_name = index_width(static_cast<std::int64_t>(polygon_names_.size()));
    w.group = index_width(head_.count(SECTION_GROUPS));
    w.animation = index_width(static_cast<std::int64_t>(animations_.size()));
    w.point = index_width(head_.count(SECTION_POINTS));
    w.texture = index_width(head_.count(SECTION_TEXTURE_COORDS));
    std::unordered_map<std::string, std::uint32_t> bitmap_numbers;
    for (std::uint32_t k = 0; k < bitmap_names_.size(); ++k) bitmap_numbers.emplace(bitmap_names_[k], k + 1);
    auto bitmap_index = [&](const char *name) -> std::uint32_t { return bitmap_numbers[file_part(name)]; };
    const int at = static_cast<int>(out_->size());
    polygon_record r;  // one record reused: its corner vectors keep their memory
    for (std::uint32_t i = 0; i < polygons_.size(); ++i) {
        const saved_polygon &s = polygons_[i];
        const polygon *p = s.p;
        r.mask = r.flags = 0;
        r.points.clear();
        r.textures.clear();
        r.flags = static_cast<std::uint32_t>(p->orientation) & FLAG_ORIENTATION;
        if (p->rotated == 1) r.flags |= FLAG_ROTATED;
        if (p->collisional == 1) r.flags |= FLAG_COLLISIONAL;
        if (p->disabled == 1) r.flags |= FLAG_DISABLED;
        if (p->transparent_index >= 0) {
            r.flags |= FLAG_TRANSPARENT;
            if (p->transparent_index == 0) r.flags |= FLAG_TRANSPARENT_ZERO;
            r.transparent = static_cast<std::uint8_t>(p->transparent_index);
        }
        // The list link: the next polygon of its list that is saved into the same module.
        for (const polygon *n = p->next; n; n = n->next) {
            auto it = polygon_index_.find(n);
            if (it == polygon_index_.end() || polygons_[it->second].owner_group != s.owner_group) continue;
            r.mask |= MASK_LIST_NEXT;
            r.list_next = it->second + 1;
            break;
        }
        const point *first = p->points;
        if (first && (p->rgb[0] != first->r || p->rgb[1] != first->g || p->rgb[2] != first->b)) {
            r.mask |= MASK_COLOUR;
            for (int c = 0; c < 3; ++c) r.rgb[c] = static_cast<std::uint8_t>(p->rgb[c]);
        }
        if (nonempty(p->bitmap_name)) r.mask |= MASK_BITMAP, r.bitmap = bitmap_index(p->bitmap_name);
        if (nonempty(p->second_bitmap_name))
            r.mask |= MASK_SECOND_BITMAP, r.second_bitmap = bitmap_index(p->second_bitmap_name);
        if (polygon_name_index_[i]) r.mask |= MASK_NAME, r.name = polygon_name_index_[i];
        if (const std::uint32_t g = group_ref(p->group)) r.mask |= MASK_GROUP, r.group = g;
        if (p->light_diminution != default_diminution) r.mask |= MASK_DIMINUTION, r.diminution = p->light_diminution;
        if (p->anim) {
            auto it = std::find(animations_.begin(), animations_.end(), p->anim);
            if (it != animations_.end())
                r.mask |= MASK_ANIMATION, r.animation = static_cast<std::uint32_t>(it - animations_.begin()) + 1;
        }
        if (p->translucent) r.mask |= MASK_TRANSLUCENCY, r.translucency = p->translucent;
        if (p->patch_type) r.mask |= MASK_PATCH_TYPE, r.patch_type = p->patch_type;
        if ((r.first_patch = polygon_ref(p->next_patch))) r.mask |= MASK_FIRST_PATCH;
        if ((r.patch_father = polygon_ref(p->patch_father))) r.mask |= MASK_PATCH_FATHER;
        if ((r.family_head = polygon_ref(p->family_head))) {
            r.mask |= MASK_FAMILY_HEAD;
            for (int c = 0; c < 3; ++c) r.centre[c] = p->centre[c] - s.offset[c];
        }
        if ((r.family_next = polygon_ref(p->family_next))) r.mask |= MASK_FAMILY_NEXT;
        if (p->ambient != 86) r.mask |= MASK_AMBIENT, r.ambient = static_cast<std::uint8_t>(p->ambient);
        if (p->diffuse != 85) r.mask |= MASK_DIFFUSE, r.diffuse = static_cast<std::uint8_t>(p->diffuse);
        if (p->specular != 85) r.mask |= MASK_SPECULAR, r.specular = static_cast<std::uint8_t>(p->specular);
        if (p->specular_shining != 1) r.mask |= MASK_SHINING, r.shining = p->specular_shining;
        std::uint32_t corner = first_corner_[i];
        for (const point *q = p->points; q; q = q->next, ++corner) {
            r.points.push_back(corner_points_[corner]);
            r.textures.push_back(corner_textures_[corner]);
        }
        if (!set_point_count_flags(r)) {
            reportf("engine_save_VORNIX_binary_format: polygon section failed\n");
            return false;
        }
        put_polygon(*sink_, r, w);
    }
    head_.set_section(SECTION_POLYGONS, static_cast<int>(out_->size()) - at, static_cast<int>(polygons_.size()), at);
    return true;
}

// The main module's tree in pre-order (node, back, front), walked without recursion: trees can be
// deep.
void writer::node_section() {
    const world_module *main = world_lists.main_module;
    std::vector<bsp_node *> order;
    if (main && main->bsp_root) {
        std::vector<bsp_node *> stack{main->bsp_root};
        while (!stack.empty()) {
            bsp_node *n = stack.back();
            stack.pop_back();
            n->save_index = static_cast<int>(order.size()) + 1;
            order.push_back(n);
            if (editor_) break;  // the editor's world is one root list
            if (n->front) stack.push_back(n->front);
            if (n->back) stack.push_back(n->back);
        }
    }
    begin(SECTION_BSP_NODES, node_record_size, static_cast<int>(order.size()));
    for (bsp_node *n : order) {
        node_record r;
        std::memcpy(r.plane, n->plane, sizeof r.plane);
        for (const polygon *p = n->polygons; p; p = p->next) {
            auto it = polygon_index_.find(p);
            if (it == polygon_index_.end() || polygons_[it->second].owner_group) continue;
            r.first_polygon = static_cast<std::int32_t>(it->second) + 1;
            break;
        }
        if (!editor_) {
            r.back = n->back ? n->back->save_index : 0;
            r.front = n->front ? n->front->save_index : 0;
        }
        put_node(*sink_, r);
    }
}

void writer::camera_section() {
    std::vector<camera *> saved;
    if (!(flags_ & 0x40))
        for (camera *c = world_lists.cameras; c; c = c->next)
            if (!(flags_ & 0x1) || c->save_flag == 1) saved.push_back(c);
    begin(SECTION_CAMERAS, camera_record_size, static_cast<int>(saved.size()));
    const std::size_t at = out_->size();
    for (camera *c : saved) {
        camera_record r;
        r.width = c->width;
        r.height = c->height;
        r.field_of_view = c->field_of_view;
        r.has_culling_depth = static_cast<std::uint8_t>(c->has_culling_depth);
        r.culling_depth = c->culling_depth;
        camera_get_location(c, r.location);
        r.eye_distance = c->distance_from_eye;
        camera_get_axis_system(c, r.axes[0], r.axes[1], r.axes[2]);
        std::memcpy(r.track_offset, c->track_offset, sizeof r.track_offset);
        r.chase_distance = c->chase_distance;
        std::memcpy(r.chase_offset, c->chase_offset, sizeof r.chase_offset);
        r.chase_softness = c->chase_softness;
        std::memcpy(r.speed, c->speed, sizeof r.speed);
        std::memcpy(r.force, c->force, sizeof r.force);
        std::memcpy(r.rotation, c->rotation, sizeof r.rotation);
        r.rotation_space = c->rotation_space == 1 ? 1 : 0;
        r.elasticity = c->elasticity;
        r.friction = c->friction;
        put_camera(*sink_, r);
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const std::size_t record = at + i * camera_record_size;
        text(record + CAMERA_CHASE_TYPE_AT, saved[i]->chase_type_name);
        text(record + CAMERA_CHASE_AT, saved[i]->chase_name);
        text(record + CAMERA_NAME_AT, saved[i]->name);
        text(record + CAMERA_TRACK_AT, saved[i]->track_name);
    }
}

void writer::track_section() {
    std::vector<track *> saved;
    if (!(flags_ & 0x40))
        for (track *t = world_lists.tracks; t; t = t->next)
            if (!(flags_ & 0x1) || t->save_flag == 1) saved.push_back(t);
    begin(SECTION_TRACKS, track_record_size, static_cast<int>(saved.size()));
    const std::size_t at = out_->size();
    for (track *t : saved) {
        track_record r;
        r.point_count = t->points ? t->point_count : 0;
        r.cyclic = static_cast<std::uint8_t>(t->cyclic == 1);
        put_track(*sink_, r);
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const std::size_t record = at + i * track_record_size;
        const track *t = saved[i];
        if (t->points && t->point_count > 0) {
            sink_->patch_u32(record + TRACK_POINTS_AT, static_cast<std::uint32_t>(out_->size()));
            sink_->floats(t->points, 3 * t->point_count);
        }
        text(record + TRACK_NAME_AT, t->name);
    }
}

bool writer::dynamic_section() {
    const int count = static_cast<int>(editor_ ? dynamic_groups_.size() : objects_.size());
    begin(SECTION_DYNAMICS, dynamic_record_size, count);
    const std::size_t at = out_->size();
    std::vector<std::vector<std::uint32_t>> lists(static_cast<std::size_t>(count));
    struct texts {
        const char *chase_type, *chase, *father, *name, *track;
    };
    std::vector<texts> names;
    for (int i = 0; i < count; ++i) {
        dynamic_record r;
        if (editor_) {
            group *g = dynamic_groups_[static_cast<std::size_t>(i)];
            r.control_type = static_cast<std::uint8_t>(g->control_number);
            std::memcpy(r.track_offset, g->track_offset, sizeof r.track_offset);
            std::memcpy(r.chase_offset, g->chase_offset, sizeof r.chase_offset);
            r.chase_softness = g->chase_softness;
            r.chase_distance = g->chase_distance;
            std::memcpy(r.speed, g->speed, sizeof r.speed);
            std::memcpy(r.force, g->physics_force, sizeof r.force);
            std::memcpy(r.rotation, g->physics_rotation, sizeof r.rotation);
            r.friction = g->friction;
            r.elasticity = g->elasticity;
            r.max_speed = g->max_speed;
            r.rotation_space = g->rotation_mode == 1 ? 1 : 0;
            std::memcpy(r.location, g->rotate_reference_point, sizeof r.location);
            // The object's list is its module's root list: the group's polygons in walk order.
            for (std::uint32_t k = 0; k < polygons_.size(); ++k)
                if (polygons_[k].owner_group == g) lists[static_cast<std::size_t>(i)].push_back(k + 1);
            names.push_back({g->chase_type_name, g->chase_name, nullptr, g->name, g->track_name});
        } else {
            dynamic_object *o = objects_[static_cast<std::size_t>(i)];
            if (!o->module) {
                reportf("do_dynamic_section: dyn->mdl==NULL !\n");
                put_dynamic(*sink_, dynamic_record());
                names.push_back({});
                continue;
            }
            r.control_type = static_cast<std::uint8_t>(o->control_type);
            std::memcpy(r.track_offset, o->track_offset, sizeof r.track_offset);
            std::memcpy(r.chase_offset, o->chase_offset, sizeof r.chase_offset);
            r.chase_softness = o->chase_softness;
            r.chase_distance = o->chase_distance;
            std::memcpy(r.speed, o->speed, sizeof r.speed);
            std::memcpy(r.force, o->force, sizeof r.force);
            std::memcpy(r.rotation, o->physics_rotation, sizeof r.rotation);
            r.friction = o->friction;
            r.elasticity = o->elasticity;
            r.max_speed = o->max_speed;
            r.rotation_space = o->physics_rotation_space == 1 ? 1 : 0;
            std::memcpy(r.rotation_centre, o->rotation_centre, sizeof r.rotation_centre);
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) r.rotation_part[3 * row + col] = o->total_move[4 * row + col];
            for (int c = 0; c < 3; ++c) r.location[c] = o->total_move[12 + c];
            std::memcpy(r.scale, o->scale, sizeof r.scale);
            const int n = bsp_count_polygons(o->module->bsp_root);
            std::vector<polygon *> all(static_cast<std::size_t>(n));
            int filled = 0;
            bsp_get_all_polygons(o->module->bsp_root, all.data(), &filled);
            for (int k = 0; k < filled; ++k)
                if (const std::uint32_t ref = polygon_ref(all[static_cast<std::size_t>(k)]))
                    lists[static_cast<std::size_t>(i)].push_back(ref);
            names.push_back({o->chase_type_name, o->chased_name, o->father ? o->father->name : o->father_name,
                             o->name, o->track_name});
        }
        r.polygon_count = static_cast<std::int32_t>(lists[static_cast<std::size_t>(i)].size());
        put_dynamic(*sink_, r);
    }
    for (int i = 0; i < count; ++i) {
        const std::size_t record = at + static_cast<std::size_t>(i) * dynamic_record_size;
        const texts &t = names[static_cast<std::size_t>(i)];
        text(record + DYNAMIC_CHASE_TYPE_AT, t.chase_type);
        text(record + DYNAMIC_CHASE_AT, t.chase);
        text(record + DYNAMIC_FATHER_AT, t.father);
        text(record + DYNAMIC_NAME_AT, t.name);
        text(record + DYNAMIC_TRACK_AT, t.track);
        const auto &list = lists[static_cast<std::size_t>(i)];
        if (list.empty()) continue;
        sink_->patch_u32(record + DYNAMIC_POLYGONS_AT, static_cast<std::uint32_t>(out_->size()));
        for (std::uint32_t ref : list) sink_->u32(ref);
    }
    return true;
}

bool writer::animation_section() {
    // Every non-empty list holds exactly one item per frame: the reader relies on it.
    for (const animation2d *a : animations_)
        for (int l = 0; l < LIST_COUNT; ++l)
            if (a->lists[l] && count_items(a->lists[l]) != a->frame_count) {
                reportf("calculate_animation_section_size: Internal error %d\n", l + 1);
                return false;
            }
    begin(SECTION_ANIMATIONS, animation_record_size, static_cast<int>(animations_.size()));
    const std::size_t at = out_->size();
    for (const animation2d *a : animations_) {
        animation_record r;
        r.frame_count = a->frame_count;
        put_animation(*sink_, r);
    }
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        const animation2d *a = animations_[i];
        const std::size_t record = at + i * animation_record_size;
        text(record + ANIMATION_NAME_AT, a->name);
        if (a->frame_count > 0 && a->frame_times) {
            sink_->patch_u32(record + ANIMATION_TIMES_AT, static_cast<std::uint32_t>(out_->size()));
            for (int f = 0; f < a->frame_count; ++f) sink_->u32(static_cast<std::uint32_t>(a->frame_times[f]));
        }
        for (int l = 0; l < LIST_COUNT; ++l) {
            if (!a->lists[l]) continue;
            const std::size_t list_at = out_->size();
            sink_->patch_u32(record + ANIMATION_LISTS_AT + 4 * l, static_cast<std::uint32_t>(list_at));
            std::vector<const frame_item *> items;
            for (const frame_item *f = a->lists[l]; f; f = f->next) {
                frame_record r;
                r.has_transparent = f->transparent_index >= 0;
                r.transparent = static_cast<std::uint8_t>(f->transparent_index & 0xff);
                r.filler = f->filler;
                put_frame(*sink_, r);
                items.push_back(f);
            }
            for (std::size_t k = 0; k < items.size(); ++k)
                if (items[k]->bitmap_name)
                    text(list_at + k * frame_record_size + FRAME_BITMAP_AT, file_part(items[k]->bitmap_name).c_str());
        }
    }
    return true;
}

void writer::background_section() {
    std::vector<binary_background> saved;
    if (!(flags_ & 0x40) && binary_hooks.collect_backgrounds) binary_hooks.collect_backgrounds(flags_ & 0x1, saved);
    begin(SECTION_BACKGROUNDS, background_record_size, static_cast<int>(saved.size()));
    const std::size_t at = out_->size();
    for (const binary_background &b : saved) {
        background_record r;
        r.pictures_kind = b.pictures_kind;
        r.distance = b.distance;
        r.bottom = b.bottom;
        r.bottom_intensity = b.bottom_intensity;
        r.intensity_step = b.intensity_step;
        put_background(*sink_, r);
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const std::size_t record = at + i * background_record_size;
        text(record + BACKGROUND_NAME_AT, saved[i].name.c_str());
        if (!saved[i].picture.empty()) text(record + BACKGROUND_PICTURE_AT, saved[i].picture.c_str());
    }
}

void writer::light_section() {
    std::vector<light *> saved;
    if (!(flags_ & 0x40))
        for (light *l = world_lists.lights; l; l = l->next)
            if (!(flags_ & 0x1) || l->save_flag == 1) saved.push_back(l);
    begin(SECTION_LIGHTS, light_record_size, static_cast<int>(saved.size()));
    const std::size_t at = out_->size();
    for (light *l : saved) {
        light_record r;
        r.target_kind = l->entity_kind;
        switch (l->entity_kind) {
        case VORNIX_KIND_GROUP:
            if (group *g = lookup<group>(l->entity_to_light)) r.target = static_cast<std::int32_t>(group_ref(g));
            break;
        case VORNIX_KIND_OBJECT:
            if (dynamic_object *o = lookup<dynamic_object>(l->entity_to_light)) {
                auto it = std::find(objects_.begin(), objects_.end(), o);
                if (it != objects_.end())
                    r.target = static_cast<std::int32_t>(it - objects_.begin()) + 1;
                else
                    reportf("bf_get_dynamic_object_index: coudnt find dynamic\n");
            }
            break;
        case VORNIX_KIND_POLYGON:
            r.target = static_cast<std::int32_t>(polygon_ref(lookup<polygon>(l->entity_to_light)));
            break;
        default:
            break;
        }
        std::memcpy(r.location, l->location, sizeof r.location);
        r.type = l->type_of_light;
        std::memcpy(r.direction, l->direction, sizeof r.direction);
        r.rgb[0] = l->red, r.rgb[1] = l->green, r.rgb[2] = l->blue;
        r.reach = l->distance_reach;
        r.automatic = l->activate_before_each_render;
        r.operation = l->operation;
        r.ray_tracing = l->ray_tracing;
        r.ambient = l->ambient;
        r.diffuse = l->diffuse;
        r.specular = l->specular;
        r.shining = l->specular_shining;
        put_light(*sink_, r);
    }
    for (std::size_t i = 0; i < saved.size(); ++i) text(at + i * light_record_size + LIGHT_NAME_AT, saved[i]->name);
}

void writer::settings_section() {
    settings_record r;
    get_engine_settings(r);
    begin(SECTION_SETTINGS, settings_record_size, 1);
    put_settings(*sink_, r);
}

int writer::build(std::vector<std::uint8_t> &out) {
    out.assign(header_size, 0);
    out_ = &out;
    byte_sink sink(out);
    sink_ = &sink;
    head_.set_identity();
    editor_ = world_status.editor_mode != 0;

    collect_groups();
    collect_polygons();
    collect_animations();
    shift_texture_repeats();
    if (!points_section() || !texture_section()) return -1;
    names_sections();
    if (!polygon_section()) return -1;
    node_section();
    camera_section();
    track_section();
    if (!dynamic_section() || !animation_section()) return -1;
    background_section();
    light_section();
    settings_section();
    if (out.size() > 0x7fffffffu) {
        reportf("engine_save_VORNIX_binary_format: the world is too large for the file format\n");
        return -1;
    }
    std::memcpy(out.data(), head_.bytes, header_size);
    return 0;
}

}  // namespace

int build_binary_world(const char *title, group *g, int flags, std::vector<std::uint8_t> &out) {
    writer w(title, g, flags);
    return w.build(out);
}

int engine_save_binary_world(const char *path, group *g, int flags) {
    if (!path) return -1;
    char title[1024];
    str_get_file_name_without_extension(title, sizeof title, path);
    // LATER(bsp): in editor mode with the save option 0x800 the modules' trees are built before the
    // file is written (and taken apart again after it), so that the file carries them.
    std::vector<std::uint8_t> bytes;
    if (build_binary_world(title, g, flags, bytes) != 0) return -1;
    if (save_memory_to_file(path, bytes.data(), bytes.size()) != 0) return -1;
    if (flags & (0x4 | 0x8 | 0x10 | 0x200)) {
        std::string without(path);
        const std::size_t dot = without.find_last_of('.');
        const std::size_t slash = without.find_last_of("\\/");
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) without.resize(dot);
        engine_save_used_bitmaps(g, without.c_str(), flags, 1);
    }
    return 0;
}
