// The rendering manager's software picture: sized by the budget, drawn, copied or stretched to the
// window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "render/renderer_state.h"
#include "render/rendering_manager.h"
#include "support/bitmap_maker.h"
#include "support/square_ahead.h"
#include "support/world_fixture.h"
#include "vornix.h"
#include "vxplatform/gdi.h"
#include "vxplatform/windows.h"

namespace {

class SoftwarePicture : public vxtest::world_test {
protected:
    void SetUp() override {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        reset_rendering_manager();
        cam = world_lists.cameras;
        ASSERT_NE(cam, nullptr);
        vxp::window_desc desc;
        desc.width = 300;
        desc.height = 300;
        window = vxp::create_window(desc);
        vxtest::add_square_ahead_of_default_camera();
    }
    void TearDown() override {
        reset_rendering_manager();
        vxp::destroy_window(window);
        world_test::TearDown();
    }
    // First and last column and row holding the square's colour in a picture of 16-bit cells.
    static std::vector<int> square_box(const std::uint16_t *cells, int stride, int width, int height) {
        int c0 = 1 << 30, c1 = -1, r0 = 1 << 30, r1 = -1;
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                if (cells[r * stride + c] == 0x07E0)
                    c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r);
        return {c0, c1, r0, r1};
    }
    // With VX_RENDER_DUMP set, the window's picture is written there as raw 5-6-5 cells.
    void dump() const {
        const char *path = std::getenv("VX_RENDER_DUMP");
        vxp::picture_view view;
        if (!path || !vxp::get_window_picture(window, view)) return;
        if (std::FILE *f = std::fopen(path, "wb")) {
            std::fwrite(view.pixels, 1, static_cast<std::size_t>(view.stride_bytes) * view.height, f);
            std::fclose(f);
        }
    }

    camera *cam = nullptr;
    vxp::window_id window = 0;
};

TEST_F(SoftwarePicture, AFullBudgetDrawsAtWindowSizeAndCopiesIt) {
    rendering_manager.picture_quality = 1111111111;
    render_frame(window, cam);
    EXPECT_EQ(cam->width, 300);
    EXPECT_EQ(cam->height, 300);
    vxp::picture_view view;
    ASSERT_TRUE(vxp::get_window_picture(window, view));
    EXPECT_EQ(square_box(static_cast<std::uint16_t *>(view.pixels), view.stride_bytes / 2, view.width, view.height),
              (std::vector<int>{135, 164, 135, 164}));
    EXPECT_EQ(render_settings.frame_counter, 1);
    dump();
}

TEST_F(SoftwarePicture, ASmallBudgetDrawsSmallerAndStretches) {
    rendering_manager.picture_quality = 30000;
    render_frame(window, cam);
    ASSERT_EQ(cam->width, 173);
    ASSERT_EQ(cam->height, 173);
    EXPECT_EQ(renderer.picture.width, 174);  // rows of an even number of cells
    EXPECT_EQ(renderer.picture.picture_width, 173);
    EXPECT_EQ(square_box(static_cast<std::uint16_t *>(renderer.picture.cells), 174, 173, 173),
              (std::vector<int>{78, 95, 78, 95}));
    vxp::picture_view view;
    ASSERT_TRUE(vxp::get_window_picture(window, view));
    std::vector<int> box = square_box(static_cast<std::uint16_t *>(view.pixels), view.stride_bytes / 2, 300, 300);
    // 18 picture pixels stretched by 300 / 173: about 31 window pixels, around the centre.
    EXPECT_NEAR(box[1] - box[0] + 1, 31, 2);
    EXPECT_NEAR(box[3] - box[2] + 1, 31, 2);
    EXPECT_NEAR((box[0] + box[1]) / 2.0, 149.5, 2);
}

TEST_F(SoftwarePicture, BudgetsAtOrBelowZeroStillGiveAPicture) {
    for (int budget : {0, -5, 1}) {
        rendering_manager.picture_quality = budget;
        render_frame(window, cam);
        EXPECT_GE(cam->width, 1) << budget;
        EXPECT_GE(cam->height, 1) << budget;
        EXPECT_NE(renderer.picture.cells, nullptr) << budget;
    }
}

TEST_F(SoftwarePicture, AWindowWithoutClientAreaRendersNothing) {
    vxp::window_desc desc;
    desc.width = 0;
    desc.height = 0;
    vxp::window_id empty = vxp::create_window(desc);
    int frames = render_settings.frame_counter;
    render_frame(empty, cam);
    EXPECT_EQ(render_settings.frame_counter, frames);
    EXPECT_EQ(rendering_manager.dib, 0u);
    vxp::destroy_window(empty);
}

// A chequered floor seen at a slant: the perspective-correct mapping keeps the squares' rows
// straight and the squares shrinking with distance. Drawn for a look with VX_RENDER_DUMP.
TEST_F(SoftwarePicture, AChequeredFloorShrinksWithDistance) {
    std::vector<vxtest::rgb_colour> palette = {{240, 240, 240}, {30, 30, 160}};
    std::vector<unsigned char> texels;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) texels.push_back(((r / 4) ^ (c / 4)) & 1);
    bitmap_texture *bitmap = vxtest::make_bitmap("CHEQUER", 8, 8, palette, texels);
    polygon *floor = init_poly();
    const double corners[4][5] = {{-5, -10, -3, 0, 0}, {-5, 10, -3, 10, 0}, {-60, 10, -3, 10, 25}, {-60, -10, -3, 0, 25}};
    for (const auto &c : corners) {
        const double values[8] = {c[0], c[1], c[2], c[3], c[4], 8.5, 0, 0};
        polygon_add_point(floor, values);
    }
    calculate_poly_plane_quietly(floor);
    if (floor->plane[2] < 0) polygon_flip_visible_side(floor);
    floor->bitmap = bitmap;
    floor->brightness = 8;
    floor->draw_type = DRAW_TYPE_BITMAP;
    bsp_node *root = world_lists.main_module->bsp_root;
    floor->next = root->polygons;
    root->polygons = floor;
    rendering_manager.picture_quality = 1111111111;
    render_frame(window, cam);
    dump();
    vxp::picture_view view;
    ASSERT_TRUE(vxp::get_window_picture(window, view));
    auto at = [&](int x, int y) { return static_cast<std::uint16_t *>(view.pixels)[y * view.stride_bytes / 2 + x]; };
    const std::uint16_t light = bitmap->image.palettes.levels[8][0], dark = bitmap->image.palettes.levels[8][1];
    // Count colour changes along a row near the bottom and one near the horizon: far rows show
    // the same squares narrower, so they change colour as often within less width.
    auto changes = [&](int y, int *first, int *last) {
        int n = 0;
        *first = -1;
        *last = -1;
        for (int x = 1; x < 300; ++x) {
            if ((at(x, y) == light || at(x, y) == dark) && *first < 0) *first = x;
            if ((at(x, y) == light || at(x, y) == dark)) *last = x;
            if ((at(x, y) == light || at(x, y) == dark) && at(x - 1, y) != at(x, y) &&
                (at(x - 1, y) == light || at(x - 1, y) == dark))
                ++n;
        }
        return n;
    };
    int near_first, near_last, far_first, far_last;
    // The near row (just above the floor's near edge at row 240) is wider than the picture; the
    // far row (below the green square) shows all 20 squares of the floor's width in about 120
    // pixels.
    const int near_changes = changes(236, &near_first, &near_last);
    EXPECT_EQ(near_first, 1);  // the count starts at column 1
    EXPECT_EQ(near_last, 299);
    EXPECT_EQ(changes(168, &far_first, &far_last), 19);
    EXPECT_LT(far_last - far_first, 130);
    EXPECT_LT(near_changes, 19);
}

}  // namespace
