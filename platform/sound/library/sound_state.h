#pragma once
// The state of the sound library: one output, its samples and its channels. The library is called
// from one thread; OpenAL mixes on its own.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <map>
#include <vector>

namespace vxsound {

enum class output_kind { none, device, silent_clock, manual };

struct sample {
    ALuint buffer = 0;
    int rate = 0;             // the file's own rate in Hz
    int channels = 0;         // 1 or 2 after loading
    unsigned frames = 0;
    unsigned mode = 0;
    bool loop = false;
    float min_distance = 1.0f, max_distance = 1000000.0f;
    int default_frequency = 0;  // 0: the file's rate
    int default_volume = 255;
};

struct channel {
    ALuint source = 0;
    std::uint32_t generation = 0;  // bumped at every play, so an old channel handle goes stale
    int sample = 0;                // the sample last played here; 0 none
    int frequency = 0;
    int volume = 255;
    bool paused = false;
};

struct library_state {
    output_kind output = output_kind::none;
    int requested_output = 0;
    ALCdevice *device = nullptr;
    ALCcontext *context = nullptr;
    int rate = 44100;
    std::vector<channel> channels;
    std::map<int, sample> samples;
    int next_sample = 1;
    std::uint64_t clock_start_ns = 0;  // silent clock output: when the frames rendered so far began
    std::uint64_t frames_rendered = 0;
};

library_state &state();
sample *find_sample(int id);

// Opens the output chosen by the environment; false when none opens.
bool open_output(int rate);
void close_output();
// The silent clock output renders (and drops) the frames that are due by now.
void catch_up_with_clock();
// Renders frames of a loopback output into `out` (stereo floats).
bool render_loopback(float *out, int frames);

}  // namespace vxsound
