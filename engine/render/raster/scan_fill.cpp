/*
 * Turns one clipped polygon into horizontal spans of pixels. fill_polygon_fan fills the bag, then
 * passes the whole polygon or one fan triangle at a time to fill_poly, which walks a left and a
 * right edge down the pixel rows and hands each span to draw_y_line_upper. That function calls
 * back into prepare_for_interpolation when bag->prepared is 0, so gradients are worked out only
 * once a span survives the coverage test. The bag keeps pointers to the caller's point arrays, so
 * these must stay in place until the fill ends. Screen y grows upwards here.
 */
#include "render/raster/scan_fill.h"

#include <cmath>

#include "core/camera/camera.h"
#include "core/log/report.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"
#include "render/render_profiling.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/jbm/jbm_info.h"
#include "render/raster/rounding_target.h"
#include "render/raster/span_routines.h"
#include "render/renderer_state.h"
#include "core/pvs/speed_database.h"

namespace {

constexpr double degenerate_area = 0.00001;

// Gradients of a value known at three screen points; m is the doubled signed area.
void gradients(double *out, const double *px, const double *py, const double *w, double m) {
    // Solves w = out[0] * x + out[1] * y + out[2] through the three points; m must be area_of the
    // same triple in the same order, or the signs flip. Points (0,0), (4,0), (0,2) with w 1, 3, 2
    // give m = 8 and the plane 0.5, 0.5, 1.
    out[0] = ((w[1] - w[0]) * (py[2] - py[0]) - (w[2] - w[0]) * (py[1] - py[0])) / m;
    out[1] = ((px[1] - px[0]) * (w[2] - w[0]) - (px[2] - px[0]) * (w[1] - w[0])) / m;
    out[2] = w[0] - px[0] * out[0] - py[0] * out[1];
}

void constant(double *out, double value) {
    out[0] = out[1] = 0.0;
    out[2] = value;
}

double area_of(const double *s, int a, int b, int c) {
    return (s[2 * b] - s[2 * a]) * (s[2 * c + 1] - s[2 * a + 1]) -
           (s[2 * c] - s[2 * a]) * (s[2 * b + 1] - s[2 * a + 1]);
}

}  // namespace

void prepare_for_interpolation(fill_poly_bag *bag, polygon *poly, double *clip_points, double *camera_points,
                               double *screen_points) {
    bag->prepared = 1;
    // A polygon whose spans are all hidden by coverage never gets here, so it is not marked as
    // seen.
    if (speed_database.building) pvs_mark_polygon_seen(speed_database.current_string, poly);
    int n = bag->point_count < 3 ? 3 : bag->point_count;
    // The first point triple that spans an area: a polygon whose first three points are in a line
    // (a clipped sliver, a repeated point) still gets gradients of its own.
    int idx[3] = {0, 1, 2};
    double m = area_of(screen_points, 0, 1, 2);
    // The break leaves only the innermost loop; the outer two stop because m is then large enough.
    // The same test skips the search when the first triple is good.
    for (int a = 0; std::fabs(m) < degenerate_area && a < n; ++a)
        for (int b = a + 1; std::fabs(m) < degenerate_area && b < n; ++b)
            for (int c = b + 1; c < n; ++c) {
                double area = area_of(screen_points, a, b, c);
                if (std::fabs(area) >= degenerate_area) {
                    idx[0] = a, idx[1] = b, idx[2] = c;
                    m = area;
                    break;
                }
            }
    double px[3], py[3], q[3], uq[3], vq[3];
    for (int i = 0; i < 3; ++i) {
        px[i] = screen_points[2 * idx[i]];
        py[i] = screen_points[2 * idx[i] + 1];
        double x = camera_points[3 * idx[i]];
        // Across the screen 1/x, u/x and v/x change linearly while u and v do not, so the planes
        // are fitted to the quotients and the span routines divide by q again.
        q[i] = 1.0 / x;
        uq[i] = clip_points[CLIP_POINT_SIZE * idx[i] + 3] * q[i];
        vq[i] = clip_points[CLIP_POINT_SIZE * idx[i] + 4] * q[i];
    }
    if (std::fabs(m) < degenerate_area) {
        // No triple spans an area: the values of the first point everywhere.
        constant(bag->depth_gradients, q[0]);
        constant(bag->unit_u_gradients, uq[0]);
        constant(bag->unit_v_gradients, vq[0]);
    } else {
        gradients(bag->depth_gradients, px, py, q, m);
        if (bag->row_flags & 1) {
            gradients(bag->unit_u_gradients, px, py, uq, m);
            gradients(bag->unit_v_gradients, px, py, vq, m);
        }
    }
    // Scales the 0-to-1 style unit slopes to texels: 0.01 per pixel on a bitmap 64 wide becomes
    // 0.64. With mipmaps the size varies by span, so select_mip_level does this instead.
    if ((bag->row_flags & 1) && bag->poly && bag->poly->bitmap && !bag->poly->bitmap->mipmap_levels) {
        for (int i = 0; i < 3; ++i) {
            bag->u_gradients[i] = bag->unit_u_gradients[i] * bag->bitmap_width;
            bag->v_gradients[i] = bag->unit_v_gradients[i] * bag->bitmap_height;
        }
    }
}

int prepare_fill_poly_bag(double *camera_points, camera *cam, fill_poly_bag *bag, polygon *poly, int count,
                          double *clip_points, double *screen_points) {
    bag->prepared = 0;
    bag->clip_points = clip_points;
    bag->camera_points = camera_points;
    bag->screen_points = screen_points;
    bag->point_count = count;
    bag->poly = poly;
    bag->cam = cam;
    bag->near_distance = cam->distance_from_eye;

    bag->shading_level = shading_level_with_brightness(poly->brightness, render_settings.brightness);
    bag->distance_factor = render_settings.atmospheric_effect_intensity * poly->light_diminution;

    double nearest = 0.0;
    if (count <= 0) {
        report_error(1, "get_poly_max_x_value: num_of_points<=0 \n");
    } else {
        // The largest camera x is the nearest, as x falls with distance; that is also why
        // subtracting x times the distance factor raises the shading level.
        nearest = camera_points[0];
        for (int i = 1; i < count; ++i)
            if (camera_points[3 * i] > nearest) nearest = camera_points[3 * i];
    }

    bitmap_texture *bitmap = poly->bitmap;
    int mode = render_settings.rendering_mode;
    if (!bitmap) {
        mode = 4;
    } else if (bitmap->image.transparent_index < 0) {
        // Fogged nearly to the fog colour even at its nearest point: flat colours suffice.
        double nearest_shading = bag->shading_level - nearest * bag->distance_factor;
        // With shading level 10, nearest x -100 and distance factor 0.2 the shading is 10 + 20 =
        // 30, so an accuracy setting of 30 or less picks flat colour. Bitmaps with a transparent
        // index skip this, as a flat fill would paint over their holes.
        if (static_cast<long long>(nearest_shading) >= render_settings.far_objects_colour_accuracy && mode != 3)
            mode = 4;
        // Only what is drawn counts while the speed database is built, not how.
        if (speed_database.building) mode = 4;
    }
    bag->rendering_mode = mode;

    bag->picture_width = cam->width;
    bag->picture_height = cam->height;
    bag->centre_x = cam->half_width;
    bag->centre_y = cam->half_height;
    bag->picture = static_cast<std::uint16_t *>(cam->draw_target);
    bag->row_stride = cam->draw_target_pitch;
    bag->coverage_cells = static_cast<std::uint32_t *>(renderer.coverage.cells);
    bag->zbuffer = &renderer.zbuffer;
    // Null makes span_colour shade bag->colour; otherwise it takes the bitmap's average colour for
    // the level, even in flat mode.
    bag->bitmap_info = bitmap ? &bitmap->image : nullptr;

    const span_routine_row *row;
    int draw_type = poly->draw_type;
    switch (mode) {
    case 0:
    case 1:
    case 2:
        if (draw_type < 0 || draw_type > 9) draw_type = DRAW_TYPE_COLOUR_FILL;
        // The table has three rows for each draw type, one per mode: type 2 in mode 1 is row 7.
        row = &span_routine_table[draw_type * 3 + mode];
        break;
    case 3: row = &span_routine_table[wire_frame_row]; break;
    case 4:
        row = &span_routine_table[colour_fill_row];
        bag->colour = static_cast<std::uint16_t>(poly->pixel);
        break;
    default:
        report_error(1, "prepare_fill_poly_bag: unknown rendering mode\n");
        row = &span_routine_table[colour_fill_row];
        bag->colour = static_cast<std::uint16_t>(poly->pixel);
        break;
    }
    bag->row = row;
    bag->whole_polygon = row->whole_polygon;
    bag->row_flags = row->flags;
    int zmode = render_settings.zbuffer_mode;
    if (zmode < 0 || zmode > 2) zmode = 0;
    // The second index is 0 for the perspective routine and 1 for the linear one;
    // draw_y_line_upper takes slot 1 itself for spans no longer than bag->step.
    bag->routine = row->routines[zmode][0];

    if (!(bag->row_flags & 1)) return 0;
    if (!bitmap->mipmap_levels) {
        bag->texels = bitmap_texture_get_pixels(bitmap);
        bag->palettes = bitmap->image.palettes.levels;
        bag->bitmap_width = bitmap->image.width;
        bag->bitmap_height = bitmap->image.height;
        bag->transparent_index = bitmap->image.transparent_index;
    }

    auto set_step = [bag](int shift) {
        // The step must be a power of two: the span routine divides the length by shifting and
        // takes the remainder with step - 1 as a mask.
        bag->step_shift = static_cast<std::uint8_t>(shift);
        bag->step = 1 << shift;
        bag->inverse_step = 1.0 / bag->step;
    };
    switch (render_settings.perspective_mode) {
    case 2: bag->routine = row->routines[zmode][1]; break;
    case 3: set_step(render_settings.perspective_shift); break;
    default: {
        // Set before the choice below because its linear branch sets no step, yet
        // draw_y_line_upper still compares span lengths with it.
        set_step(3);
        // The camera-space sideways component of the normal: spans are horizontal, so the error
        // of linear mapping along a span grows with that tilt.
        const double *m = cam->world_to_camera;
        const double *n = poly->plane;
        double ny = n[0] * m[1] + n[1] * m[5] + n[2] * m[9];
        double c = std::fabs(ny) * render_settings.perspective_accuracy;
        // A larger error means shorter runs between exact values: above 0.5 runs of 4 pixels, from
        // 0.3 8, from 0.1 16, from 0.05 32, from 0.001 64, and below that one linear run.
        if (c > 0.5) set_step(2);
        else if (c >= 0.3) set_step(3);
        else if (c < 0.001) bag->routine = row->routines[zmode][1];
        else if (c < 0.05) set_step(6);
        else if (c < 0.1) set_step(5);
        else set_step(4);
        break;
    }
    }
    return 0;
}

namespace {

// The rows of a convex polygon, cut into spans.
inline __attribute__((always_inline)) void fill_rows(const double *s, int n, fill_poly_bag *bag) {
    int top = 0;
    double bottom = s[1];
    for (int i = 1; i < n; ++i) {
        double px = s[2 * i], py = s[2 * i + 1];
        // Among equally high points the rightmost wins, so a flat top lies on the left edge's path
        // and the right edge starts downwards at once.
        if (py > s[2 * top + 1] || (py == s[2 * top + 1] && px > s[2 * top])) top = i;
        if (py < bottom) bottom = py;
    }
    double top_y = s[2 * top + 1];
    double first_row, last_row;
    if (top_y == bottom) {
        first_row = last_row = top_y;
    } else {
        // Rows lie at pixel centres, from the highest at or below the top to the lowest strictly
        // above the bottom. Top 10.2 and bottom 7.5 give rows 9.5 and 8.5; row 7.5 falls to a
        // polygon whose top is there, so a shared border is not drawn twice.
        first_row = std::floor(top_y - 0.5) + 0.5;
        last_row = std::floor(bottom - 0.5) + 1.5;
    }

    // An edge from vertex a to vertex b, its x at the row above the current one, its slope.
    struct edge {
        int from, to;
        double x, slope;
    };
    auto start_edge = [s](edge &e, int from, int to, double row) {
        e.from = from;
        e.to = to;
        double x0 = s[2 * from], y0 = s[2 * from + 1], x1 = s[2 * to], y1 = s[2 * to + 1];
        double dy = y1 - y0;
        // A level edge has no usable slope; starting at its far end puts the left edge at the left
        // corner of a flat top.
        if (std::fabs(dy) <= 1e-35) {
            e.slope = 0.0;
            e.x = x1;
        } else {
            e.slope = (x1 - x0) / dy;
            // The extra 1.0 gives x one row higher, because the row loop subtracts the slope
            // before using x. From (2,10) to (6,6) at row 9.5 the slope is -1 and x starts at 1.5,
            // then becomes 2.5.
            e.x = x0 + (row - y0 + 1.0) * e.slope;
        }
    };
    // The neighbours of a vertex without a division: this runs for every polygon drawn.
    auto next = [n](int i) { return i + 1 == n ? 0 : i + 1; };
    auto previous = [n](int i) { return i == 0 ? n - 1 : i - 1; };
    edge right, left;
    start_edge(right, top, next(top), first_row);
    start_edge(left, top, previous(top), first_row);
    // Each edge walks at most all n segments: a bad polygon never loops forever.
    int right_moves = 0, left_moves = 0;
    for (double row = first_row; row >= last_row; row -= 1.0) {
        // A loop, not a single test, since several short edges can end between two rows.
        while (row < s[2 * right.to + 1] && right_moves++ < n)
            start_edge(right, right.to, next(right.to), row);
        while (row < s[2 * left.to + 1] && left_moves++ < n)
            start_edge(left, left.to, previous(left.to), row);
        right.x -= right.slope;
        left.x -= left.slope;
        // Takes pixel centres from left.x inclusive to right.x exclusive, so neighbours sharing an
        // edge share no pixel: left 2.5 and right 5.5 give 2.5 to 4.5. An edge pair with no centre
        // between them yields last < first and draws nothing.
        double last = std::ceil(right.x - 1.5) + 0.5;
        double first = std::ceil(left.x - 0.5) + 0.5;
        if (last >= first) draw_y_line_upper(first, last, row, bag);
    }
}

void fill_rows_portable(const double *s, int n, fill_poly_bag *bag) { fill_rows(s, n, bag); }

#if VX_HAS_ROUNDING_TARGET
// fill_rows is inlined here so that its floor and ceil are compiled for this target.
VX_ROUNDING_TARGET void fill_rows_rounding(const double *s, int n, fill_poly_bag *bag) { fill_rows(s, n, bag); }
#endif

}  // namespace

void fill_poly(const double *s, int n, fill_poly_bag *bag) {
    if (n < 3) return;
    static kept_chunk chunk;
    start_kept_chunk(chunk, "fill_poly");
#if VX_HAS_ROUNDING_TARGET
    if (rounding_target_in_use) fill_rows_rounding(s, n, bag);
    else fill_rows_portable(s, n, bag);
#else
    fill_rows_portable(s, n, bag);
#endif
    end_kept_chunk(chunk);
}

int fill_polygon_fan(fill_poly_bag *bag, camera *cam, polygon *poly, double *clip_points, int n,
                     double *camera_points, double *screen_points) {
    prepare_fill_poly_bag(camera_points, cam, bag, poly, n, clip_points, screen_points);
    // The marked polygon shows the opposite of the wire-frame setting.
    bool marked = poly == world_lists.marked_polygon;
    // The span routines read this setting while drawing, so it must be flipped back below; a
    // return in between would leave it reversed.
    if (marked) render_settings.wire_frame = !render_settings.wire_frame;
    // With linear mapping one set of gradients fits every point; otherwise each triangle needs its
    // own.
    if ((poly->uv_linear == 1 && bag->whole_polygon == 0) || n == 3) {
        fill_poly(screen_points, n, bag);
    } else {
        // Keeps the search for a point triple within the current triangle.
        bag->point_count = 3;
        fill_poly(screen_points, 3, bag);
        // Draws points 0, k - 1 and k by moving the last two into slots 1 and 2; five points give
        // 0-1-2, 0-2-3 and 0-3-4. Slot 1 must be written first, since for k = 3 its source is slot
        // 2. The caller's arrays are left changed.
        for (int k = 3; k < n; ++k) {
            copy_clip_point(clip_points + CLIP_POINT_SIZE, clip_points + CLIP_POINT_SIZE * (k - 1));
            copy_clip_point(clip_points + 2 * CLIP_POINT_SIZE, clip_points + CLIP_POINT_SIZE * k);
            for (int i = 0; i < 3; ++i) {
                camera_points[3 + i] = camera_points[3 * (k - 1) + i];
                camera_points[6 + i] = camera_points[3 * k + i];
            }
            for (int i = 0; i < 2; ++i) {
                screen_points[2 + i] = screen_points[2 * (k - 1) + i];
                screen_points[4 + i] = screen_points[2 * k + i];
            }
            // Without this the next triangle would be drawn with the previous one's gradients.
            bag->prepared = 0;
            fill_poly(screen_points, 3, bag);
        }
    }
    if (marked) render_settings.wire_frame = !render_settings.wire_frame;
    return 0;
}
