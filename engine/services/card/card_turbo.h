#pragma once
// Turbo mode: the world's polygons sorted once into vertex buffers, one per set of render states,
// each drawn with a few large triangle lists. Opaque buffers are drawn before blended ones.
#include <string>
#include <vector>

#include "vxplatform/card.h"

struct polygon;
struct bitmap_texture;

struct buff3d {
    std::string name;  // the bitmap's name, "Leftover" or "Leftover_blended"
    std::vector<vxcard::world_vertex> vertices;
    int drawn_count = 0;  // vertices of the polygons drawn (enabled, inside the group to render)
    int total_count = 0;
    std::vector<polygon *> polygons;  // in the order their vertices are written
    std::vector<int> starts;          // where each polygon's vertices start
    int kind = 0;                     // see buff3d_kind
    // The key every polygon of the buffer shares.
    bitmap_texture *bitmap = nullptr;
    int transparent_index = -1;
    const void *owner = nullptr;
    int glass_code = 0;
    int filter = 0;
    int rotated = 0;
    bitmap_texture *second = nullptr;
};

enum buff3d_kind { buff3d_plain = 1, buff3d_leftover = 2, buff3d_leftover_blended = 4, buff3d_rotated = 8,
                   buff3d_blended_rotated = 16, buff3d_blended = 32 };

// Builds every buffer anew from the world's polygons: 0.
int buff3d_build_all_buffers();
// Frees the buffers (a world load or close, turbo mode off).
void buff3d_free_all_buffers();
// Buffers are dropped when a record they may point at goes; the next turbo frame builds them again.
bool buff3d_are_built();
const std::vector<buff3d> &buff3d_buffers();
// Draws the buffers on the card: opaque ones first, then the blended ones.
void buff3d_draw_all();
