// A stand-in sound library for the engine's tests: it records every call it gets as one line of
// text and answers as a working library would. Its environment sets a few answers:
// VX_RECORDER_VERSION (3.32), VX_RECORDER_DRIVERS (1), VX_RECORDER_INIT (1). Built once whole and
// once without vxsound_3d_update (VX_RECORDER_LACKS_UPDATE), as a library that lacks an entry point.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "vxplatform/vxsound.h"

namespace {

// One line per recorded call, in call order, kept until recorder_clear.
std::string calls;
// Starts at 1 because 0 is the answer of a failed load.
int next_sample = 1;
// Starting at 101 keeps channel numbers apart from those of the first hundred samples.
int next_channel = 101;
// Channels started and not yet stopped or ended; no sound ends by itself here, however long a test
// waits.
std::set<int> playing;
// Entries outlast the stop of their channel, so its last volume and frequency can still be asked
// for.
std::map<int, int> volumes, frequencies;

void record(const char *format, ...) __attribute__((format(printf, 1, 2)));
// A call's text is cut at 4095 characters, and the newline is added afterwards, so even a cut line
// stays separate from the next.
void record(const char *format, ...) {
    char line[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    calls += line;
    calls += '\n';
}

// Only an unset variable gives the fallback: one set to an empty or non-numeric text gives 0, as
// atof does.
double setting(const char *name, double fallback) {
    const char *v = std::getenv(name);
    return v ? std::atof(v) : fallback;
}

// Records the call before trying the file, so failed loads show in the log too. The file is only
// opened to see that it can be read; its content is not looked at. A failure uses up no number: a
// missing file followed by a readable one answers 0, then 1 for the first sample.
int load(const char *kind, const char *path, unsigned mode) {
    record("%s %s %u", kind, path ? path : "(null)", mode);
    std::FILE *f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) return 0;
    std::fclose(f);
    return next_sample++;
}

// Gives every sound a new channel, whatever channel the caller asked for: the first two plays
// answer 101 and 102, even for the same sample. Volume and frequency start at fixed values, so the
// getters have an answer before any setter is called.
int play(int sample) {
    const int channel = next_channel++;
    playing.insert(channel);
    volumes[channel] = 25;
    frequencies[channel] = 44100;
    return channel;
}

}  // namespace


extern "C" {

// The pointer is into the live log: the next recorded call or a clear may invalidate it, so copy
// the text to keep it.
__attribute__((visibility("default"))) const char *recorder_calls(void) { return calls.c_str(); }
__attribute__((visibility("default"))) void recorder_clear(void) { calls.clear(); }
// Ends a channel as a one-shot sound ends.
__attribute__((visibility("default"))) void recorder_end_channel(int channel) { playing.erase(channel); }

int vxsound_get_num_drivers(void) { return static_cast<int>(setting("VX_RECORDER_DRIVERS", 1)); }
float vxsound_get_version(void) { return static_cast<float>(setting("VX_RECORDER_VERSION", 3.32)); }
int vxsound_set_output(int output) { record("set_output %d", output); return 1; }
int vxsound_set_driver(int driver) {
    record("set_driver %d", driver);
    // Accepts only the last driver: with VX_RECORDER_DRIVERS at 3, driver 2 answers 1 while 0 and
    // 1 answer 0.
    return driver == vxsound_get_num_drivers() - 1;
}
int vxsound_set_mixer(int mixer) { record("set_mixer %d", mixer); return 1; }
int vxsound_set_buffer_size(int ms) { record("set_buffer_size %d", ms); return 1; }
int vxsound_init(int rate, int channels, unsigned flags) {
    record("init %d %d %u", rate, channels, flags);
    // The call is in the log even when VX_RECORDER_INIT makes it answer 0.
    return static_cast<int>(setting("VX_RECORDER_INIT", 1));
}
void vxsound_close(void) { record("close"); }
int vxsound_sample_load_wav(int, const char *path, unsigned mode) { return load("load_wav", path, mode); }
int vxsound_sample_load_mpeg(int, const char *path, unsigned mode) { return load("load_mpeg", path, mode); }
void vxsound_sample_free(int sample) { record("sample_free %d", sample); }
int vxsound_sample_set_loop_mode(int sample, unsigned mode) { record("loop_mode %d %u", sample, mode); return 1; }
int vxsound_sample_set_min_max_distance(int sample, float min, float max) {
    // %g writes up to six significant digits without trailing zeros, so 2.0 is logged as "2" and
    // 0.5 as "0.5".
    record("min_max %d %g %g", sample, min, max);
    return 1;
}
int vxsound_play_sound(int channel, int sample) { record("play %d %d", channel, sample); return play(sample); }
// Leaves no line in the log and ignores the last three arguments; the call shows only in the new
// channel.
int vxsound_play_sound_attrib(int channel, int sample, int, int, int) { return play(sample); }
int vxsound_3d_play_sound(int channel, int sample, const float *p, const float *v) {
    // Logs the requested channel, not the new one that play answers. Both vectors are read without
    // a null check, so each must hold three floats.
    record("play_3d %d %d %g %g %g v %g %g %g", channel, sample, p[0], p[1], p[2], v[0], v[1], v[2]);
    return play(sample);
}
int vxsound_stop_sound(int channel) { record("stop %d", channel); playing.erase(channel); return 1; }
int vxsound_stop_all_channels(void) { record("stop_all"); playing.clear(); return 1; }
int vxsound_set_frequency(int channel, int hz) { record("set_frequency %d %d", channel, hz); frequencies[channel] = hz; return 1; }
// Looks with count first because operator[] would add an entry for an unknown channel; such a
// channel answers 0.
int vxsound_get_frequency(int channel) { return frequencies.count(channel) ? frequencies[channel] : 0; }
int vxsound_set_volume(int channel, int volume) { record("set_volume %d %d", channel, volume); volumes[channel] = volume; return 1; }
int vxsound_get_volume(int channel) { return volumes.count(channel) ? volumes[channel] : 0; }
// Of the CD calls only this one is logged.
int vxsound_cd_play(int track) { record("cd_play %d", track); return 0; }
int vxsound_cd_stop(void) { return 0; }
int vxsound_cd_set_paused(int) { return 0; }
int vxsound_cd_get_track(void) { return 0; }
int vxsound_cd_get_num_tracks(void) { return 3; }
int vxsound_cd_eject(void) { return 0; }
int vxsound_cd_set_play_mode(int) { return 0; }
int vxsound_cd_get_paused(void) { return 0; }
unsigned vxsound_sample_get_length(int) { return 0; }
#ifndef VX_RECORDER_LACKS_UPDATE
void vxsound_3d_update(void) { record("update"); }
#endif
// The second vector is ignored and left out of the log; the first must hold three floats.
int vxsound_3d_set_attributes(int channel, const float *p, const float *) {
    record("set_attributes %d %g %g %g", channel, p[0], p[1], p[2]);
    return 1;
}
// Turns 0 after vxsound_stop_sound, vxsound_stop_all_channels or recorder_end_channel, the last of
// which lets a test end a sound without a line in the log.
int vxsound_is_playing(int channel) { return playing.count(channel) ? 1 : 0; }
int vxsound_reverb_set_mix(int channel, float mix) { record("reverb %d %g", channel, mix); return 1; }
int vxsound_set_paused(int channel, int paused) { record("paused %d %d", channel, paused); return 1; }
int vxsound_sample_set_defaults(int sample, int frequency, int volume, int pan, int priority) {
    record("defaults %d %d %d %d %d", sample, frequency, volume, pan, priority);
    return 1;
}

}  // extern "C"
