// BMP images in memory: headers, pixels, palettes, depth conversions, resampling, recolouring, tiles.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/captured_reports.h"
#include "core/memory/alloc.h"
#include "core/colour/shaded_palettes.h"
#include "formats/bmp/winbmp.h"
#include "formats/bmp/winbmp_fields.h"

namespace {

using colour = std::tuple<int, int, int>;

// A failed read is recorded with its coordinates but does not stop the test, so a loop over many
// pixels reports each wrong one.
colour pixel(const unsigned char *image, int x, int y) {
    int r, g, b;
    EXPECT_EQ(winbmp_get_pixel(image, x, y, &r, &g, &b), 0) << x << "," << y;
    return {r, g, b};
}

// The result is a set, so equal entries count once and the order of the palette is lost; tests
// that care about order read the palette bytes themselves. Both limits are needed: the call gives
// back all 256 entries even when fewer are in use, and the important count alone could exceed what
// was copied to rgb.
std::set<colour> palette_of(const unsigned char *image) {
    unsigned char rgb[768];
    int n = winbmp_get_palette(image, rgb);
    std::set<colour> out;
    for (int i = 0; i < n && i < winbmp_get_colors_important(image); ++i) out.insert({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
    return out;
}

// Frees a j_alloc'd image at the end of a scope.
struct owned {
    unsigned char *p;
    // Takes over the image: it must have come from the library's allocator and must not be freed
    // elsewhere.
    explicit owned(unsigned char *image) : p(image) {}
    ~owned() { j_free(p); }
    // Lets an owned image be passed straight to the winbmp calls. The image stays owned here, so
    // the pointer is good only while this object lives.
    operator unsigned char *() const { return p; }
};

class Winbmp : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so this object is never shared between two of
    // them.
    vxtest::scratch_home home;
};

TEST_F(Winbmp, NewImagesHaveBothHeadersFilled) {
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 3 bytes take 15 and become 16, 5 of
    // one byte become 8, and 1 becomes 4. The offset is 14 + 40 bytes of headers, and at 8 bits
    // 256 palette entries of 4 bytes more: 54 + 1024 = 1078.
    struct { int width, height, bits, offset, row; } cases[] = {{5, 3, 24, 54, 16}, {5, 3, 8, 1078, 8}, {1, 1, 8, 1078, 4}};
    for (auto c : cases) {
        owned image(winbmp_init_bitmap(c.width, c.height, c.bits));
        ASSERT_NE(image.p, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(image.p), 2), "BM");
        // For the first case 54 + 16 * 3 = 102 bytes, padding included.
        EXPECT_EQ(winbmp_get_file_size(image), c.offset + c.row * c.height);
        EXPECT_EQ(winbmp_get_row_size(image), c.row);
        // Gives (1078 - 54) / 4 = 256 entries at 8 bits and 0 at 24 bits.
        EXPECT_EQ(winbmp_get_number_of_colors_in_palette(image), (c.offset - 54) / 4);
        EXPECT_EQ(winbmp_get_width(image), c.width);
        EXPECT_EQ(winbmp_get_height(image), c.height);
        EXPECT_EQ(winbmp_get_bits_per_pixel(image), c.bits);
    }
    // Made after the good cases, so the text compared below is that of the three refusals alone,
    // in their order.
    vxtest::captured_reports reports;
    EXPECT_EQ(winbmp_init_bitmap(2, 2, 16), nullptr);
    // The pixels alone would take 100000 * 100000 * 3 = 30,000,000,000 bytes, while the file size
    // field of the header has 32 bits.
    EXPECT_EQ(winbmp_init_bitmap(100000, 100000, 24), nullptr) << "larger than a BMP can say";
    // The product is near 1.38e19, past the signed 64-bit limit of about 9.22e18, so a size check
    // made after a plain multiplication could be fooled by the wrapped value.
    EXPECT_EQ(winbmp_init_bitmap(0x7FFFFFFF, 0x7FFFFFFF, 24), nullptr) << "a size beyond 64 bits";
    EXPECT_EQ(reports.text(),
              "winbmp_init_bitmap: unsuported color format. got 16. supports only 24 and 8 bit per pixel format\n"
              "winbmp_init_bitmap: failed to alloc memory\n"
              "winbmp_init_bitmap: failed to alloc memory\n");
}

TEST_F(Winbmp, PixelAccessRefusesWhatIsOutside) {
    owned image(winbmp_init_bitmap(4, 2, 24));
    // Valid x is 0 to 3 and valid y is 0 to 1; each case is the first value past one end of a
    // range.
    struct { int x, y; const char *report; } cases[] = {
        {4, 0, "winbmp_get_pixel: x out of range\n"}, {-1, 0, "winbmp_get_pixel: x out of range\n"},
        {0, 2, "winbmp_get_pixel: y out of range\n"}, {0, -1, "winbmp_get_pixel: y out of range\n"}};
    for (auto c : cases) {
        vxtest::captured_reports reports;
        // Started at 1 so that the values compared below can only have been written by the failing
        // call: a refused read still fills in 255, 128, 0.
        int r = 1, g = 1, b = 1;
        EXPECT_EQ(winbmp_get_pixel(image, c.x, c.y, &r, &g, &b), -1);
        EXPECT_EQ(colour(r, g, b), colour(255, 128, 0));
        EXPECT_EQ(reports.text(), c.report);
    }
    vxtest::captured_reports reports;
    EXPECT_EQ(winbmp_set_pixel(image, 4, 0, 1, 2, 3), -1);
    EXPECT_EQ(winbmp_set_pixel(image, 0, 2, 1, 2, 3), -1);
    EXPECT_EQ(winbmp_set_pixel(nullptr, 0, 0, 1, 2, 3), -1);
    // The position is valid here, so it is the null outputs that cause the refusal.
    EXPECT_EQ(winbmp_get_pixel(image, 0, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(reports.text(), "winbmp_set_pixel: x out of range\nwinbmp_set_pixel: y out of range\n"
                              "winbmp_set_pixel: got NULL bitmap\nwinbmp_get_pixel: got NULL params\n");
}

TEST_F(Winbmp, TwentyFourBitRoundTripThroughAFile) {
    owned image(winbmp_init_bitmap(5, 3, 24));
    // The three channels follow x, y and both together, so swapped axes or swapped channels would
    // change the picture.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) winbmp_set_pixel(image, x, y, 50 * x, 100 * y, x ^ y);
    ASSERT_EQ(winbmp_write_file("round.bmp", image), 0);
    owned back(winbmp_load_file("round.bmp"));
    ASSERT_NE(back.p, nullptr);
    ASSERT_EQ(winbmp_get_file_size(back), winbmp_get_file_size(image));
    // Compares the whole file, so headers and row padding must survive as well as the pixels.
    EXPECT_EQ(std::memcmp(back.p, image.p, static_cast<size_t>(winbmp_get_file_size(image))), 0);
    // Red is 50 * 4, green 100 * 2 and blue 4 ^ 2 = 6.
    EXPECT_EQ(pixel(back, 4, 2), colour(200, 200, 6));
}

TEST_F(Winbmp, EightBitRoundTripThroughAFileWithTheNearestPaletteColour) {
    owned image(winbmp_init_bitmap(3, 2, 8));
    // The palette becomes red, green, blue and (10, 20, 30) at entries 0 to 3, then white from
    // entry 4 to 255.
    unsigned char rgb[768] = {};
    const unsigned char used[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    std::memcpy(rgb, used, sizeof used);
    std::memset(rgb + sizeof used, 255, sizeof rgb - sizeof used);  // the rest white
    ASSERT_EQ(winbmp_set_palette(image, rgb), 0);
    winbmp_set_pixel(image, 0, 0, 250, 10, 0);  // nearest red
    // Off by 2, 2 and 3 from entry 3, which is far closer than any other entry, so it reads back
    // as (10, 20, 30).
    winbmp_set_pixel(image, 1, 0, 12, 18, 33);
    winbmp_set_pixel(image, 2, 1, 255, 255, 255);  // white: the first of 252 equal entries
    ASSERT_EQ(winbmp_write_file("round8.bmp", image), 0);
    owned back(winbmp_load_file("round8.bmp"));
    ASSERT_NE(back.p, nullptr);
    EXPECT_EQ(std::memcmp(back.p, image.p, static_cast<size_t>(winbmp_get_file_size(image))), 0);
    EXPECT_EQ(pixel(back, 0, 0), colour(255, 0, 0));
    EXPECT_EQ(pixel(back, 1, 0), colour(10, 20, 30));
    // Pixels start at byte 1078 and a row of 3 pixels takes 4 bytes, so this is x 2 of row 1.
    // Reading the colour would not tell the equal white entries apart; the index must be 4, the
    // first of them.
    EXPECT_EQ(back.p[1078 + 4 + 2], 4) << "stored index";
    // Rests on a new image having its pixel bytes zeroed.
    EXPECT_EQ(pixel(back, 0, 1), colour(255, 0, 0)) << "index 0 where nothing was set";
}

TEST_F(Winbmp, ColoursImportantBeyondThePaletteNeverSearchesPastIt) {
    owned image(winbmp_init_bitmap(4, 1, 8));
    unsigned char rgb[768];
    std::memset(rgb, 255, sizeof rgb);
    rgb[3] = rgb[4] = rgb[5] = 1;  // entry 1: nearly black; the pixel bytes after the palette are 0
    winbmp_set_palette(image, rgb);
    std::uint32_t huge = 100000;
    // Overwrites the four-byte count of important colours in the info header. It is copied
    // bytewise because offset 50 is not a multiple of 4.
    std::memcpy(image.p + 50, &huge, 4);
    ASSERT_EQ(winbmp_set_pixel(image, 0, 0, 0, 0, 0), 0);
    // Black is asked for, and the nearest true entry is 1. A search that trusted the count of
    // 100000 would take the zero bytes at 1078 for entry 256, an exact black, and would store
    // another index.
    EXPECT_EQ(image.p[1078], 1);
}

TEST_F(Winbmp, PaletteCallsWorkOnlyOnEightBits) {
    owned eight(winbmp_init_bitmap(1, 1, 8)), other(winbmp_init_bitmap(1, 1, 8)), deep(winbmp_init_bitmap(1, 1, 24));
    // Entry 0 is (9, 8, 7) and the remaining entries are black.
    unsigned char rgb[768] = {9, 8, 7};
    winbmp_set_palette(eight, rgb);
    // The destination comes first. The one pixel of the new image holds index 0, so its colour
    // changes as soon as the palette arrives.
    EXPECT_EQ(winbmp_copy_palette(other, eight), 0);
    EXPECT_EQ(pixel(other, 0, 0), colour(9, 8, 7));
    vxtest::captured_reports reports;
    // Without a palette the number of entries is 0, not -1, so a caller looping up to the result
    // simply does nothing.
    EXPECT_EQ(winbmp_get_palette(deep, rgb), 0);
    EXPECT_EQ(winbmp_set_palette(deep, rgb), -1);
    EXPECT_EQ(reports.text(), "winbmp_get_palette: works only with 8 bit per pixel bitmaps\n"
                              "winbmp_set_palette: works only with 8 bit per pixel bitmaps\n");
}

TEST_F(Winbmp, FixturesReadAsAnIndependentReaderSeesThem) {
    // Pixel values as another BMP reader gave them, listed from the top row.
    owned deep(winbmp_load_file(vxtest::fixture("pictures/colour24.bmp").c_str()));
    ASSERT_NE(deep.p, nullptr);
    const colour top_down_24[3][5] = {
        {{10, 20, 5}, {50, 20, 5}, {90, 20, 5}, {130, 20, 5}, {170, 20, 5}},
        {{10, 100, 5}, {50, 100, 12}, {90, 100, 19}, {130, 100, 26}, {170, 100, 33}},
        {{10, 180, 5}, {50, 180, 19}, {90, 180, 33}, {130, 180, 47}, {170, 180, 61}}};
    // Row 0 of an image is the bottom one, so the list's row y is image row 2 - y: its first
    // colour, (10, 20, 5), is read at (0, 2).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(deep, x, 2 - y), top_down_24[y][x]);

    // Rows stored top-down, a 124-byte info header, 4 palette colours declared.
    owned paletted(winbmp_load_file(vxtest::fixture("pictures/palette8_topdown_v5.bmp").c_str()));
    ASSERT_NE(paletted.p, nullptr);
    const colour top_down_8[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {{10, 20, 30}, {0, 0, 255}, {0, 255, 0}}};
    // The file stores its top row first, yet it is read with the same bottom-up coordinates as the
    // others; callers need not know how the rows were stored.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel(paletted, x, 1 - y), top_down_8[y][x]);
}

TEST_F(Winbmp, EightToTwentyFourBits) {
    owned eight(winbmp_load_file(vxtest::fixture("pictures/palette8_topdown_v5.bmp").c_str()));
    owned deep(winbmp_convert_8bit_to_24bit(eight));
    ASSERT_NE(deep.p, nullptr);
    EXPECT_EQ(winbmp_get_bits_per_pixel(deep), 24);
    // Both images are read at the same coordinates, so a conversion that copied a top-down source
    // without turning its rows would fail here.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel(deep, x, y), pixel(eight, x, y));
    vxtest::captured_reports reports;
    // The result of the first conversion serves as the bad input, being 24 bits deep already.
    EXPECT_EQ(winbmp_convert_8bit_to_24bit(deep), nullptr);
    EXPECT_EQ(reports.text(), "winbmp_convert_8bit_to_24bit: \bad params - not a 8bit format bitmap. insted we got 24 "
                              "bit per pixel format\n");
}

TEST_F(Winbmp, ReductionToEightBitsKeepsTheMostFrequentColours) {
    // 300 colours distinct in 5-6-5; colour i (i < 256) covers 3 pixels, the other 44 one pixel each.
    owned deep(winbmp_init_bitmap(100, 9, 24));
    // Red and blue are multiples of 8 and green a multiple of 4, so 5-6-5 keeps these colours
    // unchanged and no two merge. Colour 299 is (152, 56, 200).
    auto colour_of = [](int i) { return colour((i % 20) * 8, (i / 20) * 4, 200); };
    int at = 0;
    // Fills the picture row by row from y 0, one pixel a call. The loops below rely on that order.
    auto put = [&](int i) {
        auto [r, g, b] = colour_of(i);
        winbmp_set_pixel(deep, at % 100, at / 100, r, g, b);
        ++at;
    };
    // One pixel of each of the 300 colours comes first, then two more of each of the first 256:
    // 812 pixels. The remaining 88 take colour 0, which leaves the ranking of kept and dropped
    // colours alone.
    for (int i = 0; i < 300; ++i) put(i);
    for (int i = 0; i < 256; ++i) put(i), put(i);
    while (at < 900) put(0);
    owned eight(winbmp_convert_24bit_to_8bit(deep));
    ASSERT_NE(eight.p, nullptr);
    EXPECT_EQ(winbmp_get_colors_important(eight), 256);
    std::set<colour> expected;
    // The 44 colours from 256 on have one pixel each and must lose their place to the 256 more
    // frequent ones.
    for (int i = 0; i < 256; ++i) expected.insert(colour_of(i));
    EXPECT_EQ(palette_of(eight), expected);
    // Row 1 holds pixels 100 to 199, which the first loop gave colours 100 to 199, all of them
    // kept. Pixels of dropped colours begin only at row 2, x 56.
    for (int x = 0; x < 100; ++x) EXPECT_EQ(pixel(eight, x, 1), colour_of(100 + x)) << "kept colours stay exact";
}

// Each pixel of a reduced picture is the first of the palette entries nearest to its colour, as a
// search of every entry finds it: for pictures of few colours, of smooth ramps (a light map's), of
// many colours, and with black beyond the colours kept (the palette's unused entries are black).
TEST_F(Winbmp, ReductionGivesEachPixelTheFirstNearestEntry) {
    // The seed is fixed, so each run draws the same sequence of numbers. The generator is shared
    // by the cases, so adding or reordering cases changes the pictures of later ones.
    std::mt19937 random(5);
    struct case_ {
        const char *what;
        int width, height;
        // A plain function pointer: the lambdas given for it may not capture anything, which is
        // why the generator is handed in as an argument.
        int (*colour)(std::mt19937 &, int x, int y, int channel);
    };
    // The first case has at most 4 * 4 * 4 = 64 colours and the last at most 27, while the random
    // one draws 4096 pixels from the full range and so has far more colours than a palette has
    // room for.
    const case_ cases[] = {
        {"few colours", 40, 30, [](std::mt19937 &r, int, int, int c) { return static_cast<int>(r() % 4) * 60 + c; }},
        {"ramps", 64, 64, [](std::mt19937 &, int x, int y, int c) { return (x * 3 + y * (c + 1)) % 256; }},
        {"many colours", 64, 64, [](std::mt19937 &r, int, int, int) { return static_cast<int>(r() % 256); }},
        {"dark", 32, 32, [](std::mt19937 &r, int, int, int) { return static_cast<int>(r() % 3); }},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.what);
        owned deep(winbmp_init_bitmap(c.width, c.height, 24));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                winbmp_set_pixel(deep, x, y, c.colour(random, x, y, 0), c.colour(random, x, y, 1), c.colour(random, x, y, 2));
        owned eight(winbmp_convert_24bit_to_8bit(deep));
        ASSERT_NE(eight.p, nullptr);
        unsigned char rgb[768];
        // The expected index is searched among these entries only. The palette read next always
        // has 256, including the black ones after the colours kept.
        const int entries = winbmp_searchable_palette_entries(eight);
        ASSERT_EQ(winbmp_get_palette(eight, rgb), 256);
        // Stored indices are compared, not colours: if two entries hold the same colour, reading
        // the pixel would not show that the later one had been chosen.
        const unsigned char *pixels = eight.p + winbmp_fields::i32(eight.p, winbmp_fields::at_data_offset);
        const auto row = winbmp_fields::row_bytes(c.width, 8);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                auto [r, g, b] = pixel(deep, x, y);
                // The search uses the full colour of the 24-bit source, not its 5-6-5 form, so two
                // source colours that share a 5-6-5 value may end at different entries.
                ASSERT_EQ(pixels[row * y + x], palette_find_nearest_index(rgb, entries, r, g, b)) << x << "," << y;
            }
    }
}

// A reduction depends on its picture alone, whatever pictures were reduced before it.
TEST_F(Winbmp, AReductionIsTheSameAfterOthers) {
    // Hands back a bare image which the caller must own. The seed and the size settle the whole
    // picture.
    auto picture = [](int width, int height, int seed) {
        unsigned char *deep = winbmp_init_bitmap(width, height, 24);
        std::mt19937 random(static_cast<unsigned>(seed));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                winbmp_set_pixel(deep, x, y, static_cast<int>(random() % 256), x * 7 % 256, static_cast<int>(random() % 64));
        return deep;
    };
    // Copies the complete 8-bit file into a string before the image is freed. The length is passed
    // on because the bytes include zeros, at which a plain C string would end.
    auto reduced = [](const unsigned char *deep) {
        owned eight(winbmp_convert_24bit_to_8bit(deep));
        EXPECT_NE(eight.p, nullptr);
        return eight.p ? std::string(reinterpret_cast<const char *>(eight.p), static_cast<std::size_t>(winbmp_get_file_size(eight)))
                       : std::string();
    };
    owned first(picture(16, 16, 1)), other(picture(40, 30, 2));
    const std::string alone = reduced(first);
    // The picture between the two runs is larger, 1200 pixels against 256, and has other colours,
    // so tables left filled from it would alter the last result.
    reduced(other);
    EXPECT_EQ(reduced(first), alone);
}

TEST_F(Winbmp, ReductionOfThreeColoursGivesThreeWithTheMostFrequentFirst) {
    owned deep(winbmp_init_bitmap(3, 2, 24));
    // The counts are 3, 2 and 1, so the order by frequency is clear, without ties.
    const colour colours[] = {{200, 100, 50}, {9, 9, 9}, {200, 100, 50}, {255, 255, 255}, {200, 100, 50}, {9, 9, 9}};
    for (int i = 0; i < 6; ++i) winbmp_set_pixel(deep, i % 3, i / 3, std::get<0>(colours[i]), std::get<1>(colours[i]),
                                                 std::get<2>(colours[i]));
    owned eight(winbmp_convert_24bit_to_8bit(deep));
    ASSERT_NE(eight.p, nullptr);
    EXPECT_EQ(winbmp_get_colors_important(eight), 3);
    unsigned char rgb[768];
    // The first nine bytes are the three colours in use, in order of frequency. For example, 50
    // becomes (50 + 4) / 8 = 6 and then 6 * 8 = 48.
    winbmp_get_palette(eight, rgb);
    // Rounded to 5-6-5 and back: (200, 100, 50) -> (200, 100, 48); (9, 9, 9) -> (8, 8, 8); white -> top values.
    EXPECT_EQ(std::vector<int>(rgb, rgb + 9), (std::vector<int>{200, 100, 48, 8, 8, 8, 248, 252, 248}));
    // Pixel 3 of the list, white. Five bits end at 31 * 8 = 248 and six at 63 * 4 = 252, so white
    // does not come back as 255.
    EXPECT_EQ(pixel(eight, 0, 1), colour(248, 252, 248));
    EXPECT_EQ(pixel(eight, 2, 1), colour(8, 8, 8));
}

TEST_F(Winbmp, ResamplingAveragesTheCoveredArea) {
    owned deep(winbmp_init_bitmap(4, 2, 24));
    // Columns 0 and 1 have red 0 below and 100 above; columns 2 and 3 have 200 below and 250
    // above.
    for (int x = 0; x < 4; ++x) {
        winbmp_set_pixel(deep, x, 0, x < 2 ? 0 : 200, 0, 0);
        winbmp_set_pixel(deep, x, 1, x < 2 ? 100 : 250, 0, 0);
    }
    owned half(winbmp_create_resampled(deep, 2, 1));
    ASSERT_NE(half.p, nullptr);
    // Each target pixel covers a 2 x 2 block: (0 + 0 + 100 + 100) / 4 = 50, and on the right (200
    // + 200 + 250 + 250) / 4 = 225.
    EXPECT_EQ(pixel(half, 0, 0), colour(50, 0, 0));
    EXPECT_EQ(pixel(half, 1, 0), colour(225, 0, 0));
    owned one(winbmp_create_resampled(deep, 1, 1));
    // The mean is 137.5, but the covered span stops 0.00001 short of the last column, which is brighter.
    EXPECT_EQ(pixel(one, 0, 0), colour(137, 0, 0));
    owned bigger(winbmp_create_resampled(deep, 8, 6));
    // Enlarged 2 times across and 3 times up, each corner pixel lies wholly within one source
    // pixel and keeps its colour.
    EXPECT_EQ(pixel(bigger, 7, 5), colour(250, 0, 0));
    EXPECT_EQ(pixel(bigger, 0, 0), colour(0, 0, 0));

    owned eight(winbmp_load_file(vxtest::fixture("pictures/palette8_topdown_v5.bmp").c_str()));
    owned eight_big(winbmp_create_resampled(eight, 6, 4));
    ASSERT_NE(eight_big.p, nullptr);
    EXPECT_EQ(winbmp_get_bits_per_pixel(eight_big), 8);
    // Column 5 of 6 and the bottom row fall in source pixel (2, 0), the green one. An 8-bit
    // picture stays at 8 bits.
    EXPECT_EQ(pixel(eight_big, 5, 0), colour(0, 255, 0));
    vxtest::captured_reports reports;
    int r, g, b;
    EXPECT_EQ(jbm_get_resampled_index(0, 0, 0, 1, deep, &r, &g, &b), -1);
    EXPECT_EQ(reports.text(), "jbm_get_resampled_index: bad params\n");
}

TEST_F(Winbmp, GreyPicturesTakeTheColoursOfTheMap) {
    owned deep(winbmp_init_bitmap(3, 1, 24));
    winbmp_set_pixel(deep, 0, 0, 0, 0, 0);
    winbmp_set_pixel(deep, 1, 0, 100, 100, 100);
    winbmp_set_pixel(deep, 2, 0, 200, 200, 200);
    // With no map given, the library's own colours are used. The greys run from 0 to 200, so 100
    // lies at 100 / 200 * 4 = 2, the third of the five colours.
    ASSERT_EQ(winbmp_gray2colors(deep, nullptr, 5), 0);
    EXPECT_EQ(pixel(deep, 0, 0), colour(15, 30, 15));
    EXPECT_EQ(pixel(deep, 1, 0), colour(249, 172, 50)) << "the middle grey lands on the middle colour";
    EXPECT_EQ(pixel(deep, 2, 0), colour(255, 255, 255));
    int r, g, b;
    const unsigned char map[] = {0, 0, 0, 100, 200, 50};
    // The grey value is followed by the greatest and then the least grey. 30 of 120 is a quarter
    // of the way from (0, 0, 0) to (100, 200, 50).
    ASSERT_EQ(transform_gray_to_map_colors(30, 120, 0, map, 2, &r, &g, &b), 0);
    EXPECT_EQ(colour(r, g, b), colour(25, 50, 13));  // a quarter of the way; 12.5 rounds up
}

TEST_F(Winbmp, AUniformGreyPictureTakesTheFirstMapColour) {
    owned deep(winbmp_init_bitmap(2, 2, 24));
    // Least and greatest grey are both 90, so the span is 0 and a position in the map cannot be
    // had by dividing by it.
    for (int i = 0; i < 4; ++i) winbmp_set_pixel(deep, i % 2, i / 2, 90, 90, 90);
    const unsigned char map[] = {1, 2, 3, 250, 250, 250};
    ASSERT_EQ(winbmp_gray2colors(deep, map, 2), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pixel(deep, i % 2, i / 2), colour(1, 2, 3));
    vxtest::captured_reports reports;
    int r, g, b;
    // The greatest grey, 1, is below the least, 9. The next call has a good range but a map of no
    // colours.
    EXPECT_EQ(transform_gray_to_map_colors(5, 1, 9, map, 2, &r, &g, &b), -1);
    EXPECT_EQ(transform_gray_to_map_colors(5, 9, 1, map, 0, &r, &g, &b), -1);
    owned eight(winbmp_init_bitmap(1, 1, 8));
    EXPECT_EQ(winbmp_gray2colors(eight, map, 2), -1);
    EXPECT_EQ(reports.text(), "transform_gray_to_map_colors: bad params\ntransform_gray_to_map_colors: bad params\n"
                              "winbmp_gray2colors: \bad params - not a 24bit format bitmap. insted we got 8 bit per "
                              "pixel format\n");
}

TEST_F(Winbmp, CuttingIntoTilesLimitsResamplesAndNumbersThem) {
    owned deep(winbmp_init_bitmap(100, 60, 24));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) winbmp_set_pixel(deep, x, y, x < 64 ? 10 : 240, 59 - y, 0);  // g: row from the top
    ASSERT_EQ(winbmp_write_file("big.bmp", deep), 0);
    // The result is the number of tiles written, so a folder that does not exist shows as 0.
    ASSERT_EQ(winbmp_image_cutter("big.bmp", 64, 64, "out/tile.bmp", 0), 0) << "no folder out/: nothing written";
    // The tile height is cut to the picture's 60 and the width of 100 splits into 64 and 36, which
    // makes one row of two tiles. Numbers start at 1 and go in before the extension.
    ASSERT_EQ(winbmp_image_cutter("big.bmp", 64, 64, "tile.bmp", 0), 2);
    owned first(winbmp_load_file("tile_1.bmp")), second(winbmp_load_file("tile_2.bmp"));
    ASSERT_NE(first.p, nullptr);
    ASSERT_NE(second.p, nullptr);
    EXPECT_EQ(winbmp_get_width(first), 64);
    EXPECT_EQ(winbmp_get_height(first), 60);
    EXPECT_EQ(winbmp_get_width(second), 64) << "the 36-pixel strip resampled to the tile width";
    EXPECT_EQ(winbmp_get_height(second), 60);
    EXPECT_EQ(pixel(first, 0, 59), colour(10, 0, 0));
    // The red of 240 shows that the strip starts at column 64, and green 59 - 0 = 59 that y 0 is
    // still the bottom row.
    EXPECT_EQ(pixel(second, 63, 0), colour(240, 59, 0));

    // Two columns by two rows. The name has no extension here and still gives small_4.bmp; the
    // last argument asks for 8-bit tiles.
    ASSERT_EQ(winbmp_image_cutter("big.bmp", 50, 30, "small", 1), 4);
    owned last(winbmp_load_file("small_4.bmp"));
    ASSERT_NE(last.p, nullptr);
    EXPECT_EQ(winbmp_get_bits_per_pixel(last), 8);
    // The bottom row has green 59, which becomes (59 + 2) / 4 = 15 and then 60; red 240 is a
    // multiple of 8 and stays.
    EXPECT_EQ(pixel(last, 49, 0), colour(240, 60, 0)) << "bottom right, through 5-6-5";

    vxtest::captured_reports reports;
    // Both sizes exceed the picture here, while a height of 64 alone was accepted above and
    // limited.
    EXPECT_EQ(winbmp_image_cutter("big.bmp", 101, 61, "x", 0), 0);
    EXPECT_EQ(winbmp_image_cutter("big.bmp", 0, 10, "x", 0), 0);
    EXPECT_EQ(winbmp_image_cutter("missing.bmp", 10, 10, "x", 0), 0);
    // Messages are counted one by one instead of comparing the whole text, so reports from other
    // functions along the way do not matter.
    EXPECT_EQ(reports.count("winbmp_image_cutter: the fraction size given is bigget than the image itself ! Nothing "
                            "is done\n"), 1);
    EXPECT_EQ(reports.count("winbmp_image_cutter: bad input parameters\n"), 1);
    EXPECT_EQ(reports.count("winbmp_image_cutter: failed to load file\n"), 1);
}

TEST(Rgb565, RoundsAndLimitsEachChannel) {
    // Rounding alone would give (255 + 4) / 8 = 32, one more than five bits hold, so each channel
    // must be limited to its top value.
    EXPECT_EQ(rgb_to_565_rounded(255, 255, 255), 0xFFFF);
    // Red (4 + 4) / 8 = 1 and green (2 + 2) / 4 = 1, but blue (3 + 4) / 8 = 0. The next line shows
    // the reverse: red and green just miss and blue just rounds up.
    EXPECT_EQ(rgb_to_565_rounded(4, 2, 3), (1 << 11) | (1 << 5));
    EXPECT_EQ(rgb_to_565_rounded(3, 1, 4), 1);
    int r, g, b;
    rgb_from_565(0xFFFF, &r, &g, &b);
    EXPECT_EQ(colour(r, g, b), colour(248, 252, 248));
}

}  // namespace
