#pragma once
// A floor of unit squares on z = 0, from (0, 0) to (n, n), each showing its bitmap once, added to
// the main module's root list of an editor world; the same squares as triangles for OpenGL, with
// the bitmap's colours at the shading level the software renderer draws them in.
#include <cstdint>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "support/gl_scene.h"

namespace vxtest {

// Shading level of the floor: its points' brightness with the renderer's default brightness.
constexpr int floor_shading_level = 8;

inline void add_floor(int n, bitmap_texture *bitmap, std::vector<gl_vertex> *triangles) {
    bsp_node *root = world_lists.main_module->bsp_root;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = i, y = j;
            // Counter-clockwise seen from above: the floor faces up.
            const double corners[4][5] = {{x, y, 0, 0, 0}, {x, y + 1, 0, 0, 1}, {x + 1, y + 1, 0, 1, 1}, {x + 1, y, 0, 1, 0}};
            polygon *p = init_poly();
            for (const auto &c : corners) {
                const double values[8] = {c[0], c[1], c[2], c[3], c[4], floor_shading_level + 0.5, 0, 0};
                polygon_add_point(p, values);
            }
            polygon_calculate_values(p);
            if (p->plane[2] < 0) polygon_flip_visible_side(p);
            polygon_set_bitmap_fill(p, bitmap);
            // The fill may set its own coordinates: the corners keep theirs.
            int k = 0;
            for (point *q = p->points; q; q = q->next, ++k) {
                q->u = corners[k][3];
                q->v = corners[k][4];
            }
            p->brightness = floor_shading_level;
            polygon_add_to_list(&root->polygons, p);
            if (!triangles) continue;
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int o : order) {
                const double *c = corners[o];
                triangles->push_back({static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                                      static_cast<float>(c[3]), static_cast<float>(c[4])});
            }
        }
}

// The bitmap's texels as the 5-6-5 colours of the floor's shading level, top row first.
inline std::vector<std::uint16_t> floor_texels(const bitmap_texture *bitmap) {
    const unsigned char *indices = bitmap_texture_get_pixels(bitmap);
    const std::uint16_t *palette = bitmap->image.palettes.levels[floor_shading_level];
    std::vector<std::uint16_t> out(static_cast<std::size_t>(bitmap->image.width) * bitmap->image.height);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = palette[indices[i]];
    return out;
}

// The share of the pixels of two pictures whose channels differ by at most one step.
inline double agreeing_share(const std::uint16_t *a, const std::uint16_t *b, int count) {
    auto close = [](int x, int y) { return x - y <= 1 && y - x <= 1; };
    int agree = 0;
    for (int i = 0; i < count; ++i) {
        const int p = a[i], q = b[i];
        if (close(p >> 11, q >> 11) && close((p >> 5) & 63, (q >> 5) & 63) && close(p & 31, q & 31)) ++agree;
    }
    return count ? static_cast<double>(agree) / count : 0.0;
}

}  // namespace vxtest
