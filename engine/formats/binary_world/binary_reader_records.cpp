// The scene records of a binary world file: cameras, tracks, dynamic objects, backgrounds, lights.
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
#include "formats/binary_world/binary_reader_state.h"
#include "formats/binary_world/binary_settings.h"
#include "core/colour/pixel16.h"
#include "vxplatform/gdi.h"

namespace bwf::reading {

// Turns the camera, track, dynamic object, background and light records of a loaded file into live
// engine objects. Every pass decodes a record, checks its numbers before creating anything, then
// hands over or fills in the values; a refused record sets result_ to -1 and the pass goes on with
// the next one. Records refer to polygons, groups and objects by numbers that start at 1, so
// polygons_ must be filled before read_dynamics, and read_lights needs groups_, objects_ and
// polygons_. The polygon owners set in read_dynamics later steer editor_form and viewer_form.
void reader::read_cameras() {
    log_window_set_progress_caption("Cameras");
    const extent &e = ext_[SECTION_CAMERAS];
    for (std::int64_t i = 0; i < e.count; ++i) {
        camera_record r;
        byte_source s = at(e.offset + i * e.record);
        get_camera(s, r);
        // The flag serves twice. Up to camera_init a bad name offset or a non-finite number
        // refuses the whole record; after it only the text lookups can raise the flag, and then
        // the camera stays and just result_ tells of the damage.
        bool bad = false;
        const std::string name = name_copy(name_kind::camera, r.name, bad);
        // Only a starting value for camera_init: the stored axes replace the orientation right
        // after the camera is made.
        const double direction[3] = {1, 0, 0};
        if (!finite(r.location, 3) || !finite(&r.axes[0][0], 9) || !finite(r.track_offset, 3) ||
            !finite(r.chase_offset, 3) || !finite(r.speed, 3) || !finite(r.force, 3) || !finite(r.rotation, 3) ||
            !all_finite(r.field_of_view, r.culling_depth, r.eye_distance, r.chase_distance, r.chase_softness,
                        r.elasticity, r.friction))
            bad = true;
        // A size no picture can have would only fail later, at the first frame, after a 2 GB
        // allocation or an overflow in the picture's bounds.
        if (r.width > vxp::largest_picture_side || r.height > vxp::largest_picture_side) {
            warn("read_a_bf_camera: camera size out of range\n");
            result_ = -1;
            continue;
        }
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
        const std::string track = name_copy(name_kind::track, r.track_name, bad);
        j_free(c->track_name);
        // The record's offset decides here, not the copied string: an offset of 0 or a damaged one
        // gives a null track name instead of an empty text.
        c->track_name = r.track_name && !bad ? j_strdup(track.c_str()) : nullptr;
        c->chase_distance = r.chase_distance;
        chased_name_at(r.chase_name, bad, &c->chase_name);
        std::memcpy(c->chase_offset, r.chase_offset, sizeof r.chase_offset);
        // When the lookup gives no text, the camera keeps the chase type it was created with.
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

// Unlike cameras, objects and lights, a track has no fallback name: a record whose name offset is
// 0 is refused. The points are read into a temporary array and passed to track_create together
// with their count.
void reader::read_tracks() {
    log_window_set_progress_caption("Tracks");
    const extent &e = ext_[SECTION_TRACKS];
    for (std::int64_t i = 0; i < e.count; ++i) {
        track_record r;
        byte_source s = at(e.offset + i * e.record);
        get_track(s, r);
        bool bad = false;
        const std::string name = name_copy(name_kind::track, r.name, bad);
        const std::int64_t n = r.point_count;
        std::vector<double> points;
        // A point is three 4-byte floats, so 5 points need 60 bytes in the file and become 15
        // doubles. The range is tested before the resize, so a damaged count cannot ask for more
        // memory than the file's own size justifies. A count of 0 passes with an empty array; a
        // negative one ends in the branch below and refuses the track.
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
        // The track is linked in at the head, so records A, B, C stand in the list as C, B, A.
        t->next = world_lists.tracks;
        world_lists.tracks = t;
    }
}

// Makes one object per record and ties the listed polygons to it through their owner field. When
// the first listed polygon already has an owner, the record is taken as another instance of that
// owner's model: viewer mode shares the module, editor mode appends copies of the polygons to
// root_list.
void reader::read_dynamics(polygon **root_list) {
    log_window_set_progress_caption("Dynamic Objects");
    const extent &e = ext_[SECTION_DYNAMICS];
    const bool editor = world_status.editor_mode != 0;
    for (std::int64_t i = 0; i < e.count; ++i) {
        dynamic_record r;
        byte_source s = at(e.offset + i * e.record);
        get_dynamic(s, r);
        bool bad = false;
        const std::string name = name_copy(name_kind::object, r.name, bad);
        const std::int64_t n = r.polygon_count;
        // A polygon reference takes 4 bytes. Checking the whole list here, before the object
        // exists, is what lets the loop further down read its n numbers without testing the range
        // again.
        if (n < 0 || (n > 0 && !fits(r.polygons, 4 * n))) bad = true;
        if (!finite(r.track_offset, 3) || !finite(r.chase_offset, 3) || !finite(r.speed, 3) || !finite(r.force, 3) ||
            !finite(r.rotation, 3) || !finite(r.rotation_centre, 3) || !finite(r.rotation_part, 9) ||
            !finite(r.location, 3) || !finite(r.scale, 3) ||
            !all_finite(r.chase_softness, r.chase_distance, r.friction, r.elasticity, r.max_speed))
            bad = true;
        dynamic_object *o = bad ? nullptr : dynamic_create_empty(name.empty() ? "No_name" : name.c_str());
        // A refused object is pushed too, as a null. Leaving it out would shift the later entries,
        // and a light aimed at object 3 would find the wrong one in objects_[2].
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
        chased_name_at(r.chase_name, bad, &o->chased_name);
        o->control_type = r.control_type;
        o->elasticity = r.elasticity;
        if (const char *t = name_at(name_kind::object, r.father_name, bad)) dynamic_set_text(&o->father_name, t);
        o->friction = r.friction;
        // The 3x3 rotation goes into the upper left of a 4x4 matrix and the location into elements
        // 12 to 14; rotation_part[5], row 1 and column 2, lands in m[6]. editor_form reads the
        // location back from total_move + 12.
        double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) m[4 * row + col] = r.rotation_part[3 * row + col];
        for (int c = 0; c < 3; ++c) m[12 + c] = r.location[c];
        std::memcpy(o->total_move, m, sizeof m);
        std::memcpy(o->location_before_falling, r.location, sizeof r.location);
        std::memcpy(o->scale, r.scale, sizeof r.scale);
        // Gets nothing but the object, so total_move and scale have to be in place before this
        // call. editor_form uses the resulting matrix to bring polygons to world coordinates.
        dynamic_rebuild_transformation(o);
        dynamic_set_speed(o, r.speed);
        dynamic_set_force(o, r.force);
        o->object_type = 1;
        o->max_speed = r.max_speed;
        o->physics_rotation_space = r.rotation_space;
        std::memcpy(o->physics_rotation, r.rotation, sizeof r.rotation);
        std::memcpy(o->rotation_centre, r.rotation_centre, sizeof r.rotation_centre);
        if (const char *t = name_at(name_kind::track, r.track_name, bad)) dynamic_set_text(&o->track_name, t);
        std::memcpy(o->track_offset, r.track_offset, sizeof r.track_offset);

        std::vector<polygon *> listed;
        byte_source ls = at(r.polygons);
        for (std::int64_t k = 0; k < n; ++k) {
            const std::uint32_t ref = ls.u32();
            // A patch in a chain goes where its father goes.
            polygon *p = ref >= 1 && ref <= polygons_.size() && !in_chain_[ref - 1] ? polygons_[ref - 1] : nullptr;
            // A number that is 0, too large, or names a refused or chained polygon costs only that
            // entry; the object keeps the rest of its list.
            if (!p) {
                error("read_a_bf_dynamic: internal error2\n");
                result_ = -1;
                continue;
            }
            listed.push_back(p);
        }
        // The first polygon alone decides whether the model is shared.
        dynamic_object *sharer = listed.empty() ? nullptr : listed.front()->rare().owner;
        if (!sharer) {
            for (polygon *p : listed) {
                // Reached when a polygon after the first belongs to an earlier object, or when the
                // same polygon is listed twice, since its first entry has just set the owner. The
                // existing owner stays.
                if (p->rare().owner) {
                    error("read_a_bf_dynamic: Internal error1 !\n");
                    result_ = -1;
                    continue;
                }
                p->set_rare(&polygon_rare::owner, o);
            }
        } else if (!editor) {
            // Objects that share one model share its module.
            if (module_remove_from_list(&world_lists.modules, o->module) == 0) free_module(o->module);
            // The polygons keep their first owner, so viewer_form files them once, in the module
            // both objects now point to.
            o->module = sharer->module;
            o->shares_module = 1;
        } else {
            // The editor keeps a copy of the model for each object.
            polygon *tail = *root_list;
            while (tail && tail->next) tail = tail->next;
            for (polygon *p : listed) {
                polygon *copy = duplicate_polygon(p);
                if (!copy) continue;
                // The copy must name this object and not the sharer, because editor_form moves a
                // polygon by its owner's matrix. Being on the root list is what makes editor_form
                // reach it.
                copy->set_rare(&polygon_rare::owner, o);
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

// Creation is left to a hook. With no hook installed every background record counts as refused. A
// text offset outside the file also refuses the background, whereas a camera or object with a
// damaged secondary text is kept.
void reader::read_backgrounds() {
    log_window_set_progress_caption("Backgrounds");
    const extent &e = ext_[SECTION_BACKGROUNDS];
    for (std::int64_t i = 0; i < e.count; ++i) {
        background_record r;
        byte_source s = at(e.offset + i * e.record);
        get_background(s, r);
        bool bad = false;
        binary_background b;
        b.name = name_copy(name_kind::background, r.name, bad);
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

// Must run after read_dynamics, as a light may be aimed at an object by its record number. Out of
// range type and operation values are ignored, leaving what light_create set.
void reader::read_lights() {
    log_window_set_progress_caption("Lights");
    const extent &e = ext_[SECTION_LIGHTS];
    for (std::int64_t i = 0; i < e.count; ++i) {
        light_record r;
        byte_source s = at(e.offset + i * e.record);
        get_light(s, r);
        bool bad = false;
        const std::string name = name_copy(name_kind::light, r.name, bad);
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
        // Set before the switch so that an unknown kind, a number out of range or a refused target
        // leaves the light with the group kind and entity 0.
        l->entity_kind = VORNIX_KIND_GROUP;
        l->entity_to_light = 0;
        // The cast lets one upper bound catch negative numbers as well: -1 becomes 4294967295,
        // which is beyond the table. A target of 3 reads entry 2.
        const std::uint32_t t = static_cast<std::uint32_t>(r.target);
        switch (r.target_kind) {
        case VORNIX_KIND_GROUP:
            if (t >= 1 && t <= groups_.size() && groups_[t - 1]) l->entity_to_light = groups_[t - 1]->handle;
            break;
        case VORNIX_KIND_OBJECT:
            if (t >= 1 && t <= objects_.size() && objects_[t - 1]) {
                // The kind changes only once the target is found, so kind and handle always match.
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

}  // namespace bwf::reading
