/*
 * Starts the sound library on demand, keeps the list of loaded sounds and plays them at positions
 * relative to the current camera. Loading a sound runs the start if it has not been tried since
 * the last close, and loading, stopping and the frame update do nothing unless library_present is
 * set. The shared state is the sound_manager record: the bound calls, the list, and the distance
 * factor measured when the output starts, which both reach factors and positions use. Sounds hold
 * their entity by handle and check it again before each use. Playing stores a channel, and the
 * frame update moves only sounds whose channel still plays.
 */
#include "services/sound/sound_manager.h"

#include <cstring>

#include "core/camera/camera.h"
#include "core/files/file_helpers.h"
#include "core/frame/world_status.h"
#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/math/scalar.h"
#include "core/math/matrix.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/records/intrusive_list.h"
#include "core/records/new_record.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"

sound_manager_record sound_manager;

namespace {

// A library reporting 3.2 is refused and one reporting 3.32 passes; the refusal box prints this
// value as 3.30.
constexpr float minimum_version = 3.3f;

using sounds = intrusive_list<sound_object>;

// A tenth of the world's larger x or y extent, times 0.02; height is ignored. A world 5000 by 3000
// gives 5000 * 0.1 * 0.02 = 10. With no world loaded, or a box whose maximum lies below its
// minimum, the factor is 1.
double compute_distance_factor() {
    if (!world_status.loaded) return 1.0;
    double box[6];
    group_get_bounding_box(nullptr, box);
    const double dx = box[3] - box[0], dy = box[4] - box[1];
    if (dx < 0 || dy < 0) return 1.0;
    return (dx > dy ? dx : dy) * 0.1 * 0.02;
}

int start_output() {
    sound_library_calls &c = sound_manager.calls;
    // The failure value 0 makes a missing entry point count as a refusal, so the start fails
    // cleanly. Only the buffer size below is optional: its result is ignored.
    if (!call_or(c.vxsound_set_output, 0, VXSOUND_OUTPUT_DEFAULT)) return -1;
    const int drivers = call_or(c.vxsound_get_num_drivers, 0);
    int driver_found = 0;
    // Takes the first driver that accepts, in the library's order; with no drivers the loop never
    // runs and the start fails.
    for (int d = 0; d < drivers && !driver_found; ++d) driver_found = call_or(c.vxsound_set_driver, 0, d);
    if (!driver_found) return -1;
    call_or(c.vxsound_set_buffer_size, 0, 200);
    // Measured once per start. A world loaded later does not change it here until the manager is
    // closed and started again.
    sound_manager.distance_factor = compute_distance_factor();
    return call_or(c.vxsound_init, 0, 44100, 32, 0u) ? 0 : -1;
}

// Frees the path and the record but not the library's sample, which must be released before this
// runs.
void free_sound(sound_object *s) {
    j_free(s->file_path);
    s->file_path = nullptr;
    drop_record(s);
}

}  // namespace

// load_attempted is set before anything can fail, so a failure is remembered: later calls return
// -1 without repeating the log line or the box, until sound_manager_close clears the flag.
int sound_manager_start() {
    sound_manager_record &m = sound_manager;
    if (m.load_attempted) return m.library_present ? 0 : -1;
    m.load_attempted = 1;
    const std::string path = sound_library_path();
    // The library stays loaded once loaded; another file named since (tests do) is loaded beside it.
    if (!m.library || m.library_path != path) {
        m.library = sound_library_open(path);
        m.library_path = m.library ? path : std::string();
    }
    if (!m.library) {
        reportf("\ncould not load %s. If you dont use sound ignore this message. The sound library libvxsound.so "
                "is built with the engine and installed beside libvornix.so\n",
                path.c_str());
        return -1;
    }
    m.library_present = 1;
    m.calls = sound_library_calls{};
    // Missing entry points raise a box but do not end the start. It fails further down only if
    // setting up the output needs one of them.
    if (sound_library_bind(m.library, m.calls) > 0)
        show_warning_box_with_caption(
            "Failed loading some of the functions of the sound library\nPlease use the sound library version 3.32",
            "Wrong version");
    // A library that cannot tell its version is taken at its word for the rest.
    if (m.calls.vxsound_get_version && m.calls.vxsound_get_version() < minimum_version) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Error : You are using the wrong sound library (sound) version!  You should be using version %.02f\n",
                      static_cast<double>(minimum_version));
        show_warning_box_with_caption(text, "Wrong version");
        m.library_present = 0;
        return -1;
    }
    if (start_output() != 0) {
        show_warning_box_with_caption("Could not init the sound card - sound will not be available.", "Warning");
        // library_present was set before the checks, so a failing check has to clear it again, or
        // sounds would be loaded into a library that has no output.
        m.library_present = 0;
        return -1;
    }
    return 0;
}

// The started flag is separate from load_attempted because sound_manager_load can start the
// library without passing here; the call below then just returns the remembered result.
void sound_manager_start_for_export() {
    if (sound_manager.started) return;
    sound_manager.started = 1;
    sound_manager_start();
}

// sound_position divides the distance factor by this value, so the factor cancels and the divisor
// becomes reach * 0.02, unless the clamp cut the result. With a distance factor of 10, a reach of
// 250 gives 10 / 5 = 2, and later 10 / 2 = 5. A reach of 0 or 1 leaves the distance factor itself
// as the divisor.
float sound_reach_factor(double reach) {
    if (reach == 0.0 || reach == 1.0) return 1.0f;
    return static_cast<float>(clamp_to_float_range(sound_manager.distance_factor / (reach * 0.02)));
}

sound_object *sound_find_by_name(const char *name) {
    if (!name) return nullptr;
    return sounds::find_if(sound_manager.sounds, [name](const sound_object *s) { return std::strcmp(s->name, name) == 0; });
}

// If "bell" is taken, bell.wav becomes bell_1, and with bell_1 to bell_9 taken too, the stem grows
// and bell_1_1 is tried next. A NULL path is treated as an empty one.
std::string sound_manager_make_unique_name(const char *path) {
    char base_buffer[4096];
    str_get_file_name_without_extension(base_buffer, sizeof base_buffer, path ? path : "");
    const std::string base = base_buffer;
    const std::size_t room = sound_name_size - 1;
    // The stem is cut so that the suffix always fits: the cut names are the ones compared.
    auto candidate = [room](const std::string &stem, const std::string &suffix) {
        // With room for 49 characters, a suffix of "_1" keeps at most 47 characters of the stem.
        const std::size_t keep = suffix.size() >= room ? 0 : room - suffix.size();
        return stem.substr(0, keep) + suffix;
    };
    if (!sound_find_by_name(candidate(base, "").c_str())) return candidate(base, "");
    std::string stem = base;
    // Rounds of _1 .. _9 on a stem that grows by "_1" while it still fits whole.
    while (stem.size() + 2 <= room) {
        for (int d = 1; d <= 9; ++d) {
            const std::string name = candidate(stem, "_" + std::to_string(d));
            if (!sound_find_by_name(name.c_str())) return name;
        }
        stem += "_1";
    }
    // Past that, plain numbers: one of the first count + 1 is free, so the search ends.
    const int count = sounds::count(sound_manager.sounds);
    for (int n = 10;; ++n) {
        const std::string name = candidate(base, "_" + std::to_string(n));
        if (!sound_find_by_name(name.c_str()) || n > count + 10) return name;
    }
}

// The library's sample is made first, then the record, and the sound joins the list only when it
// is complete, so a failure at any step leaves the list as it was.
sound_object *sound_manager_load(const char *path, vornix_handle entity, double reach) {
    sound_manager_record &m = sound_manager;
    if (!m.load_attempted) sound_manager_start();
    if (!m.library_present || !path) return nullptr;
    if (reach == 0.0) reach = 1.0;
    // The mp3 test comes first and wins when a path matches both.
    const bool mp3 = jstrstr(path, ".mp3") != nullptr;
    const bool wave = !mp3 && jstrstr(path, ".wav") != nullptr;
    if (!mp3 && !wave) return nullptr;
    // A stale handle or one of another kind gives 0 here. The sound is then loaded in 2D mode and
    // left unattached instead of being refused.
    const int kind = sound_get_entity_kind(entity);
    const unsigned mode = kind ? VXSOUND_MODE_3D : VXSOUND_MODE_2D;
    const std::string file = native_path(path);
    const int sample = mp3 ? call_or(m.calls.vxsound_sample_load_mpeg, 0, -1, file.c_str(), mode)
                           : call_or(m.calls.vxsound_sample_load_wav, 0, -1, file.c_str(), mode);
    if (!sample) {
        if (mp3)
            reportf("\nCould not load mpeg file %s ", path);
        else
            reportf("Could not load wave file %s \n", path);
        return nullptr;
    }
    if (kind) call_or(m.calls.vxsound_sample_set_min_max_distance, 0, sample, 2.0f, 1000.0f);
    sound_object *s = new_record<sound_object>();
    if (!s || !jstrcpy_with_allocating(&s->file_path, path)) {
        if (s) drop_record(s);
        // No record owns the sample yet, so it has to be given back here.
        call_if(m.calls.vxsound_sample_free, sample);
        reportf("\nsound: out of memory\n");
        return nullptr;
    }
    s->sample = sample;
    s->entity = kind ? entity : 0;
    s->entity_kind = kind;
    s->reach_factor = sound_reach_factor(reach);
    s->file_kind = mp3 ? sound_file_mp3 : sound_file_wave;
    // The name is chosen before the sound is in the list, so it is compared with the other sounds
    // only.
    jstrcpy(s->name, sizeof s->name, sound_manager_make_unique_name(path).c_str());
    sounds::push_front(&m.sounds, s);
    call_or(m.calls.vxsound_sample_set_defaults, 0, sample, -1, 25, -1, -1);
    return s;
}

void sound_manager_stop_all_sounds() {
    sound_manager_record &m = sound_manager;
    if (!m.library_present) return;
    call_or(m.calls.vxsound_stop_all_channels, 0);
    // Channel 0 makes sound_update_listener skip the sound until it is played again.
    for (sound_object *s = m.sounds; s; s = s->next) s->channel = 0;
}

// The records stay in the list with sample 0, so a second call does not free a sample twice.
void sound_manager_free_all_samples() {
    sound_manager_record &m = sound_manager;
    if (!m.library_present) return;
    for (sound_object *s = m.sounds; s; s = s->next) {
        if (s->sample) call_if(m.calls.vxsound_sample_free, s->sample);
        s->sample = 0;
    }
}

// The order matters: stopping and freeing samples walk the list and need library_present, so both
// come before the records are freed and the flag is cleared, and the library's own close comes
// after its samples are gone. The handle and path are kept, which lets the next start reuse the
// loaded library.
void sound_manager_close() {
    sound_manager_record &m = sound_manager;
    if (m.load_attempted) {
        sound_manager_stop_all_sounds();
        sound_manager_free_all_samples();
        if (m.library_present) call_if(m.calls.vxsound_close);
    }
    sounds::free_all(&m.sounds, free_sound);
    m.started = 0;
    m.load_attempted = 0;
    m.library_present = 0;
}

int sound_is_sound_object(vornix_handle handle) {
    if (!handle) return 0;
    if (lookup<sound_object>(handle)) return 1;
    reportf("\nExpected a sound object but recieved something else");
    return 0;
}

int sound_get_entity_kind(vornix_handle entity) {
    if (!entity) return sound_no_entity;
    switch (handle_table::kind_of(entity)) {
    case VORNIX_KIND_OBJECT: return sound_entity_object;
    case VORNIX_KIND_POLYGON: return sound_entity_polygon;
    case VORNIX_KIND_GROUP: return sound_entity_group;
    default: return sound_no_entity;
    }
}

int sound_get_entity_location(int kind, vornix_handle entity, double *out) {
    // For the three entity kinds a match means the handle is live, so the lookups below are used
    // without a NULL test.
    if (sound_get_entity_kind(entity) != kind) return -1;
    if (kind == sound_entity_polygon) {
        polygon *p = lookup<polygon>(entity);
        polygon_calculate_bounding_box(p, 0);
        // The middle of the freshly computed box, not an average of the points: x from 2 to 10
        // gives 6.
        for (int i = 0; i < 3; ++i) out[i] = (p->box[i] + p->box[i + 3]) * 0.5;
        if (p->rare().owner) mul_vec_mat2(out, p->rare().owner->transformation);  // kept in its object's space
        return 0;
    }
    if (kind == sound_entity_group) {
        group_get_center_of_mass(lookup<group>(entity), out);
        return 0;
    }
    const dynamic_object *o = lookup<dynamic_object>(entity);
    // Elements 12 to 14 are the translation part of the object's matrix.
    for (int i = 0; i < 3; ++i) out[i] = o->total_move[12 + i];
    return 0;
}

const char *sound_entity_kind_name(int kind) {
    switch (kind) {
    case sound_entity_object: return "object";
    case sound_entity_polygon: return "polygon";
    case sound_entity_group: return "group";
    default: return "no_object";
    }
}

// Has to stay the inverse of sound_entity_kind_name. "no_object" needs no test of its own, since
// any unmatched text gives sound_no_entity.
int sound_entity_kind_from_name(const char *text) {
    if (!text) return sound_no_entity;
    if (std::strcmp(text, "object") == 0) return sound_entity_object;
    if (std::strcmp(text, "polygon") == 0) return sound_entity_polygon;
    if (std::strcmp(text, "group") == 0) return sound_entity_group;
    return sound_no_entity;
}

// The kind decides which list is searched, so a polygon and a group may share a name. The result
// is a handle, with 0 for a name not found or an unknown kind.
vornix_handle sound_find_entity(int kind, const char *name) {
    if (kind == sound_entity_polygon) {
        polygon *p = polygon_find_using_name(name);
        return p ? p->handle : 0;
    }
    if (kind == sound_entity_group) {
        group *g = group_find_using_name(world_lists.groups, name);
        return g ? g->handle : 0;
    }
    if (kind == sound_entity_object) {
        dynamic_object *o = dynamic_find_using_name(world_lists.dynamic_objects, name);
        return o ? o->handle : 0;
    }
    return 0;
}

std::string sound_entity_name(int kind, vornix_handle entity) {
    // A 0 handle with sound_no_entity would pass the first test, hence the second; after both, the
    // lookup for the kind finds a live record.
    if (sound_get_entity_kind(entity) != kind || kind == sound_no_entity) return "no_object";
    const char *name = nullptr;
    if (kind == sound_entity_polygon) name = lookup<polygon>(entity)->name;
    if (kind == sound_entity_group) name = lookup<group>(entity)->name;
    if (kind == sound_entity_object) name = lookup<dynamic_object>(entity)->name;
    return name && *name ? name : "no_object";
}

// Compares the kind the handle has now with the one stored at loading. On a mismatch both fields
// are cleared, so later calls return at the first test.
vornix_handle sound_live_entity(sound_object *s) {
    if (!s->entity) return 0;
    if (sound_get_entity_kind(s->entity) != s->entity_kind) {
        s->entity = 0;
        s->entity_kind = sound_no_entity;
    }
    return s->entity;
}

// Worked example: a distance factor of 10 and a reach factor of 2 give a divisor of 5 and a scale
// of 0.2, so the camera-space point (5, 10, 50) comes out as (2, 10, 1). Without a current camera
// the world coordinates are used in its place. On false, `out` is not written.
bool sound_position(sound_object *s, float out[3]) {
    const vornix_handle entity = sound_live_entity(s);
    double world[3];
    if (!entity || sound_get_entity_location(s->entity_kind, entity, world) != 0) return false;
    double local[3] = {world[0], world[1], world[2]};
    if (camera *c = get_current_camera()) camera_point_to_camera_space(c, world, local);
    const double divisor = sound_manager.distance_factor / static_cast<double>(s->reach_factor);
    const double scale = divisor != 0.0 ? 1.0 / divisor : 1.0;
    out[0] = static_cast<float>(local[1] * scale);
    out[1] = static_cast<float>(local[2] * scale);
    out[2] = static_cast<float>(local[0] * scale);
    return true;
}

int sound_play(sound_object *s, int loop) {
    sound_library_calls &c = sound_manager.calls;
    if (loop) call_or(c.vxsound_sample_set_loop_mode, 0, s->sample, static_cast<unsigned>(VXSOUND_LOOP_NORMAL));
    float position[3];
    // False covers both a sound that was never attached and one whose entity is gone; either is
    // played without a position.
    if (sound_position(s, position)) {
        s->channel = call_or(c.vxsound_3d_play_sound, -1, VXSOUND_FREE_CHANNEL, s->sample,
                             static_cast<const float *>(position), static_cast<const float *>(s->velocity));
        if (s->channel != -1) call_or(c.vxsound_reverb_set_mix, 0, s->channel, -1.0f);
    } else {
        // The failure value -1 makes a missing entry point look like a play that found no channel.
        s->channel = call_or(c.vxsound_play_sound, -1, VXSOUND_FREE_CHANNEL, s->sample);
    }
    return s->channel == -1 ? -1 : 0;
}

// Positions are relative to the camera, so they are sent again each frame even for entities that
// stand still.
int sound_update_listener() {
    sound_manager_record &m = sound_manager;
    if (!m.library_present) return -1;
    for (sound_object *s = m.sounds; s; s = s->next) {
        // Skips both 0 (not played) and -1 (failed play); without vxsound_is_playing each sound
        // counts as silent.
        if (s->channel <= 0 || !call_or(m.calls.vxsound_is_playing, 0, s->channel)) continue;
        float position[3];
        // When the entity has been deleted the channel keeps playing at the last position it was
        // given.
        if (!sound_position(s, position)) continue;
        call_or(m.calls.vxsound_3d_set_attributes, 0, s->channel, static_cast<const float *>(position),
                static_cast<const float *>(s->velocity));
    }
    // Runs after the loop so that the library's update sees this frame's positions.
    call_if(m.calls.vxsound_3d_update);
    return 0;
}
