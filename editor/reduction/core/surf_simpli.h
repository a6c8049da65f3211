#pragma once
// The polygon reducer: a mesh of shared points, edges and triangles built one triangle at a time,
// reduced by quadric-error edge collapse under border, bitmap, seam and colour constraints, and
// read back triangle by triangle. Plain C++: the engine is reached through the mesh source and the
// output below, and what a run reports (progress, caption, box, dispatch) through the interfaces of
// simp_report.h. The dialog's drawing and rectangle selection lie on its side (reducer_view.h).
//
// Tables and lists keep every record they ever held: a removed point, edge or triangle stays in
// place with Valid false, so indexes hold from the building of a mesh to its next Reset or
// restore. Entry 0 of each table exists and never names a record, so 0 can stand for "none".
// Floating point: a step whose result is not finite raises the run-time error 11 (division by
// zero) or 6 (overflow) to the caller, except where the target rules fall back to an end point.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "reduction/core/simp_heap_room.h"
#include "reduction/core/simp_list.h"

namespace braxel::reduction {

using Corner = std::array<double, 9>;  // x, y, z, u, v, brightness, normal x, y, z
using Plane4 = std::array<double, 4>;  // a, b, c, d of a·x + b·y + c·z + d = 0
using Colour3 = std::array<std::int32_t, 3>;
using Pos3 = std::array<double, 3>;
using Quadric4 = std::array<double, 16>;  // entry (i, j), i and j from 1 to 4, at (i - 1) * 4 + j - 1
// A quadric as the reducer holds it: the ten entries (i, j) with i <= j, row by row, (1, 1) to
// (4, 4). Every quadric it forms is symmetric bit for bit (each sum adds one and the same product
// to both mirror entries, in the same order), so entry (j, i) is entry (i, j).
using SymQuadric = std::array<double, 10>;

// What a collapse reads of every point it meets, the far ends of the edges it evaluates again
// among them: stamp, position and quadric in two cache lines. The lists, read only at the kept
// point and its neighbours, lie in a table of their own (SimpPointLists).
struct alignas(64) SimpPoint {
    bool Valid = false;
    std::uint32_t Seen = 0;  // the stamp of the last walk that met the point, as an edge's
    Pos3 Pos{};
    SymQuadric Quadric{};
};
static_assert(sizeof(SimpPoint) == 128);

// A point of a closed surface meets about six triangles and six edges: its lists hold that many
// in one cache line.
struct alignas(64) SimpPointLists {
    SimpList<6> AdjTris;   // in the order recorded; dead entries stay
    SimpList<6> AdjEdges;  // no index twice
};
static_assert(sizeof(SimpPointLists) == 64);

// A point's lists as the collapses walk them, dead entries left out. Collapses raise the number of
// triangles and edges at the points they keep well past six: here up to fourteen of each stay in
// the record, two adjacent cache lines, with no trip to a list of its own elsewhere.
struct alignas(128) SimpLiveLists {
    SimpList<14> AdjTris;
    SimpList<14> AdjEdges;
    SimpLiveLists() = default;
    explicit SimpLiveLists(const SimpPointLists &all) {
        AdjTris.assign(all.AdjTris.begin(), all.AdjTris.end());
        AdjEdges.assign(all.AdjEdges.begin(), all.AdjEdges.end());
    }
};
static_assert(sizeof(SimpLiveLists) == 128);

// What a point carries to the output only: set by the last triangle added that uses the point.
struct SimpShade {
    double Brightness = 0;
    Pos3 Normal{};
};

// What the collapses read of a triangle, and nothing else: 64 bytes, so that the triangles around
// a point share cache lines. Its look lies in a table of its own (SimpTriangleLook).
struct alignas(64) SimpTriangle {
    bool Valid = false;
    std::array<std::int32_t, 3> PtIndxs{};
    std::array<std::int32_t, 3> EdgeIndxs{};  // side k joins corner k and corner (k + 1) mod 3
    std::int32_t BmpHndl = 0;
    Plane4 Plane{};
};
static_assert(sizeof(SimpTriangle) == 64);

// What a triangle carries to the output beyond its corners, read by the seam and colour tests and
// rewritten only by the texture transfer of a collapse.
struct SimpTriangleLook {
    std::array<std::array<double, 2>, 3> TexUV{};  // u, v of corner 0, 1, 2
    double Intensity = 0;
    Colour3 Clr{};
};

// One cache line: what the pick, the collection and the refresh read of an edge comes in one trip.
struct alignas(64) SimpEdge {
    bool Valid = false;
    bool Constrained = false;
    std::int32_t PtIndx1 = 0, PtIndx2 = 0;
    // The stamp of the last walk that met the edge (SurfSimpli::NextStamp): a walk that reads the
    // record anyway finds it there, without a trip to a table of its own.
    std::uint32_t Seen = 0;
    SimpList<2> AdjTris;
    Pos3 Target{};
    double Cost = 0;
};
static_assert(sizeof(SimpEdge) == 64);

// The three tables, entry 0 unused in each. The points' lists and shades, the edges' quadrics and
// the triangles' looks lie in tables of their own beside them, by the same index: the records the
// collapses walk stay small, and an edge's quadric, which the collapses leave unstored, stays out
// of the way.
struct SimpTables {
    std::vector<SimpPoint> Points{1};
    std::vector<SimpPointLists> PointLists{1};
    std::vector<SimpTriangle> Triangles{1};
    std::vector<SimpTriangleLook> TriangleLooks{1};
    std::vector<SimpEdge> Edges{1};
    std::vector<SymQuadric> EdgeQuadrics{1};
    std::vector<SimpShade> PointShades{1};
    // All sixteen entries of a point's or an edge's quadric.
    Quadric4 PointQuadric(std::int32_t p) const { return Full(Points[static_cast<std::size_t>(p)].Quadric); }
    Quadric4 EdgeQuadric(std::int32_t e) const { return Full(EdgeQuadrics[static_cast<std::size_t>(e)]); }
    static Quadric4 Full(const SymQuadric &q);
    // The upper triangle of a symmetric 4 x 4.
    static SymQuadric Packed(const Quadric4 &q);
    std::int32_t NumOfPoints() const { return static_cast<std::int32_t>(Points.size() - 1); }
    std::int32_t NumOfTriangles() const { return static_cast<std::int32_t>(Triangles.size() - 1); }
    std::int32_t NumOfEdges() const { return static_cast<std::int32_t>(Edges.size() - 1); }
};

// The mesh as it stood right after extraction, in the least room: what a restore gives back.
// Points keep their position, brightness and normal, edges their end points, triangles all they
// hold with their looks; the adjacency lists lie end to end in one array each.
class SimpBackup {
public:
    struct Point {
        Pos3 Pos{};
        double Brightness = 0;
        Pos3 Normal{};
    };
    // The lists of records 1 to n, one after the other: list i is Items[Start[i - 1], Start[i]).
    struct Lists {
        std::vector<std::uint32_t> Start{0};
        std::vector<std::int32_t> Items;
        template <class List>
        void Add(const List &list) {
            Items.insert(Items.end(), list.begin(), list.end());
            Start.push_back(static_cast<std::uint32_t>(Items.size()));
        }
        std::vector<std::int32_t> Of(std::int32_t i) const {
            return {Items.begin() + Start[static_cast<std::size_t>(i - 1)], Items.begin() + Start[static_cast<std::size_t>(i)]};
        }
        // List i into a record's list, with no vector made on the way.
        template <class List>
        void CopyTo(std::int32_t i, List &to) const {
            to.assign(Items.data() + Start[static_cast<std::size_t>(i - 1)], Items.data() + Start[static_cast<std::size_t>(i)]);
        }
        template <class F>
        bool Any(std::int32_t i, F &&f) const {
            for (std::uint32_t k = Start[static_cast<std::size_t>(i - 1)]; k < Start[static_cast<std::size_t>(i)]; ++k)
                if (f(Items[k])) return true;
            return false;
        }
    };
    std::vector<Point> Points{1};
    std::vector<SimpTriangle> Triangles{1};
    std::vector<SimpTriangleLook> TriangleLooks{1};
    std::vector<std::array<std::int32_t, 2>> Edges{1};  // PtIndx1, PtIndx2
    Lists PointTris, PointEdges, EdgeTris;
    std::int32_t NumOfPoints() const { return static_cast<std::int32_t>(Points.size() - 1); }
    std::int32_t NumOfTriangles() const { return static_cast<std::int32_t>(Triangles.size() - 1); }
    std::int32_t NumOfEdges() const { return static_cast<std::int32_t>(Edges.size() - 1); }
    // The tables it stands for: every record valid, every other field zero.
    SimpTables Tables() const;
};

// One polygon of the group to reduce, as the engine gives it.
struct SimpPolygonIn {
    Corner Pt1{}, Pt2{}, Pt3{};
    Plane4 Plane{};
    std::int32_t BmpHndl = 0;
    double Intensity = 0;
    Colour3 Clr{};
    bool Present = true;  // false: the group has no further polygon (its walk ended early)
};

// The group to reduce: its centre of mass and its polygons (the first three points of each).
class SimpMeshSource {
public:
    virtual ~SimpMeshSource() = default;
    virtual Pos3 CentreOfMass(std::int32_t group) = 0;
    virtual std::int32_t PolygonCount(std::int32_t group) = 0;
    // Polygon `index` (1 to the count) in the engine's order, asked for in ascending order; one
    // not Present ends the reading (polygons of disabled parts are counted but never given).
    virtual SimpPolygonIn Polygon(std::int32_t group, std::int32_t index) = 0;
};

class SurfSimpli;
// Builds the result group from GetFirstTriangle / GetNextTriangle; `group` is the group reduced.
class SimpOutput {
public:
    virtual ~SimpOutput() = default;
    virtual std::int32_t Build(SurfSimpli &simp, std::int32_t group) = 0;
};

class SimpProgressBar;
class SimpLabel;
class SimpMessageBox;
class SimpEventDispatch;

class SurfSimpli {
public:
    SurfSimpli();

    // Building and reading back.
    void AddTriangle(const Corner &Pt1, const Corner &Pt2, const Corner &Pt3, const Plane4 &Plane,
                     std::int32_t BmpHndl, double Intensity, const Colour3 &Clr);
    // True when no triangle is left to deliver (the arguments untouched).
    bool GetFirstTriangle(Corner &Pt1, Corner &Pt2, Corner &Pt3, std::int32_t &BmpHndl, double &Intensity,
                          Colour3 &Clr);
    bool GetNextTriangle(Corner &Pt1, Corner &Pt2, Corner &Pt3, std::int32_t &BmpHndl, double &Intensity,
                         Colour3 &Clr);
    void Reset();

    // One reduction to `ReducedNumOfTriangles` live triangles; the handle of the output group,
    // 0 when a stop was asked.
    std::int32_t Reduce(std::int32_t ReducedNumOfTriangles, std::int32_t GrpToSim, bool ProtectTextureSeams,
                        SimpProgressBar *PrgssBar, SimpLabel *lblProgInformation, bool ProcessGeomOnly,
                        bool LockDownSelectedPts, bool ProtectPolClrBoundries);
    bool UptoZeroErr = false;
    bool FreshSimplification = false;

    void RestoreGeomFromCopy();
    // Entries 1 to 6 of `msgs` (entry 0 unused): 159 to 164 of the message table.
    void SetLocaleMessages(const std::vector<std::string> &msgs);

    // The points selected in the preview, in the order they were selected.
    void SetSelectedPoints(const std::vector<std::int32_t> &points);
    const std::vector<std::int32_t> &SelectedPoints() const { return SelPtIndxs; }
    void ResetPtSelection();
    // The point at the end of the selection, unless it is selected already.
    void AppendSelected(std::int32_t pt);
    void RemovePtFromSelection(std::int32_t pt);
    bool IsPtSelected(std::int32_t pt) const;

    // Where the group comes from and the result goes; the box and the event dispatch.
    void SetMeshSource(SimpMeshSource *source) { Source = source; }
    void SetOutput(SimpOutput *output) { Output = output; }
    void SetMessageBox(SimpMessageBox *box) { MsgBox = box; }
    void SetEventDispatch(SimpEventDispatch *events) { Events = events; }

    // Inspection: stepping through the valid records, and an edge's cost.
    std::int32_t GetFirstValidTri();
    std::int32_t GetNextValidTri();
    std::int32_t GetPrevValidTri();
    std::int32_t GetFirstValidEdge();
    std::int32_t GetNextValidEdge();
    std::int32_t GetPrevValidEdge();
    std::int32_t GetFirstValidPt();
    std::int32_t GetNextValidPt();
    std::int32_t GetPrevValidPt();
    double GetEdgCost(std::int32_t Edg) const;

    // Read-only views for the dialog's caption, the tests and the benchmark.
    const SimpTables &Tables() const { return Mesh; }
    const SimpBackup &Backup() const { return BackupMesh; }
    std::int32_t NumOfTriangles() const { return Mesh.NumOfTriangles(); }
    std::int32_t CurNumOfTris() const { return CurNumOfTris_; }
    std::int32_t MinCostEdge() const { return MinCostEdge_; }
    double MinCost() const { return MinCost_; }
    std::int32_t LastGrpToSim() const { return LastGrpToSim_; }
    bool ContinuingSimplification() const { return ContinuingSimplification_; }
    const Pos3 &GrpCentre() const { return GrpCentre_; }
    const std::vector<std::int32_t> &AffectedPts() const { return AffectedPts_; }
    const std::vector<std::int32_t> &AffectedEdges() const { return AffectedEdges_; }
    std::int32_t CurOutputTri() const { return CurOutputTri_; }
    std::array<std::int32_t, 3> DebugCursors() const { return {CurDbgPt, CurDbgEdge, CurDbgTri}; }
    // The progress bar and label of the running Reduce (either may be absent), for the output.
    SimpProgressBar *ProgressBar() const { return PrgssBar; }
    SimpLabel *ProgressLabel() const { return lblProgInformation; }
    // Entry `entry` (1 to 6) of the texts, or `fallback` when it is empty.
    const std::string &Msg(int entry, const std::string &fallback) const;

    // Told after each collapse: the edge, the kept and the removed point (for the tests).
    struct CollapseWatch {
        virtual ~CollapseWatch() = default;
        virtual void Collapsed(std::int32_t edge, std::int32_t keep, std::int32_t remove) = 0;
    };
    void SetCollapseWatch(CollapseWatch *watch) { Watch = watch; }

private:
    friend struct SurfSimpliProbe;  // the tests' look at the private steps

    // Building.
    std::int32_t FindOrAddPoint(const Corner &pt, std::int32_t tri);
    std::int32_t FindOrAddEdge(std::int32_t a, std::int32_t b, std::int32_t tri);
    bool DeliverTriangle(std::int32_t from, Corner &Pt1, Corner &Pt2, Corner &Pt3, std::int32_t &BmpHndl,
                         double &Intensity, Colour3 &Clr);
    void ExtractTriangles(std::int32_t group);
    // The extraction into empty tables: the same records as AddTriangle for each polygon, with
    // every adjacency list laid out once at the end, and (`backup`) the backup made from that layout.
    void TakeIn(std::int32_t group, std::int32_t count, bool backup);
    // The lists of the records taken in, from the corners and sides of triangles 1 to the last.
    void LayOutLists(bool backup);
    void BackupGeometry();
    std::int32_t BuildOutputGroup(std::int32_t group);

    // Driver and collapse.
    bool SimplifyToCount(std::int32_t target);
    bool PickOrGiveUp();
    std::int32_t CollapseEdge();
    void TransferTextureCoords(const Pos3 &newPos, std::int32_t edge, std::int32_t keep, std::int32_t remove);
    void RemoveTriOfCollapsedEdge(std::int32_t t, std::int32_t e);
    void TransferTrisToEdge(std::int32_t toEdge, std::int32_t fromEdge);
    // The live triangles listed on the edge, each counted once: what its collapse removes.
    std::int32_t LiveTrisOn(std::int32_t e);
    void ReplaceEdgeInAdjTri(std::int32_t oldEdge, std::int32_t newEdge);
    void MergePtTris(std::int32_t keep, std::int32_t remove);
    void MergePtEdges(std::int32_t keep, std::int32_t remove);
    void ReplacePtInTris(std::int32_t keep, std::int32_t remove);
    void ReplacePtInEdges(std::int32_t keep, std::int32_t remove);
    void LockSelectedPoints();

    // Choice of the next collapse.
    std::int32_t PickCollapsibleEdge(std::int32_t exclude);
    std::uint32_t MarkTrisOfEdge(std::int32_t e);
    bool IsTriValidAfterCollapse(std::int32_t t, std::int32_t e) const;
    bool CollapseFlipsTris(std::int32_t e);
    // Whether the collapse leaves a triangle without area or turns one over: both walks in one.
    bool CollapseSpoilsTris(std::int32_t e);
    bool IsCollapseTopologyValid(std::int32_t e);

    // Metric.
    void ComputeAllQuadrics();
    void ComputeVertexQuadric(std::int32_t pt);
    void EvaluateEdge(std::int32_t e);
    // The edge's target set as EvaluateEdge sets it, and the cost it would give the edge.
    double TargetAndCost(std::int32_t e);
    // TargetAndCost of two edges under the segment rule with their quadrics left unstored, side by
    // side in the two halves of a vector register: the same operations in the same order for
    // each. False when either edge would take a path other than the plain one (a zero or non-finite
    // step, the end point fall-back, an error): nothing is written then, and the caller evaluates
    // the two one after the other. Without it the torus of 100 000 triangles reduced to 10 000
    // under the segment rule took 1.16 times as long.
    bool TargetsAndCostsOnSegments(std::int32_t e0, std::int32_t e1, double &cost0, double &cost1);
    void ComputeAllEdgeCosts();
    // The target rules given the edge's quadric summed: false on a fault (nothing stored); the
    // end point fall-back; the error of collapsing to a target.
    bool ComputeOptimalTarget(std::int32_t e, const SymQuadric &q);
    bool ComputeSegmentTarget(std::int32_t e, const SymQuadric &q);
    void ChooseBetterEndpoint(std::int32_t e, const SymQuadric &q);
    static double CollapseErrorAt(const SymQuadric &q, const Pos3 &target);
    // Edge quadrics left unstored during the collapses (see EvaluateEdge).
    bool EdgeQuadricsLate = false;
    void StoreEdgeQuadric(std::int32_t e);
    void StoreLateEdgeQuadrics();

    // Constraints.
    void MarkConstrainedEdges();
    bool IsBmpBoundaryEdge(std::int32_t e) const;
    bool IsTextureSeamEdge(std::int32_t e) const;
    bool IsClrBoundaryEdge(std::int32_t e) const;
    void AddConstraintPlaneToPt(std::int32_t pt, std::int32_t e);
    bool ConstraintPlane(std::int32_t e, std::array<double, 4> &p);

    // Local update.
    void CollectAffectedPtsAndEdges(std::int32_t kept);
    void EvaluatePlaneOfAffectedTris(std::int32_t kept);
    // The point's quadric from zero: its live triangles' planes, then its live marked edges' planes.
    void RebuildPointQuadric(std::int32_t pt);
    void RefreshAffected(std::int32_t kept);
    // Before the kept point moves: the triangles whose corners move drop their remembered plane.
    void ForgetMovedPlanes(std::int32_t keep, std::int32_t remove, const Pos3 &target);

    // The ordered candidates: exactly the valid edges whose cost lies in [-1e21, 1e32).
    void SetEdgeCost(std::int32_t e, double cost);
    void KillEdge(std::int32_t e);
    void RebuildIndexes();
    void IndexEdgePair(std::int32_t e);
    std::uint32_t NextStamp();

    SimpTables Mesh;
    SimpBackup BackupMesh;
    Pos3 GrpCentre_{};
    std::int32_t CurNumOfTris_ = 0, MinCostEdge_ = -1, LastGrpToSim_ = 0, CurOutputTri_ = 1;
    double MinCost_ = 0;
    bool ContinuingSimplification_ = false;
    bool ProtectTextureSeams = false, ProcessGeomOnly = false, LockDownSelectedPts = false,
         ProtectPolClrBoundries = false;
    SimpProgressBar *PrgssBar = nullptr;
    SimpLabel *lblProgInformation = nullptr;
    std::vector<std::int32_t> AffectedPts_, AffectedEdges_;
    std::vector<std::int32_t> SelPtIndxs;
    std::unordered_map<std::int32_t, std::size_t> SelPos;  // each listed point's place in SelPtIndxs
    std::int32_t CurDbgPt = 0, CurDbgEdge = 0, CurDbgTri = 0;
    std::array<std::string, 7> LocaleMsgs;
    SimpMeshSource *Source = nullptr;
    SimpOutput *Output = nullptr;
    SimpMessageBox *MsgBox = nullptr;
    SimpEventDispatch *Events = nullptr;
    CollapseWatch *Watch = nullptr;

    // Indexes over the tables (rebuilt by Reset and by a restore).
    struct PosKey {
        std::uint64_t x, y, z;
        bool operator==(const PosKey &o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct PosHash {
        std::size_t operator()(const PosKey &k) const;
    };
    std::unordered_map<PosKey, std::int32_t, PosHash> PointIndex;  // positions as added
    // Empty after a bulk taking in: built from the backup when next asked. Built at once, with the
    // edge index, it raised the most a reduction of a grid of a million triangles holds from
    // 824 MB to 905 MB.
    bool PointIndexStale = false;
    void IndexPointAt(const Pos3 &at, std::int32_t p);  // positions with NaN are not indexed
    void IndexPointsAsAdded();  // every point at its present position, taken as added
    std::unordered_map<std::uint64_t, std::int32_t> EdgeIndex;  // the lowest edge of each pair
    bool EdgeIndexStale = false;  // end points rewritten since it was built: rebuilt when next asked
    // The candidates: an indexed four-way heap of edge indexes, least (cost, index) first, holding
    // exactly the valid edges whose cost lies in [-1e21, 1e32); an edge's place (EdgeMarks) is -1
    // when it is not held.
    struct Candidate {
        double cost;
        std::int32_t edge;
    };
    std::vector<Candidate, HeapRoom<Candidate>> Heap;
    std::vector<Candidate> NewCosts;  // the refresh's costs, before the heap takes them
    std::vector<std::int32_t> Popped;
    static bool HeapLess(const Candidate &a, const Candidate &b) {
        return a.cost < b.cost || (a.cost == b.cost && a.edge < b.edge);
    }
    void HeapPlace(std::size_t at, const Candidate &c);
    void HeapUp(std::size_t at);
    void HeapDown(std::size_t at);
    void HeapInsert(std::int32_t e);
    void HeapRemove(std::int32_t e);
    std::int32_t HeapPop();
    std::vector<std::uint32_t> TriStamp;  // points and edges keep theirs in the record
    // Each point's lists with the entries of dead triangles and edges left out, in the same order:
    // what the collapses walk. The tables' lists keep every entry they were given (the table
    // view shows them, and the removed point's dead edges are rewritten too); past a few
    // collapses most of their entries are dead, and each one read costs a trip to its record.
    // A collapse keeps both up to date; any other change of the tables (building, taking in,
    // restoring, the tests' writes) leaves these to be built again from the tables when next read.
    std::vector<SimpLiveLists> LiveLists;
    bool LiveListsStale = true;
    void EnsureLiveLists() {
        if (LiveListsStale) BuildLiveLists();
    }
    void BuildLiveLists();
    SimpLiveLists &Live(std::int32_t p) { return LiveLists[static_cast<std::size_t>(p)]; }
    // The live lists of every record, taken whole from the lists (every record taken in or restored
    // is live).
    void LiveListsAreTheLists();
    // A triangle or an edge that died leaves the live lists of its corners or end points.
    void ForgetDeadTri(std::int32_t t);
    std::uint32_t Stamp = 0;
    // The pick's checks of an edge read only the triangles at its end points, their corners and
    // planes, the edges there and its own target; a collapse changes those only for the edges it
    // lists as affected. So within one run an edge the checks turned down stays turned down until
    // a collapse lists it: RejectedInRun is the run that turned it down, 0 for none.
    // An edge's place in the heap and its rejection lie side by side: the collapse reads both for
    // every affected edge, in one trip.
    struct EdgeMark {
        std::int32_t HeapPos = -1;
        std::uint32_t RejectedInRun = 0;
    };
    std::vector<EdgeMark> EdgeMarks;
    // The edges turned down in a run leave the heap until a collapse lists them or the run ends
    // (they are listed here, some perhaps twice or back already).
    std::vector<std::int32_t> SetAside;
    void HoldAgain(std::int32_t e);  // back in the heap, if valid, out of it and a candidate
    std::uint32_t Run = 0;  // the run under way, 0 outside SimplifyToCount
    std::uint32_t LastRun = 0;
    void ForgetRejectionsOfAffectedEdges();
    // Costs set while the heap is not kept in order (many at once): it is put in order after.
    bool HeapDeferred = false;
    void HeapRestore();
    struct HeapInOrder {  // puts the heap back in order however the scope ends
        SurfSimpli &s;
        ~HeapInOrder() { s.HeapRestore(); }
    };

    // The refresh after a collapse leaves out what it would compute again from bit-identical
    // inputs: an affected edge whose two end points kept their quadric and position, a triangle
    // plane whose corners have not moved since it was computed, a constraint plane from the same
    // three positions. Only from a fresh start of a run without locking (a lock changes quadrics
    // outside the affected points) and with the target rule of that start: the rule it leaves out
    // under, None for nothing left out.
    enum class SkipRule : std::uint8_t { None, Segment, Free };
    static SkipRule RuleOf(bool geomOnly) { return geomOnly ? SkipRule::Free : SkipRule::Segment; }
    SkipRule SkipUnder = SkipRule::None;
    std::vector<std::uint8_t> PlaneFromCorners;  // per triangle: Plane was computed from its corners as they stand
    // A triangle added since the fresh start (its edges hold no evaluation) ends the leaving out.
    bool Skipping() const { return SkipUnder != SkipRule::None && PlaneFromCorners.size() == Mesh.Triangles.size(); }
    struct ConstraintMemo {
        Pos3 a{}, b{}, c{};  // first end, second end, third corner
        std::array<double, 4> plane{};
    };
    std::unordered_map<std::int32_t, ConstraintMemo> ConstraintMemos;  // by marked edge
    std::vector<std::pair<std::int32_t, std::int32_t>> FarPoints;     // the topology test's scratch
    bool ConstraintCorners(std::int32_t e, std::int32_t &third) const;
};

}  // namespace braxel::reduction
