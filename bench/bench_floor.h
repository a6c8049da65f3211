#pragma once
// The renderer benchmarks' scene: an editor-mode world with a floor of side x side textured unit
// squares (a 256 x 256 bitmap at shading level 8, no fog), a width x height window, and the
// world's camera at (110, 50, 30) looking at (50, 50, 0).
#include <cstdint>
#include <vector>

#include "core/camera/camera.h"
#include "core/world/world_state.h"
#include "support/bitmap_maker.h"
#include "support/floor_scene.h"
#include "vornix.h"
#include "vxplatform/windows.h"

namespace vxbench {

struct floor_world {
    vxp::window_id window = 0;
    camera *cam = nullptr;
    std::vector<vxtest::gl_vertex> triangles;  // the same squares for OpenGL
    std::vector<std::uint16_t> texels;         // the bitmap's 5-6-5 colours at the floor's level
};

inline floor_world build_floor_world(int width, int height, int side) {
    floor_world out;
    VORNIX_engine_load_world(nullptr, "", "", 4);
    std::vector<vxtest::rgb_colour> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back({static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                           static_cast<unsigned char>((i * 7) & 255)});
    std::vector<unsigned char> texels(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) texels[y * 256 + x] = static_cast<unsigned char>((x / 16 + y / 16) * 16 + (x ^ y) % 16);
    bitmap_texture *bitmap = vxtest::make_bitmap("FLOOR256", 256, 256, palette, texels);
    vxtest::add_floor(side, bitmap, &out.triangles);
    out.texels = vxtest::floor_texels(bitmap);
    vxp::window_desc desc;
    desc.width = width;
    desc.height = height;
    out.window = vxp::create_window(desc);
    out.cam = world_lists.cameras;
    VORNIX_camera_set_location(out.cam->handle, 110, 50, 30);
    VORNIX_camera_set_direction(out.cam->handle, 50 - 110, 50 - 50, 0 - 30);
    VORNIX_camera_set_zoom(out.cam->handle, 90);
    VORNIX_engine_set_picture_quality(1111111111);
    return out;
}

}  // namespace vxbench
