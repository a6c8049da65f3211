// Building the reducer's mesh, reading it back, emptying it, its backup copy, the extraction of a
// group, the output and the selected points.
#include "reduction/core/surf_simpli.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "reduction/core/simp_numbers.h"
#include "reduction/core/simp_report.h"

namespace braxel::reduction {

namespace {

// A coordinate as a key: +0 and -0 are one key. NaN never reaches the index.
std::uint64_t coordinate_key(double v) { return std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v); }

// The smaller index goes into the upper 32 bits, so the order of the end points does not matter:
// (7, 3) and (3, 7) both give 3 << 32 | 7, and two triangles that run along an edge in opposite
// directions find the same entry.
std::uint64_t pair_key(std::int32_t a, std::int32_t b) {
    auto lo = static_cast<std::uint32_t>(std::min(a, b)), hi = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

// A linear search before the append. It keeps an edge from being listed again at its points when a
// further triangle uses it, and from being listed twice at a point where it both starts and ends.
template <class List>
void append_once(List &list, std::int32_t value) {
    for (std::int32_t v : list)
        if (v == value) return;
    list.push_back(value);
}

// Empties a table of the backup keeping its room for n entries; room far beyond that (a much
// larger group copied before) is let go.
template <class T>
void room_for(std::vector<T> &v, std::size_t n) {
    // clear() would keep the memory; swapping with an empty vector gives it up. For n = 1000 that
    // happens above a capacity of 3024.
    if (v.capacity() > 2 * n + 1024) std::vector<T>().swap(v);
    v.clear();
    v.reserve(n);
}

// A NaN is equal to nothing, itself included, so such a position could not be found again. Corners
// that have one are kept out of the indexes, and each makes a point of its own.
bool keyed_position(const Corner &c) { return !std::isnan(c[0]) && !std::isnan(c[1]) && !std::isnan(c[2]); }

// Hashes through coordinate_key, so that +0 and -0, which compare equal, also start from the same
// slot. The last shift folds high bits down, because PositionSlots takes only the low bits of the
// result.
std::size_t position_hash(double x, double y, double z) {
    std::uint64_t h = coordinate_key(x) * 0x9E3779B97F4A7C15ull;
    h ^= (coordinate_key(y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2)) * 0xC2B2AE3D27D4EB4Full;
    h ^= (coordinate_key(z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2)) * 0xFF51AFD7ED558CCDull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// The points of a taking in by exact position (+0 and -0 alike, as the == of doubles has it), in
// open addressing: slots hold point indexes, 0 for empty, and the positions stay in the table of
// points. Positions without NaN only.
class PositionSlots {
public:
    // The number of slots is a power of two, which mask() depends on, and at least twice the
    // expected points: 100 expected points ask for 200 and get 256 slots.
    explicit PositionSlots(std::size_t expected) { slots_.assign(std::bit_ceil(std::max<std::size_t>(2 * expected, 64)), 0); }
    // The point at the corner's position, or 0.
    std::int32_t Find(const Corner &c, const std::vector<SimpPoint> &points) const {
        // The probe has no bound of its own. It ends because Insert keeps at least half of the
        // slots empty, so a 0 is always reached when the position is absent.
        for (std::size_t i = position_hash(c[0], c[1], c[2]) & mask();; i = (i + 1) & mask()) {
            const std::int32_t p = slots_[i];
            if (p == 0) return 0;
            const Pos3 &at = points[static_cast<std::size_t>(p)].Pos;
            if (at[0] == c[0] && at[1] == c[1] && at[2] == c[2]) return p;
        }
    }
    // The point must already stand in points, since its position is read from there. Nothing
    // checks for an equal position here: the caller asks Find first.
    void Insert(std::int32_t p, const std::vector<SimpPoint> &points) {
        // Doubles the slots before they get more than half full: with 64 slots the 33rd point
        // makes 2 * 33 = 66 > 64 and the table grows to 128. All entries are placed again, because
        // the mask, and with it their starting slot, has changed.
        if (2 * (count_ + 1) > slots_.size()) {
            std::vector<std::int32_t> old(2 * slots_.size(), 0);
            old.swap(slots_);
            for (std::int32_t q : old)
                if (q) place(q, points);
        }
        place(p, points);
        ++count_;
    }

private:
    std::size_t mask() const { return slots_.size() - 1; }
    void place(std::int32_t p, const std::vector<SimpPoint> &points) {
        const Pos3 &at = points[static_cast<std::size_t>(p)].Pos;
        std::size_t i = position_hash(at[0], at[1], at[2]) & mask();
        while (slots_[i]) i = (i + 1) & mask();
        slots_[i] = p;
    }
    std::vector<std::int32_t> slots_;
    std::size_t count_ = 0;
};

}  // namespace

// The key holds the bits of coordinates already passed through coordinate_key, so turning them
// back into doubles loses nothing, and equal keys hash alike.
std::size_t SurfSimpli::PosHash::operator()(const PosKey &k) const {
    return position_hash(std::bit_cast<double>(k.x), std::bit_cast<double>(k.y), std::bit_cast<double>(k.z));
}

// Writes all 16 entries row by row from the packed form; row 2, column 3 lands at index (2 - 1) *
// 4 + 3 - 1 = 6. Both halves of the matrix are filled from the same stored entries.
Quadric4 SimpTables::Full(const SymQuadric &q) {
    Quadric4 full;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) full[static_cast<std::size_t>((i - 1) * 4 + j - 1)] = q_at(q, i, j);
    return full;
}

// Reads only the diagonal and what lies above it. The entries below, such as row 3, column 2 at
// index 9, are taken to mirror them and are ignored if they differ.
SymQuadric SimpTables::Packed(const Quadric4 &q) {
    SymQuadric packed;
    for (int i = 1; i <= 4; ++i)
        for (int j = i; j <= 4; ++j) q_at(packed, i, j) = q[static_cast<std::size_t>((i - 1) * 4 + j - 1)];
    return packed;
}

SurfSimpli::SurfSimpli() { Reset(); }

// Brings the working state back to an empty mesh. The swaps with empty containers release their
// memory, which clear() would keep. BackupMesh and the locale messages are left as they are.
void SurfSimpli::Reset() {
    Mesh = SimpTables{};
    std::vector<SimpLiveLists>().swap(LiveLists);
    LiveListsStale = true;
    // Must be off here: otherwise the next FindOrAddPoint would fill the index with points of the
    // backup, which the emptied Mesh does not have.
    PointIndexStale = false;
    MinCostEdge_ = -1;
    MinCost_ = 0;
    CurOutputTri_ = 1;
    CurNumOfTris_ = 0;
    LastGrpToSim_ = 0;
    ContinuingSimplification_ = false;
    CurDbgPt = CurDbgEdge = CurDbgTri = 0;
    SkipUnder = SkipRule::None;
    decltype(ConstraintMemos)().swap(ConstraintMemos);
    std::vector<std::uint8_t>().swap(PlaneFromCorners);
    PointIndex.clear();
    // Comes after the tables are replaced, because the marks, the stamps and the heap are sized
    // and filled from them.
    RebuildIndexes();
}

// ---- Building -----------------------------------------------------------------------------

void SurfSimpli::AddTriangle(const Corner &Pt1, const Corner &Pt2, const Corner &Pt3, const Plane4 &Plane,
                             std::int32_t BmpHndl, double Intensity, const Colour3 &Clr) {
    // Checked before any table grows, so a refused triangle leaves no half-made record behind.
    if (Mesh.NumOfTriangles() == std::numeric_limits<std::int32_t>::max()) raise_error(err::overflow);
    LiveListsStale = true;
    const std::int32_t t = static_cast<std::int32_t>(Mesh.Triangles.size());
    Mesh.Triangles.emplace_back();
    Mesh.TriangleLooks.emplace_back();
    // TriStamp has one entry for each triangle slot and has to grow together with Mesh.Triangles.
    TriStamp.push_back(0);
    {
        SimpTriangle &tri = Mesh.Triangles.back();
        tri.Valid = true;
        tri.BmpHndl = BmpHndl;
        SimpTriangleLook &look = Mesh.TriangleLooks.back();
        look.Intensity = Intensity;
        look.Clr = Clr;
    }
    const Corner *corners[3] = {&Pt1, &Pt2, &Pt3};
    // The points come first, as the edges below are made from their indexes. In a Corner, entries
    // 0 to 2 are the position, 3 and 4 the texture coordinates, 5 the brightness and 6 to 8 the
    // normal. Texture coordinates are kept per triangle corner, brightness and normal per point.
    for (int k = 0; k < 3; ++k) {
        std::int32_t p = FindOrAddPoint(*corners[k], t);
        Mesh.Triangles[static_cast<std::size_t>(t)].PtIndxs[static_cast<std::size_t>(k)] = p;
        Mesh.TriangleLooks[static_cast<std::size_t>(t)].TexUV[static_cast<std::size_t>(k)] = {(*corners[k])[3], (*corners[k])[4]};
    }
    Mesh.Triangles[static_cast<std::size_t>(t)].Plane = Plane;
    const auto pts = Mesh.Triangles[static_cast<std::size_t>(t)].PtIndxs;
    // Edge k runs from corner k to the next one, and the last closes the ring: 0-1, 1-2, 2-0.
    for (int k = 0; k < 3; ++k) {
        std::int32_t e = FindOrAddEdge(pts[static_cast<std::size_t>(k)], pts[static_cast<std::size_t>((k + 1) % 3)], t);
        Mesh.Triangles[static_cast<std::size_t>(t)].EdgeIndxs[static_cast<std::size_t>(k)] = e;
    }
    // A point shared by several triangles keeps the brightness and normal of the triangle added
    // last, since each one overwrites them.
    for (int k = 0; k < 3; ++k)
        Mesh.PointShades[static_cast<std::size_t>(pts[static_cast<std::size_t>(k)])] = {
            (*corners[k])[5], {(*corners[k])[6], (*corners[k])[7], (*corners[k])[8]}};
}

// Returns the point at exactly this position, or makes one, and lists the triangle there either
// way. The triangle is appended without a search, so one with two corners at the same place is
// listed twice at that point.
std::int32_t SurfSimpli::FindOrAddPoint(const Corner &pt, std::int32_t tri) {
    if (PointIndexStale) {
        // The points of the last extraction, at their positions as added: the backup's.
        PointIndexStale = false;
        PointIndex.reserve(BackupMesh.Points.size());
        for (std::size_t i = 1; i < BackupMesh.Points.size(); ++i) IndexPointAt(BackupMesh.Points[i].Pos, static_cast<std::int32_t>(i));
    }
    const bool keyed = keyed_position(pt);
    PosKey key{coordinate_key(pt[0]), coordinate_key(pt[1]), coordinate_key(pt[2])};
    if (keyed) {
        auto found = PointIndex.find(key);
        if (found != PointIndex.end()) {
            Mesh.PointLists[static_cast<std::size_t>(found->second)].AdjTris.push_back(tri);
            return found->second;
        }
    }
    // From here on a new point is made: Points, PointShades and PointLists each grow by one record
    // and must stay of equal length, because one index serves all three.
    if (Mesh.NumOfPoints() == std::numeric_limits<std::int32_t>::max()) raise_error(err::overflow);
    const std::int32_t p = static_cast<std::int32_t>(Mesh.Points.size());
    SimpPoint &np = Mesh.Points.emplace_back();
    Mesh.PointShades.emplace_back();
    np.Valid = true;
    np.Pos = {pt[0], pt[1], pt[2]};
    Mesh.PointLists.emplace_back().AdjTris.push_back(tri);
    if (keyed) PointIndex.emplace(key, p);
    return p;
}

// Returns the edge between two points whichever way round they are given, and adds the triangle to
// its list. PtIndx1 and PtIndx2 keep the direction in which the first triangle ran along it.
std::int32_t SurfSimpli::FindOrAddEdge(std::int32_t a, std::int32_t b, std::int32_t tri) {
    // The pair index is only marked stale elsewhere and is built here, at the first need, so work
    // that adds no triangles does not pay for it.
    if (EdgeIndexStale) {
        EdgeIndex.clear();
        for (std::int32_t i = 1; i <= Mesh.NumOfEdges(); ++i) IndexEdgePair(i);
        EdgeIndexStale = false;
    }
    std::int32_t e;
    auto found = EdgeIndex.find(pair_key(a, b));
    if (found != EdgeIndex.end()) {
        e = found->second;
        Mesh.Edges[static_cast<std::size_t>(e)].AdjTris.push_back(tri);
    } else {
        if (Mesh.NumOfEdges() == std::numeric_limits<std::int32_t>::max()) raise_error(err::overflow);
        e = static_cast<std::int32_t>(Mesh.Edges.size());
        SimpEdge &ne = Mesh.Edges.emplace_back();
        Mesh.EdgeQuadrics.emplace_back();
        // The mark must exist before HeapInsert, which writes the heap position into it; likewise
        // the end points must be set before IndexEdgePair reads them.
        EdgeMarks.push_back({});
        ne.Valid = true;
        ne.PtIndx1 = a;
        ne.PtIndx2 = b;
        ne.AdjTris.push_back(tri);
        IndexEdgePair(e);
        HeapInsert(e);
    }
    append_once(Mesh.PointLists[static_cast<std::size_t>(a)].AdjEdges, e);
    append_once(Mesh.PointLists[static_cast<std::size_t>(b)].AdjEdges, e);
    return e;
}

void SurfSimpli::IndexPointAt(const Pos3 &at, std::int32_t p) {
    if (std::isnan(at[0]) || std::isnan(at[1]) || std::isnan(at[2])) return;
    // emplace leaves an entry that is already there, so of several points at one position the
    // first indexed is found. The callers run upward, which makes that the lowest index.
    PointIndex.emplace(PosKey{coordinate_key(at[0]), coordinate_key(at[1]), coordinate_key(at[2])}, p);
}

// Fills the index from the working points, so it has to run while they still stand where they were
// read in. Clearing the flag keeps FindOrAddPoint from adding the backup's points as well.
void SurfSimpli::IndexPointsAsAdded() {
    PointIndexStale = false;
    PointIndex.reserve(Mesh.Points.size());
    for (std::size_t i = 1; i < Mesh.Points.size(); ++i) IndexPointAt(Mesh.Points[i].Pos, static_cast<std::int32_t>(i));
}

// ---- Indexes --------------------------------------------------------------------------------

void SurfSimpli::IndexEdgePair(std::int32_t e) {
    const SimpEdge &edge = Mesh.Edges[static_cast<std::size_t>(e)];
    // When several edges join the same two points, the pair leads to the lowest edge index,
    // whatever order they are indexed in.
    auto [at, fresh] = EdgeIndex.emplace(pair_key(edge.PtIndx1, edge.PtIndx2), e);
    if (!fresh && e < at->second) at->second = e;
}

namespace {
// The range of costs that may stand in the heap: -1e21 is in, 1e32 is out. A NaN fails both
// comparisons and is out too.
bool candidate_cost(double c) { return c >= -1e21 && c < 1e32; }
}  // namespace

// Writes the entry and its edge's HeapPos together. HeapRemove and SetEdgeCost rely on HeapPos to
// reach an edge's entry without searching, so no entry may be moved without it.
void SurfSimpli::HeapPlace(std::size_t at, const Candidate &c) {
    Heap[at] = c;
    EdgeMarks[static_cast<std::size_t>(c.edge)].HeapPos = static_cast<std::int32_t>(at);
}

// A four-way heap: an entry's children lie side by side in one cache line, and a million edges
// make ten levels, not twenty.
void SurfSimpli::HeapUp(std::size_t at) {
    // The rising entry is held aside while its parents slide down, and is written once at the end.
    // The parent of entry 7 is (7 - 1) / 4 = 1.
    const Candidate c = Heap[at];
    while (at > 0) {
        const std::size_t parent = (at - 1) / 4;
        if (!HeapLess(c, Heap[parent])) break;
        HeapPlace(at, Heap[parent]);
        at = parent;
    }
    HeapPlace(at, c);
}

void SurfSimpli::HeapDown(std::size_t at) {
    const Candidate c = Heap[at];
    const std::size_t n = Heap.size();
    for (;;) {
        // The children of entry 1 are 5 to 8; the last parent may have fewer than four, hence the
        // cut at n.
        const std::size_t first = 4 * at + 1;
        if (first >= n) break;
        std::size_t child = first;
        const std::size_t end = std::min(first + 4, n);
        // The least child has to move up: any other would end up above a sibling that belongs
        // before it.
        for (std::size_t k = first + 1; k < end; ++k)
            if (HeapLess(Heap[k], Heap[child])) child = k;
        if (!HeapLess(Heap[child], c)) break;
        HeapPlace(at, Heap[child]);
        at = child;
    }
    HeapPlace(at, c);
}

// Appends the edge with its present cost and lets it rise. The edge must not be in the heap yet,
// as a second entry would leave HeapPos describing only one of the two.
void SurfSimpli::HeapInsert(std::int32_t e) {
    Heap.push_back({Mesh.Edges[static_cast<std::size_t>(e)].Cost, e});
    EdgeMarks[static_cast<std::size_t>(e)].HeapPos = static_cast<std::int32_t>(Heap.size() - 1);
    HeapUp(Heap.size() - 1);
}

void SurfSimpli::HeapRemove(std::int32_t e) {
    const std::int32_t at = EdgeMarks[static_cast<std::size_t>(e)].HeapPos;
    // An edge that is not in the heap has HeapPos -1, so removing it again does nothing.
    if (at < 0) return;
    EdgeMarks[static_cast<std::size_t>(e)].HeapPos = -1;
    const Candidate gone = Heap[static_cast<std::size_t>(at)], last = Heap.back();
    Heap.pop_back();
    // The removed entry was itself the last one. Going on would write to a place just popped off
    // and mark the edge as held again.
    if (last.edge == e) return;
    // The last entry takes the place: it moves towards the top or the bottom, never both.
    HeapPlace(static_cast<std::size_t>(at), last);
    if (HeapLess(last, gone)) HeapUp(static_cast<std::size_t>(at));
    else HeapDown(static_cast<std::size_t>(at));
}

// Puts an edge back that had left the heap, such as one taken by HeapPop. It does nothing if the
// edge is dead, already held or has a cost outside the candidate range, so it can be called more
// than once.
void SurfSimpli::HoldAgain(std::int32_t e) {
    const SimpEdge &edge = Mesh.Edges[static_cast<std::size_t>(e)];
    if (edge.Valid && EdgeMarks[static_cast<std::size_t>(e)].HeapPos < 0 && candidate_cost(edge.Cost)) HeapInsert(e);
}

// Takes out the first candidate and returns its edge, which stays valid in the mesh. The heap must
// not be empty, as front() has no meaning then.
std::int32_t SurfSimpli::HeapPop() {
    const std::int32_t top = Heap.front().edge;
    HeapRemove(top);
    return top;
}

// Stores the cost in any case and makes the heap follow: a held edge is moved or removed, one not
// held is inserted if it is valid and its cost is in range. Costs should change through here,
// because the heap keeps its own copy of them.
void SurfSimpli::SetEdgeCost(std::int32_t e, double cost) {
    SimpEdge &edge = Mesh.Edges[static_cast<std::size_t>(e)];
    const bool held = EdgeMarks[static_cast<std::size_t>(e)].HeapPos >= 0;
    edge.Cost = cost;
    const bool hold = edge.Valid && candidate_cost(cost);
    // While many costs change at once, ordering the heap after each would be wasted work. Only
    // membership and HeapPos are kept right here, so the top entry means nothing until HeapRestore
    // has run.
    if (HeapDeferred) {
        // Out of order until HeapRestore: keys change in place, leavers swap with the last entry.
        if (held && hold) {
            Heap[static_cast<std::size_t>(EdgeMarks[static_cast<std::size_t>(e)].HeapPos)].cost = cost;
        } else if (held) {
            const auto at = static_cast<std::size_t>(EdgeMarks[static_cast<std::size_t>(e)].HeapPos);
            EdgeMarks[static_cast<std::size_t>(e)].HeapPos = -1;
            const Candidate last = Heap.back();
            Heap.pop_back();
            if (last.edge != e) HeapPlace(at, last);
        } else if (hold) {
            // The size before the push is the index the new entry will get.
            EdgeMarks[static_cast<std::size_t>(e)].HeapPos = static_cast<std::int32_t>(Heap.size());
            Heap.push_back({cost, e});
        }
        return;
    }
    if (held && hold) {
        const auto at = static_cast<std::size_t>(EdgeMarks[static_cast<std::size_t>(e)].HeapPos);
        // The old entry is copied before its cost is overwritten, since comparing the two tells
        // the direction: a cost going from 5 to 2 can only rise, one going from 2 to 5 can only
        // sink, and an equal one stays.
        const Candidate was = Heap[at];
        Heap[at].cost = cost;
        if (HeapLess(Heap[at], was)) HeapUp(at);
        else if (HeapLess(was, Heap[at])) HeapDown(at);
    } else if (held) {
        HeapRemove(e);
    } else if (hold) {
        HeapInsert(e);
    }
}

void SurfSimpli::HeapRestore() {
    if (!HeapDeferred) return;
    HeapDeferred = false;
    // Sinks every entry that has children, from the last parent back to the top, so the heaps
    // below an entry are in order before it is sunk. With 10 entries the first is (10 - 2) / 4 =
    // 2, the parent of entry 9. One or no entry needs nothing.
    for (std::size_t i = Heap.size() > 1 ? (Heap.size() - 2) / 4 + 1 : 0; i-- > 0;) HeapDown(i);
}

// Takes an edge out of the live lists and the heap and marks it dead. Valid is cleared last
// because the steps before it depend on it; a second call finds the edge dead and changes nothing.
// Mesh.PointLists still names the edge afterwards.
void SurfSimpli::KillEdge(std::int32_t e) {
    SimpEdge &edge = Mesh.Edges[static_cast<std::size_t>(e)];
    if (edge.Valid && !LiveListsStale) {
        Live(edge.PtIndx1).AdjEdges.erase_all(e);
        if (edge.PtIndx2 != edge.PtIndx1) Live(edge.PtIndx2).AdjEdges.erase_all(e);
    }
    if (EdgeQuadricsLate && edge.Valid) StoreEdgeQuadric(e);
    HeapRemove(e);
    edge.Valid = false;
}

// Takes a dead triangle out of the live lists of its corners, so PtIndxs must still name the
// points that list it. Stale lists are skipped: BuildLiveLists leaves out invalid triangles by
// itself.
void SurfSimpli::ForgetDeadTri(std::int32_t t) {
    if (LiveListsStale) return;
    const auto &corners = Mesh.Triangles[static_cast<std::size_t>(t)].PtIndxs;
    for (std::size_t k = 0; k < 3; ++k) {
        // Each corner once: erase_all takes every entry of the triangle.
        if ((k > 0 && corners[k] == corners[0]) || (k > 1 && corners[k] == corners[1])) continue;
        Live(corners[k]).AdjTris.erase_all(t);
    }
}

// Copies the full lists without looking at Valid, so it may be used only when no triangle or edge
// is dead. BuildLiveLists is the one that filters.
void SurfSimpli::LiveListsAreTheLists() {
    LiveLists.clear();
    LiveLists.reserve(Mesh.PointLists.size());
    for (const SimpPointLists &all : Mesh.PointLists) LiveLists.emplace_back(all);
    LiveListsStale = false;
}

// Makes the live lists anew from the full ones, keeping their order and dropping entries whose
// triangle or edge is no longer valid.
void SurfSimpli::BuildLiveLists() {
    LiveLists.resize(Mesh.PointLists.size());
    for (std::size_t p = 1; p < Mesh.PointLists.size(); ++p) {
        const SimpPointLists &all = Mesh.PointLists[p];
        SimpLiveLists &live = LiveLists[p];
        live.AdjTris.clear();
        live.AdjEdges.clear();
        for (std::int32_t t : all.AdjTris)
            if (Mesh.Triangles[static_cast<std::size_t>(t)].Valid) live.AdjTris.push_back(t);
        for (std::int32_t e : all.AdjEdges)
            if (Mesh.Edges[static_cast<std::size_t>(e)].Valid) live.AdjEdges.push_back(e);
    }
    LiveListsStale = false;
}

// Brings the heap, the edge marks and the stamps in line with the tables after these were replaced
// as a whole. The heap is first filled in index order and then put in order in one pass, which
// takes linear time, unlike inserting the edges one by one.
void SurfSimpli::RebuildIndexes() {
    EdgeIndex.clear();
    EdgeIndexStale = true;
    Heap.clear();
    EdgeMarks.assign(Mesh.Edges.size(), {});
    for (std::int32_t e = 1; e <= Mesh.NumOfEdges(); ++e) {
        SimpEdge &edge = Mesh.Edges[static_cast<std::size_t>(e)];
        edge.Seen = 0;  // the stamps start again below
        if (edge.Valid && candidate_cost(edge.Cost)) {
            EdgeMarks[static_cast<std::size_t>(e)].HeapPos = static_cast<std::int32_t>(Heap.size());
            Heap.push_back({edge.Cost, e});
        }
    }
    for (std::size_t i = Heap.size() > 1 ? (Heap.size() - 2) / 4 + 1 : 0; i-- > 0;) HeapDown(i);
    TriStamp.assign(Mesh.Triangles.size(), 0);
    for (SimpPoint &p : Mesh.Points) p.Seen = 0;
    // The counter restarts at 0, so all marks had to be zeroed with it; an old mark could
    // otherwise equal a later stamp and pass for already seen.
    Stamp = 0;
    SetAside.clear();
}

// Gives a value that no triangle, edge or point carries yet, so a new round of marking needs no
// clearing. When the 32-bit counter wraps from 4294967295 to 0, all marks are zeroed and counting
// goes on from 1, as 0 stands for unmarked.
std::uint32_t SurfSimpli::NextStamp() {
    if (++Stamp == 0) {
        std::fill(TriStamp.begin(), TriStamp.end(), 0);
        for (SimpEdge &edge : Mesh.Edges) edge.Seen = 0;
        for (SimpPoint &p : Mesh.Points) p.Seen = 0;
        Stamp = 1;
    }
    return Stamp;
}

// ---- Reading back -----------------------------------------------------------------------------

bool SurfSimpli::DeliverTriangle(std::int32_t from, Corner &Pt1, Corner &Pt2, Corner &Pt3, std::int32_t &BmpHndl,
                                 double &Intensity, Colour3 &Clr) {
    // Looks for the first valid triangle at or after from. The result is true when there is none
    // left, and the caller's variables are then untouched; false means a triangle was delivered.
    for (std::int32_t t = std::max(from, 1); t <= Mesh.NumOfTriangles(); ++t) {
        const SimpTriangle &tri = Mesh.Triangles[static_cast<std::size_t>(t)];
        if (!tri.Valid) continue;
        const SimpTriangleLook &look = Mesh.TriangleLooks[static_cast<std::size_t>(t)];
        BmpHndl = tri.BmpHndl;
        Intensity = look.Intensity;
        Clr = look.Clr;
        // Remembers the triangle delivered, so that GetNextTriangle goes on behind it even when
        // dead ones were skipped.
        CurOutputTri_ = t;
        Corner *out[3] = {&Pt1, &Pt2, &Pt3};
        for (std::size_t k = 0; k < 3; ++k) {
            const SimpPoint &p = Mesh.Points[static_cast<std::size_t>(tri.PtIndxs[k])];
            const SimpShade &shade = Mesh.PointShades[static_cast<std::size_t>(tri.PtIndxs[k])];
            Corner &c = *out[k];
            c[0] = p.Pos[0];
            c[1] = p.Pos[1];
            c[2] = p.Pos[2];
            c[3] = look.TexUV[k][0];
            c[4] = look.TexUV[k][1];
            c[5] = shade.Brightness;
            c[6] = shade.Normal[0];
            c[7] = shade.Normal[1];
            c[8] = shade.Normal[2];
        }
        return false;
    }
    return true;
}

bool SurfSimpli::GetFirstTriangle(Corner &Pt1, Corner &Pt2, Corner &Pt3, std::int32_t &BmpHndl, double &Intensity,
                                  Colour3 &Clr) {
    return DeliverTriangle(1, Pt1, Pt2, Pt3, BmpHndl, Intensity, Clr);
}

bool SurfSimpli::GetNextTriangle(Corner &Pt1, Corner &Pt2, Corner &Pt3, std::int32_t &BmpHndl, double &Intensity,
                                 Colour3 &Clr) {
    // Guards the increment below, which would overflow a signed integer.
    if (CurOutputTri_ == std::numeric_limits<std::int32_t>::max()) raise_error(err::overflow);
    // Reset leaves the cursor at 1, so a walk begun here would look from triangle 2 on.
    // GetFirstTriangle has to come first.
    ++CurOutputTri_;
    return DeliverTriangle(CurOutputTri_, Pt1, Pt2, Pt3, BmpHndl, Intensity, Clr);
}

// ---- Backup, extraction, output -----------------------------------------------------------------

SimpTables SimpBackup::Tables() const {
    // Unpacks the copy into full working tables with the same indexes. The copy holds no quadrics
    // and no costs: those records start from their defaults. Points and edges are marked valid
    // here, while triangles bring their flag with them.
    SimpTables m;
    m.Points.resize(Points.size());
    m.PointLists.resize(Points.size());
    m.PointShades.resize(Points.size());
    m.EdgeQuadrics.resize(Edges.size());
    for (std::int32_t i = 1; i <= NumOfPoints(); ++i) {
        const Point &from = Points[static_cast<std::size_t>(i)];
        SimpPoint &to = m.Points[static_cast<std::size_t>(i)];
        to.Valid = true;
        to.Pos = from.Pos;
        SimpPointLists &lists = m.PointLists[static_cast<std::size_t>(i)];
        PointTris.CopyTo(i, lists.AdjTris);
        PointEdges.CopyTo(i, lists.AdjEdges);
        m.PointShades[static_cast<std::size_t>(i)] = {from.Brightness, from.Normal};
    }
    m.Triangles = Triangles;
    m.TriangleLooks = TriangleLooks;
    m.Edges.resize(Edges.size());
    for (std::int32_t i = 1; i <= NumOfEdges(); ++i) {
        SimpEdge &to = m.Edges[static_cast<std::size_t>(i)];
        to.Valid = true;
        to.PtIndx1 = Edges[static_cast<std::size_t>(i)][0];
        to.PtIndx2 = Edges[static_cast<std::size_t>(i)][1];
        EdgeTris.CopyTo(i, to.AdjTris);
    }
    return m;
}

void SurfSimpli::BackupGeometry() {
    // The edge index is built again when next asked for: it would only add to the peak here.
    std::unordered_map<std::uint64_t, std::int32_t>().swap(EdgeIndex);
    EdgeIndexStale = true;
    // The old copy is dropped before the new one is built, so the two are not in memory together.
    BackupMesh = SimpBackup{};
    SimpBackup &b = BackupMesh;
    // The entries are counted beforehand so that each Items array is reserved once and need not
    // move while it grows.
    std::size_t point_items = 0, edge_items = 0;
    for (std::size_t i = 1; i < Mesh.Points.size(); ++i) point_items += Mesh.PointLists[i].AdjTris.size();
    for (std::size_t i = 1; i < Mesh.Edges.size(); ++i) edge_items += Mesh.Edges[i].AdjTris.size();
    b.Points.reserve(Mesh.Points.size());
    b.PointTris.Start.reserve(Mesh.Points.size());
    b.PointTris.Items.reserve(point_items);
    b.PointEdges.Start.reserve(Mesh.Points.size());
    b.PointEdges.Items.reserve(2 * Mesh.Edges.size());
    for (std::size_t i = 1; i < Mesh.Points.size(); ++i) {
        const SimpPoint &from = Mesh.Points[i];
        const SimpShade &shade = Mesh.PointShades[i];
        b.Points.push_back({from.Pos, shade.Brightness, shade.Normal});
        b.PointTris.Add(Mesh.PointLists[i].AdjTris);
        b.PointEdges.Add(Mesh.PointLists[i].AdjEdges);
    }
    b.Triangles = Mesh.Triangles;
    // Tables() takes the triangles over with the flag they have, so it is set here for all of
    // them.
    for (std::size_t i = 1; i < b.Triangles.size(); ++i) b.Triangles[i].Valid = true;
    b.TriangleLooks = Mesh.TriangleLooks;
    b.Edges.reserve(Mesh.Edges.size());
    b.EdgeTris.Start.reserve(Mesh.Edges.size());
    b.EdgeTris.Items.reserve(edge_items);
    for (std::size_t i = 1; i < Mesh.Edges.size(); ++i) {
        b.Edges.push_back({Mesh.Edges[i].PtIndx1, Mesh.Edges[i].PtIndx2});
        b.EdgeTris.Add(Mesh.Edges[i].AdjTris);
    }
}

void SurfSimpli::RestoreGeomFromCopy() {
    Mesh = SimpTables{};  // let the working tables go before the copy is unpacked
    std::vector<SimpLiveLists>().swap(LiveLists);
    LiveListsStale = true;
    Mesh = BackupMesh.Tables();
    // Every record of the copy is live: the live lists are the lists.
    LiveListsAreTheLists();
    // The heap is rebuilt from the costs of the unpacked edges, which are defaults again, not
    // those reached before the restore.
    SkipUnder = SkipRule::None;
    RebuildIndexes();
}

// Returns a reference, possibly to fallback itself, so the caller's string must outlive the use of
// the result. The callers here pass static strings.
const std::string &SurfSimpli::Msg(int entry, const std::string &fallback) const {
    const std::string &text = LocaleMsgs[static_cast<std::size_t>(entry)];
    return text.empty() ? fallback : text;
}

void SurfSimpli::ExtractTriangles(std::int32_t group) {
    static const std::string extracting = "Extracting Triangles";
    if (lblProgInformation) lblProgInformation->SetCaption(Msg(5, extracting));
    // Without a source the count is 0, so the loops that read from Source do not run and a null
    // one is not reached.
    const std::int32_t count = Source ? Source->PolygonCount(group) : 0;
    if (PrgssBar) {
        PrgssBar->SetMax(static_cast<float>(count));
        PrgssBar->SetValue(0);
    }
    if (Source) GrpCentre_ = Source->CentreOfMass(group);
    // Empty tables can be filled in bulk, with the lists laid out at the end. TakeIn also makes
    // the backup, hence the return before BackupGeometry.
    if (Mesh.NumOfTriangles() == 0 && Mesh.NumOfPoints() == 0 && Mesh.NumOfEdges() == 0) {
        TakeIn(group, count, true);
        if (PrgssBar) PrgssBar->SetValue(0);
        return;
    }
    // Tables not empty: triangle by triangle onto what they hold.
    // Room for a closed mesh's points and edges; the tables still grow one record at a time.
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    // An open sheet has a few more points and edges than a closed mesh: a table that outgrows its
    // room is moved whole, which for a million triangles holds twice its size for a moment.
    Mesh.Triangles.reserve(n + 1);
    Mesh.TriangleLooks.reserve(n + 1);
    // In a closed mesh each triangle has three edges and each edge two triangles: 12 triangles, as
    // on a cube, give 18 edges and 8 points. The further terms are the margin for open sheets.
    Mesh.Edges.reserve(n + n / 2 + n / 32 + 64);
    Mesh.EdgeQuadrics.reserve(Mesh.Edges.capacity());
    Mesh.Points.reserve(n / 2 + n / 32 + 64);
    Mesh.PointLists.reserve(Mesh.Points.capacity());
    Mesh.PointShades.reserve(Mesh.Points.capacity());
    PointIndex.reserve(n / 2 + 3);
    EdgeIndex.reserve(n + n / 2 + 1);
    for (std::int32_t i = 1; i <= count; ++i) {
        SimpPolygonIn poly = Source->Polygon(group, i);
        // The first polygon that is not present ends the reading, even if count promises more.
        if (!poly.Present) break;
        AddTriangle(poly.Pt1, poly.Pt2, poly.Pt3, poly.Plane, poly.BmpHndl, poly.Intensity, poly.Clr);
        if (PrgssBar) PrgssBar->SetValue(static_cast<float>(i));
    }
    if (PrgssBar) PrgssBar->SetValue(0);
    // The backup takes in everything the tables now hold, also what was there before this group.
    BackupGeometry();
}

// Reads a group into empty tables: points and edges are found through local helpers while reading,
// then all adjacency lists are made at once by LayOutLists. The tables must be empty, because the
// helpers start without any knowledge of earlier records.
void SurfSimpli::TakeIn(std::int32_t group, std::int32_t count, bool backup) {
    LiveListsStale = true;
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    // Room for a closed mesh's points and edges; an open sheet has a few more, and a table that
    // outgrows its room is moved whole.
    Mesh.Triangles.reserve(n + 1);
    Mesh.TriangleLooks.reserve(n + 1);
    Mesh.Edges.reserve(n + n / 2 + n / 32 + 64);
    Mesh.Points.reserve(n / 2 + n / 32 + 64);
    Mesh.PointShades.reserve(Mesh.Points.capacity());
    PositionSlots positions(n / 2 + 64);
    // The edges in chains by their lower end point: a point has few.
    std::vector<std::int32_t> first_edge_at{0}, next_edge{0};
    first_edge_at.reserve(Mesh.Points.capacity());
    next_edge.reserve(Mesh.Edges.capacity());
    auto point_at = [&](const Corner &c) {
        const bool keyed = keyed_position(c);
        if (keyed)
            if (std::int32_t p = positions.Find(c, Mesh.Points)) return p;
        if (Mesh.NumOfPoints() == std::numeric_limits<std::int32_t>::max()) raise_error(err::overflow);
        const auto p = static_cast<std::int32_t>(Mesh.Points.size());
        SimpPoint &np = Mesh.Points.emplace_back();
        np.Valid = true;
        np.Pos = {c[0], c[1], c[2]};
        Mesh.PointShades.emplace_back();
        first_edge_at.push_back(0);
        // Comes after the position has been stored, because Insert reads it from the table of
        // points.
        if (keyed) positions.Insert(p, Mesh.Points);
        return p;
    };
    // Both directions of an edge share the chain of the lower point, so only the higher one is
    // compared: for 7 to 3 the chain of point 3 is searched for a 7. A new edge is put at the head
    // of the chain but keeps its own direction.
    auto edge_of = [&](std::int32_t a, std::int32_t b) {
        const std::int32_t lo = std::min(a, b), hi = std::max(a, b);
        for (std::int32_t e = first_edge_at[static_cast<std::size_t>(lo)]; e; e = next_edge[static_cast<std::size_t>(e)]) {
            const SimpEdge &edge = Mesh.Edges[static_cast<std::size_t>(e)];
            if (std::max(edge.PtIndx1, edge.PtIndx2) == hi) return e;
        }
        if (Mesh.NumOfEdges() == std::numeric_limits<std::int32_t>::max()) raise_error(err::overflow);
        const auto e = static_cast<std::int32_t>(Mesh.Edges.size());
        SimpEdge &ne = Mesh.Edges.emplace_back();
        ne.Valid = true;
        ne.PtIndx1 = a;
        ne.PtIndx2 = b;
        next_edge.push_back(first_edge_at[static_cast<std::size_t>(lo)]);
        first_edge_at[static_cast<std::size_t>(lo)] = e;
        return e;
    };
    try {
        for (std::int32_t i = 1; i <= count; ++i) {
            const SimpPolygonIn poly = Source->Polygon(group, i);
            if (!poly.Present) break;
            if (Mesh.NumOfTriangles() == std::numeric_limits<std::int32_t>::max()) raise_error(err::overflow);
            // The records in AddTriangle's order, so that points and edges get its indexes.
            SimpTriangle &tri = Mesh.Triangles.emplace_back();
            // These references stay good through the whole body, since point_at and edge_of grow
            // other tables, not these two.
            SimpTriangleLook &look = Mesh.TriangleLooks.emplace_back();
            tri.Valid = true;
            tri.BmpHndl = poly.BmpHndl;
            look.Intensity = poly.Intensity;
            look.Clr = poly.Clr;
            const Corner *corners[3] = {&poly.Pt1, &poly.Pt2, &poly.Pt3};
            for (std::size_t k = 0; k < 3; ++k) {
                tri.PtIndxs[k] = point_at(*corners[k]);
                look.TexUV[k] = {(*corners[k])[3], (*corners[k])[4]};
            }
            tri.Plane = poly.Plane;
            for (std::size_t k = 0; k < 3; ++k) tri.EdgeIndxs[k] = edge_of(tri.PtIndxs[k], tri.PtIndxs[(k + 1) % 3]);
            for (std::size_t k = 0; k < 3; ++k)
                Mesh.PointShades[static_cast<std::size_t>(tri.PtIndxs[k])] = {
                    (*corners[k])[5], {(*corners[k])[6], (*corners[k])[7], (*corners[k])[8]}};
            if (PrgssBar) PrgssBar->SetValue(static_cast<float>(i));
        }
    } catch (...) {
        // What was read stays a whole mesh, as AddTriangle would have left it; no backup is made.
        Mesh.PointLists.resize(Mesh.Points.size());
        Mesh.EdgeQuadrics.resize(Mesh.Edges.size());
        // Without the backup flag the lists are laid out in local arrays, so the previous copy in
        // BackupMesh stays whole.
        LayOutLists(false);
        IndexPointsAsAdded();
        RebuildIndexes();
        throw;
    }
    // The points' lists and the edges' quadrics (all zero), made at once.
    Mesh.PointLists.resize(Mesh.Points.size());
    Mesh.EdgeQuadrics.resize(Mesh.Edges.size());
    LayOutLists(backup);
    // With a backup the point index can wait: the copy keeps the positions as read, even if the
    // working points move later. Without one they must be indexed now.
    if (backup) PointIndexStale = true;
    else IndexPointsAsAdded();
    // Needed before any further work on the mesh, since the edge marks, triangle stamps and heap
    // were not kept up during the reading.
    RebuildIndexes();
    // Every record taken in is live: the live lists are the lists.
    LiveListsAreTheLists();
}

// A point lists its triangles corner by corner in triangle order and its edges in the order they
// were made; an edge lists its triangles side by side in triangle order: what AddTriangle appends
// one entry at a time. Each list is counted first and filled into room of its exact size.
void SurfSimpli::LayOutLists(bool backup) {
    const std::size_t points = Mesh.Points.size(), edges = Mesh.Edges.size(), tris = Mesh.Triangles.size();
    // With the backup, the lists are laid out in the room of the last extraction's copy, which
    // this one replaces: taken again, not handed back to the system and asked for anew.
    SimpBackup::Lists own[3];
    // With the backup, these lists are at once scratch space for the working tables and the
    // finished lists of the copy.
    SimpBackup::Lists &point_tris = backup ? BackupMesh.PointTris : own[0];
    SimpBackup::Lists &point_edges = backup ? BackupMesh.PointEdges : own[1];
    SimpBackup::Lists &edge_tris = backup ? BackupMesh.EdgeTris : own[2];
    room_for(point_tris.Start, points);
    room_for(point_edges.Start, points);
    room_for(edge_tris.Start, edges);
    room_for(point_tris.Items, 3 * tris);
    room_for(point_edges.Items, 2 * edges);
    room_for(edge_tris.Items, 3 * tris);
    // One counter for each record, with slot 0 left out: record r is counted at r - 1.
    point_tris.Start.assign(points - 1, 0);
    point_edges.Start.assign(points - 1, 0);
    edge_tris.Start.assign(edges - 1, 0);
    // Start[i] counts the entries of record i + 1 first, then becomes where list i + 1 begins,
    // and after the filling where list i ends.
    for (std::size_t t = 1; t < tris; ++t) {
        const SimpTriangle &tri = Mesh.Triangles[t];
        for (std::size_t k = 0; k < 3; ++k) {
            // Counted corner by corner, so a triangle that meets a point twice takes two entries
            // there, matching what FindOrAddPoint appends.
            ++point_tris.Start[static_cast<std::size_t>(tri.PtIndxs[k]) - 1];
            ++edge_tris.Start[static_cast<std::size_t>(tri.EdgeIndxs[k]) - 1];
        }
    }
    for (std::size_t e = 1; e < edges; ++e) {
        const SimpEdge &edge = Mesh.Edges[e];
        ++point_edges.Start[static_cast<std::size_t>(edge.PtIndx1) - 1];
        // An edge that starts and ends at one point is listed there once, as append_once does it.
        // The filling loop has the same test; if the two differed, entries would run into the next
        // list.
        if (edge.PtIndx2 != edge.PtIndx1) ++point_edges.Start[static_cast<std::size_t>(edge.PtIndx2) - 1];
    }
    // Turns counts into starting places: counts 2, 0, 3 become 0, 2, 2, and the total 5 sizes
    // Items and is pushed at the end.
    auto begin_lists = [](SimpBackup::Lists &l) {
        std::uint32_t at = 0;
        for (std::uint32_t &s : l.Start) {
            const std::uint32_t n = s;
            s = at;
            at += n;
        }
        l.Items.resize(at);
        l.Start.push_back(at);
    };
    begin_lists(point_tris);
    begin_lists(point_edges);
    begin_lists(edge_tris);
    // Filling moves Start[i - 1] from the beginning of list i to its end, which is where list i + 1
    // begins: Start then reads as Lists has it once shifted by one place.
    auto append = [](SimpBackup::Lists &l, std::int32_t record, std::int32_t value) {
        // Each write moves the record's place on by one, so going through triangles and edges in
        // ascending order leaves each list ascending.
        l.Items[l.Start[static_cast<std::size_t>(record) - 1]++] = value;
    };
    for (std::size_t t = 1; t < tris; ++t) {
        const SimpTriangle &tri = Mesh.Triangles[t];
        for (std::size_t k = 0; k < 3; ++k) {
            append(point_tris, tri.PtIndxs[k], static_cast<std::int32_t>(t));
            append(edge_tris, tri.EdgeIndxs[k], static_cast<std::int32_t>(t));
        }
    }
    for (std::size_t e = 1; e < edges; ++e) {
        const SimpEdge &edge = Mesh.Edges[e];
        append(point_edges, edge.PtIndx1, static_cast<std::int32_t>(e));
        if (edge.PtIndx2 != edge.PtIndx1) append(point_edges, edge.PtIndx2, static_cast<std::int32_t>(e));
    }
    for (SimpBackup::Lists *l : {&point_tris, &point_edges, &edge_tris}) {
        // Continuing the example, after the filling Start reads 2, 2, 5, 5. Dropping the last and
        // putting 0 in front gives 0, 2, 2, 5, where list i runs from Start[i - 1] up to Start[i]:
        // list 2 is empty and list 3 takes entries 2 to 4.
        l->Start.pop_back();
        l->Start.insert(l->Start.begin(), 0);
    }
    for (std::int32_t i = 1; i < static_cast<std::int32_t>(points); ++i) {
        SimpPointLists &p = Mesh.PointLists[static_cast<std::size_t>(i)];
        point_tris.CopyTo(i, p.AdjTris);
        point_edges.CopyTo(i, p.AdjEdges);
    }
    for (std::int32_t i = 1; i < static_cast<std::int32_t>(edges); ++i) edge_tris.CopyTo(i, Mesh.Edges[static_cast<std::size_t>(i)].AdjTris);
    // The lists of the copy are complete by now; what follows adds the records themselves, in room
    // kept from the last copy where it fits.
    if (!backup) return;
    SimpBackup &b = BackupMesh;
    room_for(b.Points, points);
    // room_for has emptied the table, slot 0 included, so the unused first record is put back to
    // keep the indexes equal to those of Mesh. The edges below need the same.
    b.Points.emplace_back();
    for (std::size_t i = 1; i < points; ++i)
        b.Points.push_back({Mesh.Points[i].Pos, Mesh.PointShades[i].Brightness, Mesh.PointShades[i].Normal});
    room_for(b.Triangles, tris);
    b.Triangles.assign(Mesh.Triangles.begin(), Mesh.Triangles.end());
    room_for(b.TriangleLooks, tris);
    b.TriangleLooks.assign(Mesh.TriangleLooks.begin(), Mesh.TriangleLooks.end());
    room_for(b.Edges, edges);
    b.Edges.emplace_back();
    for (std::size_t i = 1; i < edges; ++i) b.Edges.push_back({Mesh.Edges[i].PtIndx1, Mesh.Edges[i].PtIndx2});
}

std::int32_t SurfSimpli::BuildOutputGroup(std::int32_t group) {
    static const std::string building = "Building Output";
    if (lblProgInformation) lblProgInformation->SetCaption(Msg(6, building));
    // The builder receives this object and can read the mesh through it. Without an Output nothing
    // is built and the result is 0.
    return Output ? Output->Build(*this, group) : 0;
}

void SurfSimpli::SetLocaleMessages(const std::vector<std::string> &msgs) {
    // Entries count from 1, as Msg is asked for them; one that is left empty makes Msg use its
    // fallback.
    for (long i = 1; i <= 6; ++i) LocaleMsgs[static_cast<std::size_t>(i)] = element(msgs, i);
}

// ---- Selected points (the rectangle selection is in simp_select.cpp) ------------------------------

void SurfSimpli::LockSelectedPoints() {
    // Adds to each selected point the quadric of the squared distance to its present position, so
    // that moving away from there costs more. For (1, 2, 3) the diagonal gains 1 three times, the
    // fourth column -1, -2, -3 and the corner 14: the added cost is 0 at the point and 1 at (2, 2,
    // 3). The sums add up, so a second call doubles the effect.
    for (std::int32_t index : SelPtIndxs) {
        const SimpPoint &p = element(Mesh.Points, index);
        const double x = p.Pos[0], y = p.Pos[1], z = p.Pos[2];
        SymQuadric &q = Mesh.Points[static_cast<std::size_t>(index)].Quadric;
        for (int i = 1; i <= 3; ++i) q_at(q, i, i) = fin(q_at(q, i, i) + 1);
        const double c[3] = {x, y, z};
        // (i, 4) and (4, i) are one entry: the one sum and its check.
        for (int i = 1; i <= 3; ++i) q_at(q, i, 4) = fin(q_at(q, i, 4) - c[i - 1]);
        q_at(q, 4, 4) = fin(q_at(q, 4, 4) + fin(x * x + y * y + z * z));
    }
}

}  // namespace braxel::reduction
