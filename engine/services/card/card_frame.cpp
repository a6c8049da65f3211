#include "services/card/card_frame.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/math/plane.h"
#include "core/objects/dynamic_object.h"
#include "core/log/report.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "services/card/card3d.h"
#include "services/card/card_back_buffer.h"
#include "services/card/card_texts.h"
#include "services/card/card_math.h"
#include "services/card/card_pipeline.h"
#include "render/pipeline/polygon_pipeline.h"
#include "vxplatform/clock.h"
#include "vxplatform/gdi.h"

namespace {
// A box of a world that is (almost) empty counts as this long.
constexpr double empty_box_length = 100000;
// Source ONE, destination ONE: the second eye's picture adds to the first.
constexpr int additive_glass = 0x22;

std::uint32_t argb(int r, int g, int b) {
    const auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

std::vector<vxcard::world_vertex> fan;

double box_diagonal(const bsp_node *root) {
    const double d[3] = {root->box_max[0] - root->box_min[0], root->box_max[1] - root->box_min[1],
                         root->box_max[2] - root->box_min[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// True when no point lies strictly on the positive (inner) side of the plane.
bool all_outside(const double *clip, int count, const double *plane) {
    for (int i = 0; i < count; ++i)
        if (get_plane_point_relation_exact(plane, clip + CLIP_POINT_SIZE * i) == PLANE_SIDE_POSITIVE) return false;
    return true;
}
}  // namespace

double card3d_far_distance(const camera *cam) {
    if (cam->has_culling_depth) return cam->culling_depth;
    double eye[3];
    camera_get_location(cam, eye);
    double far = 0;
    const bsp_node *root = world_lists.main_module ? world_lists.main_module->bsp_root : nullptr;
    if (root) {
        if (root->box_max[0] - root->box_min[0] <= 0.1) {
            if (root->polygons || root->front || root->back)
                report_error(1, "card3d_set_d3d_marixs: Internal error, expected an empty world ==0");
            far = empty_box_length;
        } else {
            const double centre[3] = {(root->box_min[0] + root->box_max[0]) / 2, (root->box_min[1] + root->box_max[1]) / 2,
                                      (root->box_min[2] + root->box_max[2]) / 2};
            const double diagonal = box_diagonal(root);
            if (diagonal == 0) report_error(1, "card3d_set_d3d_marixs: main mdl bounding box ==0");
            far = std::sqrt(get_square_distance(eye, centre)) + (diagonal == 0 ? empty_box_length : diagonal);
        }
    }
    // The dynamic objects may stand outside the world's box.
    for (const dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) {
        if (!o->module || !o->module->bsp_root) continue;
        double at[3];
        dynamic_get_location(o, at);
        far = std::max(far, std::sqrt(get_square_distance(eye, at)) + box_diagonal(o->module->bsp_root));
    }
    if (far == 0) {
        report_error(1, "card3d_set_d3d_marixs: Zf==0");
        far = 1e6;
    }
    return far;
}

bool card3d_is_culled(const camera *cam, const double *clip, int count, const polygon *poly) {
    for (int i = 0; i < FRUSTUM_PLANES; ++i)
        if (all_outside(clip, count, cam->frustum[i].world_plane)) return true;
    if (render_settings.atmospheric_effect_intensity == 0 && !cam->has_culling_depth) return false;
    double distance = poly->fade_distance;
    if (cam->has_culling_depth && cam->culling_depth < distance) distance = cam->culling_depth;
    double plane[4];
    make_fade_plane(cam, distance, plane);
    return all_outside(clip, count, plane);
}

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
    // A back buffer DC still handed out goes back to the card before it draws again.
    card3d_release_back_buffer_dc(card3d_handed_out_dc());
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
    // The camera sees what the card draws: its frustum, which culls, is made for the card's size.
    if (cam->width != card3d.render_width || cam->height != card3d.render_height) {
        camera_set_size(cam, card3d.render_width, card3d.render_height);
        if (!cam->frustum_up_to_date) camera_update_frustum(cam);
    }
    pipe.set_state(vxcard::state::texture_perspective, cam->perspective ? 1 : 0);
    pipe.forget_texture();
    pipe.set_state(vxcard::state::z_enable, zbuffer);
    card3d_update_fog();
    const unsigned char *bg = render_settings.background_rgb;
    pipe.flush();
    card3d.device->clear(!render_settings.render_on_top, zbuffer != 0, argb(bg[0], bg[1], bg[2]), 1.0f);
    card3d_view_matrix(cam, card3d.view);
    card3d.device->set_view(card3d.view);
    const double f = -cam->projection_distance, zn = cam->distance_from_eye;
    if (f >= 1e-20) {
        float projection[16];
        if (card3d_set_projection_matrix(zn * card3d.render_width / f, zn * card3d.render_height / f, zn,
                                         card3d_far_distance(cam), projection))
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

std::uint32_t card3d_eye_colour(std::uint32_t argb) {
    return card3d.stereo ? card3d_stereo_colour(argb, card3d_stereo_filter, render_settings.second_eye != 0) : argb;
}

// The second eye's picture adds to the first one's.
int card3d_eye_glass(int internal_code) {
    return card3d.stereo && render_settings.second_eye ? additive_glass : internal_code;
}

card_fill card3d_fill_of(const polygon *poly) {
    card_fill fill;
    fill.glass_code = card3d_eye_glass(poly->translucent);
    fill.filter = poly->rare().filtering;
    // The editor's drawing lets a later polygon of equal depth win, as its software drawing does.
    fill.z_less_equal = render_settings.zbuffer_mode == 2;
    const bitmap_texture *bitmap = poly->bitmap;
    fill.texture = bitmap ? static_cast<vxcard::texture *>(bitmap->card_texture) : nullptr;
    fill.transparent = fill.texture && bitmap_texture_get_transparent_index(bitmap) >= 0;
    // A light map modulates the first stage's colour from the second stage.
    if (const bitmap_texture *second = poly->rare().second_bitmap)
        fill.second = static_cast<vxcard::texture *>(second->card_texture);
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

int card3d_draw_polygon(const camera *cam, const double *clip, int count, const polygon *poly, int node_inside) {
    if (!card3d.pipe || count < 3) return 1;
    if (!node_inside && card3d_is_culled(cam, clip, count, poly)) return 1;
    const card_fill fill = card3d_fill_of(poly);
    const double *eye = cam->camera_to_world + 12;
    fan.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double *p = clip + CLIP_POINT_SIZE * i;
        vxcard::world_vertex &v = fan[static_cast<std::size_t>(i)];
        v = card3d_vertex(poly, fill.texture != nullptr, p, static_cast<int>(p[8]), static_cast<int>(p[9]),
                          static_cast<int>(p[10]));
        v.diffuse = card3d_eye_colour(v.diffuse);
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
    card3d_draw_texts();
    if (card3d.present) card3d_present();
}
