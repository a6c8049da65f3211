#pragma once
// The four viewports' layout in twips, single precision: the viewports in two rows and two columns
// inside a frame, the handles in the gaps that move the column split, the row split or both, the
// drag bars that show a drag under way, the placement of the centre at fractions of the frame and
// the maximise toggle. The widgets place the result in pixels.
#include <array>
#include <functional>

namespace braxel {

struct TwipRect {
    float left = 0, top = 0, width = 0, height = 0;
};

// Twips to whole pixels, halves to even (15 twips a pixel, scaled by the device pixel ratio). A
// value that is not a number gives 0; the result stays far inside the int range.
int layout_pixels(float twips, double device_pixel_ratio = 1.0);

// A control's place in the panel in pixels.
struct PixelBox {
    int left = 0, top = 0, width = 0, height = 0;
};

// Where a control of the layout lies in the panel: its edges held inside the frame `F`, so that
// no control reaches past the frame or has a size below zero, whatever its twips hold.
PixelBox place_in_frame(const TwipRect &control, const TwipRect &F, double device_pixel_ratio = 1.0);

// The least height the viewport panel keeps, in twips: the window's minimum size follows it.
constexpr float kMinPanelHeightTwips = 6360;
// The largest panel laid out, in twips: a widget is never wider or higher than 16777215 pixels.
constexpr float kMaxPanelTwips = 16777215.0f * 15;

class ViewportLayout {
public:
    ViewportLayout();

    // Controls, as named in the frame: viewports 0 top left, 1 top right, 2 bottom right,
    // 3 bottom left; the drag bars; the two pieces of each handle; the centre handle.
    TwipRect F;
    std::array<TwipRect, 4> V;
    TwipRect BarV, BarH;
    std::array<TwipRect, 2> HV, HH;
    TwipRect C;
    bool BarVVisible = false, BarHVisible = false;

    bool SplitterVertMoving = false, SplitterHorizMoving = false, SplitterHVMoving = false;
    bool PicBoxMaximized = false;
    // The splits before the last maximise, as fractions of the frame.
    float SavedSplitX = 0, SavedSplitY = 0;

    // Called after a split was applied (the viewports repaint, the focus frame follows).
    std::function<void()> after_apply;
    // Locks and unlocks the panel's repainting around a centre placement.
    std::function<void(bool)> lock_updates;

    float column_split() const { return V[0].left + V[0].width; }
    float row_split() const { return V[0].top + V[0].height; }

    void SizeControls_WithVerticalSplitter(float x);
    void SizeControls_WithHorizontalSplitter(float y);

    // Handle drags; X and Y in twips relative to the handle pressed.
    void VertMouseDown();
    void VertMouseMove(float X);
    void VertMouseUp();
    void HorizMouseDown();
    void HorizMouseMove(float Y);
    void HorizMouseUp();
    void HVMouseDown();
    void HVMouseMove(float X, float Y);
    void HVMouseUp();

    // Places the centre at fractions of the frame by a complete centre drag, repainting once.
    void imgSplitterHV_ResetPos(float relative_width, float relative_height);
    // The viewport panel got a new size (twips). Each split keeps its fraction of the frame. A
    // panel too narrow for the margins and gaps (or one of no size at all) is laid out at the
    // least width that holds them; a split such a frame had to move comes back to its fraction
    // when the panel has room again.
    void picWinsResize(float panel_width, float panel_height);
    // Maximises the focused viewport, or gives back the splits from before the maximise.
    void ToggleWindowMinMax(int focused);

private:
    struct Held {
        bool x = false, y = false;
    };
    void vert_move_rule(float X);
    void horiz_move_rule(float Y);
    Held place_splits(float x, float y);
    bool laid_out_ = false;
    // The fraction of the frame a split is kept at while the frame holds it elsewhere; below zero
    // when the split lies where it was placed.
    float heldFractionX_ = -1, heldFractionY_ = -1;
};

}  // namespace braxel
