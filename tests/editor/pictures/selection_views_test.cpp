// The selection drawn over the four default views of the cube world (the green cube selected), compared pixel for pixel
// with committed pictures: selected points as red squares, selected polygons as red outlines, and
// the band's three colours over the top view.
#include <gtest/gtest.h>

#include <QImage>


#include "editor/support/viewports_fixture.h"
#include "editor/support/window_picture.h"
#include "engine/world_calls.h"
#include "locale/locale_resources.h"
#include "geometry/painters.h"
#include "overlays/overlays_install.h"
#include "selection/selection_commands.h"
#include "host/workspace_tabs.h"
#include "ui/selection/band_painter.h"

namespace braxel {
namespace {

class SelectionViews : public test::ViewportsTest {
protected:
    SelectionViews() {
        cmds.set_events(&events);
        EXPECT_TRUE(worlds->LoadWorld(fixture("views.wld")));
        painted = views.PaintOverlays.subscribe([this](int i) { cmds.PaintSelected(i); });
        sel.CurrSelEntityType = kEntityGroup;
        sel.CurrSelEntityHandle = engine::group_by_name("green");
        tabs.SelectTab(1);
        tabs.ChooseObj(message(4));
    }
    ~SelectionViews() override { painted.reset(); }

    void expect_pictures(const std::string &folder, const std::vector<int> &which = {0, 1, 2, 3}) {
        test::expect_committed_pictures(vv.windows, folder, folder + "_", which);
    }

    SelectionState sel{world};
    NullWorkspaceTabsView tabs_view;
    WorkspaceTabs tabs{tabs_view, world};
    BoundingBox box;
    SelectionCommands cmds{sel, views, markers, tabs, undo, status, box};
    Subscription painted;
    std::vector<Subscription> outline = box_follows_selection(box, world, events);
};

TEST_F(SelectionViews, SelectedPointsAreRedSquares) {
    tabs.ChooseEditGeom(message(6));
    cmds.SelectAllPoints();
    views.UpdateCameras();
    expect_pictures("selected_points");
}

TEST_F(SelectionViews, SelectedPolygonsAreRedOutlines) {
    tabs.ChooseEditGeom(message(10));
    cmds.SelectAllPols();
    views.UpdateCameras();
    expect_pictures("selected_polygons");
}

TEST_F(SelectionViews, TheBandIsADashDotOutlineInTheColourOfTheKeys) {
    tabs.ChooseObj(message(3));
    views.UpdateCameras();
    std::uint32_t top = vv.windows[0];
    ASSERT_TRUE(paint_band(top, 20, 20, 120, 90, 255, 255, 0));
    ASSERT_TRUE(paint_band(top, 200, 150, 140, 60, 0, 255, 0));  // corners in any order
    ASSERT_TRUE(paint_band(top, 30, 120, 300, 220, 255, 0, 0));
    expect_pictures("band", {0});
}

}  // namespace
}  // namespace braxel
