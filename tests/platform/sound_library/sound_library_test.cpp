// The sound library on a manual silent output: every frame it mixes is rendered here, so what the
// tests hear is exact and no device or clock is involved.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "vxplatform/vxsound.h"

namespace {

// Both the mixer rate and the default file rate, so durations turn directly into frame counts:
// listen(rate / 4) is 11025 frames, a quarter of a second.
constexpr int rate = 44100;

// Writes `seconds` of a sine of `hz` (mono) in the given format; false when libsndfile cannot.
bool write_tone(const std::string &path, int format, int file_rate, double hz, double seconds, int channels = 1) {
    SF_INFO info{};
    info.samplerate = file_rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const int frames = static_cast<int>(seconds * file_rate);
    std::vector<float> data(static_cast<std::size_t>(frames * channels));
    // Frames are interleaved and each channel gets the same value. The peak of 0.5 gives an RMS of
    // about 0.35, well above the 0.1 the tests take as audible.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[static_cast<std::size_t>(i * channels + c)] =
                0.5f * static_cast<float>(std::sin(2.0 * M_PI * hz * i / file_rate));
    // sf_writef_float counts frames, not single values, so the comparison holds for stereo too. A
    // short write still closes the file before false is returned.
    const bool ok = sf_writef_float(f, data.data(), frames) == frames;
    sf_close(f);
    return ok;
}

// RMS stands for loudness and sign changes for pitch, so tests can compare sounds without matching
// samples one by one.
struct heard {
    double left_rms = 0, right_rms = 0;
    int left_crossings = 0;
};

// Pulls the next frames from the mixer, which moves playback on by exactly that much; calls that
// ignore the result use it to skip ahead. The frame count must be above zero because the sums are
// divided by it.
heard listen(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    EXPECT_EQ(vxsound_render_frames_for_tests(out.data(), frames), 0);
    heard h;
    for (int i = 0; i < frames; ++i) {
        const float l = out[static_cast<std::size_t>(2 * i)], r = out[static_cast<std::size_t>(2 * i + 1)];
        h.left_rms += l * l;
        h.right_rms += r * r;
        // Zero counts as non-negative, so pure silence yields no crossings. A sine crosses twice
        // per cycle: 441 Hz over half a second gives about 441.
        if (i > 0 && (out[static_cast<std::size_t>(2 * i - 2)] < 0) != (l < 0)) ++h.left_crossings;
    }
    h.left_rms = std::sqrt(h.left_rms / frames);
    h.right_rms = std::sqrt(h.right_rms / frames);
    return h;
}

class SoundLibrary : public testing::Test {
protected:
    void SetUp() override {
        // The variable is set before the output is chosen and the library initialised. The manual
        // output is what lets listen() render; under "silent" the same call returns -1.
        setenv("VORNIX_SOUND_OUTPUT", "manual", 1);
        ASSERT_NE(vxsound_set_output(VXSOUND_OUTPUT_DEFAULT), 0);
        ASSERT_NE(vxsound_init(rate, 32, 0), 0);
        tone = dir.file("tone.wav");
        ASSERT_TRUE(write_tone(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 441.0, 0.5));
    }
    // Runs even when an assertion in SetUp fails. Clearing the variable keeps the manual choice
    // from reaching the tests that run without this fixture.
    void TearDown() override {
        vxsound_close();
        unsetenv("VORNIX_SOUND_OUTPUT");
    }
    // Members are destroyed after TearDown, so the library is closed before the directory object
    // goes.
    vxtest::scratch_dir dir;
    std::string tone;
};

TEST_F(SoundLibrary, ReportsTheVersionOneDriverAndNoCd) {
    EXPECT_FLOAT_EQ(vxsound_get_version(), 3.32f);
    EXPECT_EQ(vxsound_get_num_drivers(), 1);
    // Driver numbers start at zero, so with one driver 0 is accepted and 1 is refused.
    EXPECT_NE(vxsound_set_driver(0), 0);
    EXPECT_EQ(vxsound_set_driver(1), 0);
    EXPECT_EQ(vxsound_cd_get_num_tracks(), 0);
    EXPECT_EQ(vxsound_cd_get_track(), 0);
    EXPECT_EQ(vxsound_cd_play(1), 0);
}

TEST_F(SoundLibrary, RefusesMissingAndUnreadableFiles) {
    std::FILE *junk = std::fopen(dir.file("junk.wav").c_str(), "wb");
    std::fputs("not a sound at all", junk);
    std::fclose(junk);
    // The two kinds of call fail differently: loading reports 0, while playing an unknown sample
    // reports -1. That -1 can be handed to vxsound_is_playing, which answers 0.
    EXPECT_EQ(vxsound_sample_load_wav(-1, nullptr, VXSOUND_MODE_2D), 0);
    EXPECT_EQ(vxsound_sample_load_wav(-1, dir.file("none.wav").c_str(), VXSOUND_MODE_2D), 0);
    EXPECT_EQ(vxsound_sample_load_wav(-1, dir.file("junk.wav").c_str(), VXSOUND_MODE_2D), 0);
    EXPECT_EQ(vxsound_play_sound(-1, 12345), -1);
    EXPECT_EQ(vxsound_is_playing(-1), 0);
}

TEST_F(SoundLibrary, AChannelStartsAtItsSamplesOwnRate) {
    const std::string slow = dir.file("slow.wav");
    ASSERT_TRUE(write_tone(slow, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 441.0, 0.2));
    const int sample = vxsound_sample_load_wav(-1, slow.c_str(), VXSOUND_MODE_2D);
    ASSERT_NE(sample, 0);
    const int channel = vxsound_play_sound(-1, sample);
    ASSERT_GT(channel, 0);
    EXPECT_EQ(vxsound_get_frequency(channel), 22050);
    EXPECT_EQ(vxsound_get_volume(channel), 255);
    // The new default volume shows up on the channel started afterwards; the first channel had
    // already reported 255.
    ASSERT_NE(vxsound_sample_set_defaults(sample, -1, 25, -1, -1), 0);
    const int again = vxsound_play_sound(-1, sample);
    EXPECT_EQ(vxsound_get_volume(again), 25);
}

// The last block heard begins 1.25 seconds after the start, when a half-second one-shot is long
// over but a looping sample is still sounding.
TEST_F(SoundLibrary, ALoopKeepsPlayingAndAOneShotEnds) {
    struct kase {
        unsigned loop_mode;
        int playing_after;
    } cases[] = {{VXSOUND_LOOP_NORMAL, 1}, {VXSOUND_LOOP_OFF, 0}};
    for (const kase &k : cases) {
        const int sample = vxsound_sample_load_wav(-1, tone.c_str(), VXSOUND_MODE_2D);
        ASSERT_NE(sample, 0);
        // The mode is set on the sample before it is played, so the channel starts with it.
        ASSERT_NE(vxsound_sample_set_loop_mode(sample, k.loop_mode), 0);
        const int channel = vxsound_play_sound(-1, sample);
        ASSERT_GT(channel, 0);
        EXPECT_EQ(vxsound_is_playing(channel), 1);
        EXPECT_GT(listen(rate / 4).left_rms, 0.1);
        listen(rate);  // the half-second tone is over unless it loops
        const heard later = listen(rate / 4);
        EXPECT_EQ(vxsound_is_playing(channel), k.playing_after) << k.loop_mode;
        if (k.playing_after)
            EXPECT_GT(later.left_rms, 0.1);
        else
            EXPECT_LT(later.left_rms, 1e-4);
        vxsound_stop_sound(channel);
        vxsound_sample_free(sample);
    }
}

TEST_F(SoundLibrary, StopPauseAndAStaleChannel) {
    const int sample = vxsound_sample_load_wav(-1, tone.c_str(), VXSOUND_MODE_2D);
    // Slot 0 is named instead of passing -1, so that the second play below lands on the same slot.
    // The returned handle is still above zero, as it is not the bare slot number.
    const int channel = vxsound_play_sound(0, sample);
    ASSERT_GT(channel, 0);
    ASSERT_NE(vxsound_set_paused(channel, 1), 0);
    EXPECT_LT(listen(rate / 10).left_rms, 1e-4);
    EXPECT_EQ(vxsound_is_playing(channel), 1);  // paused is still playing
    ASSERT_NE(vxsound_set_paused(channel, 0), 0);
    EXPECT_GT(listen(rate / 10).left_rms, 0.1);
    // The same slot played again: the old handle no longer names it.
    const int replay = vxsound_play_sound(0, sample);
    ASSERT_GT(replay, 0);
    EXPECT_NE(replay, channel);
    EXPECT_EQ(vxsound_is_playing(channel), 0);
    // A stale handle is refused with 0, so its holder cannot change the sound that now occupies
    // the slot.
    EXPECT_EQ(vxsound_set_volume(channel, 10), 0);
    ASSERT_NE(vxsound_stop_sound(replay), 0);
    EXPECT_EQ(vxsound_is_playing(replay), 0);
    EXPECT_LT(listen(rate / 10).left_rms, 1e-4);
}

// No listener is placed, so this relies on the starting one, for which positive x is to the right.
TEST_F(SoundLibrary, ASoundOnTheRightIsLouderRight) {
    const int sample = vxsound_sample_load_wav(-1, tone.c_str(), VXSOUND_MODE_3D);
    ASSERT_NE(sample, 0);
    ASSERT_NE(vxsound_sample_set_loop_mode(sample, VXSOUND_LOOP_NORMAL), 0);
    const float zero[3] = {0, 0, 0};
    struct kase {
        float x;
        bool right_louder;
    } cases[] = {{5.0f, true}, {-5.0f, false}};
    for (const kase &k : cases) {
        const float position[3] = {k.x, 0.0f, 1.0f};
        const int channel = vxsound_3d_play_sound(-1, sample, position, zero);
        ASSERT_GT(channel, 0);
        const heard h = listen(rate / 5);
        if (k.right_louder)
            EXPECT_GT(h.right_rms, 1.5 * h.left_rms);
        else
            EXPECT_GT(h.left_rms, 1.5 * h.right_rms);
        // Moving it across changes the sides.
        const float across[3] = {-k.x, 0.0f, 1.0f};
        ASSERT_NE(vxsound_3d_set_attributes(channel, across, zero), 0);
        vxsound_3d_update();
        const heard moved = listen(rate / 5);
        // Only the order of the sides is compared here. For x = 5 the sound has moved to -5, so
        // right > left must be false, which equals !right_louder.
        EXPECT_EQ(moved.right_rms > moved.left_rms, !k.right_louder);
        vxsound_stop_sound(channel);
    }
}

TEST_F(SoundLibrary, DoubleFrequencyDoublesTheZeroCrossings) {
    const int sample = vxsound_sample_load_wav(-1, tone.c_str(), VXSOUND_MODE_2D);
    // The test uses about 69,000 source frames, as the doubled part consumes two per output frame,
    // while the tone holds 22050. Without the loop it would fall silent midway.
    ASSERT_NE(vxsound_sample_set_loop_mode(sample, VXSOUND_LOOP_NORMAL), 0);
    const int channel = vxsound_play_sound(-1, sample);
    listen(1024);  // past the start
    const int normal = listen(rate / 2).left_crossings;
    ASSERT_NE(vxsound_set_frequency(channel, 2 * rate), 0);
    EXPECT_EQ(vxsound_get_frequency(channel), 2 * rate);
    // Skips past the change so that the measured block holds only the new frequency.
    listen(1024);
    const int doubled = listen(rate / 2).left_crossings;
    // The tone lasts 220.5 cycles, so each loop seam joins two positive halves and loses a
    // crossing; the tolerance absorbs that.
    EXPECT_NEAR(normal, 441, 3);
    EXPECT_NEAR(doubled, 2 * normal, 6);
}

TEST_F(SoundLibrary, WavAndMp3OfOneToneAgree) {
    const std::string mp3 = dir.file("tone.mp3");
    ASSERT_TRUE(write_tone(mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, rate, 441.0, 0.5))
        << "libsndfile cannot write MP3 here";
    heard results[2];
    const int samples[2] = {vxsound_sample_load_wav(-1, tone.c_str(), VXSOUND_MODE_2D),
                            vxsound_sample_load_mpeg(-1, mp3.c_str(), VXSOUND_MODE_2D)};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(samples[i], 0) << i;
        const int channel = vxsound_play_sound(-1, samples[i]);
        ASSERT_GT(channel, 0);
        listen(4096);  // past the encoder's delay
        // 4096 skipped plus 11025 measured is 15121 frames, still inside the 22050-frame tone, so
        // neither one-shot ends during the measurement.
        results[i] = listen(rate / 4);
        vxsound_stop_sound(channel);
    }
    EXPECT_NEAR(results[0].left_rms, results[1].left_rms, 0.05);
    EXPECT_NEAR(results[0].left_crossings, results[1].left_crossings, 4);
}

// Uses no fixture because the fixture would select the manual output, where sound advances only
// when frames are rendered.
TEST(SoundLibraryOutput, TheSilentOutputPlaysAsTimePasses) {
    vxtest::scratch_dir dir;
    const std::string blip = dir.file("blip.wav");
    ASSERT_TRUE(write_tone(blip, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 441.0, 0.1));
    setenv("VORNIX_SOUND_OUTPUT", "silent", 1);
    ASSERT_NE(vxsound_set_output(VXSOUND_OUTPUT_DEFAULT), 0);
    ASSERT_NE(vxsound_init(rate, 4, 0), 0);
    const int channel = vxsound_play_sound(-1, vxsound_sample_load_wav(-1, blip.c_str(), VXSOUND_MODE_2D));
    ASSERT_GT(channel, 0);
    EXPECT_EQ(vxsound_is_playing(channel), 1);
    // A tenth of a second of sound is over well within two seconds of the clock.
    bool ended = false;
    // Polls every 10 ms and leaves as soon as the channel ends, so the two seconds are spent only
    // on failure.
    for (int i = 0; i < 200 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = vxsound_is_playing(channel) == 0;
    }
    EXPECT_TRUE(ended);
    vxsound_close();
    unsetenv("VORNIX_SOUND_OUTPUT");
}

TEST(SoundLibraryOutput, RenderingForTestsNeedsTheManualOutput) {
    // Room for four stereo frames, matching the count passed below.
    float frames[8];
    EXPECT_EQ(vxsound_render_frames_for_tests(frames, 4), -1);  // not initialised
    setenv("VORNIX_SOUND_OUTPUT", "silent", 1);
    ASSERT_NE(vxsound_init(rate, 4, 0), 0);
    EXPECT_EQ(vxsound_render_frames_for_tests(frames, 4), -1);
    vxsound_3d_update();  // the silent output catches up with the clock without a device
    vxsound_close();
    unsetenv("VORNIX_SOUND_OUTPUT");
}

}  // namespace
