// The output of the sound library: the default device, or a silent loopback output that is
// rendered by the library itself, either as time passes or (in tests) on request.
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <ctime>
#include <vector>

#include "sound_state.h"

namespace vxsound {

namespace {

// These stay null until bind_loopback fills them, because loopback is an extension whose functions
// are looked up at run time. An output opened by open_default alone leaves them unset.
LPALCLOOPBACKOPENDEVICESOFT loopback_open = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT render_format_supported = nullptr;
LPALCRENDERSAMPLESSOFT render_samples = nullptr;

// The monotonic clock does not jump when the wall clock is set, so the difference of two readings
// is a true elapsed time.
std::uint64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(t.tv_nsec);
}

bool bind_loopback() {
    // The null device asks about the library as a whole, since no loopback device exists yet at
    // this point.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    loopback_open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render_format_supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    render_samples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return loopback_open && render_format_supported && render_samples;
}

bool open_default(library_state &s, int rate) {
    s.device = alcOpenDevice(nullptr);
    if (!s.device) return false;
    const ALCint attributes[] = {ALC_FREQUENCY, rate, 0};
    s.context = alcCreateContext(s.device, attributes);
    // The device is given back here because open_output may go on to open_loopback, which stores
    // its own device in the same field.
    if (!s.context) {
        alcCloseDevice(s.device);
        s.device = nullptr;
        return false;
    }
    return true;
}

bool open_loopback(library_state &s, int rate) {
    if (!bind_loopback()) return false;
    s.device = loopback_open(nullptr);
    if (!s.device) return false;
    // The context below asks for this same format. Callers rely on it too: every rendered frame is
    // two floats, left and right.
    if (!render_format_supported(s.device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(s.device);
        s.device = nullptr;
        return false;
    }
    // Plain stereo panning: no head-related filters, so left and right depend on position only.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    s.context = alcCreateContext(s.device, attributes);
    if (!s.context) {
        alcCloseDevice(s.device);
        s.device = nullptr;
        return false;
    }
    return true;
}

}  // namespace

library_state &state() {
    static library_state s;
    return s;
}

bool open_output(int rate) {
    library_state &s = state();
    const char *wanted = std::getenv("VORNIX_SOUND_OUTPUT");
    const std::string choice = wanted ? wanted : "";
    bool opened = false;
    // A manual request never falls back to the default device. Any value other than "manual" and
    // "silent", or none at all, tries the device first and then the silent clock.
    if (choice == "manual") {
        opened = open_loopback(s, rate);
        s.output = output_kind::manual;
    } else {
        if (choice != "silent" && open_default(s, rate)) {
            opened = true;
            s.output = output_kind::device;
        } else {
            opened = open_loopback(s, rate);
            s.output = output_kind::silent_clock;
        }
    }
    // s.output may already name a kind although nothing opened; close_output sets it back to none
    // and releases whatever did open.
    if (!opened || !alcMakeContextCurrent(s.context)) {
        close_output();
        return false;
    }
    s.rate = rate;
    // The start time and the frame count belong together: frames_rendered is a position measured
    // from this moment.
    s.clock_start_ns = now_ns();
    s.frames_rendered = 0;
    return true;
}

void close_output() {
    library_state &s = state();
    if (s.context) {
        // A context must not be current when it is destroyed, and a device can be closed only
        // after its contexts are gone. Each handle may be null, so a half-opened output can be
        // closed too.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
    }
    if (s.device) alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    s.output = output_kind::none;
}

// The buffer must hold 2 * frames floats. For a device output or none the answer is false and the
// buffer is left untouched.
bool render_loopback(float *out, int frames) {
    library_state &s = state();
    if (!s.device || (s.output != output_kind::manual && s.output != output_kind::silent_clock)) return false;
    render_samples(s.device, out, frames);
    return true;
}

void catch_up_with_clock() {
    library_state &s = state();
    if (s.output != output_kind::silent_clock) return;
    const std::uint64_t elapsed = now_ns() - s.clock_start_ns;
    const std::uint64_t due = elapsed * static_cast<std::uint64_t>(s.rate) / 1000000000ull;
    if (due <= s.frames_rendered) return;
    // At 44100 Hz, half a second after opening, 22050 frames are due; with 20000 already rendered,
    // 2050 are missing.
    std::uint64_t missing = due - s.frames_rendered;
    // A long pause between calls renders at most ten seconds: older sound is long over anyway.
    const std::uint64_t limit = static_cast<std::uint64_t>(s.rate) * 10;
    if (missing > limit) missing = limit;
    // Room for 4096 stereo frames, kept between calls to avoid a new allocation each time. 10000
    // missing frames are rendered as 4096, 4096 and 1808.
    static std::vector<float> scratch(2 * 4096);
    while (missing > 0) {
        const int chunk = static_cast<int>(std::min<std::uint64_t>(missing, 4096));
        render_samples(s.device, scratch.data(), chunk);
        missing -= static_cast<std::uint64_t>(chunk);
    }
    // Set to the due position, not to the sum of the chunks, so skipped frames are not owed again:
    // after a pause of 15 seconds, 10 are rendered and 5 dropped for good.
    s.frames_rendered = due;
}

}  // namespace vxsound
