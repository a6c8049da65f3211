// The .bmp_swap cache: its byte layout, and the checks that keep a damaged cache from being used.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "formats/jbm/jbm_read.h"
#include "formats/jbm/jbm_swap.h"
#include "jbm_test_files.h"
#include "support/captured_reports.h"

namespace {

using jbmtest::bytes;

// A 3 x 2 image of 3 colours with transparent index 1, named "PICS/WALL".
struct sample {
    jbm_info info;
    // The index is set before the palette is read, and the layout test then expects colour 1, (40,
    // 50, 60), as the transparent colour. The EXPECT calls record a failed step but let
    // construction go on, so a broken loader shows up here first and then again in the test that
    // uses the sample.
    sample() {
        jbm_info_init(&info);
        const bytes jbm = jbmtest::jbm_file(3, 2, {0, 1, 2, 2, 1, 0});
        const bytes clr = jbmtest::clr_file({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
        const unsigned char fog[3] = {1, 2, 3};
        EXPECT_EQ(jbm_image_from_memory(&info, jbm.data(), jbm.size(), "test"), 0);
        info.transparent_index = 1;
        EXPECT_EQ(jbm_palette_from_memory(&info, clr.data(), clr.size(), fog, "test"), 0);
        EXPECT_EQ(set_jbm_info_name(&info, "pics/wall"), 0);
        // The first sides differ from the real 3 x 2, so a cache that mixed the two pairs up would
        // fail the layout check.
        info.first_width = 6;
        info.first_height = 4;
    }
    ~sample() { jbm_info_free(&info); }
};

// Reads a little-endian number by starting at its highest byte and shifting down to the lowest: 89
// 67 45 23 gives 0x23456789. Size may be 1 to 4, and nothing checks the range, so the caller has
// to know that at + size lies inside b.
std::uint32_t field(const bytes &b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

TEST(JbmSwap, TheFileHoldsTheRecordFieldByFieldWithOffsetsInPlaceOfPointers) {
    sample s;
    bytes f;
    // The time needs more than 32 bits on purpose: 0x123456789 must be stored as 0x23456789.
    ASSERT_TRUE(jbm_swap_build(&s.info, 0x123456789LL, f));
    // A 12-byte header and a 256-byte record put the name at 268. Nine letters and a zero take 10
    // bytes, so the data is at 278; its 8-byte header and 6 pixels put the levels at 292; 32
    // levels of 3 two-byte entries take 192, so the rgb palette is at 484 and its 9 bytes end the
    // file at 493.
    const std::size_t name = 268, data = name + 10, levels = data + 14, rgb = levels + 32 * 3 * 2;
    ASSERT_EQ(f.size(), 269u + 9 + 14 + 67 * 3);
    // Each row is a place, a width in bytes and the number expected there. Width 3 is no power of
    // two and has exponent -1, seen as 0xFFFFFFFF, while height 2 has exponent 1. A level takes 3
    // x 2 = 6 bytes, so level 8 of colour 2 lies 8 * 6 + 4 = 52 bytes into the levels.
    const struct {
        const char *what;
        std::size_t at;
        int size;
        std::uint32_t value;
    } fields[] = {
        {"version", 0, 4, 1},
        {"low 32 bits of the time", 4, 4, 0x23456789},
        {"levels", 8, 4, 32},
        {"name offset", 12 + 0, 4, name},
        {"data offset", 12 + 4, 4, data},
        {"data size", 12 + 8, 4, 14},
        {"type", 12 + 12, 2, 7},
        {"width", 12 + 14, 2, 3},
        {"height", 12 + 16, 2, 2},
        {"first width", 12 + 18, 2, 6},
        {"first height", 12 + 20, 2, 4},
        {"padding", 12 + 22, 2, 0},
        {"width exponent", 12 + 24, 4, 0xFFFFFFFF},
        {"height exponent", 12 + 28, 4, 1},
        {"transparent index", 12 + 32, 4, 1},
        {"transparent slot", 12 + 36, 4, 1},
        {"palette size", 12 + 40, 4, 3},
        {"level 0", 12 + 44, 4, levels},
        {"level 31", 12 + 44 + 4 * 31, 4, levels + 31 * 6},
        {"normal level", 12 + 172, 4, 8},
        {"transparent colour", 12 + 179, 3, 40 | 50 << 8 | 60 << 16},
        {"padding after the colours", 12 + 182, 2, 0},
        {"rgb palette offset", 12 + 184, 4, rgb},
        {"average level 8", 12 + 188 + 2 * 8, 2, s.info.palettes.average_levels[8]},
        {"fog colour", 12 + 252, 3, 1 | 2 << 8 | 3 << 16},
        {"last padding byte", 12 + 255, 1, 0},
        {"level 8 of colour 2", levels + 8 * 6 + 4, 2, s.info.palettes.levels[8][2]},
        {"rgb palette", rgb, 3, 10 | 20 << 8 | 30 << 16},
    };
    for (const auto &x : fields) EXPECT_EQ(field(f, x.at, x.size), x.value) << x.what;
    // Length 10 takes in the closing zero, which is part of the stored name.
    EXPECT_EQ(std::string(f.begin() + name, f.begin() + name + 10), std::string("PICS/WALL", 10));
    // The pixels went in as 0 1 2 2 1 0; those of the transparent index 1 are kept as 255, and the
    // other indices stay unchanged.
    EXPECT_EQ(bytes(f.begin() + data, f.begin() + data + 14), (bytes{7, 0, 3, 0, 2, 0, 0, 0, 0, 255, 2, 2, 255, 0}));
    EXPECT_EQ(bytes(f.begin() + 12 + 176, f.begin() + 12 + 179),
              bytes(s.info.palettes.average_rgb, s.info.palettes.average_rgb + 3));
}

TEST(JbmSwap, ACacheReadBackIsTheSameImage) {
    sample s;
    bytes f;
    ASSERT_TRUE(jbm_swap_build(&s.info, 99, f));
    jbm_info back;
    jbm_info_init(&back);
    // The time and the transparent index passed here must match those in the file, or the cache is
    // refused.
    ASSERT_EQ(jbm_swap_from_memory(&back, f.data(), f.size(), 99, 1), 0);
    EXPECT_STREQ(back.name, "PICS/WALL");
    EXPECT_EQ(back.data_size, s.info.data_size);
    EXPECT_EQ(std::memcmp(back.data, s.info.data, 14), 0);
    EXPECT_EQ(back.first_width, 6);
    EXPECT_EQ(back.width_exponent, -1);
    EXPECT_EQ(back.transparent_index, 1);
    EXPECT_EQ(std::memcmp(back.transparent_rgb, s.info.transparent_rgb, 3), 0);
    ASSERT_EQ(back.palettes.palette_size, 3);
    EXPECT_EQ(std::memcmp(back.palettes.rgb_palette, s.info.palettes.rgb_palette, 9), 0);
    EXPECT_EQ(std::memcmp(back.palettes.pixels, s.info.palettes.pixels, 32 * 3 * 2), 0);
    // The levels come back as pointers into one block, three entries apart, so the last starts 31
    // * 3 entries after the first.
    EXPECT_EQ(back.palettes.levels[31] - back.palettes.levels[0], 31 * 3);
    EXPECT_EQ(std::memcmp(back.palettes.average_levels, s.info.palettes.average_levels, 64), 0);
    EXPECT_EQ(std::memcmp(back.palettes.fog_rgb, s.info.palettes.fog_rgb, 3), 0);
    // Building again from the loaded image covers the fields not compared above: one lost on the
    // way would change the bytes.
    bytes again;
    ASSERT_TRUE(jbm_swap_build(&back, 99, again));
    EXPECT_EQ(again, f);
    jbm_info_free(&back);
}

// The reverse of field() for four bytes, lowest byte first. It does not grow the vector, so at + 4
// must not pass its end.
void put32(bytes &b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

TEST(JbmSwap, AStaleOrDamagedCacheIsNotUsed) {
    sample s;
    bytes good;
    ASSERT_TRUE(jbm_swap_build(&s.info, 99, good));
    // The record's start; the offsets added to it are those of the layout test.
    const std::size_t r = 12;
    // Each case changes one thing in a good 493-byte file. Some miss by little: an rgb palette at
    // size - 8 leaves 8 bytes for 9, and a level at size - 2 leaves 2 bytes for 6. Pixel 3 is the
    // first index past a palette of 3.
    const struct {
        const char *what;
        std::function<void(bytes &)> spoil;
    } cases[] = {
        {"version 2", [](bytes &b) { b[0] = 2; }},
        {"another time", [](bytes &b) { b[4] = 98; }},
        {"16 levels", [](bytes &b) { b[8] = 16; }},
        {"another transparent index", [&](bytes &b) { put32(b, r + 32, 0xFFFFFFFF); }},
        {"cut in the header", [](bytes &b) { b.resize(100); }},
        {"cut before the name ends", [](bytes &b) { b.resize(272); }},
        {"one byte short", [](bytes &b) { b.pop_back(); }},
        {"one byte long", [](bytes &b) { b.push_back(0); }},
        {"name offset moved", [&](bytes &b) { put32(b, r + 0, 269); }},
        {"name without its end", [](bytes &b) { std::fill(b.begin() + 268, b.end(), 'A'); }},
        {"data offset past the end", [&](bytes &b) { put32(b, r + 4, 0xFFFFFFF0u); }},
        {"data offset near the end", [&](bytes &b) { put32(b, r + 4, static_cast<std::uint32_t>(b.size() - 4)); }},
        {"data size unlike the sides", [&](bytes &b) { put32(b, r + 8, 15); }},
        {"type 10", [&](bytes &b) { b[r + 12] = 10; }},
        {"width 0", [&](bytes &b) { b[r + 14] = 0; }},
        {"wider than the data says", [&](bytes &b) { b[r + 14] = 4; }},
        {"data header unlike the record", [](bytes &b) { b[268 + 10 + 2] = 2; }},
        {"palette of 0", [&](bytes &b) { put32(b, r + 40, 0); }},
        {"palette of 257", [&](bytes &b) { put32(b, r + 40, 257); }},
        {"palette larger than the file holds", [&](bytes &b) { put32(b, r + 40, 200); }},
        {"level offset past the end", [&](bytes &b) { put32(b, r + 44 + 4 * 17, 0x7FFFFFFF); }},
        {"level offset at the very end", [&](bytes &b) { put32(b, r + 44, static_cast<std::uint32_t>(b.size() - 2)); }},
        {"rgb palette past the end", [&](bytes &b) { put32(b, r + 184, static_cast<std::uint32_t>(b.size() - 8)); }},
        {"normal level 40", [&](bytes &b) { put32(b, r + 172, 40); }},
        {"slot 7", [&](bytes &b) { put32(b, r + 36, 7); }},
        {"pixel past the palette", [](bytes &b) { b[268 + 10 + 8] = 3; }},
    };
    for (const auto &c : cases) {
        bytes f = good;
        c.spoil(f);
        bytes exact(f);  // exactly its size, so a read past it is a read past the block
        jbm_info info;
        jbm_info_init(&info);
        vxtest::captured_reports reports;
        EXPECT_EQ(jbm_swap_from_memory(&info, exact.data(), exact.size(), 99, 1), -1) << c.what;
        // A refusal is told by the return value alone: no report is made, and info is left without
        // data or name, so the loop has nothing to free.
        EXPECT_EQ(reports.text(), "") << c.what;
        EXPECT_EQ(info.data, nullptr) << c.what;
        EXPECT_EQ(info.name, nullptr) << c.what;
    }
    // The unspoiled bytes must still load, which shows that the refusals above come from the
    // edits.
    jbm_info info;
    jbm_info_init(&info);
    EXPECT_EQ(jbm_swap_from_memory(&info, good.data(), good.size(), 99 + (1LL << 32), 1), 0)
        << "only the low 32 bits of the time are kept";
    jbm_info_free(&info);
}

TEST(JbmSwap, WritingNeedsACompleteImage) {
    vxtest::scratch_home home;
    sample s;
    ASSERT_TRUE(jbmtest::write("a.jbm", jbmtest::jbm_file(3, 2, {0, 1, 2, 2, 1, 0})));
    jbm_swap_sources from;
    // The source picture has to exist before it can be taken, so a.jbm is written first.
    ASSERT_TRUE(from.take("a.jbm"));
    EXPECT_EQ(write_jbm_swap_file(&s.info, 5, "a.bmp_swap", from), 0);
    EXPECT_EQ(jbmtest::read("a.bmp_swap").size(), 269u + 9 + 14 + 67 * 3);
    jbm_info empty;
    jbm_info_init(&empty);
    vxtest::captured_reports reports;
    // An image that was only initialised is refused with one report, and no file is left under the
    // new name.
    EXPECT_EQ(write_jbm_swap_file(&empty, 5, "b.bmp_swap", from), -1);
    EXPECT_EQ(reports.text(), "write_jbm_swap_file: got an incomplete image\n");
    EXPECT_FALSE(vxtest::file_exists("b.bmp_swap"));
    // Backslashes become slashes and the old extension is replaced. In the second path the dot
    // belongs to the folder, so the ending is added to the whole name.
    EXPECT_EQ(jbm_swap_path("dir\\Wall.BMP"), "dir/Wall.bmp_swap");
    EXPECT_EQ(jbm_swap_path("dir.v2/wall"), "dir.v2/wall.bmp_swap");
}

}  // namespace
