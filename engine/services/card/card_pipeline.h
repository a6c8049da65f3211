#pragma once
// What the card path sends to the device: render states through a cache (a state is sent only when
// it changes, and only after the triangles queued under the old states went out), and the triangle
// buffer that gathers polygons into large triangle lists.
#include <array>
#include <cstdint>
#include <vector>

#include "vxplatform/card.h"

// The states one polygon asks for.
struct card_fill {
    int glass_code = 0;                 // internal glass code (0: no blending)
    bool z_less_equal = true;           // else a strict depth test
    vxcard::texture *texture = nullptr; // NULL: colour fill
    bool transparent = false;           // the bitmap has a transparent index
    int filter = 32;                    // the polygon's filter byte; 32 = the card's defaults
    vxcard::texture *second = nullptr;  // light map on the second stage
};

class card_pipeline {
public:
    static constexpr int buffer_vertices = 9000;

    explicit card_pipeline(vxcard::device &device);

    // The states every device starts with, sent in a fixed order whatever the cache holds.
    void send_initial_states(bool bilinear0, bool bilinear1, bool antialias);
    // The default filtering of both stages (used for polygons whose filter byte is 32).
    void set_default_filtering(bool stage0, bool stage1);
    void set_texture_filtering(bool stage0, bool stage1);
    // Forgets the stage-0 texture so that the next textured polygon sets it again (a new frame).
    void forget_texture() { texture0_ = nullptr, texture0_known_ = false; }

    // Sets the device up for one polygon.
    void set_fill(const card_fill &fill);
    // Queues a convex fan of `points` vertices as triangles (0, i + 1, i + 2).
    void add_fan(const vxcard::world_vertex *points, int count, const card_fill &fill);
    // Sets the states of `fill` and draws a triangle list at once.
    void draw_triangles(const card_fill &fill, const vxcard::world_vertex *vertices, int count);
    // Draws prepared triangle lists in batches of the buffer's size.
    void flush_turbo(const vxcard::world_vertex *vertices, int count);
    void flush();

    // A state through the cache (flushing first when it changes); false when the device refused.
    bool set_state(vxcard::state which, std::uint32_t value);
    bool set_stage_state(int stage, vxcard::stage_state which, std::uint32_t value);

    int frame_polygons = 0;
    int queued() const { return count_; }

private:
    void set_transparency(bool transparent, int glass_code);
    void send_state(vxcard::state which, std::uint32_t value);
    void send_stage_state(int stage, vxcard::stage_state which, std::uint32_t value);

    vxcard::device &device_;
    vxcard::device_caps caps_;
    bool default0_ = true, default1_ = true;
    std::array<std::uint32_t, static_cast<int>(vxcard::state::count)> states_{};
    std::array<bool, static_cast<int>(vxcard::state::count)> known_{};
    std::uint32_t stages_[2][static_cast<int>(vxcard::stage_state::count)] = {};
    bool stage_known_[2][static_cast<int>(vxcard::stage_state::count)] = {};
    vxcard::texture *texture0_ = nullptr, *texture1_ = nullptr;
    bool texture0_known_ = false;
    std::vector<vxcard::world_vertex> buffer_;
    int count_ = 0;
};
