#pragma once
// The bend deformer as plain logic: the extent of the selected group along an axis is wrapped
// round a circular arc whose ends turn through the angle, towards the direction across the axis.
// The source group stays untouched: a working copy is remade and bent at every recomputation. Ok
// keeps the copy (recorded as a replacement, code 22); Cancel, Esc and the close box bring the
// source back. A recomputation never runs inside another: a step arriving meanwhile is kept and
// the latest values are computed once the running one ends; a close waits for it too.
#include <cstdint>
#include <functional>
#include <string>

#include "deform/deform_world.h"
#include "deform/working_copy.h"
#include "geometry/maths.h"

namespace braxel {

// A spin box's value between its bounds; a step past one end gives the other (both ways).
struct SpinValue {
    double Min = 0, Max = 0, Value = 0, Increment = 1;
    void step(int direction);
    // A typed or dragged value; outside the bounds it wraps as a step would. False when refused.
    bool set(double value);
};

// The bend of one point about the reference point `r`: axis `a` (0 X, 1 Y, 2 Z), signed radius
// `rho` (the extent over the angle in radians), direction (`cd`, `sd`) across the axis.
maths::Vec3 BendPoint(const maths::Vec3 &p, const maths::Vec3 &r, int a, double rho, double cd, double sd);

// Bends every point of the group's enabled polygons in place (no revalidation): angle and direction
// in degrees; an angle of 0 or a flat extent along the axis leaves it.
void BendPass(std::uint32_t group, int axis, double angle_degrees, double direction_degrees);

class BendDialog {
public:
    explicit BendDialog(DeformWorld &world) : w_(world), copy_(world) {}

    // The controls (design state at every load).
    int opnAlongAxis = 0;
    bool chkInteractive = false;
    SpinValue spnAng{-10000, 10000, 0, 1}, spnDir{0, 360, 0, 1};

    std::string Tag;  // "OK" once Ok is pressed
    int Recomputations = 0;
    std::function<void()> close;

    const WorkingCopy &copy() const { return copy_; }

    // Opens the dialog through `show` for a single selected group, else message 63.
    void BendGrp(const std::function<void()> &show);
    void Form_Load();
    void Form_Unload();
    void cmdOk_Click();
    void cmdCancel_Click();
    // Events of the two spin boxes (0 spnAng, 1 spnDir), the value already in the control.
    void spn_Changed(int which);
    void spn_MouseUp(int which);
    void spn_ChangedStatic(int which);

    // The recomputation.
    void Bend();

private:
    void bend_once();
    void handler(const char *name, const std::function<void()> &body);
    DeformWorld &w_;
    WorkingCopy copy_;
    bool open_ = false, busy_ = false, again_ = false, close_waiting_ = false;
};

}  // namespace braxel
