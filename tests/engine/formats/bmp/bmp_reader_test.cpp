// BMP files from outside: every header field is checked against the bytes really there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/captured_reports.h"
#include "core/memory/alloc.h"
#include "formats/bmp/winbmp.h"

namespace {

// Feeds the BMP loader bytes altered in memory and checks that it either refuses them with a null
// result and a report or returns an image whose size and pixels can be read. Each test starts from
// a stored picture read into a vector of its own, so damage done for one case does not reach the
// next. put32 and put16 overwrite single header fields, and an image that loads belongs to the
// test, which releases it with j_free.
std::vector<unsigned char> fixture_bytes(const char *name) {
    std::string s = vxtest::read_file(vxtest::fixture(std::string("pictures/") + name));
    return {s.begin(), s.end()};
}

// Copies byte by byte because header fields such as the one at 18 are not aligned for a 32-bit
// write. The caller must make sure that four bytes exist from that offset on.
void put32(std::vector<unsigned char> &b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }
void put16(std::vector<unsigned char> &b, std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); }

// The function changes the bytes in place and may also shorten them; the text names the case when
// a check fails.
struct hostile_case {
    const char *what;
    void (*spoil)(std::vector<unsigned char> &);
};

// The offsets are those of the BMP headers: 10 data offset, 14 info header size, 18 width, 22
// height, 28 bits per pixel, 30 compression. 0xFFFFFFFB is -5 as a signed width, and 0x80000000 is
// a height whose negation does not fit in 32 bits. A data offset of 20 falls inside the info
// header, which starts at 14.
const hostile_case refused[] = {
    {"empty", [](auto &b) { b.clear(); }},
    {"no signature", [](auto &b) { b[0] = 'X'; }},
    {"cut inside the info header", [](auto &b) { b.resize(30); }},
    {"last pixel row cut short", [](auto &b) { b.pop_back(); }},
    {"run-length compressed", [](auto &b) { put32(b, 30, 1); }},
    {"16 bits", [](auto &b) { put16(b, 28, 16); }},
    {"1 bit", [](auto &b) { put16(b, 28, 1); }},
    {"width 0", [](auto &b) { put32(b, 18, 0); }},
    {"negative width", [](auto &b) { put32(b, 18, 0xFFFFFFFB); }},
    {"height 0", [](auto &b) { put32(b, 22, 0); }},
    {"most negative height", [](auto &b) { put32(b, 22, 0x80000000u); }},
    {"height beyond the data", [](auto &b) { put32(b, 22, 4); }},
    {"huge width", [](auto &b) { put32(b, 18, 0x7FFFFFFF); }},
    {"data offset past the end", [](auto &b) { put32(b, 10, 0xFFFFFFF0u); }},
    {"data offset inside the headers", [](auto &b) { put32(b, 10, 20); }},
    {"info header larger than the file", [](auto &b) { put32(b, 14, 0x40000000); }},
    {"info header of 12 bytes", [](auto &b) { put32(b, 14, 12); }},
};

TEST(BmpReader, RefusesBrokenFilesWithAReportAndNeverReadsPastThem) {
    vxtest::scratch_home home;
    for (const hostile_case &c : refused) {
        std::vector<unsigned char> bytes = fixture_bytes("colour24.bmp");
        ASSERT_FALSE(bytes.empty());
        c.spoil(bytes);
        // An exact-size copy, so a read past the end is a read past the block.
        std::vector<unsigned char> exact(bytes);
        // Made anew for each case, so the count of exactly one report belongs to this load alone.
        // The name passed to the loader is the prefix searched for.
        vxtest::captured_reports reports;
        EXPECT_EQ(winbmp_load_from_memory(exact.data(), exact.size(), "reader"), nullptr) << c.what;
        EXPECT_EQ(reports.count("reader: "), 1) << c.what << ": " << reports.text();
    }
}

TEST(BmpReader, ReadsTopDownRowsAndLargerHeadersCorrectly) {
    // Rows stored top first, behind a 124-byte info header.
    std::vector<unsigned char> v5 = fixture_bytes("palette8_topdown_v5.bmp");
    unsigned char *a = winbmp_load_from_memory(v5.data(), v5.size(), "reader");
    ASSERT_NE(a, nullptr);
    // The height comes back positive although top-down files store it negative, and pixel rows
    // count from the bottom, so y 1 is the top row here.
    EXPECT_EQ(winbmp_get_height(a), 2);
    int r, g, b;
    winbmp_get_pixel(a, 0, 1, &r, &g, &b);  // top left
    EXPECT_EQ(r, 255);
    winbmp_get_pixel(a, 0, 0, &r, &g, &b);  // bottom left
    EXPECT_EQ(b, 30);
    j_free(a);
}

TEST(BmpReader, APaletteShorterThanDeclaredLeavesTheRestBlack) {
    vxtest::scratch_home home;
    std::vector<unsigned char> bytes = fixture_bytes("palette8_topdown_v5.bmp");
    put32(bytes, 46, 200);  // 200 colours declared, 4 stored before the pixels
    // The palette starts after the 14-byte file header and the 124-byte info header. Entries are
    // four bytes with red third, so this is the red of entry 3, found at rgb[9] after loading.
    bytes[14 + 124 + 4 * 3 + 2] = 99;
    // A pixel that names entry 7, past the stored palette.
    bytes[bytes.size() - 8] = 7;
    unsigned char *image = winbmp_load_from_memory(bytes.data(), bytes.size(), "reader");
    ASSERT_NE(image, nullptr);
    // Room for 256 colours of three bytes. It is not cleared, so the zeros checked below must come
    // from the call itself: entry 4 is the first one not stored, and entry 200 lies just past the
    // declared count.
    unsigned char rgb[768];
    winbmp_get_palette(image, rgb);
    EXPECT_EQ(rgb[9], 99) << "entry 3 as stored";
    EXPECT_EQ(rgb[3 * 4], 0);
    EXPECT_EQ(rgb[3 * 200 + 1], 0);
    int r, g, b;
    EXPECT_EQ(winbmp_get_pixel(image, 0, 0, &r, &g, &b), 0);
    j_free(image);
}

TEST(BmpReader, SurvivesRandomDamage) {
    vxtest::scratch_home home;
    // A fixed seed makes each run damage the same bytes, so a failure can be repeated.
    std::mt19937 random(5421);
    int loaded = 0;
    for (const char *name : {"colour24.bmp", "palette8_topdown_v5.bmp"}) {
        const std::vector<unsigned char> original = fixture_bytes(name);
        for (int round = 0; round < 3000; ++round) {
            std::vector<unsigned char> bytes = original;
            int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
            // About one round in four also cuts the file, possibly down to nothing.
            if (random() % 4 == 0) bytes.resize(random() % bytes.size());
            vxtest::captured_reports quiet;
            unsigned char *image = winbmp_load_from_memory(bytes.data(), bytes.size(), "reader");
            // Refusing a damaged file is a valid outcome; only an image that loads has to hold up,
            // up to its far corner pixel.
            if (!image) continue;
            ++loaded;
            int width = winbmp_get_width(image), height = winbmp_get_height(image);
            ASSERT_GE(width, 1);
            ASSERT_GE(height, 1);
            int r, g, b;
            EXPECT_EQ(winbmp_get_pixel(image, width - 1, height - 1, &r, &g, &b), 0);
            j_free(image);
        }
    }
    // Without this a loader that refused everything would pass, since the checks in the loop would
    // not run.
    EXPECT_GT(loaded, 0);
}

}  // namespace
