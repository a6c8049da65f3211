// The sphere and the torus, each built in one sweep whose angles keep running from band to band.
#include <cmath>
#include <cstdint>

#include "groups/primitives/primitives.h"

namespace braxel {

std::uint32_t CreateSphere::Create(double SphRadius, std::int32_t SphSegs) {
    // 2n cells a band must stay a count.
    if (!good_dimension(SphRadius) || SphSegs < 1 || SphSegs >= INT32_MAX / 2) return 0;
    begin();
    // CreateBands: n bands from the pole at +z down, 2n cells each; theta is never set back.
    const double R = SphRadius;
    const std::int32_t n = SphSegs + 1;
    const double dphi = kHalfTurn / n, dtheta = dphi, du = 0.5 / n, dv = 1.0 / n;
    double phi = 0, theta = 0, V = 0;
    // The sines and cosines at a cell's far edge are those at the next one's near edge (the running
    // angle advances by the same sum), so each is taken once.
    double cos_phi = round10(std::cos(phi)), sin_phi = round10(std::sin(phi));
    double cA = round10(std::cos(theta)), sA = round10(std::sin(theta));
    for (std::int32_t i = 1; i <= n; ++i) {
        const double cos_next = round10(std::cos(phi + dphi)), sin_next = round10(std::sin(phi + dphi));
        const double zA = cos_phi * R, zB = cos_next * R, rA = sin_phi * R, rB = sin_next * R;
        double U = 0;
        for (std::int32_t j = 1; j <= 2 * n; ++j) {
            const double cB = round10(std::cos(theta + dtheta)), sB = round10(std::sin(theta + dtheta));
            Vertex cell[4];
            int count = 0;
            auto add = [&](double x, double y, double z, double u, double v) { cell[count++] = {x, y, z, u, v, x, y, z}; };
            add(cA * rA, sA * rA, zA, U, V);
            if (i != 1) add(cB * rA, sB * rA, zA, U + du, V);
            add(cB * rB, sB * rB, zB, U + du, V + dv);
            if (i != n) add(cA * rB, sA * rB, zB, U, V + dv);
            polygon(cell, count);
            theta += dtheta;
            U += du;
            cA = cB, sA = sB;
        }
        phi += dphi;
        V += dv;
        cos_phi = cos_next, sin_phi = sin_next;
    }
    return finish();
}

std::uint32_t CreateTorus::Create(double TorRadius1, double TorRadius2, std::int32_t Ring_Segs,
                                  std::int32_t Side_Segs) {
    if (!good_dimension(TorRadius1) || !good_dimension(TorRadius2) || Ring_Segs < 1 || Side_Segs < 1) return 0;
    begin();
    // CreateTube: round the ring (x-z plane), and round the tube; phi is never set back.
    const double R1 = TorRadius1, R2 = TorRadius2;
    const double dtheta = kFullTurn / Ring_Segs, dphi = kFullTurn / Side_Segs;
    const double du = 1.0 / Ring_Segs, dv = 1.0 / Side_Segs;
    auto at = [&](double theta, double phi, double u, double v) {
        const double ct = round10(std::cos(theta)), st = round10(std::sin(theta));
        const double cp = round10(std::cos(phi)), sp = round10(std::sin(phi));
        const double x = (cp * R2 + R1) * ct, y = sp * R2, z = (cp * R2 + R1) * st;
        return Vertex{x, y, z, u, v, x - R1 * ct, y, z - R1 * st};
    };
    double theta = 0, phi = 0, U = 0;
    for (std::int32_t i = 1; i <= Ring_Segs; ++i) {
        const double tA = theta, tB = theta + dtheta;
        double V = 0;
        for (std::int32_t j = 1; j <= Side_Segs; ++j) {
            const double pA = phi, pB = phi + dphi;
            const Vertex q[4] = {at(tA, pA, U, V), at(tB, pA, U + du, V), at(tB, pB, U + du, V + dv),
                                 at(tA, pB, U, V + dv)};
            polygon(q, 4);
            phi += dphi;
            V += dv;
        }
        theta += dtheta;
        U += du;
    }
    return finish();
}

}  // namespace braxel
