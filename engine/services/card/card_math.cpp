#include "services/card/card_math.h"

#include <cmath>

#include "core/log/report.h"

bool card3d_set_projection_matrix(double w, double h, double zn, double zf, float m[16]) {
    if (!(std::fabs(zf - zn) >= 0.01) || w == 0 || h == 0) {
        report_error(1, "card3d_set_projection_matrix: invalid arguments");
        return false;
    }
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
