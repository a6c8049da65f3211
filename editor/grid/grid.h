#pragma once
// The construction grid of one viewport: a square patch of grey lines, with the two world axes in
// black, in the coordinate plane through the origin that the viewport's camera faces; its spacing
// is the power of ten that splits the visible extent into fewer than LineDensity intervals. The
// grid also maps the pointer to its plane and snaps it to the nearest line crossing.
#include <cstdint>
#include <string>

#include "geometry/maths.h"

namespace braxel {

class Viewports;
class MainFormView;

// The four pens of the grid, owned by the main window.
struct GridPens {
    std::uint32_t lines = 0;  // grey, width 1
    std::uint32_t axes = 0;   // black, width 1
    std::uint32_t marker = 0; // green, width 2
    std::uint32_t cross = 0;  // white, width 1
};

// The spacing for a raw spacing: the smallest of 1, 10, 100, ... above it, at most 10^10.
double RoundGridSize(double raw);
// The grid plane a viewing direction faces (0 z = 0, 1 x = 0, 2 y = 0) and whether it faces it
// squarely (an axis view) rather than obliquely.
int GridPlaneFor(const maths::Vec3 &direction, bool &axis_view);
// A line density as the grid keeps it: a stored value outside 20 to 80 (or not a number) would
// give an empty or an endless grid, so it is held to that range (40 when not a number).
std::int32_t HeldLineDensity(double density);

class Grid {
public:
    Grid(Viewports &views, MainFormView &status, const GridPens &pens, double line_density, int index = 0);

    bool GridOff = false;
    bool SnapOff = false;
    std::int32_t myIndx = 0;

    void Initialize(std::int32_t index) { myIndx = index; }
    void Draw(int Index, bool DrawSnpPt);
    void ToggleVisibility();
    void ToggleSnap() { SnapOff = !SnapOff; }
    double GetGridSize(int Index);
    void Snap(std::int32_t x, std::int32_t y, maths::Vec3 &SnapToPt);

    std::int32_t LineDensity() const { return line_density_; }
    void SetLineDensity(double density) { line_density_ = HeldLineDensity(density); }
    double GridSize() const { return grid_size_; }
    const maths::Vec3 &GridCenter() const { return grid_center_; }
    int GridPlane() const { return grid_plane_; }
    const maths::Vec3 &SnapPt() const { return snap_pt_; }
    bool SnapPtValid() const { return snap_pt_valid_; }

private:
    struct Patch {
        int plane = 0;
        bool axis_view = true;
        maths::Vec3 centre{0, 0, 0};
        double extent = 0;
    };
    // Plane, spacing and centre from the viewport's camera; the plane is kept only when visible.
    Patch measure();
    void draw_lines(const Patch &patch);
    void DrawGridLine(const maths::Vec3 &a, const maths::Vec3 &b);
    void DrawSnapPoint();
    void ShowSnapCoordinates(const maths::Vec3 &point);

    Viewports &views_;
    MainFormView &status_;
    GridPens pens_;
    std::int32_t line_density_;
    double grid_size_ = 0;
    maths::Vec3 grid_center_{0, 0, 0};
    int grid_plane_ = 0;
    maths::Vec3 snap_pt_{0, 0, 0};
    bool snap_pt_valid_ = false;
};

}  // namespace braxel
