#include <gtest/gtest.h>

#include "viewports/viewport_layout.h"

namespace braxel {
namespace {

// A layout after its first re-layout into a panel of 8625 x 7465 twips (a frame 7545 high).
class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() {
        layout.after_apply = [this] { ++repaints; };
        layout.lock_updates = [this](bool locked) { locks.push_back(locked); };
        layout.picWinsResize(8625, 7465);
        repaints = 0;
        locks.clear();
    }
    float right_edge() const { return layout.V[1].left + layout.V[1].width; }
    float bottom_edge() const { return layout.V[3].top + layout.V[3].height; }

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
        float want_split;
    } cases[] = {
        {"far left", true, -99999, 60 + 37},
        {"far right", true, 99999, right - 74},
        {"far up", false, -99999, 120 + 18.5f},
        {"far down", false, 99999, bottom - 74},
    };
    for (const Case &c : cases) {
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
    layout.VertMouseMove(hi - layout.HV[0].left + 37.5f);
    layout.VertMouseUp();
    EXPECT_EQ(layout.V[1].width, 18.5f);
    layout.SizeControls_WithVerticalSplitter(4000);
    layout.VertMouseDown();
    layout.VertMouseMove(60 + 37 - layout.HV[0].left + 37.5f);
    layout.VertMouseUp();
    EXPECT_EQ(layout.V[0].width, 55.5f);
}

TEST_F(LayoutTest, ACentrePlacementIsOneLockedDragWithItsOffsets) {
    layout.imgSplitterHV_ResetPos(0.49f, 0.465f);
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    EXPECT_EQ(repaints, 1);
    EXPECT_FLOAT_EQ(layout.column_split(), 0.49f * layout.F.width + 101.5f);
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
        layout.ToggleWindowMinMax(c.focused);
        EXPECT_TRUE(layout.PicBoxMaximized);
        EXPECT_EQ(layout.column_split(), c.x) << c.focused;
        EXPECT_EQ(layout.row_split(), c.y) << c.focused;
        // A drag while maximised does not change what the restore gives back.
        layout.VertMouseDown();
        layout.VertMouseMove(-300);
        layout.VertMouseUp();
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
    for (int i = 0; i < 50; ++i) layout.picWinsResize(8625, 7465);
    EXPECT_NEAR(layout.column_split(), 4000, 0.01);
    EXPECT_NEAR(layout.row_split(), 3000, 0.01);
    // A wider panel keeps the fractions; the right column follows the panel's edge.
    layout.picWinsResize(12000, 9000);
    EXPECT_NEAR(layout.column_split() / layout.F.width, fx, 1e-5);
    EXPECT_NEAR(layout.row_split() / layout.F.height, fy, 1e-5);
    EXPECT_EQ(right_edge(), 12000 - 80);
    EXPECT_EQ(layout.V[1].left - layout.column_split(), 37);
    layout.picWinsResize(8625, 7465);
    EXPECT_NEAR(layout.column_split(), 4000, 0.01);
}

TEST_F(LayoutTest, APanelBelowTheMinimumIsLaidOutAtTheMinimum) {
    layout.picWinsResize(8625, 3000);
    EXPECT_EQ(bottom_edge(), 6400 - 80);
    EXPECT_EQ(kMinPanelHeightTwips + 40, 6400);
}

TEST(LayoutPixels, HalvesGoToEven) {
    EXPECT_EQ(layout_pixels(22.5f), 2);   // 1.5 -> 2
    EXPECT_EQ(layout_pixels(37.5f), 2);   // 2.5 -> 2
    EXPECT_EQ(layout_pixels(52.5f), 4);   // 3.5 -> 4
    EXPECT_EQ(layout_pixels(4035), 269);
    EXPECT_EQ(layout_pixels(15, 2.0), 2);
}

}  // namespace
}  // namespace braxel
