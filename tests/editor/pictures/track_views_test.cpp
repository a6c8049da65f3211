// The selected track over the four default views of the cube world, compared pixel for pixel with
// committed pictures: a cyclic track around the cubes with three points selected in the point
// sub-mode (red squares over the blue markers).
#include <gtest/gtest.h>

#include <QImage>

#include "cameras/track_points.h"
#include "editor/support/viewports_fixture.h"
#include "editor/support/window_picture.h"
#include "engine/entity_calls.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"

namespace braxel {
namespace {

using maths::Vec3;

class TrackViews : public test::ViewportsTest {
protected:
    TrackViews() {
        EXPECT_TRUE(worlds->LoadWorld(fixture("views.wld")));
        const std::vector<Vec3> ring{{150, 0, -50}, {0, 140, 0}, {-140, 0, 50}, {0, -110, 100}, {110, -90, 150}};
        track = engine::track_create("ring", true, ring.front().data(), static_cast<int>(ring.size()));
        sel.CurrSelEntityType = kEntityTrack;
        sel.CurrSelEntityHandle = track;
        tabs.Tab = 2;
        tabs.cmbTrackPoint_InitialSetup();
        tabs.TrackPointText = message(6);
        sel.FollowSelectedTrack();
        painted = views.PaintOverlays.subscribe([this](int i) {
            points.DrawTrack(i, views.RenderDC);
            points.DrawSelectedTrackPts(i, views.RenderDC);
        });
    }
    ~TrackViews() override {
        painted.reset();
        for (vxp::gdi_id pen : {white, blue, red}) vxp::delete_object(pen);
    }

    SelectionState sel{world};
    NullWorkspaceTabsView tabs_view;
    WorkspaceTabs tabs{tabs_view, world};
    vxp::gdi_id white = vxp::create_pen(vxp::make_colour(255, 255, 255), 1);
    vxp::gdi_id blue = vxp::create_pen(vxp::make_colour(0, 0, 255), 1);
    vxp::gdi_id red = vxp::create_pen(vxp::make_colour(255, 0, 0), 1);
    TrackPoints points{sel, tabs, undo, white, blue, red};
    std::uint32_t track = 0;
    Subscription painted;
};

TEST_F(TrackViews, TheTrackWithItsSelectedPointsInRed) {
    sel.SelTrackPts = {0, 2, 4};
    views.UpdateCameras();
    test::expect_committed_pictures(vv.windows, "track_points", "track_points_");
}

}  // namespace
}  // namespace braxel
