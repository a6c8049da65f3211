// Samples: files decoded whole into OpenAL buffers. A sample for 3D play is mixed to mono (OpenAL
// positions mono sources only); others keep mono or stereo, and wider files are mixed to stereo.
#include <sndfile.h>

#include <cstring>
#include <vector>

#include "sound_state.h"
#include "vxplatform/vxsound.h"

namespace vxsound {

namespace {

// Returns the new id, or 0 on failure, which is never a valid id because numbering starts at 1. An
// open context is required, as the buffer is created in it.
int load_sample(const char *path, unsigned mode) {
    library_state &s = state();
    if (!path || !s.context) return 0;
    // libsndfile expects the format field to be zero when it opens a file for reading and has to
    // detect the format itself.
    SF_INFO info{};
    SNDFILE *file = sf_open(path, SFM_READ, &info);
    if (!file) return 0;
    // The limit is divided by the channel count instead of multiplying the frames, so the test
    // itself cannot overflow; for stereo it allows 1073741824 frames. Channels below 1 are ruled
    // out first, which keeps the division valid.
    if (info.channels < 1 || info.frames <= 0 || info.samplerate <= 0 || info.frames > (1ll << 31) / info.channels) {
        sf_close(file);
        return 0;
    }
    std::vector<float> in(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    // The decoder may deliver fewer frames than the header promised, so everything below uses the
    // count actually read.
    const sf_count_t frames = sf_readf_float(file, in.data(), info.frames);
    sf_close(file);
    if (frames <= 0) return 0;

    const int out_channels = (mode & VXSOUND_MODE_3D) || info.channels == 1 ? 1 : 2;
    std::vector<short> out(static_cast<std::size_t>(frames) * static_cast<std::size_t>(out_channels));
    for (sf_count_t f = 0; f < frames; ++f) {
        const float *frame = &in[static_cast<std::size_t>(f) * static_cast<std::size_t>(info.channels)];
        float mixed[2] = {0.0f, 0.0f};
        if (out_channels == 1) {
            for (int c = 0; c < info.channels; ++c) mixed[0] += frame[c];
            // The average, not the sum, keeps the level in range: 0.8 and 0.6 become 0.7.
            mixed[0] /= static_cast<float>(info.channels);
        } else if (info.channels == 2) {
            mixed[0] = frame[0];
            mixed[1] = frame[1];
        } else {
            // Even channels to the left, odd ones to the right.
            int counts[2] = {0, 0};
            for (int c = 0; c < info.channels; ++c) {
                mixed[c % 2] += frame[c];
                ++counts[c % 2];
            }
            // At least three channels reach this branch, so neither count is zero. With five,
            // channels 0, 2 and 4 are divided by 3, and channels 1 and 3 by 2.
            mixed[0] /= static_cast<float>(counts[0]);
            mixed[1] /= static_cast<float>(counts[1]);
        }
        for (int c = 0; c < out_channels; ++c) {
            float v = mixed[c];
            // Decoded floats can lie beyond full scale, and converting such a value to short would
            // be undefined. After the clamp the result runs from -32767 to 32767.
            if (v > 1.0f) v = 1.0f;
            if (v < -1.0f) v = -1.0f;
            out[static_cast<std::size_t>(f) * static_cast<std::size_t>(out_channels) + static_cast<std::size_t>(c)] =
                static_cast<short>(v * 32767.0f);
        }
    }

    sample made;
    // OpenAL holds an error until it is read, so an old one is cleared here; otherwise the check
    // below would blame this load for it.
    alGetError();
    alGenBuffers(1, &made.buffer);
    alBufferData(made.buffer, out_channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, out.data(),
                 static_cast<ALsizei>(out.size() * sizeof(short)), info.samplerate);
    if (alGetError() != AL_NO_ERROR) {
        // If no buffer was generated the name is still 0, which OpenAL ignores on deletion.
        alDeleteBuffers(1, &made.buffer);
        return 0;
    }
    made.rate = info.samplerate;
    made.channels = out_channels;
    made.frames = static_cast<unsigned>(frames);
    made.mode = mode;
    const int id = s.next_sample++;
    s.samples[id] = made;
    return id;
}

}  // namespace

// The pointer leads into the map: it stays valid while other samples are added or removed, but not
// after this one is erased.
sample *find_sample(int id) {
    auto it = state().samples.find(id);
    return it == state().samples.end() ? nullptr : &it->second;
}

}  // namespace vxsound

using namespace vxsound;

extern "C" {

// The first argument is ignored, and both loaders share one path because the format is detected
// from the file, not from the function called.
int vxsound_sample_load_wav(int, const char *path, unsigned mode) { return load_sample(path, mode); }
int vxsound_sample_load_mpeg(int, const char *path, unsigned mode) { return load_sample(path, mode); }

void vxsound_sample_free(int id) {
    library_state &s = state();
    sample *smp = find_sample(id);
    if (!smp) return;
    // A channel still playing the sample lets go of its buffer first.
    for (channel &c : s.channels) {
        if (c.sample != id) continue;
        // The source has to stop first, since OpenAL refuses to change the buffer of a playing
        // source. It also refuses to delete a buffer still attached to one, so this loop must come
        // before the deletion.
        alSourceStop(c.source);
        alSourcei(c.source, AL_BUFFER, 0);
        c.sample = 0;
    }
    alDeleteBuffers(1, &smp->buffer);
    s.samples.erase(id);
}

int vxsound_sample_set_loop_mode(int id, unsigned mode) {
    sample *smp = find_sample(id);
    if (!smp || (mode != VXSOUND_LOOP_OFF && mode != VXSOUND_LOOP_NORMAL)) return 0;
    smp->loop = mode == VXSOUND_LOOP_NORMAL;
    return 1;
}

int vxsound_sample_set_min_max_distance(int id, float min, float max) {
    sample *smp = find_sample(id);
    // Written as negated comparisons so that NaN is rejected too. Equal distances are accepted,
    // and a refused call leaves both old values in place.
    if (!smp || !(min > 0.0f) || !(max >= min)) return 0;
    smp->min_distance = min;
    smp->max_distance = max;
    return 1;
}

int vxsound_sample_set_defaults(int id, int frequency, int volume, int, int) {
    sample *smp = find_sample(id);
    if (!smp) return 0;
    // A negative argument keeps the current default, so one value can be set without the other.
    // Volume is capped, so 300 is stored as 255.
    if (frequency >= 0) smp->default_frequency = frequency;
    if (volume >= 0) smp->default_volume = volume > 255 ? 255 : volume;
    return 1;
}

// The length is in frames at the file's own rate, so a stereo pair counts once. An unknown id
// gives 0.
unsigned vxsound_sample_get_length(int id) {
    sample *smp = find_sample(id);
    return smp ? smp->frames : 0;
}

}  // extern "C"
