#include "formats/binary_world/binary_layout.h"

#include <cstring>

#include "core/math/scalar.h"
#include "core/text/jstring.h"

namespace bwf {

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
    bytes[8] = major_version;
    bytes[9] = 0;
    bytes[10] = minor_version;
    bytes[11] = 0;
}

bool header::name_is_known() const {
    const void *nul = std::memchr(bytes, 0, 8);
    if (!nul) return false;
    const char *name = reinterpret_cast<const char *>(bytes);
    return jstricmp(name, "vornix") == 0 || jstricmp(name, "kelmar") == 0;
}

int header::major() const { return bytes[8] | bytes[9] << 8; }
int header::minor() const { return bytes[10] | bytes[11] << 8; }

std::string file_part(const char *name) {
    std::string s(name ? name : "");
    const std::size_t cut = s.find_last_of("\\/");
    return cut == std::string::npos ? s : s.substr(cut + 1);
}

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
    if (s) out_.insert(out_.end(), s, s + std::strlen(s));
    out_.push_back(0);
}

void byte_sink::patch_u32(std::size_t at, std::uint32_t value) {
    if (at + 4 <= out_.size()) store_u32(out_.data() + at, value);
}

// ---- byte_source ----

bool byte_source::take(std::size_t n) {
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

// ---- points, texture coordinates, groups ----

void put_point(byte_sink &s, const point_record &p) {
    s.floats(p.xyz, 3);
    for (std::uint8_t c : p.rgb) s.u8(c);
    for (std::int8_t n : p.normal) s.u8(static_cast<std::uint8_t>(n));
    s.zeros(2);
}

void get_point(byte_source &s, point_record &p) {
    s.floats(p.xyz, 3);
    for (std::uint8_t &c : p.rgb) c = s.u8();
    for (std::int8_t &n : p.normal) n = s.s8();
    s.skip(2);
}

void put_texture(byte_sink &s, const texture_record &t) { s.floats(t.uv, 4); }

void get_texture(byte_source &s, int record_size, texture_record &t) {
    s.floats(t.uv, 2);
    if (record_size == short_texture_record_size) {
        t.uv[2] = t.uv[3] = 0;
    } else {
        s.floats(t.uv + 2, 2);
    }
}

void put_group(byte_sink &s, const group_record &g) {
    s.u32(g.name);
    s.u32(g.father);
    s.u8(g.dynamic);
    s.zeros(3);
}

void get_group(byte_source &s, group_record &g) {
    g.name = s.u32();
    g.father = s.u32();
    g.dynamic = s.u8();
    s.skip(3);
}

// ---- polygons ----

bool set_point_count_flags(polygon_record &r) {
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

namespace {

bool count_is_stored(std::uint32_t flags) { return !(flags & (FLAG_THREE_POINTS | FLAG_FOUR_POINTS)); }
bool transparent_is_stored(std::uint32_t flags) {
    return (flags & FLAG_TRANSPARENT) && !(flags & FLAG_TRANSPARENT_ZERO);
}

}  // namespace

std::size_t polygon_record_size(const polygon_record &r, const index_widths &w) {
    std::size_t n = 8;
    const std::uint32_t m = r.mask;
    if (m & MASK_LIST_NEXT) n += w.polygon;
    if (m & MASK_COLOUR) n += 3;
    if (m & MASK_BITMAP) n += w.bitmap_name;
    if (m & MASK_SECOND_BITMAP) n += w.bitmap_name;
    if (count_is_stored(r.flags)) n += (r.flags & FLAG_MANY_POINTS) ? 2 : 1;
    if (m & MASK_NAME) n += w.polygon_name;
    if (m & MASK_GROUP) n += w.group;
    if (m & MASK_DIMINUTION) n += 4;
    if (transparent_is_stored(r.flags)) n += 1;
    if (m & MASK_ANIMATION) n += w.animation;
    if (m & MASK_TRANSLUCENCY) n += 1;
    if (m & MASK_PATCH_TYPE) n += 1;
    if (m & MASK_FIRST_PATCH) n += w.polygon;
    if (m & MASK_PATCH_FATHER) n += w.polygon;
    if (m & MASK_FAMILY_HEAD) n += w.polygon;
    if (m & MASK_FAMILY_NEXT) n += w.polygon;
    if (m & MASK_AMBIENT) n += 1;
    if (m & MASK_DIFFUSE) n += 1;
    if (m & MASK_SPECULAR) n += 1;
    if (m & MASK_SHINING) n += 1;
    if (m & MASK_FAMILY_HEAD) n += 12;
    n += r.points.size() * static_cast<std::size_t>(w.point + w.texture);
    return n;
}

void put_polygon(byte_sink &s, const polygon_record &r, const index_widths &w) {
    const std::uint32_t m = r.mask;
    s.u32(m);
    s.u32(r.flags);
    if (m & MASK_LIST_NEXT) s.index(r.list_next, w.polygon);
    if (m & MASK_COLOUR)
        for (std::uint8_t c : r.rgb) s.u8(c);
    if (m & MASK_BITMAP) s.index(r.bitmap, w.bitmap_name);
    if (m & MASK_SECOND_BITMAP) s.index(r.second_bitmap, w.bitmap_name);
    if (count_is_stored(r.flags)) {
        if (r.flags & FLAG_MANY_POINTS)
            s.u16(static_cast<unsigned>(r.points.size()));
        else
            s.u8(static_cast<unsigned>(r.points.size()));
    }
    if (m & MASK_NAME) s.index(r.name, w.polygon_name);
    if (m & MASK_GROUP) s.index(r.group, w.group);
    if (m & MASK_DIMINUTION) s.f32(r.diminution);
    if (transparent_is_stored(r.flags)) s.u8(r.transparent);
    if (m & MASK_ANIMATION) s.index(r.animation, w.animation);
    if (m & MASK_TRANSLUCENCY) s.u8(r.translucency);
    if (m & MASK_PATCH_TYPE) s.u8(r.patch_type);
    if (m & MASK_FIRST_PATCH) s.index(r.first_patch, w.polygon);
    if (m & MASK_PATCH_FATHER) s.index(r.patch_father, w.polygon);
    if (m & MASK_FAMILY_HEAD) s.index(r.family_head, w.polygon);
    if (m & MASK_FAMILY_NEXT) s.index(r.family_next, w.polygon);
    if (m & MASK_AMBIENT) s.u8(r.ambient);
    if (m & MASK_DIFFUSE) s.u8(r.diffuse);
    if (m & MASK_SPECULAR) s.u8(r.specular);
    if (m & MASK_SHINING) s.u8(r.shining);
    if (m & MASK_FAMILY_HEAD) s.floats(r.centre, 3);
    for (std::uint32_t i : r.points) s.index(i, w.point);
    for (std::uint32_t i : r.textures) s.index(i, w.texture);
}

bool get_polygon(byte_source &s, const index_widths &w, polygon_record &r) {
    r = polygon_record();
    const std::uint32_t m = r.mask = s.u32();
    r.flags = s.u32();
    if (m & MASK_LIST_NEXT) r.list_next = s.index(w.polygon);
    if (m & MASK_COLOUR)
        for (std::uint8_t &c : r.rgb) c = s.u8();
    if (m & MASK_BITMAP) r.bitmap = s.index(w.bitmap_name);
    if (m & MASK_SECOND_BITMAP) r.second_bitmap = s.index(w.bitmap_name);
    std::size_t count;
    if (r.flags & FLAG_THREE_POINTS)
        count = 3;
    else if (r.flags & FLAG_FOUR_POINTS)
        count = 4;
    else if (r.flags & FLAG_MANY_POINTS)
        count = s.u16();
    else
        count = s.u8();
    if (m & MASK_NAME) r.name = s.index(w.polygon_name);
    if (m & MASK_GROUP) r.group = s.index(w.group);
    if (m & MASK_DIMINUTION) r.diminution = s.f32();
    if (transparent_is_stored(r.flags)) r.transparent = s.u8();
    if (m & MASK_ANIMATION) r.animation = s.index(w.animation);
    if (m & MASK_TRANSLUCENCY) r.translucency = s.u8();
    if (m & MASK_PATCH_TYPE) r.patch_type = s.u8();
    if (m & MASK_FIRST_PATCH) r.first_patch = s.index(w.polygon);
    if (m & MASK_PATCH_FATHER) r.patch_father = s.index(w.polygon);
    if (m & MASK_FAMILY_HEAD) r.family_head = s.index(w.polygon);
    if (m & MASK_FAMILY_NEXT) r.family_next = s.index(w.polygon);
    if (m & MASK_AMBIENT) r.ambient = s.u8();
    if (m & MASK_DIFFUSE) r.diffuse = s.u8();
    if (m & MASK_SPECULAR) r.specular = s.u8();
    if (m & MASK_SHINING) r.shining = s.u8();
    if (m & MASK_FAMILY_HEAD) s.floats(r.centre, 3);
    if (!s.ok()) return false;
    // The corners must fit in what is left before they are allocated.
    const std::size_t corner_bytes = static_cast<std::size_t>(w.point + w.texture);
    byte_source probe = s;
    probe.skip(count * corner_bytes);
    if (!probe.ok()) {
        s.skip(count * corner_bytes);
        return false;
    }
    r.points.resize(count);
    r.textures.resize(count);
    for (std::uint32_t &i : r.points) i = s.index(w.point);
    for (std::uint32_t &i : r.textures) i = s.index(w.texture);
    return s.ok();
}

// ---- BSP nodes ----

void put_node(byte_sink &s, const node_record &n) {
    s.floats(n.plane, 4);
    s.i32(n.first_polygon);
    s.i32(n.back);
    s.i32(n.front);
}

void get_node(byte_source &s, node_record &n) {
    s.floats(n.plane, 4);
    n.first_polygon = s.i32();
    n.back = s.i32();
    n.front = s.i32();
}

// ---- cameras, tracks, dynamic objects ----

void put_camera(byte_sink &s, const camera_record &c) {
    s.u32(c.name);
    s.u16(static_cast<unsigned>(c.width));
    s.u16(static_cast<unsigned>(c.height));
    s.f32(c.field_of_view);
    s.u8(c.has_culling_depth);
    s.zeros(3);
    s.f32(c.culling_depth);
    s.floats(c.location, 3);
    s.f32(c.eye_distance);
    for (const auto &axis : c.axes) s.floats(axis, 3);
    s.floats(c.track_offset, 3);
    s.u32(c.track_name);
    s.f32(c.chase_distance);
    s.u32(c.chase_name);
    s.floats(c.chase_offset, 3);
    s.u32(c.chase_type_name);
    s.f32(c.chase_softness);
    s.floats(c.speed, 3);
    s.floats(c.force, 3);
    s.floats(c.rotation, 3);
    s.u8(c.rotation_space);
    s.zeros(3);
    s.f32(c.elasticity);
    s.f32(c.friction);
}

void get_camera(byte_source &s, camera_record &c) {
    c.name = s.u32();
    c.width = s.u16();
    c.height = s.u16();
    c.field_of_view = s.f32();
    c.has_culling_depth = s.u8();
    s.skip(3);
    c.culling_depth = s.f32();
    s.floats(c.location, 3);
    c.eye_distance = s.f32();
    for (auto &axis : c.axes) s.floats(axis, 3);
    s.floats(c.track_offset, 3);
    c.track_name = s.u32();
    c.chase_distance = s.f32();
    c.chase_name = s.u32();
    s.floats(c.chase_offset, 3);
    c.chase_type_name = s.u32();
    c.chase_softness = s.f32();
    s.floats(c.speed, 3);
    s.floats(c.force, 3);
    s.floats(c.rotation, 3);
    c.rotation_space = s.u8();
    s.skip(3);
    c.elasticity = s.f32();
    c.friction = s.f32();
}

void put_track(byte_sink &s, const track_record &t) {
    s.i32(t.point_count);
    s.u8(t.cyclic);
    s.zeros(3);
    s.u32(t.name);
    s.u32(t.points);
}

void get_track(byte_source &s, track_record &t) {
    t.point_count = s.i32();
    t.cyclic = s.u8();
    s.skip(3);
    t.name = s.u32();
    t.points = s.u32();
}

void put_dynamic(byte_sink &s, const dynamic_record &d) {
    s.u32(d.name);
    s.u32(d.father_name);
    s.u8(d.control_type);
    s.zeros(3);
    s.u32(d.track_name);
    s.floats(d.track_offset, 3);
    s.u32(d.chase_name);
    s.floats(d.chase_offset, 3);
    s.u32(d.chase_type_name);
    s.f32(d.chase_softness);
    s.f32(d.chase_distance);
    s.floats(d.speed, 3);
    s.floats(d.force, 3);
    s.floats(d.rotation, 3);
    s.f32(d.friction);
    s.f32(d.elasticity);
    s.f32(d.max_speed);
    s.u8(d.rotation_space);
    s.zeros(3);
    s.floats(d.rotation_centre, 3);
    s.floats(d.rotation_part, 9);
    s.floats(d.location, 3);
    s.floats(d.scale, 3);
    s.i32(d.polygon_count);
    s.u32(d.polygons);
}

void get_dynamic(byte_source &s, dynamic_record &d) {
    d.name = s.u32();
    d.father_name = s.u32();
    d.control_type = s.u8();
    s.skip(3);
    d.track_name = s.u32();
    s.floats(d.track_offset, 3);
    d.chase_name = s.u32();
    s.floats(d.chase_offset, 3);
    d.chase_type_name = s.u32();
    d.chase_softness = s.f32();
    d.chase_distance = s.f32();
    s.floats(d.speed, 3);
    s.floats(d.force, 3);
    s.floats(d.rotation, 3);
    d.friction = s.f32();
    d.elasticity = s.f32();
    d.max_speed = s.f32();
    d.rotation_space = s.u8();
    s.skip(3);
    s.floats(d.rotation_centre, 3);
    s.floats(d.rotation_part, 9);
    s.floats(d.location, 3);
    s.floats(d.scale, 3);
    d.polygon_count = s.i32();
    d.polygons = s.u32();
}

// ---- animations ----

void put_animation(byte_sink &s, const animation_record &a) {
    s.u32(a.name);
    s.i32(a.frame_count);
    s.u32(a.times);
    for (std::uint32_t l : a.lists) s.u32(l);
}

void get_animation(byte_source &s, animation_record &a) {
    a.name = s.u32();
    a.frame_count = s.i32();
    a.times = s.u32();
    for (std::uint32_t &l : a.lists) l = s.u32();
}

void put_frame(byte_sink &s, const frame_record &f) {
    s.u8(f.has_transparent);
    s.u8(f.transparent);
    s.zeros(2);
    s.u32(f.bitmap_name);
    s.u8(f.filler);
    s.zeros(3);
}

void get_frame(byte_source &s, frame_record &f) {
    f.has_transparent = s.u8();
    f.transparent = s.u8();
    s.skip(2);
    f.bitmap_name = s.u32();
    f.filler = s.u8();
    s.skip(3);
}

// ---- backgrounds and lights ----

void put_background(byte_sink &s, const background_record &b) {
    s.u32(b.name);
    s.u32(b.picture);
    s.u16(static_cast<unsigned>(b.pictures_kind));
    s.zeros(2);
    s.f32(b.distance);
    s.f32(b.bottom);
    s.f32(b.bottom_intensity);
    s.f32(b.intensity_step);
}

void get_background(byte_source &s, background_record &b) {
    b.name = s.u32();
    b.picture = s.u32();
    b.pictures_kind = s.u16();
    s.skip(2);
    b.distance = s.f32();
    b.bottom = s.f32();
    b.bottom_intensity = s.f32();
    b.intensity_step = s.f32();
}

void put_light(byte_sink &s, const light_record &l) {
    s.u32(l.name);
    s.i32(l.target);
    s.i32(l.target_kind);
    s.floats(l.location, 3);
    s.i32(l.type);
    s.floats(l.direction, 3);
    for (std::uint8_t c : l.rgb) s.u8(c);
    s.zeros(1);
    s.f32(l.reach);
    s.u8(l.automatic);
    s.zeros(3);
    s.i32(l.operation);
    s.u8(l.ray_tracing);
    s.zeros(3);
    s.f32(l.ambient);
    s.f32(l.diffuse);
    s.f32(l.specular);
    s.f32(l.shining);
}

void get_light(byte_source &s, light_record &l) {
    l.name = s.u32();
    l.target = s.i32();
    l.target_kind = s.i32();
    s.floats(l.location, 3);
    l.type = s.i32();
    s.floats(l.direction, 3);
    for (std::uint8_t &c : l.rgb) c = s.u8();
    s.skip(1);
    l.reach = s.f32();
    l.automatic = s.u8();
    s.skip(3);
    l.operation = s.i32();
    l.ray_tracing = s.u8();
    s.skip(3);
    l.ambient = s.f32();
    l.diffuse = s.f32();
    l.specular = s.f32();
    l.shining = s.f32();
}

// ---- render settings ----

void put_settings(byte_sink &s, const settings_record &r) {
    s.u8(r.rendering_mode);
    s.u8(r.wire_frame);
    s.u8(r.reserved_flag);
    s.u8(r.zbuffer);
    s.f32(r.atmospheric_intensity);
    s.i32(r.brightness);
    s.zeros(4);
    s.i32(r.far_colour_accuracy);
    for (std::uint8_t c : r.atmosphere_rgb) s.u8(c);
    for (std::uint8_t c : r.declared_atmosphere_rgb) s.u8(c);
    s.u16(r.background_pixel);
    for (std::uint8_t c : r.background_rgb) s.u8(c);
    s.zeros(1);
    s.u16(r.default_pixel);
    s.zeros(2);
    s.floats(r.reserved_direction, 3);
    s.floats(r.reserved_values, 2);
    s.floats(r.rotate_reference, 3);
    s.zeros(4);
    s.u8(r.objects_advance);
    s.u8(r.cameras_advance);
    s.zeros(2);
    s.f32(r.perspective_accuracy);
    s.u8(r.object_speed_units);
    s.u8(r.camera_speed_units);
    s.u8(r.animation_speed_units);
    s.zeros(1);
    s.i32(r.max_render_time);
    s.i32(r.min_render_time);
}

void get_settings(byte_source &s, settings_record &r) {
    r.rendering_mode = s.u8();
    r.wire_frame = s.u8();
    r.reserved_flag = s.u8();
    r.zbuffer = s.u8();
    r.atmospheric_intensity = s.f32();
    r.brightness = s.i32();
    s.skip(4);
    r.far_colour_accuracy = s.i32();
    for (std::uint8_t &c : r.atmosphere_rgb) c = s.u8();
    for (std::uint8_t &c : r.declared_atmosphere_rgb) c = s.u8();
    r.background_pixel = s.u16();
    for (std::uint8_t &c : r.background_rgb) c = s.u8();
    s.skip(1);
    r.default_pixel = s.u16();
    s.skip(2);
    s.floats(r.reserved_direction, 3);
    s.floats(r.reserved_values, 2);
    s.floats(r.rotate_reference, 3);
    s.skip(4);
    r.objects_advance = s.u8();
    r.cameras_advance = s.u8();
    s.skip(2);
    r.perspective_accuracy = s.f32();
    r.object_speed_units = s.u8();
    r.camera_speed_units = s.u8();
    r.animation_speed_units = s.u8();
    s.skip(1);
    r.max_render_time = s.i32();
    r.min_render_time = s.i32();
}

}  // namespace bwf
