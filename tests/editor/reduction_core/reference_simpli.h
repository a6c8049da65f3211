/*
 * Declares a standalone mesh reducer for tests, together with plain records for points, edges and
 * triangles. The records link to each other by table index, not by pointer, so a table can grow or
 * be copied whole without breaking the links. Triangles go in through AddTriangle, Reduce works on
 * the tables, and GetFirstTriangle and GetNextTriangle hand triangles back through reference
 * parameters. The tables and much of the running state are public, so a test can read them beside
 * the output of literal_tables, which puts the reducer's own tables in the same record form.
 */
#pragma once
// The reducer written the slow, literal way: octant buckets scanned entry by entry, the edge table
// scanned whole at every search, every pick a full pass over the edges with a rejected list, the
// collapse error through the general matrix routines. The differential tests hold the reducer to
// it field by field.
#include <functional>

#include "reduction/core/simp_report.h"
#include "reduction/core/surf_simpli.h"

namespace braxel::reduction::testing {

// The records with every field inside, each quadric with all sixteen entries.
struct RefPoint {
    // A default record is not valid, and that includes the placeholder in slot 0 of each table.
    bool Valid = false;
    Pos3 Pos{};
    std::vector<std::int32_t> AdjTris, AdjEdges;
    Quadric4 Quadric{};
    double Brightness = 0;
    Pos3 Normal{};
};
struct RefEdge {
    bool Valid = false;
    std::int32_t PtIndx1 = 0, PtIndx2 = 0;
    std::vector<std::int32_t> AdjTris;
    Pos3 Target{};
    double Cost = 0;
    Quadric4 Quadric{};
    bool Constrained = false;
};
struct RefTriangle {
    bool Valid = false;
    // The zeros point at slot 0, the placeholder, so an unset index stays inside the table but
    // names no real point; EdgeIndxs follows the same rule.
    std::array<std::int32_t, 3> PtIndxs{};
    std::array<std::int32_t, 3> EdgeIndxs{};
    std::int32_t BmpHndl = 0;
    Plane4 Plane{};
    std::array<std::array<double, 2>, 3> TexUV{};
    double Intensity = 0;
    Colour3 Clr{};
};
struct RefTables {
    // Each table starts with one default record, so real entries are numbered from 1. That slot
    // must stay: with an empty vector the counts below would come out as -1.
    std::vector<RefPoint> Points{1};
    std::vector<RefTriangle> Triangles{1};
    std::vector<RefEdge> Edges{1};
    // Gives the highest index as well as the count: with four records in the vector it returns 3,
    // and the real ones are 1 to 3. Records with Valid false are counted too.
    std::int32_t NumOfPoints() const { return static_cast<std::int32_t>(Points.size() - 1); }
    std::int32_t NumOfTriangles() const { return static_cast<std::int32_t>(Triangles.size() - 1); }
    std::int32_t NumOfEdges() const { return static_cast<std::int32_t>(Edges.size() - 1); }
};
// The reducer's tables in that form, every quadric written out whole.
RefTables literal_tables(const SimpTables &m);

class ReferenceSimpli {
public:
    // The default member values below are already in place when Reset runs.
    ReferenceSimpli() { Reset(); }

    void AddTriangle(const Corner &Pt1, const Corner &Pt2, const Corner &Pt3, const Plane4 &Plane, std::int32_t BmpHndl,
                     double Intensity, const Colour3 &Clr);
    bool GetFirstTriangle(Corner &Pt1, Corner &Pt2, Corner &Pt3, std::int32_t &BmpHndl, double &Intensity, Colour3 &Clr);
    bool GetNextTriangle(Corner &Pt1, Corner &Pt2, Corner &Pt3, std::int32_t &BmpHndl, double &Intensity, Colour3 &Clr);
    void Reset();
    std::int32_t Reduce(std::int32_t target, std::int32_t group, bool seams, SimpProgressBar *bar, SimpLabel *label,
                        bool geomOnly, bool lock, bool colours);
    void RestoreGeomFromCopy();
    bool UptoZeroErr = false;
    bool FreshSimplification = false;

    std::vector<std::int32_t> SelPtIndxs;
    // Source, MsgBox, Events and Watch start null and are not deleted with this object, so whoever
    // sets them must keep the targets alive while they are in use.
    SimpMeshSource *Source = nullptr;
    // Empty until a test assigns it; calling an empty std::function throws std::bad_function_call.
    std::function<std::int32_t(std::int32_t)> BuildOutput;
    SimpMessageBox *MsgBox = nullptr;
    SimpEventDispatch *Events = nullptr;
    SurfSimpli::CollapseWatch *Watch = nullptr;
    Pos3 GrpCentre{};

    // Both hold their vectors by value, so assigning one to the other makes a full copy, and its
    // indices stay correct there.
    RefTables Mesh, BackupMesh;
    // CurOutputTri starts at 1, the first real triangle slot, while MinCostEdge starts at -1,
    // which is not a slot at all.
    std::int32_t CurNumOfTris = 0, MinCostEdge = -1, LastGrpToSim = 0, CurOutputTri = 1;
    double MinCost = 0;
    bool ContinuingSimplification = false;
    std::vector<std::int32_t> AffectedPts, AffectedEdges;

private:
    struct BucketEntry {
        // An index into the point table, stored with its own copy of a position, so moving the
        // point does not update the entry.
        std::int32_t PtIndx;
        Pos3 Pos;
    };
    std::vector<BucketEntry> Buckets[8];
    std::int32_t NumOfBucketEntries[8] = {};

    bool ProtectTextureSeams = false, ProcessGeomOnly = false, LockDownSelectedPts = false,
         ProtectPolClrBoundries = false;
    SimpProgressBar *PrgssBar = nullptr;
    SimpLabel *lblProgInformation = nullptr;

    std::int32_t FindOrAddPoint(const Corner &pt, std::int32_t tri);
    std::int32_t FindOrAddEdge(std::int32_t a, std::int32_t b, std::int32_t tri);
    // Takes a reference into a record: one obtained from Points dangles once that vector
    // reallocates, so add points first and take the reference afterwards. The same holds for
    // AddTriToPt.
    void AddEdgeToPt(RefPoint &p, std::int32_t e);
    void AddTriToPt(RefPoint &p, std::int32_t t);
    bool Deliver(std::int32_t from, Corner &Pt1, Corner &Pt2, Corner &Pt3, std::int32_t &BmpHndl, double &Intensity,
                 Colour3 &Clr);
    void BackupGeometry();
    bool SimplifyToCount(std::int32_t target);
    bool Pick();
    std::int32_t CollapseEdge();
    void TransferTextureCoords(const Pos3 &newPos, std::int32_t edge, std::int32_t keep, std::int32_t remove);
    void RemoveTriOfCollapsedEdge(std::int32_t t, std::int32_t e);
    void AddTriToEdge(std::int32_t edge, std::int32_t tri);
    bool IsPtSelected(std::int32_t p) const;
    void LockSelectedPoints();
    std::int32_t PickCollapsibleEdge(std::int32_t exclude);
    // The list is const here, so a search cannot extend it; the caller has to add an edge before
    // searching again.
    std::int32_t FindNextCheapestEdge(std::int32_t exclude, const std::vector<std::int32_t> &rejected);
    bool CollapseDegeneratesTris(std::int32_t e);
    bool IsTriValidAfterCollapse(std::int32_t t, std::int32_t e);
    bool CollapseFlipsTris(std::int32_t e);
    bool IsCollapseTopologyValid(std::int32_t e);
    bool EdgesShareFarPt(std::int32_t a, std::int32_t b, std::int32_t c);
    std::int32_t CountNonAdjTris(std::int32_t a, std::int32_t b, std::int32_t c);
    void ComputeVertexQuadric(std::int32_t p);
    void EvaluateEdge(std::int32_t e);
    bool ComputeOptimalTarget(std::int32_t e);
    bool ComputeSegmentTarget(std::int32_t e);
    void ChooseBetterEndpoint(std::int32_t e);
    double EdgeCollapseError(std::int32_t e);
    void MarkConstrainedEdges();
    void AddConstraintPlaneToPt(std::int32_t pt, std::int32_t e);
    void EvaluatePlaneOfAffectedTris(std::int32_t kept);
};

}  // namespace braxel::reduction::testing
