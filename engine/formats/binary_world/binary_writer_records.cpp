// The scene records of a binary world file: cameras, tracks, dynamic objects, animations,
// backgrounds and lights.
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
#include "formats/binary_world/binary_writer_state.h"
#include "formats/binary_world/binary_settings.h"
#include "formats/bitmaps/bitmap_save.h"

namespace bwf::writing {

// The section is built in two passes: the fixed-size records go out back to back, then the
// variable-length texts follow and their offsets are patched into the records. Record i can
// therefore be found by arithmetic alone. track_section, background_section and light_section use
// the same scheme.
void writer::camera_section() {
    std::vector<camera *> saved;
    // Flag 0x40 leaves the list empty, so no cameras are saved. Otherwise flag 0x1 narrows it to
    // cameras whose save_flag is 1, and without that flag the whole world list is taken.
    if (!(flags_ & 0x40))
        for (camera *c = world_lists.cameras; c; c = c->next)
            if (!(flags_ & 0x1) || c->save_flag == 1) saved.push_back(c);
    // begin() takes the current end of the file as the section's start, so it has to run before
    // the first record is put. An empty list still gets its header entry, with record size 0.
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
        // Only the value 1 is kept as 1; every other rotation space is written as 0.
        r.rotation_space = c->rotation_space == 1 ? 1 : 0;
        r.elasticity = c->elasticity;
        r.friction = c->friction;
        put_camera(*sink_, r);
    }
    // Texts may start only after the last record, since one appended between two records would
    // shift the later ones. With three cameras, the texts of the last are patched into the record
    // at `at` + 2 * camera_record_size. An absent text leaves its offset field as put_camera wrote
    // it.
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
        // A track without a point array is written with count 0 whatever its own point_count says,
        // so the record does not announce points that the second pass leaves out.
        r.point_count = t->points ? t->point_count : 0;
        r.cyclic = static_cast<std::uint8_t>(t->cyclic == 1);
        put_track(*sink_, r);
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const std::size_t record = at + i * track_record_size;
        const track *t = saved[i];
        if (t->points && t->point_count > 0) {
            // The offset is patched before the points are appended, while the end of the file is
            // still where the first of them will land.
            sink_->patch_u32(record + TRACK_POINTS_AT, static_cast<std::uint32_t>(out_->size()));
            // Three values per point: a track of 4 points appends 12.
            sink_->floats(t->points, 3 * t->point_count);
        }
        text(record + TRACK_NAME_AT, t->name);
    }
}

// Writes one record per dynamic group in editor mode, or one per entry of objects_ otherwise. The
// first pass puts the records and gathers each object's polygon references and texts on the side;
// the second appends those and patches their offsets. The gathering has to come first because a
// record already holds its polygon count.
bool writer::dynamic_section() {
    const int count = static_cast<int>(editor_ ? dynamic_groups_.size() : objects_.size());
    begin(SECTION_DYNAMICS, dynamic_record_size, count);
    const std::size_t at = out_->size();
    std::vector<std::vector<std::uint32_t>> lists(static_cast<std::size_t>(count));
    // These are borrowed pointers into the groups and objects, not copies, so the world's names
    // must stay unchanged until the second pass has written them.
    struct texts {
        const char *chase_type, *chase, *father, *name, *track;
    };
    // Filled by exactly one push per object, in every branch, because the second pass pairs
    // names[i] with record i.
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
            // The group's reference point becomes the object's location. The rotation centre,
            // rotation part and scale are not set in this branch and stay as dynamic_record
            // initialises them.
            std::memcpy(r.location, group_reference_point(g), sizeof r.location);
            // The object's list is its module's root list: the group's polygons in walk order.
            for (std::uint32_t k = 0; k < polygons_.size(); ++k)
                if (polygons_[k].owner_group == g) lists[static_cast<std::size_t>(i)].push_back(k + 1);
            // A group is written without a father: the null pointer makes text() skip that field.
            names.push_back({g->chase_type_name, g->chase_name, nullptr, g->name, g->track_name});
        } else {
            dynamic_object *o = objects_[static_cast<std::size_t>(i)];
            // An object without a module still takes up a default record and an empty set of
            // texts. Dropping it would move the later objects down one place, while light_section
            // numbers its targets by position in objects_.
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
            // total_move is read as rows of four values, of which the first three of each row are
            // the rotation. Row 1, column 2 takes total_move[6] into rotation_part[5]. The
            // location comes from elements 12 to 14, the start of the fourth row.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) r.rotation_part[3 * row + col] = o->total_move[4 * row + col];
            for (int c = 0; c < 3; ++c) r.location[c] = o->total_move[12 + c];
            std::memcpy(r.scale, o->scale, sizeof r.scale);
            // The count only sizes the array; the loop below goes by `filled`, the number the tree
            // walk reports.
            const int n = bsp_count_polygons(o->module->bsp_root);
            std::vector<polygon *> all(static_cast<std::size_t>(n));
            int filled = 0;
            bsp_get_all_polygons(o->module->bsp_root, all.data(), &filled);
            // polygon_ref gives 0 for a polygon that is not being saved, and such polygons are
            // left out of the list. The others are referred to by their index plus one.
            for (int k = 0; k < filled; ++k)
                if (const std::uint32_t ref = polygon_ref(all[static_cast<std::size_t>(k)]))
                    lists[static_cast<std::size_t>(i)].push_back(ref);
            // The name of a linked father object takes precedence; the stored father_name is used
            // only when there is no link.
            names.push_back({o->chase_type_name, o->chased_name, o->father ? o->father->name : o->father_name,
                             o->name, o->track_name});
        }
        // Taken from the gathered list rather than from the tree, so that it equals the number of
        // references the second pass writes.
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
        // An object without saved polygons keeps the list offset that put_dynamic wrote; its count
        // of 0 tells that there is nothing to read.
        if (list.empty()) continue;
        sink_->patch_u32(record + DYNAMIC_POLYGONS_AT, static_cast<std::uint32_t>(out_->size()));
        for (std::uint32_t ref : list) sink_->u32(ref);
    }
    return true;
}

// The frame counts are checked before begin(), so a mismatch returns false with nothing of this
// section written. After the records come, for each animation, its name, its frame times and its
// lists; each list is in turn a run of frame records followed by their bitmap names.
bool writer::animation_section() {
    // Every non-empty list holds exactly one item per frame: the reader relies on it.
    for (const animation2d *a : animations_)
        for (int l = 0; l < LIST_COUNT; ++l)
            if (a->lists[l] && count_items(a->lists[l]) != a->frame_count) {
                // The message numbers the lists from 1, so lists[0] is reported as 1.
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
        // Without frames or without a times array no times are written and the offset field is
        // left alone.
        if (a->frame_count > 0 && a->frame_times) {
            sink_->patch_u32(record + ANIMATION_TIMES_AT, static_cast<std::uint32_t>(out_->size()));
            for (int f = 0; f < a->frame_count; ++f) sink_->u32(static_cast<std::uint32_t>(a->frame_times[f]));
        }
        for (int l = 0; l < LIST_COUNT; ++l) {
            if (!a->lists[l]) continue;
            // Kept for the whole list: it is both the offset stored in the animation's record and
            // the base from which the frame records are found again when their names are patched.
            const std::size_t list_at = out_->size();
            // The list offsets are four-byte fields side by side, so the one for l = 2 lies 8
            // bytes after ANIMATION_LISTS_AT.
            sink_->patch_u32(record + ANIMATION_LISTS_AT + 4 * l, static_cast<std::uint32_t>(list_at));
            std::vector<const frame_item *> items;
            for (const frame_item *f = a->lists[l]; f; f = f->next) {
                frame_record r;
                // A negative index means no transparent colour. The low byte is stored regardless,
                // so -1 becomes 255 and only has_transparent tells it from a real index 255.
                r.has_transparent = f->transparent_index >= 0;
                r.transparent = static_cast<std::uint8_t>(f->transparent_index & 0xff);
                r.filler = f->filler;
                put_frame(*sink_, r);
                items.push_back(f);
            }
            // The names wait until all frame records of this list are out, which keeps frame k at
            // list_at + k * frame_record_size. Only the result of file_part is stored, and a frame
            // without a bitmap name keeps its offset as it was.
            for (std::size_t k = 0; k < items.size(); ++k)
                if (items[k]->bitmap_name)
                    text(list_at + k * frame_record_size + FRAME_BITMAP_AT, file_part(items[k]->bitmap_name).c_str());
        }
    }
    return true;
}

void writer::background_section() {
    std::vector<binary_background> saved;
    // The backgrounds come through a hook, and the section is empty when none is installed. Flag
    // 0x1 is handed to the hook as its first argument instead of being applied here.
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
        // An empty picture gets no text at all, whereas an empty name is still appended as an
        // empty text, because c_str() is never null.
        if (!saved[i].picture.empty()) text(record + BACKGROUND_PICTURE_AT, saved[i].picture.c_str());
    }
}

// Each light stores the kind of thing it is tied to and a reference to it within this file. The
// world's handles are looked up and turned into file numbers here.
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
            // When the handle finds no group, the target keeps its default, though the kind is
            // already recorded.
            if (group *g = lookup<group>(l->entity_to_light)) r.target = static_cast<std::int32_t>(group_ref(g));
            break;
        case VORNIX_KIND_OBJECT:
            if (dynamic_object *o = lookup<dynamic_object>(l->entity_to_light)) {
                auto it = std::find(objects_.begin(), objects_.end(), o);
                // Objects are numbered from 1 in the order of objects_, the order dynamic_section
                // writes them outside editor mode: the first gets 1. One that is not in the list
                // is reported, and the light is still saved with the default target.
                if (it != objects_.end())
                    r.target = static_cast<std::int32_t>(it - objects_.begin()) + 1;
                else
                    reportf("bf_get_dynamic_object_index: coudnt find dynamic\n");
            }
            break;
        case VORNIX_KIND_POLYGON:
            // A polygon outside the save gives target 0.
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

}  // namespace bwf::writing
