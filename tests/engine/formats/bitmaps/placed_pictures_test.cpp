// A save whose files its caller puts in place afterwards (the editor's save through a folder of its
// own): a bitmap whose file beside the world holds it as it is stays unwritten, whatever changed
// it otherwise; a picture written goes in every kind the folder holds of its title; and what a save
// wrote counts as held there only once the caller says its files went in.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/frame/handle_table.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "support/bitmap_maker.h"
#include "support/file_write_faults.h"
#include "support/polygon_maker.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEditorFlags = 4611;

class PlacedPictures : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }

    // A world folder `name` whose bitmaps folder holds WALL.bmp (two colours in stripes), and a
    // polygon of the world showing it as loaded from there: its handle.
    vornix_handle wall_in(const std::string &name) {
        const std::string bitmaps = home.file(name + "/bitmaps");
        fs::create_directories(bitmaps);
        EXPECT_TRUE(vxtest::write_bmp24(bitmaps + "/WALL.bmp", 8, 8, [](int x, int) {
            return x % 2 ? vxtest::rgb_colour{200, 40, 40} : vxtest::rgb_colour{40, 40, 200};
        }));
        const vornix_handle wall = VORNIX_bitmap_load((bitmaps + "/WALL").c_str(), -1);
        EXPECT_NE(wall, 0u);
        show(lookup<bitmap_texture>(wall));
        return wall;
    }
    void show(bitmap_texture *t) {
        polygon *p = vxtest::make_triangle("p");
        polygon_set_bitmap_fill(p, t);
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
    }
    // Saves for placing beside `world` (its folder's w.wld) into a new folder of its own: the
    // pictures written, by name.
    std::set<std::string> save_for(const std::string &world) {
        const std::string into = home.file("save" + std::to_string(++saves_));
        fs::create_directories(into);
        EXPECT_EQ(VORNIX_engine_save_for_placing((into + "/w.wld").c_str(), 0, kEditorFlags, (home.file(world) + "/w.wld").c_str()), 0);
        last_ = into;
        std::set<std::string> written;
        if (fs::is_directory(into + "/bitmaps"))
            for (const auto &e : fs::directory_iterator(into + "/bitmaps")) written.insert(e.path().filename().string());
        return written;
    }
    // Puts the last save's pictures in the world's bitmaps folder, as the editor does.
    void place(const std::string &world) {
        for (const auto &e : fs::directory_iterator(last_ + "/bitmaps"))
            fs::rename(e.path(), home.file(world + "/bitmaps/" + e.path().filename().string()));
    }
    // A save for placing beside `world` into a new folder, with the flags given: its result.
    int save_with(const std::string &world, int flags) {
        const std::string into = home.file("save" + std::to_string(++saves_));
        fs::create_directories(into);
        return VORNIX_engine_save_for_placing((into + "/w.wld").c_str(), 0, flags, (home.file(world) + "/w.wld").c_str());
    }
    int saves_ = 0;
    std::string last_;
};

TEST_F(PlacedPictures, OnlyABitmapChangedSinceItsFileWasReadIsWritten) {
    struct Case {
        const char *what;
        std::function<void(vornix_handle wall, const std::string &bitmaps)> change;
        std::set<std::string> written;
    };
    const std::set<std::string> none, both{"WALL.bmp", "WALL.jpg"};
    const Case cases[] = {
        {"nothing", [](vornix_handle, const std::string &) {}, none},
        {"its pixels and colours only read",
         [](vornix_handle wall, const std::string &) {
             const unsigned char *pixels = VORNIX_bitmap_get_memory(wall);
             unsigned char r, g, b;
             VORNIX_bitmap_index_to_rgb(wall, pixels[0], &r, &g, &b);
         },
         none},
        {"a pixel written through the exports",
         [](vornix_handle wall, const std::string &) {
             unsigned char *pixels = VORNIX_bitmap_get_memory(wall);
             pixels[3] = pixels[0];
         },
         both},
        {"a palette colour set through the exports",
         [](vornix_handle wall, const std::string &) { VORNIX_bitmap_set_palette_color(wall, 0, 0, 255, 0); },
         both},
        {"its file gone from the folder",
         [](vornix_handle, const std::string &bitmaps) { fs::remove(bitmaps + "/WALL.bmp"); },
         {"WALL.jpg"}},
        {"its file changed outside, the bitmap not",
         [](vornix_handle, const std::string &bitmaps) { vxtest::write_plain_bmp(bitmaps + "/WALL.bmp", 8, 8); },
         none},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "world" + std::to_string(++n);
        const vornix_handle wall = wall_in(folder);
        c.change(wall, home.file(folder + "/bitmaps"));
        EXPECT_EQ(save_for(folder), c.written);
        // A save of the engine's own into that folder is not one for placing: it writes the JPEG
        // that is not there, whatever holds the bitmap.
        ASSERT_EQ(VORNIX_engine_save(home.file(folder + "/own.wld").c_str(), 0, kEditorFlags), 0);
        EXPECT_TRUE(fs::exists(home.file(folder + "/bitmaps/WALL.jpg")));
        VORNIX_bitmap_unload(wall);
    }
}

TEST_F(PlacedPictures, WhatASaveWroteHoldsItsBitmapOnceItsFilesWentIn) {
    wall_in("w");
    bitmap_texture *light = vxtest::make_plain_bitmap("LIGHT", 8, 8);  // made in memory: no file holds it
    show(light);
    EXPECT_EQ(save_for("w"), (std::set<std::string>{"LIGHT.jpg"}));
    // Not placed (a failed save): written again by the next.
    EXPECT_EQ(save_for("w"), (std::set<std::string>{"LIGHT.jpg"}));
    place("w");
    EXPECT_EQ(VORNIX_engine_saved_files_placed(home.file("elsewhere/w.wld").c_str()), -1);
    EXPECT_EQ(VORNIX_engine_saved_files_placed(home.file("w/w.wld").c_str()), 0);
    EXPECT_EQ(VORNIX_engine_saved_files_placed(home.file("w/w.wld").c_str()), -1);  // marked once
    EXPECT_EQ(save_for("w"), (std::set<std::string>{}));
    // Held beside this world only: a save for another folder writes every picture there.
    EXPECT_EQ(save_for("other"), (std::set<std::string>{"LIGHT.jpg", "WALL.jpg"}));
    // A change after the save is written again.
    VORNIX_bitmap_set_palette_color(light->handle, 0, 1, 2, 3);
    EXPECT_EQ(save_for("w"), (std::set<std::string>{"LIGHT.jpg"}));
}

// A picture is marked as held by the file the save wrote, once in place: a file another writer put
// under its name meanwhile (before the save says its files went in) holds nothing of the bitmap,
// and the next save writes the picture again.
TEST_F(PlacedPictures, AFileOtherThanTheOneTheSaveWroteIsNotMarked) {
    wall_in("w");
    show(vxtest::make_plain_bitmap("LIGHT", 8, 8));
    EXPECT_EQ(save_for("w"), (std::set<std::string>{"LIGHT.jpg"}));
    place("w");
    // Another writer's file in its place, as a rename puts it there.
    vxtest::write_plain_bmp(home.file("w/another.jpg"), 8, 8);
    fs::rename(home.file("w/another.jpg"), home.file("w/bitmaps/LIGHT.jpg"));
    ASSERT_EQ(VORNIX_engine_saved_files_placed(home.file("w/w.wld").c_str()), 0);
    EXPECT_EQ(save_for("w"), (std::set<std::string>{"LIGHT.jpg"}));
}

// What is marked once the files went in is what the last save for placing wrote: a save whose
// world file failed after its pictures leaves nothing to mark, and one that saved no picture
// leaves nothing of the save before it.
TEST_F(PlacedPictures, OnlyTheLastSaveForPlacingIsMarkedAndOnlyWhenItSucceeded) {
    show(vxtest::make_plain_bitmap("LIGHT", 8, 8));
    fs::create_directories(home.file("w/bitmaps"));
    struct Case {
        const char *what;
        std::function<int()> second_save;
        int placed;  // what saved_files_placed then gives
    };
    const Case cases[] = {
        {"its world file failing",
         [&] {
             vxtest::failing_step failing(vxp::file_step::rename, ENOSPC, 0, "w.wld");
             const int result = save_with("w", kEditorFlags);
             EXPECT_TRUE(failing.failed());
             return result;
         },
         -1},
        {"no picture asked for", [&] { return save_with("w", kEditorFlags & ~0x200); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(save_for("w"), (std::set<std::string>{"LIGHT.jpg"}));
        place("w");
        EXPECT_EQ(c.second_save(), c.placed);
        EXPECT_EQ(VORNIX_engine_saved_files_placed(home.file("w/w.wld").c_str()), c.placed);
        // The first save's picture is not marked as held: the next save writes it again.
        EXPECT_EQ(save_for("w"), (std::set<std::string>{"LIGHT.jpg"}));
    }
}

TEST_F(PlacedPictures, APictureWrittenReplacesEveryKindOfItsTitleAndTheBmpIsReadNext) {
    const vornix_handle wall = wall_in("w");
    const unsigned char pixel = VORNIX_bitmap_get_memory(wall)[0];
    VORNIX_bitmap_get_memory(wall)[1] = pixel;
    EXPECT_EQ(save_for("w"), (std::set<std::string>{"WALL.bmp", "WALL.jpg"}));
    // Written JPEG first: the BMP, exact, is never older than the JPEG, so a load reads the BMP.
    struct stat bmp {}, jpg {};
    ASSERT_EQ(::stat((last_ + "/bitmaps/WALL.bmp").c_str(), &bmp), 0);
    ASSERT_EQ(::stat((last_ + "/bitmaps/WALL.jpg").c_str(), &jpg), 0);
    EXPECT_GE(bmp.st_mtim.tv_sec, jpg.st_mtim.tv_sec);
    // A bitmap with a transparent colour is written as BMP, and as JPEG (with its filter file)
    // only where the folder holds a JPEG of its title.
    bitmap_texture *glass = vxtest::make_plain_bitmap("GLASS", 8, 8, 0);
    show(glass);
    EXPECT_EQ(save_for("w"), (std::set<std::string>{"GLASS.bmp", "WALL.bmp", "WALL.jpg"}));
    vxtest::write_plain_bmp(home.file("w/bitmaps/glass.jpg"), 8, 8);
    EXPECT_EQ(save_for("w"), (std::set<std::string>{"GLASS.bmp", "GLASS.flt", "GLASS.jpg", "WALL.bmp", "WALL.jpg"}));
}

TEST_F(PlacedPictures, AmongManyPicturesOfAFolderEachGoneOrNoLongerAFileIsWrittenAgain) {
    // Enough light maps that the save lists the folder rather than look each one up.
    std::set<std::string> all;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "LIGHT_" + std::to_string(i);
        show(vxtest::make_plain_bitmap(name.c_str(), 8, 8, -1, {static_cast<unsigned char>(i), 90, 40}));
        all.insert(name + ".jpg");
    }
    fs::create_directories(home.file("w/bitmaps"));
    EXPECT_EQ(save_for("w"), all);
    place("w");
    ASSERT_EQ(VORNIX_engine_saved_files_placed(home.file("w/w.wld").c_str()), 0);
    EXPECT_EQ(save_for("w"), (std::set<std::string>{}));
    // The first and the last made gone, one a folder now, one a link to another picture, one a
    // link to nothing.
    const std::string bitmaps = home.file("w/bitmaps/");
    fs::remove(bitmaps + "LIGHT_0.jpg");
    fs::remove(bitmaps + "LIGHT_59.jpg");
    fs::remove(bitmaps + "LIGHT_20.jpg");
    fs::create_directory(bitmaps + "LIGHT_20.jpg");
    fs::remove(bitmaps + "LIGHT_21.jpg");
    fs::create_symlink(bitmaps + "LIGHT_1.jpg", bitmaps + "LIGHT_21.jpg");
    fs::remove(bitmaps + "LIGHT_22.jpg");
    fs::create_symlink(bitmaps + "none.jpg", bitmaps + "LIGHT_22.jpg");
    EXPECT_EQ(save_for("w"), (std::set<std::string>{"LIGHT_0.jpg", "LIGHT_20.jpg", "LIGHT_22.jpg", "LIGHT_59.jpg"}));
}

}  // namespace
