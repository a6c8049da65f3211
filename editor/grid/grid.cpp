/*
 * Draws one viewport's construction grid and snaps the pointer to it. measure() derives plane,
 * centre and spacing from the viewport's camera; Draw() paints from them and stores the snapped
 * centre, and Snap() reuses the stored spacing, centre and plane, so snapping matches the last
 * paint. The point Snap() leaves in snap_pt_ is painted by a later Draw(). With the grid hidden
 * the spacing and centre still follow the camera, while grid_plane_ keeps its last visible value.
 */
#include "grid/grid.h"

#include <algorithm>
#include <cmath>

#include <vxplatform/gdi.h>
#include <vxplatform/numbers.h>

#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "geometry/draw_line.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "host/main_form_view.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {

using maths::Vec3;

// The world point of plane coordinates (u, v); the perpendicular coordinate is 0.
Vec3 plane_point(int plane, double u, double v) {
    switch (plane) {
    case 1: return {0, u, v};  // x = 0: (y, z)
    case 2: return {u, 0, v};  // y = 0: (x, z)
    default: return {u, v, 0}; // z = 0: (x, y)
    }
}
double u_of(int plane, const Vec3 &p) { return plane == 0 || plane == 2 ? p[0] : p[1]; }
double v_of(int plane, const Vec3 &p) { return plane == 0 ? p[1] : p[2]; }

maths::Plane plane_equation(int plane) {
    switch (plane) {
    case 1: return {1, 0, 0, 0};
    case 2: return {0, 1, 0, 0};
    default: return {0, 0, 1, 0};
    }
}

// Rounds to the nearest multiple of size, with ties going to the even multiple: for size 10, 25
// gives 20 and 35 gives 40.
double snapped(double value, double size) { return round_half_even(value / size) * size; }

}  // namespace

double RoundGridSize(double raw) {
    // Starts at 0.1 so that the first pass tests 1. A raw value of 3 goes to 10, and exactly 10
    // goes on to 100 because the test is >=. The x <= 1e9 bound ends the loop for huge or infinite
    // input, at 1e10.
    double x = 0.1;
    do {
        x *= 10;
    } while (raw >= x && x <= 1e9);
    return x;
}

int GridPlaneFor(const Vec3 &direction, bool &axis_view) {
    auto square = [](double c) {
        // Five decimals absorb small errors in the camera's direction: 0.999996 counts as square,
        // 0.99998 does not.
        double r = round_half_even(c, 5);
        return r == -1 || r == 1;
    };
    axis_view = true;
    if (square(direction[0])) return 1;
    if (square(direction[1])) return 2;
    if (square(direction[2])) return 0;
    axis_view = false;
    return 0;
}

std::int32_t HeldLineDensity(double density) {
    // std::clamp passes a NaN through, and converting a NaN to an integer is undefined, so it is
    // caught first.
    if (std::isnan(density)) return 40;
    return static_cast<std::int32_t>(round_half_even(std::clamp(density, 20.0, 80.0)));
}

Grid::Grid(Viewports &views, MainFormView &status, const GridPens &pens, double line_density, int index)
    : myIndx(index), views_(views), status_(status), pens_(pens), line_density_(HeldLineDensity(line_density)) {}

Grid::Patch Grid::measure() {
    std::uint32_t cam = element(views_.ViewportCams, myIndx).lngSceneCamera;
    Vec3 dir{0, 0, 0}, loc{0, 0, 0};
    engine::camera_direction(cam, dir.data());
    engine::camera_location(cam, loc.data());
    Patch p;
    p.plane = GridPlaneFor(dir, p.axis_view);
    Vec3 ahead = loc;
    maths::add_vector(ahead, dir);
    // A view axis parallel to the plane leaves the centre at the origin.
    maths::IntersectionOfLineAndPlane(loc, ahead, plane_equation(p.plane), p.centre);
    double dist = 0;
    if (!p.axis_view) dist = maths::GetDistBetwPts(loc, p.centre);
    else dist = p.plane == 1 ? loc[0] : p.plane == 2 ? loc[1] : loc[2];
    double zoom = engine::camera_zoom(cam);
    // The distance is negative in an axis view when the camera is on the negative side of the
    // plane, so the sign is dropped here.
    p.extent = std::fabs(zoom * dist * 1.2 * maths::kPi / 180);
    // A camera far beyond the numbers' range would give an endless patch: an overflow instead.
    grid_size_ = RoundGridSize(checked_divide(p.extent, line_density_));
    return p;
}

void Grid::draw_lines(const Patch &p) {
    const double g = grid_size_, half = p.extent / 2;
    double cu = u_of(p.plane, p.centre), cv = v_of(p.plane, p.centre);
    // Both ends are multiples of the spacing, so the lines stay fixed in the world as the camera
    // pans. With centre 12, extent 50 and spacing 10 the ends -13 and 37 become -10 and 40, which
    // gives six lines.
    double u0 = snapped(cu - half, g), u1 = snapped(cu + half, g);
    double v0 = snapped(cv - half, g), v1 = snapped(cv + half, g);
    for (double u = u0; u <= u1; u += g) DrawGridLine(plane_point(p.plane, u, v0), plane_point(p.plane, u, v1));
    for (double v = v0; v <= v1; v += g) DrawGridLine(plane_point(p.plane, u0, v), plane_point(p.plane, u1, v));
    vxp::select_object(views_.RenderDC, pens_.axes);
    // An oblique view draws an axis only if it runs strictly inside the patch; an axis view draws
    // it even when it lies outside.
    if (p.axis_view || (v0 < 0 && v1 > 0)) DrawGridLine(plane_point(p.plane, u0, 0), plane_point(p.plane, u1, 0));
    if (p.axis_view || (u0 < 0 && u1 > 0)) DrawGridLine(plane_point(p.plane, 0, v0), plane_point(p.plane, 0, v1));
}

void Grid::Draw(int Index, bool DrawSnpPt) {
    {
        PenScope pen(views_.RenderDC, pens_.lines);
        Patch p = measure();
        if (!GridOff) {
            draw_lines(p);
            grid_plane_ = p.plane;
        }
        for (int k = 0; k < 3; ++k) grid_center_[static_cast<std::size_t>(k)] = snapped(p.centre[static_cast<std::size_t>(k)], grid_size_);
    }
    if (Index == views_.PicBoxFocused)
        status_.set_panel_text(3, message(168) + " = " + vxp::numbers::general_number(grid_size_));
    if (DrawSnpPt && snap_pt_valid_ && !SnapOff) DrawSnapPoint();
}

void Grid::ToggleVisibility() {
    GridOff = !GridOff;
    views_.UpdateCamerasSingle(myIndx);
}

double Grid::GetGridSize(int Index) {
    // The spacing is worked out by painting, so asking for it also draws the grid and may update
    // the status panel.
    Draw(Index, false);
    return grid_size_;
}

void Grid::Snap(std::int32_t x, std::int32_t y, Vec3 &SnapToPt) {
    // Before the first Draw there is no spacing yet: take it from the camera as Draw would.
    if (grid_size_ == 0) {
        Patch p = measure();
        if (!GridOff) grid_plane_ = p.plane;
        for (int k = 0; k < 3; ++k) grid_center_[static_cast<std::size_t>(k)] = snapped(p.centre[static_cast<std::size_t>(k)], grid_size_);
    }
    const double g = grid_size_;
    maths::Plane plane = plane_equation(grid_plane_);
    Vec3 P{0, 0, 0};
    if (engine::point_2d_to_plane(x, y, plane.data(), P.data()) != 0) P = {0, 0, 0};
    // Counts whole spacings from the stored centre: with spacing 10, centre 40 and P 43 the result
    // is 40. The coordinate across the plane is not written, so the caller must pass it in as 0.
    auto snap_axis = [&](std::size_t k) { SnapToPt[k] = grid_center_[k] + g * round_half_even((P[k] - grid_center_[k]) / g); };
    switch (grid_plane_) {
    case 1: snap_axis(2); snap_axis(1); break;
    case 2: snap_axis(0); snap_axis(2); break;
    default: snap_axis(0); snap_axis(1); break;
    }
    double d = maths::GetDistBetwPts(SnapToPt, P);
    // Snaps only within a third of the spacing: at spacing 10 a crossing 3.2 away is taken, and
    // one 4 away leaves the pointer's own point.
    if (g / 3 >= d && !GridOff && !SnapOff) {
        snap_pt_valid_ = true;
    } else {
        SnapToPt = P;
        snap_pt_valid_ = false;
    }
    ShowSnapCoordinates(SnapToPt);
    snap_pt_ = SnapToPt;
}

void Grid::DrawSnapPoint() {
    std::uint32_t dc = views_.RenderDC;
    PenScope pen(dc, pens_.marker);
    DrawPoint3D(snap_pt_, dc, 4);
    pen.select(pens_.cross);
    const double g = grid_size_;
    const Vec3 &s = snap_pt_;
    switch (grid_plane_) {
    case 0:
        DrawEdge3D({s[0] - g, s[1], 0}, {s[0] + g, s[1], 0}, dc);
        DrawEdge3D({s[0], s[1] - g, 0}, {s[0], s[1] + g, 0}, dc);
        break;
    case 1:
        DrawEdge3D({0, s[1], s[2] - g}, {0, s[1], s[2] + g}, dc);
        DrawEdge3D({0, s[1] - g, s[2]}, {0, s[1] + g, s[2]}, dc);
        break;
    case 2:
        DrawEdge3D({s[0] - g, 0, s[2]}, {s[0] + g, 0, s[2]}, dc);
        DrawEdge3D({s[0], 0, s[2] - g}, {s[0], 0, s[2] + g}, dc);
        break;
    default: break;
    }
}

void Grid::DrawGridLine(const Vec3 &a, const Vec3 &b) { DrawEdge3D(a, b, views_.RenderDC); }

void Grid::ShowSnapCoordinates(const Vec3 &point) {
    int decimals = app_prefs().SignificantDecimals;
    std::string text = "[ ";
    for (int k = 0; k < 3; ++k) {
        if (k) text += ", ";
        text += vxp::numbers::general_number(round_half_even(point[static_cast<std::size_t>(k)], decimals));
    }
    status_.set_panel_text(4, text + " ]");
}

}  // namespace braxel
