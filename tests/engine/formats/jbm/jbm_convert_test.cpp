// BMP pictures to .jbm/.clr pairs and back, and the background filter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/alloc.h"
#include "formats/bmp/winbmp.h"
#include "formats/jbm/jbm_convert.h"
#include "jbm_test_files.h"
#include "support/captured_reports.h"

namespace {

using jbmtest::bytes;

// The framework builds a new fixture object for each test, and home with it, so names used again
// in later tests, such as p.bmp, start afresh.
class JbmConvert : public ::testing::Test {
protected:
    vxtest::scratch_home home;
};

// The BMP palette of write_bmp8 as .clr entries (blue, green, red).
void expect_bgr_of_index(const bytes &clr, int entry, int index) {
    // A .clr file is a two-byte colour count and then three bytes a colour, so entry 1 starts at
    // byte 5. The size is asserted before the reads; a failed assertion leaves only this helper,
    // and the calling test goes on.
    const std::size_t at = 2 + 3 * static_cast<std::size_t>(entry);
    ASSERT_GE(clr.size(), at + 3);
    EXPECT_EQ(clr[at], index / 2) << "blue of entry " << entry;
    EXPECT_EQ(clr[at + 1], 255 - index) << "green of entry " << entry;
    EXPECT_EQ(clr[at + 2], index) << "red of entry " << entry;
}

TEST_F(JbmConvert, RowsComeTopFirstAndTheMostUsedColourBecomesZero) {
    // Stored rows: bottom 5, 5, 7; top 5, 9, 9.
    ASSERT_TRUE(jbmtest::write_bmp8("wall.bmp", 3, 2, {5, 5, 7, 5, 9, 9}));
    ASSERT_EQ(bmp2jbmx("wall.bmp", "out/../wall.jbm", nullptr), -1);  // no folder "out"
    ASSERT_EQ(bmp2jbmx("wall.bmp", "wall.jbm", nullptr), 0);
    // Eight header bytes come first, with the width in bytes 2 and 3 and the height in bytes 4 and
    // 5, low byte first. Index 5 is used three times, 9 twice and 7 once, so they become 0, 1 and
    // 2. The top row 5, 9, 9 is written first as 0, 1, 1, then the bottom row 5, 5, 7 as 0, 0, 2.
    EXPECT_EQ(jbmtest::read("wall.jbm"), (bytes{7, 0, 3, 0, 2, 0, 0, 0, 0, 1, 1, 0, 0, 2}));
    const bytes clr = jbmtest::read("wall.clr");
    ASSERT_EQ(clr.size(), 2u + 9u);
    EXPECT_EQ(clr[0], 3);
    EXPECT_EQ(clr[1], 0);
    // The colours must be reordered in step with the pixels, or the picture would change its
    // colours: entry 0 holds what was index 5, which is blue 2, green 250, red 5.
    expect_bgr_of_index(clr, 0, 5);
    expect_bgr_of_index(clr, 1, 9);
    expect_bgr_of_index(clr, 2, 7);
}

TEST_F(JbmConvert, EqualUseKeepsPaletteOrderAndUnusedColoursAreDropped) {
    ASSERT_TRUE(jbmtest::write_bmp8("a.bmp", 4, 1, {200, 3, 200, 3}));
    ASSERT_EQ(bmp2jbmx("a.bmp", "a.jbm", nullptr), 0);
    // Both colours are used twice, so the lower palette index goes first: 3 becomes 0 and 200
    // becomes 1, although 200 is met first in the row.
    EXPECT_EQ(jbmtest::read("a.jbm"), (bytes{7, 0, 4, 0, 1, 0, 0, 0, 1, 0, 1, 0}));
    const bytes clr = jbmtest::read("a.clr");
    ASSERT_EQ(clr.size(), 8u);
    expect_bgr_of_index(clr, 0, 3);
    expect_bgr_of_index(clr, 1, 200);
}

TEST_F(JbmConvert, APixelPastAShortBmpPaletteIsBlack) {
    // 2 x 1, 8 bits, a palette of 2 entries; the second pixel is index 5.
    bytes bmp(62 + 4, 0);
    // Writes the low n bytes of v at the given offset, lowest byte first, as BMP fields are
    // stored.
    const auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bmp[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    bmp[0] = 'B', bmp[1] = 'M';
    // In order: file size 66, pixel data at 62, info header of 40 bytes, width 2, height 1, one
    // plane, 8 bits a pixel.
    put(2, 66, 4), put(10, 62, 4), put(14, 40, 4), put(18, 2, 4), put(22, 1, 4), put(26, 1, 2), put(28, 8, 2);
    put(46, 2, 4);  // colours used
    put(58, 10 | 20 << 8 | 30 << 16, 4);  // entry 1: blue 10, green 20, red 30
    bmp[62] = 1, bmp[63] = 5;
    ASSERT_TRUE(jbmtest::write("short.bmp", bmp));
    ASSERT_EQ(bmp2jbmx("short.bmp", "short.jbm", nullptr), 0);
    EXPECT_EQ(jbmtest::read("short.jbm"), (bytes{7, 0, 2, 0, 1, 0, 0, 0, 0, 1}));
    // Two colours are counted although the palette holds no index 5. Each is used once, so index 1
    // stays ahead of 5, whose entry is written as three zeros.
    EXPECT_EQ(jbmtest::read("short.clr"), (bytes{2, 0, 10, 20, 30, 0, 0, 0}));
}

TEST_F(JbmConvert, A24BitPictureIsReducedFirst) {
    const unsigned char rgb[] = {255, 0, 0, 0, 0, 255, 255, 0, 0};  // top row first
    // The caller owns the returned image block and gives it back with j_free.
    unsigned char *image = winbmp_init_bitmap_using_rgb24_buffer(3, 1, rgb);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(winbmp_write_file("c.bmp", image), 0);
    j_free(image);
    ASSERT_EQ(bmp2jbmx("c.bmp", "c.jbm", nullptr), 0);
    EXPECT_EQ(jbmtest::read("c.jbm"), (bytes{7, 0, 3, 0, 1, 0, 0, 0, 0, 1, 0}));
    // Red, used twice, is entry 0, and blue is entry 1, each stored blue first. The reduction
    // turns 255 into 248, which is 255 with its low three bits cleared.
    EXPECT_EQ(jbmtest::read("c.clr"), (bytes{2, 0, 0, 0, 248, 248, 0, 0}));
}

TEST_F(JbmConvert, BadPicturesAndNamesAreRefusedAndWriteNothing) {
    ASSERT_TRUE(std::filesystem::create_directory("in"));
    ASSERT_TRUE(jbmtest::write_bmp8("in/ok.bmp", 2, 1, {1, 2}));
    // 65536 is one more than the two-byte width field of a .jbm header can hold.
    ASSERT_TRUE(jbmtest::write_bmp8("in/wide.bmp", 65536, 1, {}));
    ASSERT_TRUE(jbmtest::write_text("in/text.bmp", "not a picture"));
    struct {
        const char *bmp, *jbm, *report;
    } cases[] = {
        {"in/ok.bmp", "a.jb", "bmp2jbmx: output file name is too short minimum length\n"},
        {"in/missing.bmp", "in/out.jbm", "winbmp_load_file: "},
        {"in/text.bmp", "in/out.jbm", "not a BMP file"},
        {"in/wide.bmp", "in/out.jbm",
         "bmp2jbmx: in/wide.bmp is too large for a jbm file (65536 x 1; at most 65535 a side)\n"},
    };
    // The listing is taken once the inputs exist. Cases that name in/out.jbm would show a partial
    // .jbm or .clr here as an extra file.
    const auto before = jbmtest::files_in("in");
    for (const auto &c : cases) {
        jbmtest::report_counter reports;
        EXPECT_EQ(bmp2jbmx(c.bmp, c.jbm, nullptr), -1) << c.bmp;
        EXPECT_NE(reports.text().find(c.report), std::string::npos) << reports.text();
        // One failure gives one report: a caller must not add a second message to that of the
        // function that failed.
        EXPECT_EQ(reports.calls(), 1) << reports.text();
    }
    EXPECT_EQ(jbmtest::files_in("in"), before);
}

TEST_F(JbmConvert, TheTwoArgumentFormWritesBesideThePicture) {
    ASSERT_TRUE(jbmtest::write_bmp8("Pic.BMP", 1, 1, {4}));
    // The array holds only file names, while the count passed below is one higher: 2 for a picture
    // alone, 3 for a picture and a filter file. A count of 1 therefore means no picture and is
    // refused.
    const char *plain[] = {"Pic.BMP"};
    vxtest::captured_reports reports;
    EXPECT_EQ(bmp2jbmt(1, plain), -1);
    EXPECT_EQ(reports.text(), "bmp2jbmt: An error was ditected\n");
    EXPECT_EQ(bmp2jbmt(2, plain), 0);
    // The extension is replaced whatever its case, and the rest of the name keeps its spelling.
    EXPECT_EQ(jbmtest::read("Pic.jbm"), (bytes{7, 0, 1, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(jbmtest::read("Pic.clr").size(), 5u);
    const char *filtered[] = {"Pic.BMP", "Pic.flt"};
    EXPECT_EQ(bmp2jbmt(3, filtered), 0);
    EXPECT_TRUE(vxtest::file_exists("Pic.flt"));
}

TEST_F(JbmConvert, JbmToBmpPadsRowsToFourBytesAndThePaletteTo256) {
    const bytes jbm = jbmtest::jbm_file(3, 2, {0, 1, 2, 2, 1, 0});
    // The triples are given red first; the BMP palette checked below holds the same colours blue
    // first.
    const bytes clr = jbmtest::clr_file({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
    ASSERT_EQ(jbm2bmp(jbm.data(), jbm.size(), clr.data(), clr.size(), "out.bmp"), 0);
    const bytes bmp = jbmtest::read("out.bmp");
    // 1078 is 54 header bytes plus 256 palette entries of four bytes, and 8 is two rows of three
    // pixels, each padded to four.
    ASSERT_EQ(bmp.size(), 1078u + 8u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[10], 0x36);  // data offset 1078
    EXPECT_EQ(bmp[11], 0x04);
    EXPECT_EQ(bmp[28], 8);
    // Palette: blue, green, red, 0; unused entries zero.
    EXPECT_EQ(bytes(bmp.begin() + 54, bmp.begin() + 66), (bytes{30, 20, 10, 0, 60, 50, 40, 0, 90, 80, 70, 0}));
    EXPECT_EQ(bytes(bmp.begin() + 66, bmp.begin() + 1078), bytes(1012, 0));
    // Bottom row first, each padded with a zero to 4 bytes.
    EXPECT_EQ(bytes(bmp.begin() + 1078, bmp.end()), (bytes{2, 1, 0, 0, 0, 1, 2, 0}));

    // And back: the same pixels and colours.
    ASSERT_EQ(bmp2jbmx("out.bmp", "back.jbm", nullptr), 0);
    unsigned char *again = winbmp_load_file("out.bmp");
    ASSERT_NE(again, nullptr);
    int r, g, b;
    // Rows count from the bottom here, so y = 1 is the upper of the two rows. Its last pixel is
    // index 2, the colour (70, 80, 90), compared as the single number 708090.
    winbmp_get_pixel(again, 2, 1, &r, &g, &b);  // top right
    EXPECT_EQ(r * 10000 + g * 100 + b, 70 * 10000 + 80 * 100 + 90);
    j_free(again);
}

TEST_F(JbmConvert, JbmToBmpRefusesWhatItCannotWrite) {
    const bytes good = jbmtest::jbm_file(2, 1, {0, 0});
    const bytes clr = jbmtest::clr_file({{1, 2, 3}});
    // The count is stored low byte first, so the bytes 1, 1 mean 257, one more than a byte index
    // can address.
    bytes big_clr = {1, 1};  // 257 colours
    big_clr.resize(2 + 3 * 257);
    const bytes type10 = jbmtest::jbm_file(2, 1, {0, 0}, 10);
    // The header promises 2 x 2 pixels but only two follow. In the same way short_clr announces
    // two colours and holds one.
    const bytes short_jbm = jbmtest::jbm_file(2, 2, {0, 0});
    const bytes short_clr = {2, 0, 1, 2, 3};
    struct {
        const bytes *jbm, *clr;
        const char *report;
    } cases[] = {
        {&type10, &clr, "jbm2bmp: unsupported jbm type\n"},
        {&good, &big_clr, "jbm2bmp: bad clr file. more then 256 colors\n"},
        {&short_jbm, &clr, "jbm2bmp: the jbm or clr image is shorter than its header says\n"},
        {&good, &short_clr, "jbm2bmp: the jbm or clr image is shorter than its header says\n"},
    };
    for (const auto &c : cases) {
        vxtest::captured_reports reports;
        EXPECT_EQ(jbm2bmp(c.jbm->data(), c.jbm->size(), c.clr->data(), c.clr->size(), "x.bmp"), -1);
        EXPECT_EQ(reports.text(), c.report);
    }
    // Every case names the same output, so one check after the loop covers them all.
    EXPECT_FALSE(vxtest::file_exists("x.bmp"));
}

// ---- the filter ----

TEST_F(JbmConvert, AMissingFilterFileIsMadeWithTheTopRightColourAndAnExistingOneIsKept) {
    // Stored rows: bottom 1, 2; top 3, 40. The top right pixel is index 40: (40, 215, 20).
    ASSERT_TRUE(jbmtest::write_bmp8("p.bmp", 2, 2, {1, 2, 3, 40}));
    ASSERT_EQ(bmp2jbmx("p.bmp", "p.jbm", "p.flt"), 0);
    // The first line is the background as blue, green, red, the second its threshold. Each further
    // line is a pair, a neighbour count and the threshold that goes with it.
    EXPECT_EQ(vxtest::read_file("p.flt"),
              "20\t 215\t 40\n20000\n8\t 1000000\n6\t 22000\n3\t 24000\n6\t 28000\n8\t 1000000\n");
    ASSERT_TRUE(jbmtest::write_text("q.FLT", "1 2 3\n0\n"));
    ASSERT_EQ(bmp2jbmx("p.bmp", "p.jbm", "q.flt"), 0);
    EXPECT_EQ(vxtest::read_file("q.FLT"), "1 2 3\n0\n");
    // The existing file is found although its extension differs in case, so no second one is made
    // beside it.
    EXPECT_FALSE(vxtest::file_exists("q.flt"));
    // A file that is already there counts as success and is not overwritten: the colour stays 20,
    // 215, 40 and does not become 1, 2, 3.
    EXPECT_EQ(write_filter_file(1, 2, 3, "p.flt"), 0);
    EXPECT_EQ(vxtest::read_file("p.flt").substr(0, 11), "20\t 215\t 40");
}

TEST_F(JbmConvert, ABadFilterFileIsReportedAndThePictureConvertedUnfiltered) {
    ASSERT_TRUE(jbmtest::write_bmp8("p.bmp", 3, 1, {10, 11, 12}));
    ASSERT_TRUE(jbmtest::write_text("p.flt", "0 0 0\nlots\n"));
    vxtest::captured_reports reports;
    ASSERT_EQ(bmp2jbmx("p.bmp", "p.jbm", "p.flt"), 0);
    // The bad second line is reported once, yet the conversion still returns 0.
    EXPECT_EQ(reports.count("bmp2jbm_filter: "), 1) << reports.text();
    EXPECT_EQ(jbmtest::read("p.clr")[0], 3);  // all three colours kept
    EXPECT_EQ(vxtest::read_file("p.flt"), "0 0 0\nlots\n");
}

TEST(JbmFilter, ParsesTheColourTheThresholdAndThePairs) {
    // Accepted text has exactly three colour values from 0 to 255, then a threshold, then any
    // complete pairs. Both line endings, a blank last line and a missing final newline are
    // allowed; half a pair, a word or a number too large to hold fails the whole text.
    struct {
        const char *text;
        bool ok;
        int pairs;
    } cases[] = {
        {"20\t 215\t 40\n20000\n8\t 1000000\n6\t 22000\n", true, 2},
        {"1 2 3\r\n5\r\n\r\n", true, 0},
        {"1 2 3\n5", true, 0},
        {"", false, 0},
        {"1 2\n5\n", false, 0},
        {"1 2 3 4\n5\n", false, 0},
        {"-1 2 3\n5\n", false, 0},
        {"1 256 3\n5\n", false, 0},
        {"25555 555522 5\r\n300", false, 0},
        {"1 2 3\n", false, 0},
        {"1 2 3\n5\n8\n", false, 0},
        {"1 2 3\n5\n8 x\n", false, 0},
        {"1 2 3\n99999999999999999999\n", false, 0},
    };
    for (const auto &c : cases) {
        jbm_filter_settings s;
        EXPECT_EQ(jbm_filter_parse(c.text, std::strlen(c.text), s), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(static_cast<int>(s.neighbours.size()), c.pairs) << c.text;
        }
    }
    std::string many = "1 2 3\n5\n";
    for (int i = 0; i < 300; ++i) many += "1 1\n";
    jbm_filter_settings s;
    EXPECT_FALSE(jbm_filter_parse(many.data(), many.size(), s)) << "more lines than any filter needs";
}

TEST(JbmFilter, NearColoursAndSurroundedFringePixelsBecomeTheBackground) {
    // Palette entries (blue, green, red, 0): 0 white background, 1 near white, 2 grey, 3 black.
    unsigned char palette[256 * 4] = {};
    // Distances are sums of squared channel differences: white to near white is 3 x 5 x 5 = 75,
    // grey to near white 3 x 100 x 100 = 30000.
    const unsigned char entries[] = {255, 255, 255, 0, 250, 250, 250, 0, 150, 150, 150, 0, 0, 0, 0, 0};
    std::memcpy(palette, entries, sizeof entries);
    // 4 x 4 (rows as visited).
    unsigned char pixels[] = {
        0, 1, 0, 0,  //
        0, 2, 2, 3,  //
        0, 0, 3, 0,  //
        2, 0, 0, 0,  //
    };
    jbm_filter_settings s;
    s.blue = s.green = s.red = 240;  // the entry in use nearest to it is 1 (250)
    s.threshold = 100;               // entry 0 lies 75 from entry 1: it becomes 1
    // The two lists run in parallel, one neighbour pass for each index. Passes change the pixels
    // in place, so a pixel already turned into background counts for those visited after it: (2,
    // 1) would otherwise have only five.
    s.neighbours = {6};
    s.thresholds = {30001};          // grey lies 30000 from entry 1, black 187500
    ASSERT_EQ(jbm_filter_apply(pixels, 4, 4, palette, s), 0);
    const unsigned char expected[] = {
        1, 1, 1, 1,  //
        1, 1, 1, 3,  // (2, 1) has 6 background neighbours only because (1, 1) changed just before
        1, 1, 3, 1,  // black is too far from the background
        2, 1, 1, 1,  // borders are never changed by the neighbour passes
    };
    EXPECT_EQ(bytes(pixels, pixels + 16), bytes(expected, expected + 16));
    vxtest::captured_reports reports;
    // A picture without width is refused with a report.
    EXPECT_EQ(jbm_filter_apply(pixels, 0, 4, palette, s), -1);
    EXPECT_EQ(reports.text(), "filter failed\n");
}

}  // namespace
