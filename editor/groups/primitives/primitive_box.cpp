// The box and the plane: faces of quads on a grid. Grid coordinates are index x step + corner;
// texture coordinates run from cell to cell.
#include "groups/primitives/primitives.h"

namespace braxel {

std::uint32_t CreateBox::Create(double BoxDepth, double BoxWidth, double BoxHeight, std::int32_t DSegs,
                                std::int32_t WSegs, std::int32_t HSegs) {
    if (!good_dimension(BoxDepth) || !good_dimension(BoxWidth) || !good_dimension(BoxHeight)) return 0;
    if (DSegs < 1 || WSegs < 1 || HSegs < 1) return 0;
    d_ = DSegs, w_ = WSegs, h_ = HSegs;
    sx_ = BoxDepth / DSegs, sy_ = BoxWidth / WSegs, sz_ = BoxHeight / HSegs;
    const double a = BoxDepth / 2, b = BoxWidth / 2, c = BoxHeight / 2;
    begin();
    CreateXYFaces({-a, -b, -c}, false);
    CreateXYFaces({-a, -b, c}, true);
    CreateYZFaces({-a, -b, -c}, false);
    CreateYZFaces({a, -b, -c}, true);
    CreateXZFaces({-a, -b, -c}, true);
    CreateXZFaces({-a, b, -c}, false);
    return finish();
}

// A face of constant z: outer loop along x, inner along y; u along y from 0, v along x from 0.
void CreateBox::CreateXYFaces(const std::array<double, 3> &corner, bool up) {
    const double du = 1.0 / w_, dv = 1.0 / d_, z = corner[2], n = up ? 1 : -1;
    double V = 0;
    for (std::int32_t i = 1; i <= d_; ++i) {
        const double x0 = (i - 1) * sx_ + corner[0], x1 = i * sx_ + corner[0];
        double U = 0;
        for (std::int32_t j = 1; j <= w_; ++j) {
            const double y0 = (j - 1) * sy_ + corner[1], y1 = j * sy_ + corner[1];
            const Vertex lo{x0, y0, z, U, V, 0, 0, n};
            if (up) {
                const Vertex q[4] = {lo, {x0, y1, z, U + du, V, 0, 0, n}, {x1, y1, z, U + du, V + dv, 0, 0, n},
                                     {x1, y0, z, U, V + dv, 0, 0, n}};
                polygon(q, 4);
            } else {
                const Vertex q[4] = {lo, {x1, y0, z, U, V + dv, 0, 0, n}, {x1, y1, z, U + du, V + dv, 0, 0, n},
                                     {x0, y1, z, U + du, V, 0, 0, n}};
                polygon(q, 4);
            }
            U += du;
        }
        V += dv;
    }
}

// A face of constant x: outer loop along y, inner along z; u falls from 1 along y, v from 1 along
// z. `front` is the face at +x (the plane's only face).
void PrimitiveBuilder::yz_face(const std::array<double, 3> &corner, bool front, std::int32_t WSegs,
                               std::int32_t HSegs, double sy, double sz) {
    const double du = 1.0 / WSegs, dv = 1.0 / HSegs, x = corner[0], n = front ? 1 : -1;
    double U = 1;
    for (std::int32_t i = 1; i <= WSegs; ++i) {
        const double y0 = (i - 1) * sy + corner[1], y1 = i * sy + corner[1];
        double V = 1;
        for (std::int32_t j = 1; j <= HSegs; ++j) {
            const double z0 = (j - 1) * sz + corner[2], z1 = j * sz + corner[2];
            const Vertex lo{x, y0, z0, U, V, n, 0, 0};
            if (front) {
                const Vertex q[4] = {lo, {x, y0, z1, U, V - dv, n, 0, 0}, {x, y1, z1, U - du, V - dv, n, 0, 0},
                                     {x, y1, z0, U - du, V, n, 0, 0}};
                polygon(q, 4);
            } else {
                const Vertex q[4] = {lo, {x, y1, z0, U - du, V, n, 0, 0}, {x, y1, z1, U - du, V - dv, n, 0, 0},
                                     {x, y0, z1, U, V - dv, n, 0, 0}};
                polygon(q, 4);
            }
            V -= dv;
        }
        U -= du;
    }
}

void CreateBox::CreateYZFaces(const std::array<double, 3> &corner, bool front) {
    yz_face(corner, front, w_, h_, sy_, sz_);
}

// A face of constant y: outer loop along x, inner along z; u falls from 1 along x, v from 1 along
// z. `left` is the face at -y.
void CreateBox::CreateXZFaces(const std::array<double, 3> &corner, bool left) {
    const double du = 1.0 / d_, dv = 1.0 / h_, y = corner[1], n = left ? -1 : 1;
    double U = 1;
    for (std::int32_t i = 1; i <= d_; ++i) {
        const double x0 = (i - 1) * sx_ + corner[0], x1 = i * sx_ + corner[0];
        double V = 1;
        for (std::int32_t j = 1; j <= h_; ++j) {
            const double z0 = (j - 1) * sz_ + corner[2], z1 = j * sz_ + corner[2];
            const Vertex lo{x0, y, z0, U, V, 0, n, 0};
            if (left) {
                const Vertex q[4] = {lo, {x0, y, z1, U, V - dv, 0, n, 0}, {x1, y, z1, U - du, V - dv, 0, n, 0},
                                     {x1, y, z0, U - du, V, 0, n, 0}};
                polygon(q, 4);
            } else {
                const Vertex q[4] = {lo, {x1, y, z0, U - du, V, 0, n, 0}, {x1, y, z1, U - du, V - dv, 0, n, 0},
                                     {x0, y, z1, U, V - dv, 0, n, 0}};
                polygon(q, 4);
            }
            V -= dv;
        }
        U -= du;
    }
}

std::uint32_t CreatePlane::Create(double BoxWidth, double BoxHeight, std::int32_t WSegs, std::int32_t HSegs) {
    if (!good_dimension(BoxWidth) || !good_dimension(BoxHeight) || WSegs < 1 || HSegs < 1) return 0;
    const double sy = BoxWidth / WSegs, sz = BoxHeight / HSegs;
    begin();
    yz_face({0, -BoxWidth / 2, -BoxHeight / 2}, true, WSegs, HSegs, sy, sz);
    return finish();
}

}  // namespace braxel
