/*
 * Bends a working copy of the selected group round an arc and lets the user keep or drop it. Spin
 * box events lead to Bend, which remakes the copy from the source and passes it through BendPass
 * and BendPoint. Flags shared by Bend and the closing handlers hold back a nested recomputation or
 * a close until the running one has ended.
 */
#include "deform/bend_dialog.h"

#include <cmath>

#include "engine/world_calls.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "viewports/entity_helpers.h"

namespace braxel {

using maths::Vec3;

namespace {
constexpr double kPi = 3.14159265358979;
}  // namespace

void SpinValue::step(int direction) {
    double v = Value + (direction >= 0 ? Increment : -Increment);
    // Wraps to the opposite bound and drops the excess: with bounds 0 and 360, a step of 1 up from
    // 360 gives 0, and one down from 0 gives 360.
    if (v > Max) v = Min;
    else if (v < Min) v = Max;
    Value = v;
}

bool SpinValue::set(double value) {
    // NaN would pass both bound tests below, as its comparisons are false.
    if (!std::isfinite(value)) return false;
    if (value > Max) value = Min;
    else if (value < Min) value = Max;
    Value = value;
    return true;
}

// `rho` must not be 0. Since h is pi minus theta, sin(h) equals sin(theta) and cos(h) + 1 equals 1
// - cos(theta), so a point level with `r` along the axis stays put. With r at the origin, axis X,
// rho 10, cd 1 and sd 0, the point (15.708, 0, 0) has theta of about pi/2 and lands near (10, 10,
// 0).
Vec3 BendPoint(const Vec3 &p, const Vec3 &r, int a, double rho, double cd, double sd) {
    const int u = a == 0 ? 1 : 0, v = a == 2 ? 1 : 2;
    Vec3 d{p[0] - r[0], p[1] - r[1], p[2] - r[2]};
    double theta = d[a] / rho, h = kPi - theta;
    // The offset along the bend direction: the projection of the cross offsets, for every point.
    double m = d[u] * cd + d[v] * sd;
    // Points offset towards the bend direction turn on a smaller radius: with rho 10 and an offset
    // of 2 it is 8.
    double l = rho - m;
    Vec3 n{};
    n[a] = l * std::sin(h) + r[a];
    n[u] = (std::cos(h) + 1) * l * cd + r[u] + d[u];
    n[v] = (std::cos(h) + 1) * l * sd + r[v] + d[v];
    return n;
}

void BendDialog::BendGrp(const std::function<void()> &show) {
    trap_report("Form1", "BendGrp", [&] {
        if (!w_.WorldLoaded) return;
        if (w_.Selection.CurrSelEntityType != kEntityGroup) {
            if (w_.Inform) w_.Inform(message(63), message(89));
            return;
        }
        if (show) show();
    });
}

void BendDialog::Form_Load() {
    trap_report("formBend", "Form_Load", [&] {
        opnAlongAxis = 0;
        chkInteractive = false;
        spnAng.Value = spnDir.Value = 0;
        Tag.clear();
        Recomputations = 0;
        busy_ = again_ = close_waiting_ = false;
        open_ = true;
        copy_.open();
        // Without a step function the first copy is shown unbent.
        copy_.remake(engine::group_duplicate_tree, nullptr);
        w_.repaint();
    });
}

void BendPass(std::uint32_t work, int axis, double angle_degrees, double direction_degrees) {
    const double a = angle_degrees * kPi / 180, dir = direction_degrees * kPi / 180;
    if (a == 0 || !std::isfinite(a) || !std::isfinite(dir)) return;
    Vec3 r{};
    double box[6] = {0, 0, 0, 0, 0, 0};
    // The reference point and box are read before the loop, so one radius serves the whole pass
    // although the points move.
    engine::group_rotate_reference_point(work, r.data());
    engine::group_bounding_box(work, box);
    const double extent = box[3 + axis] - box[axis];
    // The sign of the angle carries over to the radius and so sets the side of the bend. An extent
    // of 20 at 90 degrees gives 20 / 1.5708, about 12.73.
    const double rho = extent / a;
    if (rho == 0 || !std::isfinite(rho)) return;
    const double cd = std::cos(dir), sd = std::sin(dir);
    for (std::uint32_t p = engine::group_first_polygon(work); p; p = engine::group_next_polygon(work, p))
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
            Vec3 at{};
            engine::point_xyz(pt, at.data());
            Vec3 n = BendPoint(at, r, axis, rho, cd, sd);
            engine::point_set_xyz(pt, n.data());
        }
}

// Each run starts from a new copy of the source, so successive angles replace one another instead
// of adding up.
void BendDialog::bend_once() {
    ++Recomputations;
    const int axis = opnAlongAxis >= 0 && opnAlongAxis < 3 ? opnAlongAxis : 0;
    copy_.remake(engine::group_duplicate_tree, [&](std::uint32_t work) {
        if (spnAng.Value == 0) return;
        BendPass(work, axis, spnAng.Value, spnDir.Value);
        ValidateGroupPolygons(work);
    });
}

void BendDialog::Bend() {
    trap("formBend", "Bend", [&] {
        if (!open_) return;
        if (busy_) {
            again_ = true;  // the latest values once the running one ends
            return;
        }
        busy_ = true;
        // The destructor clears the busy flag even when an exception leaves the loop; otherwise
        // later steps would only be noted and never computed.
        struct Release {
            bool &flag;
            ~Release() { flag = false; }
        } release{busy_};
        // A step that arrives meanwhile (from the repaint, say) is computed once this one ends.
        do {
            again_ = false;
            bend_once();
            w_.repaint();
        } while (again_);
    });
    // Must follow the trapped block, where the busy flag has been released: Form_Unload does
    // nothing while it is set.
    if (close_waiting_ && !busy_) {
        close_waiting_ = false;
        if (close) close();
    }
}

void BendDialog::handler(const char *name, const std::function<void()> &body) { trap_report("formBend", name, body); }

void BendDialog::spn_Changed(int) {
    handler("spn_Changed", [&] {
        if (chkInteractive) Bend();
    });
}

void BendDialog::spn_MouseUp(int) {
    handler("spn_MouseUp", [&] {
        if (!chkInteractive) Bend();
    });
}

void BendDialog::spn_ChangedStatic(int) {
    handler("spn_ChangedStatic", [&] { Bend(); });
}

void BendDialog::cmdOk_Click() {
    handler("cmdOk_Click", [&] {
        if (!open_) return;
        // Set before the busy test, so that a postponed close still counts as Ok in Form_Unload.
        Tag = "OK";
        if (busy_) {
            close_waiting_ = true;
            return;
        }
        if (close) close();
    });
}

void BendDialog::cmdCancel_Click() {
    handler("cmdCancel_Click", [&] {
        if (!open_) return;
        if (busy_) {
            close_waiting_ = true;
            return;
        }
        if (close) close();
    });
}

void BendDialog::Form_Unload() {
    handler("Form_Unload", [&] {
        if (!open_ || busy_) return;
        open_ = false;
        // Ok with a copy keeps it; Ok after a failed recomputation (no copy) acts as Cancel.
        if (Tag == "OK" && copy_.WorkGrp) copy_.keep();
        else copy_.cancel();
    });
}

}  // namespace braxel
