/*
 * Builds triangle meshes in memory and feeds them to the reducer, either through a source it reads
 * polygon by polygon or by direct AddTriangle calls. The mesh generators return lists of Tri;
 * polygon_of turns a Tri into the engine's polygon record, with a plane worked out from the
 * corners. Each triangle carries its own copies of its corners, so neighbours share no index, just
 * equal positions. A separate recorder gathers what the progress controls are told into one
 * ordered log.
 */
#pragma once
// Small meshes and recording stand-ins for the reducer's tests.
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "reduction/core/simp_report.h"
#include "reduction/core/surf_simpli.h"

namespace braxel::reduction::testing {

struct Tri {
    Pos3 a, b, c;
    std::array<double, 6> uv{};  // u, v of the three corners
    std::int32_t bmp = 0;
    Colour3 clr{};
    double intensity = 0;
};

// The plane the engine would give: unit normal of (c - a) x (b - a), the stored orientation.
inline Plane4 plane_of(const Pos3 &a, const Pos3 &b, const Pos3 &c) {
    double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
    double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    double l = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A triangle without area has no normal; the zero plane avoids dividing by zero.
    if (l == 0) return {0, 0, 0, 0};
    // The sign turns (b - a) x (c - a) round: corners (0,0,2), (1,0,2), (0,1,2) give the cross
    // product (0,0,1) and the plane {0, 0, -1, 2}.
    nx = -nx / l, ny = -ny / l, nz = -nz / l;
    return {nx, ny, nz, -(nx * a[0] + ny * a[1] + nz * a[2])};
}

inline SimpPolygonIn polygon_of(const Tri &t) {
    SimpPolygonIn p;
    const Pos3 *c[3] = {&t.a, &t.b, &t.c};
    Corner *out[3] = {&p.Pt1, &p.Pt2, &p.Pt3};
    // The sixth value is 0.5, 1.5 and 2.5 for the three corners, so that they stay distinguishable
    // even when all uv are zero.
    for (int k = 0; k < 3; ++k)
        *out[k] = {(*c[k])[0], (*c[k])[1], (*c[k])[2], t.uv[2 * k], t.uv[2 * k + 1], 0.5 + k, 0, 0, 1};
    p.Plane = plane_of(t.a, t.b, t.c);
    p.BmpHndl = t.bmp;
    p.Intensity = t.intensity;
    p.Clr = t.clr;
    return p;
}

template <class S>
void add(S &s, const Tri &t) {
    SimpPolygonIn p = polygon_of(t);
    s.AddTriangle(p.Pt1, p.Pt2, p.Pt3, p.Plane, p.BmpHndl, p.Intensity, p.Clr);
}

// The edge joining two positions, 0 when there is none.
inline std::int32_t find_edge(const SimpTables &m, const Pos3 &a, const Pos3 &b) {
    // Records count from 1, which leaves 0 free to mean no edge. Valid flags are not looked at,
    // and the lowest matching index wins.
    for (std::int32_t e = 1; e <= m.NumOfEdges(); ++e) {
        const SimpEdge &edge = m.Edges[static_cast<std::size_t>(e)];
        const Pos3 &p = m.Points[static_cast<std::size_t>(edge.PtIndx1)].Pos, &q = m.Points[static_cast<std::size_t>(edge.PtIndx2)].Pos;
        // An edge may store its ends either way round. The comparison is exact, so pass the very
        // positions the tables hold.
        if ((p == a && q == b) || (p == b && q == a)) return e;
    }
    return 0;
}

// A group of triangles handed out as the engine would.
struct ListSource : SimpMeshSource {
    std::vector<SimpPolygonIn> polys;
    Pos3 centre{};
    Pos3 CentreOfMass(std::int32_t) override { return centre; }
    std::int32_t PolygonCount(std::int32_t) override { return static_cast<std::int32_t>(polys.size()); }
    // The index runs from 1 to PolygonCount; at() throws for 0 or anything past the end. The group
    // number is ignored.
    SimpPolygonIn Polygon(std::int32_t, std::int32_t i) override { return polys.at(static_cast<std::size_t>(i - 1)); }
    void set(const std::vector<Tri> &tris) {
        polys.clear();
        for (const Tri &t : tris) polys.push_back(polygon_of(t));
        centre = {};
        // The mean of all corners, so a position used by several triangles weighs several times.
        // With no triangles the loop never divides and the centre stays at the origin.
        for (const Tri &t : tris)
            for (int i = 0; i < 3; ++i) centre[i] += (t.a[i] + t.b[i] + t.c[i]) / (3.0 * static_cast<double>(tris.size()));
    }
};

// Everything the controls were told, in order, as text.
struct Tape : SimpProgressBar, SimpLabel, SimpMessageBox, SimpEventDispatch {
    std::vector<std::string> log;
    float max = 0;
    int stop_after = -1;  // dispatches before a stop is asked; -1 never
    int dispatches = 0;
    float Max() const override { return max; }
    void SetMax(float m) override {
        max = m;
        log.push_back("max " + std::to_string(m));
    }
    void SetMin(float m) override { log.push_back("min " + std::to_string(m)); }
    void SetValue(float v) override { log.push_back("value " + std::to_string(v)); }
    void SetCaption(const std::string &c) override { log.push_back("caption " + c); }
    void Show(const std::string &t) override { log.push_back("box " + t); }
    // With stop_after 2, the first two calls return false and the third and later ones true. At -1
    // the test ends early and dispatches is not counted.
    bool DispatchEvents() override { return stop_after >= 0 && ++dispatches > stop_after; }
};

// A regular grid of (n + 1) x (n + 1) points, two triangles a cell, heights from `h`.
inline std::vector<Tri> grid(int n, const std::function<double(int, int)> &h, double step = 1.0) {
    std::vector<Tri> out;
    // Called anew for each corner, so h must return the same height for the same (i, j), or
    // neighbouring triangles come apart.
    auto P = [&](int i, int j) { return Pos3{i * step, j * step, h(i, j)}; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            Tri a{P(i, j), P(i + 1, j), P(i + 1, j + 1)};
            a.uv = {double(i) / n, double(j) / n, double(i + 1) / n, double(j) / n, double(i + 1) / n, double(j + 1) / n};
            Tri b{P(i, j), P(i + 1, j + 1), P(i, j + 1)};
            b.uv = {double(i) / n, double(j) / n, double(i + 1) / n, double(j + 1) / n, double(i) / n, double(j + 1) / n};
            out.push_back(a);
            out.push_back(b);
        }
    return out;
}

// A closed box of 12 triangles, outward faces.
inline std::vector<Tri> box(double sx = 1, double sy = 1, double sz = 1) {
    Pos3 v[8];
    // The bits of i choose the x, y and z sides: corner 5 (binary 101) is (sx, 0, sz).
    for (int i = 0; i < 8; ++i) v[i] = {(i & 1) ? sx : 0, (i & 2) ? sy : 0, (i & 4) ? sz : 0};
    // Two rows make a face. Corners run counterclockwise seen from outside, so plane_of's normal
    // points into the box: {0, 2, 1} at z = 0 gives (0, 0, 1).
    const int f[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                          {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    std::vector<Tri> out;
    for (auto &t : f) out.push_back(Tri{v[t[0]], v[t[1]], v[t[2]]});
    return out;
}

// A closed sphere of latitude-longitude bands, with jitter.
inline std::vector<Tri> sphere(int rings, int sectors, std::mt19937 *rng = nullptr, double noise = 0) {
    std::vector<Pos3> pts;
    std::uniform_real_distribution<double> u(-noise, noise);
    auto at = [&](int r, int s) -> Pos3 {
        if (r == 0) return {0, 0, 1};
        if (r == rings) return {0, 0, -1};
        double th = M_PI * r / rings, ph = 2 * M_PI * (s % sectors) / sectors;
        double k = 1 + (rng ? u(*rng) : 0) * 0;  // jitter applied per point below
        return {k * std::sin(th) * std::cos(ph), k * std::sin(th) * std::sin(ph), k * std::cos(th)};
    };
    std::vector<std::vector<Pos3>> grid_pts(static_cast<std::size_t>(rings + 1));
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s < sectors; ++s) {
            Pos3 p = at(r, s);
            // The poles stay exact because each is stored once per sector, and separate jitter
            // would split it into several points.
            if (rng && r > 0 && r < rings)
                for (double &c : p) c += u(*rng);
            grid_pts[static_cast<std::size_t>(r)].push_back(p);
        }
    // Wrapping the sector joins the last one to the stored, already jittered points of the first,
    // which closes the seam exactly.
    auto P = [&](int r, int s) { return grid_pts[static_cast<std::size_t>(r)][static_cast<std::size_t>(s % sectors)]; };
    std::vector<Tri> out;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sectors; ++s) {
            // Each cell loses the triangle that would have two corners on a pole. In all 2 *
            // sectors * (rings - 1) remain: 36 for 4 rings and 6 sectors.
            if (r > 0) out.push_back(Tri{P(r, s), P(r + 1, s), P(r, s + 1)});
            if (r < rings - 1) out.push_back(Tri{P(r, s + 1), P(r + 1, s), P(r + 1, s + 1)});
        }
    return out;
}

}  // namespace braxel::reduction::testing
