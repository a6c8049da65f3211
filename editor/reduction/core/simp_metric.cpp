// The quadric error metric and the collapse targets, the constraints of borders, bitmaps, seams and
// colours, and the refresh around the kept point after a collapse.
#include <cmath>
#include <cstring>

#include "geometry/maths.h"
#include "reduction/core/simp_numbers.h"
#include "reduction/core/simp_report.h"
#include "reduction/core/surf_simpli.h"

namespace braxel::reduction {

namespace {

template <class T>
T &at(std::vector<T> &v, std::int32_t i) {
    return v[static_cast<std::size_t>(i)];
}
template <class T>
const T &at(const std::vector<T> &v, std::int32_t i) {
    return v[static_cast<std::size_t>(i)];
}

// A step of a target rule: false on a zero divisor or a result that is not finite.
bool ok(double v) { return std::isfinite(v); }
bool quotient(double n, double d, double &out) {
    if (d == 0) return false;
    out = n / d;
    return ok(out);
}

}  // namespace

// ---- Quadrics ---------------------------------------------------------------------------------

namespace {

// Adds the plane quadric of each triangle of the list that `take` accepts to `held`, in list
// order, as add_plane_quadric does. The sums run in locals and are checked once at the end: a sum
// that is not finite stays so (nothing added to it comes back to a finite value), and then the
// checked sums are done again from the start to stop where they stop.
template <class List, class Take>
void add_plane_quadrics(SymQuadric &held, const List &tris, const std::vector<SimpTriangle> &table, Take take) {
    // Each entry takes one product a plane, so the entries may be summed side by side.
    double q00 = held[0], q01 = held[1], q02 = held[2], q03 = held[3];
    double q11 = held[4], q12 = held[5], q13 = held[6];
    double q22 = held[7], q23 = held[8];
    double q33 = held[9];
    for (std::int32_t t : tris) {
        const SimpTriangle &tri = at(table, t);
        if (!take(tri)) continue;
        const double a = tri.Plane[0], b = tri.Plane[1], c = tri.Plane[2], d = tri.Plane[3];
        q00 = q00 + a * a, q01 = q01 + a * b, q02 = q02 + a * c, q03 = q03 + a * d;
        q11 = q11 + b * b, q12 = q12 + b * c, q13 = q13 + b * d;
        q22 = q22 + c * c, q23 = q23 + c * d;
        q33 = q33 + d * d;
    }
    const SymQuadric q{q00, q01, q02, q03, q11, q12, q13, q22, q23, q33};
    if (all_finite(q)) {
        held = q;
        return;
    }
    for (std::int32_t t : tris) {
        const SimpTriangle &tri = at(table, t);
        if (take(tri)) add_plane_quadric(held, tri.Plane);
    }
}

}  // namespace

// At a fresh start every triangle listed at a point is live: none is tested.
void SurfSimpli::ComputeAllQuadrics() {
    for (std::int32_t p = 1; p <= Mesh.NumOfPoints(); ++p) {
        SimpPoint &pt = at(Mesh.Points, p);
        if (!pt.Valid) continue;
        add_plane_quadrics(pt.Quadric, at(Mesh.PointLists, p).AdjTris, Mesh.Triangles, [](const SimpTriangle &) { return true; });
    }
}

void SurfSimpli::ComputeVertexQuadric(std::int32_t p) {
    EnsureLiveLists();
    add_plane_quadrics(at(Mesh.Points, p).Quadric, Live(p).AdjTris, Mesh.Triangles,
                       [](const SimpTriangle &tri) { return tri.Valid; });
}

// The edge's quadric is the sum of its end points' quadrics entry by entry; the target rules and
// the error read that sum. While the refresh leaves work out, the sum is not stored with the edge
// (it is the same bits as the end points' sum for as long as the edge lives): KillEdge stores it
// as the edge dies, and the end of a run for every live edge.
void SurfSimpli::EvaluateEdge(std::int32_t e) { SetEdgeCost(e, TargetAndCost(e)); }

double SurfSimpli::TargetAndCost(std::int32_t e) {
    SimpEdge &edge = at(Mesh.Edges, e);
    const SymQuadric &a = at(Mesh.Points, edge.PtIndx1).Quadric, &b = at(Mesh.Points, edge.PtIndx2).Quadric;
    SymQuadric q;
    if (EdgeQuadricsLate) {
        // x · 0 is 0 for every finite x and NaN otherwise: one test for all the sums. Two
        // entries at a time, each sum the same single addition; a NaN in either lane of the
        // probe survives the lanes' sum.
        using Pair = double __attribute__((vector_size(16)));
        Pair probe = {0, 0};
        for (std::size_t i = 0; i < q.size(); i += 2) {
            Pair x, y;
            std::memcpy(&x, &a[i], sizeof x);
            std::memcpy(&y, &b[i], sizeof y);
            const Pair sum = x + y;
            std::memcpy(&q[i], &sum, sizeof sum);
            probe = probe + sum * 0.0;
        }
        if (!(probe[0] + probe[1] == 0)) raise_error(err::overflow);
    } else {
        SymQuadric &stored = at(Mesh.EdgeQuadrics, e);
        for (std::size_t i = 0; i < q.size(); ++i) stored[i] = q[i] = fin(a[i] + b[i]);
    }
    if (!(ProcessGeomOnly ? ComputeOptimalTarget(e, q) : ComputeSegmentTarget(e, q))) ChooseBetterEndpoint(e, q);
    return CollapseErrorAt(q, edge.Target);
}

namespace {
using Lanes = double __attribute__((vector_size(16)));
}  // namespace

bool SurfSimpli::TargetsAndCostsOnSegments(std::int32_t e0, std::int32_t e1, double &cost0, double &cost1) {
    SimpEdge &edge0 = at(Mesh.Edges, e0), &edge1 = at(Mesh.Edges, e1);
    const SimpPoint &a0 = at(Mesh.Points, edge0.PtIndx1), &b0 = at(Mesh.Points, edge0.PtIndx2);
    const SimpPoint &a1 = at(Mesh.Points, edge1.PtIndx1), &b1 = at(Mesh.Points, edge1.PtIndx2);
    // x · 0 is 0 for a finite x and NaN otherwise, and a NaN stays in the sum: every value on the
    // way goes into the probe, and one test at the end tells whether any step of either edge left
    // the plain path (a zero divisor shows as a quotient that is not finite).
    Lanes probe = {0, 0};
    auto lane_pair = [](double first, double second) { return Lanes{first, second}; };
    // Entry k of both edges' summed quadrics, the first edge's in lane 0.
    Lanes q[10];
#pragma GCC unroll 10
    for (std::size_t k = 0; k < 10; ++k) {
        q[k] = lane_pair(a0.Quadric[k], a1.Quadric[k]) + lane_pair(b0.Quadric[k], b1.Quadric[k]);
        probe = probe + q[k] * 0.0;
    }
    const Lanes q11 = q[sym_at(1, 1)], q12 = q[sym_at(1, 2)], q13 = q[sym_at(1, 3)], q14 = q[sym_at(1, 4)];
    const Lanes q22 = q[sym_at(2, 2)], q23 = q[sym_at(2, 3)], q24 = q[sym_at(2, 4)];
    const Lanes q33 = q[sym_at(3, 3)], q34 = q[sym_at(3, 4)];
    // ComputeSegmentTarget's steps.
    const Lanes P0 = lane_pair(a0.Pos[0], a1.Pos[0]), P1 = lane_pair(a0.Pos[1], a1.Pos[1]),
                P2 = lane_pair(a0.Pos[2], a1.Pos[2]);
    const Lanes D0 = lane_pair(b0.Pos[0], b1.Pos[0]) - P0, D1 = lane_pair(b0.Pos[1], b1.Pos[1]) - P1,
                D2 = lane_pair(b0.Pos[2], b1.Pos[2]) - P2;
    const Lanes B = q12 * (D1 * P0 + D0 * P1) + q11 * P0 * D0 + q13 * (P0 * D2 + D0 * P2) + q14 * D0 +
                    q22 * P1 * D1 + q23 * (P1 * D2 + D1 * P2) + q24 * D1 + q33 * P2 * D2 + q34 * D2;
    const Lanes C = D1 * (2.0 * q23 * D2 + q22 * D1) + q33 * D2 * D2 + D0 * (2.0 * q12 * D1 + q11 * D0 + 2.0 * q13 * D2);
    Lanes t = -B / C;
    probe = probe + D0 * 0.0 + D1 * 0.0 + D2 * 0.0 + B * 0.0 + C * 0.0 + t * 0.0;
    const Lanes zero = {0, 0}, one = {1, 1};
    t = t < zero ? zero : t > one ? one : t;
    const Lanes T0 = t * D0 + P0, T1 = t * D1 + P1, T2 = t * D2 + P2;
    // CollapseErrorAt's steps: w(j) from 0 in increasing k, then the error from 0.
    const Lanes w0 = zero + T0 * q[0] + T1 * q[1] + T2 * q[2] + one * q[3];
    const Lanes w1 = zero + T0 * q[1] + T1 * q[4] + T2 * q[5] + one * q[6];
    const Lanes w2 = zero + T0 * q[2] + T1 * q[5] + T2 * q[7] + one * q[8];
    const Lanes w3 = zero + T0 * q[3] + T1 * q[6] + T2 * q[8] + one * q[9];
    const Lanes error = zero + w0 * T0 + w1 * T1 + w2 * T2 + w3 * one;
    probe = probe + T0 * 0.0 + T1 * 0.0 + T2 * 0.0 + w0 * 0.0 + w1 * 0.0 + w2 * 0.0 + w3 * 0.0 + error * 0.0;
    if (!(probe[0] == 0 && probe[1] == 0)) return false;
    edge0.Target = {T0[0], T1[0], T2[0]};
    edge1.Target = {T0[1], T1[1], T2[1]};
    cost0 = error[0];
    cost1 = error[1];
    return true;
}

void SurfSimpli::StoreEdgeQuadric(std::int32_t e) {
    const SimpEdge &edge = at(Mesh.Edges, e);
    const SymQuadric &a = at(Mesh.Points, edge.PtIndx1).Quadric, &b = at(Mesh.Points, edge.PtIndx2).Quadric;
    SymQuadric &stored = at(Mesh.EdgeQuadrics, e);
    for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = a[i] + b[i];
}

void SurfSimpli::StoreLateEdgeQuadrics() {
    if (!EdgeQuadricsLate) return;
    EdgeQuadricsLate = false;
    for (std::int32_t e = 1; e <= Mesh.NumOfEdges(); ++e)
        if (at(Mesh.Edges, e).Valid) StoreEdgeQuadric(e);
}

void SurfSimpli::ComputeAllEdgeCosts() {
    for (std::int32_t e = 1; e <= Mesh.NumOfEdges(); ++e)
        if (at(Mesh.Edges, e).Valid) EvaluateEdge(e);
}

// The free minimiser, q11 the only pivot; false on a fault (nothing stored).
bool SurfSimpli::ComputeOptimalTarget(std::int32_t e, const SymQuadric &q) {
    const double q11 = q_at(q, 1, 1), q12 = q_at(q, 1, 2), q13 = q_at(q, 1, 3), q14 = q_at(q, 1, 4);
    const double q22 = q_at(q, 2, 2), q23 = q_at(q, 2, 3), q24 = q_at(q, 2, 4);
    const double q33 = q_at(q, 3, 3), q34 = q_at(q, 3, 4);
    double r2, r3, z, y, x;
    if (!quotient(q12, q11, r2) || !quotient(q13, q11, r3)) return false;
    const double s = r2 * q13;
    const double a22 = q22 - r2 * q12;
    const double a23 = q23 - s;
    const double b2 = q24 - r2 * q14;
    const double a32 = q23 - s;
    const double a33 = q33 - r3 * q13;
    const double b3 = q34 - r3 * q14;
    if (!ok(s) || !ok(a22) || !ok(a23) || !ok(b2) || !ok(a32) || !ok(a33) || !ok(b3)) return false;
    const double zn = a32 * b2 - a22 * b3, zd = a22 * a33 - a32 * a23;
    if (!ok(zn) || !ok(zd) || !quotient(zn, zd, z)) return false;
    const double yn = -a23 * z - b2;
    if (!ok(yn) || !quotient(yn, a22, y)) return false;
    const double xn = -q12 * y - z * q13 - q14;
    if (!ok(xn) || !quotient(xn, q11, x)) return false;
    at(Mesh.Edges, e).Target = {x, y, z};
    return true;
}

// The minimiser on the segment from the first end point to the second; false on a fault.
bool SurfSimpli::ComputeSegmentTarget(std::int32_t e, const SymQuadric &q) {
    SimpEdge &edge = at(Mesh.Edges, e);
    const Pos3 &P = at(Mesh.Points, edge.PtIndx1).Pos, &P2 = at(Mesh.Points, edge.PtIndx2).Pos;
    // sub_vector's arithmetic: a difference that is not finite raises, as there.
    const Pos3 D{P2[0] - P[0], P2[1] - P[1], P2[2] - P[2]};
    if (!ok(D[0]) || !ok(D[1]) || !ok(D[2])) raise_error(err::overflow);
    const double q11 = q_at(q, 1, 1), q12 = q_at(q, 1, 2), q13 = q_at(q, 1, 3), q14 = q_at(q, 1, 4);
    const double q22 = q_at(q, 2, 2), q23 = q_at(q, 2, 3), q24 = q_at(q, 2, 4);
    const double q33 = q_at(q, 3, 3), q34 = q_at(q, 3, 4);
    const double B = q12 * (D[1] * P[0] + D[0] * P[1]) + q11 * P[0] * D[0] + q13 * (P[0] * D[2] + D[0] * P[2]) +
                     q14 * D[0] + q22 * P[1] * D[1] + q23 * (P[1] * D[2] + D[1] * P[2]) + q24 * D[1] +
                     q33 * P[2] * D[2] + q34 * D[2];
    const double C = D[1] * (2 * q23 * D[2] + q22 * D[1]) + q33 * D[2] * D[2] +
                     D[0] * (2 * q12 * D[1] + q11 * D[0] + 2 * q13 * D[2]);
    double t;
    if (!ok(B) || !ok(C) || !quotient(-B, C, t)) return false;
    if (t < 0) t = 0;
    else if (t > 1) t = 1;
    const Pos3 target{t * D[0] + P[0], t * D[1] + P[1], t * D[2] + P[2]};
    if (!ok(target[0]) || !ok(target[1]) || !ok(target[2])) return false;
    edge.Target = target;
    return true;
}

void SurfSimpli::ChooseBetterEndpoint(std::int32_t e, const SymQuadric &q) {
    SimpEdge &edge = at(Mesh.Edges, e);
    edge.Target = at(Mesh.Points, edge.PtIndx1).Pos;
    const double e1 = CollapseErrorAt(q, edge.Target);
    if (e1 == 0) return;
    edge.Target = at(Mesh.Points, edge.PtIndx2).Pos;
    const double e2 = CollapseErrorAt(q, edge.Target);
    if (e1 >= e2) return;
    edge.Target = at(Mesh.Points, edge.PtIndx1).Pos;
}

// vᵀ · Q · v with v = (Target, 1) and Q the edge's quadric, every entry finite: the row vᵀ·Q
// first, then its product with v.
double SurfSimpli::CollapseErrorAt(const SymQuadric &q, const Pos3 &target) {
    const double v[4] = {target[0], target[1], target[2], 1.0};
    // w(j) = sum over k of v(k) · Q(k, j), from 0 in increasing k; Q(k, j) below the diagonal is
    // its mirror. Column j of the held entries, top to bottom:
    static constexpr std::size_t column[4][4] = {{0, 1, 2, 3}, {1, 4, 5, 6}, {2, 5, 7, 8}, {3, 6, 8, 9}};
    double w[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        double sum = 0;
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) sum = sum + v[k] * q[column[j][k]];
        w[j] = sum;
    }
    if (!ok(w[0]) || !ok(w[1]) || !ok(w[2]) || !ok(w[3])) raise_error(err::overflow);
    double error = 0;
    for (int k = 0; k < 4; ++k) error = error + w[k] * v[k];
    return fin(error);
}

// ---- Constraints ------------------------------------------------------------------------------

void SurfSimpli::MarkConstrainedEdges() {
    for (std::int32_t e = 1; e <= Mesh.NumOfEdges(); ++e) {
        SimpEdge &edge = at(Mesh.Edges, e);
        if (!edge.Valid) continue;
        edge.Constrained = false;
        std::int32_t live = 0;
        for (std::int32_t t : edge.AdjTris)
            if (at(Mesh.Triangles, t).Valid) ++live;
        bool mark;
        if (live == 1) mark = true;
        else if (ProcessGeomOnly) mark = false;
        else mark = IsBmpBoundaryEdge(e) || (ProtectTextureSeams && IsTextureSeamEdge(e)) ||
                    (ProtectPolClrBoundries && IsClrBoundaryEdge(e));
        if (!mark) continue;
        edge.Constrained = true;
        AddConstraintPlaneToPt(edge.PtIndx1, e);
        AddConstraintPlaneToPt(edge.PtIndx2, e);
    }
}

bool SurfSimpli::IsBmpBoundaryEdge(std::int32_t e) const {
    bool first = true;
    std::int32_t ref = 0;
    for (std::int32_t t : at(Mesh.Edges, e).AdjTris) {
        const SimpTriangle &tri = at(Mesh.Triangles, t);
        if (!tri.Valid) continue;
        if (first) {
            ref = tri.BmpHndl;
            first = false;
        } else if (tri.BmpHndl != ref) {
            return true;
        }
    }
    return false;
}

namespace {
using UV = std::array<double, 2>;
void uv_of_ends(const SimpTriangle &tri, const SimpTriangleLook &look, std::int32_t a, std::int32_t b, UV &uvA, UV &uvB) {
    for (std::size_t k = 0; k < 3; ++k) {
        if (tri.PtIndxs[k] == a) uvA = look.TexUV[k];
        else if (tri.PtIndxs[k] == b) uvB = look.TexUV[k];
    }
}
}  // namespace

bool SurfSimpli::IsTextureSeamEdge(std::int32_t e) const {
    const SimpEdge &edge = at(Mesh.Edges, e);
    if (edge.AdjTris.size() < 2) return false;
    const SimpTriangle &t1 = at(Mesh.Triangles, edge.AdjTris[0]), &t2 = at(Mesh.Triangles, edge.AdjTris[1]);
    if (!t1.Valid || !t2.Valid) return false;
    UV a1{}, b1{}, a2{}, b2{};
    uv_of_ends(t1, at(Mesh.TriangleLooks, edge.AdjTris[0]), edge.PtIndx1, edge.PtIndx2, a1, b1);
    uv_of_ends(t2, at(Mesh.TriangleLooks, edge.AdjTris[1]), edge.PtIndx1, edge.PtIndx2, a2, b2);
    return a1[0] != a2[0] || a1[1] != a2[1] || b1[0] != b2[0] || b1[1] != b2[1];
}

bool SurfSimpli::IsClrBoundaryEdge(std::int32_t e) const {
    std::int32_t found[2] = {0, 0};
    int n = 0;
    for (std::int32_t t : at(Mesh.Edges, e).AdjTris) {
        if (at(Mesh.Triangles, t).Valid) found[n++] = t;
        if (n == 2) break;
    }
    if (n < 2 || at(Mesh.Triangles, found[0]).BmpHndl != 0 || at(Mesh.Triangles, found[1]).BmpHndl != 0) return false;
    return at(Mesh.TriangleLooks, found[0]).Clr != at(Mesh.TriangleLooks, found[1]).Clr;
}

// The third corner of the edge's first live triangle; false when the edge has no live triangle,
// joins a point to itself, or that triangle has no corner off the edge.
bool SurfSimpli::ConstraintCorners(std::int32_t e, std::int32_t &third) const {
    const SimpEdge &edge = at(Mesh.Edges, e);
    const SimpTriangle *tri = nullptr;
    for (std::int32_t t : edge.AdjTris)
        if (at(Mesh.Triangles, t).Valid) {
            tri = &at(Mesh.Triangles, t);
            break;
        }
    if (!tri || edge.PtIndx1 == edge.PtIndx2) return false;
    third = 0;
    for (std::int32_t c : tri->PtIndxs)
        if (c != edge.PtIndx1 && c != edge.PtIndx2) {
            third = c;
            break;
        }
    return third != 0;
}

namespace {
bool same_bits(const Pos3 &a, const Pos3 &b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }
}  // namespace

namespace {
// The steps of the constraint plane below in the same operations and order, unchecked; false
// when any step is not finite or a length is 0, which the checked steps then handle.
bool QuickConstraintPlane(const Pos3 &A, const Pos3 &B, const Pos3 &C, std::array<double, 4> &p) {
    double ev[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    double len = ev[2] * ev[2] + (ev[0] * ev[0] + ev[1] * ev[1]);
    if (!ok(len) || !(len > 0)) return false;
    len = std::sqrt(len);
    if (!(len > 0)) return false;
    for (double &v : ev) v = v / len;
    const double f[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
    const double along = (f[1] * ev[1] + f[0] * ev[0]) + f[2] * ev[2];
    double n[3];
    for (int i = 0; i < 3; ++i) n[i] = f[i] - along * ev[i];
    double ln = n[2] * n[2] + (n[0] * n[0] + n[1] * n[1]);
    if (!ok(ln) || !(ln > 0)) return false;
    ln = std::sqrt(ln);
    if (!(ln > 0)) return false;
    for (double &v : n) v = v / ln;
    const double d = -((n[1] * A[1] + n[0] * A[0]) + n[2] * A[2]);
    p = {2 * n[0], 2 * n[1], 2 * n[2], 2 * d};
    for (int i = 0; i < 3; ++i)
        if (!ok(ev[i]) || !ok(f[i]) || !ok(n[i]) || !ok(along * ev[i]) || !ok(f[i] * ev[i]) || !ok(n[i] * A[i]))
            return false;
    return ok(along) && ok(d) && ok(p[3]);
}
}  // namespace

// The doubled plane through the edge, perpendicular to its first live triangle; false when the
// edge has no such triangle, no third corner, or no length or width to build it from. The plane
// is a function of the three positions alone (whichever points stand there), so the last one
// built for the edge is used again while they hold the same bits.
bool SurfSimpli::ConstraintPlane(std::int32_t e, std::array<double, 4> &p) {
    const SimpEdge &edge = at(Mesh.Edges, e);
    std::int32_t third;
    if (!ConstraintCorners(e, third)) return false;
    const Pos3 &A = at(Mesh.Points, edge.PtIndx1).Pos, &B = at(Mesh.Points, edge.PtIndx2).Pos;
    const Pos3 &C = at(Mesh.Points, third).Pos;
    auto memo = ConstraintMemos.find(e);
    if (memo != ConstraintMemos.end()) {
        const ConstraintMemo &m = memo->second;
        if (same_bits(m.a, A) && same_bits(m.b, B) && same_bits(m.c, C)) {
            p = m.plane;
            return true;
        }
    }
    if (QuickConstraintPlane(A, B, C, p)) {
        ConstraintMemos[e] = {A, B, C, p};
        return true;
    }
    // Something on the way is not finite, or a length is 0: the checked steps say which.
    Pos3 ev, f, n;
    maths::sub_vector(A, B, ev);
    for (double v : ev) fin(v);
    if (maths::GetVecLength(ev) == 0) return false;  // both ends at one position
    maths::Normalize_vector(ev, ev);
    maths::sub_vector(A, C, f);
    for (double v : f) fin(v);
    maths::mul_vector(ev, fin(maths::GetScalerProduct3D(ev, f)));
    maths::sub_vector(ev, f, n);
    for (double v : n) fin(v);
    if (maths::GetVecLength(n) == 0) return false;  // the triangle has no width at the edge
    maths::Normalize_vector(n, n);
    const double d = -fin(maths::GetScalerProduct3D(A, n));
    p = {2 * n[0], 2 * n[1], 2 * n[2], fin(2 * d)};
    ConstraintMemos[e] = {A, B, C, p};
    return true;
}

void SurfSimpli::AddConstraintPlaneToPt(std::int32_t pt, std::int32_t e) {
    std::array<double, 4> p;
    if (!ConstraintPlane(e, p)) return;
    SymQuadric &q = at(Mesh.Points, pt).Quadric;
    // p is finite, so p(r) · p(c) and p(c) · p(r) are the same bits and the mirror entries stay one.
    const std::array<double, 10> k = plane_products(p);
    SymQuadric sum;
    bool finite = true;
    for (std::size_t i = 0; i < q.size(); ++i) {
        sum[i] = q[i] + k[i];
        finite = finite && ok(sum[i]);
    }
    if (!finite) {
        // The checked sums row by row, to stop where they stop. (An entry below the diagonal
        // follows its mirror, which comes first; the run ends with the error, and the dialog
        // starts its next run afresh from the backup.)
        for (std::size_t i = 0; i < q.size(); ++i) q[i] = fin(q[i] + k[i]);
    }
    q = sum;
}

// ---- Refresh after a collapse -------------------------------------------------------------------

void SurfSimpli::CollectAffectedPtsAndEdges(std::int32_t kept) {
    EnsureLiveLists();
    AffectedPts_.clear();
    AffectedEdges_.clear();
    const std::uint32_t stamp = NextStamp();
    auto add_pt = [&](std::int32_t p) {
        SimpPoint &pt = at(Mesh.Points, p);
        if (pt.Seen == stamp) return;
        pt.Seen = stamp;
        AffectedPts_.push_back(p);
    };
    for (std::int32_t e : Live(kept).AdjEdges) {
        const SimpEdge &edge = at(Mesh.Edges, e);
        if (!edge.Valid) continue;
        add_pt(edge.PtIndx1);
        add_pt(edge.PtIndx2);
    }
    // The neighbours' records, their lists and the edges listed lie in cold memory: each level is
    // asked for whole before it is read, so that its misses overlap instead of following each other.
    for (std::int32_t p : AffectedPts_) {
        __builtin_prefetch(&at(Mesh.Points, p));
        __builtin_prefetch(&Live(p).AdjTris);
        __builtin_prefetch(&Live(p).AdjEdges);
    }
    for (std::int32_t p : AffectedPts_) __builtin_prefetch(Live(p).AdjEdges.data());
    // (with each edge its mark of a rejection, which the collapse reads next, and its place in
    // the heap beside it, which the refresh reads)
    for (std::int32_t p : AffectedPts_)
        for (std::int32_t e : Live(p).AdjEdges) {
            __builtin_prefetch(&at(Mesh.Edges, e));
            __builtin_prefetch(&at(EdgeMarks, e));
        }
    for (std::int32_t p : AffectedPts_)
        for (std::int32_t e : Live(p).AdjEdges) {
            SimpEdge &edge = at(Mesh.Edges, e);
            if (!edge.Valid || edge.Seen == stamp) continue;
            edge.Seen = stamp;
            AffectedEdges_.push_back(e);
        }
}

void SurfSimpli::EvaluatePlaneOfAffectedTris(std::int32_t kept) {
    EnsureLiveLists();
    static const std::string invalid = "Invalid Tri - EvaluatePlaneOfAffectedTris";
    const bool remembered = Skipping();
    for (std::int32_t t : Live(kept).AdjTris) {
        SimpTriangle &tri = at(Mesh.Triangles, t);
        if (!tri.Valid) continue;
        // Computed from these very corners before: the same bits again.
        if (remembered && at(PlaneFromCorners, t)) continue;
        maths::Plane pl;
        const Pos3 &c0 = at(Mesh.Points, tri.PtIndxs[0]).Pos, &c1 = at(Mesh.Points, tri.PtIndxs[1]).Pos,
                   &c2 = at(Mesh.Points, tri.PtIndxs[2]).Pos;
        if (moderate(c0, c1, c2)) plane_of_moderate(c0, c1, c2, pl);
        else maths::GetPlaneDefinedByPtsPQR(c0, c1, c2, pl);
        for (double v : pl) fin(v);
        const double l2 = fin(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
        if (l2 == 0) {
            if (lblProgInformation) lblProgInformation->SetCaption(Msg(4, invalid));
            continue;
        }
        // checked_divide's quotients: l is not 0 here, so a fault can only be a result that is not
        // finite, and the plane is written only once all four are.
        const double l = std::sqrt(l2);
        const std::array<double, 4> unit{pl[0] / l, pl[1] / l, pl[2] / l, pl[3] / l};
        if (!all_finite(unit)) raise_error(err::overflow);
        tri.Plane = {-unit[0], -unit[1], -unit[2], -unit[3]};
        if (remembered) at(PlaneFromCorners, t) = 1;
    }
}

void SurfSimpli::RebuildPointQuadric(std::int32_t p) {
    at(Mesh.Points, p).Quadric = SymQuadric{};
    ComputeVertexQuadric(p);
    for (std::int32_t edge : Live(p).AdjEdges)
        if (at(Mesh.Edges, edge).Valid && at(Mesh.Edges, edge).Constrained) AddConstraintPlaneToPt(p, edge);
}

// Steps 3 to 7 of the refresh. Each point's quadric depends on planes alone, never on another
// quadric, so clearing, summing and adding the constraint planes point by point gives the bits of
// doing each step for all points in turn. Every live edge holds the evaluation of its end points'
// quadrics and positions as they now stand (a point's quadric changes only when it is affected,
// and then all its live edges are), so an edge whose two ends come out of the refresh unchanged
// would get the same target and cost again.
void SurfSimpli::RefreshAffected(std::int32_t kept) {
    EnsureLiveLists();
    if (!Skipping()) {
        for (std::int32_t p : AffectedPts_) at(Mesh.Points, p).Quadric = SymQuadric{};
        for (std::int32_t p : AffectedPts_) ComputeVertexQuadric(p);
        for (std::int32_t p : AffectedPts_)
            for (std::int32_t edge : Live(p).AdjEdges)
                if (at(Mesh.Edges, edge).Valid && at(Mesh.Edges, edge).Constrained) AddConstraintPlaneToPt(p, edge);
        if (LockDownSelectedPts) LockSelectedPoints();
        HeapDeferred = AffectedEdges_.size() * 8 > Heap.size();
        const HeapInOrder restore{*this};
        for (std::int32_t edge : AffectedEdges_) EvaluateEdge(edge);
        return;
    }
    const std::uint32_t changed = NextStamp();
    // What the sums read, asked for ahead as in the collection: the quadrics, the lists of
    // triangles, then the triangles' planes. Without the requests of the refresh the torus and
    // the sheet of 100 000 triangles reduced to 10 000 took 1.23 to 1.28 times as long.
    for (std::int32_t p : AffectedPts_) {
        __builtin_prefetch(&at(Mesh.Points, p).Quadric);
        __builtin_prefetch(&at(Mesh.Points, p).Quadric[9]);
        __builtin_prefetch(Live(p).AdjTris.data());
    }
    // The end points of the affected edges, whose stamps and positions are read after the sums:
    // the far ones are cold.
    for (std::int32_t edge : AffectedEdges_) {
        const SimpEdge &e = at(Mesh.Edges, edge);
        __builtin_prefetch(&at(Mesh.Points, e.PtIndx1).Pos);
        __builtin_prefetch(&at(Mesh.Points, e.PtIndx2).Pos);
    }
    for (std::int32_t p : AffectedPts_)
        for (std::int32_t t : Live(p).AdjTris) {
            __builtin_prefetch(&at(Mesh.Triangles, t));
            __builtin_prefetch(&at(Mesh.Triangles, t).Plane[3]);
        }
    for (std::int32_t p : AffectedPts_) {
        const SymQuadric was = at(Mesh.Points, p).Quadric;
        RebuildPointQuadric(p);
        if (p == kept || std::memcmp(was.data(), at(Mesh.Points, p).Quadric.data(), sizeof was) != 0)
            at(Mesh.Points, p).Seen = changed;
    }
    std::size_t due = 0;
    for (std::int32_t edge : AffectedEdges_) {
        const SimpEdge &e = at(Mesh.Edges, edge);
        if (at(Mesh.Points, e.PtIndx1).Seen == changed || at(Mesh.Points, e.PtIndx2).Seen == changed) {
            ++due;
            // The far end's quadric.
            for (std::int32_t end : {e.PtIndx1, e.PtIndx2}) {
                __builtin_prefetch(&at(Mesh.Points, end).Quadric);
                __builtin_prefetch(&at(Mesh.Points, end).Quadric[9]);
            }
        }
    }
    // Each entry's line in the heap, with the lines its move up or down reads first: its parent's
    // and its children's.
    for (std::int32_t edge : AffectedEdges_) {
        const std::int32_t place = EdgeMarks[static_cast<std::size_t>(edge)].HeapPos;
        if (place < 0) continue;
        const auto at = static_cast<std::size_t>(place);
        __builtin_prefetch(&Heap[at]);
        if (at > 0) __builtin_prefetch(&Heap[(at - 1) / 4]);
        if (4 * at + 1 < Heap.size()) __builtin_prefetch(&Heap[4 * at + 1]);
    }
    // Many new costs at once: the heap is put in order once after them, not once for each.
    HeapDeferred = due * 8 > Heap.size();
    const HeapInOrder restore{*this};
    // Every target and cost first, then every move in the heap: the evaluations, which depend on
    // nothing the heap holds, run back to back without the heap's branches and waits between them.
    // The heap's order is a total order of (cost, edge), so the next pick is the same whatever
    // order the moves come in.
    NewCosts.clear();
    try {
        // Under the segment rule the edges due are evaluated two at a time, in order.
        const bool pairs = EdgeQuadricsLate && !ProcessGeomOnly;
        std::int32_t waiting = 0;
        for (std::int32_t edge : AffectedEdges_) {
            const SimpEdge &e = at(Mesh.Edges, edge);
            if (at(Mesh.Points, e.PtIndx1).Seen != changed && at(Mesh.Points, e.PtIndx2).Seen != changed) continue;
            if (!pairs) {
                NewCosts.push_back({TargetAndCost(edge), edge});
                continue;
            }
            if (waiting == 0) {
                waiting = edge;
                continue;
            }
            double first, second;
            if (TargetsAndCostsOnSegments(waiting, edge, first, second)) {
                NewCosts.push_back({first, waiting});
                NewCosts.push_back({second, edge});
            } else {
                NewCosts.push_back({TargetAndCost(waiting), waiting});
                NewCosts.push_back({TargetAndCost(edge), edge});
            }
            waiting = 0;
        }
        if (waiting != 0) NewCosts.push_back({TargetAndCost(waiting), waiting});
    } catch (...) {
        // The edges evaluated before the error hold their new cost, as one by one they would.
        for (const Candidate &c : NewCosts) SetEdgeCost(c.edge, c.cost);
        throw;
    }
    for (const Candidate &c : NewCosts) SetEdgeCost(c.edge, c.cost);
}

}  // namespace braxel::reduction
