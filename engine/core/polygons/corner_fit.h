#pragma once
// The coordinate correction's work on every corner of a polygon, on a copy of its corners: which
// texture coordinates are all zero, the fits of the five corrected coordinates over the corners
// projected onto two axes, and whether any value would change against its fit (one exact division
// per corner and coordinate: the value written is the fit's value to the bit). A drag runs it for
// every moved polygon at every step. Where the processor has two-lane double registers the work
// takes u with v and u2 with v2 in one register each (and brightness two corners at a time):
// every lane is rounded exactly as the same operation on its own would round it, and a divider
// takes a pair at about the cost of one. Elsewhere the same operations run one value at a time.
// The two give the same answers to the bit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/polygons/point.h"
#include "vornix_types.h"

// One double per corner, padded to an even count and aligned so that two corners load together,
// with room for the first two corners again after the last (a walk over the corners' triples then
// never wraps). The lane past an odd last corner holds whatever was left there: it may be worked
// on, never used.
constexpr int kCornerSlots = VORNIX_MAX_POINTS_IN_POLYGON + 2 + VORNIX_MAX_POINTS_IN_POLYGON % 2;
struct alignas(16) corner_values {
    double at[kCornerSlots];
};

// The corrected coordinates in the order the correction fits them: u, v, u2, v2, brightness.
constexpr int kCorrectedCount = 5;

// A polygon's corners copied out of its point list: the points, their positions (one array per
// axis: the fits project the corners onto two of them; the first two corners follow the last
// again) and the corrected coordinates, u with v and
// u2 with v2 side by side as in the point record.
struct corner_copy {
    int count = 0;
    point *points[VORNIX_MAX_POINTS_IN_POLYGON];
    corner_values axis[3];
    alignas(16) double uv[VORNIX_MAX_POINTS_IN_POLYGON][2];
    alignas(16) double uv2[VORNIX_MAX_POINTS_IN_POLYGON][2];
    corner_values brightness;

    // False when the list is longer than the copy can hold or disagrees with the point count.
    bool take(point *first, int num_points) {
        count = 0;
        for (point *p = first; p; p = p->next) {
            if (count == VORNIX_MAX_POINTS_IN_POLYGON) return false;
            points[count] = p;
            axis[0].at[count] = p->x;
            axis[1].at[count] = p->y;
            axis[2].at[count] = p->z;
            // Each pair in one move: read back whole, a pair stored as two halves waits for both.
            copy_pair(uv[count], p, offsetof(point, u));
            copy_pair(uv2[count], p, offsetof(point, u2));
            brightness.at[count] = p->brightness;
            ++count;
        }
        if (count >= 2)
            for (auto &along : axis) along.at[count] = along.at[0], along.at[count + 1] = along.at[1];
        return count == num_points;
    }
    // Coordinate n (0 u, 1 v, 2 u2, 3 v2, 4 brightness) of corner i.
    double value(int n, int i) const {
        switch (n) {
        case 0: return uv[i][0];
        case 1: return uv[i][1];
        case 2: return uv2[i][0];
        case 3: return uv2[i][1];
        default: return brightness.at[i];
        }
    }

private:
    static_assert(offsetof(point, v) == offsetof(point, u) + sizeof(double), "u and v lie side by side");
    static_assert(offsetof(point, v2) == offsetof(point, u2) + sizeof(double), "u2 and v2 lie side by side");
    static void copy_pair(double *to, const point *p, std::size_t offset) {
        std::memcpy(to, reinterpret_cast<const char *>(p) + offset, 2 * sizeof(double));
    }
};

// A coordinate fitted over the corners projected onto two axes: the plane a * first + b * second
// + c * value + d = 0, unnormalised.
struct coordinate_fit {
    double a, b, c, d;
};

// How close a value must be to its fit to be kept as it is.
constexpr double kKeptWithin = COORD_FIT_TOLERANCE;

// The fit's value of the coordinate at a corner projected to (first, second).
inline double fitted_value(const coordinate_fit &fit, double first, double second) {
    return ((-fit.d - fit.a * first) - fit.b * second) / fit.c;
}

// Whether a corner keeps its value against the fit's value there: it must be set and lie within
// kKeptWithin of it. A value that does not stay takes the fit's value.
inline bool stays(double value, double fitted) {
    return value != COORD_NOT_SET && !(std::fabs(value - fitted) > kKeptWithin);
}

// Whether a fit's plane has a direction: one of its normal's components lies beyond 1e-150.
inline bool has_direction(double a, double b, double c) {
    return std::fabs(a) > 1e-150 || std::fabs(b) > 1e-150 || std::fabs(c) > 1e-150;
}

// The first three corners' edges in the projection (first, second), from which every fit through
// them is formed as points_to_plane_unnormalized forms a plane: normal (p2 - p1) x (p1 - p0),
// d = -(normal . p0). z, the normal's third component, is the same for every coordinate.
struct first_three_edges {
    double a0, b0, first_edge_a, first_edge_b, second_edge_a, second_edge_b, z;
    first_three_edges(const corner_values &first, const corner_values &second)
        : a0(first.at[0]), b0(second.at[0]), first_edge_a(first.at[1] - a0), first_edge_b(second.at[1] - b0),
          second_edge_a(first.at[2] - first.at[1]), second_edge_b(second.at[2] - second.at[1]),
          z(second_edge_a * first_edge_b - second_edge_b * first_edge_a) {}
    // The fit of a coordinate whose values at the first three corners are v0, v1, v2.
    coordinate_fit fit(double v0, double v1, double v2) const {
        const double first_edge_v = v1 - v0, second_edge_v = v2 - v1;
        const double x = second_edge_b * first_edge_v - second_edge_v * first_edge_b;
        const double y = second_edge_v * first_edge_a - second_edge_a * first_edge_v;
        return {x, y, z, -((x * a0 + y * b0) + z * v0)};
    }
};

namespace corner_fit_one_by_one {

// Which texture coordinates have a value farther than `limit` from zero at some corner (a NaN is
// not): bit n for u, v, u2 and v2 (n = 0 to 3).
inline int texture_coordinates_beyond(const corner_copy &c, double limit) {
    int beyond = 0;
    for (int n = 0; n < 4; ++n)
        for (int i = 0; i < c.count; ++i)
            if (std::fabs(c.value(n, i)) > limit) beyond |= 1 << n;
    return beyond;
}

// True when every corrected coordinate is set at the first three corners: each is then fitted
// through them.
inline bool first_three_set(const corner_copy &c) {
    bool set = true;
    for (int n = 0; n < kCorrectedCount; ++n)
        for (int i = 0; i < 3; ++i) set &= c.value(n, i) != COORD_NOT_SET;
    return set;
}

// The fits through the first three corners, projected to (first, second), as
// points_to_plane_unnormalized forms them: normal (p2 - p1) x (p1 - p0), d = -(normal . p0).
// fitted[n] tells whether fit n has a direction.
inline void fit_through_first_three(const corner_copy &c, const corner_values &first, const corner_values &second,
                                    coordinate_fit *fit, bool *fitted) {
    const first_three_edges edges(first, second);
    // The shared third component gives every fit a direction when it has one itself.
    const bool across = std::fabs(edges.z) > 1e-150;
    for (int n = 0; n < kCorrectedCount; ++n) {
        fit[n] = edges.fit(c.value(n, 0), c.value(n, 1), c.value(n, 2));
        fitted[n] = across || has_direction(fit[n].a, fit[n].b, fit[n].c);
    }
}

// True when some corner would change its value of a fitted coordinate: the value does not stay
// against the fit, and the fit's value there differs from it in its bits.
inline bool changes_any(const corner_copy &c, const corner_values &first, const corner_values &second,
                        const coordinate_fit *fit, const bool *fitted) {
    bool changes = false;
    for (int n = 0; n < kCorrectedCount; ++n) {
        if (!fitted[n]) continue;
        for (int i = 0; i < c.count; ++i) {
            const double expected = fitted_value(fit[n], first.at[i], second.at[i]), value = c.value(n, i);
            std::uint64_t expected_bits, value_bits;
            std::memcpy(&expected_bits, &expected, sizeof expected);
            std::memcpy(&value_bits, &value, sizeof value);
            changes |= !stays(value, expected) && expected_bits != value_bits;
        }
    }
    return changes;
}

// Every corner's value of each fitted coordinate that does not stay against its fit takes the
// fit's value there, in the point itself.
inline void write_fitted(const corner_copy &c, const corner_values &first, const corner_values &second,
                         const coordinate_fit *fit, const bool *fitted) {
    double point::*const members[kCorrectedCount] = {&point::u, &point::v, &point::u2, &point::v2,
                                                     &point::brightness};
    for (int i = 0; i < c.count; ++i)
        for (int n = 0; n < kCorrectedCount; ++n) {
            if (!fitted[n]) continue;
            const double fitted_here = fitted_value(fit[n], first.at[i], second.at[i]);
            if (!stays(c.value(n, i), fitted_here)) c.points[i]->*members[n] = fitted_here;
        }
}

// When every coordinate is set at the first three corners (first_three_set): their fits through
// them, and whether some value changes against them; -1, with nothing decided, when the fits'
// shared third component lies within 1e-30 of zero (or is not a number), where some fit may lack a
// direction or be reported: the caller then takes fit_through_first_three and changes_any apart.
// With `write`, a change (1) is written as write_fitted writes it.
inline int fit_through_first_three_and_test(const corner_copy &c, const corner_values &first,
                                            const corner_values &second, coordinate_fit *fit, bool write = false) {
    bool fitted[kCorrectedCount];
    fit_through_first_three(c, first, second, fit, fitted);
    if (!(std::fabs(fit[0].c) > 1e-30)) return -1;
    if (!changes_any(c, first, second, fit, fitted)) return 0;
    if (write) write_fitted(c, first, second, fit, fitted);
    return 1;
}

}  // namespace corner_fit_one_by_one

#if defined(__SSE2__)
namespace corner_fit_two_by_two {

inline __m128d magnitude_bits() { return _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF)); }

// All ones in the lanes where a value does not stay against the fitted value (the negation of
// stays(), above, two lanes at a time).
inline __m128d leaves_fit(__m128d fitted_here, __m128d value) {
    const __m128d off_by = _mm_and_pd(_mm_sub_pd(value, fitted_here), magnitude_bits());
    return _mm_or_pd(_mm_cmpeq_pd(value, _mm_set1_pd(COORD_NOT_SET)), _mm_cmpgt_pd(off_by, _mm_set1_pd(kKeptWithin)));
}

// The bits of the fitted values that differ from the values, in the lanes where a value does not
// stay; zero where it stays.
inline __m128d differing_bits(__m128d fitted_here, __m128d value) {
    return _mm_and_pd(leaves_fit(fitted_here, value), _mm_xor_pd(fitted_here, value));
}

inline int texture_coordinates_beyond(const corner_copy &c, double limit) {
    const __m128d magnitude = magnitude_bits(), bound = _mm_set1_pd(limit);
    __m128d uv = _mm_setzero_pd(), uv2 = _mm_setzero_pd();
    for (int i = 0; i < c.count; ++i) {
        uv = _mm_or_pd(uv, _mm_cmpgt_pd(_mm_and_pd(_mm_load_pd(c.uv[i]), magnitude), bound));
        uv2 = _mm_or_pd(uv2, _mm_cmpgt_pd(_mm_and_pd(_mm_load_pd(c.uv2[i]), magnitude), bound));
    }
    return _mm_movemask_pd(uv) | _mm_movemask_pd(uv2) << 2;
}

inline bool first_three_set(const corner_copy &c) {
    const __m128d not_set = _mm_set1_pd(COORD_NOT_SET);
    __m128d unset = _mm_cmpeq_pd(_mm_load_pd(c.brightness.at), not_set);
    unset = _mm_or_pd(unset, _mm_cmpeq_sd(_mm_load_sd(c.brightness.at + 2), not_set));
    for (int i = 0; i < 3; ++i) {
        unset = _mm_or_pd(unset, _mm_cmpeq_pd(_mm_load_pd(c.uv[i]), not_set));
        unset = _mm_or_pd(unset, _mm_cmpeq_pd(_mm_load_pd(c.uv2[i]), not_set));
    }
    return _mm_movemask_pd(unset) == 0;
}

// fit_through_first_three of corner_fit_one_by_one: u with v, u2 with v2 in the lanes of one
// register, brightness on its own.
inline void fit_through_first_three(const corner_copy &c, const corner_values &first, const corner_values &second,
                                    coordinate_fit *fit, bool *fitted) {
    const first_three_edges edges(first, second);
    const double z = edges.z;
    const __m128d fa = _mm_set1_pd(edges.first_edge_a), fb = _mm_set1_pd(edges.first_edge_b);
    const __m128d sa = _mm_set1_pd(edges.second_edge_a), sb = _mm_set1_pd(edges.second_edge_b);
    const __m128d along_first = _mm_set1_pd(edges.a0), along_second = _mm_set1_pd(edges.b0), across = _mm_set1_pd(z);
    const __m128d sign = _mm_castsi128_pd(_mm_set1_epi64x(static_cast<long long>(0x8000000000000000ull)));
    auto fit_pair = [&](const double (*values)[2], coordinate_fit &low, coordinate_fit &high) {
        const __m128d v0 = _mm_load_pd(values[0]), v1 = _mm_load_pd(values[1]), v2 = _mm_load_pd(values[2]);
        const __m128d first_edge_v = _mm_sub_pd(v1, v0), second_edge_v = _mm_sub_pd(v2, v1);
        const __m128d x = _mm_sub_pd(_mm_mul_pd(sb, first_edge_v), _mm_mul_pd(second_edge_v, fb));
        const __m128d y = _mm_sub_pd(_mm_mul_pd(second_edge_v, fa), _mm_mul_pd(sa, first_edge_v));
        const __m128d d = _mm_xor_pd(
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, along_first), _mm_mul_pd(y, along_second)), _mm_mul_pd(across, v0)),
            sign);
        double xs[2], ys[2], ds[2];
        _mm_storeu_pd(xs, x);
        _mm_storeu_pd(ys, y);
        _mm_storeu_pd(ds, d);
        low = {xs[0], ys[0], z, ds[0]};
        high = {xs[1], ys[1], z, ds[1]};
    };
    fit_pair(c.uv, fit[0], fit[1]);
    fit_pair(c.uv2, fit[2], fit[3]);
    fit[4] = edges.fit(c.brightness.at[0], c.brightness.at[1], c.brightness.at[2]);
    const bool z_has_direction = std::fabs(z) > 1e-150;
    for (int n = 0; n < kCorrectedCount; ++n)
        fitted[n] = z_has_direction || has_direction(fit[n].a, fit[n].b, fit[n].c);
}

// changes_any of corner_fit_one_by_one: u with v and u2 with v2 a corner at a time, brightness two
// corners at a time. A lane of a coordinate that was not fitted is worked on and not counted.
inline bool changes_any(const corner_copy &c, const corner_values &first, const corner_values &second,
                        const coordinate_fit *fit, const bool *fitted) {
    auto lanes = [](const coordinate_fit &low, const coordinate_fit &high, double coordinate_fit::*member) {
        return _mm_set_pd(high.*member, low.*member);
    };
    auto in_use = [](bool low, bool high) { return _mm_castsi128_pd(_mm_set_epi64x(-high, -low)); };
    const __m128d uv_minus_d = _mm_xor_pd(lanes(fit[0], fit[1], &coordinate_fit::d), _mm_set1_pd(-0.0));
    const __m128d uv_a = lanes(fit[0], fit[1], &coordinate_fit::a), uv_b = lanes(fit[0], fit[1], &coordinate_fit::b);
    const __m128d uv_c = lanes(fit[0], fit[1], &coordinate_fit::c);
    const __m128d uv2_minus_d = _mm_xor_pd(lanes(fit[2], fit[3], &coordinate_fit::d), _mm_set1_pd(-0.0));
    const __m128d uv2_a = lanes(fit[2], fit[3], &coordinate_fit::a), uv2_b = lanes(fit[2], fit[3], &coordinate_fit::b);
    const __m128d uv2_c = lanes(fit[2], fit[3], &coordinate_fit::c);
    __m128d uv_differs = _mm_setzero_pd(), uv2_differs = _mm_setzero_pd();
    for (int i = 0; i < c.count; ++i) {
        const __m128d along_first = _mm_load1_pd(first.at + i), along_second = _mm_load1_pd(second.at + i);
        const __m128d uv_fitted = _mm_div_pd(
            _mm_sub_pd(_mm_sub_pd(uv_minus_d, _mm_mul_pd(uv_a, along_first)), _mm_mul_pd(uv_b, along_second)), uv_c);
        const __m128d uv2_fitted = _mm_div_pd(
            _mm_sub_pd(_mm_sub_pd(uv2_minus_d, _mm_mul_pd(uv2_a, along_first)), _mm_mul_pd(uv2_b, along_second)),
            uv2_c);
        uv_differs = _mm_or_pd(uv_differs, differing_bits(uv_fitted, _mm_load_pd(c.uv[i])));
        uv2_differs = _mm_or_pd(uv2_differs, differing_bits(uv2_fitted, _mm_load_pd(c.uv2[i])));
    }
    __m128d differs = _mm_or_pd(_mm_and_pd(uv_differs, in_use(fitted[0], fitted[1])),
                                _mm_and_pd(uv2_differs, in_use(fitted[2], fitted[3])));
    if (fitted[4]) {
        const __m128d minus_d = _mm_set1_pd(-fit[4].d), along_a = _mm_set1_pd(fit[4].a);
        const __m128d along_b = _mm_set1_pd(fit[4].b), across = _mm_set1_pd(fit[4].c);
        auto brightness_bits = [&](int g) {
            const __m128d fitted_here = _mm_div_pd(
                _mm_sub_pd(_mm_sub_pd(minus_d, _mm_mul_pd(along_a, _mm_load_pd(first.at + 2 * g))),
                           _mm_mul_pd(along_b, _mm_load_pd(second.at + 2 * g))),
                across);
            return differing_bits(fitted_here, _mm_load_pd(c.brightness.at + 2 * g));
        };
        for (int g = 0; g < c.count / 2; ++g) differs = _mm_or_pd(differs, brightness_bits(g));
        // The lane past an odd last corner holds no corner.
        if (c.count % 2) differs = _mm_or_pd(differs, _mm_and_pd(brightness_bits(c.count / 2), in_use(true, false)));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_castpd_si128(differs), _mm_setzero_si128())) != 0xFFFF;
}

// fit_through_first_three_and_test of corner_fit_one_by_one, the fits kept in registers for the
// test: u with v and u2 with v2 a corner at a time, brightness two corners at a time. A change is
// written from the fitted values the test worked out (each is divided out once, not again).
inline int fit_through_first_three_and_test(const corner_copy &c, const corner_values &first,
                                            const corner_values &second, coordinate_fit *fit, bool write = false) {
    const first_three_edges edges(first, second);
    const double z = edges.z;
    if (!(std::fabs(z) > 1e-30)) return -1;
    const __m128d fa = _mm_set1_pd(edges.first_edge_a), fb = _mm_set1_pd(edges.first_edge_b);
    const __m128d sa = _mm_set1_pd(edges.second_edge_a), sb = _mm_set1_pd(edges.second_edge_b);
    const __m128d along_first = _mm_set1_pd(edges.a0), along_second = _mm_set1_pd(edges.b0), across = _mm_set1_pd(z);
    const __m128d sign = _mm_set1_pd(-0.0);
    // The fit of a pair of coordinates: x, y and d = -((x * a0 + y * b0) + z * v0), each lane as
    // points_to_plane_unnormalized forms it; kept for the test as -d.
    struct pair_fit {
        __m128d a, b, minus_d;
    };
    auto fit_pair = [&](const double (*values)[2], coordinate_fit &low, coordinate_fit &high) {
        const __m128d v0 = _mm_load_pd(values[0]), v1 = _mm_load_pd(values[1]), v2 = _mm_load_pd(values[2]);
        const __m128d first_edge_v = _mm_sub_pd(v1, v0), second_edge_v = _mm_sub_pd(v2, v1);
        const __m128d x = _mm_sub_pd(_mm_mul_pd(sb, first_edge_v), _mm_mul_pd(second_edge_v, fb));
        const __m128d y = _mm_sub_pd(_mm_mul_pd(second_edge_v, fa), _mm_mul_pd(sa, first_edge_v));
        const __m128d sum = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, along_first), _mm_mul_pd(y, along_second)),
                                       _mm_mul_pd(across, v0));
        const __m128d d = _mm_xor_pd(sum, sign);
        _mm_storel_pd(&low.a, x), _mm_storeh_pd(&high.a, x);
        _mm_storel_pd(&low.b, y), _mm_storeh_pd(&high.b, y);
        _mm_storel_pd(&low.d, d), _mm_storeh_pd(&high.d, d);
        low.c = high.c = z;
        return pair_fit{x, y, sum};
    };
    const pair_fit uv = fit_pair(c.uv, fit[0], fit[1]), uv2 = fit_pair(c.uv2, fit[2], fit[3]);
    fit[4] = edges.fit(c.brightness.at[0], c.brightness.at[1], c.brightness.at[2]);
    // The fitted value ((-d - a * first) - b * second) / c, -d being the sum kept.
    auto fitted_at = [&](const pair_fit &f, __m128d at_first, __m128d at_second) {
        return _mm_div_pd(_mm_sub_pd(_mm_sub_pd(f.minus_d, _mm_mul_pd(f.a, at_first)), _mm_mul_pd(f.b, at_second)),
                          across);
    };
    // The fitted values, kept for the write.
    __m128d uv_at[VORNIX_MAX_POINTS_IN_POLYGON], uv2_at[VORNIX_MAX_POINTS_IN_POLYGON];
    alignas(16) double brightness_at[kCornerSlots];
    __m128d differs = _mm_setzero_pd();
    for (int i = 0; i < c.count; ++i) {
        const __m128d at_first = _mm_load1_pd(first.at + i), at_second = _mm_load1_pd(second.at + i);
        uv_at[i] = fitted_at(uv, at_first, at_second);
        uv2_at[i] = fitted_at(uv2, at_first, at_second);
        differs = _mm_or_pd(differs, differing_bits(uv_at[i], _mm_load_pd(c.uv[i])));
        differs = _mm_or_pd(differs, differing_bits(uv2_at[i], _mm_load_pd(c.uv2[i])));
    }
    const pair_fit brightness{_mm_set1_pd(fit[4].a), _mm_set1_pd(fit[4].b), _mm_set1_pd(-fit[4].d)};
    auto brightness_pair = [&](int g) {
        const __m128d at = fitted_at(brightness, _mm_load_pd(first.at + 2 * g), _mm_load_pd(second.at + 2 * g));
        _mm_store_pd(brightness_at + 2 * g, at);
        return differing_bits(at, _mm_load_pd(c.brightness.at + 2 * g));
    };
    for (int g = 0; g < c.count / 2; ++g) differs = _mm_or_pd(differs, brightness_pair(g));
    // The lane past an odd last corner holds no corner.
    if (c.count % 2)
        differs = _mm_or_pd(differs, _mm_and_pd(brightness_pair(c.count / 2), _mm_castsi128_pd(_mm_set_epi64x(0, -1))));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_castpd_si128(differs), _mm_setzero_si128())) == 0xFFFF) return 0;
    if (!write) return 1;
    // write_fitted with every coordinate fitted (the shared third component gives each a direction).
    auto kept = [](__m128d fitted_here, __m128d value) {
        const __m128d leaves = leaves_fit(fitted_here, value);
        return _mm_or_pd(_mm_and_pd(leaves, fitted_here), _mm_andnot_pd(leaves, value));
    };
    for (int i = 0; i < c.count; ++i) {
        char *record = reinterpret_cast<char *>(c.points[i]);
        _mm_storeu_pd(reinterpret_cast<double *>(record + offsetof(point, u)), kept(uv_at[i], _mm_load_pd(c.uv[i])));
        _mm_storeu_pd(reinterpret_cast<double *>(record + offsetof(point, u2)), kept(uv2_at[i], _mm_load_pd(c.uv2[i])));
        if (!stays(c.brightness.at[i], brightness_at[i])) c.points[i]->brightness = brightness_at[i];
    }
    return 1;
}

// write_fitted of corner_fit_one_by_one: u with v and u2 with v2 a corner at a time, each pair
// written whole (a value that stays is written as it was).
inline void write_fitted(const corner_copy &c, const corner_values &first, const corner_values &second,
                         const coordinate_fit *fit, const bool *fitted) {
    struct pair_fit {
        __m128d a, b, c, minus_d, in_use;
    };
    auto pair_of = [&](const coordinate_fit &low, const coordinate_fit &high, bool low_fitted, bool high_fitted) {
        return pair_fit{_mm_set_pd(high.a, low.a), _mm_set_pd(high.b, low.b), _mm_set_pd(high.c, low.c),
                        _mm_set_pd(-high.d, -low.d),
                        _mm_castsi128_pd(_mm_set_epi64x(-static_cast<long long>(high_fitted),
                                                        -static_cast<long long>(low_fitted)))};
    };
    const pair_fit uv = pair_of(fit[0], fit[1], fitted[0], fitted[1]);
    const pair_fit uv2 = pair_of(fit[2], fit[3], fitted[2], fitted[3]);
    // The pair the corner keeps: the fitted values where a fitted coordinate's value leaves them.
    auto kept = [&](const pair_fit &f, __m128d at_first, __m128d at_second, __m128d value) {
        const __m128d fitted_here = _mm_div_pd(
            _mm_sub_pd(_mm_sub_pd(f.minus_d, _mm_mul_pd(f.a, at_first)), _mm_mul_pd(f.b, at_second)), f.c);
        const __m128d leaves = _mm_and_pd(f.in_use, leaves_fit(fitted_here, value));
        return _mm_or_pd(_mm_and_pd(leaves, fitted_here), _mm_andnot_pd(leaves, value));
    };
    for (int i = 0; i < c.count; ++i) {
        const __m128d at_first = _mm_load1_pd(first.at + i), at_second = _mm_load1_pd(second.at + i);
        char *record = reinterpret_cast<char *>(c.points[i]);
        _mm_storeu_pd(reinterpret_cast<double *>(record + offsetof(point, u)),
                      kept(uv, at_first, at_second, _mm_load_pd(c.uv[i])));
        _mm_storeu_pd(reinterpret_cast<double *>(record + offsetof(point, u2)),
                      kept(uv2, at_first, at_second, _mm_load_pd(c.uv2[i])));
        if (fitted[4]) {
            const double fitted_here = fitted_value(fit[4], first.at[i], second.at[i]);
            if (!stays(c.brightness.at[i], fitted_here)) c.points[i]->brightness = fitted_here;
        }
    }
}

}  // namespace corner_fit_two_by_two
#endif
