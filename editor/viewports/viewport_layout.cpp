/*
 * Keeps four viewports, their splitter handles and the drag bars in step with one column split and
 * one row split. A drag moves a bar only; the release hands the bar's position to the SizeControls
 * functions, which derive the rectangles around the split and then call after_apply. Where both
 * splits move together, the row goes first with SplitterHVMoving set, so after_apply runs once,
 * from the column. A resize sets the outer edges first and then places both splits again from
 * their fractions of the frame.
 */
#include "viewports/viewport_layout.h"

#include <algorithm>
#include <cmath>

#include "errors/runtime.h"

namespace braxel {
namespace {

// `v` held to [lo, hi] (lo <= hi); a value that is not a number takes `lo`.
float held(float v, float lo, float hi) { return v >= lo ? (v <= hi ? v : hi) : lo; }

// A fraction of the frame, held to [0, 1]; one that is not a number is the middle.
float usable_fraction(float f) { return f == f ? held(f, 0, 1) : 0.5f; }

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

int layout_pixels(float twips, double device_pixel_ratio) {
    double pixels = static_cast<double>(twips) / 15.0 * device_pixel_ratio;
    if (pixels != pixels) return 0;
    constexpr double kLimit = 1 << 30;  // sums and differences of two stay inside int
    // The clamp comes before the cast because converting a double outside the int range is
    // undefined. Halves go to even: 22.5 twips are 1.5 pixels and give 2, and 37.5 are 2.5 and
    // also give 2.
    return static_cast<int>(round_half_even(std::clamp(pixels, -kLimit, kLimit)));
}

PixelBox place_in_frame(const TwipRect &control, const TwipRect &F, double device_pixel_ratio) {
    float frame_width = held(F.width, 0, kMaxPanelTwips), frame_height = held(F.height, 0, kMaxPanelTwips);
    float left = held(control.left, 0, frame_width);
    // The right edge is held from `left` upwards, so a negative width collapses to zero instead of
    // turning the box round.
    float right = held(control.left + control.width, left, frame_width);
    float top = held(control.top, 0, frame_height);
    float bottom = held(control.top + control.height, top, frame_height);
    float at_x = finite_or(F.left, 0), at_y = finite_or(F.top, 0);
    PixelBox box;
    box.left = layout_pixels(at_x + left, device_pixel_ratio);
    box.top = layout_pixels(at_y + top, device_pixel_ratio);
    // Sizes are differences of rounded edges, so neighbours meet without a gap. Two controls of 20
    // twips side by side end at pixels 1 and 3 and get widths 1 and 2; rounding each width alone
    // would give 1 and 1.
    box.width = std::max(0, layout_pixels(at_x + right, device_pixel_ratio) - box.left);
    box.height = std::max(0, layout_pixels(at_y + bottom, device_pixel_ratio) - box.top);
    return box;
}

ViewportLayout::ViewportLayout() {
    F = {0, 0, 8625, 7545};
    V = {TwipRect{60, 120, 4035, 3015}, TwipRect{4140, 120, 4425, 3015}, TwipRect{4140, 3180, 4425, 4305},
         TwipRect{60, 3180, 4035, 4305}};
    BarV = {8550, 150, 75, 7395};
    BarH = {60, 7500, 8475, 45};
    HV = {TwipRect{4080, 120, 75, 2955}, TwipRect{4080, 3240, 75, 4095}};
    HH = {TwipRect{60, 3120, 3945, 75}, TwipRect{4290, 3120, 4215, 75}};
    C = {4020, 3090, 195, 165};
}

void ViewportLayout::SizeControls_WithVerticalSplitter(float x) {
    // The span from the left column's left edge to the right column's right edge, read before
    // anything changes. With the constructor's values it is 8505; x = 4000 then gives V[0] a width
    // of 3940 and V[1] a left of 4075 and a width of 4490, so the right edge stays at 8565.
    float tot = V[1].left - V[0].left + V[1].width;
    // The split stays where both columns keep a width of zero or more.
    x = held(x, V[0].left, std::max(V[0].left, V[0].left + tot - BarV.width));
    // A split placed here drops the fraction kept from an earlier resize. picWinsResize therefore
    // writes its fractions after the placement.
    heldFractionX_ = -1;
    V[0].width = x - V[0].left;
    V[3].width = x - V[0].left;
    V[1].left = BarV.width + x;
    V[2].left = BarV.width + x;
    V[1].width = tot - (V[1].left - V[0].left);
    V[2].width = tot - (V[2].left - V[3].left);
    HV[0].left = x - HV[0].width / 2;
    HV[1].left = x - HV[0].width / 2;
    HH[0].width = V[0].width;
    HH[1].left = V[1].left;
    HH[1].width = V[1].width;
    C.left = HH[1].left - C.width;
    if (after_apply) after_apply();
}

void ViewportLayout::SizeControls_WithHorizontalSplitter(float y) {
    float tot = V[3].top - V[0].top + V[3].height;
    // The split stays where both rows keep a height of zero or more (the rows' gap is the
    // vertical bar's thickness, as the column's is).
    y = held(y, V[0].top, std::max(V[0].top, V[0].top + tot - BarV.width));
    heldFractionY_ = -1;
    V[0].height = y - V[0].top;
    V[1].height = y - V[0].top;
    V[2].top = BarV.width + y;
    V[3].top = BarV.width + y;
    V[2].height = tot - (V[2].top - V[1].top);
    V[3].height = tot - (V[3].top - V[0].top);
    HH[0].top = y - HH[0].height / 2;
    HH[1].top = y - HH[0].height / 2;
    HV[0].height = V[0].height;
    HV[1].top = V[2].top;
    HV[1].height = V[2].height;
    C.top = HV[1].top - C.height;
    if (!SplitterHVMoving && after_apply) after_apply();
}

void ViewportLayout::VertMouseDown() {
    BarV.left = HV[0].left;
    BarV.top = HV[0].top;
    // Half the handle's width in whole twips: 75 gives 37. This is more than the look of the bar,
    // since SizeControls_WithVerticalSplitter uses the same width as the gap between the columns.
    BarV.width = static_cast<float>(static_cast<int>(round_half_even(HV[0].width)) / 2);
    BarV.height = HV[1].top + HV[1].height - HV[0].top - 20;
    BarVVisible = true;
    SplitterVertMoving = true;
}

void ViewportLayout::vert_move_rule(float X) {
    // X is relative to the pressed handle. With the constructor's layout and a bar width of 37, X
    // = 100 gives p = 4080 + 100 - 37.5 = 4142.5, and the bar goes to 4142.5 + 18.5 = 4161. The
    // limits are then 97 and 8491.
    float p = HV[0].left + X - HV[0].width / 2;
    float lo = V[0].left + BarV.width;
    float hi = V[1].left + V[1].width - 2 * BarV.width;
    if (!(p >= lo)) BarV.left = lo;  // a position that is not a number stops at the limit
    else if (hi < p) BarV.left = hi;
    else BarV.left = p + BarV.width / 2;
}

void ViewportLayout::VertMouseMove(float X) {
    if (SplitterVertMoving) vert_move_rule(X);
}

void ViewportLayout::VertMouseUp() {
    // The bar's position is the only input, so a press must have placed the bar first.
    SizeControls_WithVerticalSplitter(BarV.left);
    BarVVisible = false;
    SplitterVertMoving = false;
}

void ViewportLayout::HorizMouseDown() {
    BarH.top = HH[0].top;
    BarH.height = static_cast<float>(static_cast<int>(round_half_even(HH[0].height)) / 2);
    BarHVisible = true;
    SplitterHorizMoving = true;
}

void ViewportLayout::horiz_move_rule(float Y) {
    // Here p is used without a further shift, so the bar stays from lo to hi.
    float p = HH[0].top + Y - BarH.height / 2;
    float lo = BarH.height / 2 + V[0].top;
    float hi = V[2].top + V[2].height - 2 * BarH.height;
    if (!(p >= lo)) BarH.top = lo;
    else if (hi < p) BarH.top = hi;
    else BarH.top = p;
}

void ViewportLayout::HorizMouseMove(float Y) {
    if (SplitterHorizMoving) horiz_move_rule(Y);
}

void ViewportLayout::HorizMouseUp() {
    SizeControls_WithHorizontalSplitter(BarH.top);
    BarHVisible = false;
    SplitterHorizMoving = false;
}

void ViewportLayout::HVMouseDown() {
    bool vert = SplitterVertMoving, horiz = SplitterHorizMoving;
    VertMouseDown();
    HorizMouseDown();
    // The two single presses are borrowed to place and show the bars. Their moving flags are put
    // back, so that VertMouseMove and HorizMouseMove do not take the centre drag for one of their
    // own.
    SplitterVertMoving = vert;
    SplitterHorizMoving = horiz;
    SplitterHVMoving = true;
}

void ViewportLayout::HVMouseMove(float X, float Y) {
    if (!SplitterHVMoving) return;
    vert_move_rule(X);
    horiz_move_rule(Y);
}

void ViewportLayout::HVMouseUp() {
    SplitterHVMoving = true;  // the row apply does not repaint; the column apply does, once
    SizeControls_WithHorizontalSplitter(BarH.top);
    SplitterHVMoving = false;
    SizeControls_WithVerticalSplitter(BarV.left);
    BarVVisible = false;
    BarHVisible = false;
}

void ViewportLayout::imgSplitterHV_ResetPos(float relative_width, float relative_height) {
    if (lock_updates) lock_updates(true);
    try {
        // HVMouseMove expects distances from the pressed handle, so the target is taken relative
        // to C: 0.49 of 8625 is 4226.25, and with C.left at 4020 the distance is 206.25. The move
        // rules still apply their limits, so fractions 0 and 1 end near the frame's edges.
        float dx = F.width * relative_width - C.left;
        float dy = F.height * relative_height - C.top;
        HVMouseDown();
        HVMouseMove(dx, dy);
        HVMouseUp();
    } catch (...) {
        // The panel never stays locked.
        if (lock_updates) lock_updates(false);
        throw;
    }
    if (lock_updates) lock_updates(false);
}

// Applies both splits at once, held inside the drag limits, repainting once. Tells which split
// the limits moved.
ViewportLayout::Held ViewportLayout::place_splits(float x, float y) {
    float gap = BarV.width;
    float right = V[1].left + V[1].width;
    float bottom = V[3].top + V[3].height;
    float lo_x = V[0].left + gap, lo_y = V[0].top + gap / 2;
    // The inner max keeps the upper limit from falling below the lower one in a small frame, which
    // `held` requires.
    float at_x = held(x, lo_x, std::max(lo_x, right - 2 * gap));
    float at_y = held(y, lo_y, std::max(lo_y, bottom - 2 * gap));
    SplitterHVMoving = true;
    SizeControls_WithHorizontalSplitter(at_y);
    SplitterHVMoving = false;
    SizeControls_WithVerticalSplitter(at_x);
    // An exact comparison is enough, because `held` returns a value inside the limits unchanged.
    return {at_x != x, at_y != y};
}

void ViewportLayout::picWinsResize(float panel_width, float panel_height) {
    // Read before F changes below. A kept fraction goes before the present split, which a narrow
    // frame may have pushed aside: 0.05 of 1500 is 75 and is held at 97 for a gap of 37, but the
    // kept 0.05 gives 430 again in a frame of 8600.
    float fx = heldFractionX_ >= 0 ? heldFractionX_ : usable_fraction(column_split() / F.width);
    float fy = heldFractionY_ >= 0 ? heldFractionY_ : usable_fraction(row_split() / F.height);
    if (!laid_out_) {
        // The first layout runs a centre placement, which gives both gaps the bars' thickness.
        laid_out_ = true;
        BarV.width = static_cast<float>(static_cast<int>(round_half_even(HV[0].width)) / 2);
        BarH.height = static_cast<float>(static_cast<int>(round_half_even(HH[0].height)) / 2);
    }
    // The least width holds the left margin, the narrowest columns either side of the gap that
    // the drag limits allow, and the right margin.
    float least_width = V[0].left + 3 * BarV.width + 80;
    panel_width = held(panel_width, least_width, kMaxPanelTwips);
    float H = held(panel_height + 40, 6400.0f, kMaxPanelTwips - 80);  // the frame is 80 higher
    F.top = -80;
    F.left = 0;
    F.width = panel_width;
    F.height = H + 80;
    // Only the outer edges count at this point. A width can be negative for a moment when the
    // panel shrinks past the old split; place_splits reads left + width, the right edge, and then
    // sets both columns anew.
    V[1].width = panel_width - V[1].left - 80;
    V[2].width = panel_width - V[2].left - 80;
    V[2].height = H - V[2].top - 80;
    V[3].height = H - V[3].top - 80;
    BarH.width = V[1].left - V[0].left + V[1].width;
    BarV.height = V[3].top - V[0].top + V[3].height;
    Held moved = place_splits(fx * F.width, fy * F.height);
    // These come after place_splits, since the SizeControls functions it calls reset both
    // fractions to -1.
    heldFractionX_ = moved.x ? fx : -1;
    heldFractionY_ = moved.y ? fy : -1;
}

void ViewportLayout::ToggleWindowMinMax(int focused) {
    if (!PicBoxMaximized) {
        PicBoxMaximized = true;
        SavedSplitX = column_split() / F.width;
        SavedSplitY = row_split() / F.height;
        // Each target is the corner opposite the viewport: viewport 0, top left, sends the centre
        // to the bottom right (1, 1), and viewport 2 sends it to the top left (0, 0).
        static const float targets[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
        if (focused < 0 || focused > 3) raise_subscript();
        imgSplitterHV_ResetPos(targets[focused][0], targets[focused][1]);
        return;
    }
    PicBoxMaximized = false;
    if (lock_updates) lock_updates(true);
    try {
        // Fractions rather than positions are restored, so a frame resized while maximised gets a
        // split in proportion: 0.5 means 4000 in a frame of 8000 and 5000 in one of 10000.
        place_splits(usable_fraction(SavedSplitX) * F.width, usable_fraction(SavedSplitY) * F.height);
    } catch (...) {
        if (lock_updates) lock_updates(false);
        throw;
    }
    if (lock_updates) lock_updates(false);
}

}  // namespace braxel
