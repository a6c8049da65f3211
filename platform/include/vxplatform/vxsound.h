#pragma once
// The entry points of libvxsound.so, the sound library the engine loads by name at its first use of
// sound. Plain C, so that the engine binds each entry point with dlsym and a test can stand in a
// library of its own (one that records calls, or lacks an entry point).
//
// Samples and channels are non-zero 32-bit handles; a failed play gives the channel -1. Where an
// entry point answers "success" it gives non-zero for success and 0 for failure.
#ifdef __cplusplus
extern "C" {
#endif

// Sample modes (bit flags of vxsound_sample_load_*).
#define VXSOUND_MODE_3D 64         // positioned in space: the sample is mixed to mono
#define VXSOUND_MODE_2D 8192       // played as it is, without position
// Loop modes of vxsound_sample_set_loop_mode.
#define VXSOUND_LOOP_OFF 1
#define VXSOUND_LOOP_NORMAL 2
// The output that vxsound_set_output selects; other values are refused.
#define VXSOUND_OUTPUT_DEFAULT 2
// vxsound_play_* with this channel takes any free channel.
#define VXSOUND_FREE_CHANNEL (-1)
// The version this library reports: the one the engine asks for.
#define VXSOUND_VERSION 3.32f

// X(name, result, parameters): the 37 entry points, for code that binds or forwards them all.
#define VXSOUND_ENTRY_POINTS(X)                                                        \
    X(vxsound_get_num_drivers, int, (void))                                            \
    X(vxsound_get_version, float, (void))                                              \
    X(vxsound_set_output, int, (int output))                                           \
    X(vxsound_set_driver, int, (int driver))                                           \
    X(vxsound_set_mixer, int, (int mixer))                                             \
    X(vxsound_set_buffer_size, int, (int milliseconds))                                \
    X(vxsound_init, int, (int rate, int channels, unsigned flags))                     \
    X(vxsound_close, void, (void))                                                     \
    X(vxsound_sample_load_wav, int, (int index, const char *path, unsigned mode))      \
    X(vxsound_sample_load_mpeg, int, (int index, const char *path, unsigned mode))     \
    X(vxsound_sample_free, void, (int sample))                                         \
    X(vxsound_sample_set_loop_mode, int, (int sample, unsigned mode))                  \
    X(vxsound_sample_set_min_max_distance, int, (int sample, float min, float max))    \
    X(vxsound_play_sound, int, (int channel, int sample))                              \
    X(vxsound_play_sound_attrib, int, (int channel, int sample, int frequency, int volume, int pan)) \
    X(vxsound_3d_play_sound, int, (int channel, int sample, const float *position, const float *velocity)) \
    X(vxsound_stop_sound, int, (int channel))                                          \
    X(vxsound_stop_all_channels, int, (void))                                          \
    X(vxsound_set_frequency, int, (int channel, int frequency))                        \
    X(vxsound_get_frequency, int, (int channel))                                       \
    X(vxsound_set_volume, int, (int channel, int volume))                              \
    X(vxsound_get_volume, int, (int channel))                                          \
    X(vxsound_cd_play, int, (int track))                                               \
    X(vxsound_cd_stop, int, (void))                                                    \
    X(vxsound_cd_set_paused, int, (int paused))                                        \
    X(vxsound_cd_get_track, int, (void))                                               \
    X(vxsound_cd_get_num_tracks, int, (void))                                          \
    X(vxsound_cd_eject, int, (void))                                                   \
    X(vxsound_cd_set_play_mode, int, (int mode))                                       \
    X(vxsound_cd_get_paused, int, (void))                                              \
    X(vxsound_sample_get_length, unsigned, (int sample))                               \
    X(vxsound_3d_update, void, (void))                                                 \
    X(vxsound_3d_set_attributes, int, (int channel, const float *position, const float *velocity)) \
    X(vxsound_is_playing, int, (int channel))                                          \
    X(vxsound_reverb_set_mix, int, (int channel, float mix))                           \
    X(vxsound_set_paused, int, (int channel, int paused))                              \
    X(vxsound_sample_set_defaults, int, (int sample, int frequency, int volume, int pan, int priority))

#define VXSOUND_DECLARE(name, result, params) __attribute__((visibility("default"))) result name params;
VXSOUND_ENTRY_POINTS(VXSOUND_DECLARE)
#undef VXSOUND_DECLARE

// Tests only. Output modes come from the environment variable VORNIX_SOUND_OUTPUT at
// vxsound_set_output: unset or "default" opens the default device and falls back to a silent
// output (rendered and dropped as time passes) when it does not open; "silent" forces the silent
// output; "manual" makes a silent output that renders only through this call. It renders exactly
// `frames` stereo frames (interleaved floats, left first) into `out`; 0 on success, -1 when the
// output is not manual or not initialised.
__attribute__((visibility("default"))) int vxsound_render_frames_for_tests(float *out, int frames);

#ifdef __cplusplus
}
#endif
