#pragma once
// The inner step of the coordinate correction: every corner's value of one coordinate held against
// the coordinate's fit over the projected corners. It is most of the correction's work, one exact
// division per corner (the value written is the fit's value to the bit), so where the processor
// has two-lane double registers it takes two corners at a time: a divider takes a pair at about
// the cost of one. Elsewhere the same operations run one corner at a time. Both round every lane
// exactly as the single operation would, so the two give the same bits.
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/polygons/point.h"
#include "vornix_types.h"

// One double per corner, padded to an even count and aligned so that two corners load together.
// The lane past an odd last corner holds whatever was left there: it may be worked on, never used.
constexpr int kCornerSlots = VORNIX_MAX_POINTS_IN_POLYGON + VORNIX_MAX_POINTS_IN_POLYGON % 2;
struct alignas(16) corner_values {
    double at[kCornerSlots];
};

// A coordinate fitted over the corners projected onto two axes: the plane a * first + b * second
// + c * value + d = 0, unnormalised.
struct coordinate_fit {
    double a, b, c, d;
};

// How close a value must be to its fit to be kept as it is.
constexpr double kKeptWithin = 1e-30;

namespace corner_fit_one_by_one {

// For each of the `count` corners, what it keeps of the coordinate: its value when that is set and
// within kKeptWithin of the fit, else the fit's value there, (-d - a * first - b * second) / c.
// True when some corner's kept value differs in its bits from its value.
inline bool keep_or_fit(const coordinate_fit &fit, const corner_values &first, const corner_values &second,
                        const corner_values &values, int count, corner_values &kept) {
    const double minus_d = -fit.d;
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        const double expected = ((minus_d - fit.a * first.at[i]) - fit.b * second.at[i]) / fit.c;
        const double value = values.at[i];
        const bool strays = value == COORD_NOT_SET || std::fabs(value - expected) > kKeptWithin;
        const double keep = strays ? expected : value;
        kept.at[i] = keep;
        std::uint64_t keep_bits, value_bits;
        std::memcpy(&keep_bits, &keep, sizeof keep);
        std::memcpy(&value_bits, &value, sizeof value);
        changed |= keep_bits != value_bits;
    }
    return changed;
}

}  // namespace corner_fit_one_by_one

#if defined(__SSE2__)
namespace corner_fit_two_by_two {

// keep_or_fit of corner_fit_one_by_one, two corners at a time.
inline bool keep_or_fit(const coordinate_fit &fit, const corner_values &first, const corner_values &second,
                        const corner_values &values, int count, corner_values &kept) {
    const __m128d minus_d = _mm_set1_pd(-fit.d), along_a = _mm_set1_pd(fit.a);
    const __m128d along_b = _mm_set1_pd(fit.b), across = _mm_set1_pd(fit.c);
    const __m128d not_set = _mm_set1_pd(COORD_NOT_SET), within = _mm_set1_pd(kKeptWithin);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    __m128i changed = _mm_setzero_si128();
    const int pairs = (count + 1) / 2;
    // The lane past an odd last corner does not count as a change.
    const __m128i last_in_use = count % 2 ? _mm_set_epi64x(0, -1) : _mm_set1_epi64x(-1);
    for (int g = 0; g < pairs; ++g) {
        const __m128d expected = _mm_div_pd(
            _mm_sub_pd(_mm_sub_pd(minus_d, _mm_mul_pd(along_a, _mm_load_pd(first.at + 2 * g))),
                       _mm_mul_pd(along_b, _mm_load_pd(second.at + 2 * g))),
            across);
        const __m128d value = _mm_load_pd(values.at + 2 * g);
        const __m128d off_by = _mm_and_pd(_mm_sub_pd(value, expected), magnitude);
        const __m128d strays = _mm_or_pd(_mm_cmpeq_pd(value, not_set), _mm_cmpgt_pd(off_by, within));
        const __m128d keep = _mm_or_pd(_mm_and_pd(strays, expected), _mm_andnot_pd(strays, value));
        _mm_store_pd(kept.at + 2 * g, keep);
        __m128i differs = _mm_xor_si128(_mm_castpd_si128(keep), _mm_castpd_si128(value));
        if (g == pairs - 1) differs = _mm_and_si128(differs, last_in_use);
        changed = _mm_or_si128(changed, differs);
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(changed, _mm_setzero_si128())) != 0xFFFF;
}

}  // namespace corner_fit_two_by_two
#endif
