/*
 * Calls on the device land in public containers that a test reads directly: a text line in `calls`
 * for state, texture binding, matrices, clearing, scenes and draws, with more detail in `draws`,
 * `vertices` and `views`. Asking for the caps, creating or releasing a texture and uploading to it
 * add no line; uploads are noted on the texture itself. The helpers at the end build the same text
 * as the device writes, so a test can look for a state by its enum value instead of spelling out
 * the line.
 */
#pragma once
// A card device that draws nothing and records every call as one line, in order, for tests of what
// the card path sends.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "vxplatform/card.h"

namespace vxtest {

class recorded_texture : public vxcard::texture {
public:
    recorded_texture(int w, int h, int levels, vxcard::texel_format f) : w_(w), h_(h), levels_(levels), f_(f) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    int levels() const override { return levels_; }
    vxcard::texel_format format() const override { return f_; }
    // Keeps the level alone, in upload order and with repeats; the pixels are dropped and the
    // level is not compared with `levels()`.
    bool upload(int level, const void *, int) override {
        uploads.push_back(level);
        return true;
    }
    std::vector<int> uploads;

private:
    int w_, h_, levels_;
    vxcard::texel_format f_;
};

class recording_card : public vxcard::device {
public:
    vxcard::device_caps card_caps{1, 1, 2048, 2048, 0, false, true, true, true, true, true, true, false};
    std::vector<std::string> calls;
    std::vector<int> draws;  // vertex counts of every triangle list
    // Lists are joined end to end, so `draws` tells them apart: with draws {6, 3} the second list
    // is vertices 6 to 8.
    std::vector<vxcard::world_vertex> vertices;  // every vertex drawn in triangle lists
    std::vector<std::array<float, 16>> views;     // every view matrix set
    bool refuse_textures = false;

    // Textures, `card_caps` and `refuse_textures` stay as they are, so a test can set up, clear,
    // and then look at one step alone.
    void clear_calls() { calls.clear(), draws.clear(), vertices.clear(), views.clear(); }

    vxcard::device_caps caps() const override { return card_caps; }
    bool set_state(vxcard::state which, std::uint32_t value) override {
        calls.push_back("state " + std::to_string(static_cast<int>(which)) + "=" + std::to_string(value));
        return true;
    }
    bool set_stage_state(int stage, vxcard::stage_state which, std::uint32_t value) override {
        calls.push_back("stage" + std::to_string(stage) + " " + std::to_string(static_cast<int>(which)) + "=" +
                        std::to_string(value));
        return true;
    }
    bool set_texture(int stage, vxcard::texture *t) override {
        calls.push_back("texture" + std::to_string(stage) + (t ? " set" : " none"));
        // A refused texture has already been recorded above; unbinding with null succeeds even
        // while textures are refused.
        return !(t && refuse_textures);
    }
    void set_view(const float *m) override {
        calls.push_back("view");
        views.emplace_back();
        // Copied because the caller's matrix may change later; `m` must point to 16 floats.
        std::copy(m, m + 16, views.back().begin());
    }
    void set_projection(const float *) override { calls.push_back("projection"); }
    bool clear(bool, bool, std::uint32_t, float) override {
        calls.push_back("clear");
        return true;
    }
    bool begin_scene() override {
        calls.push_back("begin");
        return true;
    }
    bool end_scene() override {
        calls.push_back("end");
        return true;
    }
    bool draw_triangle_list(const vxcard::world_vertex *v, int count) override {
        calls.push_back("triangles " + std::to_string(count));
        draws.push_back(count);
        vertices.insert(vertices.end(), v, v + count);
        return true;
    }
    // Fans leave only their line and count; `draws` and `vertices` do not include them.
    bool draw_fan(const vxcard::screen_vertex *, int count) override {
        calls.push_back("fan " + std::to_string(count));
        return true;
    }
    vxcard::texture *create_texture(int w, int h, int levels, vxcard::texel_format f) override {
        textures.push_back(std::make_unique<recorded_texture>(w, h, levels, f));
        return textures.back().get();
    }
    // The device owns its textures, so this destroys the object along with its `uploads`: read
    // those first. A null or unknown pointer matches nothing.
    void release_texture(vxcard::texture *t) override { std::erase_if(textures, [&](auto &p) { return p.get() == t; }); }

    std::vector<std::unique_ptr<recorded_texture>> textures;
};

// The text the recorder writes for a state or a stage state.
inline std::string state_call(vxcard::state s, std::uint32_t v) {
    // Must stay the same as the text in `set_state`, number for number in decimal: enum value 7
    // set to 16 gives "state 7=16".
    return "state " + std::to_string(static_cast<int>(s)) + "=" + std::to_string(v);
}
inline std::string stage_call(int stage, vxcard::stage_state s, std::uint32_t v) {
    return "stage" + std::to_string(stage) + " " + std::to_string(static_cast<int>(s)) + "=" + std::to_string(v);
}

}  // namespace vxtest
