// Loading, replacing and unloading a world; the load flags.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "core/settings/engine_settings.h"
#include "core/log/log_window.h"
#include "core/memory/alloc.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "life/world_load.h"
#include "core/bsp/world_module.h"
#include "core/world/world_state.h"
#include "support/bitmap_maker.h"
#include "support/report_capture.h"
#include "vornix.h"
#include "vxplatform/keystore.h"
#include "support/world_fixture.h"

namespace {

using WorldLoad = vxtest::world_test;

// What the engine holds before any world: measured with the progress caption that a load leaves.
std::size_t allocated_outside_the_world() {
    // Initialisation has to come first: what it allocates stays for later worlds, and would
    // otherwise look like a leak in the test that compares against this number.
    engine_init_once();
    // The caption's text counts towards the total, so it must be the same at both measurements.
    log_window_set_progress_caption("General");
    return get_total_allocated_bytes();
}

// Follows the next links from the head of the module list, giving 0 when no world is loaded.
int module_count() {
    int count = 0;
    for (const world_module *m = world_lists.modules; m; m = m->next) ++count;
    return count;
}

TEST_F(WorldLoad, EmptyEditorWorldHasOneEmptyMainModule) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    EXPECT_EQ(world_status.loaded, 1);
    EXPECT_EQ(VORNIX_engine_is_editor_mode(), 1);
    ASSERT_EQ(module_count(), 1);
    world_module *main = world_lists.modules;
    EXPECT_STREQ(main->name, "MAIN");
    EXPECT_EQ(world_lists.main_module, main);
    EXPECT_STREQ(world_lists.last_main_module_name, "MAIN");
    ASSERT_NE(main->bsp_root, nullptr);
    EXPECT_EQ(main->bsp_root->polygons, nullptr);
    // MAIN exists but holds nothing, so iteration has to cope with a module whose root has no
    // polygons.
    EXPECT_EQ(polygon_get_first_polygon(), nullptr);
    ASSERT_NE(world_lists.cameras, nullptr);
    EXPECT_STREQ(world_lists.cameras->name, "default_camera");
    EXPECT_EQ(world_lists.cameras->next, nullptr);
    EXPECT_EQ(world_lists.current_camera, world_lists.cameras);
    EXPECT_EQ(handle_table::kind_of(world_lists.cameras->handle), VORNIX_KIND_CAMERA);
    EXPECT_EQ(render_settings.zbuffer_mode, 2);  // editor drawing
    EXPECT_EQ(load_options.ignore_back_faced_polygons_for_collision, 1);
    // This is the largest float value held in a double, which the average keeps when there is no
    // polygon to take it from.
    EXPECT_EQ(world_lists.average_fade_distance, 3.4028234663852886e38);  // no polygon counts
    // Zero means the calling export may go on; without a loaded world the guard returns nonzero
    // and shows a box.
    EXPECT_EQ(world_guard("VORNIX_test"), 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(WorldLoad, ViewerWorldWithoutDynamicObjectsDrawsWithoutZBuffer) {
    // Null folder names are accepted, and a null bitmaps folder becomes "bitmaps".
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(VORNIX_engine_is_editor_mode(), 0);
    EXPECT_EQ(render_settings.zbuffer_mode, 0);
    EXPECT_EQ(load_options.bsp_for_object_modules, 0);
    EXPECT_STREQ(world_lists.bitmaps_folder, "bitmaps");
}

TEST_F(WorldLoad, FoldersAreKeptAsCopies) {
    std::string world_folder = "worlds", bitmaps_folder = "pictures";
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, world_folder.c_str(), bitmaps_folder.c_str(), 4), 0);
    // Overwrites the caller's strings after the load. Had the engine kept their pointers, the
    // checks below would read "Xorlds" and "Xictures".
    world_folder[0] = bitmaps_folder[0] = 'X';
    EXPECT_STREQ(world_lists.world_folder, "worlds");
    EXPECT_STREQ(world_lists.bitmaps_folder, "pictures");
}

TEST_F(WorldLoad, SecondLoadReplacesTheWorldAndGivesEveryByteBack) {
    const std::size_t before = allocated_outside_the_world();
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "a", "b", 4), 0);
    // The handle is kept, not the pointer, because the second load frees this camera. A handle can
    // still be asked about afterwards and then has kind 0.
    const vornix_handle first_camera = world_lists.cameras->handle;
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 0), 0);
    EXPECT_EQ(module_count(), 1);
    EXPECT_EQ(VORNIX_engine_is_editor_mode(), 0);
    EXPECT_NE(world_lists.main_module, nullptr);
    EXPECT_EQ(handle_table::kind_of(first_camera), 0);  // the old world's camera is gone
    ASSERT_NE(world_lists.cameras, nullptr);
    EXPECT_EQ(world_lists.cameras->next, nullptr);
    // Argument 1 also releases the tables that worlds share, which the byte comparison needs; 0
    // leaves them in place.
    engine_close_world(1);
    EXPECT_EQ(get_total_allocated_bytes(), before);
    EXPECT_EQ(world_lists.modules, nullptr);
    EXPECT_EQ(world_lists.main_module, nullptr);
}

TEST_F(WorldLoad, UnknownFormatFailsAndLeavesNoWorld) {
    // A good world comes first, so the checks show that a failed load removes the old world and
    // does not fall back to it.
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    engine_init_once();
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_engine_load_world("town.abc", "worlds", "", 4), -1);
    // The two lines must follow each other directly: the reader names the format, then the loader
    // reports that the reader failed.
    EXPECT_NE(reports.text().find("engine_read_world_design: unsupported file format ( *.abc )\n"
                                  "engine_load_world: read_world_design1 returned error\n"),
              std::string::npos);
    EXPECT_EQ(world_status.loaded, 0);
    EXPECT_EQ(VORNIX_engine_is_engine_empty(), 1);
    EXPECT_EQ(world_lists.modules, nullptr);
    EXPECT_EQ(world_lists.main_module, nullptr);
    EXPECT_EQ(world_lists.cameras, nullptr);
    // Drops boxes left by the failed load, so the single box counted below is the guard's.
    boxes.clear();
    EXPECT_NE(world_guard("VORNIX_engine_get_something"), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "VORNIX_engine_get_something:\nYou must call VORNIX_engine_load_world()\n before calling this function !!\n");
}

TEST_F(WorldLoad, FailedLoadKeepsNothingAllocated) {
    const std::size_t before = allocated_outside_the_world();
    EXPECT_EQ(VORNIX_engine_load_world("maps/old.wld.bak", "w", "b", 0), -1);
    // There is no close before this check: the failed load must itself have freed the folder names
    // and whatever else it had set up.
    EXPECT_EQ(get_total_allocated_bytes(), before);
}

// Between a failed load and the next one no world is loaded, yet some records can be made: a
// background or an animation showing a bitmap of the table, a camera from saved values, a 3D
// animation. They belong to no world, so the next load (or the empty world an add starts with)
// frees them as it frees a world's records; none is left pointing at a bitmap that load's unused
// pass frees, and none leaks.
TEST_F(WorldLoad, RecordsMadeWhileNoWorldIsLoadedGoWithTheNextLoad) {
    // Each way of reaching the next world is a lambda without captures, so it fits a plain
    // function pointer and both run through the same checks.
    struct next_load {
        const char *name;
        void (*run)();
    } loads[] = {
        {"load", [] { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }},
        {"add", [] {
             const double at[3] = {0, 0, 0};
             VORNIX_engine_add_world("missing.wld", "", "", at);  // fails after the empty world is made
             ASSERT_EQ(world_status.loaded, 1);
         }},
    };
    for (const next_load &next : loads) {
        SCOPED_TRACE(next.name);
        // Measured again on each pass, so the second way is not judged by what the first one left.
        const std::size_t outside = allocated_outside_the_world();
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        const vornix_handle sky = vxtest::make_plain_bitmap("SKY")->handle;
        // The failed load ends the world but keeps the bitmaps table, so the sky handle is still
        // good for the records made next.
        ASSERT_EQ(VORNIX_engine_load_world("maps/old.wld.bak", "", "", 4), -1);

        const vornix_handle background = VORNIX_background_create("sky", sky);
        const vornix_handle animation = VORNIX_animation_create("clouds");
        ASSERT_NE(background, 0u);
        ASSERT_EQ(VORNIX_animation_add_bitmap(animation, 1, sky, 0), 0);
        // The braces zero all fields, so only those a usable camera needs are set: a 64 by 64
        // view, 90 degrees, and axes that form the identity.
        vornix_camera_values values{};
        values.width = values.height = 64;
        values.field_of_view = 90;
        values.distance_from_eye = 1;
        values.x_axis[0] = values.y_axis[1] = values.z_axis[2] = 1;
        const vornix_handle camera = VORNIX_camera_recreate("saved", &values);
        const vornix_handle model = VORNIX_3D_animation_create_for_editing("model", 2, 2);
        ASSERT_NE(camera, 0u);
        ASSERT_NE(model, 0u);
        // While no world is loaded they are what uses the bitmap.
        EXPECT_EQ(VORNIX_engine_unload_unused_bitmaps(), 0);
        EXPECT_EQ(VORNIX_background_get_bitmap(background), sky);

        next.run();
        for (vornix_handle gone : {background, animation, camera, model}) EXPECT_EQ(handle_table::kind_of(gone), 0);
        // Asking through a handle whose record is gone must give 0 and not reach freed memory.
        EXPECT_EQ(VORNIX_background_get_bitmap(background), 0u);
        EXPECT_EQ(VORNIX_animation_get_bitmap(animation, 1, 0), 0u);
        boxes.clear();
        EXPECT_EQ(VORNIX_background_get_first_background(), 0u);
        EXPECT_EQ(VORNIX_animation_get_first_animation(), 0u);
        EXPECT_EQ(VORNIX_3D_animation_get_first(), 0u);
        // Nothing uses the bitmap any more: the load's unused pass took it.
        EXPECT_EQ(handle_table::kind_of(sky), 0);
        engine_close_world(1);
        // The starting figure was taken with this caption, so it is put back before the bytes are
        // compared.
        log_window_set_progress_caption("General");
        EXPECT_EQ(get_total_allocated_bytes(), outside);
    }
}

TEST_F(WorldLoad, TheBitmapsTableGoesAtTheCloseAlsoAfterAFailedLoad) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    const vornix_handle kept = vxtest::make_plain_bitmap("KEPT")->handle;
    ASSERT_EQ(VORNIX_engine_load_world("maps/old.wld.bak", "", "", 4), -1);
    EXPECT_EQ(handle_table::kind_of(kept), VORNIX_KIND_BITMAP) << "a failed load keeps the table";
    engine_close_world(1);
    // Both sides are checked: the table pointer is cleared, and the bitmap's handle no longer
    // names anything.
    EXPECT_EQ(shared_tables.bitmaps, nullptr);
    EXPECT_EQ(handle_table::kind_of(kept), 0);
}

TEST_F(WorldLoad, AFailedLoadDestroysTheLogWindowAsASuccessfulOneDoes) {
    // The cast gives both list elements the type const char *; a bare nullptr would stop the
    // compiler from deducing the list's type.
    for (const char *file : {"maps/old.wld.bak", static_cast<const char *>(nullptr)}) {
        SCOPED_TRACE(file ? file : "empty world");
        engine_init_once();
        log_window.visible = 1;
        // The id is copied because the load clears it in the log_window record, and the platform
        // must still be asked whether that window exists.
        const vxp::window_id window = get_log_window();
        ASSERT_NE(window, 0u);
        // The result is ignored, since the first name fails and the empty world succeeds; the
        // window must go either way.
        VORNIX_engine_load_world(file, "", "", 4);
        EXPECT_FALSE(vxp::is_window(window));
        EXPECT_EQ(log_window.window, 0u);
    }
}

// Adding a world loads it in a block of its own: the loaded world's block is set aside whole and
// put back after the second world was unloaded; the names and bitmaps are shared throughout.
TEST_F(WorldLoad, AWorldBlockSetAsideComesBackWholeAfterASecondWorld) {
    const std::size_t before = allocated_outside_the_world();
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "first", "pictures", 4), 0);
    group *first_group = group_create(&world_lists.groups, "hall");
    ASSERT_NE(first_group, nullptr);
    // Differs from the default of 32, so it can be seen leaving with the block and coming back
    // with it.
    render_settings.culling_depth = 77;
    // A copy of the list heads, taken before the block is set aside, gives the addresses that the
    // restored world must have again.
    const world_lists_record first = world_lists;
    dictionary_node *const dictionary = shared_tables.name_dictionary;
    auto *const bitmaps = reinterpret_cast<bitmap_texture *>(&engine_state);  // only compared
    shared_tables.bitmaps = bitmaps;

    // The returned record now owns the first world, and the live block is back at its defaults.
    // Its records stay allocated, so no address of the second world can match one of the first.
    world_block_record saved = set_world_block_aside();
    EXPECT_EQ(world_lists.modules, nullptr);
    EXPECT_EQ(world_lists.groups, nullptr);
    EXPECT_EQ(world_lists.cameras, nullptr);
    EXPECT_EQ(render_settings.culling_depth, 32);

    ASSERT_EQ(engine_load_world(nullptr, "second", "", LOAD_EDITOR_MODE, 5, 6, 5), 0);
    EXPECT_NE(world_lists.modules, first.modules);
    EXPECT_EQ(shared_tables.name_dictionary, dictionary);
    EXPECT_EQ(shared_tables.bitmaps, bitmaps);
    // The name dictionary is shared, and "hall" is still held by the group set aside, so the
    // second group is given a different name.
    group *second_group = group_create(&world_lists.groups, "hall");
    ASSERT_NE(second_group, nullptr);
    EXPECT_STRNE(second_group->name, "hall");  // the first world's name is taken
    // With 0, only the second world's records go. The dictionary and the bitmaps must stay,
    // because the first world still depends on them.
    engine_close_world(0);

    // Ownership moves back into the live block, so saved must not be used afterwards. The second
    // world has to be closed first, or its records would be lost when the block is overwritten.
    restore_world_block(std::move(saved));
    EXPECT_EQ(world_lists.modules, first.modules);
    EXPECT_EQ(world_lists.main_module, first.main_module);
    EXPECT_EQ(world_lists.groups, first.groups);
    EXPECT_EQ(world_lists.cameras, first.cameras);
    EXPECT_EQ(world_lists.current_camera, first.current_camera);
    EXPECT_STREQ(world_lists.world_folder, "first");
    EXPECT_EQ(render_settings.culling_depth, 77);
    // Handles made before the block was set aside still lead to the same records, so callers can
    // keep theirs across an add.
    EXPECT_EQ(lookup<group>(first_group->handle), first_group);
    EXPECT_EQ(lookup<camera>(first.cameras->handle), first.cameras);
    EXPECT_STREQ(first_group->name, "hall");
    EXPECT_EQ(shared_tables.name_dictionary, dictionary);
    // The close below frees the bitmaps table, so the address borrowed from engine_state has to be
    // taken out first.
    shared_tables.bitmaps = nullptr;

    engine_close_world(1);
    EXPECT_EQ(get_total_allocated_bytes(), before);
}

// One row of the load flag table: the flags to pass, then the load_options values they must
// produce.
struct flag_case {
    int flags;
    int rounding;
    int mipmaps_for_all;
    // In the rows below the factor is 2 to the power of the bias: -1 goes with 0.5, 0 with 1 and 1
    // with 2.
    double bias, factor;
    // It is -1 in the rows that do not pass 0x800.
    int vertex_colour;
    double vertex_factor;
};

// Lets googletest name the failing row by its flags, so 0x10 | 0x40 prints as "flags 0x50".
void PrintTo(const flag_case &c, std::ostream *out) { *out << "flags 0x" << std::hex << c.flags; }

class LoadFlags : public vxtest::world_test, public ::testing::WithParamInterface<flag_case> {};

TEST_P(LoadFlags, ChooseBitmapAndVertexSettings) {
    const flag_case c = GetParam();
    // Editor mode is added to every row, so the rows list just the flags under test.
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4 | c.flags), 0);
    EXPECT_EQ(load_options.power_of_two_rounding, c.rounding);
    EXPECT_EQ(load_options.mipmaps_for_all, c.mipmaps_for_all);
    EXPECT_EQ(load_options.mipmap_level_bias, c.bias);
    EXPECT_EQ(load_options.mipmap_level_factor, c.factor);
    EXPECT_EQ(load_options.default_vertex_colour, c.vertex_colour);
    EXPECT_EQ(load_options.default_vertex_brightness_factor, c.vertex_factor);
}

// Conflicting flags are settled by the loader's fixed order, not by how a row writes them. Adding
// 0x1000 to 0x800 gives a darker colour and a smaller factor.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadFlags,
    ::testing::Values(flag_case{0, 32, 0, 0.0, 1.0, -1, 1.0},
                      flag_case{0x10, 16, 0, 0.0, 1.0, -1, 1.0},
                      flag_case{0x10 | 0x40, 64, 0, 0.0, 1.0, -1, 1.0},    // the last of 0x20, 0x10, 0x40 wins
                      flag_case{0x20 | 0x10, 16, 0, 0.0, 1.0, -1, 1.0},
                      flag_case{0x80, 32, 1, -1.0, 0.5, -1, 1.0},
                      flag_case{0x200, 32, 1, 1.0, 2.0, -1, 1.0},
                      flag_case{0x80 | 0x400, 32, 1, 0.0, 1.0, -1, 1.0},   // the first of 0x400, 0x80, 0x200 wins
                      flag_case{0x80 | 0x200, 32, 1, -1.0, 0.5, -1, 1.0},
                      flag_case{0x800, 32, 0, 0.0, 1.0, 0x929292, 0.75},
                      flag_case{0x800 | 0x1000, 32, 0, 0.0, 1.0, 0x747474, 0.6}));

TEST_F(WorldLoad, BspAndZBufferFlags) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4 | 0x8 | 0x4000 | 0x8000 | 0x10000 | 0x20000), 0);
    EXPECT_EQ(render_settings.zbuffer_mode, 2);  // 0x8 means nothing in editor mode
    EXPECT_EQ(load_options.bsp_for_main_module, 0);
    EXPECT_EQ(load_options.write_no_bitmap_side_files, 1);
    EXPECT_EQ(load_options.load_no_bitmaps, 1);
    EXPECT_EQ(load_options.record_render_locations, 1);

    // The second load passes none of the earlier flags but 0x8, so it shows that options are
    // worked out afresh: the BSP is built for the main module again and render locations are no
    // longer recorded.
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 0x8 | 0x2000), 0);
    EXPECT_EQ(render_settings.zbuffer_mode, 0);
    EXPECT_EQ(load_options.bsp_for_object_modules, 1);
    EXPECT_EQ(load_options.bsp_for_main_module, 1);
    EXPECT_EQ(load_options.record_render_locations, 0);
}

// Unlike load_options, the build parameters are not reset by a load. 0x40000 and 0xC0000 each
// write their own pair, and a load with neither bit leaves the last pair standing.
TEST_F(WorldLoad, BspPresetsOutliveLaterLoads) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4 | 0x40000), 0);
    EXPECT_EQ(bsp_build_parameters[1], 80.0);
    EXPECT_EQ(bsp_build_parameters[2], 79.9);
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4 | 0xC0000), 0);
    EXPECT_EQ(bsp_build_parameters[1], 20000.0);
    EXPECT_EQ(bsp_build_parameters[2], 30000.0);
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    EXPECT_EQ(bsp_build_parameters[2], 30000.0);
}

TEST_F(WorldLoad, RenderLocationsKeyIsUsedUpByOneLoad) {
    // The stored key turns on recording without a load flag. The load reads and removes it, so the
    // second load, with the same flags, runs without recording.
    ASSERT_TRUE(vxp::key_store_set(render_locations_key, "on", "1"));
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    EXPECT_EQ(load_options.record_render_locations, 1);
    EXPECT_FALSE(vxp::key_store_get(render_locations_key, "on").has_value());
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    EXPECT_EQ(load_options.record_render_locations, 0);
}

TEST_F(WorldLoad, ResetKeepsBitmapsAndDictionaryOnlyWhenAsked) {
    engine_init_once();
    // The address is never followed, so a close that frees the bitmaps table must not run while it
    // is set.
    auto *fake_bitmaps = reinterpret_cast<bitmap_texture *>(&engine_state);  // only compared
    dictionary_node *dictionary = shared_tables.name_dictionary;
    shared_tables.bitmaps = fake_bitmaps;
    render_settings.culling_depth = 5;
    // The last argument is 1 to keep the shared tables and 0 to drop them. The settings go back to
    // defaults in any case, so the culling depth of 5 becomes 32.
    reset_world_block(1, 5, 6, 5, 1);
    EXPECT_EQ(shared_tables.bitmaps, fake_bitmaps);
    EXPECT_EQ(shared_tables.name_dictionary, dictionary);
    EXPECT_EQ(render_settings.culling_depth, 32);
    // The colour 160, 160, 170 packed into the 5, 6 and 5 bits passed above: 20 << 11, 40 << 5 and
    // 21 add up to 42261.
    EXPECT_EQ(render_settings.background_pixel, (160 >> 3) << 11 | (160 >> 2) << 5 | (170 >> 3));
    // The direction (-1, 0, -1) scaled to length 1, so both nonzero parts are -1 divided by the
    // square root of 2.
    EXPECT_NEAR(render_settings.reserved_direction[0], -0.70710678, 1e-8);
    EXPECT_EQ(render_settings.reserved_direction[1], 0.0);
    EXPECT_NEAR(render_settings.reserved_direction[2], -0.70710678, 1e-8);
    // Argument 0 leaves the borrowed bitmaps address alone; the reset that follows then clears it
    // without freeing anything.
    engine_close_world(0);
    reset_world_block(1, 5, 6, 5, 0);
    EXPECT_EQ(shared_tables.bitmaps, nullptr);
    engine_close_world(0);
}

TEST_F(WorldLoad, CloseWritesTheMemorySummary) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    engine_close_world(1);
    const std::string log = vxtest::read_file(home.file("vornix.log"));
    // Gives the position of a text in the log, so comparing two positions checks the order in
    // which the lines were written.
    const auto at = [&](const char *text) { return log.find(text); };
    ASSERT_NE(at("==== engine_close: ===="), std::string::npos);
    EXPECT_LT(at("==== engine_close: ===="), at("Memory usage summary"));
    EXPECT_LT(at("    bitmaps table freed 0 bytes"), at("    modules list freed "));
    EXPECT_LT(at("    modules list freed "), at("    dynamic objects freed 0 bytes"));
    EXPECT_LT(at("    dynamic objects freed"), at("    Maximum of memory that was needed="));
    // Even an empty world owns its MAIN module, so the modules line must show some bytes, while
    // bitmaps and dynamic objects, of which there were none, show 0.
    EXPECT_EQ(log.find("    modules list freed 0 bytes"), std::string::npos);
}

}  // namespace
