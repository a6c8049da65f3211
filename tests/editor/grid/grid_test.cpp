// The construction grid against the real engine: spacing, plane, lines in the picture, snapping
// and its marker, the status bar texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/support/viewports_fixture.h"
#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "grid/grid.h"
#include "prefs/preferences.h"

namespace braxel {
namespace {

using maths::Vec3;

// The result is the next power of ten strictly above the raw spacing, so an exact power moves on:
// 1 gives 10 and 100 gives 1000. Anything below 1 gives 1, as does a NaN, and from 1e10 upwards
// the result stays at 1e10.
TEST(GridSpacing, RawSpacingsRoundUpToAPowerOfTenBetweenOneAndTenBillion) {
    const std::pair<double, double> cases[] = {
        {0, 1}, {0.5, 1}, {-3, 1}, {1, 10}, {9.99, 10}, {10, 100}, {100, 1000},
        {5e9, 1e10}, {1e10, 1e10}, {2e10, 1e10}, {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (auto [raw, size] : cases) EXPECT_EQ(RoundGridSize(raw), size) << raw;
}

// The plane number names the axis looked along: 0 for z, 1 for x, 2 for y, whatever the sign.
// 0.999996 becomes 1.00000 at five decimals and counts as a view along x, while 0.99999 keeps its
// value and does not. An oblique view falls back to plane 0 with the axis flag false.
TEST(GridSpacing, ThePlaneFollowsTheViewingDirectionRoundedToFiveDecimals) {
    struct Case {
        Vec3 dir;
        int plane;
        bool axis_view;
    } cases[] = {
        {{0.999996, 0.002, 0}, 1, true},   // rounds to 1: looks along x
        {{0.99999, 0.0045, 0}, 0, false},  // does not
        {{0, -1, 0}, 2, true},
        {{0, 0, 1}, 0, true},
        {{-1, 0, 0}, 1, true},
        {{0.6, 0.6, -0.52915}, 0, false},
    };
    for (const Case &c : cases) {
        bool axis = false;
        EXPECT_EQ(GridPlaneFor(c.dir, axis), c.plane) << c.dir[0] << " " << c.dir[1] << " " << c.dir[2];
        EXPECT_EQ(axis, c.axis_view) << c.dir[0];
    }
}

// The range is 20 to 80, both ends included. Infinity is held to 80 like any large number, but a
// NaN has no nearer end and gives 40.
TEST(GridSpacing, AStoredDensityOutsideTheDialogsRangeIsHeldToIt) {
    const std::pair<double, int> cases[] = {
        {40, 40}, {20, 20}, {80, 80}, {0, 20}, {-7, 20}, {1000, 80},
        {std::numeric_limits<double>::quiet_NaN(), 40}, {std::numeric_limits<double>::infinity(), 80},
    };
    for (auto [stored, held] : cases) EXPECT_EQ(HeldLineDensity(stored), held) << stored;
}

// Four grids, one for each viewport, share the four pens this fixture owns. Tests place the camera
// of a viewport, paint it, then read the grid's state, the status bar panels or the pixels of the
// picture.
class GridTest : public test::ViewportsTest {
protected:
    GridTest() {
        worlds->NewWorld(true);
        grey = vxp::create_pen(vxp::make_colour(122, 122, 122), 1);
        black = vxp::create_pen(0, 1);
        green = vxp::create_pen(vxp::make_colour(0, 255, 0), 2);
        white = vxp::create_pen(vxp::make_colour(255, 255, 255), 1);
        for (int i = 0; i < 4; ++i)
            grids[static_cast<std::size_t>(i)] =
                std::make_unique<Grid>(views, view, GridPens{grey, black, green, white}, 40, i);
        app_prefs().SignificantDecimals = 2;
    }
    ~GridTest() override {
        // The grids hold the pens' ids and are not members of this class, so without the reset
        // they would outlive this body with pens already deleted.
        for (auto &g : grids) g.reset();
        for (auto pen : {grey, black, green, white}) vxp::delete_object(pen);
    }
    Grid &grid(int i = 0) { return *grids[static_cast<std::size_t>(i)]; }
    std::uint32_t cam(int i = 0) { return views.ViewportCams[static_cast<std::size_t>(i)].lngSceneCamera; }

    // Viewport 0 looks down the z axis from a height with a 45 degree lens, and is painted.
    void top_view(double height) {
        double loc[3] = {0, 0, height};
        engine::camera_set_location(cam(), loc);
        engine::camera_set_direction(cam(), 0, 0, -1);
        engine::camera_set_zoom(cam(), 45);
        // The reset put the near distance at the world's size; the plane must lie beyond it.
        engine::camera_set_distance_from_eye(cam(), 1);
        // Only the focused viewport's grid writes the size panel, so the focus has to be set
        // before the paint.
        views.PicBoxFocused = 0;
        views.picWindow_Paint(0);
    }
    // The start values of -1 lie outside the picture: if the projection writes nothing, picture_at
    // returns invalid_colour and not the colour of some real pixel.
    std::array<int, 2> pixel_of(const Vec3 &p) {
        int px[2] = {-1, -1};
        EXPECT_EQ(engine::point_3d_to_2d(p.data(), px), 0);
        return {px[0], px[1]};
    }
    // The picture's pixel under a world point (read without a DC of our own, which would end the
    // engine's); 5-6-5 widened by shifts.
    vxp::colour picture_at(const Vec3 &p, int dx = 0, int dy = 0) {
        // The offsets dx and dy are in pixels, added after the projection, so a marker of fixed
        // pixel size can be probed at any camera height.
        auto px = pixel_of(p);
        vxp::picture_view pv;
        EXPECT_TRUE(vxp::get_window_picture(vv.windows[0], pv));
        int x = px[0] + dx, y = px[1] + dy;
        if (x < 0 || y < 0 || x >= pv.width || y >= pv.height) return vxp::invalid_colour;
        // The stride is in bytes and a pixel takes two, hence the halving before x is added.
        std::uint16_t v = static_cast<const std::uint16_t *>(pv.pixels)[y * pv.stride_bytes / 2 + x];
        return vxp::make_colour(((v >> 11) & 31) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3);
    }
    // Shifting leaves the low bits zero, so a pen's colour does not come back exactly: 122 cut to
    // five bits is 15 and reads as 120, and a full 255 reads as 248 or 252. Grey, green and white
    // are therefore matched by ranges; only black can be compared exactly, as 0.
    static bool is_grey(vxp::colour c) { return vxp::colour_red(c) > 100 && vxp::colour_red(c) < 140 && vxp::colour_green(c) > 100; }
    static bool is_green(vxp::colour c) { return vxp::colour_green(c) > 200 && vxp::colour_red(c) < 50; }
    static bool is_white(vxp::colour c) { return vxp::colour_red(c) > 200 && vxp::colour_green(c) > 200 && vxp::colour_blue(c) > 200; }

    vxp::gdi_id grey = 0, black = 0, green = 0, white = 0;
};

TEST_F(GridTest, ATopViewAtHeightAThousandDrawsLinesEveryHundred) {
    top_view(1000);
    EXPECT_EQ(grid().GridSize(), 100);
    EXPECT_EQ(grid().GridPlane(), 0);
    EXPECT_EQ(grid().GridCenter(), (Vec3{0, 0, 0}));
    EXPECT_EQ(view.panels[3], "Grid Size = 100");
    // Grey lines every 100 in both directions, none between; the axes black over them.
    for (double u : {-300.0, -100.0, 100.0, 300.0}) {
        // The other coordinate is 50, halfway between two lines, so the pixel can only be grey
        // because of the line at u.
        EXPECT_TRUE(is_grey(picture_at({u, 50, 0}))) << u;
        EXPECT_TRUE(is_grey(picture_at({50, u, 0}))) << u;
    }
    EXPECT_FALSE(is_grey(picture_at({50, 50, 0})));
    EXPECT_FALSE(is_grey(picture_at({150, 250, 0})));
    // Zero is a multiple of 100 too, so a grey line would lie here if the axis were not drawn over
    // it.
    EXPECT_EQ(picture_at({0, 50, 0}), 0u);
    EXPECT_EQ(picture_at({50, 0, 0}), 0u);
}

// The same view is painted again and again because the size must come out the same each time, not
// drift from the one already stored.
TEST_F(GridTest, ATopViewAtHeight250DrawsLinesEveryTen) {
    top_view(250);
    EXPECT_EQ(grid().GridSize(), 10);
    EXPECT_EQ(view.panels[3], "Grid Size = 10");
    top_view(250);
    EXPECT_EQ(grid().GridSize(), 10);
    EXPECT_EQ(view.panels[3], "Grid Size = 10");
    top_view(250);
    EXPECT_TRUE(is_grey(picture_at({30, 5, 0})));
    EXPECT_FALSE(is_grey(picture_at({35, 5, 0})));
}

TEST_F(GridTest, OnlyTheFocusedViewportsGridWritesTheStatusBar) {
    views.PicBoxFocused = 1;
    // Emptied first, so that a text found later can only come from the paints below.
    view.panels[3] = "";
    views.picWindow_Paint(0);
    EXPECT_EQ(view.panels[3], "");
    views.picWindow_Paint(1);
    EXPECT_NE(view.panels[3], "");
}

TEST_F(GridTest, AHiddenGridDrawsNoLinesButStillReportsItsSize) {
    // Hidden before the first paint of this test, so the picture holds no lines from an earlier
    // drawing.
    grid().GridOff = true;
    top_view(1000);
    EXPECT_FALSE(is_grey(picture_at({100, 50, 0})));
    EXPECT_EQ(view.panels[3], "Grid Size = 100");
}

TEST_F(GridTest, AHiddenGridKeepsThePlaneOfItsLastDrawing) {
    top_view(1000);
    grid().GridOff = true;
    // Looking along y calls for plane 2. The hidden paint leaves 0 in place, and the next visible
    // one takes up 2.
    engine::camera_set_direction(cam(), 0, 1, 0);  // a front view
    views.picWindow_Paint(0);
    EXPECT_EQ(grid().GridPlane(), 0);
    grid().GridOff = false;
    views.picWindow_Paint(0);
    EXPECT_EQ(grid().GridPlane(), 2);
}

TEST_F(GridTest, TheToggleRepaintsItsViewportAndTheSnapToggleDoesNot) {
    top_view(1000);
    // Cleared after the setup's paint, so that the list holds only what the toggles cause.
    vv.shown.clear();
    grid().ToggleSnap();
    EXPECT_TRUE(grid().SnapOff);
    EXPECT_TRUE(vv.shown.empty());
    grid().ToggleVisibility();
    EXPECT_TRUE(grid().GridOff);
    EXPECT_EQ(vv.shown, (std::vector<int>{0}));
}

// With lines every 100, the pointer at 120, 10 is 20 and 10 away from the crossing 100, 0 and
// snaps to it; at 130, 40 it is 30 and 40 away and the raw point is reported.
TEST_F(GridTest, APointerNearACrossingSnapsToItAndAFartherOneStaysRaw) {
    top_view(1000);
    struct Case {
        Vec3 over;
        bool valid;
        Vec3 reported;
        const char *panel;
    } cases[] = {
        {{120, 10, 0}, true, {100, 0, 0}, "[ 100, 0, 0 ]"},
        {{130, 40, 0}, false, {130, 40, 0}, nullptr},
        {{-290, 195, 0}, true, {-300, 200, 0}, "[ -300, 200, 0 ]"},
    };
    for (const Case &c : cases) {
        auto px = pixel_of(c.over);
        Vec3 snap{0, 0, 0};
        grid().Snap(px[0], px[1], snap);
        EXPECT_EQ(grid().SnapPtValid(), c.valid) << c.over[0];
        // The tolerance of 3 absorbs the rounding of the pointer to whole pixels, which matters
        // for the raw point.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(snap[static_cast<std::size_t>(k)], c.reported[static_cast<std::size_t>(k)], 3) << c.over[0];
        EXPECT_EQ(grid().SnapPt(), snap);
        if (c.panel) {
            EXPECT_EQ(view.panels[4], c.panel);
        }
    }
}

TEST_F(GridTest, SnapOffOrGridOffReportsTheRawPoint) {
    top_view(1000);
    auto px = pixel_of({120, 10, 0});
    for (bool grid_off : {false, true}) {
        grid().GridOff = grid_off;
        // Exactly one of the two switches is off in each round, so each is shown to stop the
        // snapping by itself. The pointer is the one that snaps to 100, 0 when both are on.
        grid().SnapOff = !grid_off;
        Vec3 snap{0, 0, 0};
        grid().Snap(px[0], px[1], snap);
        EXPECT_FALSE(grid().SnapPtValid());
        EXPECT_NEAR(snap[0], 120, 3);
        EXPECT_NE(view.panels[4], "[ 100, 0, 0 ]");
    }
}

TEST_F(GridTest, SnapBeforeTheFirstDrawTakesTheSpacingFromTheCamera) {
    double loc[3] = {0, 0, 1000};
    engine::camera_set_location(cam(), loc);
    engine::camera_set_direction(cam(), 0, 0, -1);
    engine::camera_set_zoom(cam(), 45);
    // No paint has happened here to make this camera current, so the test does it.
    engine::camera_set_current(cam(), vv.windows[0]);
    Grid fresh(views, view, GridPens{grey, black, green, white}, 40, 0);
    EXPECT_EQ(fresh.GridSize(), 0);
    Vec3 snap{0, 0, 0};
    // The spacing is still 0 at this point. Snap has to work it out before rounding to a crossing,
    // and the finite result checks that no zero spacing entered the arithmetic.
    ASSERT_NO_THROW(fresh.Snap(160, 120, snap));
    EXPECT_EQ(fresh.GridSize(), 100);
    EXPECT_TRUE(std::isfinite(snap[0]) && std::isfinite(snap[1]));
}

TEST_F(GridTest, TheSnapMarkerIsDrawnInTheSelectToolOnly) {
    top_view(1000);
    auto px = pixel_of({100, 0, 0});
    for (int mode : {0, 1}) {
        views.Env.ToolMode = mode;
        Vec3 snap{0, 0, 0};
        // Snapping only stores the crossing; the marker appears with the next paint. The snap is
        // valid in both modes, so only the tool decides whether it is drawn.
        grid().Snap(px[0] + 1, px[1] + 1, snap);
        ASSERT_TRUE(grid().SnapPtValid());
        views.picWindow_Paint(0);
        // A corner of the green square, and the white cross through its centre.
        EXPECT_EQ(is_green(picture_at({100, 0, 0}, -4, -3)), mode == 0) << mode;
        // This pixel lies on the black x axis, so white here can only come from the cross.
        EXPECT_EQ(is_white(picture_at({100, 0, 0}, -6, 0)), mode == 0) << mode;
    }
}

TEST_F(GridTest, TheMouseMoveOfTheFocusedViewportSnapsAndRepaintsInSelectMode) {
    top_view(1000);
    auto px = pixel_of({120, 10, 0});
    vv.shown.clear();
    views.Env.ToolMode = 0;
    views.picWindow_MouseMove(0, 0, 0, static_cast<float>(px[0]), static_cast<float>(px[1]));
    EXPECT_TRUE(grid().SnapPtValid());
    EXPECT_EQ(vv.shown, (std::vector<int>{0}));
    // The pointer stays at the same pixel, so the missing repaint is due to the switch alone.
    grid().SnapOff = true;
    vv.shown.clear();
    views.picWindow_MouseMove(0, 0, 0, static_cast<float>(px[0]), static_cast<float>(px[1]));
    EXPECT_TRUE(vv.shown.empty());
}

TEST_F(GridTest, TheDcGetsItsPenBackAlsoWhenDrawingFails) {
    top_view(1000);
    vxp::gdi_id dc = views.RenderDC;
    vxp::gdi_id mine = vxp::create_pen(vxp::make_colour(1, 2, 3), 1);
    vxp::gdi_id before = vxp::select_object(dc, mine);
    grid().Draw(0, true);
    // select_object returns the object that was selected before, so getting mine back proves that
    // Draw restored it.
    EXPECT_EQ(vxp::select_object(dc, mine), mine);
    grid().Initialize(7);  // no such viewport: the drawing fails half-way
    EXPECT_THROW(grid().Draw(0, false), RunError);
    // This checks the pen after the exception and also puts the first pen back, so that mine is no
    // longer selected when it is deleted.
    EXPECT_EQ(vxp::select_object(dc, before), mine);
    vxp::delete_object(mine);
}

TEST_F(GridTest, ResetCamerasBindsEachGridToItsViewport) {
    // All four are bound to viewport 0 first; otherwise indexes left from construction could pass
    // for the work of ResetCameras.
    for (int i = 0; i < 4; ++i) grid(i).Initialize(0);
    views.ResetCameras();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(grid(i).myIndx, i);
}

}  // namespace
}  // namespace braxel
