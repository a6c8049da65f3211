// The world walk on the card, with a recording device: what is drawn in which order, what the card
// culls itself, and the far distance of its projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/frame/world_status.h"
#include "core/math/vector.h"
#include "core/polygons/glass_types.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "render/rendering_manager.h"
#include "render/walk/world_walk.h"
#include "services/card/card3d.h"
#include "services/card/card_frame.h"
#include "services/card/card_math.h"
#include "services/card/card_textures.h"
#include "support/bitmap_maker.h"
#include "support/card_window.h"
#include "support/object_world.h"
#include "support/polygon_maker.h"
#include "support/recording_card.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix.h"
#include "vxplatform/windows.h"

namespace {

constexpr int W = 40, H = 30;

class CardWalk : public vxtest::world_test {
protected:
    vxtest::recording_card card;
    vxp::window_id window = 0;
    camera *cam = nullptr;

    void SetUp() override {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        reset_rendering_manager();
        window = vxtest::bind_card_window(W, H);
        cam = world_lists.cameras;
        vxtest::aim_camera(cam, {10, 0, 0}, {-1, 0, 0});
        card3d_use_device_for_tests(&card);
        ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    }
    void TearDown() override {
        card3d_close();
        card3d_use_device_for_tests(nullptr);
        reset_rendering_manager();
        vxp::destroy_window(window);
        world_test::TearDown();
    }

    // A 2 x 2 square across the view at engine x, facing the camera, on the root's list.
    polygon *wall(double x, int glass = 0) {
        polygon *p = init_poly();
        const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto &c : corners) {
            const double values[8] = {x, c[0], c[1], 0, 0, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        polygon_calculate_values(p);
        if (p->plane[0] < 0) polygon_flip_visible_side(p);
        for (point *q = p->points; q; q = q->next) q->r = q->g = q->b = 200;
        p->rgb[0] = p->rgb[1] = p->rgb[2] = 255;
        if (glass) polygon_set_translucent(p, glass);
        bsp_node *root = world_lists.main_module->bsp_root;
        // Appended: the list keeps the order the test builds.
        polygon **end = &root->polygons;
        while (*end) end = &(*end)->next;
        *end = p;
        return p;
    }

    // The engine x of each polygon drawn, in the order the card got them (the card's z is -x).
    std::vector<double> drawn() {
        std::vector<double> xs;
        for (std::size_t i = 0; i + 5 < card.vertices.size(); i += 6) xs.push_back(-card.vertices[i].z);
        return xs;
    }

    void frame() {
        card.clear_calls();
        render_frame(window, cam);
    }
};

TEST_F(CardWalk, BlendPolygonsFollowTheOpaqueOnesFarthestFirst) {
    // Listed opaque, far glass, near glass, opaque: the list's own order is not the depth order.
    wall(0);
    wall(-8, 82);
    wall(-4, 68);
    wall(-2);
    struct row {
        int editor;
        std::vector<double> order;
    };
    // The viewer's walk meets the glass front to back and draws it in reverse; the editor sorts it by
    // distance (its one node lists polygons in any order).
    for (const row &r : {row{0, {0, -2, -4, -8}}, row{1, {0, -2, -8, -4}}}) {
        world_status.editor_mode = r.editor;
        render_settings.zbuffer_mode = r.editor ? 2 : 1;
        frame();
        EXPECT_EQ(drawn(), r.order) << "editor " << r.editor;
    }
    world_status.editor_mode = 1;
    render_settings.zbuffer_mode = 2;
    // The opaque walls went out before blending was switched on.
    const auto blend_on = std::find(card.calls.begin(), card.calls.end(), vxtest::state_call(vxcard::state::alpha_blend, 1));
    ASSERT_NE(blend_on, card.calls.end());
    EXPECT_EQ(std::count(card.calls.begin(), blend_on, "triangles 12"), 1) << "both opaque walls in one list";
}

TEST_F(CardWalk, WithoutAZBufferEverythingIsDrawnBackToFront) {
    wall(0);
    wall(-8, 82);
    wall(-4);
    world_status.editor_mode = 0;
    render_settings.zbuffer_mode = 0;
    frame();
    // One node: its polygons in list order, the glass among them, nothing kept for later.
    EXPECT_EQ(drawn(), (std::vector<double>{0, -8, -4}));
    EXPECT_NE(std::find(card.calls.begin(), card.calls.end(), vxtest::state_call(vxcard::state::z_enable, 0)),
              card.calls.end());
}

TEST_F(CardWalk, TheEditorsDepthTestLetsALaterPolygonOfEqualDepthWin) {
    wall(0);
    struct row {
        int editor, zbuffer;
        std::uint32_t compare;
    };
    for (const row &r : {row{0, 1, vxcard::compare_less}, row{1, 2, vxcard::compare_less_equal}}) {
        world_status.editor_mode = r.editor;
        render_settings.zbuffer_mode = r.zbuffer;
        frame();
        // Each row changes the test, so the frame sends it.
        const std::string prefix = "state " + std::to_string(static_cast<int>(vxcard::state::z_func)) + "=";
        std::string last;
        for (const std::string &call : card.calls)
            if (call.rfind(prefix, 0) == 0) last = call;
        EXPECT_EQ(last, vxtest::state_call(vxcard::state::z_func, r.compare)) << "editor " << r.editor;
        EXPECT_EQ(drawn(), (std::vector<double>{0}));
    }
}

TEST_F(CardWalk, TheCardCullsWhatLiesOutsideTheView) {
    wall(0);
    polygon *aside = wall(0);
    for (point *q = aside->points; q; q = q->next) q->y += 100;  // far to the right
    frame();
    EXPECT_EQ(drawn(), (std::vector<double>{0})) << "only the wall in view";
    EXPECT_EQ(render_settings.polygons_drawn, 1);

    // Beyond the camera's culling depth too.
    cam->has_culling_depth = 1;
    cam->culling_depth = 5;
    frame();
    EXPECT_TRUE(drawn().empty());
    cam->has_culling_depth = 0;

    // A node wholly inside the view is not tested again polygon by polygon.
    std::vector<double> clip(4 * CLIP_POINT_SIZE);
    int n = 0;
    for (point *q = aside->points; q; q = q->next) clip_point_from_point(clip.data() + CLIP_POINT_SIZE * n++, q);
    ASSERT_EQ(card3d_before_each_render(window, cam), 0);
    EXPECT_EQ(card3d_draw_polygon(cam, clip.data(), 4, aside, 0), 1);
    EXPECT_EQ(card3d_draw_polygon(cam, clip.data(), 4, aside, 1), 0);
    card3d_after_each_render();
}

TEST_F(CardWalk, TheCameraTakesTheCardsSizeWhateverThePictureBudget) {
    wall(0);
    rendering_manager.picture_quality = 300;  // a software picture of 20 x 15
    rendering_manager_sizes_changed();
    frame();
    EXPECT_EQ(cam->width, W);
    EXPECT_EQ(cam->height, H) << "the card's projection and the camera's frustum agree";
}

TEST_F(CardWalk, TheFarDistanceCoversTheWorldAndItsObjects) {
    wall(0);
    wall(-30);
    bsp_node *root = world_lists.main_module->bsp_root;
    root->box_min[0] = -30, root->box_min[1] = -1, root->box_min[2] = -1;
    root->box_max[0] = 0, root->box_max[1] = 1, root->box_max[2] = 1;
    // From (10, 0, 0) to the centre (-15, 0, 0), plus the diagonal.
    const double diagonal = std::sqrt(30.0 * 30 + 4 + 4);
    EXPECT_NEAR(card3d_far_distance(cam), 25 + diagonal, 1e-9);
    cam->has_culling_depth = 1;
    cam->culling_depth = 12;
    EXPECT_EQ(card3d_far_distance(cam), 12);
    cam->has_culling_depth = 0;

    // A flat box counts as 100000 long, and a box with polygons in it says so.
    root->box_max[0] = root->box_min[0];
    vxtest::report_capture reports;
    EXPECT_EQ(card3d_far_distance(cam), 100000);
    EXPECT_NE(reports.text().find("card3d_set_d3d_marixs: Internal error, expected an empty world ==0"),
              std::string::npos);
}

TEST_F(CardWalk, StereoDrawsTwoFilteredEyesAndAddsTheSecond) {
    wall(0);
    world_status.editor_mode = 0;
    render_settings.zbuffer_mode = 1;
    const auto colours = [&] {
        std::vector<std::uint32_t> out;
        for (std::size_t i = 0; i < card.vertices.size(); i += 6) out.push_back(card.vertices[i].diffuse);
        return out;
    };
    double before[3], after[3];
    camera_get_location(cam, before);

    // Blue-red: the first eye keeps red and half the green, the second blue and half the green.
    VORNIX_engine_set_stereoscopic_mode(3, 0.5);
    card.clear_calls();
    ASSERT_EQ(VORNIX_engine_render(window, cam->handle), 0);
    EXPECT_EQ(std::count(card.calls.begin(), card.calls.end(), "begin"), 2);
    EXPECT_EQ(colours(), (std::vector<std::uint32_t>{0xFFC86400u, 0xFF0064C8u}));
    const auto second = std::find(std::find(card.calls.begin(), card.calls.end(), "begin") + 1, card.calls.end(), "begin");
    EXPECT_NE(std::find(second, card.calls.end(), vxtest::state_call(vxcard::state::dest_blend, vxcard::blend_one)),
              card.calls.end())
        << "the second eye adds to the first";
    camera_get_location(cam, after);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(after[i], before[i]) << "the camera is back in its place";
    EXPECT_EQ(render_settings.render_on_top, 0);

    // With no distance between the eyes the frame is drawn once, as it is.
    VORNIX_engine_set_stereoscopic_mode(3, 0);
    card.clear_calls();
    ASSERT_EQ(VORNIX_engine_render(window, cam->handle), 0);
    EXPECT_EQ(std::count(card.calls.begin(), card.calls.end(), "begin"), 1);
    EXPECT_EQ(colours(), (std::vector<std::uint32_t>{0xFFC8C8C8u}));
    VORNIX_engine_set_stereoscopic_mode(0, 0);
}

TEST_F(CardWalk, ALightMapModulatesFromTheSecondStage) {
    polygon *p = wall(0);
    bitmap_texture *map = vxtest::make_bitmap("LIGHTMAP", 4, 4, {{128, 128, 128}}, std::vector<unsigned char>(16, 0));
    ASSERT_EQ(card3d_load_a_bitmap(map), 0);
    p->set_rare(&polygon_rare::second_bitmap, map);
    frame();
    const auto sent = [&](const std::string &call) {
        return std::find(card.calls.begin(), card.calls.end(), call) != card.calls.end();
    };
    EXPECT_TRUE(sent("texture1 set"));
    EXPECT_TRUE(sent(vxtest::stage_call(1, vxcard::stage_state::colour_arg1, vxcard::arg_texture)));
    EXPECT_TRUE(sent(vxtest::stage_call(1, vxcard::stage_state::colour_arg2, vxcard::arg_current)));
    EXPECT_TRUE(sent(vxtest::stage_call(1, vxcard::stage_state::colour_op, vxcard::op_modulate)));
    p->set_rare(&polygon_rare::second_bitmap, nullptr);
    frame();
    EXPECT_TRUE(sent(vxtest::stage_call(1, vxcard::stage_state::colour_op, vxcard::op_disable)));
    EXPECT_TRUE(sent("texture1 none"));
}

TEST_F(CardWalk, WithoutVertexFogTheCardFogsByDepthToTheMeanFadeDistance) {
    VORNIX_3D_card_use(0);
    card.card_caps.vertex_fog = false;
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    world_lists.average_fade_distance = 400;
    render_settings.atmospheric_effect_intensity = 1;
    render_settings.atmosphere_rgb[0] = 1, render_settings.atmosphere_rgb[1] = 2, render_settings.atmosphere_rgb[2] = 3;
    const auto bits = [](float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    card.clear_calls();
    card3d_update_fog();
    using vxcard::state;
    const std::vector<std::string> fog = {vxtest::state_call(state::fog_enable, 1), vxtest::state_call(state::fog_colour, 0x010203),
                                          vxtest::state_call(state::fog_table_mode, vxcard::fog_linear),
                                          vxtest::state_call(state::fog_start, bits(20)),
                                          vxtest::state_call(state::fog_end, bits(400))};
    EXPECT_EQ(card.calls, fog);

    // Fog by depth needs depth in eye space (W fog); without it nothing changes.
    render_settings.atmospheric_effect_intensity = 0;
    card.clear_calls();
    card3d_update_fog();
    EXPECT_EQ(card.calls, (std::vector<std::string>{vxtest::state_call(state::fog_enable, 0)}));
    VORNIX_3D_card_use(0);
    card.card_caps.w_fog = false;
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    render_settings.atmospheric_effect_intensity = 1;
    card.clear_calls();
    card3d_update_fog();
    EXPECT_TRUE(card.calls.empty());
    render_settings.atmospheric_effect_intensity = 0;
}

TEST_F(CardWalk, ALoadKeepsTheCardAndClosingTheEngineLeavesItCleanly) {
    wall(0);
    VORNIX_3D_card_set_bilinear_filtering(0);
    ASSERT_EQ(VORNIX_engine_set_turbo_mode(1), 0);
    frame();
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    EXPECT_EQ(VORNIX_3D_card_is_used(), 1) << "the card survives the load";
    EXPECT_EQ(render_settings.card.bilinear[0], 1) << "its settings do not";
    EXPECT_EQ(render_settings.turbo_mode, 0);
    cam = world_lists.cameras;
    camera_update_frustum(cam);
    frame();
    EXPECT_NE(std::find(card.calls.begin(), card.calls.end(), "begin"), card.calls.end());

    vxtest::report_capture reports;
    VORNIX_engine_close();
    EXPECT_EQ(VORNIX_3D_card_is_used(), 0);
    EXPECT_EQ(reports.text().find("Didnt free all mem"), std::string::npos) << reports.text();
}

class CardTurboObject : public vxtest::object_world {};

TEST_F(CardTurboObject, AnObjectsBuffersAreDrawnWhereTheObjectStands) {
    vxtest::recording_card card;
    const vxp::window_id window = vxtest::bind_card_window(W, H);
    camera *cam = world_lists.cameras;
    ASSERT_NE(cam, nullptr);
    // Two squares of one look: one buffer of the object's own (a lone polygon would go to a leftover).
    const vornix_handle o = object_with_square("box", {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}});
    polygon *second = vxtest::make_polygon("box2", {{0, 1, -1}, {0, -1, -1}, {0, -1, 1}, {0, 1, 1}});
    VORNIX_object_add_polygon(o, second->handle);
    VORNIX_object_set_location(o, -5, 0, 0);
    card3d_use_device_for_tests(&card);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    ASSERT_EQ(VORNIX_engine_set_turbo_mode(1), 0);
    card.clear_calls();
    render_frame(window, cam);
    EXPECT_EQ(card.vertices.size(), 12u);
    float placed[16];
    card3d_placed_view(record(o)->transformation, card3d.view, placed);
    std::array<float, 16> expected;
    std::copy(placed, placed + 16, expected.begin());
    ASSERT_EQ(card.views.size(), 3u) << "the frame's view, the object's, the frame's again";
    EXPECT_EQ(card.views[1], expected);
    EXPECT_NE(card.views[0], expected);

    VORNIX_object_disable(o);
    card.clear_calls();
    render_frame(window, cam);
    EXPECT_TRUE(card.vertices.empty()) << "a disabled object is not drawn";
    VORNIX_engine_set_turbo_mode(0);
    card3d_close();
    card3d_use_device_for_tests(nullptr);
    reset_rendering_manager();
    vxp::destroy_window(window);
}

}  // namespace
