// The rendering manager's sizing: the picture from the pixel budget and the window's client size.
#include <gtest/gtest.h>

#include "core/camera/camera.h"
#include "core/world/world_state.h"
#include "render/renderer_state.h"
#include "render/rendering_manager.h"
#include "support/world_fixture.h"
#include "vornix.h"
#include "vxplatform/sound.h"
#include "vxplatform/windows.h"

namespace {

// Fixture that loads a world, takes its first camera and opens a 1024 x 768 window, but binds
// neither. A test binds them with set_active_camera or render_frame, and from then on a change of
// budget or client size shows in the camera's width and height.
class RenderingManager : public vxtest::world_test {
protected:
    void SetUp() override {
        // The manager, the world lists and the beep counts outlive a single test, so each is put
        // into a known state here. The camera pointer is taken after the load because a load
        // replaces the cameras.
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        reset_rendering_manager();
        cam = world_lists.cameras;
        vxp::window_desc desc;
        desc.width = 1024;
        desc.height = 768;
        window = vxp::create_window(desc);
        vxp::reset_beep_counts();
    }
    void TearDown() override {
        vxp::destroy_window(window);
        world_test::TearDown();
    }
    std::pair<int, int> picture() const { return {cam->width, cam->height}; }

    camera *cam = nullptr;
    vxp::window_id window = 0;
};

TEST_F(RenderingManager, TheBudgetGivesAPictureOfTheWindowsAspect) {
    ASSERT_EQ(set_active_camera(window, cam), 0);
    // The area is 640 x 480 = 307200 pixels at the window's 4:3: sqrt(307200 x 3 / 4) = 480 rows
    // and sqrt(307200 x 4 / 3) = 640 columns.
    EXPECT_EQ(picture(), std::make_pair(640, 480));
    EXPECT_EQ(rendering_manager.size_changed, 1);
    EXPECT_EQ(world_lists.current_camera, cam);
    EXPECT_EQ(cam->frustum_up_to_date, 1);

    struct budget_case {
        int budget;
        std::pair<int, int> size;
    };
    const budget_case cases[] = {
        {1111111111, {1024, 768}},  // full window size
        {1024 * 768, {1024, 768}},  // exactly the area
        {1024 * 768 - 1, {1024, 768}},  // rounds to the full size, still the budget's path
        {12, {4, 3}},
        {0, {1, 1}},   // an empty budget still gives a picture
        {-5, {1, 1}},  // the root of a negative area counts as 0, held at one pixel
    };
    for (const budget_case &c : cases) {
        SCOPED_TRACE(c.budget);
        // With the window already bound, the new budget resizes the camera at once, without a
        // frame. For 12 the sides are sqrt(12 x 4 / 3) = 4 and sqrt(12 x 3 / 4) = 3.
        set_picture_quality(c.budget);
        EXPECT_EQ(rendering_manager.picture_quality, c.budget);
        EXPECT_EQ(picture(), c.size);
    }
}

TEST_F(RenderingManager, BindingAgainOnlyResizesWhenSomethingChanged) {
    ASSERT_EQ(set_active_camera(window, cam), 0);
    rendering_manager.size_changed = 0;
    // A size the budget would never give serves as a marker: had the second binding resized, the
    // camera would be back at 640 x 480.
    camera_set_size(cam, 10, 10);
    ASSERT_EQ(set_active_camera(window, cam), 0);
    EXPECT_EQ(picture(), std::make_pair(10, 10)) << "same window, camera and size: nothing to do";
    EXPECT_EQ(rendering_manager.size_changed, 0);

    // 800 x 800 is 640000 pixels, still over the budget of 307200, so the budget and not the
    // window sets the size.
    vxp::set_client_size(window, 800, 800);
    ASSERT_EQ(set_active_camera(window, cam), 0);
    EXPECT_EQ(picture(), std::make_pair(554, 554)) << "round(sqrt(307200))";
}

TEST_F(RenderingManager, AnEmptyOrMissingWindowIsRefusedAndChangesNothing) {
    ASSERT_EQ(set_active_camera(window, cam), 0);
    // A copy by value, taken while the binding is good. Only the height differs in the refused
    // size, so the height would reveal a partly stored one.
    const rendering_manager_record before = rendering_manager;
    vxp::set_client_size(window, 1024, 0);
    EXPECT_EQ(set_active_camera(window, cam), -1);
    EXPECT_EQ(set_active_camera(0, cam), -1);
    EXPECT_EQ(rendering_manager.window_height, before.window_height);
    EXPECT_EQ(picture(), std::make_pair(640, 480));
}

TEST_F(RenderingManager, WithoutABoundWindowTheBudgetIsOnlyStored) {
    // No set_active_camera comes first in this test, so there is no client size to work from.
    set_picture_quality(100);
    EXPECT_EQ(rendering_manager.picture_quality, 100);
    EXPECT_EQ(picture(), std::make_pair(100, 100)) << "the default camera keeps its size";
    EXPECT_EQ(VORNIX_engine_increase_picture_quality(), 100) << "no window measured yet: a beep";
    EXPECT_EQ(vxp::get_beep_counts().default_beeps, 1u);
}

TEST_F(RenderingManager, StepsMoveByAtLeastOneAndReachFourAndTheWindowArea) {
    ASSERT_EQ(set_active_camera(window, cam), 0);
    set_picture_quality(4);
    EXPECT_EQ(VORNIX_engine_increase_picture_quality(), 5) << "4 x 1.1 rounds back to 4";
    EXPECT_EQ(VORNIX_engine_decrease_picture_quality(), 4) << "5 x 0.9 rounds back to 5";
    EXPECT_EQ(vxp::get_beep_counts().default_beeps, 0u);
    EXPECT_EQ(VORNIX_engine_decrease_picture_quality(), 4);
    EXPECT_EQ(VORNIX_engine_decrease_picture_quality(), 4);
    EXPECT_EQ(vxp::get_beep_counts().default_beeps, 2u) << "a beep every time it is held at 4";

    int steps = 0;
    // A step of about a tenth needs some 130 to 140 calls from 4 to 786432. The cap on steps turns
    // a budget that stops growing into a failed check instead of an endless loop.
    while (rendering_manager.picture_quality < 1024 * 768 && steps < 1000) {
        VORNIX_engine_increase_picture_quality();
        ++steps;
    }
    EXPECT_LT(steps, 200);
    EXPECT_EQ(picture(), std::make_pair(1024, 768));
    const int top = rendering_manager.picture_quality;
    EXPECT_EQ(VORNIX_engine_increase_picture_quality(), top) << "at the window area only a beep";
    // Two beeps from being held at 4 and one from the top; the climb itself adds none.
    EXPECT_EQ(vxp::get_beep_counts().default_beeps, 3u);

    while (rendering_manager.picture_quality > 4 && steps < 2000) {
        VORNIX_engine_decrease_picture_quality();
        ++steps;
    }
    EXPECT_EQ(rendering_manager.picture_quality, 4);
    // sqrt(4 x 4 / 3) = 2.31 and sqrt(4 x 3 / 4) = 1.73 both round to 2, so the aspect is lost at
    // this size.
    EXPECT_EQ(picture(), std::make_pair(2, 2));
}

TEST_F(RenderingManager, AFreedCameraIsNoLongerBound) {
    ASSERT_EQ(set_active_camera(window, cam), 0);
    rendering_manager.size_changed = 0;
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);  // the old cameras are freed
    // The fixture's cam still holds the old address after the load, so picture() must not be
    // called from here on; only the manager's own fields are checked.
    set_picture_quality(1000);
    EXPECT_EQ(rendering_manager.picture_quality, 1000);
    EXPECT_EQ(rendering_manager.size_changed, 1) << "a load makes the next frame size the picture again";
}

}  // namespace

// A window wider than any picture the platform makes: the picture is refused, and the frame must
// not draw into the pixels of the picture it replaced (they are gone). A sane size works again.
TEST_F(RenderingManager, APictureThePlatformRefusesLeavesNothingToDrawInto) {
    vxp::set_client_size(window, 64, 48);
    ASSERT_EQ(set_active_camera(window, cam), 0);
    render_frame(window, cam);
    ASSERT_NE(rendering_manager.dib_bits, nullptr);
    ASSERT_EQ(renderer.picture.cells, rendering_manager.dib_bits);

    // The budget cuts this to roughly 158000 x 2, which is few pixels in total but still a very
    // wide row.
    vxp::set_client_size(window, 162575, 2);
    render_frame(window, cam);
    EXPECT_EQ(rendering_manager.dib_bits, nullptr);
    EXPECT_EQ(renderer.picture.cells, nullptr) << "the buffer still points at the released picture";

    vxp::set_client_size(window, 64, 48);
    render_frame(window, cam);
    ASSERT_NE(rendering_manager.dib_bits, nullptr);
    // Comparing the two pointers, not just testing for null, shows that the draw buffer follows
    // the new picture.
    EXPECT_EQ(renderer.picture.cells, rendering_manager.dib_bits);
    EXPECT_EQ(picture(), std::make_pair(64, 48));
}
