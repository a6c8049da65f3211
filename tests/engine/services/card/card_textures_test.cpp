// Bitmaps on the card: texels and their transparency, the card copy cached as <name>_3d.bmp beside
// the bitmap, what goes only into the scratch folder, texture containers, and bitmaps made or
// deleted while the card is on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/files/scratch_folder.h"
#include "core/memory/alloc.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_save.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bmp/winbmp.h"
#include "formats/bmp/winbmp_fields.h"
#include "formats/jbm/jbm_resize.h"
#include "services/card/card3d.h"
#include "services/card/card_texels.h"
#include "services/card/card_texture_containers.h"
#include "services/card/card_textures.h"
#include "support/bitmap_maker.h"
#include "support/engine_logs.h"
#include "support/recording_card.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix.h"
#include "vxplatform/windows.h"

namespace {

namespace fs = std::filesystem;
using vxcard::texel_format;
using vxtest::rgb_colour;

// In 1555 texels bit 15 is alpha, bits 10 to 14 are red and bits 0 to 4 are blue.
constexpr std::uint32_t red1555 = 0x7C00, blue1555 = 0x001F, opaque1555 = 0x8000;

// The alpha passes, on texels written as plain numbers (alpha bit 0x8000).
TEST(CardTexels, TransparentRunsTakeTheirNeighboursColours) {
    struct row {
        const char *what;
        std::vector<std::uint32_t> texels;
        std::vector<bool> transparent;
        std::vector<std::uint32_t> expected;
    };
    // The 9s stand for the colour of the holes themselves and must not survive in any result. In
    // the second row the first hole copies the 5 before it, the remaining two take the 7 after it,
    // and only the texels that are not holes gain 0x8000. A preceding 0 does not count as a colour
    // to carry, so in the last row even the first hole takes the 3.
    const row rows[] = {
        {"nothing transparent: all opaque", {1, 2, 3}, {false, false, false}, {0x8001, 0x8002, 0x8003}},
        {"a run keeps the colour before it, then the one after it",
         {5, 9, 9, 9, 7},
         {false, true, true, true, false},
         {0x8005, 5, 7, 7, 0x8007}},
        {"a run at the start takes the colour after it", {9, 9, 6}, {true, true, false}, {6, 6, 0x8006}},
        {"a run at the end keeps the colour before it, then stays empty",
         {4, 9, 9},
         {false, true, true},
         {0x8004, 4, 0}},
        {"after black the run takes the next colour", {0, 9, 9, 3}, {false, true, true, false}, {0x8000, 3, 3, 0x8003}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<std::uint32_t> texels = r.texels;
        // The texels are changed in place, so the call gets a copy and the table stays as written.
        card_clear_transparent_texels(texels, r.transparent, opaque1555);
        EXPECT_EQ(texels, r.expected);
    }
}

// An 8-bit BMP picture in memory whose pixel (x, y) (y = 0 the top row) is index(x, y).
template <typename F>
unsigned char *picture8(int width, int height, const std::vector<rgb_colour> &palette, F index) {
    // The caller owns the returned image and releases it with j_free.
    unsigned char *image = winbmp_init_bitmap(width, height, 8);
    // Entries the palette does not list stay black. The array has room for 256 colours, so a
    // longer palette must not be passed.
    unsigned char rgb[256 * 3] = {};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        rgb[3 * i] = palette[i].r, rgb[3 * i + 1] = palette[i].g, rgb[3 * i + 2] = palette[i].b;
    }
    winbmp_set_palette(image, rgb);
    using namespace winbmp_fields;
    // BMP rows are padded to a multiple of four bytes, so the step between rows can be larger than
    // the width.
    const std::size_t stride = static_cast<std::size_t>(row_bytes(width, 8));
    // BMP rows are stored bottom row first: in a picture 2 high, y = 0 goes to stored row 1. The
    // pixels start at the offset held in the header, behind the palette.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image[u32(image, at_data_offset) + stride * static_cast<std::size_t>(height - 1 - y) + x] =
                static_cast<unsigned char>(index(x, y));
    return image;
}

bool write_bmp8(const std::string &path, int width, int height, const std::vector<rgb_colour> &palette,
                const std::function<int(int, int)> &index) {
    unsigned char *image = picture8(width, height, palette, index);
    // The writer returns 0 on success. The image is released after the attempt, whether or not the
    // writing worked.
    const bool ok = image && winbmp_write_file(path.c_str(), image) == 0;
    j_free(image);
    return ok;
}

TEST(CardTexels, TransparencyIsReadFromTheBitmapNeverPastIt) {
    // Colours from the picture: 4 x 2, all red.
    unsigned char *picture = picture8(4, 2, {{255, 0, 0}}, [](int, int) { return 0; });
    ASSERT_NE(picture, nullptr);
    std::vector<std::uint32_t> texels;
    // A bitmap of the picture's size: its 255s are the holes.
    const unsigned char same[8] = {0, 255, 0, 0, 0, 0, 0, 255};
    // The mask has holes at texels 1 and 7. They lose the alpha bit but stay red, because every
    // neighbour they could take a colour from is red.
    ASSERT_TRUE(card_texels_from_picture(picture, texel_format::argb1555, true, {same, 4, 2}, texels));
    EXPECT_EQ(texels, (std::vector<std::uint32_t>{red1555 | opaque1555, red1555, red1555 | opaque1555,
                                                  red1555 | opaque1555, red1555 | opaque1555, red1555 | opaque1555,
                                                  red1555 | opaque1555, red1555}));
    // A smaller bitmap (2 x 1) is read at its nearest pixels: the right half is the hole.
    const unsigned char smaller[2] = {0, 255};
    // Picture columns 0 to 3 read mask columns 0, 0, 1, 1, and both picture rows read the single
    // mask row. Reading the mask with the picture's own coordinates would run past its two bytes.
    ASSERT_TRUE(card_texels_from_picture(picture, texel_format::argb1555, true, {smaller, 2, 1}, texels));
    // Texels are numbered row by row, four to a row, so 0, 1, 4 and 5 form the left half.
    for (int i : {0, 1, 4, 5}) EXPECT_TRUE(texels[i] & opaque1555) << i;
    for (int i : {2, 3, 6, 7}) EXPECT_FALSE(texels[i] & opaque1555) << i;
    // Without transparency, or in a format without alpha, every texel is the picture's colour.
    ASSERT_TRUE(card_texels_from_picture(picture, texel_format::rgb565, true, {same, 4, 2}, texels));
    // 0xF800 is full red in 565. That format has no alpha bit, so the mask leaves no trace even
    // though transparency is asked for.
    EXPECT_EQ(texels, std::vector<std::uint32_t>(8, 0xF800));
    j_free(picture);
    EXPECT_FALSE(card_texels_from_picture(nullptr, texel_format::rgb565, false, {}, texels));
}

// A texture that keeps what was uploaded into it, level by level.
class texel_texture : public vxcard::texture {
public:
    // The number of levels is fixed here by sizing the outer vector; each level stays empty until
    // it is uploaded.
    texel_texture(int w, int h, int levels, texel_format f) : w_(w), h_(h), f_(f), data_(static_cast<std::size_t>(levels)) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    int levels() const override { return static_cast<int>(data_.size()); }
    texel_format format() const override { return f_; }
    // The bytes are copied, so the caller's buffer may go away after the call. A level outside the
    // range is refused and not recorded.
    bool upload(int level, const void *texels, int stride) override {
        if (level < 0 || level >= levels()) return false;
        // Each level halves the height but never goes below one row: a height of 64 is 1 at level
        // 6, and a further shift would give 0 and copy nothing.
        const int h = std::max(1, h_ >> level);
        const auto *bytes = static_cast<const unsigned char *>(texels);
        data_[static_cast<std::size_t>(level)].assign(bytes, bytes + static_cast<std::size_t>(stride) * h);
        uploaded.push_back(level);
        return true;
    }
    // The 16-bit texel at (x, y) of level 0.
    std::uint16_t at(int x, int y) const {
        std::uint16_t v = 0;
        // This expects level 0 to be uploaded already, in a 16-bit format, with rows of exactly
        // two bytes per texel and no padding. memcpy avoids reading a 16-bit value through a byte
        // pointer.
        std::memcpy(&v, data_[0].data() + 2 * (static_cast<std::size_t>(y) * w_ + x), 2);
        return v;
    }
    // Level numbers in the order they arrived, so a test can check both the order and that no
    // level came twice.
    std::vector<int> uploaded;

private:
    int w_, h_;
    texel_format f_;
    std::vector<std::vector<unsigned char>> data_;
};

class texel_card : public vxtest::recording_card {
public:
    // The card keeps ownership in made and hands out a plain pointer, which is valid until
    // release_texture or the end of the card.
    vxcard::texture *create_texture(int w, int h, int levels, texel_format f) override {
        made.push_back(std::make_unique<texel_texture>(w, h, levels, f));
        return made.back().get();
    }
    void release_texture(vxcard::texture *t) override {
        // Releasing removes the entry, so the size of made is the number of textures alive at that
        // moment, not of all ever created.
        std::erase_if(made, [&](auto &p) { return p.get() == t; });
    }
    std::vector<std::unique_ptr<texel_texture>> made;
};

const std::vector<rgb_colour> red_and_blue = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
// In 565 texels red has the top five bits, green the middle six and blue the low five.
constexpr std::uint16_t red565 = 0xF800, green565 = 0x07E0, blue565 = 0x001F;

class CardTextures : public vxtest::world_test {
protected:
    // The card is registered here but not started. Each test calls start() itself, so it can
    // change the limits or load bitmaps first, or load them with the card already on.
    void SetUp() override {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        vxp::window_desc desc;
        desc.width = 32, desc.height = 24;
        window = vxp::create_window(desc);
        card.card_caps.min_texture_width = card.card_caps.min_texture_height = 16;
        card.card_caps.max_texture_width = card.card_caps.max_texture_height = 256;
        card.card_caps.max_aspect_ratio = 8;
        card3d_use_device_for_tests(&card);
        folder = home.file("pictures");
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The card is closed while its device is still registered, so that its textures can be
        // released through it. The device is then unregistered before the fixture's card object is
        // destroyed, and the window goes after the card that used it.
        card3d_close();
        card3d_use_device_for_tests(nullptr);
        vxp::destroy_window(window);
        world_test::TearDown();
    }
    // ASSERT_EQ needs a function returning void, and a failure leaves only this helper: the
    // calling test carries on with its next line.
    void start() { ASSERT_EQ(card3d_init(window), 0); }
    // The name comes without an extension, and the bitmap is entered in the shared table that the
    // card works from. An index of -1 means no transparent colour.
    bitmap_texture *load(const std::string &name, int transparent_index = -1) {
        return bitmap_texture_create(&shared_tables.bitmaps, (folder + "/" + name).c_str(), transparent_index);
    }
    // A 512 x 128 picture, the left half red, the right half blue: twice as wide as the card takes.
    bool write_wall(const std::string &file = "wall.bmp") {
        return write_bmp8(folder + "/" + file, 512, 128, red_and_blue, [](int x, int) { return x < 256 ? 0 : 1; });
    }
    // The cast holds because textures in these tests come from texel_card, which makes nothing but
    // texel_texture. A null pointer stays null, so the tests can check for a missing texture.
    static texel_texture *texture_of(const bitmap_texture *t) { return static_cast<texel_texture *>(t->card_texture); }
    // Sets the access and the modification time. Fixed distances into the past decide which file
    // is newer without waiting between writes.
    static void set_age(const std::string &path, int seconds_ago) {
        struct timeval now;
        gettimeofday(&now, nullptr);
        struct timeval times[2] = {{now.tv_sec - seconds_ago, 0}, {now.tv_sec - seconds_ago, 0}};
        ASSERT_EQ(utimes(path.c_str(), times), 0);
    }
    static std::pair<int, int> size_of_picture(const std::string &path) {
        unsigned char *image = winbmp_load_file(path.c_str());
        // A file that cannot be loaded gives 0 x 0, so the comparison in the test fails instead of
        // reading a null image.
        if (!image) return {0, 0};
        const std::pair<int, int> size{winbmp_get_width(image), winbmp_get_height(image)};
        j_free(image);
        return size;
    }
    static std::vector<std::string> bmp_files_in(const std::string &where) {
        std::vector<std::string> found;
        for (const auto &e : fs::recursive_directory_iterator(where)) {
            std::string name = e.path().filename().string();
            // Only the comparison ignores case; the path that is returned keeps the spelling on
            // disk, relative to the folder searched.
            for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name.size() > 4 && name.ends_with(".bmp")) found.push_back(e.path().lexically_relative(where).string());
        }
        return found;
    }

    texel_card card;
    vxp::window_id window = 0;
    std::string folder;
};

TEST_F(CardTextures, AResizedCopyIsCachedBesideTheBitmapAndTheNextStartReadsIt) {
    // The width of 512 is over the card's 256 and the height of 128 fits, so a resized copy of 256
    // x 128 is needed.
    ASSERT_TRUE(write_wall());
    bitmap_texture *wall = load("wall");
    ASSERT_NE(wall, nullptr);
    start();
    const texel_texture *t = texture_of(wall);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 256);
    EXPECT_EQ(t->height(), 128) << "the width is lowered to the card's largest";
    EXPECT_EQ(t->format(), texel_format::rgb565);
    // The first and last texels show that the whole width was scaled: a copy merely cut off at 256
    // would be red at both ends.
    EXPECT_EQ(t->at(0, 0), red565);
    EXPECT_EQ(t->at(255, 127), blue565);
    const std::string cached = folder + "/wall_3d.bmp";
    EXPECT_EQ(size_of_picture(cached), std::make_pair(256, 128));
    ASSERT_NE(wall->card_copy, nullptr);
    EXPECT_EQ(wall->card_copy->source_bitmap, wall);
    EXPECT_TRUE(std::string(wall->card_copy->image.name).ends_with("WALL_3D"));

    // Leaving the card takes the texture; the next start makes it again from the cached file.
    card3d_close();
    EXPECT_EQ(wall->card_texture, nullptr);
    EXPECT_TRUE(card.made.empty());
    // Green occurs nowhere in wall.bmp, so a green texel after the restart can only have come from
    // this file. Its size still fits the limits and it is newer than the bitmap, so it is
    // accepted.
    ASSERT_TRUE(write_bmp8(cached, 256, 128, red_and_blue, [](int, int) { return 2; }));
    start();
    ASSERT_NE(texture_of(wall), nullptr);
    EXPECT_EQ(texture_of(wall)->at(0, 0), green565) << "the picture comes from the cached file";
    // One texture for two bitmaps in play: the card copy gets none of its own.
    EXPECT_EQ(card.made.size(), 1u);
}

TEST_F(CardTextures, AnExistingCachedCopyIsUploadedWithoutResizing) {
    ASSERT_TRUE(write_wall());
    // Ageing the bitmap makes the cached file clearly the newer one; two files written in quick
    // succession could otherwise carry almost the same time.
    set_age(folder + "/wall.bmp", 100);
    // The name is in capitals, unlike the wall_3d.bmp the card writes itself, so the lookup has to
    // find it whatever its case.
    ASSERT_TRUE(write_bmp8(folder + "/WALL_3D.BMP", 256, 128, red_and_blue, [](int, int) { return 2; }));
    const std::string before = vxtest::read_file(folder + "/WALL_3D.BMP");
    bitmap_texture *wall = load("wall");
    ASSERT_NE(wall, nullptr);
    start();
    ASSERT_NE(texture_of(wall), nullptr);
    EXPECT_EQ(texture_of(wall)->at(0, 0), green565);
    EXPECT_EQ(texture_of(wall)->at(255, 127), green565);
    EXPECT_EQ(vxtest::read_file(folder + "/WALL_3D.BMP"), before) << "the cached file is left as it was";
    // A second file in small letters would mean that the existing one was missed and a new copy
    // made.
    EXPECT_FALSE(vxtest::file_exists(folder + "/wall_3d.bmp"));
    ASSERT_NE(wall->card_copy, nullptr);
    EXPECT_EQ(wall->card_copy->source_bitmap, wall);
}

TEST_F(CardTextures, ACachedCopyOlderThanItsBitmapOrMadeForOtherLimitsIsMadeAgain) {
    struct row {
        const char *what;
        int width, height, age;  // of the cached file; the bitmap's file is 100 s old
    };
    // Each row breaks one condition only. The first file has the right size but is 200 s old
    // against the bitmap's 100 s; the second is newer, but 64 x 64 is not the 256 x 128 these
    // limits ask for.
    const row rows[] = {{"older than the bitmap", 256, 128, 200}, {"another card's size", 64, 64, 10}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(write_wall());
        // Writing the wall again gives it the present time, so its age has to be set on every
        // pass.
        set_age(folder + "/wall.bmp", 100);
        const std::string cached = folder + "/wall_3d.bmp";
        ASSERT_TRUE(write_bmp8(cached, r.width, r.height, red_and_blue, [](int, int) { return 2; }));
        set_age(cached, r.age);
        bitmap_texture *wall = load("wall");
        ASSERT_NE(wall, nullptr);
        start();
        ASSERT_NE(texture_of(wall), nullptr);
        // The cached file is all green, so red here shows that it was not used, and the size check
        // below shows that it was replaced.
        EXPECT_EQ(texture_of(wall)->at(0, 0), red565) << "made from the bitmap";
        EXPECT_EQ(size_of_picture(cached), std::make_pair(256, 128));
        // The card is closed and the bitmaps unloaded so that the next pass loads the wall afresh
        // instead of meeting the bitmap and copy of this one.
        card3d_close();
        ASSERT_EQ(VORNIX_engine_unload_all_bitmaps(), 0);
    }
}

TEST_F(CardTextures, WithoutAFileOrSideFilesTheCopyStaysInTheScratchFolder) {
    // The option is set before the bitmap is loaded and the card started, so it covers both steps.
    load_options.write_no_bitmap_side_files = 1;
    ASSERT_TRUE(write_wall());
    bitmap_texture *wall = load("wall");
    // FLOOR is made in memory and has no file to put a copy beside. At 512 wide it still needs
    // one, and its pixels are all index 1, blue.
    bitmap_texture *floor = vxtest::make_bitmap("FLOOR", 512, 64, red_and_blue, std::vector<unsigned char>(512 * 64, 1));
    ASSERT_NE(wall, nullptr);
    start();
    ASSERT_NE(texture_of(wall), nullptr);
    ASSERT_NE(texture_of(floor), nullptr);
    EXPECT_EQ(texture_of(floor)->at(3, 3), blue565);
    // The search covers the whole home folder with its subfolders, so a copy written anywhere in
    // it would show up as a second entry.
    EXPECT_EQ(bmp_files_in(home.dir().path()), std::vector<std::string>{"pictures/wall.bmp"})
        << "nothing beside the bitmaps, in the current folder or in the logs' folder";
}

TEST_F(CardTextures, AJpegsPictureAndMipLevelsAreWrittenOnlyInTheScratchFolder) {
    // Without side files the JPEG leaves no .bmp of its own beside it for the card to read.
    load_options.write_no_bitmap_side_files = 1;
    bitmap_texture *made = vxtest::make_bitmap("X", 64, 64, red_and_blue, std::vector<unsigned char>(64 * 64, 1), -1,
                                               nullptr);
    // The bitmap is saved, freed and loaded again, so that what the card sees was read from the
    // JPEG.
    ASSERT_EQ(engine_save_bitmaps(made, folder.c_str(), SAVE_JPEG, "brickmipmap"), 0);
    bitmap_texture_free(made);
    bitmap_texture *brick = load("brickmipmap");
    ASSERT_NE(brick, nullptr);
    ASSERT_NE(brick->mipmap_levels, nullptr);
    start();
    const texel_texture *t = texture_of(brick);
    ASSERT_NE(t, nullptr);
    // The sides run 64, 32, 16, 8, 4, 2, 1: the picture itself and six smaller levels.
    EXPECT_EQ(t->levels(), 7) << "64 x 64 and its levels down to 1 x 1";
    EXPECT_EQ(t->uploaded, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(bmp_files_in(folder).empty());
    // Sorts the scratch files by name: those containing $$vornix$$ are levels, and the bitmap's
    // own name, in either case, is the picture. It reads the folder anew on each call, so it can
    // be compared before and after the deletion.
    const auto container_files = [] {
        int levels = 0, pictures = 0;
        for (const std::string &f : bmp_files_in(scratch_folder())) {
            levels += f.find("$$vornix$$") != std::string::npos;
            pictures += f.ends_with("/BRICKMIPMAP.bmp") || f.ends_with("/brickmipmap.bmp");
        }
        return std::make_pair(pictures, levels);
    };
    EXPECT_EQ(container_files(), std::make_pair(1, 6)) << "the picture and six levels";
    // The container's files go with the bitmap.
    ASSERT_EQ(bitmap_texture_delete(&shared_tables.bitmaps, brick), 0);
    EXPECT_EQ(container_files(), std::make_pair(0, 0));
}

TEST_F(CardTextures, TransparentTexelsLoseTheirAlphaAndCarryANeighboursColour) {
    // With the fixture's smallest side of 16 the 4 x 2 bitmap would be enlarged and a copy made,
    // and the texels could not be compared one to one.
    card.card_caps.min_texture_width = card.card_caps.min_texture_height = 1;
    // Row 0: red, hole, hole, blue; row 1: hole, red, red, red (green is the transparent colour).
    const int pixels[2][4] = {{0, 2, 2, 1}, {2, 0, 0, 0}};
    ASSERT_TRUE(write_bmp8(folder + "/glass.bmp", 4, 2, red_and_blue, [&](int x, int y) { return pixels[y][x]; }));
    // Read, the colours are numbered by use: red 0, green 1, blue 2.
    bitmap_texture *glass = load("glass", 1);
    ASSERT_NE(glass, nullptr);
    start();
    const texel_texture *t = texture_of(glass);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->format(), texel_format::argb1555);
    // In row 0 the first hole takes the red before it and the second the blue after it. The hole
    // that opens row 1 is blue, not red, because the texels are treated as one sequence: the texel
    // before it is the blue that ends row 0.
    const std::uint16_t expected[2][4] = {{red1555 | opaque1555, red1555, blue1555, blue1555 | opaque1555},
                                          {blue1555, red1555 | opaque1555, red1555 | opaque1555, red1555 | opaque1555}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(t->at(x, y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(glass->card_copy, nullptr) << "a bitmap that fits needs no copy";
}

TEST_F(CardTextures, BitmapsTheCardCannotTakeAreReportedAndCopiesAreSkipped) {
    // The smallest side stays at 16, so a largest side of 8 leaves no size that fits.
    card.card_caps.max_texture_width = card.card_caps.max_texture_height = 8;
    bitmap_texture *wall = vxtest::make_plain_bitmap("WALL", 32, 32);
    // The ending _3d marks a bitmap as a card copy. It is as large as WALL and would fail in the
    // same way if the card tried to load it.
    bitmap_texture *copy = vxtest::make_plain_bitmap("DOOR_3d", 32, 32);
    vxtest::report_capture reports;
    start();
    EXPECT_EQ(wall->card_texture, nullptr);
    EXPECT_EQ(copy->card_texture, nullptr);
    EXPECT_NE(reports.text().find(
                  "card3d_create_bitmap_according_to_card_limitations: This card has weird texture limits !"),
              std::string::npos)
        << reports.text();
    EXPECT_NE(reports.text().find("card3d_load_bitmaps: failed loading bitmap WALL"), std::string::npos);
    EXPECT_EQ(reports.text().find("DOOR"), std::string::npos) << "a copy is not loaded on its own";
    EXPECT_TRUE(card.made.empty());
}

TEST_F(CardTextures, BitmapsMadeOrDeletedWhileTheCardIsOnGainAndLoseTheirTextures) {
    // The card is started before anything is loaded, so here loading the bitmap has to create the
    // texture, not the start.
    start();
    ASSERT_TRUE(write_wall());
    bitmap_texture *wall = load("wall");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(texture_of(wall), nullptr);
    ASSERT_NE(wall->card_copy, nullptr);
    EXPECT_EQ(bitmaps_table_count(shared_tables.bitmaps), 2) << "the bitmap and its card copy";
    EXPECT_EQ(card.made.size(), 1u);
    // After the deletion this pointer serves only for comparison with the containers still in the
    // list; it must not be followed.
    const texture_container *container = d3dtextr_find_texture(wall);
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(bitmap_texture_delete(&shared_tables.bitmaps, wall), 0);
    EXPECT_TRUE(card.made.empty()) << "the texture went with the bitmap";
    for (const texture_container *c = d3dtextr_first_container(); c; c = c->next) EXPECT_NE(c, container);
    // Deleting the bitmap takes two entries out of the table, its own and that of its card copy.
    EXPECT_EQ(bitmaps_table_count(shared_tables.bitmaps), 0) << "and the copy with it";
    // Deleting the copy alone leaves its bitmap without a dangling link.
    bitmap_texture *again = load("wall");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->card_copy, nullptr);
    // The other direction: the copy goes first, and its bitmap, which stays loaded, must have its
    // link cleared.
    ASSERT_EQ(bitmap_texture_delete(&shared_tables.bitmaps, again->card_copy), 0);
    EXPECT_EQ(again->card_copy, nullptr);
}

TEST_F(CardTextures, AContainerKeepsTheFirstFifteenPictures) {
    start();
    bitmap_texture *small = vxtest::make_plain_bitmap("SMALL", 2, 2);
    // tail points at the link to fill next, so each level is added at the end and the list keeps
    // its order without a special case for the first one.
    mipmap_level **tail = &small->mipmap_levels;
    // Sixteen levels and the picture itself make 17 images, more than one container keeps.
    for (int i = 0; i < 16; ++i) {
        auto *node = static_cast<mipmap_level *>(j_alloc(sizeof(mipmap_level)));
        node->image = jbm_resize(&small->image, 1, 1, nullptr);
        // The node's fields are set by hand after j_alloc; the null link ends the list while the
        // node is the last.
        node->next = nullptr;
        *tail = node;
        tail = &node->next;
    }
    // The picture is read from a BMP file, so this one has to exist before the container is
    // created.
    const std::string file = home.file("small.bmp");
    ASSERT_EQ(jbm_write_bmp_file(small->image, file.c_str()), 0);
    vxtest::report_capture reports;
    // The head of the list is remembered so that the last check can show that it is the same once
    // the good container is destroyed and the two bad ones have failed.
    const texture_container *first = d3dtextr_first_container();
    texture_container *c = j_D3DTextr_CreateTexture(small, file.c_str(), 0, 0, "");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->image_count, texture_container_most_images);
    EXPECT_NE(reports.text().find("j_LoadTextureImage: more than 16 mipmaps ! Ignoring the smallest"),
              std::string::npos);
    // This container was created directly by the test, so the test also destroys it; otherwise it
    // would still be in the list at the last check.
    card3d_destroy_bitmap_texture(c);

    // Only BMP files make pictures.
    EXPECT_EQ(j_D3DTextr_CreateTexture(small, home.file("small.jpg").c_str(), 0, 0, ""), nullptr);
    EXPECT_NE(reports.text().find("j_LoadTextureImage: error1"), std::string::npos);
    // Here the extension is right and the file is missing, which leads to the other report. Both
    // failures return null.
    EXPECT_EQ(j_D3DTextr_CreateTexture(small, home.file("gone.bmp").c_str(), 0, 0, ""), nullptr);
    EXPECT_NE(reports.text().find("j_LoadTextureImage: Could not find file for loading. File="), std::string::npos);
    EXPECT_EQ(d3dtextr_first_container(), first) << "failed containers are not kept";
}

}  // namespace
