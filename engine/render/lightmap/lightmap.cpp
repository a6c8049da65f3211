#include "render/lightmap/lightmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/collision/collision.h"
#include "core/collision/segment_index.h"
#include "core/frame/world_stamp.h"
#include "core/lights/light.h"
#include "core/log/host_progress.h"
#include "core/log/report.h"
#include "core/log/report_held.h"
#include "core/math/interpolation.h"
#include "core/math/scalar.h"
#include "core/memory/alloc.h"
#include "core/memory/checked_size.h"
#include "core/polygons/polygon.h"
#include "core/system/worker_pool.h"
#include "core/world/world_state.h"
#include "formats/bmp/winbmp.h"

namespace {

// Rows between two reports to the host.
constexpr long long rows_per_report = 4;
// The texels made between two looks of the calling thread at the host (a batch, in whole reports'
// rows), and the texels a worker takes at a time.
constexpr long long texels_per_batch = 4096;
constexpr long long texels_per_chunk = 16;
bool stop_asked = false;
long long rows_base = 0, rows_span = 0, rows_total = 0;
int workers_of_last_map = 0;

// The point coordinates that give u and v for each projection code, and the axis left out.
constexpr int u_axis[3] = {COORD_X, COORD_X, COORD_Y};
constexpr int v_axis[3] = {COORD_Y, COORD_Z, COORD_Z};
constexpr int left_out[3] = {COORD_Z, COORD_Y, COORD_X};

int projection_code(const double *n) {
    const double x = std::fabs(n[0]), y = std::fabs(n[1]), z = std::fabs(n[2]);
    if (y >= z && y >= x) return 1;
    if (x >= y && x >= z) return 2;
    return 0;
}

// The coordinate `index` of every point set from the axis coordinate, 0 at its smallest and 1 at
// its largest over the polygon.
int map_axis(polygon *poly, int axis, int index, const char *internal_error) {
    point *low = polygon_get_point_with_min_coord(poly, axis);
    point *high = polygon_get_point_with_max_coord(poly, axis);
    point *middle = polygon_get_middle_point_by_coord(poly, axis, low, high);
    const double lo = point_coord(low, axis), range = point_coord(high, axis) - lo;
    if (!middle || range == 0) {
        reportf("%s", internal_error);
        return -1;
    }
    point_coord(low, index) = 0;
    point_coord(high, index) = 1;
    point_coord(middle, index) = (point_coord(middle, axis) - lo) / range;
    return polygon_set_texture_coord_according_to_three_points(poly, index, low, high, middle);
}

struct normal_equations {
    double eq[3][4];
    int type[3] = {-1, -1, -1};
};

// The three normal bytes spread over the polygon through its first three points.
normal_equations fit_normals(const polygon *poly) {
    normal_equations n;
    double points[9];
    const point *q = poly->points;
    for (int i = 0; i < 3 && q; ++i, q = q->next) {
        points[3 * i] = q->x;
        points[3 * i + 1] = q->y;
        points[3 * i + 2] = q->z;
    }
    for (int k = 0; k < 3; ++k) {
        double values[3];
        q = poly->points;
        for (int i = 0; i < 3 && q; ++i, q = q->next) values[i] = q->normal[k];
        n.type[k] = calculate_polygon_interpolation_equation(points, values, poly->plane, n.eq[k]);
    }
    return n;
}

void sample_normal(const normal_equations &n, const polygon *poly, const double *p, std::int8_t *out) {
    bool any = false;
    for (int k = 0; k < 3; ++k) {
        double v = n.type[k] >= 0 ? get_interpolated_value_using_equation(p, n.eq[k], n.type[k]) : 0;
        v = v > 127 ? 127 : v < -127 ? -127 : v;
        out[k] = static_cast<std::int8_t>(std::lround(v));
        any = any || out[k] != 0;
    }
    if (!any)
        for (int k = 0; k < 3; ++k) out[k] = static_cast<std::int8_t>(std::lround(poly->plane[k] * 127));
}

// What the texels of one map read, taken by the calling thread before they are made: the texels'
// grid on the polygon's plane, its normals, and the world's enabled lights as they fall on it. The
// texels are made from nothing else, and write nothing but their own bytes.
struct map_work {
    const polygon *poly;
    double K[3], M[3], N[3];  // the corner, and the steps along a row and from row to row
    long long width;
    normal_equations normals;
    polygon_light_terms terms;
    std::vector<light_in_space> lights;
    unsigned char *texels;
};

// Every light of the world that is not disabled, as activating it on the polygon alone with
// LIGHT_ADD lights it (its own ray tracing, or the map's), in the list's order. The view is the
// current camera's.
void take_lights(map_work &m, int ray_tracing) {
    double view[3] = {1, 0, 0};
    if (camera *c = get_current_camera()) camera_get_direction(c, view);
    m.terms = polygon_light_terms_of(m.poly, LIGHT_ADD);
    m.lights.clear();
    for (const light *l = world_lists.lights; l; l = l->next) {
        if (l->disabled) continue;
        light_in_space lit;
        if (light_into_polygon_space(lit, l, m.terms, view, ray_tracing == 1 || l->ray_tracing)) m.lights.push_back(lit);
    }
}

// One texel: the light the lights add at its centre, as a point there with the interpolated normal
// and no colour of its own would get it.
void make_texel(const map_work &m, long long row, long long column, segment_scratch &scratch) {
    const double at[3] = {m.K[0] + (column + 0.5) * m.M[0] + (row + 0.5) * m.N[0],
                          m.K[1] + (column + 0.5) * m.M[1] + (row + 0.5) * m.N[1],
                          m.K[2] + (column + 0.5) * m.M[2] + (row + 0.5) * m.N[2]};
    const double *n = m.poly->plane;
    if (std::fabs(n[0] * at[0] + n[1] * at[1] + n[2] * at[2] + n[3]) > 1e-6)
        reportf("polygon_create_lightmap_rgb24: Internal error, sample point in not on the polygon !!!\n");
    std::int8_t normal[3];
    sample_normal(m.normals, m.poly, at, normal);
    int rgb[3] = {0, 0, 0};
    for (const light_in_space &lit : m.lights) light_add_at_point(rgb, at, normal, m.terms, lit, scratch);
    unsigned char *t = m.texels + (row * m.width + column) * 3;
    for (int k = 0; k < 3; ++k) t[k] = static_cast<unsigned char>(rgb[k]);
}

// The workers' memory, kept from map to map; grown by the calling thread.
std::vector<std::unique_ptr<segment_scratch>> &worker_scratch() {
    static std::vector<std::unique_ptr<segment_scratch>> scratch;
    return scratch;
}

// Makes the texels of rows [first, end) in chunks that every worker takes as it comes, in no set
// order. What the texels report comes back in the texels' order, each text tagged with its texel.
// `chunks_done` counts each worker's chunks.
std::vector<reports_held::held> make_rows(const map_work &m, long long first, long long end, std::vector<int> &chunks_done) {
    const long long texels = (end - first) * m.width;
    const long long chunks = (texels + texels_per_chunk - 1) / texels_per_chunk;
    const int workers = vx_pool::worker_threads();
    auto &scratch = worker_scratch();
    while (static_cast<int>(scratch.size()) < workers) scratch.push_back(std::make_unique<segment_scratch>());
    // Nothing changes the world while the rows are made: the polygons that decided the last rays
    // from each light serve the next, and are forgotten before anything may change.
    for (auto &s : scratch) {
        s->keep_deciders = true;
        s->deciders.clear();
    }
    chunks_done.resize(std::max(chunks_done.size(), static_cast<std::size_t>(workers)), 0);
    std::vector<std::vector<reports_held::held>> reports(static_cast<std::size_t>(chunks));
    vx_pool::run_chunks(chunks, [&](long long chunk, int worker) {
        reports_held held;
        segment_scratch &mine = *scratch[static_cast<std::size_t>(worker)];
        const long long from = first * m.width + chunk * texels_per_chunk;
        const long long to = std::min(from + texels_per_chunk, end * m.width);
        for (long long texel = from; texel < to; ++texel) {
            held.tag(texel);
            make_texel(m, texel / m.width, texel % m.width, mine);
        }
        ++chunks_done[static_cast<std::size_t>(worker)];
        reports[static_cast<std::size_t>(chunk)] = held.take();
    });
    std::vector<reports_held::held> all;
    for (auto &r : reports) all.insert(all.end(), std::make_move_iterator(r.begin()), std::make_move_iterator(r.end()));
    return all;
}

}  // namespace

int polygon_set_texture_coord_according_to_three_points(polygon *poly, int index, const point *a, const point *b,
                                                        const point *c) {
    double points[9], values[3];
    int found = 0;
    for (const point *q = poly->points; q && found < 3; q = q->next) {
        if (q != a && q != b && q != c) continue;
        points[3 * found] = q->x;
        points[3 * found + 1] = q->y;
        points[3 * found + 2] = q->z;
        values[found++] = point_coord(q, index);
    }
    if (found < 3) {
        reportf("polygon_set_texture_coord_according_to_three_points: internal error1\n");
        return -1;
    }
    double eq[4];
    const int type = calculate_polygon_interpolation_equation(points, values, poly->plane, eq);
    if (type < 0) {
        reportf("polygon_set_texture_coord_according_to_three_points: internal error 2\n");
        return -1;
    }
    for (point *q = poly->points; q; q = q->next) {
        const double p[3] = {q->x, q->y, q->z};
        point_coord(q, index) = get_interpolated_value_using_equation(p, eq, type);
    }
    return 0;
}

int polygon_set_texture_coords(polygon *poly, int set) {
    if (!poly || poly->num_points < 3 || (set != LIGHTMAP_SET_BITMAP && set != LIGHTMAP_SET_SECOND_BITMAP)) {
        reportf("polygon_set_texture_coords: bad polygon\n");
        return -1;
    }
    const int code = projection_code(poly->plane);
    if (map_axis(poly, u_axis[code], set, "polygon_set_texture_coords: internal error\n") != 0) return -1;
    if (map_axis(poly, v_axis[code], set + 1, "polygon_set_texture_coords: internal error 2\n") != 0) return -1;
    return code;
}

void lightmap_report_rows(long long base, long long span, long long total) {
    rows_base = base;
    rows_span = span;
    rows_total = total;
}
bool lightmap_stop_asked() { return stop_asked; }
void lightmap_clear_stop() { stop_asked = false; }

int polygon_create_lightmap_rgb24(polygon *poly, int max_size, int min_texels, double texel_size, int set,
                                  int ray_tracing, unsigned char **pixels, int *width, int *height) {
    if (max_size <= 0 || min_texels <= 0 || !(texel_size >= 0) || !pixels || !width || !height) return -1;
    const int code = polygon_set_texture_coords(poly, set);
    if (code < 0) return -1;
    *pixels = nullptr;
    *width = *height = 0;

    const int p = u_axis[code], q = v_axis[code], r = left_out[code];
    const double *n = poly->plane;
    if (n[r] == 0) {
        reportf("polygon_create_lightmap_rgb24: internal error1\n");
        return -1;
    }
    const point *min_u = polygon_get_point_with_min_coord(poly, set);
    const point *max_u = polygon_get_point_with_max_coord(poly, set);
    const point *min_v = polygon_get_point_with_min_coord(poly, set + 1);
    const point *max_v = polygon_get_point_with_max_coord(poly, set + 1);
    auto on_plane = [&](double a, double b, double *out) {
        out[p] = a;
        out[q] = b;
        out[r] = (-n[p] * a - n[q] * b - n[3]) / n[r];
    };
    double K[3], U[3], V[3];
    on_plane(point_coord(min_u, p), point_coord(min_v, q), K);
    on_plane(point_coord(max_u, p), point_coord(min_v, q), U);
    on_plane(point_coord(min_u, p), point_coord(max_v, q), V);
    double M[3], N[3];
    for (int k = 0; k < 3; ++k) {
        M[k] = U[k] - K[k];
        N[k] = V[k] - K[k];
    }

    long long w = max_size, h = max_size;
    if (texel_size != 0) {
        auto side = [&](const double *d) {
            const double texels = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / texel_size;
            const int n_texels = !(texels < 1073741824.0) ? 1073741824 : static_cast<int>(texels);  // NaN too
            const long long s = texture_get_power_of_two_number(n_texels, 32);
            return s < max_size ? s : max_size;
        };
        w = side(M);
        h = side(N);
    }
    if (w * h < min_texels) return 1;  // both at most 2^31: no overflow
    long long bytes;
    if (!checked_size(w * h, 3, 0, 0x7fffffffLL, &bytes)) {
        reportf("polygon_create_lightmap_rgb24: a light map of %lld x %lld texels is too large\n", w, h);
        return -1;
    }
    auto *texels = static_cast<unsigned char *>(j_alloc(static_cast<std::size_t>(bytes)));
    if (!texels) return -1;
    for (int k = 0; k < 3; ++k) {
        M[k] /= static_cast<double>(w);
        N[k] /= static_cast<double>(h);
    }
    map_work m{poly, {K[0], K[1], K[2]}, {M[0], M[1], M[2]}, {N[0], N[1], N[2]}, w, fit_normals(poly), {}, {}, texels};
    // Whatever ends the map, the generator's switch and the texels of a map that is not made.
    struct finish {
        int saved = light_map_in_progress;
        unsigned char *texels;
        ~finish() {
            light_map_in_progress = saved;
            j_free(texels);
        }
    } done{light_map_in_progress, texels};
    light_map_in_progress = 1;
    // The shadow rays of the texels test the polygons near each ray.
    bsp_node *main_root = world_lists.main_module ? world_lists.main_module->bsp_root : nullptr;
    const segment_index_use near_rays(main_root);
    // The texels are made in batches of rows on every worker; between two batches the calling thread
    // alone hands on their reports and tells the host of the rows made, row after row, as a map made
    // row by row on one thread would: every few rows, the rows before made. A stop ends the map
    // there. A host's call that changes the world (its exports move the world's stamp) is in every
    // texel from the next row on: those of the batch are made again.
    auto report_point = [&](long long row) { return rows_total > 0 && row > 0 && row % rows_per_report == 0; };
    const long long batch_rows =
        std::max(rows_per_report, (texels_per_batch / w + rows_per_report - 1) / rows_per_report * rows_per_report);
    std::vector<int> chunks_done;
    for (long long row = 0; row < h;) {
        long long end = std::min(h, row + batch_rows);
        take_lights(m, ray_tracing);
        segment_index_prepare(main_root);
        const vx_frame::world_stamp world = vx_frame::world_stamp::now();
        const std::vector<reports_held::held> reports = make_rows(m, row, end, chunks_done);
        std::size_t next_report = 0;
        bool changed = false;
        for (long long r = row; r < end && !changed; ++r) {
            if (r > row && report_point(r)) {
                if (host_progress_advance(rows_base + r * rows_span / h, rows_total)) {
                    stop_asked = true;
                    return -1;
                }
                if (!world.still_current()) {
                    end = r;
                    changed = true;
                    break;
                }
            }
            for (; next_report < reports.size() && reports[next_report].tag < (r + 1) * w; ++next_report)
                report_error(reports[next_report].severity, reports[next_report].text.c_str());
        }
        if (!changed && end < h && report_point(end) &&
            host_progress_advance(rows_base + end * rows_span / h, rows_total)) {
            stop_asked = true;
            return -1;
        }
        row = end;
    }
    workers_of_last_map = static_cast<int>(std::count_if(chunks_done.begin(), chunks_done.end(), [](int c) { return c > 0; }));
    done.texels = nullptr;
    *pixels = texels;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return 0;
}

int lightmap_workers_of_last_map() { return workers_of_last_map; }

unsigned char *polygon_create_lightmap_image(polygon *poly, int max_size, int min_texels, double texel_size, int set,
                                             int ray_tracing) {
    unsigned char *pixels = nullptr;
    int w = 0, h = 0;
    if (polygon_create_lightmap_rgb24(poly, max_size, min_texels, texel_size, set, ray_tracing, &pixels, &w, &h) != 0)
        return nullptr;
    unsigned char *image = winbmp_init_bitmap_using_rgb24_buffer(w, h, pixels);
    j_free(pixels);
    return image;
}

int polygon_create_lightmap_file(const char *path, polygon *poly, int max_size, int min_texels, double texel_size,
                                 int set, int ray_tracing) {
    unsigned char *image = polygon_create_lightmap_image(poly, max_size, min_texels, texel_size, set, ray_tracing);
    if (!image) return -1;
    const int result = winbmp_write_file(path, image);
    j_free(image);
    return result;
}
