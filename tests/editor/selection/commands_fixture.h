#pragma once
// The selection's commands on a small world seen from the top viewport, with the workspace's tabs
// and the selection's widgets replaced by recorders. Gestures go through the viewports' mouse steps.
#include <string>
#include <vector>

#include <vxplatform/keys.h>

#include "editor/selection/selection_fixture.h"
#include "engine/overlay_calls.h"
#include "locale/locale_resources.h"
#include "geometry/painters.h"
#include "overlays/overlays_install.h"
#include "selection/select_tool.h"
#include "selection/selection_commands.h"
#include "host/tool_mode.h"
#include "host/workspace_tabs.h"

namespace braxel::test {

struct RecordingSelectionView : SelectionView {
    struct Band {
        int left, top, right, bottom, red, green, blue;
    };
    void draw_band(int, int l, int t, int r, int b, int red, int green, int blue) override {
        bands.push_back({l, t, r, b, red, green, blue});
    }
    void popup_context_menu(int type) override { menus.push_back(type); }
    bool ignore_backfaced_points() override { return ignore_back; }
    bool ignore_backfaced_polygons() override { return ignore_back; }
    void set_dynamic_check(bool checked) override { dynamic = checked; }
    std::vector<Band> bands;
    std::vector<int> menus;
    bool ignore_back = false, dynamic = false;
};

class SelectionCommandsTest : public SelectionWorldTest {
protected:
    SelectionCommandsTest() {
        cmds.set_events(&events);
        views.set_tool(kToolSelect, &select_tool);
        painted = views.PaintOverlays.subscribe([this](int i) { cmds.PaintSelected(i); });
        tabs.BuildWeldedPointsList = [this](std::uint32_t g) {
            ++welded_builds;
            cmds.BuildWeldedPointsList(g);
        };
    }
    ~SelectionCommandsTest() override {
        views.set_tool(kToolSelect, nullptr);
        vxp::clear_keys();
    }

    // Frames the world as it now is in the four viewports and focuses the top one.
    void frame() {
        views.Env.WorldSize = worlds->GetWorldSize();
        views.ResetCameras();
        views.PicBoxFocused = 0;
    }
    std::array<int, 2> pixel(const Pt &p, int viewport = 0) {
        engine::camera_set_current(views.ViewportCams[static_cast<std::size_t>(viewport)].lngSceneCamera, vv.windows[static_cast<std::size_t>(viewport)]);
        int px[2] = {0, 0};
        int r = engine::point_3d_to_2d(p.data(), px);
        EXPECT_TRUE(r == 0 || r == 1) << r;  // in front of the camera, in the window or beside it
        return {px[0], px[1]};
    }
    // The keys held from now on: in the key table, and with the gestures' events.
    void keys(bool ctrl, bool shift) {
        vxp::clear_keys();
        if (ctrl) vxp::set_key_down(vxp::key_control, true);
        if (shift) vxp::set_key_down(vxp::key_shift, true);
        held = (ctrl ? kCtrlKeyMask : 0) | (shift ? kShiftKeyMask : 0);
    }
    // A gesture in the top view from one pixel to another.
    void drag(std::array<int, 2> from, std::array<int, 2> to, int button = 1) {
        views.picWindow_MouseDown(0, button, held, static_cast<float>(from[0]), static_cast<float>(from[1]));
        views.picWindow_MouseMove(0, button, held, static_cast<float>(to[0]), static_cast<float>(to[1]));
        views.picWindow_MouseUp(0, button, held, static_cast<float>(to[0]), static_cast<float>(to[1]));
    }
    void click(std::array<int, 2> at, int button = 1) {
        views.picWindow_MouseDown(0, button, held, static_cast<float>(at[0]), static_cast<float>(at[1]));
        views.picWindow_MouseUp(0, button, held, static_cast<float>(at[0]), static_cast<float>(at[1]));
    }
    // The band from a world point to another, both seen from the top.
    void band(const Pt &a, const Pt &b, int button = 1) { drag(pixel(a), pixel(b), button); }
    void select_group(std::uint32_t g) {
        sel.PrevSelEntityType = sel.CurrSelEntityType;
        sel.PrevSelEntityHandle = sel.CurrSelEntityHandle;
        sel.CurrSelEntityType = kEntityGroup;
        sel.CurrSelEntityHandle = g;
        cmds.ThingsToDoOnSelectedEntityChange();
    }
    void point_mode() {
        tabs.SelectTab(1);
        tabs.ChooseObj(message(4));
        tabs.ChooseEditGeom(message(6));
    }
    void polygon_mode() {
        tabs.SelectTab(1);
        tabs.ChooseObj(message(4));
        tabs.ChooseEditGeom(message(10));
    }

    SelectionState sel{world};
    NullWorkspaceTabsView tabs_view;
    WorkspaceTabs tabs{tabs_view, world};
    RecordingSelectionView sv;
    BoundingBox group_box;
    SelectionCommands cmds{sel, views, markers, tabs, undo, status, group_box, &sv};
    SelectTool select_tool{cmds};
    Subscription painted;
    std::vector<Subscription> outline = box_follows_selection(group_box, world, events);
    int welded_builds = 0;
    int held = 0;  // the keys of the gestures' events
};

}  // namespace braxel::test
