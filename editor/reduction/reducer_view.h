#pragma once
// The reducer as the reduction dialog shows it: the inspection overlays drawn over the preview
// through a drawing surface, and the points picked by a rectangle of preview pixels. The reducer
// itself (reduction/core/surf_simpli.h) knows neither: this reads its tables and sets its
// selected points through its public calls.
#include <array>
#include <cstdint>
#include <vector>

#include "reduction/core/surf_simpli.h"

namespace braxel::reduction {

// The five pens of the inspection display.
enum class SimpPen { Red2, Green2, Blue1, Blue2, Yellow2 };

// The surface the inspection display draws on: positions projected through the current camera,
// the pen selected into the rendered picture's DC, the surface's colour and line width.
class SimpCanvas {
public:
    virtual ~SimpCanvas() = default;
    // 0 for a position in front of the camera and inside the window; x, y the pixel either way
    // ((0, 0) when the projection failed).
    virtual std::int32_t Project(const Pos3 &pos, std::int32_t &x, std::int32_t &y) = 0;
    // Selects a pen, answering the object it replaced; SelectBack puts that object back.
    virtual std::uint32_t SelectPen(SimpPen pen) = 0;
    virtual void SelectBack(std::uint32_t kept) = 0;
    virtual void SetForeColor(std::int32_t rgb) = 0;  // red + 256 · green + 65536 · blue
    virtual void SetDrawWidth(std::int32_t width) = 0;
    virtual void Ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) = 0;
    virtual void MoveTo(std::int32_t x, std::int32_t y) = 0;
    virtual void LineTo(std::int32_t x, std::int32_t y) = 0;
    virtual void Polygon(const std::array<std::int32_t, 6> &xy) = 0;  // three corners, closed
    virtual bool WorldLoaded() = 0;
    // The position of the current camera's eye, which the selection's backface test looks from.
    virtual Pos3 EyePosition() { return {}; }
};

// How a rectangle changes the selected points: Ctrl held adds, else Shift held removes, else the
// rectangle's points replace the selection.
enum class SelMode { Replace, Add, Remove };
inline SelMode SelModeFromKeys(bool ctrl, bool shift) {
    return ctrl ? SelMode::Add : shift ? SelMode::Remove : SelMode::Replace;
}

// A rectangle of preview pixels with its corners ordered.
struct RectBounds {
    std::int32_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool operator==(const RectBounds &) const = default;
};

class ReducerView : public SurfSimpli {
public:
    void SetPaintableAreaDC(SimpCanvas *area) { PaintableArea = area; }

    // Selects, adds or removes the unreduced points that project into the rectangle between the
    // two corners (a click covers the 5 x 5 pixels around it) through the drawing surface's
    // camera, then draws the selection. With IgnoreBckFaced a point counts only when one of its
    // triangles faces the eye. The mode is the modifier keys' at the call.
    void SelectMultiplePoints(std::int32_t RectPt1x, std::int32_t RectPt1y, std::int32_t RectPt2x,
                              std::int32_t RectPt2y, bool IgnoreBckFaced, SelMode mode);
    static RectBounds GetRectBounds(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void SelectPtsInRect(const RectBounds &r, bool IgnoreBckFaced);
    void AddPtsInRectToSelection(const RectBounds &r, bool IgnoreBckFaced);
    void RemovePtsInRectFromSelection(const RectBounds &r, bool IgnoreBckFaced);

    // The overlays.
    void DisplayTriAndAssEdges(std::int32_t Tri);
    void DisplayEdgeAndAssTris(std::int32_t Edg);
    void DisplayPtAssEdgsAndAssTris(std::int32_t PtIndx);
    void Pt_DisplayAssociatedTris(std::int32_t PtIndx);
    void Pt_DisplayAssociatedEdges(std::int32_t PtIndx);
    void DisplayPoint(std::int32_t PtIndx);
    void DisplayEdge(std::int32_t Edg, bool UseBlue);
    void DisplayTri(std::int32_t Tri);
    void DisplayMinCostEdge();
    void DrawAllBorderEdges();
    void DisplayAffectedEdges();
    void DrawSelectedPts();

private:
    // The backup's points, in ascending order, that lie in the rectangle.
    std::vector<std::int32_t> PtsInRect(const RectBounds &r, bool IgnoreBckFaced);
    void DisplayEdgeTarget(std::int32_t e);
    void ShapeStyle(std::int32_t rgb, std::int32_t width);

    SimpCanvas *PaintableArea = nullptr;
};

}  // namespace braxel::reduction
