/*
 * Sends toolbar keys to ToolbarClicks and checks which command, tool mode or toggle each one
 * reaches. The commands are stubs that append their name to ran, so both the choice and the order
 * can be compared. Tool modes, cursors, grids and the wireframe switch go through the real tools
 * and toggles of the base fixture, and their results are read from views, bar and grids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/toolbar_clicks.h"
#include "tools_fixture.h"

namespace braxel {
namespace {

class ClicksTest : public test::ToolsTest {
protected:
    ClicksTest() {
        // Builds a stub that logs its name when run. The name is kept as a pointer, which is fine
        // for the string literals passed here but would not be for a temporary.
        auto log = [this](const char *name) { return [this, name] { ran.push_back(name); }; };
        commands.release_cut_button = log("release cut");
        // Reads custom at the time of the call, so a test can switch it after the fixture is
        // built.
        commands.custom_track_mode = [this] { return custom; };
        commands.LoadWorldWithOpenDialog = log("Open");
        commands.ToggleWindowMinMax = log("MinMax");
        commands.CenterObjInView = log("Center");
        commands.NewWorld = log("New");
        commands.ZoomExtentSingle = log("ZoomSingle");
        commands.ZoomExtentAll = log("ZoomAll");
        commands.ShowSelectionWindow = log("Selection");
        commands.mnuSave = log("Save");
        commands.AtmosphereDialog = log("Atmosphere");
        commands.DuplicatGrp = log("Duplicate");
        commands.AlignObjects = log("Align");
        commands.MirrorObjects = log("Mirror");
        commands.DisplaceGrp = log("Displace");
        commands.BendGrp = log("Bend");
        commands.ToggleProjection = log("Projection");
    }
    bool custom = false;
    std::vector<std::string> ran;
    ToolCommands commands;
    // Members are built in the order they are declared, so commands must stay above clicks. The
    // constructor body fills commands only after clicks exists, which works because clicks sees
    // the object itself and not an early copy.
    ToolbarClicks clicks{tools, toggles, commands, views.Env.ToolMode, world.WorldLoaded};
};

TEST_F(ClicksTest, EveryKeyRunsItsRowAfterEndingTheCutTool) {
    struct Case {
        const char *key;
        const char *command;  // nullptr: none of the logged commands
    } cases[] = {
        {"Open", "Open"}, {"Min/Max Toggle", "MinMax"}, {"Center Obj In View", "Center"}, {"New", "New"},
        {"Zoom Extents", "ZoomSingle"}, {"Zoom Extents All", "ZoomAll"}, {"Selection List", "Selection"},
        {"Save", "Save"}, {"Atmosphere", "Atmosphere"}, {"Duplicate", "Duplicate"}, {"Mirror", "Mirror"},
        {"Displace", "Displace"}, {"Bend", "Bend"}, {"Projection", "Projection"}, {"no such key", nullptr},
    };
    for (const Case &c : cases) {
        ran.clear();
        clicks.Toolbar1_ButtonClick(c.key);
        // The cut tool is released first for each key, even an unknown one: "Open" gives release
        // cut, Open, while "no such key" gives release cut alone.
        std::vector<std::string> want{"release cut"};
        if (c.command) want.push_back(c.command);
        EXPECT_EQ(ran, want) << c.key;
    }
}

TEST_F(ClicksTest, ToolButtonsWriteTheModeAndTheCursor) {
    // "rotate" and "SCALE" are spelled in another case on purpose: keys match whatever their case.
    const std::pair<const char *, int> cases[] = {{"Move", 1}, {"rotate", 2}, {"SCALE", 3}, {"Pan", 4}, {"Revolve", 5},
                                                  {"Zoom Camera", 6}, {"Move Camera", 7}, {"Roll Camera", 8}, {"Select", 0}};
    for (auto [key, mode] : cases) {
        clicks.Toolbar1_ButtonClick(key);
        EXPECT_EQ(views.Env.ToolMode, mode) << key;
        EXPECT_EQ(bar.cursors[2], tool_cursor(mode, false)) << key;
    }
    // Select while a custom track is drawn shows the cross hair.
    custom = true;
    clicks.Toolbar1_ButtonClick("Select");
    EXPECT_EQ(bar.cursors[0], "Cross hair");
    // Align runs the align tool and keeps the mode.
    views.Env.ToolMode = 3;
    // Align has a place in the key table as mode 9, but its click must not store that: the 3 set
    // above has to survive.
    clicks.Toolbar1_ButtonClick("Align");
    EXPECT_EQ(views.Env.ToolMode, 3);
    EXPECT_EQ(ran.back(), "Align");
}

TEST_F(ClicksTest, AtmosphereNeedsAWorldAndGridSnapFlipsAllFour) {
    world.WorldLoaded = false;
    ran.clear();
    // Without a world the Atmosphere command is held back, but the cut tool is still released.
    clicks.Toolbar1_ButtonClick("Atmosphere");
    EXPECT_EQ(ran, (std::vector<std::string>{"release cut"}));
    world.WorldLoaded = true;
    clicks.Toolbar1_ButtonClick("Grid Snap");
    // The grids start with snapping on, so one flip of all four leaves SnapOff true everywhere.
    for (auto &g : grids) EXPECT_TRUE(g->SnapOff);
    clicks.Toolbar1_ButtonClick("Wireframe");
    EXPECT_FALSE(toggles.BndBoxMode);
    EXPECT_TRUE(bar.buttons["Wireframe"]);
}

}  // namespace
}  // namespace braxel
