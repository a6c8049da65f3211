/*
 * Keeps the list of named backgrounds and draws the current one as a panorama around the camera. A
 * bitmap covers half a turn, and its mirror image covers the other half. For each draw, the
 * camera's heading picks the first column and a projected point picks the bottom row; the
 * resulting layout of one or two column runs is then either copied into a 16-bit picture or sent
 * to the card as rectangles. Frames refer to bitmaps by pointer and by name, so pictures can be
 * dropped and bound again, but a frame must have its bitmap before it is drawn.
 */
#include "render/background/background.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/camera/camera.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/memory/alloc.h"
#include "core/records/new_record.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "core/colour/brightness.h"
#include "formats/jbm/jbm_info.h"
#include "core/settings/engine_settings.h"
#include "render/card_backend.h"

namespace {

bool name_taken(background *list, const std::string &name) {
    for (background *b = list; b; b = b->next)
        if (b->name && name == b->name) return true;
    return false;
}

// Copies rows of an 8-bit picture through the shading palettes: the top row at the highest
// intensity, one step less per row down.
void copy_rows_paletted(std::uint16_t *dst, int dst_stride, const std::uint8_t *src, int src_width, int src_x,
                        int count, int rows, std::uint16_t *const *palettes, double lowest, double step,
                        bool mirror) {
    // With 3 rows, lowest 70 and step 10, the rows get 90, 80 and 70. Values above 100 are cut,
    // and the index is held to the 32 palettes.
    double intensity = lowest + (rows - 1) * step;
    for (int r = 0; r < rows; ++r, intensity -= step) {
        double level = convert_light_intensity_to_palette_index(intensity < 100.0 ? intensity : 100.0, 8);
        int index = level < 0 ? 0 : level > 31 ? 31 : static_cast<int>(level);
        const std::uint16_t *palette = palettes[index];
        const std::uint8_t *row = src + static_cast<long>(r) * src_width;
        std::uint16_t *out = dst + static_cast<long>(r) * dst_stride;
        // Mirrored, src_x 10 and count 4 read columns 13, 12, 11, 10.
        for (int j = 0; j < count; ++j) out[j] = palette[row[mirror ? src_x + count - 1 - j : src_x + j]];
    }
}

void copy_rows_direct(std::uint16_t *dst, int dst_stride, const std::uint16_t *src, int src_width, int src_x,
                      int count, int rows, bool mirror) {
    for (int r = 0; r < rows; ++r) {
        const std::uint16_t *row = src + static_cast<long>(r) * src_width;
        std::uint16_t *out = dst + static_cast<long>(r) * dst_stride;
        for (int j = 0; j < count; ++j) out[j] = row[mirror ? src_x + count - 1 - j : src_x + j];
    }
}

// Gives the view direction flattened to the ground. It fails when the camera looks straight up or
// down, and both callers then answer -1.
bool heading(const camera *cam, double *d) {
    camera_get_direction(cam, d);
    d[2] = 0.0;
    return normalize_vector(d) == 0;
}

}  // namespace

// Leaves a free name alone. A taken one loses a trailing underscore and number before counting
// starts at 2: sky_7 tries sky_2, sky_3 and so on, while sky7 becomes sky7_2. The record being
// named must not be in the list yet, or it would clash with itself.
int background_find_unique_name(background *list, char **name) {
    std::string base = *name ? *name : "";
    if (!name_taken(list, base)) return 0;
    std::size_t end = base.size();
    while (end > 1 && base[end - 1] >= '0' && base[end - 1] <= '9') --end;
    if (end < base.size() && end >= 1 && base[end - 1] == '_') base.resize(end - 1);
    for (int i = 2; i <= 99999; ++i) {
        std::string candidate = base + "_" + std::to_string(i);
        if (!name_taken(list, candidate)) return j_duplicate_name(name, candidate.c_str());
    }
    report_error(1, "background_find_unique_name: very strange indeed !\n");
    return -1;
}

background *background_find_using_name(background *list, const char *name) {
    if (!name) return nullptr;
    for (background *b = list; b; b = b->next)
        if (b->name && std::strcmp(b->name, name) == 0) return b;
    return nullptr;
}

// Sets the first frame only. The copied name is what bind_last_world_backgrounds looks the picture
// up by once the pointer has been cleared.
int background_set_bitmap(background *b, bitmap_texture *bitmap) {
    if (!b || !bitmap) {
        report_error(1, "background_set_bitmap: NULL param !\n");
        return -1;
    }
    if (!b->frames) {
        report_error(1, "background_set_bitmap: Very strange, no frame !\n");
        return -1;
    }
    b->frames->bitmap = bitmap;
    b->frames->transparent_index = bitmap->image.transparent_index;
    return j_duplicate_name(&b->frames->bitmap_name, bitmap_texture_get_name(bitmap));
}

int count_backgrounds_using(const bitmap_texture *t, bool only_saved) {
    int count = 0;
    for (const background *b = world_lists.backgrounds; b; b = b->next)
        if (!only_saved || b->save_flag) count += frame_list_uses_bitmap(b->frames, t);
    return count;
}

// Call this before t is freed. Frames keep their bitmap_name, so a later bind can fill them again;
// until then draw_background returns -1 on reaching such a frame.
void drop_background_pictures(const bitmap_texture *t) {
    for (background *b = world_lists.backgrounds; b; b = b->next)
        for (frame_item *item = b->frames; item; item = item->next)
            if (item->bitmap == t) item->bitmap = nullptr;
}

// Fills only frames without a picture, in backgrounds marked part_of_last_world. A failure does
// not stop the loop: the rest are still bound, pictures_ready records the outcome for each
// background, and -1 tells that at least one is incomplete.
int bind_last_world_backgrounds(bitmap_texture *(*bind)(const char *, const char *), const char *folder) {
    int result = 0;
    for (background *b = world_lists.backgrounds; b; b = b->next) {
        if (!b->part_of_last_world) continue;
        bool ready = true;
        for (frame_item *item = b->frames; item; item = item->next) {
            if (item->bitmap) continue;
            item->bitmap = item->bitmap_name ? bind(folder, item->bitmap_name) : nullptr;
            item->transparent_index = -1;
            if (!item->bitmap) ready = false;
        }
        b->pictures_ready = ready ? 1 : 0;
        if (!ready) result = -1;
    }
    return result;
}

background *background_create(background **list, const char *name, bitmap_texture *bitmap) {
    background *b = new_record<background>();
    if (!b) {
        report_error(1, "init_background: failed to alloc mem\n");
        return nullptr;
    }
    b->save_flag = 1;
    b->distance = 1000000.0;
    b->bottom_intensity = 100.0;
    b->pictures_kind = background_pictures_paletted;
    b->pictures_ready = 1;
    b->part_of_last_world = 1;
    b->number_of_frames = 1;
    b->replace_rate = 1;
    // The name is settled while b is still outside the list, so the failure paths can free b
    // without unlinking it.
    if (j_duplicate_name(&b->name, name ? name : "") != 0 || background_find_unique_name(*list, &b->name) != 0) {
        free_background(b);
        return nullptr;
    }
    b->frames = init_frame_item();
    if (!b->frames) {
        report_error(1, "background_create: failed to create frame\n");
        free_background(b);
        return nullptr;
    }
    if (bitmap) background_set_bitmap(b, bitmap);
    b->current_frame = b->frames;
    b->next = *list;
    *list = b;
    return b;
}

// Does not unlink b: take it out with background_remove_from_list first, or the list keeps a
// dangling pointer.
void free_background(background *b) {
    if (!b) return;
    free_frame_item_list(b->frames);
    j_free(b->name);
    drop_record(b);
}

void free_background_list(background *list) {
    while (list) {
        background *next = list->next;
        free_background(list);
        list = next;
    }
}

// Walks the links rather than the records, so the head needs no special case. b is detached, not
// freed; -1 means it was not in the list.
int background_remove_from_list(background **list, background *b) {
    for (background **at = list; *at; at = &(*at)->next)
        if (*at == b) {
            *at = b->next;
            b->next = nullptr;
            return 0;
        }
    return -1;
}

// Half a turn covers width columns, so a full turn has offsets 0 to 2 * width - 1. With width 640,
// heading +x gives 0, -y 320, -x 640 and +y 960.
int get_panorama_offset(const camera *cam, int width) {
    double d[3];
    if (!heading(cam, d)) return -1;
    // Rounding can leave the component just outside -1 to 1, where acos gives no number.
    double x = d[0] < -1.0 ? -1.0 : d[0] > 1.0 ? 1.0 : d[0];
    double theta = std::acos(-x);
    long offset;
    if (d[1] <= 0) {
        offset = static_cast<long>((M_PI - theta) * width / M_PI);
    } else {
        offset = static_cast<long>((theta / M_PI + 1.0) * width);
        // Just past +x on the positive y side the sum can reach the full turn, which is column 0
        // again.
        if (offset == 2L * width) offset = 0;
    }
    if (offset < 0 || offset >= 2L * width) {
        report_error(2, "background_draw64k: jbm_x_offset out of range\n");
        return -1;
    }
    return static_cast<int>(offset);
}

// Projects a point at the given distance along the flat heading, at height bottom, to the picture
// row where the bitmap's last row will sit. -1 means there is nothing to draw.
int get_horizon_row(double distance, double bottom, const camera *cam) {
    double d[3];
    if (!heading(cam, d)) return -1;
    const double *location = cam->camera_to_world + 12;
    double p[3] = {location[0] + distance * d[0], location[1] + distance * d[1], bottom};
    double q[3];
    mul_vec_mat3(q, p, cam->world_to_camera);
    // In camera space the view runs along negative x, so the point must lie beyond
    // distance_from_eye before anything is divided by q[0].
    if (q[0] - 0.0001 > -cam->distance_from_eye) return -1;
    double row = cam->half_height - std::trunc(cam->projection_distance * q[2] / q[0] + 0.5);
    if (row < 0) return -1;
    return row > 2e9 ? 2000000000 : static_cast<int>(row);
}

namespace {

// Where the background's current frame lands on a picture D x P: rows of the bitmap from `skipped`
// on go to picture rows from `first_row`; up to two runs of panorama columns, each `count` bitmap
// columns from `src_x` (mirrored: ending there) to picture column `dst_x`.
struct panorama_run {
    int dst_x, src_x, count;
    bool mirror;
};
struct background_layout {
    int first_row = 0, rows = 0, skipped = 0;
    double lowest_intensity = 0;
    panorama_run runs[2] = {};
    int run_count = 0;
};

bool lay_out_background(const background *b, int W, int H, int D, int P, const camera *cam, background_layout &out) {
    if (W <= 0 || H <= 0 || D <= 0 || P <= 0) return false;
    int w = D;
    if (W < D) {
        w = W;
        report_error(1, "background_draw64k: Warning I think the background is too small\n");
    }
    const int X = get_panorama_offset(cam, W);
    if (X < 0) return false;
    const int c = get_horizon_row(b->distance, b->bottom, cam);
    if (c < 0) return false;
    // The bitmap's last row lands on c. With H 200, c 299 gives rows 100 to 299; c 149 skips the
    // top 50 and draws 150; c 499 in a picture of 480 rows starts at 300 and keeps 180.
    int R = c - H + 1, n = H, k = 0;
    if (R < 0) {
        k = -R;
        R = 0;
        n = c + 1;
    }
    if (c >= P) {
        n = n + P - c - 1;
        if (n <= 0) return false;
    }
    out.first_row = R, out.rows = n, out.skipped = k;
    // H - n - k is the number of rows cut off at the bottom, so the lowest visible row gets that
    // many steps on top of bottom_intensity.
    out.lowest_intensity = (H - n - k) * b->intensity_step + b->bottom_intensity;
    out.run_count = 0;
    const auto run = [&](int dst_x, int src_x, int count, bool mirror) {
        if (count > 0) out.runs[out.run_count++] = {dst_x, src_x, count, mirror};
    };
    // With W 640 and w 320, X 500 takes columns 500 to 639, then 639 down to 460; X 700 takes 579
    // down to 260; X 1100 takes 179 down to 0, then 0 to 139. Neighbouring runs meet on the same
    // column, which hides the seam.
    if (X + w <= W) {
        run(0, X, w, false);
    } else if (X < W) {
        run(0, X, W - X, false);
        const int rest = w - (W - X);
        run(W - X, W - rest, rest, true);
    } else {
        const int G = 2 * W - X;
        if (X + w > 2 * W) {
            run(0, 0, G, true);
            run(G, 0, w - G, false);
        } else {
            run(0, G - w, w, true);
        }
    }
    return true;
}

void background_draw64k(background *b, draw_buffer *picture, camera *cam) {
    const bitmap_texture *bitmap = b->current_frame->bitmap;
    const int W = bitmap->image.width;
    if (!bitmap->image.data) return;
    background_layout at;
    if (!lay_out_background(b, W, bitmap->image.height, picture->picture_width, picture->picture_length, cam, at))
        return;
    auto *target = static_cast<std::uint16_t *>(get_picture_start(picture)) + static_cast<long>(at.first_row) * picture->width;
    const std::uint8_t *texels = bitmap->image.data + jbm_header_size;
    const bool direct = b->pictures_kind == background_pictures_direct;
    for (int i = 0; i < at.run_count; ++i) {
        const panorama_run &r = at.runs[i];
        if (direct) {
            // The cast comes before the row offset, which counts 16-bit texels here and bytes in
            // the paletted case.
            auto *src = reinterpret_cast<const std::uint16_t *>(texels) + static_cast<long>(at.skipped) * W;
            copy_rows_direct(target + r.dst_x, picture->width, src, W, r.src_x, r.count, at.rows, r.mirror);
        } else {
            copy_rows_paletted(target + r.dst_x, picture->width, texels + static_cast<long>(at.skipped) * W, W, r.src_x,
                               r.count, at.rows, bitmap->image.palettes.levels, at.lowest_intensity, b->intensity_step,
                               r.mirror);
        }
    }
}

// On the card each run is one textured rectangle: the texel rectangle as fractions of the bitmap,
// the target as fractions of the card's picture. A 16-bit background has no card texture.
void background_draw_on_card(background *b, camera *cam) {
    if (b->pictures_kind == background_pictures_direct) return;
    bitmap_texture *bitmap = b->current_frame->bitmap;
    const int W = bitmap->image.width, H = bitmap->image.height;
    const int D = card_back_end.render_width(), P = card_back_end.render_height();
    background_layout at;
    if (!lay_out_background(b, W, H, D, P, cam, at)) return;
    for (int i = 0; i < at.run_count; ++i) {
        const panorama_run &r = at.runs[i];
        const double left = static_cast<double>(r.src_x) / W, right = static_cast<double>(r.src_x + r.count) / W;
        const double corner[2] = {static_cast<double>(r.dst_x) / D, static_cast<double>(at.first_row) / P};
        const double size[2] = {static_cast<double>(r.count) / D, static_cast<double>(at.rows) / P};
        // A mirrored run swaps the horizontal ends: columns 460 to 639 of 640 go from 1.0 to
        // 0.71875.
        const double start[2] = {r.mirror ? right : left, static_cast<double>(at.skipped) / H};
        const double end[2] = {r.mirror ? left : right, static_cast<double>(at.skipped + at.rows) / H};
        card_back_end.draw_background_rect(bitmap, corner, size, start, end);
    }
}

}  // namespace

// A null picture selects the card, if it is enabled. The clearing comes before the test for b, so
// a picture is cleared even without a background.
int draw_background(background *b, draw_buffer *picture, std::uint16_t colour, camera *cam) {
    if (picture && picture->cells && !render_settings.render_on_top) clear_draw_buffer_buffer(picture, colour);
    if (!b) return 0;
    if (!b->current_frame || !b->current_frame->bitmap) return -1;
    if (picture && picture->cells && cam) background_draw64k(b, picture, cam);
    else if (!picture && cam && engine_settings.card_3d) background_draw_on_card(b, cam);
    // A call that gets this far advances one frame and wraps to the first, even if the layout
    // found nothing to draw.
    b->current_frame = b->current_frame->next ? b->current_frame->next : b->frames;
    return 0;
}
