// The selection overlays and their painters against the real engine, on the four-cube world.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/support/viewports_fixture.h"
#include "engine/entity_calls.h"
#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "overlays/selection_overlays.h"

namespace braxel {
namespace {

using maths::Vec3;

class OverlaysTest : public test::ViewportsTest {
protected:
    OverlaysTest() {
        EXPECT_TRUE(worlds->LoadWorld(fixture("views.wld")));
        red = engine::group_by_name("red");
        views.PicBoxFocused = 0;
        painted = views.PaintOverlays.subscribe([this](int i) { overlays.Paint(i); });
    }
    ~OverlaysTest() override {
        painted.reset();
        vxp::delete_object(white);
        vxp::delete_object(blue);
    }
    void select(int type, std::uint32_t handle) {
        world.CurrSelEntityType = type;
        world.CurrSelEntityHandle = handle;
    }
    // The top view's picture at the pixel of a world point; white is what the outlines draw.
    bool white_at(const Vec3 &p, int dx = 0, int dy = 0) {
        engine::camera_set_current(views.ViewportCams[0].lngSceneCamera, vv.windows[0]);
        int px[2] = {0, 0};
        EXPECT_EQ(engine::point_3d_to_2d(p.data(), px), 0);
        vxp::picture_view pv;
        EXPECT_TRUE(vxp::get_window_picture(vv.windows[0], pv));
        std::uint16_t v = static_cast<const std::uint16_t *>(pv.pixels)[(px[1] + dy) * pv.stride_bytes / 2 + px[0] + dx];
        return v == 0xFFFF;
    }
    // A white pixel within two pixels of a world point (lines and points round differently).
    bool white_near(const Vec3 &p) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (white_at(p, dx, dy)) return true;
        return false;
    }

    bool box_mode = true;
    vxp::gdi_id white = vxp::create_pen(vxp::make_colour(255, 255, 255), 1);
    vxp::gdi_id blue = vxp::create_pen(vxp::make_colour(0, 0, 255), 1);
    std::uint32_t red = 0;
    SelectionOverlays overlays{views, world, box_mode, white, blue};
    Subscription painted;
};

TEST_F(OverlaysTest, TheBoxCornersFollowTheGroupsTurn) {
    overlays.SelGrpBndBox.Initialize(red);
    EXPECT_EQ(overlays.SelGrpBndBox.GroupDimensions, (Vec3{200, 200, 200}));
    EXPECT_EQ(overlays.SelGrpBndBox.CornerOffsets[0], (Vec3{100, 100, 100}));
    EXPECT_EQ(overlays.SelGrpBndBox.CornerOffsets[6], (Vec3{-100, -100, -100}));
    engine::group_rotate(red, 45, 0, 2);
    overlays.SelGrpBndBox.Draw(views.RenderDC);
    const Vec3 &c = overlays.SelGrpBndBox.WorldCorners[0];
    // Turned a quarter of a right angle about z: the corner lies on an axis, its reach the half diagonal.
    EXPECT_NEAR(std::hypot(c[0], c[1]), 100 * std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(std::min(std::fabs(c[0]), std::fabs(c[1])), 0, 1e-6);
    EXPECT_NEAR(c[2], 100, 1e-9);
}

TEST_F(OverlaysTest, TheSelectedGroupIsOutlinedByItsBoxUnlessHidden) {
    overlays.SelGrpBndBox.Initialize(red);
    select(1, red);
    views.UpdateCamerasSingle(0);
    // The top face's edge x = 100 (the box edge from corner 1 to 2), between two corners.
    EXPECT_TRUE(white_near({100, 30, 100}));
    overlays.IsGrpHidden = [&](std::uint32_t g) { return g == red; };
    int gizmos = 0;
    overlays.GizmoDraw = [&](int, std::uint32_t, std::uint32_t) { ++gizmos; };
    views.UpdateCamerasSingle(0);
    EXPECT_FALSE(white_near({100, 30, 100}));
    EXPECT_EQ(gizmos, 0);
}

TEST_F(OverlaysTest, OnlyGroupsAndMultipleSelectionsAreOutlined) {
    int gizmos = 0;
    overlays.GizmoDraw = [&](int, std::uint32_t, std::uint32_t) { ++gizmos; };
    for (int type : {0, 2, 3, 4, 5, 7}) {
        select(type, red);
        views.UpdateCamerasSingle(0);
        EXPECT_FALSE(white_near({100, 30, 100})) << type;
    }
    EXPECT_EQ(gizmos, 6);  // the gizmo decides for itself what each kind shows
    // A multiple selection in wireframes: every group, hidden ones too.
    box_mode = false;
    overlays.IsGrpHidden = [](std::uint32_t) { return true; };
    world.SelectedGroups = {red};
    select(6, 0);
    views.UpdateCamerasSingle(0);
    EXPECT_EQ(overlays.WireframeDrawer.Batches(), (std::vector<int>{4}));
}

TEST_F(OverlaysTest, TheWireframeSkipsBackFacesAndDisabledPolygons) {
    engine::camera_set_current(views.ViewportCams[0].lngSceneCamera, vv.windows[0]);
    overlays.WireframeDrawer.Draw(red, views.RenderDC);
    // From above only the top face of the cube faces the eye: four edges, the last closing it.
    EXPECT_EQ(overlays.WireframeDrawer.Batches(), (std::vector<int>{4}));
    for (std::uint32_t p = engine::group_first_polygon(red); p; p = engine::group_next_polygon(red, p)) {
        double plane[4];
        engine::polygon_plane(p, plane);
        if (std::fabs(plane[2]) > 0.5 && plane[2] > 0) engine::polygon_disable(p);
    }
    overlays.WireframeDrawer.Draw(red, views.RenderDC);
    EXPECT_TRUE(overlays.WireframeDrawer.Batches().empty());
}

TEST_F(OverlaysTest, TenThousandEdgesGoOutInTwoPolylineCalls) {
    std::uint32_t grid = engine::group_create("quads");
    for (int i = 0; i < 2500; ++i) {
        double x = (i % 50) * 2 - 50, y = (i / 50) * 2 - 50;
        std::uint32_t p = engine::polygon_create();
        // Wound to face up, towards the top view's eye.
        engine::polygon_add_point(p, x, y + 1, 300, 0, 0, 1);
        engine::polygon_add_point(p, x + 1, y + 1, 300, 0, 0, 1);
        engine::polygon_add_point(p, x + 1, y, 300, 0, 0, 1);
        engine::polygon_add_point(p, x, y, 300, 0, 0, 1);
        engine::polygon_set_group(p, grid);
        engine::add_polygon(p);
    }
    engine::camera_set_current(views.ViewportCams[0].lngSceneCamera, vv.windows[0]);
    overlays.WireframeDrawer.Draw(grid, views.RenderDC);
    EXPECT_EQ(overlays.WireframeDrawer.Batches(), (std::vector<int>{8191, 1809}));
}

TEST_F(OverlaysTest, AFailingOverlayPutsThePenBack) {
    vxp::gdi_id dc = views.RenderDC;
    vxp::gdi_id mine = vxp::create_pen(vxp::make_colour(1, 2, 3), 1);
    vxp::gdi_id before = vxp::select_object(dc, mine);
    select(1, red);
    EXPECT_THROW(overlays.DrawBDBoxOrWire(9), RunError);  // no such viewport: fails with its pen selected
    overlays.PointEditing = [] { return true; };
    EXPECT_NO_THROW(overlays.DrawPoints(0));
    EXPECT_EQ(vxp::select_object(dc, before), mine);
    vxp::delete_object(mine);
}

}  // namespace
}  // namespace braxel
