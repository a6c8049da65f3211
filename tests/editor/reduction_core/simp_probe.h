#pragma once
// The tests' handle on the reducer's private steps and state.
#include "reduction/core/simp_numbers.h"
#include "reduction/core/surf_simpli.h"

namespace braxel::reduction {

struct SurfSimpliProbe {
    SurfSimpli &s;
    // Writable tables: what the reducer derives from them is built again when next read.
    SimpTables &mesh() {
        s.LiveListsStale = true;
        return s.Mesh;
    }
    void options(bool geomOnly, bool seams = false, bool colours = false, bool lock = false) {
        s.ProcessGeomOnly = geomOnly;
        s.ProtectTextureSeams = seams;
        s.ProtectPolClrBoundries = colours;
        s.LockDownSelectedPts = lock;
    }
    void label(SimpLabel *l) { s.lblProgInformation = l; }
    void extract(std::int32_t group) { s.ExtractTriangles(group); }
    // The extraction's taking in of `count` polygons without the backup.
    void take_in(std::int32_t group, std::int32_t count) { s.TakeIn(group, count, false); }
    void quadrics() { s.ComputeAllQuadrics(); }
    void mark() { s.MarkConstrainedEdges(); }
    void costs() { s.ComputeAllEdgeCosts(); }
    void evaluate(std::int32_t e) { s.EvaluateEdge(e); }
    double target_and_cost(std::int32_t e) { return s.TargetAndCost(e); }
    bool segment_pair(std::int32_t e0, std::int32_t e1, double &cost0, double &cost1) {
        return s.TargetsAndCostsOnSegments(e0, e1, cost0, cost1);
    }
    // Edge quadrics left unstored, as during a run's collapses.
    void edge_quadrics_late(bool late) { s.EdgeQuadricsLate = late; }
    void fresh_start() {
        s.ComputeAllQuadrics();
        s.MarkConstrainedEdges();
        if (s.LockDownSelectedPts) s.LockSelectedPoints();
        s.ComputeAllEdgeCosts();
    }
    void lock() { s.LockSelectedPoints(); }
    void set_cost(std::int32_t e, double c) { s.SetEdgeCost(e, c); }
    std::int32_t pick() {
        s.MinCost_ = -1e21;
        return s.MinCostEdge_ = s.PickCollapsibleEdge(0);
    }
    double min_cost() const { return s.MinCost_; }
    // Whether the collapse would leave a triangle at either end, other than those on the edge,
    // without area: the flatness walk on its own.
    bool degenerates(std::int32_t e) {
        s.EnsureLiveLists();
        const std::uint32_t on_edge = s.MarkTrisOfEdge(e);
        const SimpEdge &edge = s.Mesh.Edges[static_cast<std::size_t>(e)];
        for (std::int32_t p : {edge.PtIndx1, edge.PtIndx2})
            for (std::int32_t t : s.Live(p).AdjTris)
                if (s.Mesh.Triangles[static_cast<std::size_t>(t)].Valid && s.TriStamp[static_cast<std::size_t>(t)] != on_edge &&
                    !s.IsTriValidAfterCollapse(t, e))
                    return true;
        return false;
    }
    bool flips(std::int32_t e) { return s.CollapseFlipsTris(e); }
    bool topology(std::int32_t e) { return s.IsCollapseTopologyValid(e); }
    // The end point rule and the error of the edge's target, with the edge's quadric summed from
    // its end points' (a sum that is not finite raises).
    void choose_endpoint(std::int32_t e) { s.ChooseBetterEndpoint(e, edge_quadric(e)); }
    double error(std::int32_t e) const { return SurfSimpli::CollapseErrorAt(edge_quadric(e), s.Mesh.Edges[static_cast<std::size_t>(e)].Target); }
    SymQuadric edge_quadric(std::int32_t e) const {
        const SimpEdge &edge = s.Mesh.Edges[static_cast<std::size_t>(e)];
        const SymQuadric &a = s.Mesh.Points[static_cast<std::size_t>(edge.PtIndx1)].Quadric;
        const SymQuadric &b = s.Mesh.Points[static_cast<std::size_t>(edge.PtIndx2)].Quadric;
        SymQuadric q;
        for (std::size_t i = 0; i < q.size(); ++i) q[i] = fin(a[i] + b[i]);
        return q;
    }
    std::int32_t collapse(std::int32_t e) {
        s.MinCostEdge_ = e;
        return s.CollapseEdge();
    }
    void backup() { s.BackupGeometry(); }
    void planes(std::int32_t kept) { s.EvaluatePlaneOfAffectedTris(kept); }
    // The stamp the next walk of the records starts from.
    void set_stamp(std::uint32_t last) { s.Stamp = last; }
};

}  // namespace braxel::reduction
