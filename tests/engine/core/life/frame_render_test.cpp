// One frame: the speed factor, the default window, bad windows and cameras, and the picture kept
// in the memory DC.
#include <gtest/gtest.h>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/life/frame_render.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "render/rendering_manager.h"
#include "support/polygon_maker.h"
#include "support/world_fixture.h"
#include "vornix.h"
#include "vxplatform/gdi.h"
#include "vxplatform/windows.h"

namespace {

// The factor is the mean interval in milliseconds divided by 100, over a window of fifty. After 2
// frames (0 + 20) / 2 = 10 gives 0.1, after 50 frames 49 x 20 / 50 = 19.6 gives 0.196, and the
// 51st frame pushes the first 0 out, so the mean is 20 and the factor 0.2.
TEST(SpeedFactor, IsTheMeanIntervalOfTheLastFiftyFrames) {
    reset_frame_timing();
    struct { int frames; double factor; } checkpoints[] = {{2, 0.1}, {50, 0.196}, {51, 0.2}, {120, 0.2}};
    int frame = 0;
    for (auto c : checkpoints) {
        // The frame counter runs on across the checkpoints, so each row adds just the frames still
        // missing.
        for (; frame < c.frames; ++frame) update_computer_speed_factor(frame == 0 ? 0.0 : 20.0);
        EXPECT_NEAR(frame_timing.computer_speed_factor, c.factor, 1e-12) << "after " << c.frames << " frames";
    }
    // The timing is global and would otherwise carry these frames into later tests.
    reset_frame_timing();
}

class FrameRender : public vxtest::world_test {
protected:
    // Puts one 2 x 2 square at x = -10 into an empty world. An ASSERT in here leaves load() alone,
    // not the test that called it.
    void load() {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        polygon *p = vxtest::make_polygon("square", {{-10, -1, -1}, {-10, 1, -1}, {-10, 1, 1}, {-10, -1, 1}});
        // The corner order may give a plane facing away from the origin side; the flip makes it
        // face +x.
        if (p->plane[0] < 0) polygon_flip_visible_side(p);
        p->pixel = 0x07E0;
        p->brightness = 8;
        p->draw_type = DRAW_TYPE_COLOUR_FILL;
        // The square is linked by hand at the head of the root node's list, so whatever the root
        // already held stays behind it.
        bsp_node *root = world_lists.main_module->bsp_root;
        p->next = root->polygons;
        root->polygons = p;
    }
    // Counts the pixels holding the square's value, or gives -1 when the DC has no picture, so a
    // missing picture differs from an empty one.
    static int square_pixels(vxp::gdi_id dc) {
        vxp::picture_view view;
        if (!vxp::get_dc_picture(dc, view)) return -1;
        int n = 0;
        // The stride is in bytes and a pixel takes two, hence the division by 2 to index 16-bit
        // pixels.
        for (int r = 0; r < view.height; ++r)
            for (int c = 0; c < view.width; ++c)
                n += static_cast<std::uint16_t *>(view.pixels)[r * view.stride_bytes / 2 + c] == 0x07E0;
        return n;
    }
};

// load() is not called here. The two calls fail differently: -1 from the one, a DC of 0 from the
// other.
TEST_F(FrameRender, WithoutAWorldNothingIsDrawn) {
    EXPECT_EQ(VORNIX_engine_render(0, 0), -1);
    EXPECT_EQ(VORNIX_engine_render_on_dc(0, 0), 0u);
}

TEST_F(FrameRender, ANullWindowDrawsIntoTheShownDefaultWindow) {
    load();
    clock.advance(20);
    ASSERT_EQ(VORNIX_engine_render(0, 0), 0);
    vxp::window_state state;
    ASSERT_TRUE(vxp::get_window(engine_settings.default_window, state));
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.width, 300);
    vxp::picture_view view;
    ASSERT_TRUE(vxp::get_window_picture(engine_settings.default_window, view));
    // The default camera sees the square; it is drawn into the window.
    int green = 0;
    for (int r = 0; r < view.height; ++r)
        for (int c = 0; c < view.width; ++c) green += static_cast<std::uint16_t *>(view.pixels)[r * view.stride_bytes / 2 + c] == 0x07E0;
    EXPECT_GT(green, 0);
    // The square is the one polygon in this world.
    EXPECT_EQ(render_settings.polygons_drawn, 1);

    // Another window hides the default one.
    vxp::window_desc desc;
    desc.width = 64;
    desc.height = 48;
    vxp::window_id other = vxp::create_window(desc);
    ASSERT_EQ(VORNIX_engine_render(other, 0), 0);
    // The state is a snapshot, so it has to be fetched again after the second render.
    ASSERT_TRUE(vxp::get_window(engine_settings.default_window, state));
    EXPECT_FALSE(state.visible);
    vxp::destroy_window(other);
}

TEST_F(FrameRender, BadWindowsAndCamerasEndTheFrame) {
    load();
    // One bad argument at a time: an unknown window with the default camera, then the default
    // window with an unknown camera.
    EXPECT_EQ(VORNIX_engine_render(123456, 0), -1);
    EXPECT_EQ(VORNIX_engine_render(0, 987654), -1);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().caption, "VORNIX_engine_render");
}

TEST_F(FrameRender, RenderOnDcKeepsThePictureInTheMemoryDc) {
    load();
    vxp::window_desc desc;
    desc.width = 300;
    desc.height = 300;
    vxp::window_id window = vxp::create_window(desc);
    const vxp::gdi_id dc = VORNIX_engine_render_on_dc(window, 0);
    ASSERT_NE(dc, 0u);
    // The square is 2 units wide and covers 30 of the 300 pixels, which is 15 pixels per unit at
    // its distance.
    EXPECT_EQ(square_pixels(dc), 30 * 30);
    vxp::picture_view view;
    // The window may have no picture yet, or one without the square at its centre, row 150 and
    // column 150; both count as not drawn.
    EXPECT_FALSE(vxp::get_window_picture(window, view) && view.pixels &&
                 static_cast<std::uint16_t *>(view.pixels)[150 * view.stride_bytes / 2 + 150] == 0x07E0);
    // The copy to the window is this separate call, after which the same centre pixel shows the
    // square.
    ASSERT_EQ(VORNIX_engine_bitblt(), 1);
    ASSERT_TRUE(vxp::get_window_picture(window, view));
    EXPECT_EQ(static_cast<std::uint16_t *>(view.pixels)[150 * view.stride_bytes / 2 + 150], 0x07E0);
    vxp::destroy_window(window);
}

}  // namespace
