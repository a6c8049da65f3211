// The bitmaps table: finding textures and files, power-of-two sizes, mipmaps, unique names, removal
// with every reference dropped, and loading the bitmaps of a world.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <cerrno>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/files/file_helpers.h"
#include "core/files/scratch_folder.h"
#include "core/frame/handle_table.h"
#include "core/memory/alloc.h"
#include "core/groups/group.h"
#include "core/text/jstring.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bitmaps/bitmaps_index.h"
#include "formats/bmp/file_bytes.h"
#include "formats/bmp/winbmp.h"
#include "formats/jpeg/jpeg_convert.h"
#include "engine/formats/jbm/jbm_test_files.h"
#include "support/bitmap_maker.h"
#include "support/file_step_hook_guard.h"
#include "support/file_write_faults.h"
#include "support/polygon_maker.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "support/file_write_faults.h"
#include "vxplatform/clock.h"
#include "vornix.h"

namespace {

class BitmapsTable : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }

    polygon *add_polygon(const char *bitmap_name, int transparent_index = -1) {
        polygon *p = vxtest::make_triangle("p");
        if (bitmap_name) polygon_set_bitmap_name(p, bitmap_name);
        p->transparent_index = transparent_index;
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
        return p;
    }

    std::string folder() const { return home.dir().path(); }
    std::string path(const char *name) const { return home.file(name); }
};

void set_time(const std::string &path, long seconds) {
    struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimes(path.c_str(), times);
}

int level_count(const bitmap_texture *t) {
    int n = 0;
    for (const mipmap_level *l = t->mipmap_levels; l; l = l->next) ++n;
    return n;
}

TEST(PowerOfTwo, SizesRoundByMode) {
    struct {
        int size, mode, expected;
    } cases[] = {
        {100, 32, 128}, {60, 32, 64}, {100, 64, 64}, {60, 64, 32}, {100, 16, 128}, {60, 16, 64},
        {96, 32, 64},  // a tie takes the lower
        {97, 32, 128}, {64, 16, 64}, {64, 64, 64}, {1, 32, 1}, {3, 16, 4}, {0, 32, 0},
        {65535, 16, 32768},  // never past the largest side
    };
    for (const auto &c : cases)
        EXPECT_EQ(bitmap_texture_get_power_of_two_number(c.size, c.mode), c.expected) << c.size << " mode " << c.mode;
    vxtest::report_capture reports;
    EXPECT_EQ(bitmap_texture_get_power_of_two_number(100, 8), 0);
    EXPECT_EQ(reports.text(), "bitmap_texture_get_power_of_two_number: Shouldnt have goten here\n");
}

TEST_F(BitmapsTable, FindMatchesFileTitleWithoutCaseAndTheTransparentIndex) {
    bitmap_texture *wall3 = vxtest::make_plain_bitmap("ART/WALL", 4, 4, 3);
    EXPECT_EQ(bitmap_texture_find(shared_tables.bitmaps, "c:\\art\\Wall.bmp", 3), wall3);
    EXPECT_EQ(bitmap_texture_find(shared_tables.bitmaps, "other/wall", 3), wall3);
    EXPECT_EQ(bitmap_texture_find(shared_tables.bitmaps, "c:\\art\\wall.bmp", -1), nullptr);
    EXPECT_EQ(VORNIX_bitmap_get_handle("c:\\art\\wall.bmp", 3), wall3->handle);
    EXPECT_EQ(VORNIX_bitmap_get_handle("c:\\art\\wall.bmp", -1), 0u);
    // Asked again with its own index, the table answers without touching the disk.
    EXPECT_EQ(bitmap_texture_create(&shared_tables.bitmaps, "nowhere/WALL", 3), wall3);
    vxtest::report_capture reports;
    EXPECT_EQ(bitmap_texture_create(&shared_tables.bitmaps, "nowhere/WALL", -1), nullptr);
    EXPECT_NE(reports.text().find("Cant find bitmap nowhere/WALL.bmp nor nowhere/WALL.jpg nor nowhere/WALL.jbm"),
              std::string::npos);
}

TEST_F(BitmapsTable, UniqueNamesCutANumberSuffixAndCountUp) {
    vxtest::make_plain_bitmap("WALL_7");
    vxtest::make_plain_bitmap("ROCK");
    vxtest::make_plain_bitmap("ROCK_2");
    vxtest::make_plain_bitmap("ROCK", 4, 4, 5);
    struct {
        const char *asked;
        int transparent_index;
        const char *given;
    } cases[] = {
        {"WALL_7", -1, "WALL_2"}, {"ROCK", -1, "ROCK_3"}, {"ROCK_2", 5, "ROCK_2"},
        {"ROCK", 5, "ROCK_2"},    {"NEW", -1, "NEW"},     {"A7", -1, "A7"},
    };
    for (const auto &c : cases) {
        char name[64];
        std::snprintf(name, sizeof name, "%s", c.asked);
        EXPECT_EQ(bitmap_texture_find_unique_name(shared_tables.bitmaps, name, sizeof name, c.transparent_index), 0);
        EXPECT_STREQ(name, c.given) << c.asked;
    }
}

TEST_F(BitmapsTable, TexelLookupWrapsBothWays) {
    std::vector<unsigned char> pixels(16);
    for (int i = 0; i < 16; ++i) pixels[i] = static_cast<unsigned char>(i);
    bitmap_texture *t = vxtest::make_bitmap("GRID", 4, 4, std::vector<vxtest::rgb_colour>(16), pixels);
    struct {
        double u, v;
        int index;
    } cases[] = {{0, 0, 0}, {0.99, 0, 3}, {0.25, 0.5, 9}, {1.0, 0, 0}, {-0.25, 0, 3}, {2.5, 1.75, 14}};
    for (const auto &c : cases) EXPECT_EQ(bitmap_texture_get_index_at(t, c.u, c.v), c.index) << c.u << "," << c.v;
}

TEST_F(BitmapsTable, TheNewestOfBmpAndJpgIsReadAndAnyBeatsAJbm) {
    const std::string base = path("WALL");
    ASSERT_TRUE(vxtest::write_plain_bmp(base + ".bmp", 2, 2));
    {
        std::FILE *f = std::fopen((base + ".jpg").c_str(), "wb");
        std::fputs("x", f);
        std::fclose(f);
        f = std::fopen((base + ".jbm").c_str(), "wb");
        std::fputs("x", f);
        std::fclose(f);
    }
    struct {
        long bmp_time, jpg_time;
        int kind;
    } cases[] = {{2000, 1000, bitmap_file_bmp}, {2000, 2001, bitmap_file_jpg}, {2000, 2000, bitmap_file_bmp}};
    char out[512];
    for (const auto &c : cases) {
        set_time(base + ".bmp", c.bmp_time);
        set_time(base + ".jpg", c.jpg_time);
        EXPECT_EQ(bitmap_texture_find_file(out, sizeof out, base.c_str()), c.kind);
    }
    EXPECT_EQ(bitmap_texture_find_file(out, sizeof out, (base + ".JBM").c_str()), bitmap_file_jbm);
    EXPECT_EQ(std::string(out), base + ".JBM");
    std::remove((base + ".bmp").c_str());
    std::remove((base + ".jpg").c_str());
    EXPECT_EQ(bitmap_texture_find_file(out, sizeof out, path("wall").c_str()), bitmap_file_jbm);
    EXPECT_EQ(std::string(out), base + ".jbm");
    std::remove((base + ".jbm").c_str());
    EXPECT_EQ(bitmap_texture_find_file(out, sizeof out, base.c_str()), bitmap_file_none);
}

TEST_F(BitmapsTable, LoadedSizesRoundToPowersOfTwoByTheLoadMode) {
    ASSERT_TRUE(vxtest::write_plain_bmp(path("odd.bmp"), 100, 60));
    struct {
        int load_flags;
        int width, height;
    } cases[] = {{4, 128, 64}, {4 | 0x40, 64, 32}, {4 | 0x10, 128, 64}, {4 | 0x20, 128, 64}};
    for (const auto &c : cases) {
        bitmap_texture_delete_all(&shared_tables.bitmaps);
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", c.load_flags), 0);
        bitmap_texture *t = bitmap_texture_create(&shared_tables.bitmaps, path("odd").c_str(), -1);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->image.width, c.width) << c.load_flags;
        EXPECT_EQ(t->image.height, c.height) << c.load_flags;
        EXPECT_EQ(bitmaps_table_count(shared_tables.bitmaps), 1);  // the first size is gone
        EXPECT_EQ(VORNIX_bitmap_get_first_bitmap(), t->handle);
    }
}

TEST_F(BitmapsTable, MipmapLevelsFollowTheNameAndTheTransparentIndex) {
    for (const char *name : {"stoneMIPMAP", "stoneNOMIPMAP", "plain"}) ASSERT_TRUE(vxtest::write_plain_bmp(path(name) + ".bmp", 128, 128));
    ASSERT_TRUE(vxtest::write_plain_bmp(path("oddMIPMAP.bmp"), 100, 60));
    struct {
        const char *name;
        int transparent_index;
        int load_flags;
        int levels;
    } cases[] = {
        {"stoneMIPMAP", -1, 4, 7},          {"stoneNOMIPMAP", -1, 4 | 0x80, 0}, {"stoneMIPMAP", 0, 4, 0},
        {"plain", -1, 4, 0},                {"plain", -1, 4 | 0x400, 7},
        {"oddMIPMAP", -1, 4, 6},  // made again at 128 x 64, it keeps its levels: 64 x 32 down to 2 x 1
    };
    for (const auto &c : cases) {
        bitmap_texture_delete_all(&shared_tables.bitmaps);
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", c.load_flags), 0);
        bitmap_texture *t = bitmap_texture_create(&shared_tables.bitmaps, path(c.name).c_str(), c.transparent_index);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(level_count(t), c.levels) << c.name << " flags " << c.load_flags;
        if (c.levels) {
            const mipmap_level *last = t->mipmap_levels;
            while (last->next) last = last->next;
            EXPECT_EQ(t->mipmap_levels->image->width, t->image.width / 2);
            EXPECT_EQ(last->image->height, 1);
        }
    }
}

TEST_F(BitmapsTable, WithoutSideFilesTheFolderIsLeftAsItWas) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4 | 0x8000), 0);
    const std::string art = path("art");
    ASSERT_EQ(::mkdir(art.c_str(), 0755), 0);
    ASSERT_TRUE(vxtest::write_plain_bmp(art + "/tile.bmp", 8, 8, {1, 2, 3}));
    bitmap_texture *t = bitmap_texture_create(&shared_tables.bitmaps, (art + "/tile").c_str(), -1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->image.width, 8);
    EXPECT_NE(std::string(t->image.name).find("ART/TILE"), std::string::npos);
    EXPECT_EQ(count_files_matching(art.c_str(), nullptr), 1);
}

TEST_F(BitmapsTable, AReadOnlyFolderIsReadThroughAScratchCopy) {
    const std::string locked = path("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
    ASSERT_TRUE(vxtest::write_plain_bmp(locked + "/tile.bmp", 8, 8, {1, 2, 3}));
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    if (::access(locked.c_str(), W_OK) == 0) {
        ::chmod(locked.c_str(), 0755);
        GTEST_SKIP() << "running with rights that ignore permissions";
    }
    bitmap_texture *t = bitmap_texture_create(&shared_tables.bitmaps, (locked + "/tile").c_str(), -1);
    ::chmod(locked.c_str(), 0755);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->image.width, 8);
    EXPECT_NE(std::string(t->image.name).find("LOCKED/TILE"), std::string::npos);
}

// A picture of the engine's own scratch folder (a light map's) is read where it is: nothing is
// written beside it and no file is made for its conversion; it reads as the same picture read from
// the user's folder, which gets its cache beside it.
TEST_F(BitmapsTable, APictureOfTheScratchFolderIsReadWithoutWritingAnything) {
    const std::string scratch = make_scratch_subfolder();
    ASSERT_FALSE(scratch.empty());
    auto colour = [](int x, int y) { return vxtest::rgb_colour{static_cast<unsigned char>(x * 40), 90, static_cast<unsigned char>(y * 30)}; };
    ASSERT_TRUE(vxtest::write_bmp24(scratch + "/TILE.bmp", 4, 4, colour));
    ASSERT_TRUE(vxtest::write_bmp24(path("USER.bmp"), 4, 4, colour));
    bitmap_texture *from_scratch = nullptr;
    {
        const vxtest::step_recorder steps;
        from_scratch = bitmap_texture_create(&shared_tables.bitmaps, (scratch + "/TILE.bmp").c_str(), -1);
        EXPECT_EQ(steps.count(vxp::file_step::create), 0) << "no file made to convert it";
    }
    bitmap_texture *from_user = bitmap_texture_create(&shared_tables.bitmaps, path("USER.bmp").c_str(), -1);
    ASSERT_NE(from_scratch, nullptr);
    ASSERT_NE(from_user, nullptr);
    EXPECT_EQ(vxtest::names_in(scratch), std::vector<std::string>{"TILE.bmp"});
    EXPECT_NE(vxtest::names_in(folder()), std::vector<std::string>{"USER.bmp"}) << "the user's picture gets its cache";
    const jbm_info &a = from_scratch->image, &b = from_user->image;
    ASSERT_EQ(a.data_size, b.data_size);
    EXPECT_EQ(std::memcmp(a.data, b.data, static_cast<std::size_t>(a.data_size)), 0);
    ASSERT_EQ(a.palettes.palette_size, b.palettes.palette_size);
    EXPECT_EQ(std::memcmp(a.palettes.rgb_palette, b.palettes.rgb_palette, 3 * static_cast<std::size_t>(a.palettes.palette_size)), 0);
    remove_folder_tree(scratch);
}

// A bitmap made from a picture in memory is the one a load of that picture's file makes: its name
// (the path without extension, upper case), sizes rounded to powers of two, pixels, palettes for
// the fog colour, average colour and mipmap levels; with many colours (the reduction to 256) and
// sizes the load rounds. Nothing is written, no file is marked as holding it, and a bitmap of that
// title already in the table is the one given, as a load gives it.
TEST_F(BitmapsTable, ABitmapFromAPictureInMemoryIsTheOneItsFileLoads) {
    struct case_ {
        const char *name;
        int width, height;
    };
    const case_ cases[] = {{"Lightmap_0", 16, 16}, {"Lightmap_7", 100, 60}, {"wideMIPMAP", 64, 8}};
    // What a texture holds, as bytes.
    auto held = [](const bitmap_texture *t) {
        const jbm_info &i = t->image;
        const std::size_t colours = static_cast<std::size_t>(i.palettes.palette_size);
        std::string out = std::string(i.name) + "|" + std::to_string(i.width) + "x" + std::to_string(i.height) + "|" +
                          std::to_string(i.transparent_index) + "|" + std::to_string(level_count(t)) + "|";
        out.append(reinterpret_cast<const char *>(i.data), static_cast<std::size_t>(i.data_size));
        out.append(reinterpret_cast<const char *>(i.palettes.rgb_palette), 3 * colours);
        out.append(reinterpret_cast<const char *>(i.palettes.pixels), 2 * colours * number_of_palettes);
        out.append(reinterpret_cast<const char *>(i.palettes.average_rgb), 3);
        return out;
    };
    render_settings.atmosphere_rgb[0] = 40;
    render_settings.atmosphere_rgb[2] = 90;
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(c.name) + ".bmp";
        ASSERT_TRUE(vxtest::write_bmp24(file, c.width, c.height, [](int x, int y) {
            return vxtest::rgb_colour{static_cast<unsigned char>(x * 37 + y), static_cast<unsigned char>(y * 11),
                                      static_cast<unsigned char>((x ^ y) * 5)};
        }));
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(read_file_bytes(file, bytes));
        unsigned char *picture = winbmp_load_from_memory(bytes.data(), bytes.size(), "test");
        ASSERT_NE(picture, nullptr);
        bitmap_texture_delete_all(&shared_tables.bitmaps);
        const bitmap_texture *loaded = bitmap_texture_create(&shared_tables.bitmaps, file.c_str(), -1);
        ASSERT_NE(loaded, nullptr);
        const std::string expected = held(loaded);
        bitmap_texture_delete_all(&shared_tables.bitmaps);
        const std::vector<std::string> files = vxtest::names_in(folder());
        bitmap_texture *made = bitmap_texture_from_picture(&shared_tables.bitmaps, file.c_str(), picture);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(held(made), expected);
        EXPECT_EQ(made->file_marks, nullptr);
        EXPECT_EQ(vxtest::names_in(folder()), files) << "nothing written";
        const std::string elsewhere = path("elsewhere") + "/" + c.name + ".bmp";
        EXPECT_EQ(bitmap_texture_from_picture(&shared_tables.bitmaps, elsewhere.c_str(), picture), made);
        EXPECT_EQ(bitmaps_table_count(shared_tables.bitmaps), 1);
        j_free(picture);
    }
    render_settings.atmosphere_rgb[0] = render_settings.atmosphere_rgb[2] = 0;
}

// A .jbm read through a scratch copy needs its palette copied too: a copy of the .clr that fails
// fails the read, named by the bitmap asked for, never read without its palette.
TEST_F(BitmapsTable, AScratchCopyWithoutItsPaletteFailsTheBitmapNamed) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4 | 0x8000), 0);
    const std::string art = path("art");
    ASSERT_EQ(::mkdir(art.c_str(), 0755), 0);
    ASSERT_TRUE(jbmtest::write(art + "/tile.jbm", jbmtest::jbm_file(2, 2, {0, 1, 1, 0})));
    ASSERT_TRUE(jbmtest::write(art + "/tile.clr", jbmtest::clr_file({{10, 20, 30}, {40, 50, 60}})));
    for (const vxp::file_step step : {vxp::file_step::create, vxp::file_step::write, vxp::file_step::rename}) {
        SCOPED_TRACE(vxp::file_step_name(step));
        vxtest::report_capture reports;
        vxtest::failing_step failing(step, ENOSPC, 0, "tile.clr");
        EXPECT_EQ(bitmap_texture_create(&shared_tables.bitmaps, (art + "/tile").c_str(), -1), nullptr);
        EXPECT_TRUE(failing.failed());
        EXPECT_NE(reports.text().find("Cant find bitmap " + art + "/tile.jbm\n"), std::string::npos) << reports.text();
    }
    bitmap_texture *t = bitmap_texture_create(&shared_tables.bitmaps, (art + "/tile").c_str(), -1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->image.palettes.palette_size, 2);
}

TEST_F(BitmapsTable, DeletingDropsEveryReference) {
    bitmap_texture *t = vxtest::make_plain_bitmap("GONE");
    bitmap_texture *kept = vxtest::make_plain_bitmap("KEPT");
    polygon *first = add_polygon("GONE");
    polygon_set_bitmap_fill(first, t);
    polygon *second = add_polygon("KEPT");
    polygon_set_bitmap_fill(second, kept);
    polygon_set_second_bitmap(second, t);
    polygon *patch = vxtest::make_triangle("patch");
    patch->patch_type = 1;
    patch->set_rare(&polygon_rare::patch_father, second);
    second->set_rare(&polygon_rare::next_patch, patch);
    patch->set_rare(&polygon_rare::second_bitmap, t);
    const vornix_handle a = VORNIX_animation_create("anim");
    VORNIX_animation_add_bitmap(a, 1, kept->handle, -1);
    VORNIX_animation_add_bitmap(a, 1, kept->handle, -1);
    VORNIX_animation_add_bitmap(a, 3, t->handle, -1);  // SIDE: t and a filler repeating t
    const vornix_handle gone = t->handle;

    EXPECT_EQ(VORNIX_bitmap_get_number_of_polygons_using_bitmap(gone), 2);
    EXPECT_EQ(bitmap_count_animations_using(t), 1);
    ASSERT_EQ(VORNIX_bitmap_unload(gone), 0);
    EXPECT_EQ(VORNIX_bitmap_is_bitmap(gone, nullptr), 0);
    EXPECT_EQ(first->bitmap, nullptr);
    EXPECT_EQ(first->draw_type, DRAW_TYPE_COLOUR_FILL);
    EXPECT_EQ(second->bitmap, kept);
    EXPECT_EQ(second->rare().second_bitmap, nullptr);
    EXPECT_EQ(patch->rare().second_bitmap, nullptr);
    animation2d *anim = lookup<animation2d>(a);
    for (frame_item *item = anim->lists[LIST_SIDE]; item; item = item->next) EXPECT_EQ(item->bitmap, nullptr);
    EXPECT_EQ(VORNIX_bitmap_unload(gone), -1);  // a failed check is a failure
    second->set_rare(&polygon_rare::next_patch, nullptr);
    free_polygon(patch);
}

TEST_F(BitmapsTable, WhatLosesAnUnloadedBitmapNamesItNoMoreButANameNeverFoundStays) {
    bitmap_texture *t = vxtest::make_plain_bitmap("GONE");
    polygon *shown = add_polygon("GONE");
    polygon_set_bitmap_fill(shown, t);
    polygon *lit = add_polygon(nullptr);
    polygon_set_second_bitmap(lit, t);
    polygon *missing = add_polygon("LOST");  // its file was never found: no texture, its name kept for a save
    const vornix_handle a = VORNIX_animation_create("anim");
    VORNIX_animation_add_bitmap(a, 1, t->handle, -1);
    VORNIX_animation_add_bitmap(a, 1, vxtest::make_plain_bitmap("KEPT")->handle, -1);
    polygon *animated = add_polygon(nullptr);
    ASSERT_EQ(VORNIX_polygon_set_animation(animated->handle, a), 0);
    const std::string animation_name = animated->bitmap_name;

    ASSERT_EQ(VORNIX_bitmap_unload(t->handle), 0);
    EXPECT_EQ(shown->bitmap_name, nullptr);
    EXPECT_EQ(lit->rare().second_bitmap_name, nullptr);
    EXPECT_STREQ(missing->bitmap_name, "LOST");
    EXPECT_EQ(animated->bitmap_name, animation_name);  // an animated polygon names its animation
    EXPECT_EQ(VORNIX_animation_get_frame_bitmap_name(a, 1, 0), nullptr);
    EXPECT_STREQ(VORNIX_animation_get_frame_bitmap_name(a, 1, 1), "KEPT");
}

TEST_F(BitmapsTable, UnusedBitmapsAreUnloaded) {
    bitmap_texture *by_polygon = vxtest::make_plain_bitmap("BYPOLY");
    bitmap_texture *by_second = vxtest::make_plain_bitmap("BYSECOND");
    bitmap_texture *by_animation = vxtest::make_plain_bitmap("BYANIM");
    vxtest::make_plain_bitmap("NOBODY");
    bitmap_texture *other_index = vxtest::make_plain_bitmap("OTHER", 4, 4, 2);
    polygon *p = add_polygon("BYPOLY");
    polygon_set_bitmap_fill(p, by_polygon);
    polygon_set_second_bitmap(p, by_second);
    polygon *q = add_polygon("OTHER");
    q->bitmap = other_index;  // shown with another transparent index than its own: not a use
    q->transparent_index = 5;
    const vornix_handle a = VORNIX_animation_create("a");
    VORNIX_animation_add_bitmap(a, 1, by_animation->handle, 0);
    EXPECT_EQ(bitmap_count_polygons_using(other_index), 0);
    EXPECT_EQ(unload_unused_bitmaps(&shared_tables.bitmaps), 2);
    EXPECT_EQ(bitmaps_table_count(shared_tables.bitmaps), 3);
    EXPECT_EQ(q->bitmap, nullptr);
}

TEST_F(BitmapsTable, APolygonOutsideTheWorldKeepsItsBitmapsAndLosesThemWithTheBitmap) {
    const vornix_handle shown = vxtest::make_plain_bitmap("SHOWN")->handle;
    const vornix_handle second = vxtest::make_plain_bitmap("SECOND")->handle;
    const vornix_handle loose = VORNIX_polygon_create();
    ASSERT_EQ(VORNIX_polygon_set_bitmap_fill(loose, shown), 0);
    ASSERT_EQ(VORNIX_polygon_set_second_bitmap(loose, second), 0);

    EXPECT_EQ(VORNIX_engine_unload_unused_bitmaps(), 0);
    EXPECT_EQ(VORNIX_polygon_get_bitmap_handle(loose), shown);
    EXPECT_EQ(VORNIX_polygon_get_second_bitmap(loose), second);

    ASSERT_EQ(VORNIX_bitmap_unload(shown), 0);
    ASSERT_EQ(VORNIX_bitmap_unload(second), 0);
    EXPECT_EQ(VORNIX_polygon_get_bitmap_handle(loose), 0u);
    EXPECT_EQ(VORNIX_polygon_get_second_bitmap(loose), 0u);
}

TEST_F(BitmapsTable, WorldBitmapsAreLoadedOncePerFileAndSecondNamesSurviveFailures) {
    const std::string bitmaps = path("bitmaps");
    ASSERT_EQ(::mkdir(bitmaps.c_str(), 0755), 0);
    ASSERT_TRUE(vxtest::write_plain_bmp(bitmaps + "/brick.bmp", 16, 16, {200, 0, 0}));
    ASSERT_TRUE(vxtest::write_plain_bmp(bitmaps + "/light.bmp", 16, 16, {0, 0, 200}));
    polygon *a = add_polygon("brick");
    polygon *b = add_polygon("BRICK");
    polygon *missing1 = add_polygon("missing");
    polygon *missing2 = add_polygon("missing");
    j_duplicate_name(&missing1->rare_to_write().second_bitmap_name, "light");
    j_duplicate_name(&b->rare_to_write().second_bitmap_name, "nolight");
    polygon *animated = add_polygon("fire");
    animated->has_animation = 1;

    vxtest::report_capture reports;
    EXPECT_EQ(init_bitmaps_table(world_lists.main_module, bitmaps.c_str(), nullptr), -1);
    ASSERT_NE(a->bitmap, nullptr);
    EXPECT_EQ(a->bitmap, b->bitmap);
    EXPECT_EQ(a->rgb[0], 200);
    EXPECT_EQ(missing1->bitmap, nullptr);
    EXPECT_EQ(missing2->bitmap, nullptr);
    // A missing first bitmap does not keep the second from loading.
    ASSERT_NE(missing1->rare().second_bitmap, nullptr);
    EXPECT_NE(std::string(missing1->rare().second_bitmap->image.name).find("LIGHT"), std::string::npos);
    // A second bitmap that failed keeps its name for the next save.
    EXPECT_EQ(b->rare().second_bitmap, nullptr);
    EXPECT_STREQ(b->rare().second_bitmap_name, "nolight");
    EXPECT_EQ(animated->bitmap, nullptr);
    EXPECT_EQ(shared_tables.loaded_bitmaps_count, 2);
    // The missing file was looked for once, not once per polygon.
    std::size_t count = 0;
    for (std::size_t at = 0; (at = reports.text().find("Cant find bitmap", at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 2u);
}

// What a load of a lit level did to its folder: the folders it listed (its case-blind look-ups, the
// writer's sweeps, every listing goes through the one step) and the files and folders it synced.
struct level_open {
    long listings = 0, syncs = 0, folder_syncs = 0;
    int maps_shown = 0;
};

// A lit level as the editor saves it: each polygon shows a texture and, as its second bitmap, a
// light map of its own, a JPEG. The world's bitmaps are loaded into a fresh table, every step of
// the file writers and look-ups counted (syncs pass over without waiting for the disk).
level_open open_lit_level(const std::string &bitmaps, int maps) {
    level_open seen;
    if (VORNIX_engine_load_world(nullptr, "", "", 4) != 0) return seen;
    std::vector<polygon *> polygons;
    for (int i = 0; i < maps; ++i) {
        polygon *p = vxtest::make_triangle("p");
        polygon_set_bitmap_name(p, "tex");
        j_duplicate_name(&p->rare_to_write().second_bitmap_name, ("LIGHTMAP_" + std::to_string(i)).c_str());
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
        polygons.push_back(p);
    }
    vxtest::file_step_hook_guard counting([&](vxp::file_step step, const std::string &) {
        seen.listings += step == vxp::file_step::list_folder;
        seen.syncs += step == vxp::file_step::sync;
        seen.folder_syncs += step == vxp::file_step::sync_folder;
        return vxtest::file_step_hook_guard::no_waiting(step);
    });
    if (init_bitmaps_table(world_lists.main_module, bitmaps.c_str(), nullptr) != 0) return seen;
    for (const polygon *p : polygons) seen.maps_shown += p->bitmap && p->rare().second_bitmap;
    return seen;
}

TEST_F(BitmapsTable, ALitLevelsLoadListsItsFolderAsOftenWhateverTheNumberOfItsPictures) {
    // One light map's JPEG, 32 x 32 as the maps of a floor tile are.
    ASSERT_TRUE(vxtest::write_bmp24(path("map.bmp"), 32, 32, [](int x, int y) {
        return vxtest::rgb_colour{static_cast<unsigned char>(60 * (x / 8)), static_cast<unsigned char>(60 * (y / 8)), 90};
    }));
    const std::vector<unsigned char> bmp = jbmtest::read(path("map.bmp"));
    unsigned long size = 0;
    unsigned char *encoded = jpeg_encode_winbmp(bmp.data(), &size);
    ASSERT_NE(encoded, nullptr);
    const std::vector<unsigned char> jpeg(encoded, encoded + size);
    j_free(encoded);
    level_open opened[2][2];  // [10 maps, 1 000 maps][first open, second open]
    const int sizes[2] = {10, 1000};
    for (int s = 0; s < 2; ++s) {
        const std::string bitmaps = path(("level" + std::to_string(sizes[s])).c_str());
        ASSERT_EQ(::mkdir(bitmaps.c_str(), 0755), 0);
        ASSERT_TRUE(vxtest::write_plain_bmp(bitmaps + "/tex.bmp", 16, 16, {200, 0, 0}));
        for (int i = 0; i < sizes[s]; ++i)
            ASSERT_TRUE(jbmtest::write(bitmaps + "/LIGHTMAP_" + std::to_string(i) + ".jpg", jpeg));
        for (int open = 0; open < 2; ++open) {
            opened[s][open] = open_lit_level(bitmaps, sizes[s]);
            EXPECT_EQ(opened[s][open].maps_shown, sizes[s]) << sizes[s] << " maps, open " << open + 1;
        }
        // The first open left each map's BMP and cache, which the second read.
        EXPECT_TRUE(file_exists((bitmaps + "/LIGHTMAP_0.bmp").c_str()));
        EXPECT_TRUE(file_exists((bitmaps + "/LIGHTMAP_" + std::to_string(sizes[s] - 1) + ".bmp_swap").c_str()));
    }
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open == 0 ? "first open, no side files" : "second open, the side files there");
        EXPECT_EQ(opened[1][open].listings, opened[0][open].listings);
        EXPECT_LE(opened[1][open].listings, 4);
        // No side file is synced: each is checked when read (a BMP made of a JPEG that a crash
        // cut short is read from its JPEG), and none syncs its folder.
        EXPECT_EQ(opened[1][open].syncs, 0);
        EXPECT_EQ(opened[1][open].folder_syncs, 0);
    }
}

// What killed loads and saves left beside side files is settled once, at the first side file the
// load writes in the folder: a cache's or filter's temporary file goes, whatever its picture; an
// aside copy of a BMP goes back under its name where that is missing (it is the last copy), and
// beside a BMP that is there it stays, for the save of the world it belongs to.
TEST_F(BitmapsTable, ALoadSettlesWhatEarlierWritersLeftBesideSideFilesOnce) {
    const std::string bitmaps = path("bitmaps");
    ASSERT_EQ(::mkdir(bitmaps.c_str(), 0755), 0);
    ASSERT_TRUE(vxtest::write_plain_bmp(bitmaps + "/brick.bmp", 16, 16, {200, 0, 0}));
    ASSERT_TRUE(vxtest::write_plain_bmp(bitmaps + "/stone.bmp", 16, 16, {0, 200, 0}));
    const std::string cache_left = bitmaps + "/.vxsave~gone.bmp_swap.new-Ab12Cd";
    const std::string filter_left = bitmaps + "/.vxsave~gone.flt.new-Ef34Gh";
    const std::string lone_aside = bitmaps + "/.vxsave~grass.bmp.old";
    const std::string aside_of_whole = bitmaps + "/.vxsave~stone.bmp.old";
    for (const std::string &left : {cache_left, filter_left, aside_of_whole}) ASSERT_TRUE(jbmtest::write_text(left, "left"));
    ASSERT_TRUE(vxtest::write_plain_bmp(lone_aside, 16, 16, {0, 0, 200}));
    add_polygon("brick");
    add_polygon("stone");
    long listings = 0;
    {
        vxtest::file_step_hook_guard counting([&](vxp::file_step step, const std::string &) {
            listings += step == vxp::file_step::list_folder;
            return vxtest::file_step_hook_guard::no_waiting(step);
        });
        ASSERT_EQ(init_bitmaps_table(world_lists.main_module, bitmaps.c_str(), nullptr), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(cache_left));
    EXPECT_FALSE(std::filesystem::exists(filter_left));
    EXPECT_FALSE(std::filesystem::exists(lone_aside));
    EXPECT_TRUE(file_exists((bitmaps + "/grass.bmp").c_str()));
    EXPECT_TRUE(std::filesystem::exists(aside_of_whole));
    EXPECT_EQ(listings, 2);  // the look-ups' and one sweep, for the two caches written
}

TEST_F(BitmapsTable, PolygonsOutsideTheEnabledTopGroupGetNoBitmap) {
    const std::string bitmaps = path("bitmaps");
    ASSERT_EQ(::mkdir(bitmaps.c_str(), 0755), 0);
    ASSERT_TRUE(vxtest::write_plain_bmp(bitmaps + "/brick.bmp", 8, 8));
    group *top = group_create(&world_lists.groups, "top");
    group *other = group_create(&world_lists.groups, "other");
    polygon *in = add_polygon("brick");
    in->group = top;
    polygon *out = add_polygon("brick");
    out->group = other;
    EXPECT_EQ(init_bitmaps_table(world_lists.main_module, bitmaps.c_str(), top), 0);
    EXPECT_NE(in->bitmap, nullptr);
    EXPECT_EQ(out->bitmap, nullptr);
}

}  // namespace

namespace {

TEST_F(BitmapsTable, EngineWorkersCountAndUnload) {
    bitmap_texture *used = vxtest::make_plain_bitmap("USED");
    vxtest::make_plain_bitmap("SPARE1");
    vxtest::make_plain_bitmap("SPARE2");
    polygon *p = add_polygon("USED");
    polygon_set_bitmap_fill(p, used);
    EXPECT_EQ(engine_get_number_of_loaded_bitmaps(), 3);
    EXPECT_EQ(engine_unload_unused_bitmaps(), 2);
    EXPECT_EQ(engine_get_number_of_loaded_bitmaps(), 1);
    EXPECT_EQ(engine_unload_all_bitmaps(), 0);
    EXPECT_EQ(engine_get_number_of_loaded_bitmaps(), 0);
    EXPECT_EQ(p->bitmap, nullptr);
}

TEST(BitmapsClose, TheTableAndTheAnimationsGoWhenTheEngineCloses) {
    vxtest::log_home home;
    vxp::box_recorder boxes;
    vxp::fake_clock clock;
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    const vornix_handle b = vxtest::make_plain_bitmap("CLOSING")->handle;
    const vornix_handle a = VORNIX_animation_create("closing");
    VORNIX_animation_add_bitmap(a, 1, b, 0);
    VORNIX_engine_close();
    EXPECT_EQ(shared_tables.bitmaps, nullptr);
    EXPECT_EQ(world_lists.animations, nullptr);
    EXPECT_EQ(VORNIX_bitmap_is_bitmap(b, nullptr), 0);
    EXPECT_EQ(VORNIX_animation_is_animation(a, nullptr), 0);
}

}  // namespace

namespace {

// The table as a walk finds a name in it: the first texture from the head whose file title equals
// the path's without letter case, with that transparent index.
bitmap_texture *walked(const char *path, int transparent_index) {
    char wanted[4096], title[4096];
    if (str_get_file_name_without_extension(wanted, sizeof wanted, path) != 0) return nullptr;
    for (bitmap_texture *t = shared_tables.bitmaps; t; t = t->next)
        if (t->image.transparent_index == transparent_index &&
            str_get_file_name_without_extension(title, sizeof title, t->image.name) == 0 && jstricmp(title, wanted) == 0)
            return t;
    return nullptr;
}

// The lowest free name as a walk per candidate finds it.
std::string walked_unique(std::string name, int transparent_index) {
    if (!walked(name.c_str(), transparent_index)) return name;
    std::size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    if (i < name.size() && i >= 2 && name[i - 1] == '_') name.resize(i - 1);
    for (int k = 2;; ++k)
        if (!walked((name + "_" + std::to_string(k)).c_str(), transparent_index)) return name + "_" + std::to_string(k);
}

// Textures come and go in every way the engine has (pushed by the maker as a file's load would,
// duplicated, removed from the head and from the middle, renamed as a card copy is), and every
// question by name gets the walk's answer: the newest texture of that title and index, and the
// lowest free number, also after the names below it were freed again.
TEST_F(BitmapsTable, NamesAreFoundAsAWalkFindsThemWhateverComesAndGoes) {
    const char *names[] = {"ART/WALL", "wall", "Wall_2", "WALL_3", "wall_4", "LIGHTMAP_0", "LIGHTMAP_2",
                           "lightmap_3", "ROCK.V2", "art\\rock", "A7", "LIGHTMAP_5"};
    const char *asked[] = {"WALL", "c:\\x\\Wall.bmp", "Wall_3", "LIGHTMAP_0", "Lightmap", "rock", "rock.v2", "A7", "none"};
    std::mt19937 random(93);
    auto pick = [&](auto &list) { return list[random() % (sizeof list / sizeof list[0])]; };
    auto index_of = [&] { return random() % 4 == 0 ? 3 : -1; };
    std::vector<std::string> made;
    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE(step);
        switch (random() % 6) {
        case 0:
        case 1:
            vxtest::make_plain_bitmap(pick(names), 2, 2, index_of());
            break;
        case 2:
            if (shared_tables.bitmaps) {
                bitmap_texture *t = shared_tables.bitmaps;
                for (int n = static_cast<int>(random() % 8); n > 0 && t->next; --n) t = t->next;
                if (random() % 2) ASSERT_EQ(bitmap_texture_delete(&shared_tables.bitmaps, t), 0);
                else ASSERT_NE(bitmap_texture_duplicate(&shared_tables.bitmaps, t, 2, 1), nullptr);
            }
            break;
        case 3:
            if (shared_tables.bitmaps && random() % 4 == 0) {
                // As the 3D card names its copy of a bitmap.
                bitmap_texture *t = shared_tables.bitmaps->next ? shared_tables.bitmaps->next : shared_tables.bitmaps;
                set_jbm_info_name(&t->image, (std::string(t->image.name) + "_3d").c_str());
                bitmaps_index_forget();
            }
            break;
        default: {
            const char *path = pick(asked);
            const int transparent = index_of();
            ASSERT_EQ(bitmap_texture_find(shared_tables.bitmaps, path, transparent), walked(path, transparent)) << path;
            // Unique names of plain titles (a title with a dot would stay taken whatever number
            // follows it).
            const char *plain[] = {"LIGHTMAP_0", "Wall_3", "wall", "Lightmap", "A7", "none"};
            char name[64];
            std::snprintf(name, sizeof name, "%s", pick(plain));
            const std::string expected = walked_unique(name, transparent);
            ASSERT_EQ(bitmap_texture_find_unique_name(shared_tables.bitmaps, name, sizeof name, transparent), 0);
            ASSERT_EQ(std::string(name), expected);
            // Taken as the light maps take theirs: the next number is the next free one.
            if (random() % 2) vxtest::make_plain_bitmap(name, 2, 2, transparent);
        }
        }
    }
}

}  // namespace
