// A small textured floor drawn by the software renderer: kept as a regression picture, and drawn
// once more with OpenGL on the software device, with which it must agree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/camera/camera.h"
#include "core/world/world_state.h"
#include "render/raster/rounding_target.h"
#include "render/raster/span_routines.h"
#include "render/rendering_manager.h"
#include "support/bitmap_maker.h"
#include "support/floor_scene.h"
#include "support/regression_bmp.h"
#include "support/scratch_dir.h"
#include "support/window_picture.h"
#include "support/world_fixture.h"
#include "vornix.h"
#include "vxplatform/gdi.h"
#include "vxplatform/offscreen_gl.h"
#include "vxplatform/windows.h"

namespace {

constexpr int W = 64, H = 48;

class FloorPicture : public vxtest::world_test {
protected:
    void SetUp() override {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        reset_rendering_manager();
        // Four quadrants of 4 x 4 texels, one colour each, with a white texel at each quadrant's
        // first corner, so that a texel off by one shows.
        std::vector<vxtest::rgb_colour> palette = {{230, 40, 40}, {40, 200, 40}, {40, 40, 230}, {240, 240, 240}, {20, 20, 20}};
        std::vector<unsigned char> texels;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                texels.push_back(static_cast<unsigned char>(r % 4 == 0 && c % 4 == 0 ? 3 : (r / 4 * 2 + c / 4) % 4 == 3 ? 4 : (r / 4 * 2 + c / 4)));
        bitmap = vxtest::make_bitmap("FLOOR", 8, 8, palette, texels);
        vxtest::add_floor(8, bitmap, &triangles);
        vxp::window_desc desc;
        desc.width = W;
        desc.height = H;
        window = vxp::create_window(desc);
        cam = world_lists.cameras;
        const double location[3] = {12.5, 4, 4}, direction[3] = {-8.5, 0, -4};
        camera_set_location(cam, location);
        camera_set_direction(cam, direction);
        camera_update_frustum(cam);
        rendering_manager.picture_quality = 1111111111;
    }
    void TearDown() override {
        vxp::gl_close();
        reset_rendering_manager();
        vxp::destroy_window(window);
        world_test::TearDown();
    }
    std::vector<std::uint16_t> software_picture() {
        render_frame(window, cam);
        return vxtest::window_picture(window, W, H);
    }

    bitmap_texture *bitmap = nullptr;
    std::vector<vxtest::gl_vertex> triangles;
    vxp::window_id window = 0;
    camera *cam = nullptr;
};

// The committed picture was looked at: the floor runs from the bottom edge to a horizon, its
// texel rows parallel to the picture's rows. VX_RENDER_UPDATE=1 writes it again.
TEST_F(FloorPicture, TheSoftwarePictureMatchesTheRegressionPicture) {
    const std::vector<std::uint16_t> picture = software_picture();
    const std::string path = vxtest::fixture("render/textured_floor.bmp");
    if (const char *update = std::getenv("VX_RENDER_UPDATE"); update && *update == '1') {
        ASSERT_TRUE(vxtest::write_bmp_565(path, picture.data(), W, H, W));
    }
    int width = 0, height = 0;
    const std::vector<std::uint32_t> expected = vxtest::read_bmp_rgb(path, &width, &height);
    ASSERT_EQ(width, W);
    ASSERT_EQ(height, H);
    int different = 0;
    for (int i = 0; i < W * H; ++i) different += vxtest::rgb_of_565(picture[i]) != expected[i];
    EXPECT_EQ(different, 0);
}

TEST_F(FloorPicture, OpenGLOnTheSoftwareDeviceDrawsTheSamePicture) {
    setenv("LP_NUM_THREADS", "1", 1);
    std::string why;
    ASSERT_TRUE(vxp::gl_open(W, H, &why)) << why;
    vxtest::gl_scene scene;
    ASSERT_TRUE(scene.build(triangles, vxtest::floor_texels(bitmap), 8, 8, &why)) << why;
    const std::vector<std::uint16_t> picture = software_picture();
    scene.draw(cam, static_cast<std::uint16_t>(render_settings.background_pixel));
    std::vector<std::uint16_t> reference(W * H);
    ASSERT_TRUE(vxp::gl_read_565(reference.data(), W));
    if (const char *dir = std::getenv("VX_RENDER_DUMP_DIR")) {
        vxtest::write_bmp_565(std::string(dir) + "/floor_software.bmp", picture.data(), W, H, W);
        vxtest::write_bmp_565(std::string(dir) + "/floor_gl.bmp", reference.data(), W, H, W);
    }
    EXPECT_GE(vxtest::agreeing_share(picture.data(), reference.data(), W * H), 0.95);
}

// The rasteriser's loops run in a build for processors that round in one instruction where the
// processor has it, else in the baseline build: both must draw every picture alike.
TEST_F(FloorPicture, BothBuildsOfTheRasteriserDrawTheSamePixels) {
    struct settings {
        int zbuffer_mode, perspective_mode;
        double fog;
    };
    const settings cases[] = {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {1, 1, 0}, {2, 1, 0},
                              {2, 3, 0}, {0, 1, 2.0}, {1, 3, 2.0}, {2, 1, 2.0}};
    for (const settings &c : cases) {
        SCOPED_TRACE(testing::Message() << "z-buffer " << c.zbuffer_mode << ", perspective " << c.perspective_mode
                                        << ", fog " << c.fog);
        render_settings.zbuffer_mode = c.zbuffer_mode;
        render_settings.perspective_mode = c.perspective_mode;
        VORNIX_engine_set_atmospheric_effect_intensity(c.fog);
        std::vector<std::uint16_t> pictures[2];
        for (int baseline = 0; baseline < 2; ++baseline) {
            allow_rounding_target(baseline == 0);
            init_draw_y_line_table();
            pictures[baseline] = software_picture();
        }
        EXPECT_EQ(pictures[0], pictures[1]);
    }
    allow_rounding_target(true);
    init_draw_y_line_table();
}

}  // namespace
