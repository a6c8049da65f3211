// Inspection of the working mesh: stepping through its valid records, an edge's cost, and the
// overlays drawn over the preview through the canvas.
#include "errors/runtime.h"
#include "reduction/core/surf_simpli.h"

namespace braxel::reduction {

namespace {

template <class Table>
std::int32_t step(const Table &table, std::int32_t &cursor, std::int32_t from, int direction) {
    const auto count = static_cast<std::int32_t>(table.size()) - 1;
    for (std::int32_t i = from; i >= 1 && i <= count; i += direction)
        if (table[static_cast<std::size_t>(i)].Valid) return cursor = i;
    return 0;
}

constexpr std::int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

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
    if (Edg < 0 || Edg > Mesh.NumOfEdges()) return -1;
    return Mesh.Edges[static_cast<std::size_t>(Edg)].Cost;
}

// Sets the surface's colour and width (a width below 1 is left alone).
void SurfSimpli::ShapeStyle(std::int32_t colour, std::int32_t width) {
    PaintableArea->SetForeColor(colour);
    if (width > 0) PaintableArea->SetDrawWidth(width);
}

void SurfSimpli::DisplayPoint(std::int32_t PtIndx) {
    if (!PaintableArea) return;
    try {
        const Pos3 pos = element(Mesh.Points, PtIndx).Pos;
        std::uint32_t kept = PaintableArea->SelectPen(SimpPen::Blue1);
        ShapeStyle(rgb(0, 0, 255), 1);
        std::int32_t x = 0, y = 0;
        if (PaintableArea->Project(pos, x, y) == 0) PaintableArea->Ellipse(x - 3, y - 3, x + 3, y + 3);
        PaintableArea->SelectBack(kept);
    } catch (...) {
    }
}

void SurfSimpli::DisplayEdge(std::int32_t Edg, bool UseBlue) {
    if (!PaintableArea) return;
    const SimpEdge &edge = element(Mesh.Edges, Edg);
    const Pos3 a = element(Mesh.Points, edge.PtIndx1).Pos, b = element(Mesh.Points, edge.PtIndx2).Pos;
    const SimpPen pen = UseBlue ? SimpPen::Blue2 : SimpPen::Red2;
    std::uint32_t kept = PaintableArea->SelectPen(pen);
    ShapeStyle(UseBlue ? rgb(0, 0, 255) : rgb(255, 0, 0), 2);
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PaintableArea->Project(a, x1, y1);
    PaintableArea->Project(b, x2, y2);
    PaintableArea->MoveTo(x1, y1);
    PaintableArea->LineTo(x2, y2);
    PaintableArea->SelectBack(kept);
}

void SurfSimpli::DisplayTri(std::int32_t Tri) {
    if (!PaintableArea) return;
    const SimpTriangle &tri = element(Mesh.Triangles, Tri);
    Pos3 corners[3];
    for (std::size_t k = 0; k < 3; ++k) corners[k] = element(Mesh.Points, tri.PtIndxs[k]).Pos;
    std::uint32_t kept = PaintableArea->SelectPen(SimpPen::Green2);
    ShapeStyle(rgb(0, 255, 0), 0);
    std::array<std::int32_t, 6> xy{};
    for (std::size_t k = 0; k < 3; ++k) PaintableArea->Project(corners[k], xy[2 * k], xy[2 * k + 1]);
    PaintableArea->Polygon(xy);
    PaintableArea->SelectBack(kept);
}

void SurfSimpli::DisplayEdgeTarget(std::int32_t e) {
    if (!PaintableArea) return;
    const Pos3 target = element(Mesh.Edges, e).Target;
    std::uint32_t kept = PaintableArea->SelectPen(SimpPen::Yellow2);
    ShapeStyle(rgb(255, 255, 0), 1);
    std::int32_t x = 0, y = 0;
    PaintableArea->Project(target, x, y);
    PaintableArea->Ellipse(x - 4, y - 4, x + 4, y + 4);
    PaintableArea->SelectBack(kept);
}

void SurfSimpli::DisplayTriAndAssEdges(std::int32_t Tri) {
    const SimpTriangle &tri = element(Mesh.Triangles, Tri);
    if (!tri.Valid) return;
    DisplayTri(Tri);
    for (std::int32_t e : tri.EdgeIndxs)
        if (element(Mesh.Edges, e).Valid) DisplayEdge(e, false);
}

void SurfSimpli::DisplayEdgeAndAssTris(std::int32_t Edg) {
    try {
        const SimpEdge &edge = element(Mesh.Edges, Edg);
        if (!edge.Valid) return;
        for (std::int32_t t : edge.AdjTris)
            if (element(Mesh.Triangles, t).Valid) DisplayTri(t);
        DisplayEdge(Edg, false);
        DisplayEdgeTarget(Edg);
    } catch (...) {
    }
}

void SurfSimpli::DisplayPtAssEdgsAndAssTris(std::int32_t PtIndx) {
    try {
        if (!element(Mesh.Points, PtIndx).Valid) return;
        Pt_DisplayAssociatedTris(PtIndx);
        Pt_DisplayAssociatedEdges(PtIndx);
        DisplayPoint(PtIndx);
    } catch (...) {
    }
}

void SurfSimpli::Pt_DisplayAssociatedTris(std::int32_t PtIndx) {
    for (std::int32_t t : element(Mesh.PointLists, PtIndx).AdjTris)
        if (element(Mesh.Triangles, t).Valid) DisplayTri(t);
}

void SurfSimpli::Pt_DisplayAssociatedEdges(std::int32_t PtIndx) {
    for (std::int32_t e : element(Mesh.PointLists, PtIndx).AdjEdges)
        if (element(Mesh.Edges, e).Valid) DisplayEdge(e, false);
}

void SurfSimpli::DisplayMinCostEdge() {
    if (!PaintableArea || !PaintableArea->WorldLoaded() || MinCostEdge_ < 1) return;
    DisplayEdge(MinCostEdge_, false);
    DisplayEdgeTarget(MinCostEdge_);
}

void SurfSimpli::DrawAllBorderEdges() {
    if (!PaintableArea) return;
    for (std::int32_t e = 1; e <= Mesh.NumOfEdges(); ++e) {
        const SimpEdge &edge = Mesh.Edges[static_cast<std::size_t>(e)];
        if (edge.Valid && edge.Constrained) DisplayEdge(e, true);
    }
}

void SurfSimpli::DisplayAffectedEdges() {
    for (std::int32_t e : AffectedEdges_) DisplayEdge(e, false);
}

}  // namespace braxel::reduction
