#pragma once
// The sound manager: the sound library (loaded at the first use of sound), the list of sounds and
// the calls that play them in 3D relative to the current camera.
#include <string>

#include "services/sound/sound_library.h"
#include "services/sound/sound_object.h"

struct sound_manager_record {
    void *library = nullptr;        // dlopen handle; never closed
    std::string library_path;       // the file it was loaded from
    sound_library_calls calls;
    sound_object *sounds = nullptr;  // newest first
    double distance_factor = 1.0;
    int started = 0;           // a sound export ran the start
    int load_attempted = 0;    // the library start ran (until the close)
    int library_present = 0;   // loaded, new enough and its output started
};

extern sound_manager_record sound_manager;

// Loads, checks and starts the library once; 0 when sound is available, -1 otherwise (after its one
// log line or box). Later calls only give the result again.
int sound_manager_start();
// What every sound export but two runs first.
void sound_manager_start_for_export();

// A new sound from a .wav or .mp3 file (the extension test is exact), attached to `entity` (0 none),
// named after its file; NULL when the library is absent or the file does not load.
sound_object *sound_manager_load(const char *path, vornix_handle entity, double reach);
// The first of base, base_1 .. base_9, base_1_1 .. that no sound uses, each at most 49 characters.
std::string sound_manager_make_unique_name(const char *path);
sound_object *sound_find_by_name(const char *name);
void sound_manager_stop_all_sounds();
void sound_manager_free_all_samples();
// At engine shutdown: stops and frees every sound and closes the library's output (the library
// stays loaded; the next use of sound starts it again).
void sound_manager_close();

// 1 for a live sound handle; 0 for 0 (silently) and for anything else (with a log line).
int sound_is_sound_object(vornix_handle handle);
// The live entity kinds: 1 dynamic object, 2 polygon, 3 group; 0 for 0, stale or other handles.
int sound_get_entity_kind(vornix_handle entity);
// The entity's world location; -1 for another kind or a stale handle.
int sound_get_entity_location(int kind, vornix_handle entity, double *out);
const char *sound_entity_kind_name(int kind);
int sound_entity_kind_from_name(const char *text);
vornix_handle sound_find_entity(int kind, const char *name);
// The entity's name; "no_object" when unattached or when the entity has no name.
std::string sound_entity_name(int kind, vornix_handle entity);
// The sound's entity when it is still alive, else 0 (and the sound is left unattached).
vornix_handle sound_live_entity(sound_object *s);
// 1.0 for a reach of 0 or 1; else the distance factor over (reach x 0.02), kept in float range.
float sound_reach_factor(double reach);
// The position the library is given for an attached sound: camera-space (y, z, x) over the divisor.
bool sound_position(sound_object *s, float out[3]);

// Plays the sound (looping when `loop` is not 0); 0, or -1 when the play failed.
int sound_play(sound_object *s, int loop);
// Once per frame: the positions of the attached sounds that play, then the library's update. -1
// without the library.
// The frame render entry calls this after it has drawn.
int sound_update_listener();
