// Saving bitmaps: the palette a file gets, which files each flag writes, files that are kept, and
// the bitmap in memory left exactly as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/groups/group.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_save.h"
#include "vxplatform/save_locks.h"
#include "core/colour/pixel16.h"
#include "support/bitmap_maker.h"
#include "support/polygon_maker.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

using vxtest::rgb_colour;

// Checks what saving writes to disk and that it leaves the bitmap in memory alone. The tests go
// from the palette and pixels prepared for a file, through engine_save_bitmaps and its flags, to
// the exported save by path and the save of the bitmaps a group uses. Results are judged by
// reading the files back, and snapshot() taken before and after a save shows any change in memory.
// Saved palettes hold colours as they come back from 16-bit pixels, so most test colours pass
// through exact() first, which lets them be compared byte for byte.
rgb_colour exact(int r, int g, int b) {
    int er, eg, eb;
    convert_pixel16_to_rgb(convert_rgb_to_pixel16(r, g, b), &er, &eg, &eb);
    return {static_cast<unsigned char>(er), static_cast<unsigned char>(eg), static_cast<unsigned char>(eb)};
}

// Everything a save might touch by mistake.
std::vector<unsigned char> snapshot(const bitmap_texture *t) {
    std::vector<unsigned char> bytes(t->image.data, t->image.data + t->image.data_size);
    const shaded_palettes &p = t->image.palettes;
    bytes.insert(bytes.end(), p.rgb_palette, p.rgb_palette + 3 * p.palette_size);
    const auto *levels = reinterpret_cast<const unsigned char *>(p.pixels);
    // The shaded colours are one block of 32 levels, each with a two-byte pixel for every palette
    // entry.
    bytes.insert(bytes.end(), levels, levels + 2 * 32 * p.palette_size);
    bytes.push_back(static_cast<unsigned char>(p.palette_size));
    bytes.push_back(static_cast<unsigned char>(t->image.transparent_index));
    // The name belongs to the snapshot because a save makes file names from it and must not alter
    // it in place.
    bytes.insert(bytes.end(), t->image.name, t->image.name + std::strlen(t->image.name));
    return bytes;
}

// The pictures of a save of the world `path` (as the world's save writes them, under its locks),
// kept whatever becomes of the world file.
int save_used_bitmaps(const group *g, const std::string &path, int flags, int into_bitmaps_folder) {
    // The locks need every folder the save will write into, and the world file's own folder as
    // well, so the list is complete before anything is locked.
    std::vector<std::string> folders = used_bitmaps_folders(path.c_str(), flags, into_bitmaps_folder);
    folders.push_back(std::filesystem::path(path).parent_path().string());
    vxp::save_locks locks(path, folders);
    vxp::step_failure why;
    if (locks.take(why) != 0) return -1;
    // Made after the locks are held and declared after them, so it is also destroyed before they
    // are released.
    made_files made(locks);
    const int result = engine_save_used_bitmaps(g, path.c_str(), flags, into_bitmaps_folder, made);
    // Called whether or not the save succeeded, so the pictures already written stay on disk and
    // the caller can look at them.
    made.keep();
    return result;
}

class BitmapSave : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }
    std::string folder() const { return home.dir().path(); }
    bool exists(const char *name) const { return vxtest::file_exists(home.file(name)); }
};

// The palette has 256 entries and the transparent colour needs one more. Pixels use entries 0 to
// 254, and entry 255 is used by none because 255 in memory means transparent, so room can be found
// by giving that one up.
TEST_F(BitmapSave, AFullResampledPaletteMakesRoomForTheTransparentColour) {
    std::vector<rgb_colour> palette(256);
    // Colours that survive the 16-bit conversion, so the file's palette can be compared with these
    // bytes directly.
    for (int i = 0; i < 256; ++i) palette[i] = exact(i, 255 - i, (i * 7) % 256);
    std::vector<unsigned char> pixels(256);
    for (int i = 0; i < 255; ++i) pixels[i] = static_cast<unsigned char>(i);
    pixels[255] = 255;  // transparent
    // Index 254 is the awkward choice, since opaque pixel 254 uses that entry already and has to
    // move elsewhere without changing its colour.
    bitmap_texture *t = vxtest::make_bitmap("FULL", 16, 16, palette, pixels, 254);
    t->image.transparent_slot = 0;  // a resampled image: the palette holds only colours in use
    t->image.transparent_rgb[0] = 1;
    t->image.transparent_rgb[1] = 2;
    t->image.transparent_rgb[2] = 3;
    bitmap_file_image f;
    ASSERT_EQ(bitmap_file_image_make(t, &f), 0);
    EXPECT_LE(f.count, 256);
    for (int i = 0; i < 255; ++i) {
        // An opaque pixel left on 254 would read back as transparent, so the index is checked
        // before the colour.
        ASSERT_NE(f.pixels[i], 254) << "opaque pixel " << i << " turned transparent";
        EXPECT_EQ(std::memcmp(f.rgb + 3 * f.pixels[i], &palette[i], 3), 0) << i;
    }
    // The memory mark 255 becomes the file's transparent index, and the entry there holds the
    // stored colour 1, 2, 3.
    EXPECT_EQ(f.pixels[255], 254);
    EXPECT_EQ(f.rgb[3 * 254], 1);
    EXPECT_EQ(f.rgb[3 * 254 + 2], 3);
    // A successful make allocates what the image holds, and the caller has to free it.
    bitmap_file_image_free(&f);
}

TEST_F(BitmapSave, FilePalettesPutTheTransparentColourAtItsIndex) {
    const rgb_colour a = exact(10, 10, 10), b = exact(200, 0, 0), key = exact(0, 255, 0);
    // In pixels a 255 marks a transparent pixel; in file_pixels the same pixel carries
    // transparent_index. count is the number of entries the file's palette must have. In the
    // second case the two entries become three and opaque index 1 becomes 2; in the third, entries
    // 2 and 3 are filler, the transparent colour sits at 4 and the count is 5.
    struct {
        int slot, transparent_index;
        std::vector<rgb_colour> palette;
        std::vector<unsigned char> pixels;
        int count;
        std::vector<unsigned char> file_pixels;
    } cases[] = {
        // Read from a file: entry 1 is the transparent colour already; an opaque pixel on 1 moves.
        {1, 1, {a, key, b}, {0, 255, 2, 1}, 3, {0, 1, 2, 0}},
        // Resampled: entries from 1 up move one place up.
        {0, 1, {a, b}, {0, 255, 1, 1}, 3, {0, 1, 2, 2}},
        // Resampled, index past the palette: black entries up to it.
        {0, 4, {a, b}, {0, 255, 1, 0}, 5, {0, 4, 1, 0}},
    };
    for (const auto &c : cases) {
        bitmap_texture *t = vxtest::make_bitmap("CASE", 2, 2, c.palette, c.pixels, c.transparent_index);
        t->image.transparent_slot = c.slot;
        std::memcpy(t->image.transparent_rgb, &key, 3);
        bitmap_file_image f;
        ASSERT_EQ(bitmap_file_image_make(t, &f), 0);
        EXPECT_EQ(f.count, c.count);
        EXPECT_EQ(std::vector<unsigned char>(f.pixels, f.pixels + 4), c.file_pixels) << c.slot << " " << c.transparent_index;
        // Whichever way the palette was arranged, the transparent colour has to end up at the
        // index the bitmap names.
        EXPECT_EQ(std::memcmp(f.rgb + 3 * c.transparent_index, &key, 3), 0);
        bitmap_file_image_free(&f);
    }
}

using colour_list = std::vector<std::array<int, 3>>;

// The palettes of the saved .bmp and .clr files: red, green, blue of each entry.
colour_list bmp_file_palette(const std::string &path, int count) {
    const std::string bytes = vxtest::read_file(path);
    colour_list palette;
    // The palette follows 54 bytes of BMP headers, four bytes an entry, so entry 1 starts at byte
    // 58. A file that is too short gives a shorter list, which fails the comparison instead of
    // reading past the end.
    for (int i = 0; i < count && 54 + 4 * i + 3 <= static_cast<int>(bytes.size()); ++i) {
        const auto *e = reinterpret_cast<const unsigned char *>(bytes.data()) + 54 + 4 * i;  // blue, green, red, 0
        palette.push_back({e[2], e[1], e[0]});
    }
    return palette;
}

colour_list clr_file_palette(const std::string &path) {
    const std::string bytes = vxtest::read_file(path);
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    colour_list palette;
    if (bytes.size() < 2) return palette;
    // The count is two bytes, low byte first, and the entries of three bytes follow: two entries
    // make a file of 8 bytes.
    const int count = data[0] | data[1] << 8;
    for (int i = 0; i < count && 2 + 3 * i + 3 <= static_cast<int>(bytes.size()); ++i) {
        const unsigned char *e = data + 2 + 3 * i;  // blue, green, red
        palette.push_back({e[2], e[1], e[0]});
    }
    return palette;
}

// The colour after the trip through a 16-bit pixel, as ints so that a failed comparison prints
// readable numbers.
std::array<int, 3> drawn(int r, int g, int b) {
    const rgb_colour c = exact(r, g, b);
    return {c.r, c.g, c.b};
}

TEST_F(BitmapSave, SavedPalettesHoldTheDrawnColoursAndTheStoredTransparentColourOnlyWithoutASlot) {
    // Colours that 5-6-5 changes: the file must hold what is drawn, not what was read.
    const rgb_colour a{13, 77, 201}, b{99, 1, 130}, key{3, 250, 7};
    // Both checks guard the test itself: if the conversion left these colours alone, a drawn and a
    // stored colour would be equal and the cases below could not tell them apart.
    ASSERT_NE(drawn(a.r, a.g, a.b), (std::array<int, 3>{a.r, a.g, a.b}));
    ASSERT_NE(drawn(key.r, key.g, key.b), (std::array<int, 3>{key.r, key.g, key.b}));
    const std::array<int, 3> drawn_a = drawn(a.r, a.g, a.b), drawn_b = drawn(b.r, b.g, b.b),
                             drawn_key = drawn(key.r, key.g, key.b), exact_key{key.r, key.g, key.b}, black{0, 0, 0};
    struct {
        const char *what;
        int slot, transparent_index;
        std::vector<rgb_colour> palette;
        colour_list saved;
    } cases[] = {
        {"opaque", 1, -1, {a, b}, {drawn_a, drawn_b}},
        // Entry 1 is the transparent colour: saved as drawn like the others.
        {"a slot for the transparent colour", 1, 1, {a, key}, {drawn_a, drawn_key}},
        // Resampled: no entry holds the transparent colour, so the exact stored one goes in at 1.
        {"resampled, the index inside the palette", 0, 1, {a, b}, {drawn_a, exact_key, drawn_b}},
        {"resampled, the index past the palette", 0, 3, {a, b}, {drawn_a, drawn_b, black, exact_key}},
    };
    int n = 0;
    for (const auto &c : cases) {
        bitmap_texture *t = vxtest::make_bitmap("PAL", 2, 1, c.palette, {0, 1}, c.transparent_index);
        t->image.transparent_slot = c.slot;
        std::memcpy(t->image.transparent_rgb, &key, 3);
        // Each case has a folder of its own, because all of them save a PAL and a picture already
        // there would be kept.
        const std::string out = folder() + "/palette" + std::to_string(n++);
        ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
        // 0x8 asks for the .bmp and 0x10 for the .jbm with its .clr palette, so one save gives
        // both palettes to compare.
        ASSERT_EQ(engine_save_bitmaps(t, out.c_str(), 0x8 | 0x10), 0) << c.what;
        // The BMP palette is read only as far as the expected length; the .clr states its own
        // count, so the line below checks the number of entries too.
        EXPECT_EQ(bmp_file_palette(out + "/PAL.bmp", static_cast<int>(c.saved.size())), c.saved) << c.what;
        EXPECT_EQ(clr_file_palette(out + "/PAL.clr"), c.saved) << c.what;
        // Unloaded before the next case makes another bitmap of the same name.
        VORNIX_bitmap_unload(t->handle);
    }
}

TEST_F(BitmapSave, FlagsChooseTheFilesAndExistingPicturesAreKept) {
    // The file name is the last part of the bitmap's name in capitals, ROCK. Pixel 2 is
    // transparent, which decides the 0x200 cases.
    bitmap_texture *t = vxtest::make_bitmap("ART/Rock", 4, 4, {exact(100, 50, 25), exact(0, 255, 0)},
                                           {0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1);
    const std::vector<unsigned char> before = snapshot(t);
    // 0x4 gives a JPEG, 0x8 a BMP and 0x10 the .jbm with its palette. With 0x200 the format
    // depends on the bitmap: this one has a transparent colour, so 0x4 ends in a BMP instead of a
    // JPEG.
    struct {
        int flags;
        std::vector<const char *> files, absent;
    } cases[] = {
        {0x4 | 0x8, {"ROCK.bmp", "ROCK.jpg", "ROCK.flt"}, {}},
        {0x4, {"ROCK.jpg"}, {"ROCK.bmp"}},
        {0x10, {"ROCK.jbm", "ROCK.clr"}, {"ROCK.bmp"}},
        {0x200 | 0x4, {"ROCK.bmp"}, {"ROCK.jpg"}},  // a transparent colour: no JPEG
        {0x200 | 0x10, {"ROCK.jbm"}, {"ROCK.bmp", "ROCK.jpg"}},
    };
    for (const auto &c : cases) {
        // The flags, in decimal, name the folder: 0x4 | 0x8 gives case12. They differ in each
        // case, so no file from one case can satisfy or spoil another.
        const std::string out = folder() + "/case" + std::to_string(c.flags);
        ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
        EXPECT_EQ(engine_save_bitmaps(t, out.c_str(), c.flags), 0) << c.flags;
        for (const char *name : c.files) EXPECT_TRUE(vxtest::file_exists(out + "/" + name)) << c.flags << " " << name;
        for (const char *name : c.absent) EXPECT_FALSE(vxtest::file_exists(out + "/" + name)) << c.flags << " " << name;
        EXPECT_EQ(snapshot(t), before) << c.flags;
    }
    // An existing picture is never overwritten, nor deleted when the save did not write it.
    const std::string keep = folder() + "/keep";
    ASSERT_EQ(::mkdir(keep.c_str(), 0755), 0);
    // rock.bmp differs from the bitmap's file name in letter case, and ROCK.jpg matches it
    // exactly.
    for (const char *name : {"/rock.bmp", "/ROCK.jpg"}) {
        std::FILE *f = std::fopen((keep + name).c_str(), "wb");
        std::fputs("mine", f);
        std::fclose(f);
    }
    bitmap_save_result result;
    EXPECT_EQ(engine_save_bitmaps(t, keep.c_str(), 0x4, nullptr, &result), 0);
    // Just the JPEG was asked for, so one file counts as kept. Keeping a file is not a failure:
    // the save still returns 0.
    EXPECT_EQ(result.kept, 1);
    EXPECT_EQ(vxtest::read_file(keep + "/rock.bmp"), "mine");
    EXPECT_EQ(vxtest::read_file(keep + "/ROCK.jpg"), "mine");
    EXPECT_EQ(snapshot(t), before);
}

TEST_F(BitmapSave, SavedBmpReadsBackWithTheTransparentColourAtItsIndex) {
    const rgb_colour a = exact(96, 64, 32), key = exact(0, 252, 0);
    bitmap_texture *t = vxtest::make_bitmap("KEY", 2, 2, {a, key}, {0, 255, 0, 0}, 1);
    ASSERT_EQ(engine_save_bitmaps(t, folder().c_str(), 0x8), 0);
    unsigned char *image = winbmp_load_file(home.file("KEY.bmp").c_str());
    // The loaded image is a block the caller owns and frees with j_free.
    ASSERT_NE(image, nullptr);
    int r, g, b;
    // Rows count from the bottom, so y = 1 is the top one of two. That pixel is the 255 in memory
    // and must show the transparent colour.
    winbmp_get_pixel(image, 1, 1, &r, &g, &b);  // top row, second pixel
    EXPECT_EQ(g, key.g);
    // Its left neighbour is opaque and keeps its own colour.
    winbmp_get_pixel(image, 0, 1, &r, &g, &b);
    EXPECT_EQ(r, a.r);
    j_free(image);
}

TEST_F(BitmapSave, SaveExportNamesTheFilesAfterItsArgument) {
    bitmap_texture *t = vxtest::make_bitmap("ORIGINAL/NAME", 2, 2, {exact(8, 8, 8)}, {0, 0, 0, 0});
    const std::vector<unsigned char> before = snapshot(t);
    // The save does not create the folder named in the path; the same path succeeds once the
    // folder is there.
    EXPECT_EQ(VORNIX_bitmap_save(t->handle, (folder() + "/out/Stone.jbm").c_str()), -1);  // no such folder
    ASSERT_EQ(::mkdir((folder() + "/out").c_str(), 0755), 0);
    // Backslashes separate folders just as slashes do, and the letter case of the given name is
    // kept.
    EXPECT_EQ(VORNIX_bitmap_save(t->handle, (folder() + "\\out\\Stone.jbm").c_str()), 1);
    EXPECT_TRUE(exists("out/Stone.jbm"));
    EXPECT_TRUE(exists("out/Stone.clr"));
    // An ending that is not one of the picture formats is replaced by .bmp, so no x.png appears.
    EXPECT_EQ(VORNIX_bitmap_save(t->handle, (folder() + "/out/x.png").c_str()), 1);
    EXPECT_TRUE(exists("out/x.bmp"));
    EXPECT_FALSE(exists("out/x.png"));
    vxtest::report_capture reports;
    // x.bmp is there from the save above, and names that differ only in case count as the same
    // file. Unlike engine_save_bitmaps, which returns 0 with a file kept, this call returns -1 and
    // reports it.
    EXPECT_EQ(VORNIX_bitmap_save(t->handle, (folder() + "/out/X.bmp").c_str()), -1);  // kept, not written
    EXPECT_NE(reports.text().find("not overwritten"), std::string::npos);
    EXPECT_EQ(VORNIX_bitmap_save(t->handle, (folder() + "/out/y.jpg").c_str()), 1);
    EXPECT_TRUE(exists("out/y.jpg"));
    // Saving a JPEG leaves no BMP of the same name beside it.
    EXPECT_FALSE(exists("out/y.bmp"));
    // Without a path the name comes from the bitmap, less its folder: ORIGINAL/NAME becomes
    // NAME.bmp in the home folder.
    EXPECT_EQ(VORNIX_bitmap_save(t->handle, nullptr), 1);
    EXPECT_TRUE(exists("NAME.bmp"));
    EXPECT_EQ(snapshot(t), before);
}

TEST_F(BitmapSave, UsedBitmapsOfAGroupGoIntoTheBitmapsFolder) {
    // USED is reached through a polygon of the group, ANIMATED only through an animation, and
    // UNUSED by neither, which is what decides whether each is saved.
    bitmap_texture *used = vxtest::make_plain_bitmap("USED");
    vxtest::make_plain_bitmap("UNUSED");
    bitmap_texture *animated = vxtest::make_plain_bitmap("ANIMATED");
    group *g = group_create(&world_lists.groups, "g");
    group *empty = group_create(&world_lists.groups, "empty");
    polygon *p = vxtest::make_triangle("p");
    p->group = g;
    polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
    // The fill is what makes the bitmap used, and the polygon must already belong to g for a save
    // of that group to find it.
    polygon_set_bitmap_fill(p, used);
    const vornix_handle a = VORNIX_animation_create("a");
    VORNIX_animation_add_bitmap(a, 1, animated->handle, 0);

    const std::string world = folder() + "/w/world.wld";
    // Only w is made here; the bitmaps folder inside it comes from the save.
    ASSERT_EQ(::mkdir((folder() + "/w").c_str(), 0755), 0);
    // The group has no polygons, so there is nothing to write, yet the save still succeeds with 0.
    EXPECT_EQ(save_used_bitmaps(empty, world, 0x8 | 0x40, 1), 0);
    EXPECT_FALSE(exists("w/bitmaps/USED.bmp"));
    EXPECT_FALSE(exists("w/bitmaps/ANIMATED.bmp"));
    EXPECT_EQ(save_used_bitmaps(g, world, 0x8, 1), 0);
    EXPECT_TRUE(exists("w/bitmaps/USED.bmp"));
    // No polygon shows the animation, but its bitmap is saved along with the group's own.
    EXPECT_TRUE(exists("w/bitmaps/ANIMATED.bmp"));
    EXPECT_FALSE(exists("w/bitmaps/UNUSED.bmp"));
    // With the last argument 0 the pictures go beside the world file. The copies in w/bitmaps are
    // in another folder and do not stop USED.bmp from being written here.
    EXPECT_EQ(save_used_bitmaps(g, (folder() + "/w/second.wld"), 0x8 | 0x1, 0), 0);
    EXPECT_TRUE(exists("w/USED.bmp"));
    EXPECT_FALSE(exists("w/ANIMATED.bmp"));  // only saved animations count with 0x1
}

TEST_F(BitmapSave, UsedBitmapsKeepEveryFileOfTheirNameInAnyCaseAlsoOneTheSameSaveWrote) {
    // Two bitmaps of the same title from different folders, in colours of their own, and a picture
    // of a third's name already there in another letter case.
    group *g = group_create(&world_lists.groups, "g");
    const struct {
        const char *name;
        // Each colour is its own, so the one wall file on disk can be traced to the bitmap that
        // wrote it.
        rgb_colour colour;
    } bitmaps[] = {{"ART/Wall", exact(200, 0, 0)}, {"OTHER/WALL", exact(0, 0, 200)}, {"USED", exact(8, 8, 8)}};
    int made = 0;
    for (const auto &b : bitmaps) {
        polygon *p = vxtest::make_triangle(("p" + std::to_string(made++)).c_str());
        // A bitmap counts as used only through a polygon of the saved group, so each one gets a
        // triangle in g.
        p->group = g;
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
        polygon_set_bitmap_fill(p, vxtest::make_plain_bitmap(b.name, 4, 4, -1, b.colour));
    }
    ASSERT_EQ(::mkdir((folder() + "/w").c_str(), 0755), 0);
    {
        // A text in place of a picture: any write by the save would replace it and show at once.
        std::FILE *f = std::fopen((folder() + "/w/used.BMP").c_str(), "wb");
        std::fputs("mine", f);
        std::fclose(f);
    }
    // Two of the three bitmaps find their file name taken, and the save still returns 0.
    EXPECT_EQ(save_used_bitmaps(g, (folder() + "/w/world.wld"), 0x8, 0), 0);
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder() + "/w")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // The whole folder is compared, so a second wall under a changed name, a USED.bmp beside
    // used.BMP, or a working file left over from the save would all fail here.
    EXPECT_EQ(names, (std::vector<std::string>{"WALL.bmp", "used.BMP"}));
    EXPECT_EQ(vxtest::read_file(folder() + "/w/used.BMP"), "mine");
    // The wall the save came to first (the bitmaps' table lists the newest first) was written; the
    // other found its file there and kept it.
    const bitmap_texture *first = shared_tables.bitmaps;
    while (first && std::string(bitmap_texture_get_name(first)).find("WALL") == std::string::npos) first = first->next;
    ASSERT_NE(first, nullptr);
    unsigned char *image = winbmp_load_file((folder() + "/w/WALL.bmp").c_str());
    ASSERT_NE(image, nullptr);
    int r, g_, b;
    // The variable is g_ because g is the group. One pixel is enough, as the bitmap is of a single
    // colour.
    winbmp_get_pixel(image, 0, 0, &r, &g_, &b);
    j_free(image);
    // Entry 0 of the newest wall's palette. The colour went through exact(), so the file must give
    // back the same three values.
    const unsigned char *expected = first->image.palettes.rgb_palette;
    EXPECT_EQ((std::array<int, 3>{r, g_, b}), (std::array<int, 3>{expected[0], expected[1], expected[2]}));
}

}  // namespace
