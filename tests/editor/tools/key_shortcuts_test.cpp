/*
 * Sends key-downs to KeyShortcuts and checks which commands run and how the tool mode, the bar,
 * the grids and the navigation speed change. The handler works from the faked state of the held
 * keys as well as from the key code it is given, so each test sets that state before calling
 * Form_KeyDown. The state has to be cleared between separate presses: a key left down would join
 * the next combination, and a once-per-press key would not fire again. Most commands are replaced
 * by closures that add their name to one list, which shows both what ran and in what order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools_fixture.h"

namespace braxel {
namespace {

class KeysTest : public test::ToolsTest {
protected:
    KeysTest() {
        // Without the focus no shortcut runs, so the tests start with it.
        views.PicBoxHasFocus = true;
        // The inner closure keeps only the pointer to the name, which stays valid because the
        // names are string literals.
        auto log = [this](const char *name) { return [this, name] { ran.push_back(name); }; };
        keys.Commands.ZoomExtentAll = log("ZoomExtentAll");
        keys.Commands.ZoomExtentSingle = log("ZoomExtentSingle");
        keys.Commands.mnuFetch = log("Fetch");
        keys.Commands.mnuHold = log("Hold");
        keys.Commands.MirrorObjects = log("Mirror");
        keys.Commands.CenterObjInView = log("Center");
        keys.Commands.AtmosphereDialog = log("Atmosphere");
        keys.Commands.ShowSelectionWindow = log("Selection");
        keys.Commands.DuplicatGrp = log("Duplicate");
        keys.Commands.press_align_button = log("AlignButton");
        keys.Commands.AlignObjects = log("Align");
        keys.Commands.DisplaceGrp = log("Displace");
        keys.Commands.ToggleWindowMinMax = log("MinMax");
        keys.Commands.DeleteSelected = log("Delete");
        keys.Commands.UpdateCameras = log("UpdateCameras");
        keys.Commands.custom_track_mode = [this] { return custom; };
        keys.Commands.ResetCustomTrk = log("ResetCustomTrk");
        // Adds nothing to ran, so the Backspace test counts only the repaints. The count stops at
        // 0.
        keys.Commands.drop_custom_track_point = [this] { track_points = std::max(0, track_points - 1); };
        keys.Commands.cut_button_pressed = [this] { return cut; };
        keys.Commands.release_cut_button = [this] { cut = false; };
        keys.Commands.InformPluginsOfKeyPress = [this](int key, int) { told.push_back(key); };
    }
    // Holds the keys down (fresh presses), sends a key-down of the last, and releases them all.
    void press(std::initializer_list<int> held) {
        for (int k : held) vxp::set_key_down(k, true);
        // The last key listed is the one sent, so modifiers go before it and the list must not be
        // empty.
        keys.Form_KeyDown(*(held.end() - 1), 0);
        vxp::clear_keys();
    }

    double speed = 1.0;
    bool custom = false, cut = false;
    int track_points = 0;
    std::vector<std::string> ran;
    std::vector<int> told;
    // The focus flag and the speed are shared with the handler, not copied: tests change the flag
    // after construction, and read the new speed from their own field.
    KeyShortcuts keys{tools, toggles, bar, views.PicBoxHasFocus, views.PicBoxFocused, grids, speed};
};

TEST_F(KeysTest, ModifiersAreTestedCtrlFirstThenShiftThenAlt) {
    struct Case {
        std::vector<int> held;
        std::vector<std::string> ran;
        int tool;
    } cases[] = {
        {{17, 16, 18, 'Z'}, {"ZoomExtentAll"}, 0},  // with Ctrl and Shift, Alt is not looked at
        {{17, 18, 'Z'}, {"ZoomExtentSingle"}, 0},
        {{17, 18, 'F'}, {"Fetch"}, 0},
        {{17, 18, 'H'}, {"Hold"}, 0},
        {{17, 18, 'M'}, {"Mirror"}, 0},
        {{17, 'Z'}, {}, 0},  // Ctrl alone does nothing, not even the Z of the no-modifier table
        {{17, 16, 'C'}, {}, 0},
        {{16, '2'}, {}, 2},
        {{16, 18, 'C'}, {"Center"}, 0},
        {{18, 'A'}, {"Atmosphere"}, 0},
        {{18, 'S'}, {"Selection"}, 0},
        {{18, 'L'}, {"AlignButton", "Align"}, 0},  // the align tool keeps the tool mode
        {{18, 'Q'}, {"Displace"}, 0},
        {{'W'}, {"MinMax"}, 0},
        {{'R'}, {}, 5},
        {{'P'}, {}, 4},
        {{'Z'}, {}, 6},
        {{46}, {"Delete"}, 0},
    };
    for (const Case &c : cases) {
        // Both are reset for each row, so a tool of 0 means that the key chose none and ran holds
        // this row's commands alone.
        views.Env.ToolMode = 0;
        ran.clear();
        for (int k : c.held) vxp::set_key_down(k, true);
        keys.Form_KeyDown(c.held.back(), 0);
        vxp::clear_keys();
        EXPECT_EQ(ran, c.ran) << c.held.back();
        EXPECT_EQ(views.Env.ToolMode, c.tool) << c.held.back();
    }
    // The plugins hear of every row's key once, even where no command ran, as with Ctrl and Z.
    // told is not cleared between rows, so 18 rows give 18 entries.
    EXPECT_EQ(told.size(), std::size(cases));
}

TEST_F(KeysTest, ToolKeysSetTheModeAndTheCursor) {
    press({'M'});
    EXPECT_EQ(views.Env.ToolMode, 7);
    // The bar's placement number is not the tool mode: mode 7 goes with placement 8.
    EXPECT_EQ(bar.pressed_placement(), 8);
    EXPECT_EQ(bar.cursors[3], "Move Camera");
    custom = true;
    press({'S'});
    // M left the mode at 7, so the 0 is set by S.
    EXPECT_EQ(views.Env.ToolMode, 0);
    EXPECT_EQ(bar.cursors[0], "Cross hair");
}

TEST_F(KeysTest, DownFiresOnAutoRepeatAndPressedOncePerPress) {
    // Holding M, then Shift: the Shift table has no M, so no tool changes.
    vxp::set_key_down('M', true);
    keys.Form_KeyDown('M', 0);
    EXPECT_EQ(views.Env.ToolMode, 7);
    // Put back by hand, so that M firing again on the next key-down would show as 7.
    views.Env.ToolMode = 0;
    vxp::set_key_down(16, true);
    keys.Form_KeyDown(16, 1);
    EXPECT_EQ(views.Env.ToolMode, 0);
    vxp::clear_keys();
    // W toggles on every repeat; Delete only on the first.
    vxp::set_key_down('W', true);
    // Two calls with no release between them stand for a held key repeating.
    keys.Form_KeyDown('W', 0);
    keys.Form_KeyDown('W', 0);
    // W must be released here, or it would run MinMax again during the Delete key-downs.
    vxp::clear_keys();
    vxp::set_key_down(46, true);
    keys.Form_KeyDown(46, 0);
    keys.Form_KeyDown(46, 0);
    EXPECT_EQ(ran, (std::vector<std::string>{"MinMax", "MinMax", "Delete"}));
}

TEST_F(KeysTest, TheNavigationSpeedDoublesAndHalvesWithinItsBounds) {
    for (int i = 0; i < 3; ++i) press({107});
    // Three doublings from 1.0: 2, 4, 8.
    EXPECT_EQ(speed, 8.0);
    for (int i = 0; i < 40; ++i) press({107});
    EXPECT_EQ(speed, kMaxNavigationSpeed);
    for (int i = 0; i < 80; ++i) press({109});
    EXPECT_EQ(speed, kMinNavigationSpeed);
    // A speed that reached 0 or infinity could not be brought back by doubling or halving, hence
    // the bounds.
    EXPECT_TRUE(std::isfinite(speed) && speed > 0);
}

TEST_F(KeysTest, EscapeAndBackspaceWorkOnTheCustomTrack) {
    press({27});
    EXPECT_TRUE(ran.empty());
    custom = true;
    press({27});
    EXPECT_EQ(ran, (std::vector<std::string>{"ResetCustomTrk", "UpdateCameras"}));
    ran.clear();
    track_points = 2;
    // Three presses on two points: 2, 1, 0, then 0 again.
    for (int i = 0; i < 3; ++i) press({8});
    EXPECT_EQ(track_points, 0);
    EXPECT_EQ(ran.size(), 3u);  // a repaint at every press, also at 0
}

// The cut button is released before the focus is looked at; the shortcuts and the notice to the
// plugins come after that check.
TEST_F(KeysTest, AnyKeyReleasesTheCutButtonButWithoutFocusNoShortcutRuns) {
    cut = true;
    views.PicBoxHasFocus = false;
    press({'W'});
    EXPECT_FALSE(cut);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(told.empty());
}

TEST_F(KeysTest, GTogglesTheFocusedGridAndF2TheWireframe) {
    // Picks grid 1, so grid 0 has to stay as it was.
    views.PicBoxFocused = 1;
    press({'G'});
    EXPECT_TRUE(grids[1]->GridOff);
    EXPECT_FALSE(grids[0]->GridOff);
    EXPECT_EQ(ran, (std::vector<std::string>{"UpdateCameras"}));
    press({113});
    EXPECT_FALSE(toggles.BndBoxMode);
}

TEST_F(KeysTest, CtrlAltVFlipsTheCardButtonAndTheButtonShowsTheRenderer) {
    press({17, 18, 'V'});
    // The card cannot start in this engine: the button is back to released.
    EXPECT_FALSE(bar.buttons["3D Card Toggle"]);
    // A released button alone could also mean that the key did nothing; the one pump shows that
    // the command ran.
    EXPECT_EQ(bar.pumps, 1);
}

}  // namespace
}  // namespace braxel
