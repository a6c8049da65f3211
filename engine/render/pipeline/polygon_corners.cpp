#include "render/pipeline/polygon_corners.h"

#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/camera/camera.h"
#include "core/polygons/point.h"
#include "render/pipeline/pixel_rows.h"
#include "render/pipeline/polygon_pipeline.h"

// The helpers below pass 256-bit vectors by value; they are always inlined into the build for the
// processor that has them, so no call ever passes one (the compiler warns of the calling convention
// all the same).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// N corners in one vector. The code is written once with the compiler's vector types and built
// twice: for the x86-64 baseline (two corners, SSE2) and for processors with AVX2 (four). Neither
// build may form multiply-adds (neither target has them), so each value is rounded exactly as the
// one-point routines round it.
template <int N>
struct lanes {
    typedef double values __attribute__((vector_size(8 * N)));
    typedef long long mask __attribute__((vector_size(8 * N)));
};

template <int N>
inline __attribute__((always_inline)) typename lanes<N>::values load(const double *at) {
    typename lanes<N>::values v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

template <int N>
inline __attribute__((always_inline)) void store(double *at, typename lanes<N>::values v) {
    std::memcpy(at, &v, sizeof v);
}

template <int N>
inline __attribute__((always_inline)) typename lanes<N>::values all_of(double value) {
    typename lanes<N>::values v;
    for (int i = 0; i < N; ++i) v[i] = value;
    return v;
}

// Whether every lane's mask is set, and whether any is.
template <int N>
inline __attribute__((always_inline)) bool all_set(typename lanes<N>::mask m) {
    long long both = m[0];
    for (int i = 1; i < N; ++i) both &= m[i];
    return both != 0;
}

template <int N>
inline __attribute__((always_inline)) bool any_set(typename lanes<N>::mask m) {
    long long either = m[0];
    for (int i = 1; i < N; ++i) either |= m[i];
    return either != 0;
}

// One bit per lane whose mask is set.
template <int N>
inline __attribute__((always_inline)) unsigned bits_of(typename lanes<N>::mask m) {
    unsigned b = 0;
    for (int i = 0; i < N; ++i) b |= static_cast<unsigned>(m[i] & 1) << i;
    return b;
}

// The plane's value ((a x + b y) + c z) + d at N corners, compared with the clip's 1e-6.
// (`plane` holds each coefficient four times.)
template <int N>
inline __attribute__((always_inline)) typename lanes<N>::mask in_front(const double (*plane)[4],
                                                                        const polygon_corners &c, int i) {
    using V = typename lanes<N>::values;
    const V s = ((load<N>(plane[0]) * load<N>(c.x + i) + load<N>(plane[1]) * load<N>(c.y + i)) +
                 load<N>(plane[2]) * load<N>(c.z + i)) +
                load<N>(plane[3]);
    return s > all_of<N>(1e-6);
}

// x, y and z of N points, each vector built in registers: a vector load of values stored one by one
// waits until the stores reach the cache.
template <int N>
inline __attribute__((always_inline)) void store_points(polygon_corners &c, int at, const point *const *q) {
    using V = typename lanes<N>::values;
    if constexpr (N == 2) {
        store<N>(c.x + at, V{q[0]->x, q[1]->x});
        store<N>(c.y + at, V{q[0]->y, q[1]->y});
        store<N>(c.z + at, V{q[0]->z, q[1]->z});
    } else {
        static_assert(N == 4);
        store<N>(c.x + at, V{q[0]->x, q[1]->x, q[2]->x, q[3]->x});
        store<N>(c.y + at, V{q[0]->y, q[1]->y, q[2]->y, q[3]->y});
        store<N>(c.z + at, V{q[0]->z, q[1]->z, q[2]->z, q[3]->z});
    }
}

// The corners of the chain, N at a time, the last one repeated to a whole group of four.
template <int N>
inline __attribute__((always_inline)) bool gather_body(const point *p, polygon_corners &c) {
    int n = 0, at = 0;
    const point *last = p;
    for (; p || at % 4 != 0; at += N) {
        if (at == polygon_corners::capacity) return !p;
        const point *q[N];
        for (int l = 0; l < N; ++l) {
            if (p) {
                last = p;
                p = p->next;
                ++n;
            }
            q[l] = last;
        }
        store_points<N>(c, at, q);
    }
    c.count = n;
    return true;
}

// The tests and the projection of gathered corners, N at a time.
template <int N>
inline __attribute__((always_inline)) corner_verdict judge(const polygon_corners &c, const corner_view &view,
                                                           const double *fade_plane, polygon_corners &seen,
                                                           double *sx, double *sy) {
    using V = typename lanes<N>::values;
    using M = typename lanes<N>::mask;
    const int n = c.count;
    const int end = n;  // of the loops over the corners
    double fade[4][4];
    const int plane_count = fade_plane ? FRUSTUM_PLANES + 1 : FRUSTUM_PLANES;
    if (fade_plane)
        for (int i = 0; i < 4; ++i) store<N>(fade[i], all_of<N>(fade_plane[i]));
    auto plane = [&view, &fade](int k) { return k < FRUSTUM_PLANES ? view.planes[k] : fade; };
    // Nearly every polygon lies in front of every plane: one test of all the planes at once...
    M every = ~M{};
    for (int k = 0; k < plane_count; ++k)
        for (int i = 0; i < end; i += N) every &= in_front<N>(plane(k), c, i);
    if (!all_set<N>(every)) {
        // ... and for the rest the plane order of the clip: the first plane that some corners do
        // not lie in front of decides.
        const unsigned all = (1u << n) - 1;
        for (int k = 0; k < plane_count; ++k) {
            unsigned front = 0;
            for (int i = 0; i < end; i += N) front |= bits_of<N>(in_front<N>(plane(k), c, i)) << i;
            front &= all;
            if (front != all) return front == 0 ? corner_verdict::outside : corner_verdict::crossing;
        }
    }
    if (!view.rigid) return corner_verdict::inside;
    const double (*m)[4] = view.matrix;
    const double (*k)[4] = view.projection;
    seen.count = n;
    M bad = {};
    // The lowest and highest py, and whether every py is a finite number.
    V low = all_of<N>(__builtin_inf()), high = all_of<N>(-__builtin_inf());
    M finite = ~M{};
    for (int i = 0; i < end; i += N) {
        // x m0 + y m4 + z m8 + m12, added from the left, for each of the three axes.
        const V x = load<N>(c.x + i), y = load<N>(c.y + i), z = load<N>(c.z + i);
        const V cx = ((x * load<N>(m[0]) + y * load<N>(m[3])) + z * load<N>(m[6])) + load<N>(m[9]);
        const V cy = ((x * load<N>(m[1]) + y * load<N>(m[4])) + z * load<N>(m[7])) + load<N>(m[10]);
        const V cz = ((x * load<N>(m[2]) + y * load<N>(m[5])) + z * load<N>(m[8])) + load<N>(m[11]);
        store<N>(seen.x + i, cx);
        store<N>(seen.y + i, cy);
        store<N>(seen.z + i, cz);
        V px, py;
        if (view.perspective) {
            // sx = (f y) / x and sy = (f z) / x; a corner nearer than the near distance fails.
            const V f = load<N>(k[0]);
            px = (f * cy) / cx;
            py = (f * cz) / cx;
            bad |= (cx - load<N>(k[1])) > load<N>(k[2]);
        } else {
            // sx = y scale_x and sy = z scale_y, on the picture: 0 <= centre + sx < width and
            // 0 <= centre - sy < height (a value that is not a number is not).
            px = cy * load<N>(k[0]);
            py = cz * load<N>(k[1]);
            const V at_x = load<N>(k[2]) + px, at_y = load<N>(k[3]) - py, zero = all_of<N>(0.0);
            bad |= ~((at_x >= zero) & (at_x < load<N>(k[4])) & (at_y >= zero) & (at_y < load<N>(k[5])));
        }
        store<N>(sx + i, px);
        store<N>(sy + i, py);
        finite &= (py - py) == all_of<N>(0.0);
        low = py < low ? py : low;
        high = py > high ? py : high;
    }
    if (any_set<N>(bad)) return corner_verdict::inside;
    // A py that is not a finite number leaves the fill to decide (the padding repeats a corner).
    if (!all_set<N>(finite)) return corner_verdict::projected;
    double lowest = low[0], highest = high[0];
    for (int l = 1; l < N; ++l) {
        lowest = low[l] < lowest ? low[l] : lowest;
        highest = high[l] > highest ? high[l] : highest;
    }
    return rows_between(lowest, highest, sy, 1, n) ? corner_verdict::projected : corner_verdict::no_row;
}

template <int N>
inline __attribute__((always_inline)) corner_verdict pass_body(const point *first, polygon_corners &c,
                                                               const corner_view &view, const double *fade_plane,
                                                               polygon_corners &seen, double *sx, double *sy) {
    if (!gather_body<N>(first, c)) return corner_verdict::too_many;
    if (c.count < 3) return corner_verdict::outside;
    return judge<N>(c, view, fade_plane, seen, sx, sy);
}

corner_verdict pass_narrow(const point *first, polygon_corners &c, const corner_view &view, const double *fade_plane,
                           polygon_corners &seen, double *sx, double *sy) {
    return pass_body<2>(first, c, view, fade_plane, seen, sx, sy);
}

#if defined(__x86_64__)
// The lanes (one bit each) of four corners lying in front of a plane whose a, b, c and d are each
// repeated four times: ((a x + b y) + c z) + d > 1e-6.
__attribute__((target("avx2"), always_inline)) inline int lanes_in_front(const double (*plane)[4], __m256d x, __m256d y,
                                                                          __m256d z) {
    const __m256d s = _mm256_add_pd(
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(plane[0]), x), _mm256_mul_pd(_mm256_load_pd(plane[1]), y)),
                      _mm256_mul_pd(_mm256_load_pd(plane[2]), z)),
        _mm256_load_pd(plane[3]));
    return _mm256_movemask_pd(_mm256_cmp_pd(s, _mm256_set1_pd(1e-6), _CMP_GT_OQ));
}

// x a + y b + z c + d, added from the left, at four corners.
__attribute__((target("avx2"), always_inline)) inline __m256d matrix_row(__m256d x, __m256d y, __m256d z,
                                                                         const double *a, const double *b,
                                                                         const double *c, const double *d) {
    return _mm256_add_pd(
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(x, _mm256_load_pd(a)), _mm256_mul_pd(y, _mm256_load_pd(b))),
                      _mm256_mul_pd(z, _mm256_load_pd(c))),
        _mm256_load_pd(d));
}

// A polygon of three or four corners, the most common by far, held in registers from its points to
// its verdict: the same operations in the same order as judge<4>, with the lane masks read in
// one instruction each.
__attribute__((target("avx2"), always_inline)) inline corner_verdict pass_small(const point *const *q, int n, polygon_corners &c,
                                                          const corner_view &view, const double *fade_plane,
                                                          polygon_corners &seen, double *sx, double *sy) {
    const __m256d x = _mm256_setr_pd(q[0]->x, q[1]->x, q[2]->x, q[3]->x);
    const __m256d y = _mm256_setr_pd(q[0]->y, q[1]->y, q[2]->y, q[3]->y);
    const __m256d z = _mm256_setr_pd(q[0]->z, q[1]->z, q[2]->z, q[3]->z);
    _mm256_store_pd(c.x, x);
    _mm256_store_pd(c.y, y);
    _mm256_store_pd(c.z, z);
    c.count = n;
    alignas(32) double fade[4][4];
    int front[FRUSTUM_PLANES + 1];
    int plane_count = FRUSTUM_PLANES;
    static_assert(FRUSTUM_PLANES == 5);
    front[0] = lanes_in_front(view.planes[0], x, y, z);
    front[1] = lanes_in_front(view.planes[1], x, y, z);
    front[2] = lanes_in_front(view.planes[2], x, y, z);
    front[3] = lanes_in_front(view.planes[3], x, y, z);
    front[4] = lanes_in_front(view.planes[4], x, y, z);
    int every = front[0] & front[1] & front[2] & front[3] & front[4];
    if (fade_plane) {
        for (int i = 0; i < 4; ++i) _mm256_store_pd(fade[i], _mm256_set1_pd(fade_plane[i]));
        every &= front[plane_count++] = lanes_in_front(fade, x, y, z);
    }
    // Nearly every polygon lies in front of every plane; for the rest the plane order of the clip:
    // the first plane that some corners do not lie in front of decides (the padding lane repeats
    // the last corner).
    const int all = (1 << n) - 1;
    if ((every & all) != all)
        for (int k = 0; k < plane_count; ++k)
            if ((front[k] & all) != all)
                return (front[k] & all) == 0 ? corner_verdict::outside : corner_verdict::crossing;
    if (!view.rigid) return corner_verdict::inside;
    const double (*m)[4] = view.matrix;
    const double (*k)[4] = view.projection;
    const __m256d cx = matrix_row(x, y, z, m[0], m[3], m[6], m[9]);
    const __m256d cy = matrix_row(x, y, z, m[1], m[4], m[7], m[10]);
    const __m256d cz = matrix_row(x, y, z, m[2], m[5], m[8], m[11]);
    _mm256_store_pd(seen.x, cx);
    _mm256_store_pd(seen.y, cy);
    _mm256_store_pd(seen.z, cz);
    seen.count = n;
    __m256d px, py;
    int bad;
    if (view.perspective) {
        const __m256d f = _mm256_load_pd(k[0]);
        px = _mm256_div_pd(_mm256_mul_pd(f, cy), cx);
        py = _mm256_div_pd(_mm256_mul_pd(f, cz), cx);
        bad = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_sub_pd(cx, _mm256_load_pd(k[1])), _mm256_load_pd(k[2]), _CMP_GT_OQ));
    } else {
        px = _mm256_mul_pd(cy, _mm256_load_pd(k[0]));
        py = _mm256_mul_pd(cz, _mm256_load_pd(k[1]));
        const __m256d at_x = _mm256_add_pd(_mm256_load_pd(k[2]), px), at_y = _mm256_sub_pd(_mm256_load_pd(k[3]), py);
        const __m256d zero = _mm256_setzero_pd();
        const __m256d on = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(at_x, zero, _CMP_GE_OQ), _mm256_cmp_pd(at_x, _mm256_load_pd(k[4]), _CMP_LT_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(at_y, zero, _CMP_GE_OQ), _mm256_cmp_pd(at_y, _mm256_load_pd(k[5]), _CMP_LT_OQ)));
        bad = _mm256_movemask_pd(on) ^ 0xF;
    }
    _mm256_storeu_pd(sx, px);
    _mm256_storeu_pd(sy, py);
    if (bad) return corner_verdict::inside;
    // A py that is not a finite number leaves the fill to decide.
    if (_mm256_movemask_pd(_mm256_cmp_pd(_mm256_sub_pd(py, py), _mm256_setzero_pd(), _CMP_EQ_OQ)) != 0xF)
        return corner_verdict::projected;
    double lowest = sy[0], highest = sy[0];
#pragma GCC unroll 3
    for (int l = 1; l < 4; ++l) {
        lowest = sy[l] < lowest ? sy[l] : lowest;
        highest = sy[l] > highest ? sy[l] : highest;
    }
    return rows_between(lowest, highest, sy, 1, n) ? corner_verdict::projected : corner_verdict::no_row;
}

__attribute__((target("avx2"))) corner_verdict pass_wide(const point *first, polygon_corners &c,
                                                         const corner_view &view, const double *fade_plane,
                                                         polygon_corners &seen, double *sx, double *sy) {
    // Up to five links: whether the polygon has three or four corners, the padding repeating the
    // last one.
    const point *q[4] = {first, nullptr, nullptr, nullptr};
    if (first && (q[1] = first->next) && (q[2] = q[1]->next)) {
        q[3] = q[2]->next;
        if (!q[3]) {
            q[3] = q[2];
            return pass_small(q, 3, c, view, fade_plane, seen, sx, sy);
        }
        if (!q[3]->next) return pass_small(q, 4, c, view, fade_plane, seen, sx, sy);
    }
    return pass_body<4>(first, c, view, fade_plane, seen, sx, sy);
}

bool processor_has_wide_vectors() {
    __builtin_cpu_init();  // may run before the constructor that sets the feature bits
    return __builtin_cpu_supports("avx2");
}
#else
bool processor_has_wide_vectors() { return false; }
#endif

bool wide = processor_has_wide_vectors();

}  // namespace

void allow_wide_corners(bool allowed) { wide = allowed && processor_has_wide_vectors(); }
bool wide_corners_in_use() { return wide; }

bool moves_and_turns_only(const double *m) { return m[3] == 0.0 && m[7] == 0.0 && m[11] == 0.0 && m[15] == 1.0; }

void prepare_corner_view(corner_view &view, const camera *cam) {
    view.cam = cam;
    view.pass = pass_narrow;
#if defined(__x86_64__)
    if (wide) view.pass = pass_wide;
#endif
    auto spread = [](double *to, double value) {
        for (int i = 0; i < 4; ++i) to[i] = value;
    };
    for (int k = 0; k < FRUSTUM_PLANES; ++k)
        for (int i = 0; i < 4; ++i) spread(view.planes[k][i], cam->frustum[k].world_plane[i]);
    const double *m = cam->world_to_camera;
    static const int used[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    for (int i = 0; i < 12; ++i) spread(view.matrix[i], m[used[i]]);
    view.rigid = moves_and_turns_only(m);
    view.perspective = cam->perspective != 0;
    if (view.perspective) {
        const double values[3] = {cam->projection_distance, 0.0001, -cam->distance_from_eye};
        for (int i = 0; i < 3; ++i) spread(view.projection[i], values[i]);
    } else {
        const double values[6] = {cam->parallel_scale_x, cam->parallel_scale_y, static_cast<double>(cam->half_width),
                                  static_cast<double>(cam->half_height), static_cast<double>(cam->width),
                                  static_cast<double>(cam->height)};
        for (int i = 0; i < 6; ++i) spread(view.projection[i], values[i]);
    }
}
