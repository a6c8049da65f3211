#pragma once
// The lit room of the light map benches: a floor of n x n tiles, walls five tiles high round it
// facing in, and four coloured lamps (300 polygons for n = 10, 2 400 for n = 40). The caller makes
// each quad and lamp through the calls it times against.
#include <array>

namespace vxbench {

constexpr double lit_room_tile = 32;
constexpr int lit_room_wall_tiles = 5;

using lit_room_vector = std::array<double, 3>;

// `quad(o, e1, e2)`: a quad from the corner o along e1 and e2, facing e1 x e2.
// `lamp(at, rgb, reach)`: a lamp at `at` of colour rgb (const unsigned char[3]) and reach.
template <class Quad, class Lamp>
void build_lit_room(int n, Quad &&quad, Lamp &&lamp) {
    const double t = lit_room_tile, side = n * lit_room_tile;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) quad(lit_room_vector{i * t, j * t, 0}, lit_room_vector{t, 0, 0}, lit_room_vector{0, t, 0});
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < lit_room_wall_tiles; ++k) {
            quad(lit_room_vector{0, i * t, k * t}, lit_room_vector{0, t, 0}, lit_room_vector{0, 0, t});
            quad(lit_room_vector{side, i * t, k * t}, lit_room_vector{0, 0, t}, lit_room_vector{0, t, 0});
            quad(lit_room_vector{i * t, 0, k * t}, lit_room_vector{0, 0, t}, lit_room_vector{t, 0, 0});
            quad(lit_room_vector{i * t, side, k * t}, lit_room_vector{t, 0, 0}, lit_room_vector{0, 0, t});
        }
    const unsigned char colours[4][3] = {{255, 60, 60}, {60, 255, 60}, {60, 60, 255}, {255, 255, 200}};
    for (int l = 0; l < 4; ++l) {
        const double at[3] = {side * (l % 2 ? 0.75 : 0.25), side * (l / 2 ? 0.75 : 0.25), 2.5 * t};
        lamp(at, colours[l], side * 0.6);
    }
}

// The four corners of the quad from o along e1 and e2, in the order that faces e1 x e2.
inline std::array<lit_room_vector, 4> lit_room_corners(const lit_room_vector &o, const lit_room_vector &e1,
                                                       const lit_room_vector &e2) {
    return {{
        o,
        {o[0] + e2[0], o[1] + e2[1], o[2] + e2[2]},
        {o[0] + e1[0] + e2[0], o[1] + e1[1] + e2[1], o[2] + e1[2] + e2[2]},
        {o[0] + e1[0], o[1] + e1[1], o[2] + e1[2]},
    }};
}

}  // namespace vxbench
