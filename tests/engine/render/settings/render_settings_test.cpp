// The renderer settings exports: steps, ranges, toggles, the guard before a load, and the refresh
// of fade distances.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/camera/camera.h"
#include "core/bsp/world_module.h"
#include "core/groups/group.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "render/rendering_manager.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "support/bitmap_maker.h"
#include "support/captured_reports.h"
#include "support/polygon_maker.h"
#include "support/world_fixture.h"
#include "vornix.h"
#include "life/engine_life.h"
#include "vxplatform/display.h"
#include "vxplatform/windows.h"

namespace {

// Fixture for the settings exports. It does not load a world in SetUp, so a test decides whether
// and with which flags to load, and can call exports before any load. It also owns at most one
// hand-made polygon, which it hangs into the loaded world and has to take out again before the
// world is torn down.
class RenderSettings : public vxtest::world_test {
protected:
    // The default flag 4 gives the editor mode, which refuses to switch its z-buffer off; tests
    // that switch the z-buffer or turbo mode pass 0. A failed ASSERT here returns from load()
    // alone, so the calling test still runs on.
    void load(int flags = 4) { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", flags), 0); }
    // The only polygon of the main root, whose fade distance the settings refresh, at atmospheric
    // intensity 2.
    polygon *fading_polygon(int min_brightness) {
        // Kept in the fixture so that TearDown can free it. A second call in the same test would
        // overwrite this pointer and lose the first polygon.
        fading = vxtest::make_triangle("t");
        fading->light_diminution = 1.0;
        fading->min_brightness = min_brightness;
        // Replaces the root's polygon list instead of adding to it, so maxima and averages over
        // the list come from this polygon alone.
        world_lists.main_module->bsp_root->polygons = fading;
        // Has to come after the polygon is hung in: setting the intensity is what refreshes fade
        // distances, and callers read the polygon's distance straight afterwards.
        VORNIX_engine_set_atmospheric_effect_intensity(2.0);
        return fading;
    }
    void TearDown() override {
        // Null when the test never asked for a polygon; then there may be no loaded world either,
        // and world_lists.main_module must not be followed.
        if (fading) {
            // The root lets go of the polygon before it is freed, and both happen before the base
            // TearDown, which would otherwise meet a dangling list.
            world_lists.main_module->bsp_root->polygons = nullptr;
            free_polygon(fading);
        }
        world_test::TearDown();
    }
    polygon *fading = nullptr;
};

// The toggle returns the mode it leaves, not the one it enters: five calls return 0, 1, 2, 4, 3
// and the mode is then 0 again. So the order is 0, 1, 2, 4, 3, with 4 ahead of 3, and a mode
// outside it is returned once and replaced by 0.
TEST_F(RenderSettings, RenderingModeCyclesAndTheWireFrameFlagFlips) {
    load();
    std::vector<int> returned;
    for (int i = 0; i < 5; ++i) returned.push_back(VORNIX_engine_toggle_rendering_mode());
    EXPECT_EQ(returned, (std::vector<int>{0, 1, 2, 4, 3}));
    EXPECT_EQ(render_settings.rendering_mode, 0);
    render_settings.rendering_mode = 7;
    EXPECT_EQ(VORNIX_engine_toggle_rendering_mode(), 7);
    EXPECT_EQ(render_settings.rendering_mode, 0) << "any other mode goes to 0";

    EXPECT_EQ(VORNIX_engine_toggle_wire_frame_flag(), 1);
    VORNIX_engine_set_wire_frame_rendering_mode();
    EXPECT_EQ(render_settings.rendering_mode, 3);
    VORNIX_engine_set_color_fill_rendering_mode();
    EXPECT_EQ(render_settings.rendering_mode, 4);
    VORNIX_engine_set_normal_rendering_mode();
    EXPECT_EQ(render_settings.rendering_mode, 0);
    EXPECT_EQ(render_settings.wire_frame, 0);
}

// Table of single settings. A row sets a start value through the public setter, calls the step a
// number of times and reads the result through the public getter, so no row depends on what the
// row before it left behind.
TEST_F(RenderSettings, StepsKeepToTheirRanges) {
    load();
    struct step_case {
        const char *what;
        std::function<void()> set_start;
        std::function<void()> step;
        int times;
        std::function<double()> read;
        double expected;
    };
    // These makers return a callable that runs later, in the loop below. The inner lambda must
    // capture v by value, because the maker's parameter is gone by then.
    auto set_culling = [](int v) { return [v] { VORNIX_engine_set_culling_depth(v); }; };
    auto set_fog = [](double v) { return [v] { VORNIX_engine_set_atmospheric_effect_intensity(v); }; };
    auto set_bright = [](int v) { return [v] { VORNIX_engine_set_brightness(v); }; };
    auto set_far = [](int v) { return [v] { VORNIX_engine_set_far_objects_color_accuracy(v); }; };
    // The integer getters are widened to double so that they fit the same read column as the fog
    // intensity; an int converts exactly.
    auto culling = [] { return double(VORNIX_engine_get_culling_depth()); };
    auto fog = [] { return VORNIX_engine_get_atmospheric_effect_intensity(); };
    auto bright = [] { return double(VORNIX_engine_get_brightness()); };
    auto far = [] { return double(VORNIX_engine_get_far_objects_color_accuracy()); };
    // Up and down are not opposites for the culling depth: 128 goes up to 3200, but 3200 goes down
    // to 160. Brightness steps stop at 16 and -16 (14 up thrice gives 15, 16, 16) and the far
    // accuracy steps stop at 31 and 0, while the direct setters accept 40 and 99. Negative culling
    // depths and fog intensities leave the old value in place.
    const step_case cases[] = {
        {"culling 128 up", set_culling(128), VORNIX_engine_increase_culling_depth, 1, culling, 3200},
        {"culling 3200 up stays", set_culling(3200), VORNIX_engine_increase_culling_depth, 1, culling, 3200},
        {"culling 3200 down", set_culling(3200), VORNIX_engine_decrease_culling_depth, 1, culling, 160},
        {"culling 40 down", set_culling(40), VORNIX_engine_decrease_culling_depth, 1, culling, 32},
        {"culling default", set_culling(500), VORNIX_engine_set_default_culling_depth, 1, culling, 32},
        {"culling negative ignored", set_culling(64), [] { VORNIX_engine_set_culling_depth(-1); }, 1, culling, 64},
        {"fog 0.012 down", set_fog(0.012), VORNIX_engine_decrease_atmospheric_effect_intensity, 1, fog, 0},
        {"fog 0 up", set_fog(0), VORNIX_engine_increase_atmospheric_effect_intensity, 1, fog, 0.01},
        {"fog 9 up", set_fog(9), VORNIX_engine_increase_atmospheric_effect_intensity, 1, fog, 10},
        {"fog 4 up", set_fog(4), VORNIX_engine_increase_atmospheric_effect_intensity, 1, fog, 5},
        {"fog default", set_fog(0), VORNIX_engine_set_default_atmospheric_effect_intensity, 1, fog, 2},
        {"fog negative ignored", set_fog(3), [] { VORNIX_engine_set_atmospheric_effect_intensity(-1); }, 1, fog, 3},
        {"brightness 14 up thrice", set_bright(14), VORNIX_engine_increase_brightness, 3, bright, 16},
        {"brightness -15 down twice", set_bright(-15), VORNIX_engine_decrease_brightness, 2, bright, -16},
        {"brightness set any", set_bright(0), [] { VORNIX_engine_set_brightness(40); }, 1, bright, 40},
        {"brightness default", set_bright(5), VORNIX_engine_set_default_brightness, 1, bright, 0},
        {"far 30 up twice", set_far(30), VORNIX_engine_increase_far_objects_color_accuracy, 2, far, 31},
        {"far 0 down", set_far(0), VORNIX_engine_decrease_far_objects_color_accuracy, 1, far, 0},
        {"far default", set_far(3), VORNIX_engine_set_default_far_objects_color_accuracy, 1, far, 30},
        {"far no upper bound", set_far(0), [] { VORNIX_engine_set_far_objects_color_accuracy(99); }, 1, far, 99},
    };
    for (const step_case &c : cases) {
        SCOPED_TRACE(c.what);
        c.set_start();
        for (int i = 0; i < c.times; ++i) c.step();
        // Compares within a few units in the last place, which the fog steps need because 0.01 has
        // no exact binary form.
        EXPECT_DOUBLE_EQ(c.read(), c.expected);
    }
    VORNIX_engine_set_brightness(5);
    EXPECT_EQ(render_settings.brightness, -5) << "kept negated";
    EXPECT_EQ(VORNIX_engine_set_far_objects_color_accuracy(-4), -4) << "returns the argument";
    // Holds for the ignored negative values as well: with a world loaded they are dropped without
    // a message box.
    EXPECT_TRUE(boxes.boxes().empty());
}

// With a light diminution of 1 the expected distance is (culling depth - shading level) /
// intensity. It starts as (32 - 0) / 2 = 16, one culling step to 64 makes it 32, and brightness -3
// makes it (64 - 3) / 2 = 30.5. No refresh is asked for by the test; the setters must do it.
TEST_F(RenderSettings, ChangesThatMoveFadeDistancesRefreshThem) {
    load();
    polygon *p = fading_polygon(0);
    EXPECT_DOUBLE_EQ(p->fade_distance, 32 / 2.0);
    VORNIX_engine_increase_culling_depth();
    EXPECT_DOUBLE_EQ(p->fade_distance, 64 / 2.0);
    VORNIX_engine_set_brightness(-3);  // stored as +3
    EXPECT_DOUBLE_EQ(p->fade_distance, (64 - 3) / 2.0);
    // With a single polygon in the list, the root's maximum and the world's average must both
    // equal that polygon's own distance.
    EXPECT_DOUBLE_EQ(world_lists.main_module->bsp_root->max_fade_distance, (64 - 3) / 2.0);
    EXPECT_DOUBLE_EQ(world_lists.average_fade_distance, (64 - 3) / 2.0);
}

// Any int is a brightness: the least one (which has no opposite to be stored as) reads back as the
// next one, and shifts of any size keep a polygon's shading level within 0 .. 31.
TEST_F(RenderSettings, ExtremeBrightnessesSaturate) {
    load();
    // A minimum brightness of 8 lies inside 0 .. 31, so the shifts below can be seen moving the
    // level in both directions.
    polygon *p = fading_polygon(8);
    constexpr int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    // The stored shift is the negated brightness and is added to the polygon's 8. Brightness -3
    // gives 8 + 3 = 11, a distance of (32 - 11) / 2 = 10.5. The largest int gives a level of 0 and
    // a distance of 16. The two lowest values give 31 and 0.5, where a plain int sum of 8 and the
    // stored shift would overflow.
    struct {
        int set, read, level;
    } cases[] = {{least, -most, 31}, {-most, -most, 31}, {most, most, 0}, {-3, -3, 11}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        VORNIX_engine_set_brightness(c.set);
        EXPECT_EQ(VORNIX_engine_get_brightness(), c.read);
        EXPECT_DOUBLE_EQ(p->fade_distance, (32 - c.level) / 2.0);
    }
}

TEST_F(RenderSettings, AtmosphereToggleCyclesColoursAndTakesTheBackgroundAlong) {
    load();
    // A colour that is not in the cycle, so the first toggle has to overwrite the background for
    // its check to pass.
    VORNIX_engine_set_background_color(1, 2, 3);
    struct colour_step {
        std::vector<int> atmosphere, background;
    };
    // Four colours make up the cycle; the fifth row repeats the first to show that it wraps.
    const colour_step steps[] = {
        {{128, 128, 128}, {128, 128, 128}},
        {{255, 255, 255}, {255, 255, 255}},
        {{0, 0, 0}, {0, 0, 0}},
        {{160, 160, 170}, {160, 160, 170}},
        {{128, 128, 128}, {128, 128, 128}},
    };
    for (const colour_step &s : steps) {
        VORNIX_engine_toggle_atmospheric_effect();
        // Left unset because the getter fills all three when no pointer is null; the null case
        // further down starts from -1 instead, to show that nothing is written.
        int r, g, b;
        VORNIX_engine_get_atmospheric_effect(&r, &g, &b);
        EXPECT_EQ((std::vector<int>{r, g, b}), s.atmosphere);
        VORNIX_engine_get_background_color(&r, &g, &b);
        EXPECT_EQ((std::vector<int>{r, g, b}), s.background);
    }
    VORNIX_engine_set_atmospheric_effect(0x1FF, 7, 9);
    int r = -1, g = -1;
    VORNIX_engine_get_atmospheric_effect(&r, &g, nullptr);
    EXPECT_EQ(r, -1) << "all three pointers or nothing";
    EXPECT_EQ(render_settings.atmosphere_rgb[0], 0xFF);
    // Worked out for (0xFF, 7, 9): red 255 >> 3 = 31 gives 0xF800, green 7 >> 2 = 1 gives 0x0020
    // and blue 9 >> 3 = 1 gives 0x0001, together 0xF821. It also shows that setting the atmosphere
    // directly moves the background.
    EXPECT_EQ(render_settings.background_pixel, 0xF821) << "packed 5-6-5";

    // The bitmap has to exist before the colour changes, since the check is that a change reaches
    // bitmaps already made.
    bitmap_texture *bitmap = vxtest::make_plain_bitmap("b");
    VORNIX_engine_set_atmospheric_effect(10, 20, 30);
    const unsigned char *fog = bitmap->image.palettes.fog_rgb;
    EXPECT_EQ((std::vector<int>{fog[0], fog[1], fog[2]}), (std::vector<int>{10, 20, 30}))
        << "the bitmaps' palettes follow the fog colour";
}

// Mode 3 is the one with a fixed step. The first accuracy toggle enters it with the step still 8;
// further toggles double the step up to 32 and then wrap to 1, so four of them give 16, 32, 1, 2.
TEST_F(RenderSettings, PerspectiveCorrectionStepsAndModes) {
    load();
    EXPECT_EQ(VORNIX_engine_toggle_automatic_perspective_correction(), 2);
    EXPECT_EQ(VORNIX_engine_toggle_automatic_perspective_correction(), 1);
    EXPECT_EQ(VORNIX_engine_toggle_perspective_correction_accuracy(), 3);
    EXPECT_EQ(render_settings.perspective_step, 8) << "entering the fixed step keeps it";
    std::vector<int> steps;
    for (int i = 0; i < 4; ++i) {
        VORNIX_engine_toggle_perspective_correction_accuracy();
        steps.push_back(render_settings.perspective_step);
    }
    EXPECT_EQ(steps, (std::vector<int>{16, 32, 1, 2}));
    // The inverse is stored beside the step and must be updated with it: the last step was 2, so 1
    // / 2.
    EXPECT_DOUBLE_EQ(render_settings.perspective_step_inverse, 0.5);
    // The accuracy value also picks the mode: 0.3 is kept and selects mode 1, while 1000 selects
    // mode 3 with the finest step, 1.
    VORNIX_engine_set_perspective_correction_accuracy(0.3);
    EXPECT_EQ(render_settings.perspective_mode, 1);
    EXPECT_DOUBLE_EQ(VORNIX_engine_get_perspective_correction_accuracy(), 0.3);
    VORNIX_engine_set_perspective_correction_accuracy(1000);
    EXPECT_EQ(render_settings.perspective_mode, 3);
    EXPECT_EQ(render_settings.perspective_step, 1);
}

// The first part runs before load() and shows that the eye distance is stored without a world.
// Switching returns the mode it enters, and from mode 6 it wraps to 0.
TEST_F(RenderSettings, StereoscopicModesAndNames) {
    VORNIX_engine_set_stereoscopic_mode(6, 0.25);
    EXPECT_EQ(VORNIX_engine_switch_stereoscopic_mode(), 0);
    EXPECT_DOUBLE_EQ(render_settings.eye_distance, 0.25);
    EXPECT_STREQ(VORNIX_engine_get_stereoscopic_mode_name(), "Disabled");
    load();
    struct name_case {
        int mode;
        const char *name;
    };
    // Modes 7 and -3 lie outside the table and share one name. The loop ends on -3, from where the
    // next switch must recover to 0 and then go on to 1.
    for (const name_case &c : {name_case{2, "Red-Cyan"}, name_case{6, "Red-Green"}, name_case{7, "Cyan-Red"},
                               name_case{-3, "Cyan-Red"}}) {
        VORNIX_engine_set_stereoscopic_mode(c.mode, 1.0);
        EXPECT_STREQ(VORNIX_engine_get_stereoscopic_mode_name(), c.name) << c.mode;
    }
    EXPECT_EQ(VORNIX_engine_switch_stereoscopic_mode(), 0) << "from outside the table";
    EXPECT_EQ(VORNIX_engine_switch_stereoscopic_mode(), 1);
}

TEST_F(RenderSettings, ZBufferSwitchesAndTheirModes) {
    load(4);
    EXPECT_EQ(VORNIX_engine_use_zbuffer(0), -1) << "editor mode keeps its z-buffer";
    EXPECT_EQ(VORNIX_engine_is_zbuffer(), 1);
    load(0);
    EXPECT_EQ(VORNIX_engine_use_zbuffer(1), 0);
    EXPECT_EQ(VORNIX_engine_is_zbuffer(), 1);
    // A value other than 0 and 1 is accepted, with 0 returned, but leaves the z-buffer off.
    EXPECT_EQ(VORNIX_engine_use_zbuffer(5), 0);
    EXPECT_EQ(VORNIX_engine_is_zbuffer(), 0);
    // Objects placed in the tree leave it: the next frame places them for the new drawing order.
    const vornix_handle o = VORNIX_object_create("box");
    VORNIX_object_add_polygon(o, vxtest::make_triangle("t")->handle);
    bsp_node *root = world_lists.main_module->bsp_root;
    // Places the object by hand, as a frame without z-buffer would need it. The ASSERT after it
    // makes sure the slot is filled; otherwise the later check for an emptied slot would pass
    // without proving anything.
    dynamic_insert_all_into_bsp(root, world_lists.dynamic_objects, 0);
    ASSERT_NE(root->dynamic_objects[0], nullptr);
    EXPECT_EQ(VORNIX_engine_use_zbuffer(1), 0);
    EXPECT_EQ(VORNIX_engine_is_zbuffer(), 1);
    EXPECT_EQ(root->dynamic_objects[0], nullptr);
    EXPECT_EQ(root->dynamic_count, 0);
}

// Runs without load(): these exports work with no world present.
TEST_F(RenderSettings, PlainSwitchesStoreAndReadBack) {
    EXPECT_EQ(VORNIX_engine_set_maximum_rendering_time(50), 50);
    // The return value is the argument even when it is not taken over: -1 comes back here, yet the
    // getter below reads 2.
    EXPECT_EQ(VORNIX_engine_set_minimum_rendering_time(-1), -1);
    EXPECT_EQ(VORNIX_engine_get_maximum_rendering_time(), 50);
    EXPECT_EQ(VORNIX_engine_get_minimum_rendering_time(), 2);
    VORNIX_engine_set_patches_offset(0.5);
    EXPECT_DOUBLE_EQ(VORNIX_engine_get_patches_offset(), 0.5);
    VORNIX_engine_ignore_dynamic_objects_for_collision_detection(1);
    EXPECT_EQ(load_options.ignore_dynamic_objects_for_collision, 1);
    VORNIX_engine_set_coordinates_auto_correct_mode(0);
    EXPECT_EQ(engine_settings.coordinates_auto_correct_mode, 0);
    EXPECT_EQ(VORNIX_engine_check_3d_hardware_support(), 1);
    EXPECT_EQ(VORNIX_3D_card_check_hardware_support(), 1);
    EXPECT_EQ(VORNIX_engine_is_3D_accelerator_card_used(), 0);
    EXPECT_EQ(VORNIX_3D_card_is_used(), 0);
    EXPECT_EQ(VORNIX_engine_set_3D_accelerator_resolution(800, 600), 0);
    // Started at -1 so that the zeros checked below must have been written by the getter. The 800
    // x 600 accepted just before is not reported back.
    int w = -1, h = -1;
    VORNIX_engine_get_3D_accelerator_resolution(&w, &h);
    EXPECT_EQ(w, 0) << "no card device";
    EXPECT_EQ(h, 0);
}

TEST_F(RenderSettings, BspParametersAreCheckedAndKept) {
    load();
    VORNIX_engine_set_bsp_precision(2.5);
    EXPECT_DOUBLE_EQ(VORNIX_engine_get_bsp_precision(), 2.5);
    // NaN needs a check of its own kind, as it is neither above nor below 0, and infinity is above
    // 0 but still refused. Four bad values must give four boxes and leave 2.5 in place.
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) VORNIX_engine_set_bsp_precision(bad);
    EXPECT_DOUBLE_EQ(VORNIX_engine_get_bsp_precision(), 2.5);
    ASSERT_EQ(boxes.boxes().size(), 4u);
    EXPECT_EQ(boxes.boxes()[0].text, "VORNIX_engine_set_bsp_precision: values must be bigger than 0.\n");

    VORNIX_engine_set_max_num_of_points_per_polygon(2);
    EXPECT_EQ(boxes.boxes().back().text, "VORNIX_engine_max_num_of_points_per_polygon: values must be bigger than 2.\n");
    EXPECT_EQ(VORNIX_engine_get_max_num_of_points_per_polygon(), 100);
    // The limit must be bigger than 2, so 3 is the smallest value accepted; the refused 2 left the
    // 100 that was there.
    VORNIX_engine_set_max_num_of_points_per_polygon(3);
    EXPECT_EQ(VORNIX_engine_get_max_num_of_points_per_polygon(), 3);
}

TEST_F(RenderSettings, TheGroupToRenderIsCheckedAndForgottenWithItsGroup) {
    load();
    group *g = group_create(&world_lists.groups, "g");
    ASSERT_NE(g, nullptr);
    VORNIX_engine_set_group_to_render(g->handle);
    EXPECT_EQ(world_lists.group_to_render, g);
    // A real handle, but of a camera, so the export has to check the kind of object and not just
    // whether the handle exists.
    VORNIX_engine_set_group_to_render(world_lists.cameras->handle);
    EXPECT_EQ(world_lists.group_to_render, g) << "a bad handle changes nothing";
    EXPECT_EQ(boxes.boxes().size(), 1u);
    // Deleting the group must also clear the world's pointer to it, or the next frame would follow
    // freed memory.
    group_delete(&world_lists.groups, g);
    EXPECT_EQ(world_lists.group_to_render, nullptr);
    VORNIX_engine_set_group_to_render(0);
    EXPECT_EQ(world_lists.group_to_render, nullptr);
}

TEST_F(RenderSettings, TurboSwitchesAndTheCardRefusesWithoutADevice) {
    load(0);
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_engine_set_turbo_mode(0), 0) << "unchanged";
    // The 0 here means success, whereas switching off returns the old value. The result alone does
    // not say which mode is active, so the field is checked as well.
    EXPECT_EQ(VORNIX_engine_set_turbo_mode(1), 0) << "the buffers are built";
    EXPECT_EQ(render_settings.turbo_mode, 1);
    EXPECT_EQ(VORNIX_engine_set_turbo_mode(0), 1) << "switching off returns the old value";
    EXPECT_EQ(render_settings.turbo_mode, 0);
    // Without software emulation allowed the card does not start on a machine without a card.
    EXPECT_EQ(VORNIX_engine_use_3D_accelerator_card(1), -1);
    EXPECT_EQ(VORNIX_3D_card_is_used(), 0);
    // Cleared by hand, so the 1 found afterwards must come from the card call, although no card
    // was in use.
    rendering_manager.size_changed = 0;
    EXPECT_EQ(VORNIX_engine_use_3D_accelerator_card(0), 0);
    EXPECT_EQ(rendering_manager.size_changed, 1);
    EXPECT_EQ(VORNIX_engine_set_automatic_quality_control(engine_settings.default_window, world_lists.cameras->handle),
              0);
}

// Every world-guarded export, called before any load.
struct guarded_case {
    // The box text can differ from the function called: set_normal_rendering_mode reports itself
    // as set_default_rendering_mode.
    const char *name;  // as its box spells it
    std::function<double()> call;
    // What the export returns when refused. For exports without a result the wrapper supplies 0,
    // so there this comparison proves nothing and the box and the snapshot do the work.
    double refused;
};

// Adapts exports that take and return nothing to the table's double result. Setters with arguments
// need a lambda of their own.
double none(void (*f)()) {
    f();
    return 0;
}

TEST_F(RenderSettings, WorldGuardedExportsBeforeALoadShowTheirBoxAndChangeNothing) {
    // Refused toggles and steps return 1, and the culling depth getter returns -1. A 1 can also be
    // a proper result, such as rendering mode 1, so a caller cannot recognise a refusal by the
    // value alone.
    const guarded_case cases[] = {
        {"VORNIX_engine_set_picture_quality", [] { VORNIX_engine_set_picture_quality(5); return 0.0; }, 0},
        {"VORNIX_engine_increase_picture_quality", [] { return double(VORNIX_engine_increase_picture_quality()); }, 1},
        {"VORNIX_engine_decrease_picture_quality", [] { return double(VORNIX_engine_decrease_picture_quality()); }, 1},
        {"VORNIX_engine_set_default_rendering_mode", [] { return none(VORNIX_engine_set_normal_rendering_mode); }, 0},
        {"VORNIX_engine_set_color_fill_rendering_mode", [] { return none(VORNIX_engine_set_color_fill_rendering_mode); }, 0},
        {"VORNIX_engine_set_wire_frame_rendering_mode", [] { return none(VORNIX_engine_set_wire_frame_rendering_mode); }, 0},
        {"VORNIX_engine_toggle_rendering_mode", [] { return double(VORNIX_engine_toggle_rendering_mode()); }, 1},
        {"VORNIX_engine_toggle_wire_frame_flag", [] { return double(VORNIX_engine_toggle_wire_frame_flag()); }, 1},
        {"VORNIX_engine_set_default_brightness", [] { return none(VORNIX_engine_set_default_brightness); }, 0},
        {"VORNIX_engine_increase_brightness", [] { return none(VORNIX_engine_increase_brightness); }, 0},
        {"VORNIX_engine_decrease_brightness", [] { return none(VORNIX_engine_decrease_brightness); }, 0},
        {"VORNIX_engine_set_brightness", [] { VORNIX_engine_set_brightness(9); return 0.0; }, 0},
        {"VORNIX_engine_get_brightness", [] { return double(VORNIX_engine_get_brightness()); }, 0},
        {"VORNIX_engine_set_default_atmospheric_effect_intensity",
         [] { return none(VORNIX_engine_set_default_atmospheric_effect_intensity); }, 0},
        {"VORNIX_engine_increase_atmospheric_effect_intensity",
         [] { return none(VORNIX_engine_increase_atmospheric_effect_intensity); }, 0},
        {"VORNIX_engine_decrease_atmospheric_effect_intensity",
         [] { return none(VORNIX_engine_decrease_atmospheric_effect_intensity); }, 0},
        {"VORNIX_engine_set_atmospheric_effect_intensity",
         [] { VORNIX_engine_set_atmospheric_effect_intensity(3); return 0.0; }, 0},
        {"VORNIX_engine_get_atmospheric_effect_intensity", [] { return VORNIX_engine_get_atmospheric_effect_intensity(); }, 0},
        {"VORNIX_engine_toggle_atmospheric_effect", [] { return none(VORNIX_engine_toggle_atmospheric_effect); }, 0},
        {"VORNIX_engine_set_atmospheric_effect", [] { VORNIX_engine_set_atmospheric_effect(1, 2, 3); return 0.0; }, 0},
        {"VORNIX_engine_set_background_color", [] { VORNIX_engine_set_background_color(1, 2, 3); return 0.0; }, 0},
        {"VORNIX_engine_toggle_automatic_perspective_correction",
         [] { return double(VORNIX_engine_toggle_automatic_perspective_correction()); }, 1},
        {"VORNIX_engine_toggle_perspective_correction_accuracy",
         [] { return double(VORNIX_engine_toggle_perspective_correction_accuracy()); }, 1},
        {"VORNIX_engine_increase_far_objects_color_accuracy",
         [] { return none(VORNIX_engine_increase_far_objects_color_accuracy); }, 0},
        {"VORNIX_engine_decrease_far_objects_color_accuracy",
         [] { return none(VORNIX_engine_decrease_far_objects_color_accuracy); }, 0},
        {"VORNIX_engine_set_default_far_objects_color_accuracy",
         [] { return none(VORNIX_engine_set_default_far_objects_color_accuracy); }, 0},
        {"VORNIX_engine_set_far_objects_color_accuracy",
         [] { return double(VORNIX_engine_set_far_objects_color_accuracy(3)); }, 1},
        {"VORNIX_engine_get_far_objects_color_accuracy", [] { return double(VORNIX_engine_get_far_objects_color_accuracy()); }, 0},
        {"VORNIX_engine_increase_culling_depth", [] { return none(VORNIX_engine_increase_culling_depth); }, 0},
        {"VORNIX_engine_decrease_culling_depth", [] { return none(VORNIX_engine_decrease_culling_depth); }, 0},
        {"VORNIX_engine_set_default_culling_depth", [] { return none(VORNIX_engine_set_default_culling_depth); }, 0},
        {"VORNIX_engine_set_culling_depth", [] { VORNIX_engine_set_culling_depth(64); return 0.0; }, 0},
        {"VORNIX_engine_get_culling_depth", [] { return double(VORNIX_engine_get_culling_depth()); }, -1},
    };
    // The settings a refused call could touch, as one comparable value.
    auto snapshot = [] {
        // Of the two colours the red part alone is recorded, which is enough because the colour
        // setters in the table pass three components together.
        const render_settings_record &s = render_settings;
        return std::vector<double>{double(s.rendering_mode), double(s.wire_frame), double(s.brightness),
                                   s.atmospheric_effect_intensity, double(s.atmosphere_rgb[0]),
                                   double(s.background_rgb[0]), double(s.perspective_mode), double(s.perspective_step),
                                   double(s.far_objects_colour_accuracy), double(s.culling_depth),
                                   double(rendering_manager.picture_quality)};
    };
    // Taken once, ahead of all calls, so a setting changed by one row also fails the rows after
    // it. Exact comparison is right here, as untouched values are merely copied.
    const std::vector<double> before = snapshot();
    for (const guarded_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied per row, so the count of one below belongs to this call. That count is an ASSERT
        // because the first box is read right after it.
        boxes.clear();
        vxtest::captured_reports reports;
        EXPECT_EQ(c.call(), c.refused);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text,
                  std::string(c.name) + ":\nYou must call VORNIX_engine_load_world()\n before calling this function !!\n");
        // A refusal is shown as a box and must not appear in the reports too.
        EXPECT_EQ(reports.text(), "");
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(RenderSettings, DisplayModesMoveTheDefaultWindowAndBadModesChangeNothing) {
    // The display mode outlives the world, so it is saved here and put back as the last step.
    const vxp::display_mode before = vxp::display_get_mode();
    ASSERT_EQ(VORNIX_engine_set_resolution(800, 600, 16), 0);
    // Created while the mode is 800 x 600, so the size found after the next change must come from
    // the window being moved along.
    const vxp::window_id window = create_default_rendering_window();
    ASSERT_NE(window, 0u);
    ASSERT_EQ(VORNIX_engine_set_resolution(1280, 720, 32), 0);
    vxp::window_state state;
    ASSERT_TRUE(vxp::get_window(window, state));
    EXPECT_EQ((std::vector<int>{state.x, state.y, state.width, state.height}), (std::vector<int>{0, 0, 1280, 720}));

    EXPECT_EQ(VORNIX_engine_set_resolution(1281, 720, 32), -1);
    EXPECT_EQ(VORNIX_engine_set_color_depth(8), -1);
    // A change of depth alone keeps the resolution: 1280 x 720 at 32 bits becomes 1280 x 720 at
    // 24.
    EXPECT_EQ(VORNIX_engine_set_color_depth(24), 0);
    int width = 0, height = 0, bits = 0;
    VORNIX_engine_get_resolution(&width, &height, &bits);
    EXPECT_EQ((std::vector<int>{width, height, bits}), (std::vector<int>{1280, 720, 24}));
    ASSERT_TRUE(vxp::get_window(window, state));
    EXPECT_EQ(state.width, 1280) << "a refused mode leaves the window as it was";
    const int original = VORNIX_engine_get_original_color_depth();
    EXPECT_EQ(original, before.bits_per_pixel) << "recorded at the start, before any change";
    // Called while the depth is 24, so the shutdown itself has to bring back the starting depth.
    engine_shutdown();
    EXPECT_EQ(vxp::display_get_mode().bits_per_pixel, original) << "the start's depth is given back";
    // The check above covers the depth alone; this restores the whole mode, width and height
    // included, for the tests that follow.
    vxp::display_host_set_mode(before);
}

}  // namespace
