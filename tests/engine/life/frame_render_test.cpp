// One frame: the speed factor, the default window, bad windows and cameras, the picture kept in the
// memory DC, the hot keys, the screen picture and the automatic quality control.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "life/frame_render.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "render/rendering_manager.h"
#include "services/card/card3d.h"
#include "support/recording_card.h"
#include "support/square_ahead.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix.h"
#include "vxplatform/clock.h"
#include "vxplatform/display.h"
#include "vxplatform/gdi.h"
#include "vxplatform/keys.h"
#include "vxplatform/windows.h"

namespace {

// The factor is the mean interval in milliseconds divided by 100. Two frames of 0 and 20 ms have a
// mean of 10 and give 0.1; fifty frames hold one 0 and 49 times 20, so 980 / 50 = 19.6 gives
// 0.196. The 51st frame pushes the 0 out of the window and the mean becomes 20, where it stays.
TEST(SpeedFactor, IsTheMeanIntervalOfTheLastFiftyFrames) {
    // The timing record is global, so intervals left by frames drawn earlier would otherwise count
    // in the mean.
    reset_frame_timing();
    struct { int frames; double factor; } checkpoints[] = {{2, 0.1}, {50, 0.196}, {51, 0.2}, {120, 0.2}};
    int frame = 0;
    for (auto c : checkpoints) {
        // The frame counter runs on from one checkpoint to the next, so the numbers in the table
        // are totals: the second checkpoint adds 48 frames, the third a single one.
        for (; frame < c.frames; ++frame) update_computer_speed_factor(frame == 0 ? 0.0 : 20.0);
        EXPECT_NEAR(frame_timing.computer_speed_factor, c.factor, 1e-12) << "after " << c.frames << " frames";
    }
    reset_frame_timing();
}

class FrameRender : public vxtest::world_test {
protected:
    // An ASSERT that fails in here leaves only load(); the test that called it carries on with its
    // next line.
    void load() {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        vxtest::add_square_ahead_of_default_camera();
    }
    // Counts the pixels of pure green in 5-6-5 format, the colour the square is drawn in. It gives
    // -1 when the DC has no picture, so that this cannot be taken for a picture without green.
    static int square_pixels(vxp::gdi_id dc) {
        vxp::picture_view view;
        if (!vxp::get_dc_picture(dc, view)) return -1;
        int n = 0;
        // The stride is in bytes while the pointer steps over 16-bit pixels, hence the division by
        // 2. Rows are found by the stride and not by the width, since the two need not agree.
        for (int r = 0; r < view.height; ++r)
            for (int c = 0; c < view.width; ++c)
                n += static_cast<std::uint16_t *>(view.pixels)[r * view.stride_bytes / 2 + c] == 0x07E0;
        return n;
    }
};

// load() is left out on purpose. The two exports fail differently: one returns a status and gives
// -1, the other returns a DC handle and gives 0.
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
    // The square is the one polygon that reaches the picture, so the frame's counter must stand at
    // exactly 1.
    EXPECT_EQ(render_settings.polygons_drawn, 1);

    // Another window hides the default one.
    vxp::window_desc desc;
    desc.width = 64;
    desc.height = 48;
    vxp::window_id other = vxp::create_window(desc);
    ASSERT_EQ(VORNIX_engine_render(other, 0), 0);
    // The state is a copy filled in by get_window, so it has to be fetched again to see what the
    // second frame did to the default window.
    ASSERT_TRUE(vxp::get_window(engine_settings.default_window, state));
    EXPECT_FALSE(state.visible);
    vxp::destroy_window(other);
}

TEST_F(FrameRender, BadWindowsAndCamerasEndTheFrame) {
    load();
    EXPECT_EQ(VORNIX_engine_render(123456, 0), -1);
    // The window is 0, which is known to work, so the failure can come only from the camera
    // handle.
    EXPECT_EQ(VORNIX_engine_render(0, 987654), -1);
    // Calling back() on an empty list is undefined, so the test must stop here if no box was
    // shown.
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
    // The square covers 30 by 30 = 900 pixels of the 300 by 300 picture, and its middle lies on
    // pixel 150, 150, which the checks below probe.
    EXPECT_EQ(square_pixels(dc), 30 * 30);
    vxp::picture_view view;
    // The window may have no picture at all yet or one without the square; both are right. The
    // order of the && matters, because the pixel may be read only after the picture and its
    // pointer are known to exist.
    EXPECT_FALSE(vxp::get_window_picture(window, view) && view.pixels &&
                 static_cast<std::uint16_t *>(view.pixels)[150 * view.stride_bytes / 2 + 150] == 0x07E0);
    // The call takes no window or DC: it works on what the last VORNIX_engine_render_on_dc left
    // behind, so it must come after it.
    ASSERT_EQ(VORNIX_engine_bitblt(), 1);
    ASSERT_TRUE(vxp::get_window_picture(window, view));
    EXPECT_EQ(static_cast<std::uint16_t *>(view.pixels)[150 * view.stride_bytes / 2 + 150], 0x07E0);
    vxp::destroy_window(window);
}

// R struck while Alt and Ctrl are held shows the frame rate; without them, or only held from an
// earlier frame, it does nothing.
TEST_F(FrameRender, AltCtrlRShowsTheFrameRate) {
    load();
    struct {
        bool alt_ctrl;
        bool strike;
        unsigned char shown;
    } cases[] = {{false, true, 0}, {true, false, 0}, {true, true, 1}};
    for (auto c : cases) {
        // Cleared for each case, so that a 1 can only come from the frame drawn in this one.
        render_settings.show_frames_per_second = 0;
        vxp::clear_keys();
        // Reading the key uses up a stroke remembered since the last reading. It must happen
        // before R is pressed below, or it would swallow the very stroke under test.
        vxp::async_key_state('R');  // forget earlier strokes
        vxp::set_key_down(vxp::key_alt, c.alt_ctrl);
        vxp::set_key_down(vxp::key_control, c.alt_ctrl);
        if (c.strike) vxp::set_key_down('R', true);
        ASSERT_EQ(VORNIX_engine_render(0, 0), 0);
        EXPECT_EQ(render_settings.show_frames_per_second, c.shown) << c.alt_ctrl << c.strike;
    }
    // The key state is not part of the test object, so the keys still held by the last case are
    // let go here.
    vxp::clear_keys();
}

TEST_F(FrameRender, FrameSwitchesAreStoredAndObjectsAdvanceOnlyInViewerMode) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);  // editor mode
    EXPECT_EQ(VORNIX_engine_advance_objects_automatically(0), vxp::box_ok) << "the box's answer";
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "VORNIX_engine_advance_objects_automatically:\nWorks only in viewer mode !!\n");
    EXPECT_EQ(motion_settings.advance_objects_automatically, 1) << "unchanged";
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 0), 0);  // viewer mode
    // Now the return value is the stored setting itself, 0 here, and no longer the answer of a
    // message box.
    EXPECT_EQ(VORNIX_engine_advance_objects_automatically(0), 0);
    EXPECT_EQ(motion_settings.advance_objects_automatically, 0);
    EXPECT_EQ(VORNIX_engine_advance_cameras_automatically(0), 0);
    EXPECT_EQ(motion_settings.advance_cameras_automatically, 0);
    EXPECT_EQ(VORNIX_engine_advance_cameras_automatically(1), 1);
    // The list is not emptied in between, so the one box counted is still the one from editor
    // mode.
    EXPECT_EQ(boxes.boxes().size(), 1u) << "no box in viewer mode";
    // On and then off, so that each switch is seen to change whatever value it had before the
    // loop.
    for (int on : {1, 0}) {
        VORNIX_engine_show_frames_per_second_rate(on);
        VORNIX_engine_render_on_top_of_previous_rendering(on);
        EXPECT_EQ(render_settings.show_frames_per_second, on);
        EXPECT_EQ(render_settings.render_on_top, on);
    }
}

TEST_F(FrameRender, AverageTimesAreTheProfilersMeansOfTheFrames) {
    load();
    {
        // The capture lives only in this block, so it covers the question asked before any frame
        // and not the frames drawn below.
        vxtest::report_capture reports;
        EXPECT_EQ(VORNIX_engine_get_average_program_cycle_time(), 0);
        EXPECT_NE(reports.text().find("get_chunk_average_speed"), std::string::npos) << "nothing measured yet";
    }
    // A cycle runs from one frame to the next, so three frames give two cycles, 20 and 40 ms. The
    // first advance of 0 precedes the first frame and belongs to no cycle; had it counted, the
    // mean would be 20000 and not 30000.
    for (int interval : {0, 20, 40}) {
        clock.advance(interval);
        ASSERT_EQ(VORNIX_engine_render(0, 0), 0);
    }
    EXPECT_EQ(VORNIX_engine_get_average_program_cycle_time(), 30000) << "(20 + 40) / 2 ms in microseconds";
    EXPECT_EQ(VORNIX_engine_get_average_render_execution_time(), 0) << "the clock stands still in a frame";
}

// Alt+Ctrl+V switches the card in a window, Alt+Ctrl+F full screen at 800 x 600 (from off or from a
// window); each again leaves it.
TEST_F(FrameRender, AltCtrlVAndFSwitchTheCard) {
    load();
    vxtest::recording_card card;
    // The device must be in place before the first key is struck, since the frame that sees the
    // key switches the card on at once.
    card3d_use_device_for_tests(&card);
    // One full key stroke and the frame that acts on it. Keys and remembered strokes are cleared
    // first, so a key of the previous strike cannot act a second time.
    const auto strike = [](int key) {
        vxp::clear_keys();
        vxp::async_key_state(key);
        vxp::set_key_down(vxp::key_alt, true);
        vxp::set_key_down(vxp::key_control, true);
        vxp::set_key_down(key, true);
        VORNIX_engine_render(0, 0);
    };
    strike('V');
    EXPECT_EQ(VORNIX_3D_card_is_used(), 1);
    EXPECT_EQ(VORNIX_3D_card_is_full_screen_mode(), 0);
    strike('V');
    EXPECT_EQ(VORNIX_3D_card_is_used(), 0);
    strike('F');
    EXPECT_EQ(VORNIX_3D_card_is_used(), 1);
    EXPECT_EQ(VORNIX_3D_card_is_full_screen_mode(), 1);
    EXPECT_EQ(card3d_get_render_width(), 800);
    EXPECT_EQ(card3d_get_render_height(), 600);
    strike('F');
    EXPECT_EQ(VORNIX_3D_card_is_used(), 0);
    // From a windowed card F goes full screen.
    strike('V');
    strike('F');
    EXPECT_EQ(VORNIX_3D_card_is_used(), 1);
    EXPECT_EQ(VORNIX_3D_card_is_full_screen_mode(), 1);
    EXPECT_EQ(card3d_get_render_width(), 800);
    // Leaves full screen and switches the card off while the recording device is still there.
    strike('F');
    vxp::clear_keys();
    // The card is a local variable; without this the engine would keep a pointer to it after the
    // test has ended.
    card3d_use_device_for_tests(nullptr);
}

// The engine's default window stands on the display: its frame shows on the screen picture.
TEST_F(FrameRender, TheDefaultWindowsFrameShowsOnTheScreenPicture) {
    load();
    // Wipes what earlier frames left on the display, so that green at the probed place can come
    // only from this frame.
    std::fill(vxp::display_picture().begin(), vxp::display_picture().end(), 0u);
    ASSERT_EQ(VORNIX_engine_render(0, 0), 0);
    vxp::window_state state;
    ASSERT_TRUE(vxp::get_window(engine_settings.default_window, state));
    const int width = vxp::display_get_mode().width;
    // The window's middle, 150, 150, is moved by the window's position and turned into an index by
    // the width of the display. The display holds 8 bits a channel, so the 16-bit green 0x07E0
    // appears as 0x00FF00.
    EXPECT_EQ(vxp::display_picture()[static_cast<std::size_t>(state.y + 150) * width + state.x + 150], 0x00FF00u);
}

// A clock that moves on by a step at every reading, a longer one while the picture is at full
// quality: the second frame of each pair takes its number of readings times the step.
class quality_clock : public vxp::clock_source {
public:
    // Puts itself in as the clock and remembers the one it replaced; the destructor puts that one
    // back. The object's scope is therefore the time during which the ticking clock is in force.
    quality_clock(int full_quality, std::uint32_t low_step, std::uint32_t full_step)
        : full_(full_quality), low_(low_step), high_(full_step) {
        previous_ = vxp::set_clock(this);
    }
    ~quality_clock() override { vxp::set_clock(previous_); }
    // The quality is looked at on each reading, so the step changes as soon as the engine raises
    // or lowers it. The step is added before the time is returned.
    std::uint32_t milliseconds() override {
        return now_ += rendering_manager.picture_quality >= full_ ? high_ : low_;
    }
    // Moves the time on without waiting.
    void sleep(std::uint32_t ms) override { now_ += ms; }

private:
    int full_;
    std::uint32_t low_, high_, now_ = 1000;
    vxp::clock_source *previous_;
};

TEST_F(FrameRender, AutomaticQualityControlKeepsFullQualityWhenItCostsLittle) {
    load();
    vxp::window_desc desc;
    desc.width = 400;
    desc.height = 300;
    const vxp::window_id window = vxp::create_window(desc);
    // One row and one column more than the window of 400 by 300: 301 * 401 = 120701.
    const int full = 301 * 401;
    // With steps of 10 and 11 full quality costs a tenth more and is kept; with 10 and 20 it costs
    // double, so the call returns 0 and the quality is back at 30000. A step of 0 makes the full
    // frame take no time at all, and it is kept as well.
    struct {
        std::uint32_t low_step, full_step;
        int kept, quality;
    } cases[] = {{10, 11, 1, full}, {10, 20, 0, 30000}, {10, 0, 1, full}};
    for (auto c : cases) {
        // A case that keeps full quality leaves it set, so each case starts again from 30000. That
        // is below full, so the clock begins with the low step.
        VORNIX_engine_set_picture_quality(30000);
        quality_clock ticking(full, c.low_step, c.full_step);
        EXPECT_EQ(VORNIX_engine_set_automatic_quality_control(window, world_lists.cameras->handle), c.kept)
            << c.low_step << " / " << c.full_step;
        EXPECT_EQ(rendering_manager.picture_quality, c.quality);
    }
    vxp::destroy_window(window);
}

}  // namespace
