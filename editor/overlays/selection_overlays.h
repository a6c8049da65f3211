#pragma once
// The overlays a viewport paint draws after the grid: the outline of the selected group or groups
// (boxes or wireframes), the transform gizmo of the selection, and the points of the selected
// group while points are edited. Each puts back the pen it found, also when drawing fails.
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/painters.h"

namespace braxel {

class Viewports;
struct ShellWorldState;

class SelectionOverlays {
public:
    SelectionOverlays(Viewports &views, ShellWorldState &world, const bool &bnd_box_mode, std::uint32_t white_pen,
                      std::uint32_t blue_pen);

    // The selection's state that other issues own; empty hooks read as "not hidden", "no boxes",
    // "not editing points" and "no gizmo".
    std::function<bool(std::uint32_t)> IsGrpHidden, IsCamHidden, IsLightHidden;
    std::function<std::vector<BoundingBox *>()> MultipleBoxes;  // one box per group of a multiple selection
    std::function<bool()> PointEditing;
    std::function<void(int viewport, std::uint32_t selected, std::uint32_t camera)> GizmoDraw;

    BoundingBox SelGrpBndBox;
    Wireframe WireframeDrawer;

    void DrawBDBoxOrWire(int Index);
    void DrawGizmo(int Index);
    void DrawPoints(int Index);
    // The three in the paint's order.
    void Paint(int Index);

private:
    static bool ask(const std::function<bool(std::uint32_t)> &hidden, std::uint32_t h) { return hidden && hidden(h); }

    Viewports &views_;
    ShellWorldState &world_;
    const bool &bnd_box_mode_;
    std::uint32_t white_pen_, blue_pen_;
};

}  // namespace braxel
