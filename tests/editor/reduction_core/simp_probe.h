#pragma once
// The tests' handle on the reducer's private steps and state.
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
    bool degenerates(std::int32_t e) { return s.CollapseDegeneratesTris(e); }
    bool flips(std::int32_t e) { return s.CollapseFlipsTris(e); }
    bool topology(std::int32_t e) { return s.IsCollapseTopologyValid(e); }
    void choose_endpoint(std::int32_t e) { s.ChooseBetterEndpoint(e); }
    double error(std::int32_t e) const { return s.EdgeCollapseError(e); }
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
