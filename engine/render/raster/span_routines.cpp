#include "render/raster/span_routines.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/log/report.h"
#include "core/memory/block_copy.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "core/colour/pixel16.h"
#include "core/colour/shaded_palettes.h"
#include "formats/jbm/jbm_info.h"
#include "render/raster/rounding_target.h"
#include "render/raster/scan_fill.h"

span_routine_row span_routine_table[span_table_rows];

namespace {

constexpr std::uint16_t red_mark = 0xF800, blue_mark = 0x001F, magenta_mark = 0xF81F;

inline int clamp_shading(double s) {
    // Never past the last palette; a negative distance factor must not index before the first.
    if (!(s < 31.0)) return 31;
    if (s < 0.0) return 0;
    return static_cast<int>(s);
}

// The helpers of the bitmap routines are always inlined: the routines' build for the rounding
// target (rounding_target.h) must carry them into that build, not call the baseline ones.
inline __attribute__((always_inline)) bool covered(const fill_poly_bag *bag, long index) {
    return (bag->coverage_cells[index >> 5] >> (index & 31)) & 1u;
}

inline __attribute__((always_inline)) void cover(fill_poly_bag *bag, long index) {
    bag->coverage_cells[index >> 5] |= 1u << (index & 31);
}

// Index of the span's first pixel in the picture and the coverage bits.
inline __attribute__((always_inline)) long first_index(const fill_poly_bag *bag) {
    return bag->destination - bag->picture;
}

void mark_ends(fill_poly_bag *bag, std::uint16_t first, std::uint16_t last) {
    if (!render_settings.wire_frame) return;
    bag->destination[0] = first;
    bag->destination[bag->span_length - 1] = last;
}

// Exact texel coordinates and shading at one pixel of the row.
struct exact_values {
    double u, v, s, q;
};

inline __attribute__((always_inline)) exact_values exact_at(const fill_poly_bag *bag, double px, double py) {
    exact_values e;
    e.q = px * bag->depth_gradients[0] + py * bag->depth_gradients[1] + bag->depth_gradients[2];
    double x = 1.0 / e.q;
    e.u = (px * bag->u_gradients[0] + py * bag->u_gradients[1] + bag->u_gradients[2]) * x;
    e.v = (px * bag->v_gradients[0] + py * bag->v_gradients[1] + bag->v_gradients[2]) * x;
    e.s = bag->shading_level - x * bag->distance_factor;
    if (e.s > 31.0) e.s = 31.0;
    if (e.s < 0.0) e.s = 0.0;
    return e;
}

inline __attribute__((always_inline)) std::int64_t to_fixed(double value) {
    double f = value * 65536.0;
    if (!(f > -9.2e18 && f < 9.2e18)) return 0;
    return static_cast<std::int64_t>(f);
}

// Z of a pixel, held inside the unsigned range (a point at or before the near plane is nearest).
inline __attribute__((always_inline)) std::uint32_t clamp_z(std::int64_t z) {
    return z < 0 ? 0u : z > 0xffffffffLL ? 0xffffffffu : static_cast<std::uint32_t>(z);
}

// value / divisor as the integer division rounds it (toward zero). The steps of a run are worked
// out for every span: a zero step (no fog: the shading is the same at both ends) needs no division,
// and a run of a power-of-two length divides by a shift.
inline __attribute__((always_inline)) std::int64_t step_of(std::int64_t value, int divisor) {
    if (value == 0) return 0;
    if ((divisor & (divisor - 1)) == 0) {
        const int shift = std::countr_zero(static_cast<unsigned>(divisor));
        return (value + ((value >> 63) & ((std::int64_t{1} << shift) - 1))) >> shift;
    }
    // Below 2^53 the double quotient, cut toward zero, is the integer one: it is exact when the
    // quotient is whole, and otherwise nearer to it than the 1/divisor to the next whole number.
    constexpr std::int64_t exact = std::int64_t{1} << 53;
    if (value > -exact && value < exact) return static_cast<std::int64_t>(static_cast<double>(value) / divisor);
    return value / divisor;
}

// The whole number of bitmap sizes at or below a coordinate. Dividing by a power of two is
// multiplying by its exact inverse: the same result without a division.
inline __attribute__((always_inline)) double size_base(double coordinate, int size) {
    if ((size & (size - 1)) == 0) return std::floor(coordinate * (1.0 / size)) * size;
    return std::floor(coordinate / size) * size;
}

enum class z_use { none, write, test };

// The bitmap span routines. Texture coordinates are fixed point 16.16, reduced by a whole number of
// bitmap sizes at the span start (so far-away coordinates do not overflow); the accumulators wrap
// modulo 2^32, which keeps the integer part right modulo 65536, a multiple of every bitmap size.
template <bool linear, z_use zuse, bool coverage, bool transparent>
inline __attribute__((always_inline)) void bitmap_span_body(double start_px, double row_py, fill_poly_bag *bag) {
    const int length = bag->span_length;
    const int width = bag->bitmap_width, height = bag->bitmap_height;
    if (!bag->texels || !bag->palettes || width <= 0 || height <= 0) return;
    const std::uint32_t umask = width - 1, vmask = height - 1;
    exact_values first = exact_at(bag, start_px, row_py);
    const double u_base = size_base(first.u, width);
    const double v_base = size_base(first.v, height);
    std::uint32_t u = static_cast<std::uint32_t>(to_fixed(first.u - u_base));
    std::uint32_t v = static_cast<std::uint32_t>(to_fixed(first.v - v_base));
    std::uint32_t s = static_cast<std::uint32_t>(to_fixed(first.s));
    std::int64_t du = 0, dv = 0, ds = 0;
    const double zscale = -bag->near_distance * 4294967295.0;
    const std::int64_t dz = static_cast<std::int64_t>(bag->depth_gradients[0] * zscale);

    std::uint16_t *dst = bag->destination;
    std::uint32_t *zc = bag->z_cursor;
    long index = first_index(bag);

    auto draw_pixels = [&](int count, double run_q) __attribute__((always_inline)) {
        // Everything the loop reads and steps lives in locals: stores through the picture and
        // depth pointers would otherwise make the compiler reload it for every pixel.
        std::int64_t z = static_cast<std::int64_t>(run_q * zscale);
        std::uint32_t pu = u, pv = v, ps = s;
        const std::uint32_t step_u = static_cast<std::uint32_t>(du), step_v = static_cast<std::uint32_t>(dv),
                            step_s = static_cast<std::uint32_t>(ds);
        const unsigned char *texels = bag->texels;
        std::uint16_t *const *palettes = bag->palettes;
        std::uint16_t *out = dst;
        std::uint32_t *zcell = zc;
        long at = index;
        // Without a shading step along the run (no fog) the palette is the same for every pixel.
        const int run_level = static_cast<int>(ps >> 16);
        const std::uint16_t *run_palette = step_s == 0 ? palettes[run_level > 31 ? 31 : run_level] : nullptr;
        if (zuse == z_use::test && !coverage && run_palette && count > 0) {
            // The depths of a run lie between those of its ends: with both inside the unsigned
            // range none needs holding, and 32-bit steps give the same values.
            const std::int64_t z_last = z + static_cast<std::int64_t>(count - 1) * dz;
            if (z >= 0 && z <= 0xffffffffLL && z_last >= 0 && z_last <= 0xffffffffLL) {
                std::uint32_t z32 = static_cast<std::uint32_t>(z);
                const std::uint32_t dz32 = static_cast<std::uint32_t>(dz);
                for (int i = 0; i < count; ++i, z32 += dz32) {
                    if (zcell[i] < z32) {
                        const std::uint8_t t = texels[width * ((pv >> 16) & vmask) + ((pu >> 16) & umask)];
                        if (!(transparent && t == 255)) {
                            out[i] = run_palette[t];
                            zcell[i] = z32;
                        }
                    }
                    pu += step_u;
                    pv += step_v;
                }
                u = pu, v = pv, s = ps + static_cast<std::uint32_t>(count) * step_s;
                dst = out + count, zc = zcell + count, index = at + count;
                return;
            }
        }
        for (int i = 0; i < count; ++i, ++out, ++at, z += dz) {
            bool skip = false;
            if (coverage && covered(bag, at)) skip = true;
            std::uint32_t zval = 0;
            if (zuse != z_use::none) zval = clamp_z(z);
            if (!skip && zuse == z_use::test && *zcell >= zval) skip = true;
            if (!skip) {
                std::uint8_t t = texels[width * ((pv >> 16) & vmask) + ((pu >> 16) & umask)];
                if (!(transparent && t == 255)) {
                    if (run_palette) {
                        *out = run_palette[t];
                    } else {
                        int level = static_cast<int>(ps >> 16);
                        *out = palettes[level > 31 ? 31 : level][t];
                    }
                    if (coverage) cover(bag, at);
                    if (zuse != z_use::none) *zcell = zval;
                }
            }
            if (zuse != z_use::none) ++zcell;
            pu += step_u;
            pv += step_v;
            ps += step_s;
        }
        u = pu, v = pv, s = ps;
        dst = out, zc = zcell, index = at;
    };

    if (linear || length <= 1) {
        // One pixel needs no steps (and no division by length - 1).
        if (length > 1) {
            exact_values last = exact_at(bag, start_px + (length - 1), row_py);
            du = step_of(to_fixed(last.u - first.u), length - 1);
            dv = step_of(to_fixed(last.v - first.v), length - 1);
            ds = step_of(to_fixed(last.s - first.s), length - 1);
        }
        draw_pixels(length, first.q);
    } else {
        const int step = bag->step;
        int full_runs = length >> bag->step_shift;
        int last_run = length & (step - 1);
        if (last_run == 0) {
            --full_runs;
            last_run = step;
        }
        exact_values at = first;
        double px = start_px;
        for (int r = 0; r < full_runs; ++r) {
            exact_values end = exact_at(bag, px + step, row_py);
            du = step_of(to_fixed(end.u - at.u), step);
            dv = step_of(to_fixed(end.v - at.v), step);
            ds = step_of(to_fixed(end.s - at.s), step);
            draw_pixels(step, at.q);
            at = end;
            px += step;
        }
        if (last_run > 1) {
            exact_values end = exact_at(bag, px + (last_run - 1), row_py);
            du = step_of(to_fixed(end.u - at.u), last_run - 1);
            dv = step_of(to_fixed(end.v - at.v), last_run - 1);
            ds = step_of(to_fixed(end.s - at.s), last_run - 1);
        }
        draw_pixels(last_run, at.q);
    }
    if (zuse == z_use::none) mark_ends(bag, red_mark, blue_mark);
    else mark_ends(bag, blue_mark, red_mark);
}

template <bool linear, z_use zuse, bool coverage, bool transparent>
void bitmap_span(double start_px, double row_py, fill_poly_bag *bag) {
    bitmap_span_body<linear, zuse, coverage, transparent>(start_px, row_py, bag);
}

#if VX_HAS_ROUNDING_TARGET
template <bool linear, z_use zuse, bool coverage, bool transparent>
VX_ROUNDING_TARGET void bitmap_span_rounding(double start_px, double row_py, fill_poly_bag *bag) {
    bitmap_span_body<linear, zuse, coverage, transparent>(start_px, row_py, bag);
}
#endif

// A flat colour at a shading level. The shading depends on the level, the colour, the fog colour
// and the pixel format only, and a world has few flat colours: the results are kept in a small
// table whose keys hold all of them.
std::uint16_t shaded_flat_colour(int level, std::uint16_t pixel, const unsigned char *fog) {
    struct kept_colour {
        std::uint64_t key = 0, format = 0;  // key 0: empty (a real key has its top bit set)
        std::uint16_t colour = 0;
    };
    static kept_colour kept[4096];
    const pixel16_format &f = current_pixel16_format;
    auto packed = [](const pixel16_channel &c) { return static_cast<std::uint64_t>(c.bits & 0xFF) << 8 | (c.shift & 0xFF); };
    const std::uint64_t key = std::uint64_t{1} << 63 | pixel | static_cast<std::uint64_t>(level & 31) << 16 |
                              static_cast<std::uint64_t>(fog[0]) << 21 | static_cast<std::uint64_t>(fog[1]) << 29 |
                              static_cast<std::uint64_t>(fog[2]) << 37;
    const std::uint64_t format = packed(f.red) << 32 | packed(f.green) << 16 | packed(f.blue);
    kept_colour &k = kept[(pixel ^ (pixel >> 12) ^ static_cast<unsigned>(level) * 0x9E5u) & 4095u];
    if (k.key != key || k.format != format) {
        k.colour = compute_rgb16_for_intensity_level(level, pixel, fog[0], fog[1], fog[2]);
        k.key = key;
        k.format = format;
    }
    return k.colour;
}

std::uint16_t span_colour(const fill_poly_bag *bag, double start_px, double row_py) {
    double q = start_px * bag->depth_gradients[0] + row_py * bag->depth_gradients[1] + bag->depth_gradients[2];
    int index = clamp_shading(bag->shading_level - (1.0 / q) * bag->distance_factor);
    if (bag->bitmap_info) return bag->bitmap_info->palettes.average_levels[index];
    return shaded_flat_colour(index, bag->colour, render_settings.atmosphere_rgb);
}

void fill_uncovered_pixels(fill_poly_bag *bag, std::uint16_t colour) {
    long index = first_index(bag);
    for (int i = 0; i < bag->span_length; ++i, ++index)
        if (!covered(bag, index)) {
            bag->destination[i] = colour;
            cover(bag, index);
        }
}

void fill_uncovered_pixels_zbuff(fill_poly_bag *bag, std::int64_t z, std::int64_t dz, std::uint16_t colour) {
    long index = first_index(bag);
    for (int i = 0; i < bag->span_length; ++i, ++index, z += dz)
        if (!covered(bag, index)) {
            bag->destination[i] = colour;
            bag->z_cursor[i] = clamp_z(z);
            cover(bag, index);
        }
}

struct span_z {
    std::int64_t z, dz;
};
span_z z_of_span(const fill_poly_bag *bag, double start_px, double row_py) {
    const double zscale = -bag->near_distance * 4294967295.0;
    double q = start_px * bag->depth_gradients[0] + row_py * bag->depth_gradients[1] + bag->depth_gradients[2];
    return {static_cast<std::int64_t>(q * zscale), static_cast<std::int64_t>(bag->depth_gradients[0] * zscale)};
}

void draw_y_line_color(double start_px, double row_py, fill_poly_bag *bag) {
    std::uint16_t colour = span_colour(bag, start_px, row_py);
    if (bag->span_uncovered) {
        fill_memory16(bag->destination, bag->span_length, colour);
        bag->span_drawn_opaque = 1;
        mark_ends(bag, magenta_mark, red_mark);
    } else {
        fill_uncovered_pixels(bag, colour);
        mark_ends(bag, red_mark, blue_mark);
    }
}

void draw_y_line_color_semi_zbuff(double start_px, double row_py, fill_poly_bag *bag) {
    std::uint16_t colour = span_colour(bag, start_px, row_py);
    span_z z = z_of_span(bag, start_px, row_py);
    if (bag->span_uncovered) {
        fill_memory16(bag->destination, bag->span_length, colour);
        for (int i = 0; i < bag->span_length; ++i) bag->z_cursor[i] = clamp_z(z.z + i * z.dz);
        bag->span_drawn_opaque = 1;
    } else {
        fill_uncovered_pixels_zbuff(bag, z.z, z.dz, colour);
    }
    mark_ends(bag, blue_mark, red_mark);
}

void draw_y_line_color_full_zbuff(double start_px, double row_py, fill_poly_bag *bag) {
    std::uint16_t colour = span_colour(bag, start_px, row_py);
    span_z z = z_of_span(bag, start_px, row_py);
    for (int i = 0; i < bag->span_length; ++i) {
        std::uint32_t value = clamp_z(z.z + i * z.dz);
        if (bag->z_cursor[i] < value) {
            bag->destination[i] = colour;
            bag->z_cursor[i] = value;
        }
    }
    mark_ends(bag, blue_mark, red_mark);
}

void draw_y_line_wire_frame(double, double, fill_poly_bag *bag) {
    bag->destination[0] = red_mark;
    bag->destination[bag->span_length - 1] = blue_mark;
    bag->span_drawn_opaque = 1;
}

struct bitmap_routines {
    span_routine shaded, shaded_linear;
    // The semi z-buffer routines draw each pixel once, so perspective and linear share a routine.
    span_routine semi, semi_transparent;
    span_routine full;
};

constexpr bitmap_routines portable_routines = {
    bitmap_span<false, z_use::none, true, true>, bitmap_span<true, z_use::none, true, true>,
    bitmap_span<false, z_use::write, true, false>, bitmap_span<false, z_use::write, true, true>,
    bitmap_span<false, z_use::test, false, true>};

const bitmap_routines &routines_for_this_processor() {
#if VX_HAS_ROUNDING_TARGET
    static constexpr bitmap_routines rounding = {
        bitmap_span_rounding<false, z_use::none, true, true>, bitmap_span_rounding<true, z_use::none, true, true>,
        bitmap_span_rounding<false, z_use::write, true, false>, bitmap_span_rounding<false, z_use::write, true, true>,
        bitmap_span_rounding<false, z_use::test, false, true>};
    if (rounding_target_in_use) return rounding;
#endif
    return portable_routines;
}

void set_row(int index, span_routine z0p, span_routine z0l, span_routine z1, span_routine z2, int flags) {
    span_routine_row &row = span_routine_table[index];
    row.routines[0][0] = z0p;
    row.routines[0][1] = z0l;
    row.routines[1][0] = row.routines[1][1] = z1;
    row.routines[2][0] = row.routines[2][1] = z2;
    row.whole_polygon = 0;
    row.flags = flags;
}

}  // namespace

std::uint32_t depth_to_z(double q, double near_distance) {
    double z = -q * near_distance * 4294967295.0;
    if (!(z > 0.0)) return 0;
    if (z >= 4294967295.0) return 0xffffffffu;
    return static_cast<std::uint32_t>(z);
}

void init_draw_y_line_table() {
    // Every row draws flat colours unless it is one of the bitmap rows below.
    for (int i = 0; i < span_table_rows; ++i)
        set_row(i, draw_y_line_color, draw_y_line_color, draw_y_line_color_semi_zbuff, draw_y_line_color_full_zbuff, 0);
    const bitmap_routines &r = routines_for_this_processor();
    for (int mode = 0; mode < 2; ++mode) {
        set_row(DRAW_TYPE_BITMAP * 3 + mode, r.shaded, r.shaded_linear, r.semi, r.full, 1);
        set_row(DRAW_TYPE_TRANSPARENT_BITMAP * 3 + mode, r.shaded, r.shaded_linear, r.semi_transparent, r.full, 1);
    }
    set_row(DRAW_TYPE_BITMAP * 3 + 2, draw_y_line_color, draw_y_line_color, draw_y_line_color_semi_zbuff,
            draw_y_line_color_full_zbuff, 1);
    set_row(DRAW_TYPE_TRANSPARENT_BITMAP * 3 + 2, draw_y_line_color, draw_y_line_color,
            draw_y_line_color_semi_zbuff, draw_y_line_color_full_zbuff, 1);
    set_row(wire_frame_row, draw_y_line_wire_frame, draw_y_line_wire_frame, draw_y_line_wire_frame,
            draw_y_line_wire_frame, 0);
}

void select_mip_level(fill_poly_bag *bag, double start_px, double row_py) {
    if (!(bag->row_flags & 1) || !bag->poly || !bag->poly->bitmap) return;
    const bitmap_texture *bitmap = bag->poly->bitmap;
    const jbm_info *chosen = &bitmap->image;
    double d = bag->span_length - 1;
    auto unit_at = [bag, row_py](double px, double *u, double *v) {
        const double *q = bag->depth_gradients, *ug = bag->unit_u_gradients, *vg = bag->unit_v_gradients;
        double qv = px * q[0] + row_py * q[1] + q[2];
        *u = (px * ug[0] + row_py * ug[1] + ug[2]) / qv;
        *v = (px * vg[0] + row_py * vg[1] + vg[2]) / qv;
    };
    double u0, v0, u1, v1;
    unit_at(start_px, &u0, &v0);
    unit_at(start_px + d, &u1, &v1);
    double a = bitmap->aspect > 0 ? bitmap->aspect : 1.0;
    double m = (u1 - u0) * a * (u1 - u0) * a + (v1 - v0) * (v1 - v0);
    if (m >= 1e-10) {
        double p = std::sqrt(d * d / m);
        double t = std::trunc(p + 0.5) * load_options.mipmap_level_factor;
        for (const mipmap_level *level = bitmap->mipmap_levels; level; level = level->next) {
            if (!level->image || level->image->height < t) break;
            chosen = level->image;
        }
    }
    bag->texels = chosen->data ? chosen->data + jbm_header_size : nullptr;
    bag->palettes = chosen->palettes.levels;
    bag->bitmap_width = chosen->width;
    bag->bitmap_height = chosen->height;
    bag->transparent_index = chosen->transparent_index;
    for (int i = 0; i < 3; ++i) {
        bag->u_gradients[i] = bag->unit_u_gradients[i] * chosen->width;
        bag->v_gradients[i] = bag->unit_v_gradients[i] * chosen->height;
    }
}

void draw_y_line_upper(double first_px, double last_px, double row_py, fill_poly_bag *bag) {
    int c0 = static_cast<int>(first_px - 0.5) + bag->centre_x;
    int c1 = static_cast<int>(last_px - 0.5) + bag->centre_x;
    int r = bag->centre_y - static_cast<int>(row_py + 0.5);
    if (c0 < 0 || c1 >= bag->picture_width || r < 0 || r >= bag->picture_height) {
        report_error(1, "draw_y_line: screen cords out of range\n");
        return;
    }
    long d = static_cast<long>(r) * bag->row_stride + c0;
    long d_end = d + (c1 - c0);
    const int zmode = render_settings.zbuffer_mode;
    if (zmode != 2) {
        if (!bag->coverage_cells) return;
        const std::uint32_t *cov = bag->coverage_cells;
        long front = d, back = d_end;
        // Covered pixels at the front and back, a whole word at a time where the span allows.
        while (front <= back) {
            if ((front & 31) == 0 && back - front >= 31 && cov[front >> 5] == 0xffffffffu) front += 32;
            else if (covered(bag, front)) ++front;
            else break;
        }
        if (front > back) return;  // hidden by nearer polygons
        while (back > front) {
            if ((back & 31) == 31 && back - front >= 31 && cov[back >> 5] == 0xffffffffu) back -= 32;
            else if (covered(bag, back)) --back;
            else break;
        }
        first_px += front - d;
        c0 += static_cast<int>(front - d);
        c1 -= static_cast<int>(d_end - back);
        d = front;
        d_end = back;
        bag->coverage_word = bag->coverage_cells + (d >> 5);
        bag->coverage_bit = static_cast<int>(d & 31);
        bag->span_uncovered = 1;
        for (long i = d; i <= d_end; ++i)
            if (covered(bag, i)) {
                bag->span_uncovered = 0;
                break;
            }
    }
    if (c0 > c1) {
        report_error(1, "draw_y_line_upper: fatal error !\n");
        return;
    }
    bag->span_length = c1 - c0 + 1;
    if (d < 0 || d >= static_cast<long>(bag->picture_height) * bag->row_stride + bag->picture_width) {
        report_error(1, "draw_y_line_upper: Internal ERROR. zbuffer address calculation is out of range\n");
        return;
    }
    bag->destination = bag->picture + d;
    if (zmode == 1 || zmode == 2) {
        draw_buffer *zb = bag->zbuffer;
        long cell = static_cast<long>(r) * zb->width + zb->picture_offset + c0;
        if (!zb->cells || cell < 0 || cell + bag->span_length > static_cast<long>(zb->capacity)) {
            report_error(1, "draw_y_line_upper: Internal ERROR. zbuffer address calculation is out of range\n");
            return;
        }
        bag->z_cursor = static_cast<std::uint32_t *>(zb->cells) + cell;
    }
    if (!bag->prepared)
        prepare_for_interpolation(bag, bag->poly, bag->clip_points, bag->camera_points, bag->screen_points);
    if (bag->poly && bag->poly->bitmap && bag->poly->bitmap->mipmap_levels) select_mip_level(bag, first_px, row_py);
    // While the speed database is built, what lies behind glass counts as seen: glass hides nothing.
    if (speed_database.building && bag->poly && bag->poly->translucent) return;
    bag->span_drawn_opaque = 0;
    int z = zmode < 0 || zmode > 2 ? 0 : zmode;
    if (bag->span_length > bag->step) bag->routine(first_px, row_py, bag);
    else bag->row->routines[z][1](first_px, row_py, bag);
    if (bag->span_drawn_opaque && zmode != 2)
        for (long i = d; i <= d_end; ++i) cover(bag, i);
}
