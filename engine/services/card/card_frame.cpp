#include "services/card/card_frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/camera/camera.h"
#include "core/log/report.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "services/card/card3d.h"
#include "services/card/card_framework.h"
#include "services/card/card_math.h"
#include "services/card/card_pipeline.h"
#include "vxplatform/gdi.h"

namespace {
// Far distance of the projection when the camera sets none.
constexpr double default_far_distance = 1e6;

std::uint32_t argb(int r, int g, int b) {
    const auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

std::vector<vxcard::world_vertex> fan;
}  // namespace

void card3d_view_matrix(const camera *cam, float m[16]) {
    // Camera coordinates: c = p x world_to_camera (row vector); the card's eye space is (c.y, c.z, -c.x)
    // and its world point is (p.y, p.z, -p.x).
    const double *w = cam->world_to_camera;
    const auto a = [&](int i, int j) { return w[4 * j + i]; };  // c_i = sum_j a(i, j) p_j + a(i, 3)
    const int source[3] = {1, 2, 0};
    const double sign[3] = {1, 1, -1};
    for (int k = 0; k < 3; ++k) {
        const int i = source[k];
        m[0 * 4 + k] = static_cast<float>(sign[k] * a(i, 1));
        m[1 * 4 + k] = static_cast<float>(sign[k] * a(i, 2));
        m[2 * 4 + k] = static_cast<float>(-sign[k] * a(i, 0));
        m[3 * 4 + k] = static_cast<float>(sign[k] * a(i, 3));
    }
    m[3] = m[7] = m[11] = 0;
    m[15] = 1;
}

int card3d_before_each_render(vxp::window_id window, camera *cam) {
    if (!cam || !card3d.device || !card3d.pipe) return -1;
    vxp::window_state state;
    if (!vxp::get_window(window, state)) return -1;
    if (state.minimized && !render_settings.card.full_screen) return -1;
    card_pipeline &pipe = *card3d.pipe;
    // A new window, a new size or another z-buffer setting starts the card again; a move only moves.
    const int zbuffer = render_settings.zbuffer_mode ? 1 : 0;
    const bool resized = !render_settings.card.full_screen &&
                         (state.width != card3d.render_width || state.height != card3d.render_height);
    if (window != card3d.window || resized || zbuffer != card3d.device_zbuffer) {
        if (card3d_reinit(window) != 0) {
            card3d_close();
            return -1;
        }
        return card3d_before_each_render(window, cam);
    }
    card3d.window_x = state.x, card3d.window_y = state.y;
    pipe.set_state(vxcard::state::texture_perspective, cam->perspective ? 1 : 0);
    pipe.forget_texture();
    pipe.set_state(vxcard::state::z_enable, zbuffer);
    card3d_update_fog();
    const unsigned char *bg = render_settings.background_rgb;
    pipe.flush();
    card3d.device->clear(!render_settings.render_on_top, zbuffer != 0, argb(bg[0], bg[1], bg[2]), 1.0f);
    float view[16];
    card3d_view_matrix(cam, view);
    card3d.device->set_view(view);
    const double f = -cam->projection_distance, zn = cam->distance_from_eye;
    if (f >= 1e-20) {
        float projection[16];
        if (card3d_set_projection_matrix(zn * card3d.render_width / f, zn * card3d.render_height / f, zn,
                                         default_far_distance, projection))
            card3d.device->set_projection(projection);
    }
    pipe.frame_polygons = 0;
    if (!card3d.device->begin_scene()) {
        report_error(1, "card3d_before_each_render: BeginScene() failed");
        card3d.device->end_scene();
        return -1;
    }
    card3d.in_scene = 1;
    return 0;
}

card_fill card3d_fill_of(const polygon *poly) {
    card_fill fill;
    fill.glass_code = poly->translucent;
    fill.filter = poly->filtering;
    const bitmap_texture *bitmap = poly->bitmap;
    fill.texture = bitmap ? static_cast<vxcard::texture *>(bitmap->card_texture) : nullptr;
    fill.transparent = fill.texture && bitmap_texture_get_transparent_index(bitmap) >= 0;
    return fill;
}

vxcard::world_vertex card3d_vertex(const polygon *poly, bool textured, const double *values, int r, int g, int b) {
    vxcard::world_vertex v;
    v.x = static_cast<float>(values[1]);
    v.y = static_cast<float>(values[2]);
    v.z = static_cast<float>(-values[0]);
    // A textured polygon takes its points' lit colours; a colour fill scales its colour by them.
    v.diffuse = textured ? argb(r, g, b) : argb(poly->rgb[0] * r / 255, poly->rgb[1] * g / 255, poly->rgb[2] * b / 255);
    v.specular = 0xFF000000u;  // no fog
    v.u = static_cast<float>(values[3]);
    v.v = static_cast<float>(values[4]);
    v.u2 = static_cast<float>(values[6]);
    v.v2 = static_cast<float>(values[7]);
    return v;
}

int card3d_draw_polygon(const camera *cam, const double *clip, int count, const polygon *poly) {
    if (!card3d.pipe || count < 3) return 1;
    const card_fill fill = card3d_fill_of(poly);
    const double *eye = cam->camera_to_world + 12;
    fan.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double *p = clip + CLIP_POINT_SIZE * i;
        vxcard::world_vertex &v = fan[static_cast<std::size_t>(i)];
        v = card3d_vertex(poly, fill.texture != nullptr, p, static_cast<int>(p[8]), static_cast<int>(p[9]),
                          static_cast<int>(p[10]));
        // The fog factor grows with the distance from the camera to the polygon's fade distance.
        if (card3d.vertex_fog_on) {
            const double dx = p[0] - eye[0], dy = p[1] - eye[1], dz = p[2] - eye[2];
            const int factor = card3d_fog_factor(true, std::sqrt(dx * dx + dy * dy + dz * dz), poly->fade_distance);
            v.specular = static_cast<std::uint32_t>(factor) << 24;
        }
    }
    card3d.pipe->add_fan(fan.data(), count, fill);
    return 0;
}

void card3d_after_each_render() {
    if (!card3d.pipe || !card3d.in_scene) return;
    card3d.pipe->flush();
    card3d.device->end_scene();
    card3d.in_scene = 0;
    ++card3d.frames_since_start;
    if (!card3d.present) return;
    // In full screen the display's picture is the front surface.
    if (render_settings.card.full_screen) {
        card3d_present_full_screen(*card3d.device, card3d.render_width, card3d.render_height);
        return;
    }
    // The window's picture is the front surface: the frame is read back into it.
    const vxp::gdi_id dc = vxp::get_window_dc(card3d.window);
    vxp::picture_view view;
    if (vxp::get_dc_picture(dc, view) && view.bits == 16 && view.width == card3d.render_width &&
        view.height == card3d.render_height)
        card3d.device->read_picture(static_cast<std::uint16_t *>(view.pixels), view.stride_bytes / 2);
    vxp::release_dc(card3d.window, dc);
}
