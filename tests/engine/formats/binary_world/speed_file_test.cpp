// The bytes of the speed database file: exact layout, and a file checked whole before use.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/binary_world/speed_file.h"
#include "support/scratch_dir.h"

namespace {

using namespace bwf;

// Checks the layout of the speed file byte by byte, then that damaged files are refused and that a
// file on disk reads back. All three tests start from the value built here, which put_speed_file
// turns into bytes and get_speed_file parses again. The front and back lists share node id 3, so
// only the back flag tells them apart. Nine polygons need a bit string of two bytes, which makes
// the padding of the last byte part of the test.
speed_file nine_polygons() {
    speed_file f;
    f.signature[0] = 9, f.signature[1] = 36, f.signature[2] = 1.5, f.signature[3] = -2;
    f.polygon_count = 9;
    speed_list front;
    front.node_id = 3;
    speed_record r;
    r.xyz[0] = 1, r.xyz[1] = 2, r.xyz[2] = 3;
    r.bits = {0xff, 0x01};
    front.records = {r, r};
    speed_list back;
    back.node_id = 3;
    back.back = true;
    back.records = {r};
    f.lists = {front, back};
    return f;
}

TEST(SpeedFile, ExactBytes) {
    const speed_file f = nine_polygons();
    EXPECT_EQ(f.bits_bytes(), 2);
    std::vector<std::uint8_t> b;
    put_speed_file(b, f);
    // 48 bytes of header, 8 for each list's id and count, and 14 for each record (three floats and
    // two string bytes): 48 + 16 + 42 = 106.
    ASSERT_EQ(b.size(), 48u + 8 * 2 + (12 + 2) * 3);
    double signature0;
    std::memcpy(&signature0, b.data(), 8);
    EXPECT_EQ(signature0, 9);
    // Polygon count first and string size last, both little-endian; the string size at offset 44
    // is the field a refusal case below alters.
    const std::uint8_t counts[16] = {9, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(std::memcmp(b.data() + 32, counts, 16), 0);
    // The first list: node id 3, two records; then x = 1.0f and the two bytes of its string.
    const std::uint8_t first[8] = {3, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(std::memcmp(b.data() + 48, first, 8), 0);
    EXPECT_EQ(b[56 + 3], 0x3f);  // 1.0f = 0x3f800000
    EXPECT_EQ(b[56 + 12], 0xff);
    EXPECT_EQ(b[56 + 13], 0x01);
    // The back list's id carries bit 31.
    const std::size_t back_at = 48 + 8 + 2 * 14;
    // back_at is 84, past the first list's two records; id 3 with bit 31 set is stored as 03 00 00
    // 80.
    EXPECT_EQ(b[back_at], 3);
    EXPECT_EQ(b[back_at + 3], 0x80);

    speed_file read;
    std::string why;
    ASSERT_TRUE(get_speed_file(b.data(), b.size(), read, why)) << why;
    ASSERT_EQ(read.lists.size(), 2u);
    EXPECT_TRUE(read.lists[1].back);
    EXPECT_EQ(read.lists[1].node_id, 3);
    EXPECT_EQ(read.lists[0].records[1].bits, (std::vector<std::uint8_t>{0xff, 0x01}));
    EXPECT_EQ(read.signature[3], -2);
}

TEST(SpeedFile, FilesThatDoNotAddUpAreRefused) {
    std::vector<std::uint8_t> good;
    put_speed_file(good, nine_polygons());
    const struct {
        const char *what;
        void (*change)(std::vector<std::uint8_t> &);
    } cases[] = {
        {"one byte more", [](std::vector<std::uint8_t> &b) { b.push_back(0); }},
        {"one byte less", [](std::vector<std::uint8_t> &b) { b.pop_back(); }},
        {"string size not (N + 7) / 8", [](std::vector<std::uint8_t> &b) { b[44] = 3; }},
        {"negative polygon count", [](std::vector<std::uint8_t> &b) { b[35] = 0x80; }},
        {"records moved between lists", [](std::vector<std::uint8_t> &b) { b[52] = 3; }},
        {"an empty list", [](std::vector<std::uint8_t> &b) { b[52] = 0; }},
        {"header only", [](std::vector<std::uint8_t> &b) { b.resize(40); }},
    };
    for (const auto &c : cases) {
        // Each case damages a fresh copy, so a refusal comes from that one change alone.
        std::vector<std::uint8_t> b = good;
        c.change(b);
        speed_file f;
        std::string why;
        EXPECT_FALSE(get_speed_file(b.data(), b.size(), f, why)) << c.what;
    }
}

TEST(SpeedFile, SavedByTemporaryFileAndReadBack) {
    vxtest::scratch_dir dir;
    const std::string path = dir.file("w.VORNIX.speed");
    ASSERT_EQ(save_speed_file(path.c_str(), nine_polygons()), 0);
    speed_file f;
    std::string why;
    ASSERT_EQ(load_speed_file(path.c_str(), f, why), 0) << why;
    EXPECT_EQ(f.polygon_count, 9);
    // A missing file gives -1.
    EXPECT_EQ(load_speed_file(dir.file("missing.speed").c_str(), f, why), -1);
}

}  // namespace
