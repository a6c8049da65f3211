/*
 * Pushes the vertices of a working copy along one axis by the brightness of a picture laid across
 * the other two. The handlers for picture, axis and strength store their setting and call
 * Displace, which remakes the copy and runs DisplacePass on it with a DisplaceSampler built from
 * the bitmap. Form_Load has to open the dialog first, since Displace and Form_Unload do nothing
 * while open_ is false. The strength is kept as text and parsed at each use.
 */
#include "deform/displace_dialog.h"

#include <algorithm>
#include <cmath>

#include "deform/value_text.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "gizmo/transform_parameters.h"
#include "locale/locale_resources.h"
#include "viewports/entity_helpers.h"

namespace braxel {

using maths::Vec3;

double displace_fraction(double value, double min, double extent) {
    // A flat box would divide by zero. Otherwise a value of 3 with min 1 and extent 4 gives (3 -
    // 1) / 4 = 0.5.
    if (extent == 0 || !std::isfinite(extent)) return 0;
    return (value - min) / extent;
}

double DisplaceSampler::sample(double u, double v) const {
    if (!usable()) return 0;
    auto pixel = [](double at, int size) {
        // With size 4, a place of 0.5 gives pixel 2, and 1.0 gives 4, which the upper clamp brings
        // back to 3.
        double p = std::nearbyint(static_cast<double>(size) * at);  // halves to even
        // Written as a negation so that a NaN also becomes 0 before the cast to an index.
        if (!(p >= 0)) p = 0;
        if (p > size - 1) p = size - 1;
        return static_cast<std::size_t>(p);
    };
    std::size_t px = pixel(u, W), py = pixel(v, H);
    unsigned char index = M[px + py * static_cast<std::size_t>(W)];
    return index < brightness.size() ? brightness[index] : 0;
}

void DisplaceDialog::DisplaceGrp(const std::function<void()> &show) {
    trap_report("Form1", "DisplaceGrp", [&] {
        if (w_.Selection.CurrSelEntityType != kEntityGroup) {
            if (w_.Inform) w_.Inform(message(63), message(88));
            return;
        }
        if (show) show();
    });
}

void DisplaceDialog::Form_Load() {
    trap_report("formDisplace", "Form_Load", [&] {
        txtStrength = "0.0";
        StrengthEnabled = false;
        cmdBitmapCaption = message(30);
        opnDir = 2;
        updwnStrength = 0;
        // Without a world the controls above are reset, but open_ is not set and no working copy
        // is opened.
        if (!w_.WorldLoaded) return;
        DisplaceBitmap = 0;
        Strength = "0";
        StrengthStep = 0.000001;
        Recomputations = 0;
        open_ = true;
        copy_.open();
        w_.repaint();
    });
}

// Text that is no finite number counts as 0, for which Displace makes no copy.
double DisplaceDialog::strength() const {
    double s = 0;
    return finite_number(Strength, s) ? s : 0;
}

void DisplaceDialog::cmdBitmap_Click() {
    trap_report("formDisplace", "cmdBitmap_Click", [&] {
        std::string path = choose_bitmap ? choose_bitmap() : std::string();
        // A cancelled choice leaves the present picture, caption and strength as they are.
        if (path.empty()) return;
        DisplaceBitmap = engine::bitmap_load(path, -1);
        // A picture without pixels is no picture to displace by.
        if (DisplaceBitmap && (engine::bitmap_width(DisplaceBitmap) <= 0 || engine::bitmap_height(DisplaceBitmap) <= 0 ||
                               !engine::bitmap_memory(DisplaceBitmap)))
            DisplaceBitmap = 0;
        if (DisplaceBitmap) {
            StrengthEnabled = true;
            // Either kind of slash ends the folder part: "maps/hill.bmp" shows as "hill.bmp", and
            // a bare name is shown whole.
            std::size_t slash = path.find_last_of("/\\");
            cmdBitmapCaption = slash == std::string::npos ? path : path.substr(slash + 1);
            Displace();
            return;
        }
        if (w_.Inform) w_.Inform(message(109), app_locale().AppTitle);
        cmdBitmapCaption = message(30);
        StrengthEnabled = false;
    });
}

void DisplaceDialog::opnDir_Click(int index) {
    trap_report("formDisplace", "opnDir_Click", [&] {
        if (index < 0 || index > 2) return;
        opnDir = index;
        Displace();
    });
}

// Each step is 1.5 times the last, 0.000001, 0.0000015, 0.00000225, until updwnStrength_MouseUp
// sets it back. Three upward steps from 0 thus add up to 0.00000475, before any rounding by
// dialog_number.
void DisplaceDialog::updwnStrength_Change(int value) {
    trap_report("formDisplace", "updwnStrength_Change", [&] {
        if (value == 0) return;
        double next = (value > 0 ? 1 : -1) * StrengthStep + strength();
        if (std::isfinite(next)) Strength = dialog_number(next);
        StrengthStep *= 1.5;
        // Repeated growth can overflow to infinity; the step then starts small again.
        if (!std::isfinite(StrengthStep)) StrengthStep = 0.000001;
        txtStrength = Strength;
        updwnStrength = 0;
        Displace();
    });
}

void DisplaceDialog::updwnStrength_MouseUp() { StrengthStep = 0.000001; }

void DisplaceDialog::txtStrength_KeyPress(int key) {
    if (key == 13) txtStrength_LostFocus();
}

void DisplaceDialog::txtStrength_LostFocus() {
    trap_report("formDisplace", "txtStrength_LostFocus", [&] {
        double v = 0;
        if (finite_number(txtStrength, v)) {
            Strength = txtStrength;
            LastValidStrength = txtStrength;
            Displace();
        } else {
            // A non-number, or one too large to be finite, gives way to the text accepted last.
            txtStrength = Strength = LastValidStrength;
        }
    });
}

// Only a pointer to the pixels is taken, so the bitmap must stay loaded while the sampler is in
// use.
DisplaceSampler DisplaceSampler::of(std::uint32_t bitmap) {
    DisplaceSampler sampler;
    sampler.W = engine::bitmap_width(bitmap);
    sampler.H = engine::bitmap_height(bitmap);
    sampler.M = engine::bitmap_memory(bitmap);
    sampler.brightness.assign(256, 0);
    for (int i = 0; i < 256; ++i) {
        unsigned char r = 0, g = 0, b = 0;
        // A palette index the engine reports as failed keeps brightness 0. The divisor is 3 * 255,
        // so white gives 1 and pure red 255 / 765, a third.
        if (engine::bitmap_index_to_rgb(bitmap, i, &r, &g, &b) == 0)
            sampler.brightness[static_cast<std::size_t>(i)] = (r + g + b) / 765.0;
    }
    return sampler;
}

void DisplacePass(std::uint32_t work, const DisplaceSampler &sampler, int axis, double strength) {
    if (!sampler.usable()) raise_error(5, message(109));
    // The welded sets: every point of the copy read once, then the points at exactly one place
    // brought together by sorting them by place (a flat pass, no table of sets).
    struct At {
        Vec3 p;
        std::uint32_t point;
    };
    std::vector<At> points;
    for (std::uint32_t poly = engine::group_first_polygon(work); poly; poly = engine::group_next_polygon(work, poly))
        for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt)) {
            At a{{}, pt};
            engine::point_xyz(pt, a.p.data());
            points.push_back(a);
        }
    std::sort(points.begin(), points.end(), [](const At &x, const At &y) { return x.p < y.p; });
    double box[6] = {0, 0, 0, 0, 0, 0};
    // The box is measured once, before any point moves, so all fractions refer to the undisplaced
    // shape.
    engine::group_bounding_box(work, box);
    // An axis outside 0 to 2 counts as 2. The picture spans the other two, u along f and v along
    // g: axis 0 gives 1 and 2, axis 1 gives 0 and 2, axis 2 gives 0 and 1.
    const int a = axis >= 0 && axis < 3 ? axis : 2;
    const int f = a == 0 ? 1 : 0, g = a == 2 ? 1 : 2;
    for (std::size_t i = 0; i < points.size();) {
        // After the sort equal places lie side by side, so the points from i up to end form one
        // welded set. It is sampled once and its points all get the same new place, which keeps
        // polygons joined there.
        std::size_t end = i + 1;
        while (end < points.size() && points[end].p == points[i].p) ++end;
        Vec3 p = points[i].p;
        double u = displace_fraction(p[f], box[f], box[3 + f] - box[f]);
        double v = displace_fraction(p[g], box[g], box[3 + g] - box[g]);
        // Strength 2 over brightness 0.5 moves the set by 1; a negative strength moves it the
        // other way.
        p[a] += strength * sampler.sample(u, v);
        for (std::size_t k = i; k < end; ++k) engine::point_set_xyz(points[k].point, p.data());
        i = end;
    }
}

void DisplaceDialog::displace_copy(std::uint32_t work) {
    DisplacePass(work, DisplaceSampler::of(DisplaceBitmap), opnDir, strength());
    // The planes and whatever else the engine derives from the points follow them.
    ValidateGroupPolygons(work);
}

void DisplaceDialog::Displace() {
    trap("formDisplace", "Displace", [&] {
        if (!open_ || strength() == 0 || !DisplaceBitmap) return;
        ++Recomputations;
        // The copy is displaced inside remake, before its node is added and the welded points are
        // rebuilt, so the rebuilt list sees the moved points. WorkGrp is read only after remake
        // has finished.
        copy_.remake(engine::group_copy_made_of_triangles, [this](std::uint32_t work) { displace_copy(work); });
        copy_.add_node();
        TransformWorld::run(w_.BuildWeldedPointsList, copy_.WorkGrp);
        w_.repaint();
    });
}

void DisplaceDialog::Form_Unload() {
    trap_report("formDisplace", "Form_Unload", [&] {
        if (!open_) return;
        // Cleared first, so a second unload returns at once and a late Displace does nothing.
        open_ = false;
        if (copy_.WorkGrp) copy_.keep();
        else copy_.cancel();
    });
}

}  // namespace braxel
