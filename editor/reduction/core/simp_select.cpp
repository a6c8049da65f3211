// The points selected in the preview: the list in selection order with a hash of each point's
// place in it, the rectangle test over the unreduced mesh and the three rectangle modes.
#include <algorithm>

#include "reduction/core/simp_numbers.h"
#include "reduction/core/surf_simpli.h"

namespace braxel::reduction {

void SurfSimpli::AppendSelected(std::int32_t pt) {
    if (SelPos.emplace(pt, SelPtIndxs.size()).second) SelPtIndxs.push_back(pt);
}

// The list as given (the selection's own members never list a point twice); each point's place is
// its first.
void SurfSimpli::SetSelectedPoints(const std::vector<std::int32_t> &points) {
    SelPtIndxs = points;
    SelPos.clear();
    for (std::size_t i = points.size(); i-- > 0;) SelPos[points[i]] = i;
}

void SurfSimpli::ResetPtSelection() {
    SelPtIndxs.clear();
    SelPos.clear();
}

bool SurfSimpli::IsPtSelected(std::int32_t pt) const { return SelPos.count(pt) != 0; }

void SurfSimpli::RemovePtFromSelection(std::int32_t pt) {
    auto found = SelPos.find(pt);
    if (found == SelPos.end()) return;
    const std::size_t at = found->second;
    SelPos.erase(found);
    SelPtIndxs.erase(SelPtIndxs.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < SelPtIndxs.size(); ++i) SelPos[SelPtIndxs[i]] = i;
}

RectBounds SurfSimpli::GetRectBounds(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::vector<std::int32_t> SurfSimpli::PtsInRect(const RectBounds &r, bool IgnoreBckFaced) {
    std::vector<std::int32_t> in;
    if (!PaintableArea) return in;
    const Pos3 eye = PaintableArea->EyePosition();
    for (std::int32_t i = 1; i <= BackupMesh.NumOfPoints(); ++i) {
        const SimpBackup::Point &p = BackupMesh.Points[static_cast<std::size_t>(i)];
        // The unreduced triangle's own plane: the working table may hold a reduced mesh.
        if (IgnoreBckFaced && !BackupMesh.PointTris.Any(i, [&](std::int32_t t) {
                const Plane4 &pl = element(BackupMesh.Triangles, t).Plane;
                return pl[0] * eye[0] + pl[1] * eye[1] + pl[2] * eye[2] + pl[3] > 0;
            }))
            continue;
        std::int32_t x = 0, y = 0;
        if (PaintableArea->Project(p.Pos, x, y) != 0) continue;
        if (x >= r.MinX && x <= r.MaxX && y >= r.MinY && y <= r.MaxY) in.push_back(i);
    }
    return in;
}

void SurfSimpli::SelectPtsInRect(const RectBounds &r, bool IgnoreBckFaced) {
    std::vector<std::int32_t> in = PtsInRect(r, IgnoreBckFaced);
    ResetPtSelection();
    for (std::int32_t p : in) AppendSelected(p);
}

void SurfSimpli::AddPtsInRectToSelection(const RectBounds &r, bool IgnoreBckFaced) {
    for (std::int32_t p : PtsInRect(r, IgnoreBckFaced)) AppendSelected(p);
}

void SurfSimpli::RemovePtsInRectFromSelection(const RectBounds &r, bool IgnoreBckFaced) {
    // One pass over the list for the whole rectangle: the survivors keep their order.
    bool any = false;
    for (std::int32_t p : PtsInRect(r, IgnoreBckFaced)) any = SelPos.erase(p) != 0 || any;
    if (!any) return;
    std::vector<std::int32_t> kept;
    kept.reserve(SelPos.size());
    for (std::int32_t p : SelPtIndxs)
        if (SelPos.count(p)) kept.push_back(p);
    SelPtIndxs = std::move(kept);
    for (std::size_t i = 0; i < SelPtIndxs.size(); ++i) SelPos[SelPtIndxs[i]] = i;
}

void SurfSimpli::SelectMultiplePoints(std::int32_t RectPt1x, std::int32_t RectPt1y, std::int32_t RectPt2x,
                                      std::int32_t RectPt2y, bool IgnoreBckFaced, SelMode mode) {
    RectBounds r = GetRectBounds(RectPt1x, RectPt1y, RectPt2x, RectPt2y);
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

void SurfSimpli::DrawSelectedPts() {
    for (std::int32_t p : SelPtIndxs)
        if (p > 0 && p <= Mesh.NumOfPoints() && Mesh.Points[static_cast<std::size_t>(p)].Valid) DisplayPoint(p);
}

}  // namespace braxel::reduction
