/*
 * Turns the records of a binary world into little-endian file bytes and back, and handles the
 * header fields and name tables around them. A put_ or get_ function picks a cursor and runs it
 * over the record's walk_ template. A byte_source that is asked for more than it has left stays
 * failed and gives zeros from then on, so a caller can read a whole record and test ok() once.
 * Polygon records vary in length, so set_point_count_flags has to run on the final corners before
 * a polygon is measured or put.
 */
#include "formats/binary_world/binary_layout.h"

#include <cstring>

#include "core/math/scalar.h"
#include "core/text/jstring.h"

namespace bwf {

// Indexed by the section enum, so the rows must stay in its order. The numbers are header byte
// positions, and the group name and settings rows do not list them in ascending order.
const section_slot section_slots[SECTION_COUNT] = {
    {0x94, 0x98, 0x9c},  // points
    {0xa0, 0xa4, 0xa8},  // texture coordinates
    {0xac, 0xb0, 0xb4},  // bitmap names (byte size)
    {0x58, 0x60, 0x5c},  // group names (byte size)
    {0x48, 0x4c, 0x50},  // groups
    {0xb8, 0xbc, 0xc0},  // polygon names (byte size)
    {0x18, 0x1c, 0x20},  // polygons (byte size)
    {0x24, 0x28, 0x2c},  // BSP nodes
    {0x30, 0x34, 0x38},  // cameras
    {0x3c, 0x40, 0x44},  // tracks
    {0x64, 0x68, 0x6c},  // dynamic objects
    {0x70, 0x74, 0x78},  // animations
    {0x88, 0x8c, 0x90},  // backgrounds
    {0x7c, 0x80, 0x84},  // lights
    {0x10, 0x0c, 0x14},  // settings
};

namespace {

// Built from single bytes, so the host's byte order and alignment do not matter. The casts precede
// the shifts because b[3] << 24 could overflow an int. Bytes 01 02 00 00 give 513.
std::uint32_t load_u32(const std::uint8_t *b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void store_u32(std::uint8_t *b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::int32_t header::get(int at) const { return static_cast<std::int32_t>(load_u32(bytes + at)); }
void header::set(int at, std::int32_t value) { store_u32(bytes + at, static_cast<std::uint32_t>(value)); }

void header::set_section(section s, std::int32_t size, std::int32_t count, std::int32_t offset) {
    set(section_slots[s].size_at, size);
    set(section_slots[s].count_at, count);
    set(section_slots[s].offset_at, offset);
}

void header::set_identity() {
    std::memset(bytes, 0, 8);
    std::memcpy(bytes, "vornix", 6);
    // Versions are 16 bits, low byte first. The high bytes are fixed at 0, so major_version and
    // minor_version must stay below 256.
    bytes[8] = major_version;
    bytes[9] = 0;
    bytes[10] = minor_version;
    bytes[11] = 0;
}

bool header::name_is_known() const {
    // Without a zero in the first eight bytes the comparison would run on into the version bytes,
    // so such a header is refused first.
    const void *nul = std::memchr(bytes, 0, 8);
    if (!nul) return false;
    const char *name = reinterpret_cast<const char *>(bytes);
    return jstricmp(name, "vornix") == 0 || jstricmp(name, "kelmar") == 0;
}

int header::major() const { return bytes[8] | bytes[9] << 8; }
int header::minor() const { return bytes[10] | bytes[11] << 8; }

std::string file_part(const char *name) {
    std::string s(name ? name : "");
    // Cuts at the last separator of either kind: maps\sky.bmp and maps/sky.bmp both give sky.bmp.
    // A name ending in a separator gives an empty string, as does a null name.
    const std::size_t cut = s.find_last_of("\\/");
    return cut == std::string::npos ? s : s.substr(cut + 1);
}

// The width in bytes that can hold n itself: 255 gives 1, 256 and 65535 give 2, 65536 gives 4.
// Reader and writer must derive it from the same n, or the fields after an index are read from the
// wrong place.
int index_width(std::int64_t n) {
    if (n < 256) return 1;
    if (n >= 65536) return 4;
    return 2;
}

// ---- byte_sink ----

void byte_sink::u16(unsigned value) {
    u8(value & 0xff);
    u8((value >> 8) & 0xff);
}

void byte_sink::u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) u8((value >> (8 * i)) & 0xff);
}

void byte_sink::f32(double value) {
    // Converting a double outside the float range is undefined behaviour, so the value is clamped
    // before it is narrowed.
    const float f = static_cast<float>(clamp_to_float_range(value));
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    u32(bits);
}

void byte_sink::index(std::uint32_t value, int width) {
    if (width == 1)
        u8(value);
    else if (width == 2)
        u16(value);
    else
        u32(value);
}

void byte_sink::text(const char *s) {
    // A null string is written like an empty one, as a lone zero byte; abc takes 4 bytes.
    if (s) out_.insert(out_.end(), s, s + std::strlen(s));
    out_.push_back(0);
}

void byte_sink::patch_u32(std::size_t at, std::uint32_t value) {
    // Overwrites bytes already written. With 10 bytes in the sink, position 6 is the last that
    // fits; beyond it nothing changes.
    if (at + 4 <= out_.size()) store_u32(out_.data() + at, value);
}

// ---- byte_source ----

bool byte_source::take(std::size_t n) {
    // at_ does not pass size_, so size_ - at_ cannot wrap, while at_ + n could. A failure is
    // permanent: with 2 bytes left a request for 4 fails, and so does a later request for 1.
    if (!ok_ || n > size_ - at_) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t byte_source::u8() {
    if (!take(1)) return 0;
    return data_[at_++];
}

std::uint16_t byte_source::u16() {
    if (!take(2)) return 0;
    const std::uint16_t v = static_cast<std::uint16_t>(data_[at_] | data_[at_ + 1] << 8);
    at_ += 2;
    return v;
}

std::uint32_t byte_source::u32() {
    if (!take(4)) return 0;
    const std::uint32_t v = load_u32(data_ + at_);
    at_ += 4;
    return v;
}

double byte_source::f32() {
    const std::uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::uint32_t byte_source::index(int width) {
    if (width == 1) return u8();
    if (width == 2) return u16();
    return u32();
}

void byte_source::skip(std::size_t n) {
    if (take(n)) at_ += n;
}

bool text_at(const std::uint8_t *file, std::size_t size, std::uint32_t offset, std::string &out) {
    out.clear();
    // Offset 0 counts as no text. The terminator is looked for inside the file first, because
    // assign copies up to the next zero and would otherwise run past the end. On false `out` is
    // empty.
    if (offset == 0 || offset >= size) return false;
    const void *nul = std::memchr(file + offset, 0, size - offset);
    if (!nul) return false;
    out.assign(reinterpret_cast<const char *>(file + offset));
    return true;
}

bool read_name_table(const std::uint8_t *file, std::size_t size, std::int64_t offset, std::int64_t bytes,
                     std::int64_t count, std::vector<std::string> &out) {
    out.clear();
    if (count == 0) return true;
    // offset is checked against size before the subtraction, which therefore cannot go negative. A
    // name takes at least its terminator, so count may not exceed bytes; this also limits the
    // reserve below.
    if (offset < 0 || bytes < 0 || count < 0 || offset > static_cast<std::int64_t>(size) ||
        bytes > static_cast<std::int64_t>(size) - offset || count > bytes)
        return false;
    const char *at = reinterpret_cast<const char *>(file + offset);
    const char *end = at + bytes;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const void *nul = std::memchr(at, 0, static_cast<std::size_t>(end - at));
        if (!nul) return false;
        out.emplace_back(at);
        at = static_cast<const char *>(nul) + 1;
    }
    return true;
}

// ---- one field list per record, walked in both directions ----
//
// Each record's fields are listed once, in a walk over a cursor: `writing` puts them into a
// byte_sink, `reading` takes them from a byte_source, `measuring` counts their bytes. The writer,
// the reader and the size of a polygon record all follow the same list, so they cannot disagree
// on a field, its width or its place.

namespace {

bool count_is_stored(std::uint32_t flags) { return !(flags & (FLAG_THREE_POINTS | FLAG_FOUR_POINTS)); }
bool transparent_is_stored(std::uint32_t flags) {
    return (flags & FLAG_TRANSPARENT) && !(flags & FLAG_TRANSPARENT_ZERO);
}

// The walks are templates over the cursor, so a field kind used in walk_polygon needs a method of
// the same name and byte width in all three classes; the other walks run on writing and reading.
class writing {
public:
    explicit writing(byte_sink &s) : s_(s) {}
    template <class T> void u8(const T &v) { s_.u8(static_cast<std::uint8_t>(v)); }
    template <class T> void u16(const T &v) { s_.u16(static_cast<unsigned>(v)); }
    template <class T> void u32(const T &v) { s_.u32(static_cast<std::uint32_t>(v)); }
    void f32(double v) { s_.f32(v); }
    void floats(const double *v, int n) { s_.floats(v, n); }
    template <std::size_t N> void floats(const double (&v)[N]) { s_.floats(v, static_cast<int>(N)); }
    template <class T, std::size_t N> void bytes(const T (&v)[N]) {
        for (const T &c : v) u8(c);
    }
    void pad(std::size_t n) { s_.zeros(n); }
    void index(std::uint32_t v, int width) { s_.index(v, width); }
    void corner_count(std::uint32_t flags, std::size_t count) {
        if (!count_is_stored(flags)) return;
        if (flags & FLAG_MANY_POINTS)
            s_.u16(static_cast<unsigned>(count));
        else
            s_.u8(static_cast<unsigned>(count));
    }
    // Writes both vectors in full, while reading uses one count for both. textures must therefore
    // be as long as points: with 4 points and 3 textures the reader would take one index from the
    // next record.
    void corners(const std::vector<std::uint32_t> &points, const std::vector<std::uint32_t> &textures, std::size_t,
                 const index_widths &w) {
        for (std::uint32_t i : points) s_.index(i, w.point);
        for (std::uint32_t i : textures) s_.index(i, w.texture);
    }

private:
    byte_sink &s_;
};

class reading {
public:
    explicit reading(byte_source &s) : s_(s) {}
    template <class T> void u8(T &v) { v = static_cast<T>(s_.u8()); }
    template <class T> void u16(T &v) { v = static_cast<T>(s_.u16()); }
    template <class T> void u32(T &v) { v = static_cast<T>(s_.u32()); }
    void f32(double &v) { v = s_.f32(); }
    void floats(double *v, int n) { s_.floats(v, n); }
    template <std::size_t N> void floats(double (&v)[N]) { s_.floats(v, static_cast<int>(N)); }
    template <class T, std::size_t N> void bytes(T (&v)[N]) {
        for (T &c : v) u8(c);
    }
    void pad(std::size_t n) { s_.skip(n); }
    void index(std::uint32_t &v, int width) { v = s_.index(width); }
    // Without a flag the count is one byte: 5 corners are stored as 05, while 300 take
    // FLAG_MANY_POINTS and two bytes.
    void corner_count(std::uint32_t flags, std::size_t &count) {
        if (flags & FLAG_THREE_POINTS)
            count = 3;
        else if (flags & FLAG_FOUR_POINTS)
            count = 4;
        else if (flags & FLAG_MANY_POINTS)
            count = s_.u16();
        else
            count = s_.u8();
    }
    void corners(std::vector<std::uint32_t> &points, std::vector<std::uint32_t> &textures, std::size_t count,
                 const index_widths &w) {
        if (!s_.ok()) return;
        // The corners must fit in what is left before they are allocated.
        const std::size_t corner_bytes = static_cast<std::size_t>(w.point + w.texture);
        // The check runs on a copy so that a success leaves s_ at the first index. A count of
        // 65535 with 4-byte indices would need 524280 bytes, and a short file claiming it is
        // refused before anything is allocated.
        byte_source probe = s_;
        probe.skip(count * corner_bytes);
        if (!probe.ok()) {
            // This skip cannot succeed; it is there to put s_ itself in the failed state.
            s_.skip(count * corner_bytes);
            return;
        }
        points.resize(count);
        textures.resize(count);
        for (std::uint32_t &i : points) i = s_.index(w.point);
        for (std::uint32_t &i : textures) i = s_.index(w.texture);
    }

private:
    byte_source &s_;
};

// Counts the bytes a walk over a record would write.
class measuring {
public:
    std::size_t bytes_counted = 0;
    template <class T> void u8(const T &) { bytes_counted += 1; }
    template <class T> void u16(const T &) { bytes_counted += 2; }
    template <class T> void u32(const T &) { bytes_counted += 4; }
    void f32(double) { bytes_counted += 4; }
    void floats(const double *, int n) { bytes_counted += 4 * static_cast<std::size_t>(n); }
    template <std::size_t N> void floats(const double (&)[N]) { bytes_counted += 4 * N; }
    template <class T, std::size_t N> void bytes(const T (&)[N]) { bytes_counted += N; }
    void pad(std::size_t n) { bytes_counted += n; }
    void index(std::uint32_t, int width) { bytes_counted += static_cast<std::size_t>(width); }
    void corner_count(std::uint32_t flags, std::size_t) {
        if (count_is_stored(flags)) bytes_counted += (flags & FLAG_MANY_POINTS) ? 2 : 1;
    }
    void corners(const std::vector<std::uint32_t> &, const std::vector<std::uint32_t> &, std::size_t count,
                 const index_widths &w) {
        bytes_counted += count * static_cast<std::size_t>(w.point + w.texture);
    }
};

// The field lists. `R` is the record, const when written or measured.

template <class W, class R> void walk_point(W &w, R &p) {
    w.floats(p.xyz);
    w.bytes(p.rgb);
    w.bytes(p.normal);
    w.pad(2);
}

template <class W, class R> void walk_texture(W &w, R &t, bool second_pair) {
    w.floats(t.uv, 2);
    if (second_pair) w.floats(t.uv + 2, 2);
}

template <class W, class R> void walk_group(W &w, R &g) {
    w.u32(g.name);
    w.u32(g.father);
    w.u8(g.dynamic);
    w.pad(3);
}

// Fields whose mask bit is clear are not stored; the family head's bit also carries the centre.
template <class W, class R> void walk_polygon(W &w, R &r, const index_widths &iw) {
    w.u32(r.mask);
    w.u32(r.flags);
    // Copied after the walk over r.mask, so a reader tests the mask it has just read and the same
    // conditions serve both directions.
    const std::uint32_t m = r.mask;
    if (m & MASK_LIST_NEXT) w.index(r.list_next, iw.polygon);
    if (m & MASK_COLOUR) w.bytes(r.rgb);
    if (m & MASK_BITMAP) w.index(r.bitmap, iw.bitmap_name);
    if (m & MASK_SECOND_BITMAP) w.index(r.second_bitmap, iw.bitmap_name);
    // When read, points is still empty, and corner_count replaces the 0 with the real count, which
    // corners needs at the end of the record.
    std::size_t count = r.points.size();
    w.corner_count(r.flags, count);
    if (m & MASK_NAME) w.index(r.name, iw.polygon_name);
    if (m & MASK_GROUP) w.index(r.group, iw.group);
    if (m & MASK_DIMINUTION) w.f32(r.diminution);
    // Depends on flags, not on the mask. Without a stored byte a reader leaves the field at its
    // default.
    if (transparent_is_stored(r.flags)) w.u8(r.transparent);
    if (m & MASK_ANIMATION) w.index(r.animation, iw.animation);
    if (m & MASK_TRANSLUCENCY) w.u8(r.translucency);
    if (m & MASK_PATCH_TYPE) w.u8(r.patch_type);
    if (m & MASK_FIRST_PATCH) w.index(r.first_patch, iw.polygon);
    if (m & MASK_PATCH_FATHER) w.index(r.patch_father, iw.polygon);
    if (m & MASK_FAMILY_HEAD) w.index(r.family_head, iw.polygon);
    if (m & MASK_FAMILY_NEXT) w.index(r.family_next, iw.polygon);
    if (m & MASK_AMBIENT) w.u8(r.ambient);
    if (m & MASK_DIFFUSE) w.u8(r.diffuse);
    if (m & MASK_SPECULAR) w.u8(r.specular);
    if (m & MASK_SHINING) w.u8(r.shining);
    if (m & MASK_FAMILY_HEAD) w.floats(r.centre);
    w.corners(r.points, r.textures, count, iw);
}

template <class W, class R> void walk_node(W &w, R &n) {
    w.floats(n.plane);
    w.u32(n.first_polygon);
    w.u32(n.back);
    w.u32(n.front);
}

template <class W, class R> void walk_camera(W &w, R &c) {
    w.u32(c.name);
    w.u16(c.width);
    w.u16(c.height);
    w.f32(c.field_of_view);
    w.u8(c.has_culling_depth);
    // Fills up the single byte so that culling_depth starts at a multiple of 4: 4 + 2 + 2 + 4 + 1
    // + 3 = 16.
    w.pad(3);
    w.f32(c.culling_depth);
    w.floats(c.location);
    w.f32(c.eye_distance);
    // By reference, because a reader has to fill the record's own axes and not copies.
    for (auto &axis : c.axes) w.floats(axis);
    w.floats(c.track_offset);
    w.u32(c.track_name);
    w.f32(c.chase_distance);
    w.u32(c.chase_name);
    w.floats(c.chase_offset);
    w.u32(c.chase_type_name);
    w.f32(c.chase_softness);
    w.floats(c.speed);
    w.floats(c.force);
    w.floats(c.rotation);
    w.u8(c.rotation_space);
    w.pad(3);
    w.f32(c.elasticity);
    w.f32(c.friction);
}

template <class W, class R> void walk_track(W &w, R &t) {
    w.u32(t.point_count);
    w.u8(t.cyclic);
    w.pad(3);
    w.u32(t.name);
    w.u32(t.points);
}

template <class W, class R> void walk_dynamic(W &w, R &d) {
    w.u32(d.name);
    w.u32(d.father_name);
    w.u8(d.control_type);
    w.pad(3);
    w.u32(d.track_name);
    w.floats(d.track_offset);
    w.u32(d.chase_name);
    w.floats(d.chase_offset);
    w.u32(d.chase_type_name);
    w.f32(d.chase_softness);
    w.f32(d.chase_distance);
    w.floats(d.speed);
    w.floats(d.force);
    w.floats(d.rotation);
    w.f32(d.friction);
    w.f32(d.elasticity);
    w.f32(d.max_speed);
    w.u8(d.rotation_space);
    w.pad(3);
    w.floats(d.rotation_centre);
    w.floats(d.rotation_part);
    w.floats(d.location);
    w.floats(d.scale);
    w.u32(d.polygon_count);
    w.u32(d.polygons);
}

template <class W, class R> void walk_animation(W &w, R &a) {
    w.u32(a.name);
    w.u32(a.frame_count);
    w.u32(a.times);
    for (auto &l : a.lists) w.u32(l);
}

template <class W, class R> void walk_frame(W &w, R &f) {
    // A byte cannot hold the -1 that a frame item uses for no transparent index, so its presence
    // has a byte of its own.
    w.u8(f.has_transparent);
    w.u8(f.transparent);
    w.pad(2);
    w.u32(f.bitmap_name);
    w.u8(f.filler);
    w.pad(3);
}

template <class W, class R> void walk_background(W &w, R &b) {
    w.u32(b.name);
    w.u32(b.picture);
    w.u16(b.pictures_kind);
    w.pad(2);
    w.f32(b.distance);
    w.f32(b.bottom);
    w.f32(b.bottom_intensity);
    w.f32(b.intensity_step);
}

template <class W, class R> void walk_light(W &w, R &l) {
    w.u32(l.name);
    w.u32(l.target);
    w.u32(l.target_kind);
    w.floats(l.location);
    w.u32(l.type);
    w.floats(l.direction);
    w.bytes(l.rgb);
    w.pad(1);
    w.f32(l.reach);
    w.u8(l.automatic);
    w.pad(3);
    w.u32(l.operation);
    w.u8(l.ray_tracing);
    w.pad(3);
    w.f32(l.ambient);
    w.f32(l.diffuse);
    w.f32(l.specular);
    w.f32(l.shining);
}

template <class W, class R> void walk_settings(W &w, R &r) {
    w.u8(r.rendering_mode);
    w.u8(r.wire_frame);
    w.u8(r.reserved_flag);
    w.u8(r.zbuffer);
    w.f32(r.atmospheric_intensity);
    w.u32(r.brightness);
    // Not alignment, since the fields so far already end at 12: these four bytes have a place in
    // the file but no field in the record.
    w.pad(4);
    w.u32(r.far_colour_accuracy);
    w.bytes(r.atmosphere_rgb);
    w.bytes(r.declared_atmosphere_rgb);
    w.u16(r.background_pixel);
    w.bytes(r.background_rgb);
    w.pad(1);
    w.u16(r.default_pixel);
    w.pad(2);
    w.floats(r.reserved_direction);
    w.floats(r.reserved_values);
    w.floats(r.rotate_reference);
    w.pad(4);
    w.u8(r.objects_advance);
    w.u8(r.cameras_advance);
    w.pad(2);
    w.f32(r.perspective_accuracy);
    w.u8(r.object_speed_units);
    w.u8(r.camera_speed_units);
    w.u8(r.animation_speed_units);
    w.pad(1);
    w.u32(r.max_render_time);
    w.u32(r.min_render_time);
}

}  // namespace

// ---- the two directions of each list ----

#define BWF_BOTH_DIRECTIONS(kind, record)                                                                             \
    void put_##kind(byte_sink &s, const record &r) {                                                                 \
        writing w(s);                                                                                                \
        walk_##kind(w, r);                                                                                           \
    }                                                                                                                \
    void get_##kind(byte_source &s, record &r) {                                                                     \
        reading w(s);                                                                                                \
        walk_##kind(w, r);                                                                                           \
    }

// The generated get_ functions return nothing, so the caller has to test the source's ok().
// Textures and polygons need extra arguments and have their own pairs below.
BWF_BOTH_DIRECTIONS(point, point_record)
BWF_BOTH_DIRECTIONS(group, group_record)
BWF_BOTH_DIRECTIONS(node, node_record)
BWF_BOTH_DIRECTIONS(camera, camera_record)
BWF_BOTH_DIRECTIONS(track, track_record)
BWF_BOTH_DIRECTIONS(dynamic, dynamic_record)
BWF_BOTH_DIRECTIONS(animation, animation_record)
BWF_BOTH_DIRECTIONS(frame, frame_record)
BWF_BOTH_DIRECTIONS(background, background_record)
BWF_BOTH_DIRECTIONS(light, light_record)
BWF_BOTH_DIRECTIONS(settings, settings_record)

#undef BWF_BOTH_DIRECTIONS

void put_texture(byte_sink &s, const texture_record &t) {
    writing w(s);
    walk_texture(w, t, true);
}

void get_texture(byte_source &s, int record_size, texture_record &t) {
    reading w(s);
    // A size other than the short one is taken as having both pairs. The second is zeroed for a
    // short record, so a reused one keeps no old values.
    const bool second_pair = record_size != short_texture_record_size;
    walk_texture(w, t, second_pair);
    if (!second_pair) t.uv[2] = t.uv[3] = 0;
}

// ---- polygons ----

bool set_point_count_flags(polygon_record &r) {
    // Old flags go first, as the record may have had another number of corners. 3 and 4 get a flag
    // and no count, 5 or 255 no flag and one byte, 256 to 65535 FLAG_MANY_POINTS and two bytes.
    // More would not fit in 16 bits.
    r.flags &= ~(FLAG_THREE_POINTS | FLAG_FOUR_POINTS | FLAG_MANY_POINTS);
    const std::size_t n = r.points.size();
    if (n > 65535) return false;
    if (n == 3)
        r.flags |= FLAG_THREE_POINTS;
    else if (n == 4)
        r.flags |= FLAG_FOUR_POINTS;
    else if (n > 255)
        r.flags |= FLAG_MANY_POINTS;
    return true;
}

// Runs the same walk as put_polygon, so flags and mask must be final. An empty mask, three
// corners, no transparent index and 1-byte indices give 4 + 4 + 3 * (1 + 1) = 14 bytes.
std::size_t polygon_record_size(const polygon_record &r, const index_widths &w) {
    measuring m;
    walk_polygon(m, r, w);
    return m.bytes_counted;
}

void put_polygon(byte_sink &s, const polygon_record &r, const index_widths &w) {
    writing out(s);
    walk_polygon(out, r, w);
}

bool get_polygon(byte_source &s, const index_widths &w, polygon_record &r) {
    // Reading leaves fields with a clear mask bit alone, so a reused record is reset first or it
    // would keep values of the one before.
    r = polygon_record();
    reading in(s);
    walk_polygon(in, r, w);
    return s.ok();
}

}  // namespace bwf
