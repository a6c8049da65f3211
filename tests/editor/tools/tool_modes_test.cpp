/*
 * Drives the tool modes, the gizmo hover, the grid switches and the render toggles, then reads the
 * outcome from the recording toolbar, the cursors and the grids. The tests write the mode, the
 * focused viewport and the world flag straight into the shared state; tools and toggles refer to
 * that same state, so a change counts from the next call. vv.shown collects viewport indexes, and
 * tests clear it before a call so that the entries belong to that call alone.
 */
#include <gtest/gtest.h>

#include "errors/run_error.h"
#include "tools_fixture.h"

namespace braxel {
namespace {

using test::ToolsTest;

TEST_F(ToolsTest, SetToolModePressesExactlyTheButtonOfTheMode) {
    // Modes 0 to 9 map to Placement buttons 1 to 10, so mode 3 must leave button 4 as the single
    // pressed one. 12 and -1 have no button and must give 0, yet ToolMode still takes the value as
    // passed.
    for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, -1}) {
        bar.cursors = {"x", "x", "x", "x"};
        tools.SetToolMode(mode);
        EXPECT_EQ(views.Env.ToolMode, mode);
        EXPECT_EQ(bar.pressed_placement(), mode >= 0 && mode <= 9 ? mode + 1 : 0) << mode;
        // The cursor is the caller's business.
        EXPECT_EQ(bar.cursors[0], "x");
    }
    EXPECT_STREQ(tool_button_key(9), "Align");
    // Past the last tool the key is an empty string, not a null pointer; EXPECT_STREQ tells the
    // two apart.
    EXPECT_STREQ(tool_button_key(10), "");
}

TEST(ToolCursors, EachToolHasItsCursor) {
    const std::pair<int, const char *> cases[] = {{0, "Select"}, {1, "Pointer"}, {2, "Pointer"}, {3, "Pointer"},
                                                  {4, "Pan"}, {5, "Revolve"}, {6, "Zoom"}, {7, "Move Camera"},
                                                  {8, "Roll Camera"}, {9, ""}};
    for (auto [mode, cursor] : cases) EXPECT_EQ(tool_cursor(mode, false), cursor) << mode;
    // The flag is the custom track state: it turns the Select cursor into the cross hair.
    EXPECT_EQ(tool_cursor(0, true), "Cross hair");
}

TEST_F(ToolsTest, CursorsGoToAllViewportsAndTheHoverCursorToTheFocusedOne) {
    views.PicBoxFocused = 2;
    tools.picWinSetMousePtr("Pan");
    EXPECT_EQ(bar.cursors, (std::array<std::string, 4>{"Pan", "Pan", "Pan", "Pan"}));
    for (auto [mode, hover] : {std::pair{1, "Move"}, {2, "Rotate"}, {3, "Scale"}, {4, "Pan"}}) {
        // Painting all four viewports again on each pass removes the hover cursor of the previous
        // mode, so viewport 2 can't pass on an old value.
        tools.picWinSetMousePtr("Pan");
        views.Env.ToolMode = mode;
        tools.SetMousePointer();
        EXPECT_EQ(bar.cursors[2], hover) << mode;
        EXPECT_EQ(bar.cursors[0], "Pan");
    }
    // The reset reaches all four viewports, including the focused one that held a hover cursor.
    tools.ResetMousePointer();
    EXPECT_EQ(bar.cursors, (std::array<std::string, 4>{"", "", "", ""}));
}

TEST_F(ToolsTest, TheGizmoHoverFollowsTheSelectionKindAndTheTool) {
    // possible is the answer the gizmo stub gives: 1 stands for a pointer over a handle, 4 for one
    // off the handles. The stubs capture these locals by reference, so changing possible between
    // calls changes the next hover.
    int draws = 0, moves = 0, possible = 4;
    tools.Gizmo.draw = [&](int, std::uint32_t, std::uint32_t) { ++draws; };
    tools.Gizmo.mouse_move = [&](int, const PointerEvent &) { ++moves; };
    tools.Gizmo.transformation_possible = [&](int) { return possible; };
    views.PicBoxFocused = 1;
    // No selection, a background and polygons have no gizmo.
    for (int kind : {0, 5, 7}) {
        bar.cursors = {"x", "x", "x", "x"};
        // Rotate is a tool that does feed the gizmo, as the end of this test shows, so here the
        // selection kind alone keeps it from being drawn.
        views.Env.ToolMode = 2;
        tools.UpdateTransformGizmo(PointerEvent{1, 0, 0, 1, 1}, kind, 9, 9);
        EXPECT_EQ(draws, 0) << kind;
        EXPECT_EQ(bar.cursors[1], "x");
    }
    // Drawn in the Select tool, but not fed the mouse.
    views.Env.ToolMode = 0;
    tools.UpdateTransformGizmo(PointerEvent{1, 0, 0, 1, 1}, 1, 9, 9);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(moves, 0);
    // Over a handle in the Rotate tool: the focused viewport shows Rotate; off it, the arrow everywhere.
    views.Env.ToolMode = 2;
    possible = 1;
    tools.UpdateTransformGizmo(PointerEvent{1, 0, 0, 1, 1}, 6, 9, 9);
    EXPECT_EQ(bar.cursors[1], "Rotate");
    possible = 4;
    tools.UpdateTransformGizmo(PointerEvent{1, 0, 0, 1, 1}, 6, 9, 9);
    // An empty key is how the arrow is recorded. It must reach the three unfocused viewports too,
    // not just the one that showed Rotate.
    EXPECT_EQ(bar.cursors, (std::array<std::string, 4>{"", "", "", ""}));
    // The two moves come from the two Rotate calls; the Select call and the kinds without a gizmo
    // added none.
    EXPECT_EQ(moves, 2);
}

TEST_F(ToolsTest, GridSwitchesFlipOneGridOrAll) {
    tools.Grid_ToggleSnap(2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(grids[static_cast<std::size_t>(i)]->SnapOff, i == 2);
    // -1 flips each grid from its own state instead of setting them all alike: off flags of 0, 0,
    // 1, 0 become 1, 1, 0, 1.
    tools.Grid_ToggleSnap(-1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(grids[static_cast<std::size_t>(i)]->SnapOff, i != 2);
    // Valid arguments are the indexes 0 to 3 and -1 for all; 4 is the first index past the grids
    // and raises an error.
    EXPECT_THROW(tools.Grid_ToggleSnap(4), RunError);

    views.PicBoxFocused = 3;
    vv.shown.clear();
    tools.Grid_ToggleVisibility();
    EXPECT_EQ(vv.shown, (std::vector<int>{3}));
    // With Ctrl down, each grid flips on its own: those that differed still differ.
    vxp::set_key_down(vxp::key_control, true);
    vv.shown.clear();
    tools.Grid_ToggleVisibility();
    EXPECT_EQ(vv.shown, (std::vector<int>{0, 1, 2, 3}));
    // The first call turned off grid 3 alone, the focused one. Flipping all four then turns 0, 1
    // and 2 off and brings 3 back.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(grids[static_cast<std::size_t>(i)]->GridOff, i != 3);
}

TEST_F(ToolsTest, WireframeToggleKeepsItsButtonInStepWithOrWithoutAWorld) {
    for (bool loaded : {true, false}) {
        world.WorldLoaded = loaded;
        // The button is the inverse of BndBoxMode: bounding boxes on means Wireframe released.
        // Both are set by hand so that each pass starts from a matching pair.
        toggles.BndBoxMode = true;
        bar.buttons["Wireframe"] = false;
        vv.shown.clear();
        toggles.ToggleWireframe();
        EXPECT_FALSE(toggles.BndBoxMode);
        EXPECT_TRUE(bar.buttons["Wireframe"]);
        // The mode and the button change either way; only the repaint depends on a loaded world,
        // with one entry for each of the four viewports.
        EXPECT_EQ(vv.shown.size(), loaded ? 4u : 0u);
        toggles.ToggleWireframe();
        EXPECT_TRUE(toggles.BndBoxMode);
        EXPECT_FALSE(bar.buttons["Wireframe"]);
    }
}

TEST_F(ToolsTest, ACardThatCannotStartLeavesTheButtonReleased) {
    // The pressed state is set by hand to stand for the click, since the toggle reads the button
    // to learn what was asked for.
    bar.buttons["3D Card Toggle"] = true;
    vv.shown.clear();
    toggles.Toggle3DCard();
    EXPECT_EQ(bar.pumps, 1);
    // This engine has no card: the button shows the software renderer it kept.
    EXPECT_FALSE(bar.buttons["3D Card Toggle"]);
    EXPECT_EQ(vv.shown.size(), 4u);
    // Without a world nothing happens: the click's state stays until a world opens.
    world.WorldLoaded = false;
    bar.buttons["3D Card Toggle"] = true;
    vv.shown.clear();
    toggles.Toggle3DCard();
    EXPECT_TRUE(bar.buttons["3D Card Toggle"]);
    EXPECT_TRUE(vv.shown.empty());
}

TEST_F(ToolsTest, OpeningAWorldReleasesTheCardButtonAndStartsTheCardOnlyWhilePressed) {
    bar.buttons["3D Card Toggle"] = true;
    toggles.ReleaseCardButton();
    EXPECT_FALSE(bar.buttons["3D Card Toggle"]);
    // With the button released there is no card to start, so the call must leave it released.
    toggles.CardWhilePressed();
    EXPECT_FALSE(bar.buttons["3D Card Toggle"]);
    // Pressed, but the card cannot start here: the button shows the software renderer.
    bar.buttons["3D Card Toggle"] = true;
    toggles.CardWhilePressed();
    EXPECT_FALSE(bar.buttons["3D Card Toggle"]);
}

}  // namespace
}  // namespace braxel
