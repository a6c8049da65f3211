/*
 * Checks the arithmetic that divides a panel into four viewports, with draggable handles between
 * them, and turns the result into pixels. Tests feed the layout panel sizes, splits and mouse
 * calls, then read back its rectangles, which are in twips. A panel size has to be given first,
 * since splits and drags work within the frame that it produces. Later tests feed it values that
 * are not numbers, endless or far too large, and require finite rectangles inside the frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "viewports/viewport_layout.h"

namespace braxel {
namespace {

// A layout after its first re-layout into a panel of 8625 x 7465 twips (a frame 7545 high).
class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() {
        layout.after_apply = [this] { ++repaints; };
        layout.lock_updates = [this](bool locked) { locks.push_back(locked); };
        // The callbacks are already set, so this first layout may trigger them. Clearing the
        // records afterwards lets a test count only the effects of its own calls.
        layout.picWinsResize(8625, 7465);
        repaints = 0;
        locks.clear();
    }
    float right_edge() const { return layout.V[1].left + layout.V[1].width; }
    float bottom_edge() const { return layout.V[3].top + layout.V[3].height; }

    // V runs clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom left.
    // Viewports 0 and 3 therefore share the left column.
    ViewportLayout layout;
    int repaints = 0;
    std::vector<bool> locks;
};

TEST_F(LayoutTest, ApplyingASplitKeepsTheOuterEdgesAndFitsTheHandles) {
    float right = right_edge(), bottom = bottom_edge();
    layout.SizeControls_WithVerticalSplitter(4000);
    layout.SizeControls_WithHorizontalSplitter(3000);
    EXPECT_EQ(repaints, 2);
    EXPECT_EQ(layout.column_split(), 4000);
    EXPECT_EQ(layout.V[3].width, layout.V[0].width);
    // A gap of 37 separates the columns, so the right one begins at 4000 + 37; the rows are spaced
    // the same way.
    EXPECT_EQ(layout.V[1].left, 4037);
    EXPECT_EQ(right_edge(), right);
    EXPECT_EQ(layout.V[2].left + layout.V[2].width, right);
    EXPECT_EQ(layout.row_split(), 3000);
    EXPECT_EQ(layout.V[2].top, 3037);
    EXPECT_EQ(bottom_edge(), bottom);
    // Each piece of a handle spans its column or row; the centre handle ends where the right
    // column and the bottom row begin.
    EXPECT_EQ(layout.HH[1].left, layout.V[1].left);
    EXPECT_EQ(layout.HH[1].width, layout.V[1].width);
    EXPECT_EQ(layout.HV[1].top, layout.V[2].top);
    EXPECT_EQ(layout.HV[1].height, layout.V[2].height);
    EXPECT_EQ(layout.C.left + layout.C.width, layout.V[1].left);
    EXPECT_EQ(layout.C.top + layout.C.height, layout.V[2].top);
    // The handle begins half its width before the split, at 3962.5, which is also where the next
    // test finds the split after a bare press and release.
    EXPECT_EQ(layout.HV[0].left, 4000 - 37.5f);
}

TEST_F(LayoutTest, PressAndReleaseWithoutAMoveShiftTheSplitHalfAHandle) {
    layout.SizeControls_WithVerticalSplitter(4000);
    layout.SizeControls_WithHorizontalSplitter(3000);
    layout.VertMouseDown();
    EXPECT_TRUE(layout.BarVVisible);
    EXPECT_EQ(layout.BarV.width, 37);
    layout.VertMouseUp();
    EXPECT_FALSE(layout.BarVVisible);
    // The release applies a split even when the mouse has not moved, so the split goes from 4000
    // to 3962.5. A caller must not expect a plain click to leave the layout unchanged.
    EXPECT_EQ(layout.column_split(), 4000 - 37.5f);
    layout.HorizMouseDown();
    layout.HorizMouseUp();
    EXPECT_EQ(layout.row_split(), 3000 - 37.5f);
    // A move with no drag under way changes nothing.
    layout.VertMouseMove(500);
    layout.HorizMouseMove(500);
    EXPECT_EQ(layout.column_split(), 4000 - 37.5f);
    EXPECT_EQ(layout.row_split(), 3000 - 37.5f);
}

TEST_F(LayoutTest, DragsStopAtTheirLimits) {
    float right = right_edge(), bottom = bottom_edge();
    struct Case {
        const char *what;
        bool vertical;
        float move;
        // The smallest column split is 60 + 37 = 97 and the smallest row split 120 + 18.5 = 138.5,
        // so the two directions do not share one margin. At the far ends both stop 74 short of the
        // edge.
        float want_split;
    } cases[] = {
        {"far left", true, -99999, 60 + 37},
        {"far right", true, 99999, right - 74},
        {"far up", false, -99999, 120 + 18.5f},
        {"far down", false, 99999, bottom - 74},
    };
    for (const Case &c : cases) {
        // Both splits are put back for each case, because the previous drag left one of them at
        // its limit.
        layout.SizeControls_WithVerticalSplitter(4000);
        layout.SizeControls_WithHorizontalSplitter(3000);
        if (c.vertical) {
            layout.VertMouseDown();
            layout.VertMouseMove(c.move);
            layout.VertMouseUp();
            EXPECT_EQ(layout.column_split(), c.want_split) << c.what;
        } else {
            layout.HorizMouseDown();
            layout.HorizMouseMove(c.move);
            layout.HorizMouseUp();
            EXPECT_EQ(layout.row_split(), c.want_split) << c.what;
        }
    }
    // The limits are tested before the half-bar offset: just inside the right limit the right
    // column is 18.5 wide; the left column is 37, or at least 55.5.
    layout.SizeControls_WithVerticalSplitter(4000);
    layout.VertMouseDown();
    float hi = right - 74;
    // The added 37.5 brings the tested position exactly onto hi, which still passes. The split
    // then becomes hi + 18.5, leaving 74 - 18.5 - 37 = 18.5 for the right column, narrower than
    // the 37 left by a drag past the limit.
    layout.VertMouseMove(hi - layout.HV[0].left + 37.5f);
    layout.VertMouseUp();
    EXPECT_EQ(layout.V[1].width, 18.5f);
    layout.SizeControls_WithVerticalSplitter(4000);
    layout.VertMouseDown();
    // Exactly 97 passes as well: the split lands at 97 + 18.5 = 115.5, and the column, which
    // starts at 60, is 55.5 wide.
    layout.VertMouseMove(60 + 37 - layout.HV[0].left + 37.5f);
    layout.VertMouseUp();
    EXPECT_EQ(layout.V[0].width, 55.5f);
}

TEST_F(LayoutTest, ACentrePlacementIsOneLockedDragWithItsOffsets) {
    layout.imgSplitterHV_ResetPos(0.49f, 0.465f);
    // Moving both splits takes a single lock and unlock and a single repaint, whereas applying
    // them one by one repaints twice.
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    EXPECT_EQ(repaints, 1);
    EXPECT_FLOAT_EQ(layout.column_split(), 0.49f * layout.F.width + 101.5f);
    // In the frame of height 7545 this is 0.465 * 7545 + 72, about 3580.4. The fraction alone does
    // not give the split; the fixed offset is part of the result.
    EXPECT_FLOAT_EQ(layout.row_split(), 0.465f * layout.F.height + 72);
    EXPECT_FALSE(layout.SplitterHVMoving);
    EXPECT_FALSE(layout.BarVVisible || layout.BarHVisible);
}

TEST_F(LayoutTest, MaximiseEachViewportAndRestoreExactly) {
    float right = right_edge(), bottom = bottom_edge();
    struct Case {
        int focused;
        float x, y;
    } cases[] = {{0, right - 74, bottom - 74}, {1, 60 + 37, bottom - 74}, {2, 60 + 37, 120 + 18.5f},
                 {3, right - 74, 120 + 18.5f}};
    for (const Case &c : cases) {
        layout.SizeControls_WithVerticalSplitter(4321);
        layout.SizeControls_WithHorizontalSplitter(3456);
        // Maximising pushes both splits to the drag limits away from the focused viewport, so the
        // others shrink to slivers but keep a place in the layout. For viewport 0 that means far
        // right and far down.
        layout.ToggleWindowMinMax(c.focused);
        EXPECT_TRUE(layout.PicBoxMaximized);
        EXPECT_EQ(layout.column_split(), c.x) << c.focused;
        EXPECT_EQ(layout.row_split(), c.y) << c.focused;
        // A drag while maximised does not change what the restore gives back.
        layout.VertMouseDown();
        layout.VertMouseMove(-300);
        layout.VertMouseUp();
        // The restore is asked for with a different viewport focused, since the second toggle must
        // depend only on the maximised state.
        layout.ToggleWindowMinMax(c.focused == 0 ? 3 : 0);
        EXPECT_FALSE(layout.PicBoxMaximized);
        EXPECT_NEAR(layout.column_split(), 4321, 0.01) << c.focused;
        EXPECT_NEAR(layout.row_split(), 3456, 0.01) << c.focused;
    }
}

TEST_F(LayoutTest, ManyReLayoutsKeepEachSplitsFraction) {
    layout.SizeControls_WithVerticalSplitter(4000);
    layout.SizeControls_WithHorizontalSplitter(3000);
    float fx = layout.column_split() / layout.F.width, fy = layout.row_split() / layout.F.height;
    // Each re-layout starts from the result of the one before, so even a small rounding loss per
    // pass would add up over fifty of them.
    for (int i = 0; i < 50; ++i) layout.picWinsResize(8625, 7465);
    EXPECT_NEAR(layout.column_split(), 4000, 0.01);
    EXPECT_NEAR(layout.row_split(), 3000, 0.01);
    // A wider panel keeps the fractions; the right column follows the panel's edge.
    layout.picWinsResize(12000, 9000);
    EXPECT_NEAR(layout.column_split() / layout.F.width, fx, 1e-5);
    EXPECT_NEAR(layout.row_split() / layout.F.height, fy, 1e-5);
    EXPECT_EQ(right_edge(), 12000 - 80);
    // Only the columns scale with the panel; the gap between them stays 37.
    EXPECT_EQ(layout.V[1].left - layout.column_split(), 37);
    layout.picWinsResize(8625, 7465);
    EXPECT_NEAR(layout.column_split(), 4000, 0.01);
}

TEST_F(LayoutTest, APanelBelowTheMinimumIsLaidOutAtTheMinimum) {
    layout.picWinsResize(8625, 3000);
    EXPECT_EQ(bottom_edge(), 6400 - 80);
    // Ties the literal above to the constant: the minimum is 6360, and a panel 3000 high gets the
    // bottom edge of that minimum, 6320.
    EXPECT_EQ(kMinPanelHeightTwips + 40, 6400);
}

// Every control of a layout lies inside its frame with sizes of zero or more, in twips and in
// pixels, whatever the layout was given.
void expect_inside_frame(const ViewportLayout &l, const std::string &what) {
    // A failed ASSERT leaves only this function, so the calling loop goes on to its next case. The
    // text in what tells the cases apart in the output.
    ASSERT_TRUE(std::isfinite(l.F.width) && std::isfinite(l.F.height)) << what;
    EXPECT_GT(l.F.width, 0) << what;
    EXPECT_LE(l.F.width, kMaxPanelTwips) << what;
    EXPECT_LE(l.F.height, kMaxPanelTwips) << what;
    // Placing the frame within itself gives the pixel bounds that the viewports are measured
    // against.
    PixelBox frame = place_in_frame(TwipRect{0, 0, l.F.width, l.F.height}, l.F);
    for (std::size_t i = 0; i < 4; ++i) {
        const TwipRect &v = l.V[i];
        ASSERT_TRUE(std::isfinite(v.left) && std::isfinite(v.top) && std::isfinite(v.width) &&
                    std::isfinite(v.height))
            << what << ", viewport " << i;
        EXPECT_GE(v.width, 0) << what << ", viewport " << i;
        EXPECT_GE(v.height, 0) << what << ", viewport " << i;
        EXPECT_GE(v.left, 0) << what << ", viewport " << i;
        EXPECT_LE(v.left + v.width, l.F.width) << what << ", viewport " << i;
        EXPECT_LE(v.top + v.height, l.F.height) << what << ", viewport " << i;
        PixelBox at = place_in_frame(v, l.F);
        EXPECT_GE(at.width, 0) << what << ", viewport " << i;
        // Pixels need their own check: a position and a size that fit in twips could each be
        // rounded up and together reach past the frame.
        EXPECT_LE(at.left + at.width, frame.left + frame.width) << what << ", viewport " << i;
        EXPECT_LE(at.top + at.height, frame.top + frame.height) << what << ", viewport " << i;
    }
}

TEST_F(LayoutTest, HostileSizesAndStoredValuesNeverPlaceAViewportOutsideItsFrame) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *what;
        std::function<void(ViewportLayout &)> act;
    } cases[] = {
        {"a panel of no width, twice", [](ViewportLayout &l) { l.picWinsResize(0, 6360), l.picWinsResize(0, 6360); }},
        {"a panel of no size", [](ViewportLayout &l) { l.picWinsResize(0, 0); }},
        {"a negative panel", [](ViewportLayout &l) { l.picWinsResize(-5000, -5000); }},
        {"a panel that is not a number", [=](ViewportLayout &l) { l.picWinsResize(nan, nan); }},
        {"an endless panel", [=](ViewportLayout &l) { l.picWinsResize(inf, inf); }},
        {"a panel wider than a widget", [](ViewportLayout &l) { l.picWinsResize(1e30f, 1e30f); }},
        {"a frame of no width stored, then a re-layout",
         [](ViewportLayout &l) { l.F.width = 0, l.F.height = 0, l.picWinsResize(6600, 6360); }},
        {"a frame that is not a number stored, then a re-layout",
         [=](ViewportLayout &l) { l.F.width = nan, l.F.height = nan, l.picWinsResize(6600, 6360); }},
        {"saved splits that are not numbers",
         [=](ViewportLayout &l) { l.PicBoxMaximized = true, l.SavedSplitX = nan, l.SavedSplitY = nan; }},
        {"saved splits past the frame",
         [](ViewportLayout &l) { l.PicBoxMaximized = true, l.SavedSplitX = 1e30f, l.SavedSplitY = -1e30f; }},
        {"endless saved splits",
         [=](ViewportLayout &l) { l.PicBoxMaximized = true, l.SavedSplitX = -inf, l.SavedSplitY = inf; }},
        {"a centre placed at fractions that are not numbers",
         [=](ViewportLayout &l) { l.imgSplitterHV_ResetPos(nan, inf); }},
        {"splits applied far past the frame",
         [](ViewportLayout &l) { l.SizeControls_WithVerticalSplitter(1e9f), l.SizeControls_WithHorizontalSplitter(-1e9f); }},
        {"splits applied that are not numbers",
         [=](ViewportLayout &l) { l.SizeControls_WithVerticalSplitter(nan), l.SizeControls_WithHorizontalSplitter(nan); }},
        {"a drag to a position that is not a number", [=](ViewportLayout &l) {
             // The drag goes through all three steps, so a bad position also has to survive the
             // release that applies it.
             l.HVMouseDown();
             l.HVMouseMove(nan, -inf);
             l.HVMouseUp();
         }},
    };
    for (const Case &c : cases) {
        // Every case gets its own layout, first laid out normally, so the damage from one case
        // cannot carry over to the next.
        ViewportLayout l;
        l.picWinsResize(8625, 7465);
        c.act(l);
        // Cases that only store saved splits have applied nothing yet; the toggle out of the
        // maximised state is what puts those values to use.
        if (l.PicBoxMaximized) l.ToggleWindowMinMax(0);  // gives back the saved splits
        expect_inside_frame(l, c.what);
        // The next re-layout into an ordinary panel lays everything out again inside it.
        l.picWinsResize(8625, 7465);
        expect_inside_frame(l, std::string(c.what) + ", then an ordinary panel");
        // Within a pixel: single precision after a frame 10^8 twips wide.
        EXPECT_NEAR(l.V[1].left + l.V[1].width, 8625 - 80, 15) << c.what;
    }
}

TEST_F(LayoutTest, APanelTooNarrowForTheViewportsGivesTheSplitsBackWhenItWidensAgain) {
    layout.SizeControls_WithVerticalSplitter(4000);
    layout.SizeControls_WithHorizontalSplitter(3000);
    float fx = layout.column_split() / layout.F.width, fy = layout.row_split() / layout.F.height;
    // Laid out before the window shows: the panel has no width yet, twice.
    layout.picWinsResize(0, 7465);
    // The second pass matters: if the fraction were taken from the current rectangles, it would
    // now be read from the squeezed layout and the user's split would be lost.
    layout.picWinsResize(0, 7465);
    EXPECT_EQ(layout.F.width, 60 + 3 * 37 + 80);  // the least frame that holds the gaps
    expect_inside_frame(layout, "no width");
    layout.picWinsResize(6600, 7465);
    EXPECT_NEAR(layout.column_split() / layout.F.width, fx, 1e-5);
    EXPECT_NEAR(layout.row_split() / layout.F.height, fy, 1e-5);
    // A drag in the squeezed panel is the user's own split: it is kept as it is read back.
    layout.picWinsResize(0, 7465);
    // Press and release alone count as a new choice by the user and replace the remembered
    // fraction, which is why squeezed is read only after the release.
    layout.VertMouseDown();
    layout.VertMouseUp();
    float squeezed = layout.column_split() / layout.F.width;
    layout.picWinsResize(6600, 7465);
    EXPECT_NEAR(layout.column_split() / layout.F.width, squeezed, 1e-5);
}

TEST(PlaceInFrame, AControlIsHeldInsideItsFrameInPixels) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const TwipRect frame{0, -80, 6600, 6480};  // 440 x 432 pixels, 5 pixels (and a third) above the panel
    struct Case {
        const char *what;
        // The control's position is relative to the frame, not to the panel.
        TwipRect control;
        // Positions include the frame's own offset, sizes do not. For the first case the top is
        // 120 / 15 = 8 pixels, less the 5 the frame lies above the panel, giving 3.
        PixelBox want;
    } cases[] = {
        {"inside", {60, 120, 4035, 3015}, {4, 3, 269, 201}},
        {"past the right and bottom", {6000, 6000, 9000, 9000}, {400, 395, 40, 32}},
        {"before the left and top", {-900, -900, 1500, 1500}, {0, -5, 40, 40}},
        {"a negative size", {300, 300, -200, -200}, {20, 15, 0, 0}},
        {"not a number", {nan, nan, nan, nan}, {0, -5, 0, 0}},
        {"endless", {0, 0, inf, inf}, {0, -5, 440, 432}},
        {"from endlessly far", {-inf, -inf, inf, inf}, {0, -5, 0, 0}},
        {"far past the frame", {1e30f, 1e30f, 1e30f, 1e30f}, {440, 427, 0, 0}},
    };
    for (const Case &c : cases) {
        // A control that crosses an edge is cut there, not moved: from -900 with width 1500 it
        // ends at 600, so 40 pixels remain from the left edge. One starting at -inf with width inf
        // has no defined end and gets size 0.
        PixelBox at = place_in_frame(c.control, frame);
        EXPECT_EQ(at.left, c.want.left) << c.what;
        EXPECT_EQ(at.top, c.want.top) << c.what;
        EXPECT_EQ(at.width, c.want.width) << c.what;
        EXPECT_EQ(at.height, c.want.height) << c.what;
    }
    // A frame that is not a number places nothing.
    PixelBox none = place_in_frame({60, 120, 4035, 3015}, {nan, nan, nan, nan});
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

TEST(LayoutPixels, HalvesGoToEven) {
    EXPECT_EQ(layout_pixels(22.5f), 2);   // 1.5 -> 2
    EXPECT_EQ(layout_pixels(37.5f), 2);   // 2.5 -> 2
    EXPECT_EQ(layout_pixels(52.5f), 4);   // 3.5 -> 4
    EXPECT_EQ(layout_pixels(4035), 269);
    // The second argument is a scale: 15 twips are one pixel, doubled here.
    EXPECT_EQ(layout_pixels(15, 2.0), 2);
    // Values that are not numbers or too large for a widget give numbers an int holds.
    EXPECT_EQ(layout_pixels(std::numeric_limits<float>::quiet_NaN()), 0);
    // Values out of range stop at 2^30 in either direction, because converting a float that an int
    // cannot hold is undefined in C++.
    EXPECT_EQ(layout_pixels(std::numeric_limits<float>::infinity()), 1 << 30);
    EXPECT_EQ(layout_pixels(-1e30f), -(1 << 30));
}

}  // namespace
}  // namespace braxel
