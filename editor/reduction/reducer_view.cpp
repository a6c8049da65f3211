// The reducer as the dialog shows it: the rectangle selection over the unreduced mesh and the
// overlays drawn over the preview through the canvas.
#include "reduction/reducer_view.h"

#include <algorithm>
#include <unordered_set>

#include "errors/runtime.h"

namespace braxel::reduction {

namespace {
// Red goes in the lowest byte, green in the second and blue in the third: rgb(0, 0, 255) is
// 16711680 and rgb(255, 255, 0) is 65535. A part above 255 would carry into the next one.
constexpr std::int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
}  // namespace

// The two corners may come in either order on each axis: (10, 40) and (5, 60) give x from 5 to 10
// and y from 40 to 60.
RectBounds ReducerView::GetRectBounds(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Tests the points of the backup, not of the working table, so the answer does not depend on how
// far the mesh has been reduced. The indexes come back ascending and without duplicates; with no
// canvas the list is empty.
std::vector<std::int32_t> ReducerView::PtsInRect(const RectBounds &r, bool IgnoreBckFaced) {
    std::vector<std::int32_t> in;
    if (!PaintableArea) return in;
    const Pos3 eye = PaintableArea->EyePosition();
    for (std::int32_t i = 1; i <= Backup().NumOfPoints(); ++i) {
        const SimpBackup::Point &p = Backup().Points[static_cast<std::size_t>(i)];
        // The unreduced triangle's own plane: the working table may hold a reduced mesh.
        if (IgnoreBckFaced && !Backup().PointTris.Any(i, [&](std::int32_t t) {
                const Plane4 &pl = element(Backup().Triangles, t).Plane;
                // Positive means the eye lies on the side the plane's normal points to: with plane
                // (0, 0, 1, -2) and the eye at z = 5 the sum is 3. One such triangle is enough to
                // keep the point. A triangle seen exactly edge-on gives 0 and does not count, and
                // a point without triangles is left out.
                return pl[0] * eye[0] + pl[1] * eye[1] + pl[2] * eye[2] + pl[3] > 0;
            }))
            continue;
        std::int32_t x = 0, y = 0;
        if (PaintableArea->Project(p.Pos, x, y) != 0) continue;
        // The borders belong to the rectangle.
        if (x >= r.MinX && x <= r.MaxX && y >= r.MinY && y <= r.MaxY) in.push_back(i);
    }
    return in;
}

void ReducerView::SelectPtsInRect(const RectBounds &r, bool IgnoreBckFaced) {
    std::vector<std::int32_t> in = PtsInRect(r, IgnoreBckFaced);
    ResetPtSelection();
    for (std::int32_t p : in) AppendSelected(p);
}

void ReducerView::AddPtsInRectToSelection(const RectBounds &r, bool IgnoreBckFaced) {
    // Points selected already keep their place and the new ones follow in ascending order: a
    // selection of 7, 3 and a rectangle holding 2, 3, 9 give 7, 3, 2, 9.
    for (std::int32_t p : PtsInRect(r, IgnoreBckFaced)) AppendSelected(p);
}

void ReducerView::RemovePtsInRectFromSelection(const RectBounds &r, bool IgnoreBckFaced) {
    // One pass over the list for the whole rectangle: the survivors keep their order.
    std::unordered_set<std::int32_t> gone;
    for (std::int32_t p : PtsInRect(r, IgnoreBckFaced))
        if (IsPtSelected(p)) gone.insert(p);
    if (gone.empty()) return;
    std::vector<std::int32_t> kept;
    // Cannot go below zero, since only points found in the selection entered the set.
    kept.reserve(SelectedPoints().size() - gone.size());
    for (std::int32_t p : SelectedPoints())
        if (!gone.count(p)) kept.push_back(p);
    // The survivors were gathered in a list of their own because SelectedPoints() refers to the
    // very list replaced here.
    SetSelectedPoints(kept);
}

void ReducerView::SelectMultiplePoints(std::int32_t RectPt1x, std::int32_t RectPt1y, std::int32_t RectPt2x,
                                      std::int32_t RectPt2y, bool IgnoreBckFaced, SelMode mode) {
    RectBounds r = GetRectBounds(RectPt1x, RectPt1y, RectPt2x, RectPt2y);
    // A click or a perfectly straight drag has no extent on an axis. It is widened to five pixels
    // there, borders included: x = 100 becomes 98 to 102. Each axis is treated by itself, so a
    // level drag grows in height only.
    if (r.MinX == r.MaxX) {
        r.MinX -= 2;
        r.MaxX += 2;
    }
    if (r.MinY == r.MaxY) {
        r.MinY -= 2;
        r.MaxY += 2;
    }
    switch (mode) {
    case SelMode::Add: AddPtsInRectToSelection(r, IgnoreBckFaced); break;
    case SelMode::Remove: RemovePtsInRectFromSelection(r, IgnoreBckFaced); break;
    case SelMode::Replace: SelectPtsInRect(r, IgnoreBckFaced); break;
    }
    DrawSelectedPts();
}

void ReducerView::DrawSelectedPts() {
    // The selection is made from the backup's indexes, so it may name points that collapses have
    // since removed; those stay selected but are not drawn.
    for (std::int32_t p : SelectedPoints())
        if (p > 0 && p <= Tables().NumOfPoints() && Tables().Points[static_cast<std::size_t>(p)].Valid) DisplayPoint(p);
}


// Sets the surface's colour and width (a width below 1 is left alone).
void ReducerView::ShapeStyle(std::int32_t colour, std::int32_t width) {
    // PaintableArea is not checked here: the drawing methods return before this call when there is
    // none.
    PaintableArea->SetForeColor(colour);
    if (width > 0) PaintableArea->SetDrawWidth(width);
}

// Anything thrown inside is swallowed, so one point that cannot be drawn does not stop the loop
// over the selection.
void ReducerView::DisplayPoint(std::int32_t PtIndx) {
    if (!PaintableArea) return;
    try {
        const Pos3 pos = element(Tables().Points, PtIndx).Pos;
        std::uint32_t kept = PaintableArea->SelectPen(SimpPen::Blue1);
        ShapeStyle(rgb(0, 0, 255), 1);
        std::int32_t x = 0, y = 0;
        if (PaintableArea->Project(pos, x, y) == 0) PaintableArea->Ellipse(x - 3, y - 3, x + 3, y + 3);
        PaintableArea->SelectBack(kept);
    } catch (...) {
    }
}

void ReducerView::DisplayEdge(std::int32_t Edg, bool UseBlue) {
    if (!PaintableArea) return;
    const SimpEdge &edge = element(Tables().Edges, Edg);
    // Both positions are read before the pen is changed, so an error raised by a lookup leaves the
    // canvas as it was.
    const Pos3 a = element(Tables().Points, edge.PtIndx1).Pos, b = element(Tables().Points, edge.PtIndx2).Pos;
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

void ReducerView::DisplayTri(std::int32_t Tri) {
    if (!PaintableArea) return;
    const SimpTriangle &tri = element(Tables().Triangles, Tri);
    Pos3 corners[3];
    for (std::size_t k = 0; k < 3; ++k) corners[k] = element(Tables().Points, tri.PtIndxs[k]).Pos;
    std::uint32_t kept = PaintableArea->SelectPen(SimpPen::Green2);
    // Width 0 leaves the canvas's draw width as it stands.
    ShapeStyle(rgb(0, 255, 0), 0);
    std::array<std::int32_t, 6> xy{};
    // Corner k fills entries 2k and 2k + 1, so corner 1 lands in xy[2] and xy[3].
    for (std::size_t k = 0; k < 3; ++k) PaintableArea->Project(corners[k], xy[2 * k], xy[2 * k + 1]);
    PaintableArea->Polygon(xy);
    PaintableArea->SelectBack(kept);
}

void ReducerView::DisplayEdgeTarget(std::int32_t e) {
    if (!PaintableArea) return;
    const Pos3 target = element(Tables().Edges, e).Target;
    std::uint32_t kept = PaintableArea->SelectPen(SimpPen::Yellow2);
    ShapeStyle(rgb(255, 255, 0), 1);
    std::int32_t x = 0, y = 0;
    PaintableArea->Project(target, x, y);
    // One pixel wider on each side than the marker of DisplayPoint, so it still shows around a
    // point at the same place.
    PaintableArea->Ellipse(x - 4, y - 4, x + 4, y + 4);
    PaintableArea->SelectBack(kept);
}

void ReducerView::DisplayTriAndAssEdges(std::int32_t Tri) {
    const SimpTriangle &tri = element(Tables().Triangles, Tri);
    if (!tri.Valid) return;
    // The triangle comes first so that its sides are drawn over it.
    DisplayTri(Tri);
    for (std::int32_t e : tri.EdgeIndxs)
        if (element(Tables().Edges, e).Valid) DisplayEdge(e, false);
}

void ReducerView::DisplayEdgeAndAssTris(std::int32_t Edg) {
    try {
        const SimpEdge &edge = element(Tables().Edges, Edg);
        if (!edge.Valid) return;
        for (std::int32_t t : edge.AdjTris)
            if (element(Tables().Triangles, t).Valid) DisplayTri(t);
        // Drawn after the triangles, with the target last, so that neither is covered by them.
        DisplayEdge(Edg, false);
        DisplayEdgeTarget(Edg);
    } catch (...) {
    }
}

void ReducerView::DisplayPtAssEdgsAndAssTris(std::int32_t PtIndx) {
    try {
        if (!element(Tables().Points, PtIndx).Valid) return;
        Pt_DisplayAssociatedTris(PtIndx);
        Pt_DisplayAssociatedEdges(PtIndx);
        DisplayPoint(PtIndx);
    } catch (...) {
    }
}

void ReducerView::Pt_DisplayAssociatedTris(std::int32_t PtIndx) {
    // The table's lists keep the entries of removed triangles, hence the test of Valid.
    for (std::int32_t t : element(Tables().PointLists, PtIndx).AdjTris)
        if (element(Tables().Triangles, t).Valid) DisplayTri(t);
}

void ReducerView::Pt_DisplayAssociatedEdges(std::int32_t PtIndx) {
    for (std::int32_t e : element(Tables().PointLists, PtIndx).AdjEdges)
        if (element(Tables().Edges, e).Valid) DisplayEdge(e, false);
}

void ReducerView::DisplayMinCostEdge() {
    // MinCostEdge() is -1 before any pick and entry 0 names no edge, so indexes start at 1. The
    // null test must come first, as the next one calls the canvas.
    if (!PaintableArea || !PaintableArea->WorldLoaded() || MinCostEdge() < 1) return;
    DisplayEdge(MinCostEdge(), false);
    DisplayEdgeTarget(MinCostEdge());
}

void ReducerView::DrawAllBorderEdges() {
    if (!PaintableArea) return;
    for (std::int32_t e = 1; e <= Tables().NumOfEdges(); ++e) {
        const SimpEdge &edge = Tables().Edges[static_cast<std::size_t>(e)];
        // Draws every live edge marked Constrained, whichever constraint marked it. Blue sets
        // these apart from the red of the other edge displays.
        if (edge.Valid && edge.Constrained) DisplayEdge(e, true);
    }
}

void ReducerView::DisplayAffectedEdges() {
    // No canvas check is needed here, as DisplayEdge makes its own.
    for (std::int32_t e : AffectedEdges()) DisplayEdge(e, false);
}

}  // namespace braxel::reduction
