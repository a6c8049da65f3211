// The cylinder and the cone: side bands round the z axis and caps of one polygon each.
#include <cmath>
#include <vector>

#include "groups/primitives/primitives.h"

namespace braxel {

namespace {

// A cap of `sides` points at height z, radius R: from (R, 0) the angle grows by step (or falls,
// when `up`), every normal (0, 0, +1) when up, else (0, 0, -1); texture coordinates map the disc
// onto the unit square.
std::vector<PrimitiveBuilder::Vertex> cap(double R, double z, std::int32_t sides, double step, bool up) {
    std::vector<PrimitiveBuilder::Vertex> points;
    points.reserve(static_cast<std::size_t>(sides));
    const double n = up ? 1 : -1;
    double phi = 0;
    for (std::int32_t k = 1; k <= sides; ++k) {
        const double x = round10(std::cos(phi)) * R, y = round10(std::sin(phi)) * R;
        points.push_back({x, y, z, x / (R + R) + 0.5, y / (R + R) + 0.5, 0, 0, n});
        phi += up ? -step : step;
    }
    return points;
}

}  // namespace

std::uint32_t CreateCylinder::Create(double CylRadius, double CylHeight, std::int32_t CSegs, std::int32_t SSegs,
                                     std::int32_t HSegs) {
    (void)CSegs;  // the caps are single polygons whatever it says
    if (SSegs > kMaxSides) {
        ShowSideLimitBox();
        return 0;
    }
    if (!good_dimension(CylRadius) || !good_dimension(CylHeight) || SSegs < 1 || HSegs < 1) return 0;
    const double R = CylRadius, h = CylHeight / 2, sz = CylHeight / HSegs;
    const double step = kFullTurn / SSegs, du = 1.0 / SSegs, dv = 1.0 / HSegs;
    begin();
    // The sides: round the axis from +x, each from the top band down.
    double theta = 0, U = 0;
    for (std::int32_t i = 1; i <= SSegs; ++i) {
        const double c0 = round10(std::cos(theta)), c1 = round10(std::cos(theta + step));
        const double s0 = round10(std::sin(theta)), s1 = round10(std::sin(theta + step));
        const double x0 = c0 * R, y0 = s0 * R, x1 = c1 * R, y1 = s1 * R;
        double V = 0;
        for (std::int32_t j = 1; j <= HSegs; ++j) {
            const double zt = h - (j - 1) * sz, zb = h - j * sz;
            const Vertex q[4] = {{x0, y0, zt, U, V, x0, y0, 0},
                                 {x1, y1, zt, U + du, V, x1, y1, 0},
                                 {x1, y1, zb, U + du, V + dv, x1, y1, 0},
                                 {x0, y0, zb, U, V + dv, x0, y0, 0}};
            polygon(q, 4);
            V += dv;
        }
        theta += step;
        U += du;
    }
    std::vector<Vertex> bottom = cap(R, -h, SSegs, step, false);
    polygon(bottom.data(), SSegs);
    std::vector<Vertex> top = cap(R, h, SSegs, step, true);
    polygon(top.data(), SSegs);
    return finish();
}

std::uint32_t CreateCone::Create(double ConRadius, double ConHeight, std::int32_t CSegs, std::int32_t SSegs,
                                 std::int32_t HSegs) {
    (void)CSegs;
    if (SSegs > kMaxSides) {
        ShowSideLimitBox();
        return 0;
    }
    if (!good_dimension(ConRadius) || !good_dimension(ConHeight) || SSegs < 1 || HSegs < 1) return 0;
    const double R = ConRadius, H = ConHeight, dz = H / HSegs;
    const double step = kFullTurn / SSegs, du = 1.0 / SSegs, dv = 1.0 / HSegs;
    // The side normals are the surface's own, (H cos, H sin, R) normalised, from unrounded sines.
    const double alpha = std::atan(H / R), sa = std::sin(alpha), ca = std::cos(alpha);
    begin();
    double zA = 0, V = 0;
    for (std::int32_t i = 1; i <= HSegs; ++i) {
        const double rA = (1 - zA / H) * R, rB = (1 - (dz + zA) / H) * R;
        const bool top = i == HSegs;
        double U = 0;
        for (double theta = 0; theta <= kFullTurn - step + 0.000001; theta += step) {
            const double cA = round10(std::cos(theta)), cB = round10(std::cos(theta + step));
            const double sA = round10(std::sin(theta)), sB = round10(std::sin(theta + step));
            const double nA[3] = {std::cos(theta) * sa, std::sin(theta) * sa, ca};
            const double nB[3] = {std::cos(theta + step) * sa, std::sin(theta + step) * sa, ca};
            const Vertex p0{rA * cA, rA * sA, zA, U, V, nA[0], nA[1], nA[2]};
            const Vertex p1{rB * cA, rB * sA, zA + dz, U, V + dv, nA[0], nA[1], nA[2]};
            const Vertex p2 = top ? Vertex{rB * cB, rB * sB, zA + dz, U + du, V + dv, 0, 0, 1}
                                  : Vertex{rB * cB, rB * sB, zA + dz, U + du, V + dv, nB[0], nB[1], nB[2]};
            const Vertex p3{rA * cB, rA * sB, zA, U + du, V, nB[0], nB[1], nB[2]};
            if (top) {
                const Vertex t[3] = {p0, p2, p3};
                polygon(t, 3);
            } else {
                const Vertex q[4] = {p0, p1, p2, p3};
                polygon(q, 4);
            }
            U += du;
        }
        zA += dz;
        V += dv;
    }
    std::vector<Vertex> base = cap(R, 0, SSegs, step, false);
    polygon(base.data(), SSegs);
    return finish();
}

}  // namespace braxel
