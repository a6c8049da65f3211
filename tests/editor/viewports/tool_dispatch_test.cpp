// The viewports send each pointer event to the tool of the mode in force, with the event's own
// position, buttons and keys; the tool that took a press keeps the pointer until its release,
// whatever mode is chosen in between, and the gizmo's listener hears every press and release.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/support/viewports_fixture.h"
#include "host/tool_mode.h"
#include "viewports/viewport_tool.h"

namespace braxel {
namespace {

// Writes each call as one line into a log that several recorders share, so that the order between
// tools can be checked as well as the values. It holds the log by reference; the log must outlive
// it.
class Recorder : public ViewportTool {
public:
    Recorder(std::string name, std::vector<std::string> &log) : name_(std::move(name)), log_(log) {}
    void press(const PointerEvent &e) override { note("press", e); }
    void move(const PointerEvent &e) override { note("move", e); }
    void hover(const PointerEvent &e) override { note("hover", e); }
    void release(const PointerEvent &e) override { note("release", e); }

private:
    void note(const char *what, const PointerEvent &e) {
        std::ostringstream s;
        // A press in viewport 0 with button 1 and Shift at (10,20) reads "move press v0 b1 k1
        // 10,20". Positions are printed as they are, so 11.5 keeps its fraction.
        s << name_ << " " << what << " v" << e.viewport << " b" << e.button << " k" << e.keys << " " << e.x << "," << e.y;
        log_.push_back(s.str());
    }
    std::string name_;
    std::vector<std::string> &log_;
};

// Registers one recorder for Select, one for Move and one as listener to every press and release.
// Modes without a recorder keep whatever the viewports have for them.
class ToolDispatchTest : public test::ViewportsTest {
protected:
    ToolDispatchTest() {
        EXPECT_TRUE(worlds->LoadWorld(fixture("views.wld")));
        views.set_tool(kToolSelect, &select);
        views.set_tool(kToolMove, &move);
        views.EveryPress = &every;
        // The events below go to viewport 0, and a move over a viewport without the focus is
        // ignored.
        views.PicBoxFocused = 0;
    }
    // The recorders are destroyed before the viewports of the base class, so the pointers to them
    // are taken out while they are still alive.
    ~ToolDispatchTest() override {
        views.set_tool(kToolSelect, nullptr);
        views.set_tool(kToolMove, nullptr);
        views.EveryPress = nullptr;
    }
    // Returns the lines since the last call and empties the log, so each check sees just the
    // events since the one before.
    std::vector<std::string> taken() { return std::exchange(log, {}); }

    // Declared ahead of the recorders that refer to it, and therefore destroyed after them.
    std::vector<std::string> log;
    Recorder select{"select", log}, move{"move", log}, every{"every", log};
};

TEST_F(ToolDispatchTest, ADragBelongsToTheToolOfItsPress) {
    views.Env.ToolMode = kToolMove;
    // Button 0 makes the move a hover, which goes to the tool of the present mode and not to the
    // listener.
    views.picWindow_MouseMove(0, 0, 0, 5, 6);
    EXPECT_EQ(taken(), (std::vector<std::string>{"move hover v0 b0 k0 5,6"}));

    views.picWindow_MouseDown(0, kLeftButton, kShiftKeyMask, 10, 20);
    EXPECT_EQ(taken(), (std::vector<std::string>{"every press v0 b1 k1 10,20", "move press v0 b1 k1 10,20"}));
    EXPECT_TRUE(views.DragUnderway());
    // Another tool chosen with the button still down: the drag goes on with the tool of its press.
    views.Env.ToolMode = kToolSelect;
    // The line expected for this move has k2, Ctrl, and not the k1 of the press: the drag fixes
    // the tool, while the keys are those of the event.
    views.picWindow_MouseMove(0, kLeftButton, kCtrlKeyMask, 11.5f, 21);
    views.picWindow_MouseUp(0, kLeftButton, 0, 12, 22);
    EXPECT_EQ(taken(), (std::vector<std::string>{"move move v0 b1 k2 11.5,21", "every release v0 b1 k0 12,22",
                                                 "move release v0 b1 k0 12,22"}));
    EXPECT_FALSE(views.DragUnderway());
    // With the release the hold on the pointer ends, and the mode chosen during the drag takes
    // effect.
    views.picWindow_MouseMove(0, 0, 0, 13, 23);
    EXPECT_EQ(taken(), (std::vector<std::string>{"select hover v0 b0 k0 13,23"}));
}

// The two cases differ for the listener: without a tool for the mode it still hears the press and
// the release, while without a world it hears nothing and no drag begins.
TEST_F(ToolDispatchTest, AModeWithoutAToolOrAViewportWithoutAWorldTakesNothing) {
    views.Env.ToolMode = kToolAlign;
    views.picWindow_MouseDown(0, kLeftButton, 0, 1, 1);
    views.picWindow_MouseMove(0, kLeftButton, 0, 2, 2);
    views.picWindow_MouseUp(0, kLeftButton, 0, 3, 3);
    EXPECT_EQ(taken(), (std::vector<std::string>{"every press v0 b1 k0 1,1", "every release v0 b1 k0 3,3"}));

    world.WorldLoaded = false;
    views.Env.ToolMode = kToolMove;
    views.picWindow_MouseDown(0, kLeftButton, 0, 1, 1);
    EXPECT_FALSE(views.DragUnderway());
    views.picWindow_MouseUp(0, kLeftButton, 0, 3, 3);
    EXPECT_TRUE(taken().empty());
}

TEST_F(ToolDispatchTest, TheCameraToolsAreTheViewportsOwn) {
    for (int mode = kToolPan; mode <= kToolRollCamera; ++mode) {
        EXPECT_NE(views.tool(mode), nullptr) << mode;
        // Compares each camera tool with those of the lower modes, which covers every pair once;
        // one object serving two modes would fail here.
        for (int other = kToolPan; other < mode; ++other) EXPECT_NE(views.tool(mode), views.tool(other));
    }
    EXPECT_EQ(views.tool(kToolAlign), nullptr);
    EXPECT_EQ(views.tool(-1), nullptr);
    EXPECT_EQ(views.tool(10), nullptr);
}

}  // namespace
}  // namespace braxel

namespace braxel {
namespace {

// The hook gets the event by reference, so what it writes is what the listener and the tool
// receive: x = 5 arrives as 105 and button 1 as 2. Returning true keeps the event from both of
// them.
TEST_F(ToolDispatchTest, PluginsSeeMovesAndReleasesFirstAndMayChangeOrTakeThem) {
    bool take = false;
    int heard = 0;
    auto hook = [&](std::int16_t &, std::int16_t &button, std::int16_t &, float &x, float &) {
        ++heard;
        x += 100;
        button = kRightButton;
        return take;
    };
    views.PluginMouseMove = hook;
    views.PluginMouseUp = hook;
    views.Env.ToolMode = kToolSelect;
    // No press came before, so no tool holds the pointer and the event goes to the one of the
    // present mode, even with a button down.
    views.picWindow_MouseMove(0, kLeftButton, 0, 5, 6);
    views.picWindow_MouseUp(0, kLeftButton, 0, 7, 8);
    EXPECT_EQ(taken(), (std::vector<std::string>{"select move v0 b2 k0 105,6", "every release v0 b2 k0 107,8",
                                                 "select release v0 b2 k0 107,8"}));
    take = true;
    views.picWindow_MouseDown(0, kLeftButton, 0, 1, 1);
    views.picWindow_MouseMove(0, kLeftButton, 0, 2, 2);
    views.picWindow_MouseUp(0, kLeftButton, 0, 3, 3);
    // The plug-in took them: the tool had the press only, and the drag is over all the same.
    EXPECT_EQ(taken(), (std::vector<std::string>{"every press v0 b1 k0 1,1", "select press v0 b1 k0 1,1"}));
    // The release must end the drag even when a plug-in takes it; otherwise the Select tool would
    // go on holding the pointer.
    EXPECT_FALSE(views.DragUnderway());
    // Two moves and two releases. The press does not pass through these hooks.
    EXPECT_EQ(heard, 4);
    // The hook refers to locals of this test, so it is removed before they go out of scope.
    views.PluginMouseMove = nullptr;
    views.PluginMouseUp = nullptr;
}

}  // namespace
}  // namespace braxel
