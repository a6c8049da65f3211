// The sound exports: each starts the sound library when needed, checks its sound and forwards to
// the sound manager and the library.
#include <cstring>

#include "core/text/jstring.h"
#include "services/sound/sound_manager.h"
#include "vornix_impl_sound.h"

namespace {

// The sound behind a handle after the start; NULL (after the check's log line) for a bad handle.
sound_object *started_sound(vornix_handle handle) {
    // The start comes before the handle check, so even a call with a bad handle starts the
    // library.
    sound_manager_start_for_export();
    return sound_is_sound_object(handle) ? lookup<sound_object>(handle) : nullptr;
}

sound_library_calls &library() { return sound_manager.calls; }
// Asked after the start, since a start may leave the library missing. Exports that only change the
// sound's record work without it.
bool present() { return sound_manager.library_present != 0; }

}  // namespace

namespace vornix_impl {

vornix_handle VORNIX_sound_load(const char *, const char *path, vornix_handle entity, double reach) {
    sound_manager_start_for_export();
    sound_object *s = sound_manager_load(path, entity, reach);
    return s ? s->handle : 0;
}

int VORNIX_sound_attach(const char *, vornix_handle sound, vornix_handle entity) {
    sound_object *s = started_sound(sound);
    if (!s) return -1;
    // A handle of no known kind gives kind 0, which clears the entity as well. Attaching to 0
    // therefore detaches the sound, and still returns 0.
    s->entity_kind = sound_get_entity_kind(entity);
    s->entity = s->entity_kind ? entity : 0;
    return 0;
}

int VORNIX_sound_play(const char *, vornix_handle sound, int loop) {
    sound_object *s = started_sound(sound);
    if (!s || !present()) return -1;
    return sound_play(s, loop);
}

void VORNIX_sound_play_all_sounds(const char *) {
    sound_manager_start_for_export();
    if (!present()) return;
    // Goes through the list newest first and gives up at the first sound that does not start,
    // leaving the older ones unplayed.
    for (sound_object *s = sound_manager.sounds; s; s = s->next)
        if (sound_play(s, 0) != 0) return;
}

int VORNIX_sound_stop(const char *, vornix_handle sound) {
    sound_object *s = started_sound(sound);
    if (!s) return -1;
    // A channel above 0 means the sound was given one to play on. It is set back to 0 after the
    // stop, so later calls do not touch a channel the sound no longer holds. Stopping a silent
    // sound also returns 0.
    if (s->channel > 0 && present()) {
        call_or(library().vxsound_stop_sound, 0, s->channel);
        s->channel = 0;
    }
    return 0;
}

void VORNIX_sound_stop_all_sounds(const char *) {
    // Does not start the library: before a start there is nothing to stop.
    if (sound_manager.started) sound_manager_stop_all_sounds();
}

vornix_handle VORNIX_sound_get_first(const char *) {
    sound_manager_start_for_export();
    return sound_manager.sounds ? sound_manager.sounds->handle : 0;
}

vornix_handle VORNIX_sound_get_next(const char *, vornix_handle sound) {
    sound_object *s = started_sound(sound);
    // 0 stands for the end of the list and for a bad handle alike.
    return s && s->next ? s->next->handle : 0;
}

void VORNIX_sound_update_listener(const char *) {
    // Like stopping all sounds, this leaves a library that was not started alone.
    if (sound_manager.started) sound_update_listener();
}

int VORNIX_sound_set_volume(const char *, vornix_handle sound, int volume) {
    sound_object *s = started_sound(sound);
    if (!s || !present()) return 0;
    // Sets the default of the sample, not the volume of the channel now playing. The 0 to 1000
    // scale maps to 0 to 255 with the fraction cut: 1000 gives 255.999 and so 255, 500 gives 127.
    // The volume is not limited to that range here.
    return call_or(library().vxsound_sample_set_defaults, 0, s->sample, -1, static_cast<int>(volume * 0.255999), -1, -1);
}

int VORNIX_sound_set_volume_realtime(const char *, vornix_handle sound, int volume) {
    sound_object *s = started_sound(sound);
    if (!s) return 0;
    // Limited to 1 to 1000 before scaling, so 0 and negative volumes count as 1, which scales to
    // 0.255 and is cut to 0.
    volume = volume < 1 ? 1 : volume > 1000 ? 1000 : volume;
    // Kept in the sound even when it has no channel; only the call below needs one, and the result
    // is 1 either way.
    s->volume = static_cast<int>(volume * 0.255);
    if (s->channel > 0 && present()) call_or(library().vxsound_set_volume, 0, s->channel, static_cast<int>(s->volume));
    return 1;
}

int VORNIX_sound_get_volume(const char *, vornix_handle sound) {
    sound_object *s = started_sound(sound);
    if (!s || s->channel <= 0 || !present()) return -1;
    // Back to the scale of 1000 with the fraction cut: a library volume of 127 gives 498, and 255
    // gives 999.
    return static_cast<int>(call_or(library().vxsound_get_volume, 0, s->channel) * 3.9215686);
}

int VORNIX_sound_set_frequency(const char *, vornix_handle sound, int hz) {
    sound_object *s = started_sound(sound);
    if (!s) return 0;
    // Remembered whether or not the sound is playing, in the same way as the realtime volume.
    s->frequency = hz;
    if (s->channel > 0 && present()) call_or(library().vxsound_set_frequency, 0, s->channel, hz);
    return 1;
}

int VORNIX_sound_get_frequency(const char *, vornix_handle sound) {
    sound_object *s = started_sound(sound);
    // Reads the channel, not the remembered value, so a sound without a channel gives -1 even
    // after a frequency was set.
    if (!s || s->channel <= 0 || !present()) return -1;
    return call_or(library().vxsound_get_frequency, -1, s->channel);
}

int VORNIX_sound_is_sound_playing(const char *, vornix_handle sound) {
    sound_object *s = started_sound(sound);
    if (!s) return -1;
    // -1 is kept for a bad handle; a sound without a channel, or a missing library, counts as not
    // playing.
    if (s->channel <= 0 || !present()) return 0;
    return call_or(library().vxsound_is_playing, 0, s->channel) ? 1 : 0;
}

int VORNIX_sound_set_sound_name(const char *, vornix_handle sound, const char *name) {
    sound_object *s = started_sound(sound);
    if (!s || !name) return -1;
    char cut[sound_name_size];
    // Cut to the stored size before the search, so names are compared as they will be kept. Two
    // long names that differ only past the cut count as the same.
    jstrcpy(cut, sizeof cut, name);
    sound_object *holder = sound_find_by_name(cut);
    // Names stay unique among the sounds, but giving a sound the name it already has succeeds.
    if (holder && holder != s) return -1;
    std::memcpy(s->name, cut, sizeof cut);
    return 0;
}

const char *VORNIX_sound_get_sound_name(const char *, vornix_handle sound) {
    sound_object *s = started_sound(sound);
    // Points at the sound's own name field, so a later rename changes the text the caller holds.
    return s ? s->name : nullptr;
}

vornix_handle VORNIX_sound_get_handle_using_name(const char *, const char *name) {
    sound_manager_start_for_export();
    sound_object *s = sound_find_by_name(name);
    return s ? s->handle : 0;
}

vornix_handle VORNIX_sound_get_handle_using_entity(const char *, vornix_handle entity) {
    sound_manager_start_for_export();
    // A sound without a live entity yields 0 in the loop below, so searching for 0 would find an
    // unattached sound.
    if (!entity) return 0;
    // When several sounds share the entity, the newest is returned, as it comes first in the list.
    for (sound_object *s = sound_manager.sounds; s; s = s->next)
        if (sound_live_entity(s) == entity) return s->handle;
    return 0;
}

int VORNIX_sound_set_distance_reach(const char *, vornix_handle sound, double reach) {
    sound_object *s = started_sound(sound);
    if (!s) return -1;
    // Only the factor worked out from the reach is kept, not the reach itself.
    s->reach_factor = sound_reach_factor(reach);
    return 0;
}

void VORNIX_sound_set_pause_mode(const char *, vornix_handle sound, int mode) {
    sound_object *s = started_sound(sound);
    if (s && present()) call_or(library().vxsound_set_paused, 0, s->channel, mode);
}

void VORNIX_sound_CD_play(const char *, int track) {
    // The CD exports take no sound handle, so they start the library themselves instead of through
    // started_sound.
    sound_manager_start_for_export();
    if (present()) call_or(library().vxsound_cd_play, 0, track);
}

void VORNIX_sound_CD_stop(const char *) {
    sound_manager_start_for_export();
    if (present()) call_or(library().vxsound_cd_stop, 0);
}

void VORNIX_sound_CD_eject(const char *) {
    sound_manager_start_for_export();
    if (present()) call_or(library().vxsound_cd_eject, 0);
}

void VORNIX_sound_CD_set_pause_mode(const char *, int mode) {
    sound_manager_start_for_export();
    if (present()) call_or(library().vxsound_cd_set_paused, 0, mode);
}

int VORNIX_sound_CD_get_track(const char *) {
    sound_manager_start_for_export();
    // -1 when there is no library to ask.
    return present() ? call_or(library().vxsound_cd_get_track, -1) : -1;
}

int VORNIX_sound_CD_get_num_of_tracks(const char *) {
    sound_manager_start_for_export();
    return present() ? call_or(library().vxsound_cd_get_num_tracks, -1) : -1;
}

}  // namespace vornix_impl
