/*
 * FakeToolbar stands in for both view interfaces, so ToolModes and RenderToggles write into one
 * record that tests can read and preset. ToolsTest opens a new world, gives each of the four
 * viewports a grid and ties the tools to the live state of the base fixture.
 */
#pragma once
// The tools over the real engine's viewports, with a toolbar and cursors that record what was set.
#include <map>
#include <string>
#include <vector>

#include <vxplatform/keys.h>

#include "editor/support/viewports_fixture.h"
#include "grid/grid.h"
#include "tools/key_shortcuts.h"
#include "tools/render_toggles.h"
#include "tools/tool_modes.h"

namespace braxel::test {

class FakeToolbar : public ToolsView, public RenderTogglesView {
public:
    void set_placement_button(int index, bool pressed) override { placement.at(static_cast<std::size_t>(index)) = pressed; }
    void refresh_placement_band() override { ++refreshes; }
    void set_viewport_cursor(int viewport, const std::string &key) override {
        cursors.at(static_cast<std::size_t>(viewport)) = key;
    }
    // Asking for a key that was never set adds it as released, so tests need not prepare each
    // button.
    bool tool_button(const std::string &key) override { return buttons[key]; }
    void set_tool_button(const std::string &key, bool pressed) override { buttons[key] = pressed; }
    void dispatch_events_without_input() override { ++pumps; }

    // The index of the one pressed Placement button; 0 when none or several.
    int pressed_placement() const {
        int found = 0;
        // Buttons count from 1, which is why the array has 11 entries. A second pressed button
        // turns found into -1, and it stays there: 3 and 5 pressed give 3, then -1, and so 0.
        for (int i = 1; i <= 10; ++i)
            if (placement[static_cast<std::size_t>(i)]) found = found ? -1 : i;
        return found < 0 ? 0 : found;
    }

    std::array<bool, 11> placement{};
    std::array<std::string, 4> cursors{};
    std::map<std::string, bool> buttons;
    int refreshes = 0, pumps = 0;
};

class ToolsTest : public ViewportsTest {
protected:
    ToolsTest() {
        // The key state is global, so a Ctrl set by one test would reach the next; it is cleared
        // on both ends.
        vxp::clear_keys();
        worlds->NewWorld(true);
        for (int i = 0; i < 4; ++i)
            grids[static_cast<std::size_t>(i)] = std::make_unique<Grid>(views, view, GridPens{}, 40, i);
    }
    ~ToolsTest() override { vxp::clear_keys(); }

    FakeToolbar bar;
    // bar must be declared before tools and toggles, which are built on it. The grids are still
    // empty at this point and are filled in the constructor body.
    ToolModes tools{bar, views.Env.ToolMode, views.PicBoxFocused, grids};
    RenderToggles toggles{bar, world.WorldLoaded, [this] { views.UpdateCameras(); }};
};

}  // namespace braxel::test
