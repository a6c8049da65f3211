#pragma once
// The binary world file, byte for byte: the 196-byte header, the fixed-size records of each section,
// the polygon record with its optional fields, and the 1/2/4-byte index codec. The writer and the
// reader both go through this module, so the two cannot disagree on a field. Everything is
// little-endian; every double of the engine is stored as a float.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bwf {

constexpr int header_size = 196;
constexpr int major_version = 4;
constexpr int minor_version = 6;

// Record sizes.
constexpr int point_record_size = 20;
constexpr int texture_record_size = 16;
constexpr int short_texture_record_size = 8;  // only the first bitmap's pair
constexpr int group_record_size = 12;
constexpr int node_record_size = 28;
constexpr int camera_record_size = 164;
constexpr int track_record_size = 16;
constexpr int dynamic_record_size = 188;
constexpr int animation_record_size = 32;
constexpr int frame_record_size = 12;
constexpr int background_record_size = 28;
constexpr int light_record_size = 76;
constexpr int settings_record_size = 92;

// The sections in file order.
enum section : int {
    SECTION_POINTS,
    SECTION_TEXTURE_COORDS,
    SECTION_BITMAP_NAMES,
    SECTION_GROUP_NAMES,
    SECTION_GROUPS,
    SECTION_POLYGON_NAMES,
    SECTION_POLYGONS,
    SECTION_BSP_NODES,
    SECTION_CAMERAS,
    SECTION_TRACKS,
    SECTION_DYNAMICS,
    SECTION_ANIMATIONS,
    SECTION_BACKGROUNDS,
    SECTION_LIGHTS,
    SECTION_SETTINGS,
    SECTION_COUNT
};

// Where the header keeps a section's record size (for name tables and polygons: its byte size),
// its count and its offset.
struct section_slot {
    int size_at, count_at, offset_at;
};
extern const section_slot section_slots[SECTION_COUNT];

constexpr int top_group_at = 0x54;

// The header as its 196 bytes.
struct header {
    std::uint8_t bytes[header_size] = {};
    std::int32_t get(int at) const;
    void set(int at, std::int32_t value);
    std::int32_t size(section s) const { return get(section_slots[s].size_at); }
    std::int32_t count(section s) const { return get(section_slots[s].count_at); }
    std::int32_t offset(section s) const { return get(section_slots[s].offset_at); }
    void set_section(section s, std::int32_t size, std::int32_t count, std::int32_t offset);
    // "vornix" with version 4.6.
    void set_identity();
    // The name is "vornix" or "kelmar" without regard to case, NUL-terminated within its 8 bytes.
    bool name_is_known() const;
    int major() const;
    int minor() const;
};

// The file-name part of a bitmap name as the file stores it: the text after the last "\\" or "/".
std::string file_part(const char *name);

// Bytes of an index into a table of n entries: 1 below 256, 4 from 65536 on, else 2.
int index_width(std::int64_t n);

// Appends little-endian values to a byte vector. Doubles go in as floats, limited to the float
// range first.
class byte_sink {
public:
    explicit byte_sink(std::vector<std::uint8_t> &out) : out_(out) {}
    std::size_t size() const { return out_.size(); }
    void u8(unsigned value) { out_.push_back(static_cast<std::uint8_t>(value)); }
    void u16(unsigned value);
    void u32(std::uint32_t value);
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void f32(double value);
    void floats(const double *values, int n) {
        for (int i = 0; i < n; ++i) f32(values[i]);
    }
    void index(std::uint32_t value, int width);
    void zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }
    // A NUL-terminated text.
    void text(const char *s);
    // Overwrites 4 bytes written earlier.
    void patch_u32(std::size_t at, std::uint32_t value);

private:
    std::vector<std::uint8_t> &out_;
};

// Reads little-endian values from a buffer. A read past the end gives 0 and clears ok() for good,
// so a record reader checks once at its end.
class byte_source {
public:
    byte_source(const std::uint8_t *data, std::size_t size, std::size_t at = 0) : data_(data), size_(size), at_(at) {
        if (at_ > size_) ok_ = false;
    }
    bool ok() const { return ok_; }
    std::size_t at() const { return at_; }
    std::uint8_t u8();
    std::int8_t s8() { return static_cast<std::int8_t>(u8()); }
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    double f32();
    void floats(double *values, int n) {
        for (int i = 0; i < n; ++i) values[i] = f32();
    }
    std::uint32_t index(int width);
    void skip(std::size_t n);

private:
    bool take(std::size_t n);
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_;
    bool ok_ = true;
};

// The text at a string offset of the file: false for offset 0 (no text), an offset outside the
// file or a text without its NUL before the end.
bool text_at(const std::uint8_t *file, std::size_t size, std::uint32_t offset, std::string &out);
// A name table: `count` NUL-terminated texts in `bytes` bytes from `offset`. False when the table
// leaves the file or holds fewer texts than it claims.
bool read_name_table(const std::uint8_t *file, std::size_t size, std::int64_t offset, std::int64_t bytes,
                     std::int64_t count, std::vector<std::string> &out);

// ---- points and texture coordinates ----

struct point_record {
    double xyz[3] = {0, 0, 0};
    std::uint8_t rgb[3] = {0, 0, 0};
    std::int8_t normal[3] = {0, 0, 0};
};
void put_point(byte_sink &s, const point_record &p);
void get_point(byte_source &s, point_record &p);

struct texture_record {
    double uv[4] = {0, 0, 0, 0};  // u, v, second u, second v
};
void put_texture(byte_sink &s, const texture_record &t);
// `record_size` 16 or 8 (then the second pair is 0).
void get_texture(byte_source &s, int record_size, texture_record &t);

// ---- groups ----

struct group_record {
    std::uint32_t name = 0;    // 1-based in the group names, 0 none
    std::uint32_t father = 0;  // 1-based in the groups, 0 none
    std::uint8_t dynamic = 0;
};
void put_group(byte_sink &s, const group_record &g);
void get_group(byte_source &s, group_record &g);

// ---- polygons ----

// Presence mask bits.
enum polygon_mask : std::uint32_t {
    MASK_LIST_NEXT = 0x1,
    MASK_COLOUR = 0x2,
    MASK_GROUP = 0x4,
    MASK_DIMINUTION = 0x8,
    MASK_ANIMATION = 0x10,
    MASK_TRANSLUCENCY = 0x20,
    MASK_PATCH_TYPE = 0x40,
    MASK_FIRST_PATCH = 0x80,
    MASK_PATCH_FATHER = 0x100,
    MASK_FAMILY_HEAD = 0x200,  // also carries the centre: files rely on the pairing
    MASK_FAMILY_NEXT = 0x400,
    MASK_AMBIENT = 0x800,
    MASK_DIFFUSE = 0x1000,
    MASK_SPECULAR = 0x2000,
    MASK_SHINING = 0x4000,
    MASK_BITMAP = 0x8000,
    MASK_NAME = 0x10000,
    MASK_SECOND_BITMAP = 0x20000,
};
// Flags word bits.
enum polygon_flag : std::uint32_t {
    FLAG_ORIENTATION = 0x0f,
    FLAG_ROTATED = 0x10,
    FLAG_COLLISIONAL = 0x20,
    FLAG_DISABLED = 0x40,
    FLAG_TRANSPARENT = 0x80,
    FLAG_TRANSPARENT_ZERO = 0x100,
    FLAG_THREE_POINTS = 0x200,
    FLAG_FOUR_POINTS = 0x400,
    FLAG_MANY_POINTS = 0x800,
};

// The widths of the variable indices, each by the count of its own table.
struct index_widths {
    int polygon = 1, bitmap_name = 1, polygon_name = 1, group = 1, animation = 1, point = 1, texture = 1;
};

// One polygon record. Fields whose mask bit is clear are not stored; the writer sets the mask and
// flags exactly from what it fills in.
struct polygon_record {
    std::uint32_t mask = 0, flags = 0;
    std::uint32_t list_next = 0;
    std::uint8_t rgb[3] = {0, 0, 0};
    std::uint32_t bitmap = 0, second_bitmap = 0;
    std::uint32_t name = 0, group = 0;
    double diminution = 0;
    std::uint8_t transparent = 0;  // 1..255 when flags 0x80 is set and 0x100 clear
    std::uint32_t animation = 0;
    std::uint8_t translucency = 0, patch_type = 0;
    std::uint32_t first_patch = 0, patch_father = 0, family_head = 0, family_next = 0;
    std::uint8_t ambient = 0, diffuse = 0, specular = 0, shining = 0;
    double centre[3] = {0, 0, 0};
    std::vector<std::uint32_t> points;    // 0-based point record per corner
    std::vector<std::uint32_t> textures;  // 0-based texture record per corner
};
// Sets the point-count flags from the number of corners (refused above 65535 corners: false).
bool set_point_count_flags(polygon_record &r);
std::size_t polygon_record_size(const polygon_record &r, const index_widths &w);
void put_polygon(byte_sink &s, const polygon_record &r, const index_widths &w);
// False when the record runs past the end of the buffer.
bool get_polygon(byte_source &s, const index_widths &w, polygon_record &r);

// ---- BSP nodes ----

struct node_record {
    double plane[4] = {0, 0, 0, 0};
    std::int32_t first_polygon = 0, back = 0, front = 0;
};
void put_node(byte_sink &s, const node_record &n);
void get_node(byte_source &s, node_record &n);

// ---- cameras, tracks, dynamic objects ----

// Offsets of texts inside a fixed record are patched in when the texts are appended; a record
// struct holds them as file offsets (0 = none).
struct camera_record {
    std::uint32_t name = 0;
    int width = 0, height = 0;
    double field_of_view = 0;
    std::uint8_t has_culling_depth = 0;
    double culling_depth = 0;
    double location[3] = {0, 0, 0};
    double eye_distance = 0;
    double axes[3][3] = {};
    double track_offset[3] = {0, 0, 0};
    std::uint32_t track_name = 0;
    double chase_distance = 0;
    std::uint32_t chase_name = 0;
    double chase_offset[3] = {0, 0, 0};
    std::uint32_t chase_type_name = 0;
    double chase_softness = 0;
    double speed[3] = {0, 0, 0}, force[3] = {0, 0, 0}, rotation[3] = {0, 0, 0};
    std::uint8_t rotation_space = 0;
    double elasticity = 0, friction = 0;
};
// Byte positions of the text offsets inside a camera record.
enum camera_text_at : int { CAMERA_NAME_AT = 0, CAMERA_TRACK_AT = 84, CAMERA_CHASE_AT = 92, CAMERA_CHASE_TYPE_AT = 108 };
void put_camera(byte_sink &s, const camera_record &c);
void get_camera(byte_source &s, camera_record &c);

struct track_record {
    std::int32_t point_count = 0;
    std::uint8_t cyclic = 0;
    std::uint32_t name = 0, points = 0;
};
enum track_text_at : int { TRACK_NAME_AT = 8, TRACK_POINTS_AT = 12 };
void put_track(byte_sink &s, const track_record &t);
void get_track(byte_source &s, track_record &t);

struct dynamic_record {
    std::uint32_t name = 0, father_name = 0;
    std::uint8_t control_type = 0;
    std::uint32_t track_name = 0;
    double track_offset[3] = {0, 0, 0};
    std::uint32_t chase_name = 0;
    double chase_offset[3] = {0, 0, 0};
    std::uint32_t chase_type_name = 0;
    double chase_softness = 0, chase_distance = 0;
    double speed[3] = {0, 0, 0}, force[3] = {0, 0, 0}, rotation[3] = {0, 0, 0};
    double friction = 0, elasticity = 0, max_speed = 0;
    std::uint8_t rotation_space = 0;
    double rotation_centre[3] = {0, 0, 0};
    double rotation_part[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows 0, 1, 2
    double location[3] = {0, 0, 0};
    double scale[3] = {1, 1, 1};
    std::int32_t polygon_count = 0;
    std::uint32_t polygons = 0;
};
enum dynamic_text_at : int {
    DYNAMIC_NAME_AT = 0,
    DYNAMIC_FATHER_AT = 4,
    DYNAMIC_TRACK_AT = 12,
    DYNAMIC_CHASE_AT = 28,
    DYNAMIC_CHASE_TYPE_AT = 44,
    DYNAMIC_POLYGONS_AT = 184
};
void put_dynamic(byte_sink &s, const dynamic_record &d);
void get_dynamic(byte_source &s, dynamic_record &d);

// ---- animations ----

struct animation_record {
    std::uint32_t name = 0;
    std::int32_t frame_count = 0;
    std::uint32_t times = 0;
    std::uint32_t lists[5] = {0, 0, 0, 0, 0};  // BACK, BACK_SIDED, SIDE, FRONT_SIDED, FRONT
};
enum animation_text_at : int { ANIMATION_NAME_AT = 0, ANIMATION_TIMES_AT = 8, ANIMATION_LISTS_AT = 12 };
void put_animation(byte_sink &s, const animation_record &a);
void get_animation(byte_source &s, animation_record &a);

struct frame_record {
    std::uint8_t has_transparent = 0;
    std::uint8_t transparent = 0;
    std::uint32_t bitmap_name = 0;
    std::uint8_t filler = 0;
};
enum frame_text_at : int { FRAME_BITMAP_AT = 4 };
void put_frame(byte_sink &s, const frame_record &f);
void get_frame(byte_source &s, frame_record &f);

// ---- backgrounds and lights ----

struct background_record {
    std::uint32_t name = 0, picture = 0;
    int pictures_kind = 0;
    double distance = 0, bottom = 0, bottom_intensity = 0, intensity_step = 0;
};
enum background_text_at : int { BACKGROUND_NAME_AT = 0, BACKGROUND_PICTURE_AT = 4 };
void put_background(byte_sink &s, const background_record &b);
void get_background(byte_source &s, background_record &b);

struct light_record {
    std::uint32_t name = 0;
    std::int32_t target = 0, target_kind = 0;
    double location[3] = {0, 0, 0};
    std::int32_t type = 0;
    double direction[3] = {0, 0, 0};
    std::uint8_t rgb[3] = {0, 0, 0};
    double reach = 0;
    std::uint8_t automatic = 0;
    std::int32_t operation = 0;
    std::uint8_t ray_tracing = 0;
    double ambient = 0, diffuse = 0, specular = 0, shining = 0;
};
enum light_text_at : int { LIGHT_NAME_AT = 0 };
void put_light(byte_sink &s, const light_record &l);
void get_light(byte_source &s, light_record &l);

// ---- render settings ----

struct settings_record {
    std::uint8_t rendering_mode = 0, wire_frame = 0, reserved_flag = 0, zbuffer = 1;
    double atmospheric_intensity = 0;
    std::int32_t brightness = 0;
    std::int32_t far_colour_accuracy = 30;
    std::uint8_t atmosphere_rgb[3] = {160, 160, 170};
    std::uint8_t declared_atmosphere_rgb[3] = {160, 160, 170};
    std::uint16_t background_pixel = 0;
    std::uint8_t background_rgb[3] = {160, 160, 170};
    std::uint16_t default_pixel = 0;
    double reserved_direction[3] = {0, 0, 0};
    double reserved_values[2] = {25.6, 25.6};
    double rotate_reference[3] = {0, 0, 0};
    std::uint8_t objects_advance = 1, cameras_advance = 1;
    double perspective_accuracy = 0.1;
    std::uint8_t object_speed_units = 1, camera_speed_units = 1, animation_speed_units = 1;
    std::int32_t max_render_time = 1000000, min_render_time = 2;
};
void put_settings(byte_sink &s, const settings_record &r);
void get_settings(byte_source &s, settings_record &r);

}  // namespace bwf
