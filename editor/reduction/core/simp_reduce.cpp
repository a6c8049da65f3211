// The reduction driver, the collapse of one edge with its bookkeeping, and the choice of the next
// edge to collapse.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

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

double distance(const Pos3 &a, const Pos3 &b) { return fin(maths::GetDistBetwPts(a, b)); }

}  // namespace

// ---- Driver -----------------------------------------------------------------------------------

std::int32_t SurfSimpli::Reduce(std::int32_t ReducedNumOfTriangles, std::int32_t GrpToSim, bool ProtectTextureSeams_,
                                SimpProgressBar *PrgssBar_, SimpLabel *lblProgInformation_, bool ProcessGeomOnly_,
                                bool LockDownSelectedPts_, bool ProtectPolClrBoundries_) {
    ProtectPolClrBoundries = ProtectPolClrBoundries_;
    ProcessGeomOnly = ProcessGeomOnly_;
    PrgssBar = PrgssBar_;
    lblProgInformation = lblProgInformation_;
    ProtectTextureSeams = ProtectTextureSeams_;
    LockDownSelectedPts = LockDownSelectedPts_;
    bool extracted = false;
    if (GrpToSim != LastGrpToSim_) {
        Reset();
        ExtractTriangles(GrpToSim);
        CurNumOfTris_ = Mesh.NumOfTriangles();
        extracted = true;
    }
    // Tables this call extracted hold no costs yet: they start fresh whatever the switch says.
    if (ReducedNumOfTriangles > CurNumOfTris_ || FreshSimplification || extracted) {
        FreshSimplification = false;
        // Tables this call extracted are the copy already, with every other field zero.
        if (!extracted) RestoreGeomFromCopy();
        ContinuingSimplification_ = false;
        CurNumOfTris_ = Mesh.NumOfTriangles();
    } else {
        ContinuingSimplification_ = true;
    }
    if (!SimplifyToCount(ReducedNumOfTriangles)) {
        // Stopped at a dispatch: nothing is built and the next run starts from the copy.
        FreshSimplification = true;
        LastGrpToSim_ = GrpToSim;
        return 0;
    }
    std::int32_t result = BuildOutputGroup(GrpToSim);
    LastGrpToSim_ = GrpToSim;
    return result;
}

bool SurfSimpli::PickOrGiveUp() {
    MinCost_ = -1e21;
    MinCostEdge_ = 0;
    MinCostEdge_ = PickCollapsibleEdge(0);
    if (MinCostEdge_ != -1) return true;
    static const std::string cant = "Can't simplify further!";
    if (MsgBox) MsgBox->Show(Msg(2, cant));
    return false;
}

// False when a stop was asked at a dispatch.
bool SurfSimpli::SimplifyToCount(std::int32_t target) {
    // A run that ends normally stores every quadric its collapses left unstored. One that ends in
    // an error stores none: the refresh it interrupted may have left edges behind their end
    // points, and the sums as they stand would be no edge's evaluation. Those edges keep what was
    // last stored for them, which the table view shows until they are evaluated again or the
    // tables are restored; no step of the reducer reads a stored edge quadric (every evaluation
    // sums its end points afresh), so no later run reads a stale one. After an error nothing is
    // left out any more.
    struct RunEnd {
        SurfSimpli &s;
        int errors = std::uncaught_exceptions();
        ~RunEnd() {
            s.Run = 0;
            // The edges set aside in the run are candidates again.
            for (std::int32_t e : s.SetAside) s.HoldAgain(e);
            s.SetAside.clear();
            if (std::uncaught_exceptions() > errors) {
                s.SkipUnder = SkipRule::None;
                s.EdgeQuadricsLate = false;
                s.HeapDeferred = false;
                return;
            }
            s.StoreLateEdgeQuadrics();
        }
    } run_end{*this};
    EdgeQuadricsLate = false;
    // A new run number: no edge is known turned down in it yet.
    if (++LastRun == 0) {
        for (EdgeMark &m : EdgeMarks) m.RejectedInRun = 0;
        LastRun = 1;
    }
    Run = LastRun;
    EnsureLiveLists();
    static const std::string simplifying = "Simplyfing";
    if (lblProgInformation) lblProgInformation->SetCaption(Msg(1, simplifying));
    // A lock changes quadrics outside the affected points, and edges evaluated under another
    // target rule would not be evaluated again: nothing is left out until the next fresh start.
    if (ContinuingSimplification_ && (LockDownSelectedPts || RuleOf(ProcessGeomOnly) != SkipUnder)) SkipUnder = SkipRule::None;
    if (!ContinuingSimplification_) {
        SkipUnder = SkipRule::None;
        ConstraintMemos.clear();
        ComputeAllQuadrics();
        MarkConstrainedEdges();
        if (LockDownSelectedPts) LockSelectedPoints();
        {
            // Every cost is new: the heap is put in order once, after them all.
            HeapDeferred = true;
            const HeapInOrder restore{*this};
            ComputeAllEdgeCosts();
        }
        // Every live edge now holds the evaluation of its end points as they stand, planes come
        // from the extraction: what the refresh may leave out is known from here on.
        SkipUnder = LockDownSelectedPts ? SkipRule::None : RuleOf(ProcessGeomOnly);
        PlaneFromCorners.assign(Mesh.Triangles.size(), 0);
        if (!PickOrGiveUp()) return true;
    } else if (MinCostEdge_ < 1) {
        // A run that ended without an edge, or never picked: pick before collapsing.
        if (!PickOrGiveUp()) return true;
    }
    EdgeQuadricsLate = Skipping();
    const std::int64_t total = Mesh.NumOfTriangles();
    if (PrgssBar) {
        std::int64_t max = total - static_cast<std::int64_t>(target) + 1;
        if (max > std::numeric_limits<std::int32_t>::max() || max < std::numeric_limits<std::int32_t>::min())
            raise_error(err::overflow);
        PrgssBar->SetMax(static_cast<float>(max));
        PrgssBar->SetMin(0);
    }
    bool stopped = false;
    for (;;) {
        if (UptoZeroErr && (MinCost_ > 1 || round_half_even(MinCost_, 2) > 0)) break;
        if (CurNumOfTris_ <= target) break;
        // A collapse that would take the last live triangles would leave the group empty (copies
        // of one triangle all lie on each of its edges): the run ends before it, keeping them.
        if (LiveTrisOn(MinCostEdge_) >= CurNumOfTris_) break;
        CurNumOfTris_ -= CollapseEdge();
        if (PrgssBar && static_cast<double>(PrgssBar->Max()) >= static_cast<double>(total - CurNumOfTris_))
            PrgssBar->SetValue(static_cast<float>(total - CurNumOfTris_));
        if (Events && Events->DispatchEvents()) {
            stopped = true;
            break;
        }
        if (!PickOrGiveUp()) break;
    }
    if (PrgssBar) PrgssBar->SetValue(0);
    return !stopped;
}

// ---- Collapse ---------------------------------------------------------------------------------

std::int32_t SurfSimpli::CollapseEdge() {
    EnsureLiveLists();
    const std::int32_t e = MinCostEdge_;
    if (e < 0 || e >= static_cast<std::int32_t>(Mesh.Edges.size())) raise_subscript();
    if (!at(Mesh.Edges, e).Valid) return 0;
    std::int32_t keep = at(Mesh.Edges, e).PtIndx1, remove = at(Mesh.Edges, e).PtIndx2;
    if (IsPtSelected(remove)) std::swap(keep, remove);
    const Pos3 target = at(Mesh.Edges, e).Target;
    // Without the requests ahead below a collapse waits on each miss in turn: the torus of 100 000
    // triangles reduced to 10 000 under the segment rule took 1.14 times as long, the grid of a
    // million 1.07 times.
    if (!ProcessGeomOnly) {
        // The texture transfer reads the looks of the triangles at both ends, which lie apart from
        // the triangles: asked for all at once, their misses overlap.
        for (std::int32_t pt : {keep, remove})
            for (std::int32_t t : Live(pt).AdjTris) {
                __builtin_prefetch(&at(Mesh.TriangleLooks, t));
                __builtin_prefetch(&at(Mesh.TriangleLooks, t).TexUV[2]);
            }
    }
    if (EdgeQuadricsLate) {
        // The edges that die here store their quadric as they die: their places, asked for ahead.
        for (std::int32_t t : at(Mesh.Edges, e).AdjTris)
            for (std::int32_t side : at(Mesh.Triangles, t).EdgeIndxs) {
                __builtin_prefetch(&at(Mesh.EdgeQuadrics, side), 1);
                __builtin_prefetch(&at(Mesh.EdgeQuadrics, side)[9], 1);
            }
    }
    // The pick read neither the live lists of the far corners of the triangles that die here,
    // which lose them, nor the full lists of both ends, which the merges write: asked for ahead.
    for (std::int32_t t : at(Mesh.Edges, e).AdjTris)
        for (std::int32_t corner : at(Mesh.Triangles, t).PtIndxs) {
            __builtin_prefetch(&Live(corner).AdjTris, 1);
            __builtin_prefetch(&Live(corner).AdjEdges, 1);
        }
    __builtin_prefetch(&at(Mesh.PointLists, keep), 1);
    __builtin_prefetch(&at(Mesh.PointLists, remove));
    if (!ProcessGeomOnly) TransferTextureCoords(target, e, keep, remove);
    // The removed point's edges, the dead among them too, get the kept point as an end below.
    for (std::int32_t side : at(Mesh.PointLists, remove).AdjEdges) __builtin_prefetch(&at(Mesh.Edges, side), 1);
    KillEdge(e);
    ForgetMovedPlanes(keep, remove, target);
    at(Mesh.Points, keep).Pos = target;
    std::int32_t removed = 0;
    // Read in place: the merges below write other edges' lists, never this one's.
    const auto &tris = at(Mesh.Edges, e).AdjTris;
    for (std::int32_t t : tris) {
        if (!at(Mesh.Triangles, t).Valid) continue;
        RemoveTriOfCollapsedEdge(t, e);
        ++removed;
    }
    MergePtTris(keep, remove);
    MergePtEdges(keep, remove);
    ReplacePtInTris(keep, remove);
    ReplacePtInEdges(keep, remove);
    // An edge from a point to itself (a side of a triangle with two corners there) loses its
    // triangles but no point. A removed point's lists are never read again: they are let go, or
    // a point that takes the lists of many removed ones in turn (a hub) would hold them all.
    if (remove != keep) {
        at(Mesh.Points, remove).Valid = false;
        at(Mesh.PointLists, remove).AdjTris.clear_and_release();
        at(Mesh.PointLists, remove).AdjEdges.clear_and_release();
        Live(remove).AdjTris.clear_and_release();
        Live(remove).AdjEdges.clear_and_release();
    }
    if (Watch) Watch->Collapsed(e, keep, remove);
    CollectAffectedPtsAndEdges(keep);
    ForgetRejectionsOfAffectedEdges();
    EvaluatePlaneOfAffectedTris(keep);
    RefreshAffected(keep);
    return removed;
}

void SurfSimpli::TransferTextureCoords(const Pos3 &newPos, std::int32_t edge, std::int32_t keep, std::int32_t remove) {
    static const std::string improper = "Improper Texture coordinates found. Defaulting!";
    const Pos3 keepPos = at(Mesh.Points, keep).Pos, removePos = at(Mesh.Points, remove).Pos;
    const double d1 = distance(keepPos, newPos), d2 = distance(keepPos, removePos);
    if (d2 == 0) return;
    const double ratio = checked_divide(d1, d2);
    const auto &adj = at(Mesh.Edges, edge).AdjTris;
    std::int32_t t1;
    if (at(Mesh.Triangles, adj[0]).Valid) t1 = adj[0];
    else if (adj.size() >= 2) t1 = adj[1];
    else return;
    using UV = std::array<double, 2>;
    auto side = [&](std::int32_t t, UV &uvK, UV &uvR, UV &uvNew) {
        const SimpTriangle &tri = at(Mesh.Triangles, t);
        const SimpTriangleLook &look = at(Mesh.TriangleLooks, t);
        for (std::size_t k = 0; k < 3; ++k) {
            if (tri.PtIndxs[k] == keep) uvK = look.TexUV[k];
            else if (tri.PtIndxs[k] == remove) uvR = look.TexUV[k];
        }
        for (std::size_t i = 0; i < 2; ++i) uvNew[i] = fin(uvK[i] + fin(fin(uvR[i] - uvK[i]) * ratio));
        const double du = uvR[0] - uvK[0], dv = uvR[1] - uvK[1];
        if (fin(std::sqrt(du * du + dv * dv)) == 0 && lblProgInformation)
            lblProgInformation->SetCaption(Msg(3, improper));
    };
    UV uvK1{}, uvR1{}, new1{}, uvK2{}, uvR2{}, new2{};
    side(t1, uvK1, uvR1, new1);
    std::int32_t t2 = 0;
    if (adj.size() == 2) {
        t2 = adj[1];
        side(t2, uvK2, uvR2, new2);
    }
    auto carry = [&](std::int32_t pt, const UV &was1, const UV &was2) {
        UV uv{};  // kept from the triangle before when a triangle has no corner at the point
        for (std::int32_t t : Live(pt).AdjTris) {
            const SimpTriangle &tri = at(Mesh.Triangles, t);
            if (!tri.Valid || t == t1 || t == t2) continue;
            SimpTriangleLook &look = at(Mesh.TriangleLooks, t);
            for (std::size_t k = 0; k < 3; ++k)
                if (tri.PtIndxs[k] == pt) {
                    uv = look.TexUV[k];
                    break;
                }
            const UV *to = nullptr;
            if (uv[0] == was1[0] && uv[1] == was1[1]) to = &new1;
            else if (uv[0] == was2[0] && uv[1] == was2[1]) to = &new2;
            if (!to) continue;
            for (std::size_t k = 0; k < 3; ++k)
                if (tri.PtIndxs[k] == pt) look.TexUV[k] = *to;
        }
    };
    carry(keep, uvK1, uvK2);
    carry(remove, uvR1, uvR2);
}

// The triangles at the kept point see it move from where it was, those at the removed point see
// their corner become the kept point at the target.
void SurfSimpli::ForgetMovedPlanes(std::int32_t keep, std::int32_t remove, const Pos3 &target) {
    if (!Skipping()) return;
    auto moved = [&](const Pos3 &from) { return std::memcmp(from.data(), target.data(), sizeof target) != 0; };
    for (std::int32_t pt : {keep, remove})
        if (moved(at(Mesh.Points, pt).Pos))
            for (std::int32_t t : Live(pt).AdjTris) at(PlaneFromCorners, t) = 0;
}

void SurfSimpli::RemoveTriOfCollapsedEdge(std::int32_t t, std::int32_t e) {
    SimpTriangle &tri = at(Mesh.Triangles, t);
    tri.Valid = false;
    ForgetDeadTri(t);
    std::int32_t others[2] = {0, 0};
    int found = 0;
    for (std::int32_t side : tri.EdgeIndxs)
        if (side != e && found < 2) others[found++] = side;
    // A triangle with fewer than two other sides, or the same edge twice, has nothing to merge.
    if (found < 2 || others[0] == others[1]) return;
    const std::int32_t e1 = others[0], e2 = others[1];
    TransferTrisToEdge(e1, e2);
    ReplaceEdgeInAdjTri(e2, e1);
    if (at(Mesh.Edges, e2).Constrained) at(Mesh.Edges, e1).Constrained = true;
    KillEdge(e2);
}

// AddTriToEdge for each live triangle of the other edge, in one pass over both lists: the
// triangles listed are marked once, and the first dead entry only moves on (no triangle dies
// meanwhile, and each entry filled is live).
void SurfSimpli::TransferTrisToEdge(std::int32_t toEdge, std::int32_t fromEdge) {
    auto &list = at(Mesh.Edges, toEdge).AdjTris;
    const auto &tris = at(Mesh.Edges, fromEdge).AdjTris;
    const std::uint32_t stamp = NextStamp();
    for (std::int32_t t : list) at(TriStamp, t) = stamp;
    std::size_t dead = 0;
    for (std::int32_t t : tris) {
        if (!at(Mesh.Triangles, t).Valid || at(TriStamp, t) == stamp) continue;
        at(TriStamp, t) = stamp;
        while (dead < list.size() && at(Mesh.Triangles, list[dead]).Valid) ++dead;
        if (dead < list.size()) list[dead] = t;
        else list.push_back(t);  // no dead entry free: the list grows, so no live triangle is dropped
    }
}

std::int32_t SurfSimpli::LiveTrisOn(std::int32_t e) {
    if (e < 1 || e >= static_cast<std::int32_t>(Mesh.Edges.size())) return 0;
    const std::uint32_t stamp = NextStamp();
    std::int32_t live = 0;
    for (std::int32_t t : at(Mesh.Edges, e).AdjTris) {
        if (!at(Mesh.Triangles, t).Valid || at(TriStamp, t) == stamp) continue;
        at(TriStamp, t) = stamp;
        ++live;
    }
    return live;
}

void SurfSimpli::ReplaceEdgeInAdjTri(std::int32_t oldEdge, std::int32_t newEdge) {
    for (std::int32_t t : at(Mesh.Edges, oldEdge).AdjTris) {
        SimpTriangle &tri = at(Mesh.Triangles, t);
        if (!tri.Valid) continue;
        for (std::int32_t &side : tri.EdgeIndxs)
            if (side == oldEdge) side = newEdge;
    }
}

void SurfSimpli::MergePtTris(std::int32_t keep, std::int32_t remove) {
    if (keep == remove) return;  // every entry is listed already
    const std::uint32_t stamp = NextStamp();
    auto &live = Live(keep).AdjTris;
    for (std::int32_t t : live) at(TriStamp, t) = stamp;
    auto &to = at(Mesh.PointLists, keep).AdjTris;
    for (std::int32_t t : Live(remove).AdjTris) {
        if (at(TriStamp, t) == stamp) continue;
        at(TriStamp, t) = stamp;
        to.push_back(t);
        live.push_back(t);
    }
}

void SurfSimpli::MergePtEdges(std::int32_t keep, std::int32_t remove) {
    if (keep == remove) return;  // every entry is listed already
    const std::uint32_t stamp = NextStamp();
    auto &live = Live(keep).AdjEdges;
    for (std::int32_t e : live) at(Mesh.Edges, e).Seen = stamp;
    auto &to = at(Mesh.PointLists, keep).AdjEdges;
    for (std::int32_t e : Live(remove).AdjEdges) {
        SimpEdge &edge = at(Mesh.Edges, e);
        if (edge.Seen == stamp) continue;
        edge.Seen = stamp;
        to.push_back(e);
        live.push_back(e);
    }
}

void SurfSimpli::ReplacePtInTris(std::int32_t keep, std::int32_t remove) {
    for (std::int32_t t : Live(remove).AdjTris) {
        SimpTriangle &tri = at(Mesh.Triangles, t);
        if (!tri.Valid) continue;
        // Every corner: a triangle with two corners on the point keeps no corner on a dead one.
        for (std::int32_t &p : tri.PtIndxs)
            if (p == remove) p = keep;
    }
}

void SurfSimpli::ReplacePtInEdges(std::int32_t keep, std::int32_t remove) {
    for (std::int32_t e : at(Mesh.PointLists, remove).AdjEdges) {
        SimpEdge &edge = at(Mesh.Edges, e);
        // Both ends: an edge from the point to itself stays on a live point.
        if (edge.PtIndx1 == remove) edge.PtIndx1 = keep;
        if (edge.PtIndx2 == remove) edge.PtIndx2 = keep;
    }
    EdgeIndexStale = true;
}

// ---- Choice of the next collapse ----------------------------------------------------------------

std::int32_t SurfSimpli::PickCollapsibleEdge(std::int32_t exclude) {
    EnsureLiveLists();
    // The candidates come least (cost, index) first from the top of the heap; each rejected one
    // raises the floor to its cost and leaves the heap until the pick ends, when all that left go
    // back. The edge picked stays where it is.
    std::int32_t picked = -1;
    Popped.clear();
    while (!Heap.empty()) {
        const std::int32_t cand = Heap.front().edge;
        if (cand == exclude || at(Mesh.Edges, cand).Cost < MinCost_) {
            Popped.push_back(HeapPop());
            continue;
        }
        MinCost_ = at(Mesh.Edges, cand).Cost;
        exclude = cand;
        const bool known_rejected = Run != 0 && at(EdgeMarks, cand).RejectedInRun == Run;
        if (!known_rejected && !CollapseSpoilsTris(cand) && IsCollapseTopologyValid(cand)) {
            picked = cand;
            break;
        }
        if (Run != 0) {
            // Turned down for the rest of the run, or until a collapse lists it: out of the heap
            // till then, so that no later pick meets it again.
            at(EdgeMarks, cand).RejectedInRun = Run;
            HeapPop();
            SetAside.push_back(cand);
            continue;
        }
        Popped.push_back(HeapPop());
    }
    for (std::int32_t e : Popped) HeapInsert(e);
    if (picked == -1) {
        // A pick that finds nothing has looked at every candidate, the ones set aside too, and the
        // floor ends at the cost of the last: the highest.
        for (std::int32_t e : SetAside) {
            const SimpEdge &edge = at(Mesh.Edges, e);
            if (edge.Valid && at(EdgeMarks, e).RejectedInRun == Run && EdgeMarks[static_cast<std::size_t>(e)].HeapPos < 0 &&
                edge.Cost >= -1e21 && edge.Cost < 1e32 && edge.Cost > MinCost_)
                MinCost_ = edge.Cost;
        }
    }
    return picked;
}

// Every edge whose checks could answer otherwise after the collapse is listed as affected: an end
// point of it is the kept point or joined to it, which covers every triangle, corner, plane, list
// and target the collapse changed (the removed point's neighbours are the kept point's now).
void SurfSimpli::ForgetRejectionsOfAffectedEdges() {
    for (std::int32_t e : AffectedEdges_)
        if (at(EdgeMarks, e).RejectedInRun != 0) {
            at(EdgeMarks, e).RejectedInRun = 0;
            HoldAgain(e);
        }
}

// Marks the triangles listed on the edge (all entries, live or dead), so that "not on the edge"
// costs no search of its list: an edge may carry thousands of triangles.
std::uint32_t SurfSimpli::MarkTrisOfEdge(std::int32_t e) {
    const std::uint32_t stamp = NextStamp();
    for (std::int32_t t : at(Mesh.Edges, e).AdjTris) at(TriStamp, t) = stamp;
    return stamp;
}

namespace {
// The corners of t with the end points of the edge moved to its target.
void moved_corners(const SimpTables &m, std::int32_t t, const SimpEdge &edge, Pos3 out[3]) {
    const SimpTriangle &tri = at(m.Triangles, t);
    for (std::size_t k = 0; k < 3; ++k) {
        std::int32_t p = tri.PtIndxs[k];
        out[k] = (p == edge.PtIndx1 || p == edge.PtIndx2) ? edge.Target : at(m.Points, p).Pos;
    }
}
}  // namespace

bool SurfSimpli::IsTriValidAfterCollapse(std::int32_t t, std::int32_t e) const {
    Pos3 c[3];
    moved_corners(Mesh, t, at(Mesh.Edges, e), c);
    Pos3 ab, ac, n;
    if (moderate(c[0], c[1], c[2])) {  // the same arithmetic, which cannot fail here
        for (int i = 0; i < 3; ++i) {
            ab[i] = c[1][i] - c[0][i];
            ac[i] = c[2][i] - c[0][i];
        }
        n = {ac[2] * ab[1] - ac[1] * ab[2], ab[2] * ac[0] - ab[0] * ac[2], ac[1] * ab[0] - ac[0] * ab[1]};
        return n[0] != 0 || n[1] != 0 || n[2] != 0;
    }
    maths::sub_vector(c[0], c[1], ab);
    maths::sub_vector(c[0], c[2], ac);
    maths::GetVectorProduct3D(ab, ac, n);
    return n[0] != 0 || n[1] != 0 || n[2] != 0;
}

namespace {
// True when the angle between a and b is certainly below 90 degrees and its measure would raise
// no error: both lengths and the dot product finite and non-zero, the cosine at least 1e-6. The
// measure then answers at most about 89.9999 degrees, and the trigonometry is left out.
bool clearly_within_90(const Pos3 &a, const Pos3 &b) {
    const double la2 = a[0] * a[0] + a[1] * a[1] + a[2] * a[2], lb2 = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
    const double dot = b[1] * a[1] + b[0] * a[0] + b[2] * a[2];
    const double prod2 = la2 * lb2;
    if (!std::isfinite(dot) || !std::isfinite(la2) || !std::isfinite(lb2) || !(prod2 < 1e300)) return false;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(a[i] * a[i]) || !std::isfinite(b[i] * b[i]) || !std::isfinite(a[i] * b[i])) return false;
    return prod2 > 1e-280 && dot > 0 && dot * dot >= 1e-12 * prod2;
}
}  // namespace

bool SurfSimpli::CollapseFlipsTris(std::int32_t e) {
    EnsureLiveLists();
    const std::uint32_t on_edge = MarkTrisOfEdge(e);
    const SimpEdge &edge = at(Mesh.Edges, e);
    for (std::int32_t p : {edge.PtIndx1, edge.PtIndx2})
        for (std::int32_t t : Live(p).AdjTris) {
            const SimpTriangle &tri = at(Mesh.Triangles, t);
            if (!tri.Valid || at(TriStamp, t) == on_edge) continue;
            Pos3 c[3];
            moved_corners(Mesh, t, edge, c);
            maths::Plane plane;
            if (moderate(c[0], c[1], c[2])) plane_of_moderate(c[0], c[1], c[2], plane);
            else maths::GetPlaneDefinedByPtsPQR(c[0], c[1], c[2], plane);
            Pos3 n{plane[0], plane[1], plane[2]};
            maths::Reverse_Vector(n);
            const Pos3 was{tri.Plane[0], tri.Plane[1], tri.Plane[2]};
            if (clearly_within_90(n, was)) continue;
            if (maths::angleBetVectors(n, was) > 90) return true;
        }
    return false;
}

// The flatness walk and the turn walk in one pass over the triangles: the answer is theirs, as
// either one refusing refuses. The flatness part is the flatness walk itself, errors included. Of
// the turn, only what can raise nothing is judged here (moderate corners, an angle clearly below
// 90 degrees); anything else leaves the answer to the turn walk, run whole once the flatness walk
// has found nothing, as it would run after it.
bool SurfSimpli::CollapseSpoilsTris(std::int32_t e) {
    EnsureLiveLists();
    const std::uint32_t on_edge = MarkTrisOfEdge(e);
    const SimpEdge &edge = at(Mesh.Edges, e);
    // The triangles, then their corners, asked for ahead of the walk (a candidate's surroundings
    // are mostly cold): without, the torus and the sheet of 100 000 triangles reduced to 10 000
    // under the segment rule took 1.15 and 1.16 times as long.
    for (std::int32_t p : {edge.PtIndx1, edge.PtIndx2}) {
        for (std::int32_t t : Live(p).AdjTris) __builtin_prefetch(&at(Mesh.Triangles, t));
        // and the edges the topology test reads next
        for (std::int32_t side : Live(p).AdjEdges) __builtin_prefetch(&at(Mesh.Edges, side));
    }
    for (std::int32_t p : {edge.PtIndx1, edge.PtIndx2})
        for (std::int32_t t : Live(p).AdjTris)
            for (std::int32_t c : at(Mesh.Triangles, t).PtIndxs) __builtin_prefetch(&at(Mesh.Points, c).Pos);
    bool turn_unsure = false;
    for (std::int32_t p : {edge.PtIndx1, edge.PtIndx2})
        for (std::int32_t t : Live(p).AdjTris) {
            const SimpTriangle &tri = at(Mesh.Triangles, t);
            if (!tri.Valid || at(TriStamp, t) == on_edge) continue;
            Pos3 c[3];
            moved_corners(Mesh, t, edge, c);
            if (!moderate(c[0], c[1], c[2])) {
                if (!IsTriValidAfterCollapse(t, e)) return true;
                turn_unsure = true;
                continue;
            }
            Pos3 ab, ac;
            for (int i = 0; i < 3; ++i) {
                ab[i] = c[1][i] - c[0][i];
                ac[i] = c[2][i] - c[0][i];
            }
            const Pos3 n{ac[2] * ab[1] - ac[1] * ab[2], ab[2] * ac[0] - ab[0] * ac[2], ac[1] * ab[0] - ac[0] * ab[1]};
            if (n[0] == 0 && n[1] == 0 && n[2] == 0) return true;
            if (turn_unsure) continue;
            maths::Plane plane;
            plane_of_moderate(c[0], c[1], c[2], plane);
            const Pos3 now{-plane[0], -plane[1], -plane[2]};
            if (!clearly_within_90(now, {tri.Plane[0], tri.Plane[1], tri.Plane[2]})) turn_unsure = true;
        }
    return turn_unsure && CollapseFlipsTris(e);
}

bool SurfSimpli::IsCollapseTopologyValid(std::int32_t e) {
    EnsureLiveLists();
    const SimpEdge &edge = at(Mesh.Edges, e);
    // Only an edge with exactly two triangle entries can count more than two.
    if (edge.AdjTris.size() != 2) return true;
    const std::int32_t c1 = edge.AdjTris[0], c2 = edge.AdjTris[1];
    auto nonadj = [&](std::int32_t a) {
        std::int32_t n = 0;
        for (std::int32_t t : at(Mesh.Edges, a).AdjTris)
            if (at(Mesh.Triangles, t).Valid && t != c1 && t != c2) ++n;
        return n;
    };
    auto is_end = [&](std::int32_t p) { return p == edge.PtIndx1 || p == edge.PtIndx2; };
    // The far points of the first end's live edges, sorted, each with its edge (the answer does
    // not depend on the order the pairs are tried in).
    std::vector<std::pair<std::int32_t, std::int32_t>> &far1 = FarPoints;  // far point, edge at p1
    far1.clear();
    for (std::int32_t e1 : Live(edge.PtIndx1).AdjEdges) {
        const SimpEdge &a = at(Mesh.Edges, e1);
        if (!a.Valid || e1 == e) continue;
        if (is_end(a.PtIndx1) && is_end(a.PtIndx2)) continue;
        far1.emplace_back(is_end(a.PtIndx1) ? a.PtIndx2 : a.PtIndx1, e1);
    }
    if (far1.empty()) return true;
    std::sort(far1.begin(), far1.end());
    for (std::int32_t e2 : Live(edge.PtIndx2).AdjEdges) {
        const SimpEdge &b = at(Mesh.Edges, e2);
        if (!b.Valid || e2 == e) continue;
        for (std::int32_t end : {b.PtIndx1, b.PtIndx2}) {
            if (end == b.PtIndx2 && b.PtIndx2 == b.PtIndx1) break;
            auto found = std::lower_bound(far1.begin(), far1.end(), std::pair<std::int32_t, std::int32_t>{end, 0});
            if (found == far1.end() || found->first != end) continue;
            const std::int32_t nb = nonadj(e2);
            for (; found != far1.end() && found->first == end; ++found)
                if (nonadj(found->second) + nb > 2) return false;
        }
    }
    return true;
}

}  // namespace braxel::reduction
