// The byte layout shared by the binary world writer and reader: header identity, the variable
// index widths and the polygon record with its optional fields.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/binary_world/binary_layout.h"

namespace {

using namespace bwf;

// The count itself has to fit in the width, not just the last zero-based index: 255 entries take 1
// byte and 256 already take 2. There is no 3-byte width, so 65536 goes straight to 4.
TEST(BinaryLayout, IndexWidthFollowsTheTableCount) {
    const struct {
        std::int64_t count;
        int width;
    } cases[] = {{0, 1}, {255, 1}, {256, 2}, {65535, 2}, {65536, 4}, {1000000, 4}};
    for (const auto &c : cases) EXPECT_EQ(index_width(c.count), c.width) << c.count;
}

// The name field is 8 bytes and must match as a whole up to its NUL: a longer word such as
// "vornixx" and a shorter one such as "vorn" both fail, while upper and lower case are equal.
TEST(BinaryLayout, HeaderNameIsCheckedWithoutCaseAndNeedsItsNul) {
    const struct {
        const char name[8];
        bool known;
    } cases[] = {
        {"vornix", true}, {"VorNix", true}, {"KELMAR", true}, {"kelmar", true},
        {"vornixx", false}, {"kelmars", false}, {"vorn", false}, {"", false},
    };
    for (const auto &c : cases) {
        header h;
        std::memcpy(h.bytes, c.name, 8);
        EXPECT_EQ(h.name_is_known(), c.known) << c.name;
    }
    header full;
    std::memcpy(full.bytes, "vornixAB", 8);  // no NUL within the field
    EXPECT_FALSE(full.name_is_known());
    header own;
    own.set_identity();
    EXPECT_TRUE(own.name_is_known());
    EXPECT_EQ(own.major(), 4);
    EXPECT_EQ(own.minor(), 6);
}

// set_section takes record size, count and offset in that order, but the slots in the header do
// not all follow it. Polygons keep the order, group names store the offset before the count, and
// settings store the count before the size, so the positions must come from the slot table.
TEST(BinaryLayout, SectionSlotsSitWhereTheHeaderTableSays) {
    header h;
    h.set_section(SECTION_POLYGONS, 100, 7, 400);
    EXPECT_EQ(h.get(0x18), 100);
    EXPECT_EQ(h.get(0x1c), 7);
    EXPECT_EQ(h.get(0x20), 400);
    h.set_section(SECTION_GROUP_NAMES, 11, 2, 300);  // byte size, offset, count in that order
    EXPECT_EQ(h.get(0x58), 11);
    EXPECT_EQ(h.get(0x5c), 300);
    EXPECT_EQ(h.get(0x60), 2);
    h.set_section(SECTION_SETTINGS, 92, 1, 900);  // count before size
    EXPECT_EQ(h.get(0x0c), 1);
    EXPECT_EQ(h.get(0x10), 92);
}

// Builds a record of n corners with point indices 0 to n - 1 and texture indices running 0, 1, 2
// in turn. The flags depend on the number of corners and so are set after the loop.
polygon_record corners(std::size_t n) {
    polygon_record r;
    for (std::size_t i = 0; i < n; ++i) {
        r.points.push_back(static_cast<std::uint32_t>(i));
        r.textures.push_back(static_cast<std::uint32_t>(i % 3));
    }
    EXPECT_TRUE(set_point_count_flags(r));
    return r;
}

// Three and four corners are told by a flag and cost no count. From 5 to 255 the count takes one
// byte, and from 256 on a flag announces a two-byte count.
TEST(BinaryLayout, PointCountIsStoredOnlyWhenTheFlagsDoNotSayIt) {
    index_widths w;
    w.point = 2;
    const struct {
        std::size_t points;
        std::uint32_t flags;
        std::size_t count_bytes;
    } cases[] = {{3, FLAG_THREE_POINTS, 0}, {4, FLAG_FOUR_POINTS, 0}, {5, 0, 1}, {255, 0, 1}, {256, FLAG_MANY_POINTS, 2}};
    for (const auto &c : cases) {
        polygon_record r = corners(c.points);
        EXPECT_EQ(r.flags, c.flags) << c.points;
        std::vector<std::uint8_t> bytes;
        byte_sink s(bytes);
        put_polygon(s, r, w);
        // 8 bytes hold mask and flags. Each corner takes 3 bytes here, 2 for the point index and 1
        // for the texture index, so 256 corners give 8 + 2 + 768 = 778.
        EXPECT_EQ(bytes.size(), 8 + c.count_bytes + c.points * 3) << c.points;
        EXPECT_EQ(bytes.size(), polygon_record_size(r, w));
        polygon_record back;
        byte_source in(bytes.data(), bytes.size());
        ASSERT_TRUE(get_polygon(in, w, back)) << c.points;
        EXPECT_EQ(back.points, r.points);
        EXPECT_EQ(back.textures, r.textures);
        EXPECT_EQ(in.at(), bytes.size());
    }
}

// Transparent index 0 is told by a second flag and needs no byte. The record's value is 9 in each
// row, which shows that the flags, not the value, decide the size: 8 bytes of mask and flags, 6
// for three corners, and the extra one.
TEST(BinaryLayout, TransparentIndexByteOnlyForIndicesAboveZero) {
    const struct {
        std::uint32_t flags;
        std::size_t extra;
    } cases[] = {{0, 0}, {FLAG_TRANSPARENT | FLAG_TRANSPARENT_ZERO, 0}, {FLAG_TRANSPARENT, 1}};
    for (const auto &c : cases) {
        polygon_record r = corners(3);
        r.flags |= c.flags;
        r.transparent = 9;
        EXPECT_EQ(polygon_record_size(r, index_widths()), 8 + 6 + c.extra);
    }
}

// The mask has its 18 low bits set so that the optional fields are present together. The index
// widths are mixed on purpose: a field read in the wrong order or with the wrong width shifts the
// ones behind it, and the distinct values show where.
TEST(BinaryLayout, EveryOptionalFieldComesBackInItsPlace) {
    index_widths w;
    w.polygon = 2, w.bitmap_name = 1, w.polygon_name = 4, w.group = 2, w.animation = 1, w.point = 1, w.texture = 4;
    polygon_record r = corners(6);
    r.mask = 0x3ffff;
    r.flags |= FLAG_TRANSPARENT | FLAG_ROTATED | 4;
    r.list_next = 300, r.bitmap = 7, r.second_bitmap = 8, r.name = 70000, r.group = 513, r.diminution = 0.5;
    r.transparent = 200, r.animation = 3, r.translucency = 4, r.patch_type = 2;
    r.first_patch = 1001, r.patch_father = 1002, r.family_head = 1003, r.family_next = 1004;
    r.ambient = 10, r.diffuse = 11, r.specular = 12, r.shining = 13;
    r.rgb[0] = 1, r.rgb[1] = 2, r.rgb[2] = 3;
    r.centre[0] = 1.5, r.centre[1] = -2, r.centre[2] = 0.25;
    std::vector<std::uint8_t> bytes;
    byte_sink s(bytes);
    put_polygon(s, r, w);
    ASSERT_EQ(bytes.size(), polygon_record_size(r, w));
    polygon_record b;
    byte_source in(bytes.data(), bytes.size());
    ASSERT_TRUE(get_polygon(in, w, b));
    EXPECT_EQ(b.list_next, 300u);
    EXPECT_EQ(b.bitmap, 7u);
    EXPECT_EQ(b.second_bitmap, 8u);
    EXPECT_EQ(b.name, 70000u);
    EXPECT_EQ(b.group, 513u);
    EXPECT_EQ(b.diminution, 0.5);
    EXPECT_EQ(b.transparent, 200);
    EXPECT_EQ(b.animation, 3u);
    EXPECT_EQ(b.family_head, 1003u);
    EXPECT_EQ(b.family_next, 1004u);
    EXPECT_EQ(b.shining, 13);
    EXPECT_EQ(b.centre[2], 0.25);
    EXPECT_EQ(b.rgb[2], 3);
    EXPECT_EQ(b.textures, r.textures);
    // A record cut anywhere is refused.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        // Runs through the lengths from 0 to one byte short of the record, so the end falls once
        // inside each field.
        byte_source shortened(bytes.data(), cut);
        EXPECT_FALSE(get_polygon(shortened, w, b)) << cut;
    }
}

// The record claims 65535 corners and ends right after the count. The reader has to compare the
// claim with the bytes left before it makes room, which is why points must still be empty after
// the refusal.
TEST(BinaryLayout, HugeClaimedPointCountIsRefusedBeforeAllocation) {
    std::vector<std::uint8_t> bytes;
    byte_sink s(bytes);
    s.u32(0);
    s.u32(FLAG_MANY_POINTS);
    s.u16(65535);
    polygon_record r;
    byte_source in(bytes.data(), bytes.size());
    EXPECT_FALSE(get_polygon(in, index_widths(), r));
    EXPECT_TRUE(r.points.empty());
}

// Converting a double outside the float range is undefined in C++, so the sink limits the value to
// the largest float of the same sign first.
TEST(BinaryLayout, DoublesAreLimitedToTheFloatRange) {
    std::vector<std::uint8_t> bytes;
    byte_sink s(bytes);
    s.f32(1e300);
    s.f32(-1e300);
    byte_source in(bytes.data(), bytes.size());
    EXPECT_FLOAT_EQ(static_cast<float>(in.f32()), 3.4028235e38f);
    EXPECT_FLOAT_EQ(static_cast<float>(in.f32()), -3.4028235e38f);
}

// A short record is 8 bytes with one coordinate pair. The second pair becomes 0, and the source
// stops at 8, so the 9 stays in place for the next record.
TEST(BinaryLayout, ShortTextureRecordsGiveZeroSecondCoordinates) {
    std::vector<std::uint8_t> bytes;
    byte_sink s(bytes);
    s.f32(0.25);
    s.f32(0.5);
    s.f32(9);  // the next record's first value, not this one's second pair
    texture_record t;
    byte_source in(bytes.data(), bytes.size());
    get_texture(in, short_texture_record_size, t);
    EXPECT_EQ(t.uv[0], 0.25);
    EXPECT_EQ(t.uv[1], 0.5);
    EXPECT_EQ(t.uv[2], 0);
    EXPECT_EQ(t.uv[3], 0);
    EXPECT_EQ(in.at(), 8u);
}

TEST(BinaryLayout, NameTablesMustHoldWhatTheyClaim) {
    const char table[] = "wall.bmp\0floor.bmp\0";
    // The literal ends with a written NUL and one the compiler adds. Taking one off the size
    // leaves 9 + 10 = 19 bytes: two names, each with its own NUL.
    std::vector<std::uint8_t> file(table, table + sizeof table - 1);
    std::vector<std::string> names;
    ASSERT_TRUE(read_name_table(file.data(), file.size(), 0, static_cast<std::int64_t>(file.size()), 2, names));
    EXPECT_EQ(names, (std::vector<std::string>{"wall.bmp", "floor.bmp"}));
    // First three names are claimed where two are stored, then a table of full length starts at
    // byte 4 and so runs past the end of the file.
    EXPECT_FALSE(read_name_table(file.data(), file.size(), 0, static_cast<std::int64_t>(file.size()), 3, names));
    EXPECT_FALSE(read_name_table(file.data(), file.size(), 4, static_cast<std::int64_t>(file.size()), 1, names));
    std::string text;
    // Offset 0 means "no text", although a readable name starts there. Offset 9 is the first byte
    // of the second name.
    EXPECT_FALSE(text_at(file.data(), file.size(), 0, text));
    EXPECT_TRUE(text_at(file.data(), file.size(), 9, text));
    EXPECT_EQ(text, "floor.bmp");
    EXPECT_FALSE(text_at(file.data(), file.size() - 1, 9, text));  // no NUL before the end
}

// Records are found by multiplying an index with the fixed record size, so a put function that
// wrote one byte more or less would shift the records behind it.
TEST(BinaryLayout, FixedRecordsHaveTheirSizes) {
    const struct {
        void (*write)(byte_sink &);
        std::size_t size;
    } cases[] = {
        {[](byte_sink &s) { put_point(s, point_record()); }, point_record_size},
        {[](byte_sink &s) { put_texture(s, texture_record()); }, texture_record_size},
        {[](byte_sink &s) { put_group(s, group_record()); }, group_record_size},
        {[](byte_sink &s) { put_node(s, node_record()); }, node_record_size},
        {[](byte_sink &s) { put_camera(s, camera_record()); }, camera_record_size},
        {[](byte_sink &s) { put_track(s, track_record()); }, track_record_size},
        {[](byte_sink &s) { put_dynamic(s, dynamic_record()); }, dynamic_record_size},
        {[](byte_sink &s) { put_animation(s, animation_record()); }, animation_record_size},
        {[](byte_sink &s) { put_frame(s, frame_record()); }, frame_record_size},
        {[](byte_sink &s) { put_background(s, background_record()); }, background_record_size},
        {[](byte_sink &s) { put_light(s, light_record()); }, light_record_size},
        {[](byte_sink &s) { put_settings(s, settings_record()); }, settings_record_size},
    };
    for (const auto &c : cases) {
        std::vector<std::uint8_t> bytes;
        byte_sink s(bytes);
        c.write(s);
        EXPECT_EQ(bytes.size(), c.size);
    }
}

// Pins single settings fields to their byte positions. The fields set here take values that differ
// from one another; 160, 170 and the two 1s come from fields the test leaves alone.
TEST(BinaryLayout, SettingsFieldsSitAtTheirOffsets) {
    settings_record r;
    r.far_colour_accuracy = 0x01020304;
    r.perspective_accuracy = 0.5;
    r.max_render_time = 77;
    r.min_render_time = 5;
    r.animation_speed_units = 0;
    std::vector<std::uint8_t> bytes;
    byte_sink s(bytes);
    put_settings(s, r);
    EXPECT_EQ(bytes[3], 1);  // z-buffer
    // Numbers are stored with the low byte first, so 0x01020304 starts with 4.
    EXPECT_EQ(bytes[16], 4);
    EXPECT_EQ(bytes[20], 160);
    EXPECT_EQ(bytes[30], 170);
    EXPECT_EQ(bytes[72], 1);
    EXPECT_EQ(bytes[82], 0);
    EXPECT_EQ(bytes[84], 77);
    EXPECT_EQ(bytes[88], 5);
    // Copied out with memcpy because the bytes of a vector may not be read through a float
    // pointer.
    float accuracy;
    std::memcpy(&accuracy, &bytes[76], 4);
    EXPECT_EQ(accuracy, 0.5f);
}

}  // namespace
