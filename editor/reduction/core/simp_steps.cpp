// Inspection of the working mesh: stepping through its valid records, and an edge's cost.
#include "reduction/core/surf_simpli.h"

namespace braxel::reduction {

namespace {

// Walks from the given index in steps of direction until it meets a valid record. The cursor is
// written only on a hit, so a walk that runs off either end returns 0 and leaves the cursor on the
// last record found.
template <class Table>
std::int32_t step(const Table &table, std::int32_t &cursor, std::int32_t from, int direction) {
    // Slot 0 of a table holds no record: with 5 slots the indexes run from 1 to 4.
    const auto count = static_cast<std::int32_t>(table.size()) - 1;
    for (std::int32_t i = from; i >= 1 && i <= count; i += direction)
        if (table[static_cast<std::size_t>(i)].Valid) return cursor = i;
    return 0;
}

}  // namespace

std::int32_t SurfSimpli::GetFirstValidTri() { return step(Mesh.Triangles, CurDbgTri, 1, 1); }
std::int32_t SurfSimpli::GetNextValidTri() { return step(Mesh.Triangles, CurDbgTri, CurDbgTri + 1, 1); }
std::int32_t SurfSimpli::GetPrevValidTri() { return step(Mesh.Triangles, CurDbgTri, CurDbgTri - 1, -1); }
std::int32_t SurfSimpli::GetFirstValidEdge() { return step(Mesh.Edges, CurDbgEdge, 1, 1); }
std::int32_t SurfSimpli::GetNextValidEdge() { return step(Mesh.Edges, CurDbgEdge, CurDbgEdge + 1, 1); }
std::int32_t SurfSimpli::GetPrevValidEdge() { return step(Mesh.Edges, CurDbgEdge, CurDbgEdge - 1, -1); }
std::int32_t SurfSimpli::GetFirstValidPt() { return step(Mesh.Points, CurDbgPt, 1, 1); }
std::int32_t SurfSimpli::GetNextValidPt() { return step(Mesh.Points, CurDbgPt, CurDbgPt + 1, 1); }
std::int32_t SurfSimpli::GetPrevValidPt() { return step(Mesh.Points, CurDbgPt, CurDbgPt - 1, -1); }

double SurfSimpli::GetEdgCost(std::int32_t Edg) const {
    // An index outside the table gives -1. Valid is not looked at, so a dead edge still reports
    // its last cost.
    if (Edg < 0 || Edg > Mesh.NumOfEdges()) return -1;
    return Mesh.Edges[static_cast<std::size_t>(Edg)].Cost;
}

}  // namespace braxel::reduction
