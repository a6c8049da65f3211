// The library's start and close, its channels and the CD entry points (there is no CD: no tracks).
#include <cmath>

#include "sound_state.h"
#include "vxplatform/vxsound.h"

using namespace vxsound;

namespace {

// A slot must fit the low 8 bits of a handle, so raising this means changing channel_handle and
// find_channel too.
constexpr int max_channels = 256;

// A channel handle: the slot in the low 8 bits, the slot's play count above, so a handle from an
// earlier play of the slot no longer matches.
int channel_handle(int slot, std::uint32_t generation) {
    // The mask keeps 23 bits of the count, so the shifted value never reaches the sign bit. Slot 3
    // on its first play gives 1 << 8 | 3 = 259.
    return static_cast<int>(((generation & 0x7fffffu) << 8) | static_cast<std::uint32_t>(slot));
}

// Turns a handle back into its channel, or null when it is not positive, names a slot out of range
// or comes from an earlier play. A sound that has ended still matches until its slot is played
// again.
channel *find_channel(int handle) {
    library_state &s = state();
    if (handle <= 0) return nullptr;
    const int slot = handle & 0xff;
    if (slot >= static_cast<int>(s.channels.size())) return nullptr;
    channel &c = s.channels[static_cast<std::size_t>(slot)];
    return channel_handle(slot, c.generation) == handle && c.sample ? &c : nullptr;
}

ALint source_state(const channel &c) {
    // Preset so that a query that writes nothing reads as stopped.
    ALint st = AL_STOPPED;
    alGetSourcei(c.source, AL_SOURCE_STATE, &st);
    return st;
}

// Left-handed library space (x right, y up, z forward) into OpenAL's right-handed one.
void set_position(ALuint source, const float *position, const float *velocity) {
    // Flipping z changes the handedness. A null pointer leaves that attribute of the source as it
    // was.
    if (position) alSource3f(source, AL_POSITION, position[0], position[1], -position[2]);
    if (velocity) alSource3f(source, AL_VELOCITY, velocity[0], velocity[1], -velocity[2]);
}

// Starts a sample and returns its new handle, or -1 if the sample is unknown, there are no
// channels or no slot fits. A wanted slot is taken over even while it is sounding; a negative one
// means the first free slot.
int play(int wanted, int sample_id, bool in_3d, const float *position, const float *velocity) {
    library_state &s = state();
    catch_up_with_clock();
    sample *smp = find_sample(sample_id);
    if (!smp || s.channels.empty()) return -1;
    int slot = -1;
    if (wanted >= 0) {
        if (wanted >= static_cast<int>(s.channels.size())) return -1;
        slot = wanted;
    } else {
        for (std::size_t i = 0; i < s.channels.size() && slot < 0; ++i) {
            const channel &c = s.channels[i];
            // A paused source is not free, so its sound can still be resumed.
            if (!c.sample || source_state(c) == AL_STOPPED || source_state(c) == AL_INITIAL) slot = static_cast<int>(i);
        }
        if (slot < 0) return -1;
    }
    channel &c = s.channels[static_cast<std::size_t>(slot)];
    // OpenAL refuses to change the buffer of a playing or paused source, so the stop has to come
    // first.
    alSourceStop(c.source);
    alSourcei(c.source, AL_BUFFER, static_cast<ALint>(smp->buffer));
    alSourcei(c.source, AL_LOOPING, smp->loop ? AL_TRUE : AL_FALSE);
    c.frequency = smp->default_frequency > 0 ? smp->default_frequency : smp->rate;
    c.volume = smp->default_volume;
    // Pitch is relative to the rate of the sample data: a 44100 Hz sample with a default of 22050
    // plays at 0.5, an octave down.
    alSourcef(c.source, AL_PITCH, static_cast<float>(c.frequency) / static_cast<float>(smp->rate));
    alSourcef(c.source, AL_GAIN, static_cast<float>(c.volume) / 255.0f);
    if (in_3d) {
        alSourcei(c.source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(c.source, AL_REFERENCE_DISTANCE, smp->min_distance);
        alSourcef(c.source, AL_MAX_DISTANCE, smp->max_distance);
        alSourcef(c.source, AL_ROLLOFF_FACTOR, 1.0f);
        // set_position skips null, so without these zeros the slot would keep the place and speed
        // of its last sound.
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        set_position(c.source, position ? position : zero, velocity ? velocity : zero);
    } else {
        // Placed on the listener with no rolloff, the sound is unaffected by where the listener
        // is. These also undo what an earlier 3D play left on the source.
        alSourcei(c.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(c.source, AL_ROLLOFF_FACTOR, 0.0f);
        alSource3f(c.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(c.source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    }
    c.sample = sample_id;
    c.paused = false;
    // From here on, handles from earlier plays of this slot stop matching.
    ++c.generation;
    if (c.generation == 0) c.generation = 1;
    alSourcePlay(c.source);
    return channel_handle(slot, c.generation);
}

}  // namespace

extern "C" {

int vxsound_get_num_drivers(void) { return 1; }
float vxsound_get_version(void) { return VXSOUND_VERSION; }

int vxsound_set_output(int output) {
    if (output != VXSOUND_OUTPUT_DEFAULT) return 0;
    state().requested_output = output;
    return 1;
}

int vxsound_set_driver(int driver) { return driver == 0 ? 1 : 0; }
int vxsound_set_mixer(int) { return 1; }
int vxsound_set_buffer_size(int milliseconds) { return milliseconds > 0 ? 1 : 0; }

int vxsound_init(int rate, int channels, unsigned) {
    library_state &s = state();
    // A second call succeeds but ignores its rate and channel count; close first to change them.
    if (s.context) return 1;
    if (rate < 8000 || rate > 192000 || channels < 1 || channels > max_channels) return 0;
    if (!open_output(rate)) return 0;
    s.channels.assign(static_cast<std::size_t>(channels), channel{});
    for (channel &c : s.channels) {
        alGenSources(1, &c.source);
        if (alGetError() != AL_NO_ERROR) {
            // Gives back the output and the sources already made, so a failed start leaves no
            // channels behind.
            vxsound_close();
            return 0;
        }
    }
    // With a minimum distance of 1 and a maximum of 10, a 3D sound 4 away plays at gain 1/4, and
    // past 10 it stays at 1/10.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return 1;
}

void vxsound_close(void) {
    library_state &s = state();
    // Sources go before buffers, since OpenAL won't delete a buffer still attached to a source,
    // and the output closes last because these calls need its context.
    for (channel &c : s.channels) {
        alSourceStop(c.source);
        alSourcei(c.source, AL_BUFFER, 0);
        alDeleteSources(1, &c.source);
    }
    s.channels.clear();
    for (auto &entry : s.samples) alDeleteBuffers(1, &entry.second.buffer);
    s.samples.clear();
    close_output();
}

int vxsound_play_sound(int channel, int sample) { return play(channel, sample, false, nullptr, nullptr); }

int vxsound_play_sound_attrib(int channel, int sample, int frequency, int volume, int) {
    const int handle = play(channel, sample, false, nullptr, nullptr);
    // A frequency of 0 or less, or a negative volume, keeps the sample's default; volume 0 is a
    // real setting and mutes.
    if (handle > 0) {
        if (frequency > 0) vxsound_set_frequency(handle, frequency);
        if (volume >= 0) vxsound_set_volume(handle, volume);
    }
    return handle;
}

int vxsound_3d_play_sound(int channel, int sample, const float *position, const float *velocity) {
    return play(channel, sample, true, position, velocity);
}

int vxsound_stop_sound(int handle) {
    channel *c = find_channel(handle);
    if (!c) return 0;
    // The channel keeps its sample, so the handle stays valid for the other calls until play
    // reuses the slot.
    alSourceStop(c->source);
    return 1;
}

int vxsound_stop_all_channels(void) {
    for (channel &c : state().channels) alSourceStop(c.source);
    return 1;
}

int vxsound_set_frequency(int handle, int frequency) {
    channel *c = find_channel(handle);
    // The sample is looked up again because its rate is needed to turn the frequency into a pitch.
    sample *smp = c ? find_sample(c->sample) : nullptr;
    if (!smp || frequency <= 0) return 0;
    c->frequency = frequency;
    alSourcef(c->source, AL_PITCH, static_cast<float>(frequency) / static_cast<float>(smp->rate));
    return 1;
}

int vxsound_get_frequency(int handle) {
    channel *c = find_channel(handle);
    return c ? c->frequency : 0;
}

int vxsound_set_volume(int handle, int volume) {
    channel *c = find_channel(handle);
    if (!c) return 0;
    // Out-of-range volumes are clamped, not refused: 300 is stored as 255, which is gain 1.
    c->volume = volume < 0 ? 0 : volume > 255 ? 255 : volume;
    alSourcef(c->source, AL_GAIN, static_cast<float>(c->volume) / 255.0f);
    return 1;
}

int vxsound_get_volume(int handle) {
    channel *c = find_channel(handle);
    return c ? c->volume : 0;
}

int vxsound_cd_play(int) { return 0; }
int vxsound_cd_stop(void) { return 0; }
int vxsound_cd_set_paused(int) { return 0; }
int vxsound_cd_get_track(void) { return 0; }
int vxsound_cd_get_num_tracks(void) { return 0; }
int vxsound_cd_eject(void) { return 0; }
int vxsound_cd_set_play_mode(int) { return 0; }
int vxsound_cd_get_paused(void) { return 0; }

void vxsound_3d_update(void) { catch_up_with_clock(); }

int vxsound_3d_set_attributes(int handle, const float *position, const float *velocity) {
    channel *c = find_channel(handle);
    if (!c) return 0;
    set_position(c->source, position, velocity);
    return 1;
}

int vxsound_is_playing(int handle) {
    catch_up_with_clock();
    channel *c = find_channel(handle);
    if (!c) return 0;
    const ALint st = source_state(*c);
    // A paused sound counts as playing; only one that has ended, was stopped or has a stale handle
    // gives 0.
    return st == AL_PLAYING || st == AL_PAUSED ? 1 : 0;
}

// The mix value is ignored; the result only tells whether the handle is current.
int vxsound_reverb_set_mix(int handle, float) { return find_channel(handle) ? 1 : 0; }

int vxsound_set_paused(int handle, int paused) {
    channel *c = find_channel(handle);
    if (!c) return 0;
    const ALint st = source_state(*c);
    if (paused && st == AL_PLAYING) alSourcePause(c->source);
    // Resumes only a paused source, because alSourcePlay would start a finished sound again from
    // the beginning.
    if (!paused && st == AL_PAUSED) alSourcePlay(c->source);
    c->paused = paused != 0;
    return 1;
}

int vxsound_render_frames_for_tests(float *out, int frames) {
    // Works only with the manual output, where the caller pulls the frames; returns 0 on success
    // and -1 otherwise.
    if (!out || frames < 0 || state().output != output_kind::manual) return -1;
    return render_loopback(out, frames) ? 0 : -1;
}

}  // extern "C"
