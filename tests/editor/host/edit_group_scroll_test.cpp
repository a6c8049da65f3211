// The create-and-edit-group tab's scroll bar in twips: sizes, limits, the buttons that drag and the
// panel's position at both ends of the track.
#include <gtest/gtest.h>

#include <vector>

#include "host/edit_group_scroll.h"

namespace braxel {
namespace {

// A tab control of `tab` twips with frmEditGrps 1000 twips from its top, sized for `panel`.
EditGroupScrollBar sized(double tab, EditGroupPanel panel) {
    EditGroupScrollBar s;
    s.TabHeight = tab;
    s.FrameTop = 1000;
    s.Content = panel;
    s.frmEditgrp_Resize();
    s.SetGrpScrollBar();
    return s;
}

TEST(EditGroupScrollBar, PanelsTrackAndHandleAreSizedFromTheTabControl) {
    struct Case {
        const char *name;
        double tab;
        EditGroupPanel panel;
        double frame, dummy, track, handle;
    };
    // frame = tab - 1000 - 100; dummy = frame - 300; track = frame - 70; handle = track - overflow.
    const Case cases[] = {
        {"edit geometry overflows", 6000, EditGroupPanel::EditGeom, 4900, 4600, 4830, 4830 - (6675 - 4600)},
        {"new object fits", 6000, EditGroupPanel::NewObj, 4900, 4600, 4830, 4830},
        {"edit texture fits", 6000, EditGroupPanel::EditTexture, 4900, 4600, 4830, 4830},
        {"exactly fits", 1000 + 100 + 300 + 6675, EditGroupPanel::EditGeom, 6975, 6675, 6905, 6905},
        {"no mode chosen", 6000, EditGroupPanel::None, 4900, 4600, 4830, 4830},
        // The overflow (6675 - 1700) is larger than the track (1930): the shortest handle.
        {"overflow beyond the track", 3100, EditGroupPanel::EditGeom, 2000, 1700, 1930, 75},
    };
    for (const Case &c : cases) {
        EditGroupScrollBar s = sized(c.tab, c.panel);
        EXPECT_EQ(s.FrameHeight, c.frame) << c.name;
        EXPECT_EQ(s.DummyHeight, c.dummy) << c.name;
        EXPECT_EQ(s.TrackHeight, c.track) << c.name;
        EXPECT_EQ(s.HandleHeight, c.handle) << c.name;
        EXPECT_EQ(s.TrackTop, 1080) << c.name;
        EXPECT_EQ(s.HandleTop, 1080) << c.name;
        EXPECT_TRUE(s.Visible) << c.name;
    }
}

TEST(EditGroupScrollBar, ALowTabControlLeavesTheTrackAsItWas) {
    EditGroupScrollBar s = sized(6000, EditGroupPanel::EditGeom);
    s.TabHeight = 1000 + 100 + 70;  // frmEditGrps 70 twips high
    s.frmEditgrp_Resize();
    s.GrpScrollBar_Resize();
    EXPECT_EQ(s.FrameHeight, 70);
    EXPECT_EQ(s.TrackHeight, 4830);
}

TEST(EditGroupScrollBar, DragsWithTheLeftButtonAloneAndStopsAtBothEnds) {
    EditGroupScrollBar s = sized(6000, EditGroupPanel::EditGeom);
    double overflow = 6675 - 4600;
    struct Step {
        const char *name;
        int button;
        double press, move;
        double handle_top, panel_top;
    };
    // Replayed in order: each step presses at `press` within the handle, then moves to `move`.
    const Step steps[] = {
        {"down 500", 1, 100, 600, 1580, -80 - 500},
        {"right button", 2, 100, 900, 1580, -80 - 500},
        {"left and right", 3, 100, 900, 1580, -80 - 500},
        {"past the end", 1, 0, 10000, 1080 + overflow, -80 - overflow},
        {"past the start", 1, 0, -10000, 1080, -80},
        {"to the middle", 1, 50, 50 + overflow / 2, 1080 + overflow / 2, -80 - overflow / 2},
    };
    for (const Step &st : steps) {
        s.MouseDown(st.button, st.press);
        s.MouseMove(st.button, st.move);
        EXPECT_EQ(s.HandleTop, st.handle_top) << st.name;
        EXPECT_EQ(s.PanelTop[1], st.panel_top) << st.name;
    }
    // A new selection or mode brings the handle and the panel back to the start.
    s.SetGrpScrollBar();
    EXPECT_EQ(s.HandleTop, s.TrackTop);
    EXPECT_EQ(s.PanelTop[1], -80);
}

TEST(EditGroupScrollBar, AHandleThatFillsTheTrackMovesNothingAndOnlyTheEditGeometryPanelMoves) {
    EditGroupScrollBar fits = sized(6000, EditGroupPanel::NewObj);
    fits.MouseDown(1, 0);
    fits.MouseMove(1, 900);
    EXPECT_EQ(fits.HandleTop, fits.TrackTop);
    EXPECT_EQ(fits.PanelTop, (std::array<double, 3>{10, -80, 10}));

    // The shortest handle: the panel moves in proportion, so both ends of its overflow are reached.
    EditGroupScrollBar tall = sized(3100, EditGroupPanel::EditGeom);
    double overflow = 6675 - 1700, travel = 1930 - 75;
    tall.MouseDown(1, 0);
    tall.MouseMove(1, travel / 2);
    EXPECT_DOUBLE_EQ(tall.PanelTop[1], -80 - overflow / 2);
    tall.MouseDown(1, 0);
    tall.MouseMove(1, 5000);
    EXPECT_EQ(tall.HandleTop, tall.TrackTop + travel);
    EXPECT_DOUBLE_EQ(tall.PanelTop[1], -80 - overflow);
}

// The wheel slides the current panel a notch at a time and stops at either end; with the shortest
// handle a notch still moves the panel a notch. A panel that fits, or no mode, does not move.
TEST(EditGroupScrollBar, TheWheelSlidesThePanelAndStopsAtTheEnds) {
    const double notch = EditGroupScrollBar::kWheelNotch;
    struct Case {
        const char *name;
        double tab;
        EditGroupPanel panel;
        std::vector<double> notches;
        double panel_top;
        bool last_moved;
    };
    const double overflow = 6675 - 4600, tall_overflow = 6675 - 1700;
    const Case cases[] = {
        {"one notch down", 6000, EditGroupPanel::EditGeom, {-1}, -80 - notch, true},
        {"down twice and up", 6000, EditGroupPanel::EditGeom, {-1, -1, 1}, -80 - notch, true},
        {"up at the start", 6000, EditGroupPanel::EditGeom, {1}, -80, false},
        {"past the end", 6000, EditGroupPanel::EditGeom, {-3, -3, -1}, -80 - overflow, false},
        {"shortest handle", 3100, EditGroupPanel::EditGeom, {-2}, -80 - 2 * notch, true},
        {"shortest handle to the end", 3100, EditGroupPanel::EditGeom, {-50}, -80 - tall_overflow, true},
        {"a panel that fits", 6000, EditGroupPanel::NewObj, {-1}, -80, false},
        {"no mode", 6000, EditGroupPanel::None, {-1}, -80, false},
    };
    for (const Case &c : cases) {
        EditGroupScrollBar s = sized(c.tab, c.panel);
        bool moved = false;
        for (double n : c.notches) moved = s.Wheel(n);
        EXPECT_NEAR(s.PanelTop[1], c.panel_top, 1e-9) << c.name;
        EXPECT_EQ(moved, c.last_moved) << c.name;
    }
}

}  // namespace
}  // namespace braxel
