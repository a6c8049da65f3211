/*
 * Shrinks a triangle mesh by repeatedly collapsing the cheapest edge that passes its checks, where
 * cost is a quadric error: the sum of squared, weighted distances to planes gathered at the edge's
 * end points. Reduce loads a group through AddTriangle, keeps a backup, and hands over to
 * SimplifyToCount, which builds quadrics, marks constraints, prices every edge and then alternates
 * CollapseEdge with Pick. The tables in Mesh are numbered from 1, and removed entries stay in
 * place with Valid cleared, so adjacency lists can name dead entries and readers have to test
 * Valid. MinCost and MinCostEdge carry the chosen edge from one pick to the next collapse, even
 * across calls of Reduce. Work is done by plain linear searches and full recomputation, and
 * non-finite arithmetic either raises an overflow error or makes a target rule give up.
 */
#include "reference_simpli.h"

#include <algorithm>
#include <cmath>

#include "errors/run_error.h"
#include "errors/runtime.h"
#include "geometry/maths.h"

namespace braxel::reduction::testing {

namespace {

// Passes a finite value through and raises overflow for infinity and NaN alike. Wrapping each
// stored sum stops a bad number at the step that made it, before it can reach a comparison of
// costs.
double fin(double v) {
    if (!std::isfinite(v)) raise_error(err::overflow);
    return v;
}
// Rows and columns count from 1 in row-major order: (1, 4) is element 3 and (4, 1) is element 12.
// All sixteen entries are kept, so code that changes an off-diagonal entry has to change its
// mirror too.
double &Q(Quadric4 &q, int i, int j) { return q[static_cast<std::size_t>((i - 1) * 4 + j - 1)]; }
double Q(const Quadric4 &q, int i, int j) { return q[static_cast<std::size_t>((i - 1) * 4 + j - 1)]; }

// Adds the outer product of the plane with itself, so that evaluating the quadric at a point gives
// the squared value of the plane equation there. The plane (0, 0, 1, -2) adds 1 at (3, 3), -2 at
// (3, 4) and (4, 3), and 4 at (4, 4). Entries are written one by one, so when fin raises, those
// before the bad one already hold their new sums.
void AddPlaneQuadric(Quadric4 &q, const Plane4 &p) {
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) Q(q, i, j) = fin(Q(q, i, j) + p[i - 1] * p[j - 1]);
}

template <class T>
T &at(std::vector<T> &v, std::int32_t i) {
    // The checked access throws on an index outside the table. The reference it returns lasts
    // until the vector next grows, which is why AddTriangle looks entries up again after calls
    // that may append.
    return v.at(static_cast<std::size_t>(i));
}

}  // namespace

void ReferenceSimpli::Reset() {
    Mesh = RefTables{};
    // The counts alone are cleared and the bucket vectors keep their old entries. FindOrAddPoint
    // reads no further than the count and overwrites the leftovers as it fills up again.
    for (auto &n : NumOfBucketEntries) n = 0;
    // A value below 1 means that no edge is waiting to be collapsed, which SimplifyToCount tests
    // when it continues an earlier run.
    MinCostEdge = -1;
    MinCost = 0;
    CurOutputTri = 1;
    CurNumOfTris = 0;
    LastGrpToSim = 0;
    ContinuingSimplification = false;
}

void ReferenceSimpli::AddTriangle(const Corner &Pt1, const Corner &Pt2, const Corner &Pt3, const Plane4 &Plane,
                                  std::int32_t BmpHndl, double Intensity, const Colour3 &Clr) {
    // A corner holds position in 0 to 2, texture coordinates in 3 and 4, brightness in 5 and the
    // normal in 6 to 8. Position decides which point is shared, while texture coordinates stay
    // with the triangle's corner, so two triangles can meet at one point with different
    // coordinates. Points must be found before edges, because edges are looked up by point index.
    Mesh.Triangles.emplace_back();
    const std::int32_t t = Mesh.NumOfTriangles();
    at(Mesh.Triangles, t).Valid = true;
    at(Mesh.Triangles, t).BmpHndl = BmpHndl;
    at(Mesh.Triangles, t).Intensity = Intensity;
    at(Mesh.Triangles, t).Clr = Clr;
    const Corner *c[3] = {&Pt1, &Pt2, &Pt3};
    for (int k = 0; k < 3; ++k) {
        std::int32_t p = FindOrAddPoint(*c[k], t);
        at(Mesh.Triangles, t).PtIndxs[k] = p;
        at(Mesh.Triangles, t).TexUV[k] = {(*c[k])[3], (*c[k])[4]};
    }
    at(Mesh.Triangles, t).Plane = Plane;
    for (int k = 0; k < 3; ++k) {
        // Edge k runs from corner k to the next one, with corner 2 closing back to corner 0.
        std::int32_t e = FindOrAddEdge(at(Mesh.Triangles, t).PtIndxs[k], at(Mesh.Triangles, t).PtIndxs[(k + 1) % 3], t);
        at(Mesh.Triangles, t).EdgeIndxs[k] = e;
    }
    for (int k = 0; k < 3; ++k) {
        RefPoint &p = at(Mesh.Points, at(Mesh.Triangles, t).PtIndxs[k]);
        // Brightness and normal belong to the shared point, so the last triangle added at a
        // position decides them for all triangles that meet there.
        p.Brightness = (*c[k])[5];
        p.Normal = {(*c[k])[6], (*c[k])[7], (*c[k])[8]};
    }
}

std::int32_t ReferenceSimpli::FindOrAddPoint(const Corner &pt, std::int32_t tri) {
    // Picks one of eight buckets by the side of GrpCentre the point lies on. With the centre at
    // the origin, (1, -1, 1) has hx and hz set and hy clear, giving bucket 3. Equal positions land
    // in the same bucket only while GrpCentre stays put, so it must be set before the first
    // triangle of a group is added.
    bool hx = pt[0] >= GrpCentre[0], hy = pt[1] >= GrpCentre[1], hz = pt[2] >= GrpCentre[2];
    int oct;
    if (hz) oct = hy ? (hx ? 0 : 1) : (hx ? 3 : 2);
    else oct = hy ? (hx ? 4 : 5) : (hx ? 7 : 6);
    for (std::int32_t i = 0; i < NumOfBucketEntries[oct]; ++i) {
        const BucketEntry &b = Buckets[oct][static_cast<std::size_t>(i)];
        // Positions are matched exactly, so corners that differ by a rounding error become
        // separate points with no shared edge. A triangle with two corners at one position is
        // listed twice at that point, and its plane then counts twice in the point's first
        // quadric.
        if (b.Pos[0] == pt[0] && b.Pos[1] == pt[1] && b.Pos[2] == pt[2]) {
            at(Mesh.Points, b.PtIndx).AdjTris.push_back(tri);
            return b.PtIndx;
        }
    }
    Mesh.Points.emplace_back();
    const std::int32_t p = Mesh.NumOfPoints();
    at(Mesh.Points, p).Valid = true;
    at(Mesh.Points, p).Pos = {pt[0], pt[1], pt[2]};
    at(Mesh.Points, p).AdjTris.push_back(tri);
    ++NumOfBucketEntries[oct];
    // The vector grows only when the count has passed its size; otherwise the slot is a leftover
    // from an earlier group and is overwritten below.
    if (Buckets[oct].size() < static_cast<std::size_t>(NumOfBucketEntries[oct])) Buckets[oct].emplace_back();
    Buckets[oct][static_cast<std::size_t>(NumOfBucketEntries[oct] - 1)] = {p, {pt[0], pt[1], pt[2]}};
    return p;
}

void ReferenceSimpli::AddEdgeToPt(RefPoint &p, std::int32_t e) {
    for (std::int32_t x : p.AdjEdges)
        if (x == e) return;
    p.AdjEdges.push_back(e);
}

void ReferenceSimpli::AddTriToPt(RefPoint &p, std::int32_t t) {
    for (std::int32_t x : p.AdjTris)
        if (x == t) return;
    p.AdjTris.push_back(t);
}

// Finds the edge in either direction and keeps the direction in which it was first seen. The
// triangle is appended without a duplicate check: corners on points 1, 1, 2 give edges 1-1, 1-2
// and 2-1, and the last two are one edge that lists the triangle twice. Code that counts triangles
// on an edge has to allow for that.
std::int32_t ReferenceSimpli::FindOrAddEdge(std::int32_t a, std::int32_t b, std::int32_t tri) {
    std::int32_t e = 0;
    for (std::int32_t i = 1; i <= Mesh.NumOfEdges(); ++i) {
        const RefEdge &x = at(Mesh.Edges, i);
        if ((x.PtIndx1 == a && x.PtIndx2 == b) || (x.PtIndx1 == b && x.PtIndx2 == a)) {
            e = i;
            break;
        }
    }
    if (e) {
        at(Mesh.Edges, e).AdjTris.push_back(tri);
    } else {
        Mesh.Edges.emplace_back();
        e = Mesh.NumOfEdges();
        at(Mesh.Edges, e).Valid = true;
        at(Mesh.Edges, e).PtIndx1 = a;
        at(Mesh.Edges, e).PtIndx2 = b;
        at(Mesh.Edges, e).AdjTris.push_back(tri);
    }
    AddEdgeToPt(at(Mesh.Points, a), e);
    AddEdgeToPt(at(Mesh.Points, b), e);
    return e;
}

// Searches forward from the given index for a live triangle and writes it out. The result is false
// when a triangle was delivered and true when none is left, in which case the output arguments are
// untouched. CurOutputTri remembers the place for GetNextTriangle.
bool ReferenceSimpli::Deliver(std::int32_t from, Corner &Pt1, Corner &Pt2, Corner &Pt3, std::int32_t &BmpHndl,
                              double &Intensity, Colour3 &Clr) {
    for (std::int32_t t = from; t <= Mesh.NumOfTriangles(); ++t) {
        if (t < 1 || !at(Mesh.Triangles, t).Valid) continue;
        const RefTriangle &tri = at(Mesh.Triangles, t);
        BmpHndl = tri.BmpHndl;
        Intensity = tri.Intensity;
        Clr = tri.Clr;
        CurOutputTri = t;
        Corner *out[3] = {&Pt1, &Pt2, &Pt3};
        for (int k = 0; k < 3; ++k) {
            const RefPoint &p = at(Mesh.Points, tri.PtIndxs[k]);
            *out[k] = {p.Pos[0], p.Pos[1], p.Pos[2], tri.TexUV[k][0], tri.TexUV[k][1], p.Brightness,
                       p.Normal[0], p.Normal[1], p.Normal[2]};
        }
        return false;
    }
    return true;
}

bool ReferenceSimpli::GetFirstTriangle(Corner &a, Corner &b, Corner &c, std::int32_t &h, double &i, Colour3 &k) {
    return Deliver(1, a, b, c, h, i, k);
}
bool ReferenceSimpli::GetNextTriangle(Corner &a, Corner &b, Corner &c, std::int32_t &h, double &i, Colour3 &k) {
    ++CurOutputTri;
    return Deliver(CurOutputTri, a, b, c, h, i, k);
}

// Must run straight after extraction, while every entry is live and the adjacency lists are
// complete, because everything is stored as valid. Point quadrics and the edges' quadrics,
// targets, costs and marks are left out, since SimplifyToCount works them out again for a fresh
// run.
void ReferenceSimpli::BackupGeometry() {
    BackupMesh = RefTables{};
    for (std::int32_t i = 1; i <= Mesh.NumOfPoints(); ++i) {
        RefPoint p;
        p.Valid = true;
        p.Pos = at(Mesh.Points, i).Pos;
        p.AdjTris = at(Mesh.Points, i).AdjTris;
        p.AdjEdges = at(Mesh.Points, i).AdjEdges;
        p.Brightness = at(Mesh.Points, i).Brightness;
        p.Normal = at(Mesh.Points, i).Normal;
        BackupMesh.Points.push_back(p);
    }
    for (std::int32_t i = 1; i <= Mesh.NumOfEdges(); ++i) {
        RefEdge e;
        e.Valid = true;
        e.PtIndx1 = at(Mesh.Edges, i).PtIndx1;
        e.PtIndx2 = at(Mesh.Edges, i).PtIndx2;
        e.AdjTris = at(Mesh.Edges, i).AdjTris;
        BackupMesh.Edges.push_back(e);
    }
    for (std::int32_t i = 1; i <= Mesh.NumOfTriangles(); ++i) {
        RefTriangle t = at(Mesh.Triangles, i);
        t.Valid = true;
        BackupMesh.Triangles.push_back(t);
    }
}

// Rebuilds Mesh with the same indices as at extraction. New point and edge records start with
// default quadrics, which matters because SimplifyToCount adds planes to what is there instead of
// clearing it first.
void ReferenceSimpli::RestoreGeomFromCopy() {
    Mesh = RefTables{};
    for (std::int32_t i = 1; i <= BackupMesh.NumOfPoints(); ++i) {
        RefPoint p;
        const RefPoint &b = at(BackupMesh.Points, i);
        p.Valid = true;
        p.Pos = b.Pos;
        p.AdjTris = b.AdjTris;
        p.AdjEdges = b.AdjEdges;
        p.Brightness = b.Brightness;
        p.Normal = b.Normal;
        Mesh.Points.push_back(p);
    }
    for (std::int32_t i = 1; i <= BackupMesh.NumOfEdges(); ++i) {
        RefEdge e;
        e.Valid = true;
        e.PtIndx1 = at(BackupMesh.Edges, i).PtIndx1;
        e.PtIndx2 = at(BackupMesh.Edges, i).PtIndx2;
        e.AdjTris = at(BackupMesh.Edges, i).AdjTris;
        Mesh.Edges.push_back(e);
    }
    for (std::int32_t i = 1; i <= BackupMesh.NumOfTriangles(); ++i) {
        RefTriangle t = at(BackupMesh.Triangles, i);
        t.Valid = true;
        Mesh.Triangles.push_back(t);
    }
}

// ---- Driver -----------------------------------------------------------------------------------

std::int32_t ReferenceSimpli::Reduce(std::int32_t target, std::int32_t group, bool seams, SimpProgressBar *bar,
                                     SimpLabel *label, bool geomOnly, bool lock, bool colours) {
    ProtectPolClrBoundries = colours;
    ProcessGeomOnly = geomOnly;
    PrgssBar = bar;
    lblProgInformation = label;
    ProtectTextureSeams = seams;
    LockDownSelectedPts = lock;
    bool extracted = false;
    // The group is read from the source only when it differs from the last one. Reset puts
    // LastGrpToSim back to 0 and it is set again near the end, so if an error interrupts the
    // extraction, the next call for a nonzero group reads it anew.
    if (group != LastGrpToSim) {
        Reset();
        if (label) label->SetCaption("Extracting Triangles");
        // Without a source the count is 0, so the loop that calls Source->Polygon is not entered
        // and the group is empty.
        std::int32_t count = Source ? Source->PolygonCount(group) : 0;
        if (bar) {
            bar->SetMax(static_cast<float>(count));
            bar->SetValue(0);
        }
        if (Source) GrpCentre = Source->CentreOfMass(group);
        for (std::int32_t i = 1; i <= count; ++i) {
            SimpPolygonIn p = Source->Polygon(group, i);
            AddTriangle(p.Pt1, p.Pt2, p.Pt3, p.Plane, p.BmpHndl, p.Intensity, p.Clr);
            if (bar) bar->SetValue(static_cast<float>(i));
        }
        if (bar) bar->SetValue(0);
        BackupGeometry();
        CurNumOfTris = Mesh.NumOfTriangles();
        extracted = true;
    }
    // Collapses are not undone one by one, so asking for more triangles than are left means
    // starting again from the backup. After a reduction to 50, a target of 80 restores the full
    // mesh, while a target of 30 carries on from the 50 with the quadrics, marks and costs already
    // in Mesh.
    if (target > CurNumOfTris || FreshSimplification || extracted) {
        FreshSimplification = false;
        RestoreGeomFromCopy();
        ContinuingSimplification = false;
        CurNumOfTris = Mesh.NumOfTriangles();
    } else {
        ContinuingSimplification = true;
    }
    // False means the run was stopped through Events. The half-reduced mesh is not built into
    // output, and FreshSimplification makes the next call start from the backup. LastGrpToSim is
    // still recorded, so that call need not extract the group again.
    if (!SimplifyToCount(target)) {
        FreshSimplification = true;
        LastGrpToSim = group;
        return 0;
    }
    if (label) label->SetCaption("Building Output");
    std::int32_t result = BuildOutput ? BuildOutput(group) : 0;
    LastGrpToSim = group;
    return result;
}

// Starts each search from a very low floor, because a collapse can make neighbouring edges cheaper
// than the one just removed. On success MinCostEdge and MinCost describe the edge to collapse
// next; on failure MinCostEdge is -1.
bool ReferenceSimpli::Pick() {
    MinCost = -1e21;
    MinCostEdge = 0;
    MinCostEdge = PickCollapsibleEdge(0);
    if (MinCostEdge != -1) return true;
    if (MsgBox) MsgBox->Show("Can't simplify further!");
    return false;
}

bool ReferenceSimpli::SimplifyToCount(std::int32_t target) {
    if (lblProgInformation) lblProgInformation->SetCaption("Simplyfing");
    // The order matters: triangle planes go into the point quadrics first, then constraint planes
    // and locks are added on top, and only then are edges priced, since an edge's cost sums the
    // finished quadrics of both ends. A continued run skips all this and uses the edge left over
    // from the last pick, searching again only if there was none.
    if (!ContinuingSimplification) {
        for (std::int32_t p = 1; p <= Mesh.NumOfPoints(); ++p) {
            if (!at(Mesh.Points, p).Valid) continue;
            for (std::int32_t t : at(Mesh.Points, p).AdjTris)
                AddPlaneQuadric(at(Mesh.Points, p).Quadric, at(Mesh.Triangles, t).Plane);
        }
        MarkConstrainedEdges();
        if (LockDownSelectedPts) LockSelectedPoints();
        for (std::int32_t e = 1; e <= Mesh.NumOfEdges(); ++e)
            if (at(Mesh.Edges, e).Valid) EvaluateEdge(e);
        if (!Pick()) return true;
    } else if (MinCostEdge < 1) {
        if (!Pick()) return true;
    }
    if (PrgssBar) {
        // Computed in 64 bits so that an extreme target raises overflow instead of wrapping. The
        // extra 1 leaves room for a last collapse that removes two triangles: going from 100 to 41
        // gives a maximum of 60, and a step from 42 to 40 reports exactly 60.
        std::int64_t max = static_cast<std::int64_t>(Mesh.NumOfTriangles()) - target + 1;
        if (max != static_cast<std::int32_t>(max)) raise_error(err::overflow);
        PrgssBar->SetMax(static_cast<float>(max));
        PrgssBar->SetMin(0);
    }
    bool stopped = false;
    for (;;) {
        // MinCost is the cost of the edge about to be collapsed, so the test stops before the
        // first collapse whose error no longer rounds to zero. Costs above 1 stop the run without
        // going through the rounding.
        if (UptoZeroErr && (MinCost > 1 || round_half_even(MinCost, 2) > 0)) break;
        if (CurNumOfTris <= target) break;
        // Beyond the literal rules: the collapse that would leave no live triangle is not made.
        {
            // Each triangle is counted once even if the edge lists it twice. With one triangle
            // left, its edge has one live triangle, 1 >= 1 holds, and the loop ends.
            std::vector<std::int32_t> live;
            for (std::int32_t t : at(Mesh.Edges, MinCostEdge).AdjTris)
                if (at(Mesh.Triangles, t).Valid && std::find(live.begin(), live.end(), t) == live.end()) live.push_back(t);
            if (static_cast<std::int32_t>(live.size()) >= CurNumOfTris) break;
        }
        CurNumOfTris = CurNumOfTris - CollapseEdge();
        if (PrgssBar && PrgssBar->Max() >= static_cast<double>(Mesh.NumOfTriangles() - CurNumOfTris))
            PrgssBar->SetValue(static_cast<float>(Mesh.NumOfTriangles() - CurNumOfTris));
        // Events are handled between collapses, when lists, quadrics and costs agree again.
        // MinCostEdge still names the edge just collapsed at this point, so a stopped run cannot
        // simply be continued; Reduce restarts it from the backup.
        if (Events && Events->DispatchEvents()) {
            stopped = true;
            break;
        }
        if (!Pick()) break;
    }
    if (PrgssBar) PrgssBar->SetValue(0);
    return !stopped;
}

// Merges the edge's two points into one at the edge's target and returns how many live triangles
// vanished. The steps build on each other: texture coordinates need the old positions and indices,
// dead triangles and edges must be marked before the lists are merged, and the refresh needs the
// merged lists.
std::int32_t ReferenceSimpli::CollapseEdge() {
    const std::int32_t e = MinCostEdge;
    if (!at(Mesh.Edges, e).Valid) return 0;
    std::int32_t keep = at(Mesh.Edges, e).PtIndx1, remove = at(Mesh.Edges, e).PtIndx2;
    // A selected point survives in place of an unselected one, so its index in SelPtIndxs keeps
    // naming a live point. If both ends are selected, the second is kept.
    if (IsPtSelected(remove)) std::swap(keep, remove);
    if (!ProcessGeomOnly) TransferTextureCoords(at(Mesh.Edges, e).Target, e, keep, remove);
    // Cleared before the merge below, so the collapsed edge is not carried over into the kept
    // point's list.
    at(Mesh.Edges, e).Valid = false;
    maths::Vec3 kp;
    kp = at(Mesh.Edges, e).Target;
    at(Mesh.Points, keep).Pos = kp;
    std::int32_t removed = 0;
    for (std::size_t i = 0; i < at(Mesh.Edges, e).AdjTris.size(); ++i) {
        std::int32_t t = at(Mesh.Edges, e).AdjTris[i];
        if (at(Mesh.Triangles, t).Valid) {
            RemoveTriOfCollapsedEdge(t, e);
            ++removed;
        }
    }
    // Merge the lists.
    for (std::size_t i = 0; i < at(Mesh.Points, remove).AdjTris.size(); ++i) {
        std::int32_t t = at(Mesh.Points, remove).AdjTris[i];
        if (at(Mesh.Triangles, t).Valid) AddTriToPt(at(Mesh.Points, keep), t);
    }
    for (std::size_t i = 0; i < at(Mesh.Points, remove).AdjEdges.size(); ++i) {
        std::int32_t x = at(Mesh.Points, remove).AdjEdges[i];
        if (at(Mesh.Edges, x).Valid) AddEdgeToPt(at(Mesh.Points, keep), x);
    }
    // Indices are rewritten after the lists have been joined. The removed point keeps its own
    // lists, which is what these two loops walk to find every triangle and edge that still names
    // it.
    for (std::int32_t t : at(Mesh.Points, remove).AdjTris) {
        if (!at(Mesh.Triangles, t).Valid) continue;
        for (int k = 0; k < 3; ++k)
            if (at(Mesh.Triangles, t).PtIndxs[k] == remove) at(Mesh.Triangles, t).PtIndxs[k] = keep;
    }
    for (std::int32_t x : at(Mesh.Points, remove).AdjEdges) {
        if (at(Mesh.Edges, x).PtIndx1 == remove) at(Mesh.Edges, x).PtIndx1 = keep;
        if (at(Mesh.Edges, x).PtIndx2 == remove) at(Mesh.Edges, x).PtIndx2 = keep;
    }
    // An edge whose two ends are the same point has keep equal to remove, and that point must stay
    // live.
    if (remove != keep) at(Mesh.Points, remove).Valid = false;
    if (Watch) Watch->Collapsed(e, keep, remove);
    // Refresh around the kept point.
    AffectedPts.clear();
    AffectedEdges.clear();
    auto addPt = [&](std::int32_t p) {
        for (std::int32_t x : AffectedPts)
            if (x == p) return;
        AffectedPts.push_back(p);
    };
    auto addEdge = [&](std::int32_t p) {
        for (std::int32_t x : AffectedEdges)
            if (x == p) return;
        AffectedEdges.push_back(p);
    };
    // The other ends of the kept point's live edges are the points whose triangles have changed
    // shape, so their quadrics need rebuilding. Every live edge at any of those points then needs
    // a new target and cost, including edges that lead on to points outside the set.
    for (std::int32_t x : at(Mesh.Points, keep).AdjEdges)
        if (at(Mesh.Edges, x).Valid) {
            addPt(at(Mesh.Edges, x).PtIndx1);
            addPt(at(Mesh.Edges, x).PtIndx2);
        }
    for (std::size_t i = 0; i < AffectedPts.size(); ++i)
        for (std::int32_t x : at(Mesh.Points, AffectedPts[i]).AdjEdges)
            if (at(Mesh.Edges, x).Valid) addEdge(x);
    // Planes come first because the quadrics are built from them. Quadrics are cleared and rebuilt
    // for all affected points before any edge is evaluated, since an edge reads both its ends;
    // evaluating earlier would mix old and new sums.
    EvaluatePlaneOfAffectedTris(keep);
    for (std::int32_t p : AffectedPts)
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) Q(at(Mesh.Points, p).Quadric, i, j) = 0;
    for (std::int32_t p : AffectedPts) ComputeVertexQuadric(p);
    for (std::int32_t p : AffectedPts)
        for (std::int32_t x : at(Mesh.Points, p).AdjEdges)
            if (at(Mesh.Edges, x).Valid && at(Mesh.Edges, x).Constrained) AddConstraintPlaneToPt(p, x);
    if (LockDownSelectedPts) LockSelectedPoints();
    for (std::int32_t x : AffectedEdges) EvaluateEdge(x);
    return removed;
}

// Moves the texture coordinates at both ends to the values that belong at the new position. The
// share is the distance from the kept point to the target over the edge length: for ends at x = 0
// and x = 2 and a target at 0.5 it is 0.25, so a coordinate running from 0.2 to 0.6 becomes 0.3.
// An edge of zero length changes nothing.
void ReferenceSimpli::TransferTextureCoords(const Pos3 &newPos, std::int32_t edge, std::int32_t keep,
                                            std::int32_t remove) {
    const double d1 = fin(maths::GetDistBetwPts(at(Mesh.Points, keep).Pos, newPos));
    const double d2 = fin(maths::GetDistBetwPts(at(Mesh.Points, keep).Pos, at(Mesh.Points, remove).Pos));
    if (d2 == 0) return;
    const double ratio = checked_divide(d1, d2);
    const RefEdge &E = at(Mesh.Edges, edge);
    std::int32_t T1;
    if (at(Mesh.Triangles, E.AdjTris[0]).Valid) T1 = E.AdjTris[0];
    else if (E.AdjTris.size() >= 2) T1 = E.AdjTris[1];
    else return;
    using UV = std::array<double, 2>;
    auto get2 = [&](std::int32_t t, UV &a, UV &b) {
        for (int k = 0; k < 3; ++k) {
            if (at(Mesh.Triangles, t).PtIndxs[k] == keep) a = at(Mesh.Triangles, t).TexUV[k];
            else if (at(Mesh.Triangles, t).PtIndxs[k] == remove) b = at(Mesh.Triangles, t).TexUV[k];
        }
    };
    auto newUV = [&](const UV &k, const UV &r, UV &n) {
        n[0] = fin(k[0] + fin(fin(r[0] - k[0]) * ratio));
        n[1] = fin(k[1] + fin(fin(r[1] - k[1]) * ratio));
        std::vector<double> a{k[0], k[1]}, b{r[0], r[1]};
        // The caption is a notice only. The coordinates at both ends are equal here, so the
        // interpolated value is simply that of the kept point.
        if (fin(maths::GetDistBetwPts(a, b)) == 0 && lblProgInformation)
            lblProgInformation->SetCaption("Improper Texture coordinates found. Defaulting!");
    };
    UV uvK1{}, uvR1{}, New1{}, uvK2{}, uvR2{}, New2{};
    get2(T1, uvK1, uvR1);
    newUV(uvK1, uvR1, New1);
    // A second triangle is used only when the edge lists exactly two. Otherwise T2 is 0, which
    // matches no triangle, and uvK2, uvR2 and New2 all stay at (0, 0), so a corner that matches
    // the second pair is rewritten with the zeros it already has.
    std::int32_t T2 = 0;
    if (E.AdjTris.size() == 2) {
        T2 = E.AdjTris[1];
        get2(T2, uvK2, uvR2);
        newUV(uvK2, uvR2, New2);
    }
    for (std::int32_t pass = 0; pass < 2; ++pass) {
        const std::int32_t pt = pass == 0 ? keep : remove;
        const UV &w1 = pass == 0 ? uvK1 : uvR1, &w2 = pass == 0 ? uvK2 : uvR2;
        UV uv{};
        for (std::int32_t t : at(Mesh.Points, pt).AdjTris) {
            // T1 and T2 are about to be removed with the edge, so their own coordinates need no
            // update.
            if (!at(Mesh.Triangles, t).Valid || t == T1 || t == T2) continue;
            for (int k = 0; k < 3; ++k)
                if (at(Mesh.Triangles, t).PtIndxs[k] == pt) {
                    uv = at(Mesh.Triangles, t).TexUV[k];
                    break;
                }
            // Only corners whose coordinates equal those of an edge triangle at this point are
            // moved. A corner on the far side of a texture seam has other values and keeps them,
            // as nothing here says how its own texture continues.
            const UV *to = nullptr;
            if (uv[0] == w1[0] && uv[1] == w1[1]) to = &New1;
            else if (uv[0] == w2[0] && uv[1] == w2[1]) to = &New2;
            if (!to) continue;
            for (int k = 0; k < 3; ++k)
                if (at(Mesh.Triangles, t).PtIndxs[k] == pt) at(Mesh.Triangles, t).TexUV[k] = *to;
        }
    }
}

// Once the edge is gone, the triangle's other two edges join the same pair of points, so the
// second is folded into the first: live triangles, edge references and the constraint mark move
// over, and it becomes invalid. The triangle is marked dead first so that it is not carried
// across. A degenerate triangle without two different remaining edges is only marked dead.
void ReferenceSimpli::RemoveTriOfCollapsedEdge(std::int32_t t, std::int32_t e) {
    at(Mesh.Triangles, t).Valid = false;
    std::vector<std::int32_t> others;
    for (int k = 0; k < 3; ++k)
        if (at(Mesh.Triangles, t).EdgeIndxs[k] != e) others.push_back(at(Mesh.Triangles, t).EdgeIndxs[k]);
    if (others.size() < 2 || others[0] == others[1]) return;
    const std::int32_t e1 = others[0], e2 = others[1];
    for (std::size_t i = 0; i < at(Mesh.Edges, e2).AdjTris.size(); ++i) {
        std::int32_t x = at(Mesh.Edges, e2).AdjTris[i];
        if (at(Mesh.Triangles, x).Valid) AddTriToEdge(e1, x);
    }
    for (std::int32_t x : at(Mesh.Edges, e2).AdjTris) {
        if (!at(Mesh.Triangles, x).Valid) continue;
        for (int k = 0; k < 3; ++k)
            if (at(Mesh.Triangles, x).EdgeIndxs[k] == e2) at(Mesh.Triangles, x).EdgeIndxs[k] = e1;
    }
    // The merged edge must keep the protection of either original, because marks are not worked
    // out again after a collapse.
    if (at(Mesh.Edges, e2).Constrained) at(Mesh.Edges, e1).Constrained = true;
    at(Mesh.Edges, e2).Valid = false;
}

// A dead triangle's slot is reused before the list is allowed to grow. If triangle t dies, with
// one edge listing t and 5 and the other t and 8, the merged list becomes 8 and 5. This keeps the
// length at two for ordinary interior edges, which TransferTextureCoords and CountNonAdjTris test
// for.
void ReferenceSimpli::AddTriToEdge(std::int32_t edge, std::int32_t tri) {
    auto &list = at(Mesh.Edges, edge).AdjTris;
    for (std::int32_t x : list)
        if (x == tri) return;
    for (auto &x : list)
        if (!at(Mesh.Triangles, x).Valid) {
            x = tri;
            return;
        }
    list.push_back(tri);
}

bool ReferenceSimpli::IsPtSelected(std::int32_t p) const {
    for (std::int32_t x : SelPtIndxs)
        if (x == p) return true;
    return false;
}

// Adds the squared distance to the point's current position, which pulls targets towards it
// without forbidding a move. For a point at (1, 2, 3) the diagonal gains 1 three times, the last
// row and column gain -1, -2 and -3, and the corner gains 14; evaluated at the point itself this
// is 14 - 28 + 14 = 0.
void ReferenceSimpli::LockSelectedPoints() {
    for (std::int32_t i : SelPtIndxs) {
        RefPoint &p = Mesh.Points.at(static_cast<std::size_t>(i));
        double x = p.Pos[0], y = p.Pos[1], z = p.Pos[2];
        Q(p.Quadric, 1, 1) = fin(Q(p.Quadric, 1, 1) + 1);
        Q(p.Quadric, 2, 2) = fin(Q(p.Quadric, 2, 2) + 1);
        Q(p.Quadric, 3, 3) = fin(Q(p.Quadric, 3, 3) + 1);
        Q(p.Quadric, 1, 4) = fin(Q(p.Quadric, 1, 4) - x);
        Q(p.Quadric, 2, 4) = fin(Q(p.Quadric, 2, 4) - y);
        Q(p.Quadric, 3, 4) = fin(Q(p.Quadric, 3, 4) - z);
        Q(p.Quadric, 4, 1) = fin(Q(p.Quadric, 4, 1) - x);
        Q(p.Quadric, 4, 2) = fin(Q(p.Quadric, 4, 2) - y);
        Q(p.Quadric, 4, 3) = fin(Q(p.Quadric, 4, 3) - z);
        Q(p.Quadric, 4, 4) = fin(Q(p.Quadric, 4, 4) + fin(x * x + y * y + z * z));
    }
}

// ---- Pick -------------------------------------------------------------------------------------

std::int32_t ReferenceSimpli::PickCollapsibleEdge(std::int32_t exclude) {
    std::vector<std::int32_t> rejected;
    for (;;) {
        std::int32_t cand = FindNextCheapestEdge(exclude, rejected);
        if (cand == -1) return -1;
        exclude = cand;
        if (!CollapseDegeneratesTris(cand) && !CollapseFlipsTris(cand) && IsCollapseTopologyValid(cand)) return cand;
        rejected.push_back(cand);
    }
}

std::int32_t ReferenceSimpli::FindNextCheapestEdge(std::int32_t exclude, const std::vector<std::int32_t> &rejected) {
    const double floor = MinCost;
    double best = 1e32;
    std::int32_t bestIdx = 1;
    for (std::int32_t i = 1; i <= Mesh.NumOfEdges(); ++i) {
        if (!at(Mesh.Edges, i).Valid) continue;
        bool isRejected = false;
        for (std::int32_t r : rejected)
            if (r == i) isRejected = true;
        if (isRejected) continue;
        double c = at(Mesh.Edges, i).Cost;
        // The strict comparison gives ties to the lowest index, and the floor is inclusive so that
        // edges costing the same as a rejected one still get their turn. Edges costing 1e32 or
        // more are never chosen.
        if (c < best && c >= floor && i != exclude) {
            best = c;
            bestIdx = i;
        }
    }
    // An unchanged best means nothing qualified; the starting bestIdx of 1 is not a result.
    // MinCost is then left as it was.
    if (best == 1e32) return -1;
    MinCost = best;
    return bestIdx;
}

bool ReferenceSimpli::CollapseDegeneratesTris(std::int32_t e) {
    for (std::int32_t p : {at(Mesh.Edges, e).PtIndx1, at(Mesh.Edges, e).PtIndx2})
        for (std::int32_t t : at(Mesh.Points, p).AdjTris) {
            if (!at(Mesh.Triangles, t).Valid) continue;
            bool on = false;
            for (std::int32_t x : at(Mesh.Edges, e).AdjTris)
                if (x == t) on = true;
            // Triangles on the edge itself vanish in the collapse, so only the others around both
            // ends have to keep an area.
            if (!on && !IsTriValidAfterCollapse(t, e)) return true;
        }
    return false;
}

bool ReferenceSimpli::IsTriValidAfterCollapse(std::int32_t t, std::int32_t e) {
    maths::Vec3 c[3];
    for (int k = 0; k < 3; ++k) {
        std::int32_t p = at(Mesh.Triangles, t).PtIndxs[k];
        // Both ends of the edge move to the target, so either index is replaced by it before the
        // cross product is taken. Only a product of exactly zero fails; a very thin triangle still
        // passes.
        c[k] = (p == at(Mesh.Edges, e).PtIndx1 || p == at(Mesh.Edges, e).PtIndx2) ? at(Mesh.Edges, e).Target
                                                                                   : at(Mesh.Points, p).Pos;
    }
    maths::Vec3 u, v, n;
    maths::sub_vector(c[0], c[1], u);
    maths::sub_vector(c[0], c[2], v);
    maths::GetVectorProduct3D(u, v, n);
    return n[0] != 0 || n[1] != 0 || n[2] != 0;
}

bool ReferenceSimpli::CollapseFlipsTris(std::int32_t e) {
    for (std::int32_t p : {at(Mesh.Edges, e).PtIndx1, at(Mesh.Edges, e).PtIndx2})
        for (std::int32_t t : at(Mesh.Points, p).AdjTris) {
            if (!at(Mesh.Triangles, t).Valid) continue;
            bool on = false;
            for (std::int32_t x : at(Mesh.Edges, e).AdjTris)
                if (x == t) on = true;
            if (on) continue;
            maths::Vec3 c[3];
            for (int k = 0; k < 3; ++k) {
                std::int32_t q = at(Mesh.Triangles, t).PtIndxs[k];
                c[k] = (q == at(Mesh.Edges, e).PtIndx1 || q == at(Mesh.Edges, e).PtIndx2) ? at(Mesh.Edges, e).Target
                                                                                           : at(Mesh.Points, q).Pos;
            }
            maths::Plane pl;
            maths::GetPlaneDefinedByPtsPQR(c[0], c[1], c[2], pl);
            maths::Vec3 n{pl[0], pl[1], pl[2]};
            // Stored planes have the opposite sign to what GetPlaneDefinedByPtsPQR returns, as
            // EvaluatePlaneOfAffectedTris shows, so the new normal is reversed before the two are
            // compared. A turn of exactly 90 degrees is still accepted.
            maths::Reverse_Vector(n);
            const Plane4 &tp = at(Mesh.Triangles, t).Plane;
            if (maths::angleBetVectors(n, {tp[0], tp[1], tp[2]}) > 90) return true;
        }
    return false;
}

// Looks for a loop of three edges: the candidate, one edge from each end, and a shared far point.
// Beside an ordinary interior edge each of the two side edges has one triangle outside, which
// counts 2 and passes. If the loop is not a face, both side edges can bring two outside triangles
// each; that counts 4, and merging them would put too many triangles on one edge.
bool ReferenceSimpli::IsCollapseTopologyValid(std::int32_t e) {
    const std::int32_t p1 = at(Mesh.Edges, e).PtIndx1, p2 = at(Mesh.Edges, e).PtIndx2;
    const std::size_t count1 = at(Mesh.Points, p1).AdjEdges.size(), count2 = at(Mesh.Points, p2).AdjEdges.size();
    for (std::size_t i = 0; i < count1; ++i) {
        std::int32_t e1 = at(Mesh.Points, p1).AdjEdges[i];
        if (!at(Mesh.Edges, e1).Valid || e1 == e) continue;
        for (std::size_t j = 0; j < count2; ++j) {
            std::int32_t e2 = at(Mesh.Points, p2).AdjEdges[j];
            if (!at(Mesh.Edges, e2).Valid || e2 == e) continue;
            if (EdgesShareFarPt(e1, e2, e) && CountNonAdjTris(e1, e2, e) > 2) return false;
        }
    }
    return true;
}

bool ReferenceSimpli::EdgesShareFarPt(std::int32_t a, std::int32_t b, std::int32_t c) {
    const RefEdge &A = at(Mesh.Edges, a), &B = at(Mesh.Edges, b), &C = at(Mesh.Edges, c);
    auto end = [&](std::int32_t p) { return p == C.PtIndx1 || p == C.PtIndx2; };
    if (end(A.PtIndx1) && end(A.PtIndx2)) return false;
    // The far point is the end of the first edge that is not on the collapsing edge. An edge with
    // both ends on it has no far point and was turned away above.
    std::int32_t far = end(A.PtIndx1) ? A.PtIndx2 : A.PtIndx1;
    return far == B.PtIndx1 || far == B.PtIndx2;
}

std::int32_t ReferenceSimpli::CountNonAdjTris(std::int32_t a, std::int32_t b, std::int32_t c) {
    std::int32_t count = 0;
    const RefEdge &C = at(Mesh.Edges, c);
    for (std::int32_t x : {a, b})
        for (std::int32_t t : at(Mesh.Edges, x).AdjTris)
            if (at(Mesh.Triangles, t).Valid && t != C.AdjTris[0] && C.AdjTris.size() == 2 && t != C.AdjTris[1]) ++count;
    return count;
}

// ---- Metric -----------------------------------------------------------------------------------

void ReferenceSimpli::ComputeVertexQuadric(std::int32_t p) {
    // Adds to whatever the quadric holds, so the caller has to clear it first, as CollapseEdge
    // does for all affected points.
    for (std::int32_t t : at(Mesh.Points, p).AdjTris)
        if (at(Mesh.Triangles, t).Valid) AddPlaneQuadric(at(Mesh.Points, p).Quadric, at(Mesh.Triangles, t).Plane);
}

void ReferenceSimpli::EvaluateEdge(std::int32_t e) {
    RefEdge &E = at(Mesh.Edges, e);
    // The sum is checked entry by entry before a target is sought, so an overflow leaves the
    // previous target and cost in place.
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            Q(E.Quadric, i, j) = fin(Q(at(Mesh.Points, E.PtIndx1).Quadric, i, j) + Q(at(Mesh.Points, E.PtIndx2).Quadric, i, j));
    // Both rules leave Target alone when they return false, and the end point fallback then sets
    // it. The cost comes last because EdgeCollapseError reads Target.
    bool done = ProcessGeomOnly ? ComputeOptimalTarget(e) : ComputeSegmentTarget(e);
    if (!done) ChooseBetterEndpoint(e);
    at(Mesh.Edges, e).Cost = EdgeCollapseError(e);
}

// Finds the point where the gradient of the quadric is zero by Gaussian elimination without row
// exchanges. For the planes x = 5, y = 5 and z = 5 both ratios are 0, a22 and a33 are 1, b2 and b3
// are -5, and back substitution gives (5, 5, 5). In a flat sheet with z = 0 the first pivot is 0,
// so the solve gives up and the fallback decides.
bool ReferenceSimpli::ComputeOptimalTarget(std::int32_t e) {
    const Quadric4 &q = at(Mesh.Edges, e).Quadric;
    // Each step as written; a step that divides by zero or is not finite abandons the solve.
    std::vector<double> steps;
    auto step = [&](double v) {
        steps.push_back(v);
        return std::isfinite(v);
    };
    auto divide = [&](double n, double d, double &out) {
        if (d == 0) return false;
        out = n / d;
        return step(out);
    };
    double r2, r3, z, y, x;
    if (!divide(Q(q, 1, 2), Q(q, 1, 1), r2)) return false;
    if (!divide(Q(q, 1, 3), Q(q, 1, 1), r3)) return false;
    double s = r2 * Q(q, 1, 3);
    double a22 = Q(q, 2, 2) - r2 * Q(q, 1, 2);
    double a23 = Q(q, 2, 3) - s;
    double b2 = Q(q, 2, 4) - r2 * Q(q, 1, 4);
    double a32 = Q(q, 2, 3) - s;
    double a33 = Q(q, 3, 3) - r3 * Q(q, 1, 3);
    double b3 = Q(q, 3, 4) - r3 * Q(q, 1, 4);
    for (double v : {s, a22, a23, b2, a32, a33, b3})
        if (!step(v)) return false;
    double zn = a32 * b2 - a22 * b3, zd = a22 * a33 - a32 * a23;
    if (!step(zn) || !step(zd) || !divide(zn, zd, z)) return false;
    double yn = -a23 * z - b2;
    if (!step(yn) || !divide(yn, a22, y)) return false;
    double xn = -Q(q, 1, 2) * y - z * Q(q, 1, 3) - Q(q, 1, 4);
    if (!step(xn) || !divide(xn, Q(q, 1, 1), x)) return false;
    at(Mesh.Edges, e).Target = {x, y, z};
    return true;
}

// Along the edge the error is C t² + 2 B t plus a constant, with t = 0 at the first end and t = 1
// at the second, so the minimum lies at -B / C. For the plane x = 0.25 and an edge from x = 0 to
// 1, B is -0.25 and C is 1, giving t = 0.25. The plane x = 2 gives t = 2, which is clamped to the
// second end.
bool ReferenceSimpli::ComputeSegmentTarget(std::int32_t e) {
    RefEdge &E = at(Mesh.Edges, e);
    const Quadric4 &q = E.Quadric;
    maths::Vec3 P = at(Mesh.Points, E.PtIndx1).Pos, D;
    maths::sub_vector(P, at(Mesh.Points, E.PtIndx2).Pos, D);
    for (double v : D)
        if (!std::isfinite(v)) return false;
    double B = Q(q, 1, 2) * (D[1] * P[0] + D[0] * P[1]) + Q(q, 1, 1) * P[0] * D[0] +
               Q(q, 1, 3) * (P[0] * D[2] + D[0] * P[2]) + Q(q, 1, 4) * D[0] + Q(q, 2, 2) * P[1] * D[1] +
               Q(q, 2, 3) * (P[1] * D[2] + D[1] * P[2]) + Q(q, 2, 4) * D[1] + Q(q, 3, 3) * P[2] * D[2] +
               Q(q, 3, 4) * D[2];
    double C = D[1] * (2 * Q(q, 2, 3) * D[2] + Q(q, 2, 2) * D[1]) + Q(q, 3, 3) * D[2] * D[2] +
               D[0] * (2 * Q(q, 1, 2) * D[1] + Q(q, 1, 1) * D[0] + 2 * Q(q, 1, 3) * D[2]);
    // With C at 0 the error has no curvature along the edge, as in a flat sheet or when both ends
    // coincide, so there is no minimum to divide out.
    if (!std::isfinite(B) || !std::isfinite(C) || C == 0) return false;
    double t = -B / C;
    if (!std::isfinite(t)) return false;
    if (t < 0) t = 0;
    else if (t > 1) t = 1;
    Pos3 T{t * D[0] + P[0], t * D[1] + P[1], t * D[2] + P[2]};
    for (double v : T)
        if (!std::isfinite(v)) return false;
    E.Target = T;
    return true;
}

// Sets Target to each end in turn because EdgeCollapseError measures whatever Target holds. An
// error of 0 at the first end settles it at once; otherwise a tie goes to the second, so 0.25 at
// both ends picks PtIndx2.
void ReferenceSimpli::ChooseBetterEndpoint(std::int32_t e) {
    RefEdge &E = at(Mesh.Edges, e);
    E.Target = at(Mesh.Points, E.PtIndx1).Pos;
    double e1 = EdgeCollapseError(e);
    if (e1 == 0) return;
    E.Target = at(Mesh.Points, E.PtIndx2).Pos;
    double e2 = EdgeCollapseError(e);
    if (e1 >= e2) return;
    E.Target = at(Mesh.Points, E.PtIndx1).Pos;
}

// Through the general matrix routines: the sum, the transposed column and two products.
double ReferenceSimpli::EdgeCollapseError(std::int32_t e) {
    // Evaluates (x, y, z, 1) times the summed quadric times the same column. The sum is formed
    // again from the two points instead of being read from the edge, so the point quadrics must be
    // up to date. Sum, row and result are each checked for overflow.
    const RefEdge &E = at(Mesh.Edges, e);
    maths::Matrix q1(4, 4), q2(4, 4), sum(4, 4), v(4, 1), vt, row, out;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            q1.at(i, j) = Q(at(Mesh.Points, E.PtIndx1).Quadric, i, j);
            q2.at(i, j) = Q(at(Mesh.Points, E.PtIndx2).Quadric, i, j);
        }
    maths::MatrixADD(q1, q2, sum);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) fin(sum.at(i, j));
    v.at(1, 1) = E.Target[0];
    v.at(2, 1) = E.Target[1];
    v.at(3, 1) = E.Target[2];
    v.at(4, 1) = 1;
    maths::MatrixTranspose(v, vt);
    maths::MatrixMultiply(vt, sum, row);
    for (int j = 1; j <= 4; ++j) fin(row.at(1, j));
    maths::MatrixMultiply(row, v, out);
    return fin(out.at(1, 1));
}

// ---- Constraints and refresh --------------------------------------------------------------------

void ReferenceSimpli::MarkConstrainedEdges() {
    for (std::int32_t e = 1; e <= Mesh.NumOfEdges(); ++e) {
        RefEdge &E = at(Mesh.Edges, e);
        if (!E.Valid) continue;
        E.Constrained = false;
        std::int32_t count = 0;
        for (std::int32_t t : E.AdjTris)
            if (at(Mesh.Triangles, t).Valid) ++count;
        bool mark = false;
        if (count == 1) {
            mark = true;
        } else if (!ProcessGeomOnly) {
            // Bitmap boundary.
            bool first = true;
            std::int32_t ref = 0;
            for (std::int32_t t : E.AdjTris) {
                if (!at(Mesh.Triangles, t).Valid) continue;
                if (first) {
                    ref = at(Mesh.Triangles, t).BmpHndl;
                    first = false;
                } else if (at(Mesh.Triangles, t).BmpHndl != ref) {
                    mark = true;
                    break;
                }
            }
            // Texture seam.
            if (!mark && ProtectTextureSeams && E.AdjTris.size() >= 2 && at(Mesh.Triangles, E.AdjTris[0]).Valid &&
                at(Mesh.Triangles, E.AdjTris[1]).Valid) {
                std::array<double, 2> uv[2][2] = {};
                for (int s = 0; s < 2; ++s) {
                    const RefTriangle &T = at(Mesh.Triangles, E.AdjTris[static_cast<std::size_t>(s)]);
                    for (int k = 0; k < 3; ++k) {
                        if (T.PtIndxs[k] == E.PtIndx1) uv[s][0] = T.TexUV[k];
                        else if (T.PtIndxs[k] == E.PtIndx2) uv[s][1] = T.TexUV[k];
                    }
                }
                mark = uv[0][0][0] != uv[1][0][0] || uv[0][0][1] != uv[1][0][1] || uv[0][1][0] != uv[1][1][0] ||
                       uv[0][1][1] != uv[1][1][1];
            }
            // Colour boundary.
            if (!mark && ProtectPolClrBoundries) {
                std::vector<std::int32_t> live;
                for (std::int32_t t : E.AdjTris)
                    if (at(Mesh.Triangles, t).Valid && live.size() < 2) live.push_back(t);
                // Colour counts only between triangles without a bitmap, and only the first two
                // live ones are looked at.
                if (live.size() == 2 && at(Mesh.Triangles, live[0]).BmpHndl == 0 &&
                    at(Mesh.Triangles, live[1]).BmpHndl == 0) {
                    const Colour3 &a = at(Mesh.Triangles, live[0]).Clr, &b = at(Mesh.Triangles, live[1]).Clr;
                    mark = a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
                }
            }
        }
        if (mark) {
            E.Constrained = true;
            AddConstraintPlaneToPt(E.PtIndx1, e);
            AddConstraintPlaneToPt(E.PtIndx2, e);
        }
    }
}

// Adds a plane that contains the edge and stands upright on its first live triangle, so leaving
// the border line costs error even in a flat sheet. For an edge from (0, 0, 0) to (1, 0, 0) with
// third corner (1, 1, 0), the normal is (0, 1, 0) and the doubled plane (0, 2, 0, 0) adds 4 at (2,
// 2). Edges without length and triangles without width add nothing.
void ReferenceSimpli::AddConstraintPlaneToPt(std::int32_t pt, std::int32_t e) {
    const RefEdge &E = at(Mesh.Edges, e);
    std::int32_t T = 0;
    for (std::int32_t t : E.AdjTris)
        if (at(Mesh.Triangles, t).Valid) {
            T = t;
            break;
        }
    if (!T || E.PtIndx1 == E.PtIndx2) return;
    std::int32_t third = 0;
    for (int k = 0; k < 3; ++k) {
        std::int32_t c = at(Mesh.Triangles, T).PtIndxs[k];
        if (c != E.PtIndx1 && c != E.PtIndx2) {
            third = c;
            break;
        }
    }
    if (!third) return;
    maths::Vec3 A = at(Mesh.Points, E.PtIndx1).Pos, B = at(Mesh.Points, E.PtIndx2).Pos, C = at(Mesh.Points, third).Pos;
    maths::Vec3 ev, f, n;
    maths::sub_vector(A, B, ev);
    for (double v : ev) fin(v);
    if (maths::GetVecLength(ev) == 0) return;
    maths::Normalize_vector(ev, ev);
    maths::sub_vector(A, C, f);
    for (double v : f) fin(v);
    // Scales the unit edge direction to the part of the third corner's offset that runs along the
    // edge. Subtracting it leaves the part at right angles to the edge, which becomes the normal.
    maths::mul_vector(ev, fin(maths::GetScalerProduct3D(ev, f)));
    maths::sub_vector(ev, f, n);
    for (double v : n) fin(v);
    if (maths::GetVecLength(n) == 0) return;
    maths::Normalize_vector(n, n);
    double d = -fin(maths::GetScalerProduct3D(A, n));
    // Doubling the plane multiplies its quadric by 4, so a constraint outweighs a single triangle
    // plane.
    Plane4 p{2 * n[0], 2 * n[1], 2 * n[2], fin(2 * d)};
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c)
            Q(at(Mesh.Points, pt).Quadric, r, c) = fin(Q(at(Mesh.Points, pt).Quadric, r, c) + p[r - 1] * p[c - 1]);
}

// Must run after the kept point has moved and the triangles have been renumbered, since it reads
// positions through PtIndxs. The plane is negated and scaled to a unit normal: corners (0, 0, 0),
// (1, 0, 0) and (0, 2, 0) give (0, 0, -1, 0).
void ReferenceSimpli::EvaluatePlaneOfAffectedTris(std::int32_t kept) {
    for (std::int32_t t : at(Mesh.Points, kept).AdjTris) {
        RefTriangle &T = at(Mesh.Triangles, t);
        if (!T.Valid) continue;
        maths::Plane pl;
        maths::GetPlaneDefinedByPtsPQR(at(Mesh.Points, T.PtIndxs[0]).Pos, at(Mesh.Points, T.PtIndxs[1]).Pos,
                                       at(Mesh.Points, T.PtIndxs[2]).Pos, pl);
        for (double v : pl) fin(v);
        double l2 = fin(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
        // A triangle without area has no direction to normalise, so it keeps its last plane, the
        // label is told, and the remaining triangles are still processed.
        if (l2 == 0) {
            if (lblProgInformation) lblProgInformation->SetCaption("Invalid Tri - EvaluatePlaneOfAffectedTris");
            continue;
        }
        double l = std::sqrt(l2);
        T.Plane = {-checked_divide(pl[0], l), -checked_divide(pl[1], l), -checked_divide(pl[2], l),
                   -checked_divide(pl[3], l)};
    }
}

// Copies SimpTables into the plain layout used here, index for index and with dead entries
// included, so the two can be compared entry by entry. Slot 0 exists but keeps its defaults.
// Quadrics are read through PointQuadric and EdgeQuadric, which supply the full form that
// RefTables stores.
RefTables literal_tables(const SimpTables &m) {
    RefTables r;
    r.Points.resize(m.Points.size());
    for (std::int32_t i = 1; i <= m.NumOfPoints(); ++i) {
        const SimpPoint &from = m.Points[static_cast<std::size_t>(i)];
        RefPoint &to = r.Points[static_cast<std::size_t>(i)];
        to.Valid = from.Valid;
        to.Pos = from.Pos;
        const SimpPointLists &lists = m.PointLists[static_cast<std::size_t>(i)];
        to.AdjTris.assign(lists.AdjTris.begin(), lists.AdjTris.end());
        to.AdjEdges.assign(lists.AdjEdges.begin(), lists.AdjEdges.end());
        to.Quadric = m.PointQuadric(i);
        to.Brightness = m.PointShades[static_cast<std::size_t>(i)].Brightness;
        to.Normal = m.PointShades[static_cast<std::size_t>(i)].Normal;
    }
    r.Triangles.resize(m.Triangles.size());
    for (std::size_t i = 1; i < m.Triangles.size(); ++i) {
        const SimpTriangle &from = m.Triangles[i];
        const SimpTriangleLook &look = m.TriangleLooks[i];
        // The values are listed by position, so their order has to follow the order of the fields
        // in RefTriangle.
        r.Triangles[i] = {from.Valid, from.PtIndxs, from.EdgeIndxs, from.BmpHndl, from.Plane, look.TexUV, look.Intensity, look.Clr};
    }
    r.Edges.resize(m.Edges.size());
    for (std::int32_t i = 1; i <= m.NumOfEdges(); ++i) {
        const SimpEdge &from = m.Edges[static_cast<std::size_t>(i)];
        RefEdge &to = r.Edges[static_cast<std::size_t>(i)];
        to.Valid = from.Valid;
        to.PtIndx1 = from.PtIndx1;
        to.PtIndx2 = from.PtIndx2;
        to.AdjTris.assign(from.AdjTris.begin(), from.AdjTris.end());
        to.Target = from.Target;
        to.Cost = from.Cost;
        to.Quadric = m.EdgeQuadric(i);
        to.Constrained = from.Constrained;
    }
    return r;
}

}  // namespace braxel::reduction::testing
