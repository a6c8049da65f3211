// A custom track being laid, over the four default views, compared pixel for pixel with committed
// pictures: three points laid on a floor in the top view, drawn in every view as an open line
// through the points with red squares on them.
#include <gtest/gtest.h>

#include <vxplatform/messages.h>

#include "cameras/custom_track.h"
#include "editor/cameras/cameras_fixture.h"
#include "editor/support/window_picture.h"

namespace braxel {
namespace {

using maths::Vec3;

class CustomTrackViews : public test::CamerasTest {};

TEST_F(CustomTrackViews, TheLaidPointsInEveryView) {
    CustomTrack &custom = *ctx.part<CustomTrack>();
    const double side = views.Env.WorldSize / 5;
    square(group("floor"), -2 * side, -2 * side, 4 * side);
    views.PicBoxFocused = 0;
    ctx.commands().run("mnuCustom");
    ASSERT_TRUE(custom.active());
    for (const Vec3 &p : {Vec3{0, 0, 0}, Vec3{side, 0, 0}, Vec3{side, side, 0}}) {
        engine::camera_set_current(views.ViewportCams[0].lngSceneCamera, vv.windows[0]);
        int px[2] = {0, 0};
        ASSERT_EQ(engine::point_3d_to_2d(p.data(), px), 0);
        views.MouseUpX = static_cast<float>(px[0]);
        views.MouseUpY = static_cast<float>(px[1]);
        select->MouseUp(0, 1, 0);
    }
    ASSERT_EQ(custom.NumOfCustomTrkPts(), 3);
    views.UpdateCameras();
    test::expect_committed_pictures(vv.windows, "custom_track", "custom_track_");
}

}  // namespace
}  // namespace braxel
