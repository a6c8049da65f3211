#pragma once
// Framing the selection: a viewport's camera is aimed at the selection and moved along its view
// until the farthest projected corner of the selection's box lies a third of the viewport's
// diagonal from its centre; and aiming the focused viewport at the selection without moving it.
#include <array>
#include <cstdint>
#include <functional>

#include "geometry/maths.h"

namespace braxel {

class Viewports;
class NavCamera;
struct ShellWorldState;

using Box = std::array<double, 6>;  // minimum x, y, z, then maximum x, y, z

// What the framing reads of the selection and the edit mode; the selection issue wires it. Empty
// hooks read as: no edit mode, nothing selected in it, centres at the origin.
struct ZoomSelection {
    std::function<bool()> point_editing, polygon_editing;
    std::function<int()> NumOfSelPts, NumOfSelPols;
    std::function<maths::Vec3()> SelPtsAvgCenter, SelPolsAvgCenter, SelObjsAvgCenter, TrackCenter;
    // The box of the selected points, or of the points of the selected polygons (edit modes).
    std::function<Box()> edit_points_box;
    // The selection's box for kinds other than a group or the whole world (tracks, multiple).
    std::function<bool(int type, std::uint32_t handle, Box &box)> selection_box;
};

// Squared pixel distance of a point from the centre of a viewport of a size.
double GetSqrDistFrmCntrOfScreen(const std::array<int, 2> &pt, double width, double height);

class ZoomExtents {
public:
    ZoomExtents(Viewports &views, ShellWorldState &world) : views_(views), world_(world) {}

    ZoomSelection Selection;

    void ZoomExtentAll();
    void ZoomExtentSingle(int index);
    void CenterObjInView();
    void GetSelObjsBoundingBx(Box &box);

private:
    void aim(int index);
    // Aims at a selected camera, light, track or multiple selection; false for other kinds.
    bool aim_at_other(NavCamera &c, int type, std::uint32_t selected);
    // One fitting pass; false when the command stops.
    bool fit(int index, Box &box, bool second_pass);

    Viewports &views_;
    ShellWorldState &world_;
};

}  // namespace braxel
