#pragma once
// The dungeon of the light map benches: rooms_x x rooms_y closed rooms side by side, each a box of
// quads facing in (a floor and a ceiling of 10 x 10 tiles of side 64, walls four tiles high) with a
// square pillar of one tile from floor to ceiling, and a gap of one tile between rooms. A coloured
// light of unlimited reach hangs in every room on the diagonals (rx + ry) % 3 == 0, off the pillar,
// with a small ambient share: the walls between rooms and the pillars throw shadows, so the rays
// change the maps. 6 x 6 rooms: 13 536 polygons, 12 lights, 3 465 216 texels at the light map
// dialog's opening values (texel size 4, at most 256 texels a side, at least 1, the second bitmap).
//
// Made through the engine's exports only, so that engine and editor benches and profiling runs
// share it.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vornix.h"

namespace vxbench {

struct dungeon_plan {
    int rooms_x = 6, rooms_y = 6;
};

constexpr int dungeon_tiles = 10;         // a room's side in tiles
constexpr int dungeon_height_tiles = 4;   // a wall's height in tiles
constexpr double dungeon_tile = 64;
constexpr int dungeon_pillar_tile[2] = {6, 5};  // the pillar's tile in its room
constexpr double dungeon_ambient = 0.05;  // 86 x 0.05: four levels a light, everywhere
constexpr double dungeon_diffuse = 2;

// The light map dialog's values at opening.
constexpr int dungeon_max_size = 256, dungeon_min_texels = 1, dungeon_as_bitmap = 2;
constexpr double dungeon_texel_size = 4;

using dungeon_vector = std::array<double, 3>;

inline double dungeon_room_side() { return dungeon_tiles * dungeon_tile; }
inline double dungeon_room_height() { return dungeon_height_tiles * dungeon_tile; }
inline bool dungeon_room_lit(int rx, int ry) { return (rx + ry) % 3 == 0; }

inline int dungeon_polygons_per_room() {
    return 2 * dungeon_tiles * dungeon_tiles + 4 * dungeon_tiles * dungeon_height_tiles + 4 * dungeon_height_tiles;
}
inline int dungeon_polygon_count(const dungeon_plan &plan) {
    return plan.rooms_x * plan.rooms_y * dungeon_polygons_per_room();
}
inline int dungeon_light_count(const dungeon_plan &plan) {
    int n = 0;
    for (int ry = 0; ry < plan.rooms_y; ++ry)
        for (int rx = 0; rx < plan.rooms_x; ++rx) n += dungeon_room_lit(rx, ry);
    return n;
}

// The texels of one tile's map at the opening values: each side is the whole number of texel
// sizes it holds, rounded to the nearest power of two (a tie downwards), at most the maximum.
inline long long dungeon_tile_texels() {
    const int n = static_cast<int>(dungeon_tile / dungeon_texel_size);
    long long above = 1;
    while (above <= n) above <<= 1;
    const long long below = above / 2;
    long long side = (n & (n - 1)) == 0 ? n : (n - below <= above - n ? below : above);
    side = std::min<long long>(side, dungeon_max_size);
    return side * side;
}
inline long long dungeon_texels(const dungeon_plan &plan) { return dungeon_polygon_count(plan) * dungeon_tile_texels(); }

// The four corners of the quad from o along e1 and e2, in the order that faces e1 x e2.
inline std::array<dungeon_vector, 4> dungeon_corners(const dungeon_vector &o, const dungeon_vector &e1,
                                                      const dungeon_vector &e2) {
    return {{
        o,
        {o[0] + e2[0], o[1] + e2[1], o[2] + e2[2]},
        {o[0] + e1[0] + e2[0], o[1] + e1[1] + e2[1], o[2] + e1[2] + e2[2]},
        {o[0] + e1[0], o[1] + e1[1], o[2] + e1[2]},
    }};
}

// The dungeon's geometry, without the engine: `quad(o, e1, e2)` for each quad (facing e1 x e2),
// `lamp(index, at, rgb)` for each light (rgb: const unsigned char[3]).
template <class Quad, class Lamp>
void walk_dungeon(const dungeon_plan &plan, Quad &&quad, Lamp &&lamp) {
    static const unsigned char colours[12][3] = {
        {255, 80, 80},  {80, 255, 80},  {80, 80, 255},  {255, 255, 120}, {255, 120, 255}, {120, 255, 255},
        {255, 170, 60}, {170, 60, 255}, {60, 255, 170}, {255, 255, 255}, {200, 120, 80},  {120, 200, 80},
    };
    const double t = dungeon_tile, side = dungeon_room_side(), height = dungeon_room_height();
    const double pitch = side + dungeon_tile;
    int lamps = 0;
    for (int ry = 0; ry < plan.rooms_y; ++ry)
        for (int rx = 0; rx < plan.rooms_x; ++rx) {
            const double x = rx * pitch, y = ry * pitch;
            for (int i = 0; i < dungeon_tiles; ++i)
                for (int j = 0; j < dungeon_tiles; ++j) {
                    quad(dungeon_vector{x + i * t, y + j * t, 0}, dungeon_vector{t, 0, 0}, dungeon_vector{0, t, 0});
                    quad(dungeon_vector{x + i * t, y + j * t, height}, dungeon_vector{0, t, 0}, dungeon_vector{t, 0, 0});
                }
            for (int i = 0; i < dungeon_tiles; ++i)
                for (int k = 0; k < dungeon_height_tiles; ++k) {
                    quad(dungeon_vector{x, y + i * t, k * t}, dungeon_vector{0, t, 0}, dungeon_vector{0, 0, t});
                    quad(dungeon_vector{x + side, y + i * t, k * t}, dungeon_vector{0, 0, t}, dungeon_vector{0, t, 0});
                    quad(dungeon_vector{x + i * t, y, k * t}, dungeon_vector{0, 0, t}, dungeon_vector{t, 0, 0});
                    quad(dungeon_vector{x + i * t, y + side, k * t}, dungeon_vector{t, 0, 0}, dungeon_vector{0, 0, t});
                }
            const double px = x + dungeon_pillar_tile[0] * t, py = y + dungeon_pillar_tile[1] * t;
            for (int k = 0; k < dungeon_height_tiles; ++k) {
                quad(dungeon_vector{px, py, k * t}, dungeon_vector{0, 0, t}, dungeon_vector{0, t, 0});
                quad(dungeon_vector{px + t, py, k * t}, dungeon_vector{0, t, 0}, dungeon_vector{0, 0, t});
                quad(dungeon_vector{px, py, k * t}, dungeon_vector{t, 0, 0}, dungeon_vector{0, 0, t});
                quad(dungeon_vector{px, py + t, k * t}, dungeon_vector{0, 0, t}, dungeon_vector{t, 0, 0});
            }
            if (dungeon_room_lit(rx, ry)) {
                const double at[3] = {x + 0.3 * side, y + 0.25 * side, 0.7 * height};
                lamp(lamps, at, colours[lamps % 12]);
                ++lamps;
            }
        }
}

// Builds the dungeon into the loaded world, its polygons in `group` (0: directly in the world);
// the polygons made, in the order made. Aborts on a refused call: a bench on half a level
// measures nothing.
inline std::vector<vornix_handle> build_dungeon(const dungeon_plan &plan, vornix_handle group) {
    std::vector<vornix_handle> made;
    made.reserve(static_cast<std::size_t>(dungeon_polygon_count(plan)));
    walk_dungeon(
        plan,
        [&](const dungeon_vector &o, const dungeon_vector &e1, const dungeon_vector &e2) {
            const vornix_handle p = VORNIX_polygon_create();
            if (!p) std::abort();
            if (group) VORNIX_polygon_set_group(p, group);
            for (const auto &c : dungeon_corners(o, e1, e2)) {
                const double values[6] = {c[0], c[1], c[2], 0, 0, 100};
                if (!VORNIX_polygon_add_point(p, values)) std::abort();
            }
            if (VORNIX_engine_add_polygon(p) != 0) std::abort();
            made.push_back(p);
        },
        [&](int index, const double *at, const unsigned char *rgb) {
            char name[32];
            std::snprintf(name, sizeof name, "Dungeon lamp %d", index + 1);
            const vornix_handle l = VORNIX_light_create(name, at);
            if (!l) std::abort();
            VORNIX_light_set_color(l, rgb);
            VORNIX_light_set_distance_reach(l, -1);
            VORNIX_light_set_ambient(l, dungeon_ambient);
            VORNIX_light_set_diffuse(l, dungeon_diffuse);
        });
    return made;
}

// The polygons of `group` (0: the whole world) in the world's walk: the order the dialog makes
// their maps in.
inline std::vector<vornix_handle> dungeon_world_order(vornix_handle group) {
    std::vector<vornix_handle> order;
    if (group) {
        for (vornix_handle p = VORNIX_group_get_first_polygon(group); p; p = VORNIX_group_get_next_polygon(group, p))
            order.push_back(p);
    } else {
        for (vornix_handle p = VORNIX_polygon_get_first_polygon(); p; p = VORNIX_polygon_get_next(p)) order.push_back(p);
    }
    return order;
}

// The light maps as the dialog makes them: one call per polygon, in the order given, at the
// opening values; the number of maps made.
inline int dungeon_create_lightmaps(const std::vector<vornix_handle> &order, bool ray_tracing) {
    int made = 0;
    for (vornix_handle p : order)
        made += VORNIX_polygon_create_lightmap(p, dungeon_max_size, dungeon_min_texels, dungeon_texel_size,
                                               ray_tracing ? 1 : 0, dungeon_as_bitmap) != 0;
    return made;
}

// The texels of the maps the polygons carry as second bitmaps.
inline long long dungeon_map_texels(const std::vector<vornix_handle> &polygons) {
    long long texels = 0;
    for (vornix_handle p : polygons)
        if (const vornix_handle b = VORNIX_polygon_get_second_bitmap(p))
            texels += static_cast<long long>(VORNIX_bitmap_get_width(b)) * VORNIX_bitmap_get_height(b);
    return texels;
}

// The level as before any light maps: no second bitmaps, their bitmaps unloaded.
inline void dungeon_take_maps_off(const std::vector<vornix_handle> &polygons) {
    for (vornix_handle p : polygons) VORNIX_polygon_set_second_bitmap(p, 0);
    VORNIX_engine_unload_unused_bitmaps();
}

}  // namespace vxbench
