// The quadric error metric and the collapse targets, the constraints of borders, bitmaps, seams and
// colours, and the refresh around the kept point after a collapse.
#include <cmath>

#include "geometry/maths.h"
#include "reduction/core/simp_numbers.h"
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

void SurfSimpli::ComputeAllQuadrics() {
    for (std::int32_t p = 1; p <= Mesh.NumOfPoints(); ++p) {
        SimpPoint &pt = at(Mesh.Points, p);
        if (!pt.Valid) continue;
        for (std::int32_t t : pt.AdjTris) add_plane_quadric(pt.Quadric, at(Mesh.Triangles, t).Plane);
    }
}

void SurfSimpli::ComputeVertexQuadric(std::int32_t p) {
    SimpPoint &pt = at(Mesh.Points, p);
    for (std::int32_t t : pt.AdjTris) {
        const SimpTriangle &tri = at(Mesh.Triangles, t);
        if (tri.Valid) add_plane_quadric(pt.Quadric, tri.Plane);
    }
}

void SurfSimpli::EvaluateEdge(std::int32_t e) {
    SimpEdge &edge = at(Mesh.Edges, e);
    const Quadric4 &a = at(Mesh.Points, edge.PtIndx1).Quadric, &b = at(Mesh.Points, edge.PtIndx2).Quadric;
    for (std::size_t i = 0; i < 16; ++i) edge.Quadric[i] = fin(a[i] + b[i]);
    if (!(ProcessGeomOnly ? ComputeOptimalTarget(e) : ComputeSegmentTarget(e))) ChooseBetterEndpoint(e);
    SetEdgeCost(e, EdgeCollapseError(e));
}

void SurfSimpli::ComputeAllEdgeCosts() {
    for (std::int32_t e = 1; e <= Mesh.NumOfEdges(); ++e)
        if (at(Mesh.Edges, e).Valid) EvaluateEdge(e);
}

// The free minimiser, q11 the only pivot; false on a fault (nothing stored).
bool SurfSimpli::ComputeOptimalTarget(std::int32_t e) {
    const Quadric4 &q = at(Mesh.Edges, e).Quadric;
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
bool SurfSimpli::ComputeSegmentTarget(std::int32_t e) {
    SimpEdge &edge = at(Mesh.Edges, e);
    const Quadric4 &q = edge.Quadric;
    const Pos3 P = at(Mesh.Points, edge.PtIndx1).Pos;
    Pos3 D;
    maths::sub_vector(P, at(Mesh.Points, edge.PtIndx2).Pos, D);
    if (!ok(D[0]) || !ok(D[1]) || !ok(D[2])) return false;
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

void SurfSimpli::ChooseBetterEndpoint(std::int32_t e) {
    SimpEdge &edge = at(Mesh.Edges, e);
    edge.Target = at(Mesh.Points, edge.PtIndx1).Pos;
    const double e1 = EdgeCollapseError(e);
    if (e1 == 0) return;
    edge.Target = at(Mesh.Points, edge.PtIndx2).Pos;
    const double e2 = EdgeCollapseError(e);
    if (e1 >= e2) return;
    edge.Target = at(Mesh.Points, edge.PtIndx1).Pos;
}

// vᵀ · (Q1 + Q2) · v with v = (Target, 1): the row vᵀ·Q first, then its product with v.
double SurfSimpli::EdgeCollapseError(std::int32_t e) const {
    const SimpEdge &edge = at(Mesh.Edges, e);
    const Quadric4 &a = at(Mesh.Points, edge.PtIndx1).Quadric, &b = at(Mesh.Points, edge.PtIndx2).Quadric;
    const double v[4] = {edge.Target[0], edge.Target[1], edge.Target[2], 1.0};
    double w[4];
    for (int j = 1; j <= 4; ++j) {
        double sum = 0;
        for (int k = 1; k <= 4; ++k) sum = sum + v[k - 1] * fin(q_at(a, k, j) + q_at(b, k, j));
        w[j - 1] = fin(sum);
    }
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
void uv_of_ends(const SimpTriangle &tri, std::int32_t a, std::int32_t b, UV &uvA, UV &uvB) {
    for (std::size_t k = 0; k < 3; ++k) {
        if (tri.PtIndxs[k] == a) uvA = tri.TexUV[k];
        else if (tri.PtIndxs[k] == b) uvB = tri.TexUV[k];
    }
}
}  // namespace

bool SurfSimpli::IsTextureSeamEdge(std::int32_t e) const {
    const SimpEdge &edge = at(Mesh.Edges, e);
    if (edge.AdjTris.size() < 2) return false;
    const SimpTriangle &t1 = at(Mesh.Triangles, edge.AdjTris[0]), &t2 = at(Mesh.Triangles, edge.AdjTris[1]);
    if (!t1.Valid || !t2.Valid) return false;
    UV a1{}, b1{}, a2{}, b2{};
    uv_of_ends(t1, edge.PtIndx1, edge.PtIndx2, a1, b1);
    uv_of_ends(t2, edge.PtIndx1, edge.PtIndx2, a2, b2);
    return a1[0] != a2[0] || a1[1] != a2[1] || b1[0] != b2[0] || b1[1] != b2[1];
}

bool SurfSimpli::IsClrBoundaryEdge(std::int32_t e) const {
    const SimpTriangle *found[2] = {nullptr, nullptr};
    int n = 0;
    for (std::int32_t t : at(Mesh.Edges, e).AdjTris) {
        const SimpTriangle &tri = at(Mesh.Triangles, t);
        if (tri.Valid) found[n++] = &tri;
        if (n == 2) break;
    }
    if (n < 2 || found[0]->BmpHndl != 0 || found[1]->BmpHndl != 0) return false;
    return found[0]->Clr != found[1]->Clr;
}

// The doubled plane through the edge, perpendicular to its first live triangle; false when the
// edge has no such triangle, no third corner, or no length or width to build it from.
bool SurfSimpli::ConstraintPlane(std::int32_t e, std::array<double, 4> &p) const {
    const SimpEdge &edge = at(Mesh.Edges, e);
    const SimpTriangle *tri = nullptr;
    for (std::int32_t t : edge.AdjTris)
        if (at(Mesh.Triangles, t).Valid) {
            tri = &at(Mesh.Triangles, t);
            break;
        }
    if (!tri || edge.PtIndx1 == edge.PtIndx2) return false;
    std::int32_t third = 0;
    for (std::int32_t c : tri->PtIndxs)
        if (c != edge.PtIndx1 && c != edge.PtIndx2) {
            third = c;
            break;
        }
    if (!third) return false;
    const Pos3 &A = at(Mesh.Points, edge.PtIndx1).Pos, &B = at(Mesh.Points, edge.PtIndx2).Pos;
    const Pos3 &C = at(Mesh.Points, third).Pos;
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
    return true;
}

void SurfSimpli::AddConstraintPlaneToPt(std::int32_t pt, std::int32_t e) {
    std::array<double, 4> p;
    if (!ConstraintPlane(e, p)) return;
    Quadric4 &q = at(Mesh.Points, pt).Quadric;
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c)
            q_at(q, r, c) = fin(q_at(q, r, c) + p[static_cast<std::size_t>(r - 1)] * p[static_cast<std::size_t>(c - 1)]);
}

// ---- Refresh after a collapse -------------------------------------------------------------------

void SurfSimpli::CollectAffectedPtsAndEdges(std::int32_t kept) {
    AffectedPts_.clear();
    AffectedEdges_.clear();
    const std::uint32_t stamp = NextStamp();
    auto add_pt = [&](std::int32_t p) {
        if (at(PtStamp, p) == stamp) return;
        at(PtStamp, p) = stamp;
        AffectedPts_.push_back(p);
    };
    for (std::int32_t e : at(Mesh.Points, kept).AdjEdges) {
        const SimpEdge &edge = at(Mesh.Edges, e);
        if (!edge.Valid) continue;
        add_pt(edge.PtIndx1);
        add_pt(edge.PtIndx2);
    }
    for (std::int32_t p : AffectedPts_)
        for (std::int32_t e : at(Mesh.Points, p).AdjEdges) {
            if (!at(Mesh.Edges, e).Valid || at(EdgeStamp, e) == stamp) continue;
            at(EdgeStamp, e) = stamp;
            AffectedEdges_.push_back(e);
        }
}

void SurfSimpli::EvaluatePlaneOfAffectedTris(std::int32_t kept) {
    static const std::string invalid = "Invalid Tri - EvaluatePlaneOfAffectedTris";
    for (std::int32_t t : at(Mesh.Points, kept).AdjTris) {
        SimpTriangle &tri = at(Mesh.Triangles, t);
        if (!tri.Valid) continue;
        maths::Plane pl;
        maths::GetPlaneDefinedByPtsPQR(at(Mesh.Points, tri.PtIndxs[0]).Pos, at(Mesh.Points, tri.PtIndxs[1]).Pos,
                                       at(Mesh.Points, tri.PtIndxs[2]).Pos, pl);
        for (double v : pl) fin(v);
        const double l2 = fin(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
        if (l2 == 0) {
            if (lblProgInformation) lblProgInformation->SetCaption(Msg(4, invalid));
            continue;
        }
        const double l = std::sqrt(l2);
        tri.Plane = {-checked_divide(pl[0], l), -checked_divide(pl[1], l), -checked_divide(pl[2], l),
                     -checked_divide(pl[3], l)};
    }
}

}  // namespace braxel::reduction
