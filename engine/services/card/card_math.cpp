/*
 * Computes numbers the card path needs: a projection, a fog strength, filtering switches, stereo
 * colours and a view for points kept in an object's own space. The functions work on their
 * arguments alone and keep no state between calls, so their order does not matter. Matrices are 16
 * values stored row by row, with points multiplying from the left.
 */
#include "services/card/card_math.h"

#include <cmath>

#include "core/log/report.h"

bool card3d_set_projection_matrix(double w, double h, double zn, double zf, float m[16]) {
    // Written as a negated >= so that a NaN depth difference is refused too.
    if (!(std::fabs(zf - zn) >= 0.01) || w == 0 || h == 0) {
        report_error(1, "card3d_set_projection_matrix: invalid arguments");
        return false;
    }
    // After the division by w = z the depth is q (z - zn) / z: 0 at zn and 1 at zf. With zn = 1
    // and zf = 101, q is 1.01 and z = 101 gives 1.01 * 100 / 101 = 1.
    const double q = zf / (zf - zn);
    for (int i = 0; i < 16; ++i) m[i] = 0;
    m[0] = static_cast<float>(2 * zn / w);
    m[5] = static_cast<float>(2 * zn / h);
    m[10] = static_cast<float>(q);
    m[11] = 1;
    m[14] = static_cast<float>(-q * zn);
    return true;
}

int card3d_fog_factor(bool vertex_fog, double d, double fade) {
    if (!vertex_fog) return 255;
    if (!(d < fade) || fade <= 0) return 0;
    // 255.999 lets the truncation still reach 255 at d = 0; halfway to the fade distance gives
    // 127.
    return static_cast<int>((fade - d) / fade * 255.999);
}

bool card3d_bilinear_of_mode(int mode, bool &stage0, bool &stage1) {
    switch (mode) {
    case 0: stage0 = stage1 = false; return true;
    case 1: stage0 = stage1 = true; return true;
    case 8: stage0 = true, stage1 = false; return true;
    case 16: stage0 = false, stage1 = true; return true;
    default: stage0 = stage1 = true; return false;
    }
}

std::uint32_t card3d_stereo_colour(std::uint32_t argb, int mode, bool second_eye) {
    // What each eye keeps of red, green and blue: 2 all, 1 half, 0 none.
    struct eyes {
        int first[3], second[3];
    };
    static constexpr eyes filters[6] = {
        {{2, 0, 0}, {0, 2, 2}},  // cyan-red
        {{0, 2, 2}, {2, 0, 0}},  // red-cyan
        {{2, 1, 0}, {0, 1, 2}},  // blue-red
        {{0, 1, 2}, {2, 1, 0}},  // red-blue
        {{2, 0, 1}, {0, 2, 1}},  // green-red
        {{0, 2, 1}, {2, 0, 1}},  // red-green
    };
    const eyes &f = filters[mode >= 1 && mode <= 6 ? mode - 1 : 0];
    const int *keep = second_eye ? f.second : f.first;
    std::uint32_t out = argb & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        const std::uint32_t value = (argb >> shift) & 0xFF;
        // Mode 3 for the first eye turns 0xFF8040C0 into 0xFF802000: red stays, green 0x40 halves
        // to 0x20, blue goes.
        out |= (keep[c] == 2 ? value : keep[c] == 1 ? value >> 1 : 0) << shift;
    }
    return out;
}

void card3d_placed_view(const double placement[16], const float view[16], float out[16]) {
    // Card point c = e A with A taking (x, y, z) to (y, z, -x); its inverse takes them back.
    static constexpr double to_card[16] = {0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    static constexpr double from_card[16] = {0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 0, 0, 1};
    const auto mul = [](const double *a, const double *b, double *r) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double sum = 0;
                for (int k = 0; k < 4; ++k) sum += a[4 * i + k] * b[4 * k + j];
                r[4 * i + j] = sum;
            }
    };
    double v[16], a[16], b[16], c[16];
    // The view is copied here and `out` is written last, so both may be the same array.
    for (int i = 0; i < 16; ++i) v[i] = view[i];
    mul(from_card, placement, a);
    mul(a, to_card, b);
    mul(b, v, c);
    for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(c[i]);
}
