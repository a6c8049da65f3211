// The two model layouts. An MD2 model stores per frame a scale, a translation and one byte per
// axis and vertex; triangles name vertices and texture-coordinate entries by index. An anim3d model
// stores per frame and triangle the three corners as floats. Every read is bounded by the model's
// checked size, so the accessors trust the offsets that model_is_sound has checked.
#include <cmath>
#include <cstring>
#include <limits>

#include "core/memory/alloc.h"
#include "core/memory/checked_size.h"
#include "core/log/report.h"
#include "formats/anim3d/anim3d.h"

namespace {

// Copies the bytes instead of casting the pointer, since an offset taken from a file need not be
// aligned for the type. The other get and put helpers do the same. None of them checks bounds;
// that is up to the caller.
std::int32_t get32(const unsigned char *m, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, m + at, 4);
    return v;
}
void put32(unsigned char *m, std::size_t at, std::int32_t v) { std::memcpy(m + at, &v, 4); }
float getf(const unsigned char *m, std::size_t at) {
    float v;
    std::memcpy(&v, m + at, 4);
    return v;
}
void putf(unsigned char *m, std::size_t at, float v) { std::memcpy(m + at, &v, 4); }
std::int16_t get16(const unsigned char *m, std::size_t at) {
    std::int16_t v;
    std::memcpy(&v, m + at, 2);
    return v;
}
void put16(unsigned char *m, std::size_t at, std::int16_t v) { std::memcpy(m + at, &v, 2); }

// MD2 header fields.
constexpr std::size_t MD2_SKIN_WIDTH = 8, MD2_SKIN_HEIGHT = 12, MD2_FRAME_SIZE = 16, MD2_VERTICES = 24,
                      MD2_TEXTURE_COORDS = 28, MD2_TRIANGLES = 32, MD2_FRAMES = 40, MD2_OFFSET_ST = 48,
                      MD2_OFFSET_TRIANGLES = 52, MD2_OFFSET_FRAMES = 56;
// Three floats of scale (12 bytes), three of translation (12) and a 16-byte name make 40. The name
// therefore starts at byte 24 and the vertices at byte 40.
constexpr std::size_t MD2_FRAME_HEADER = 40;  // scale, translate, name
// anim3d header fields.
constexpr std::size_t A3_VERSION = 24, A3_TOTAL = 28, A3_FRAMES = 32, A3_TRIANGLES = 36, A3_FRAME_SIZE = 40,
                      A3_FIRST_FRAME = 44;

bool in_range(int index, int count) { return index >= 0 && index < count; }

// Each failing test stores its reason in why and returns false through the comma operator. The
// counts are widened to long long, so the product of two 32-bit values cannot overflow before it
// is compared.
bool sound_anim3d(const unsigned char *m, std::size_t size, std::string &why) {
    if (size < ANIM3D_HEADER_SIZE) return why = "shorter than its header", false;
    const long long frames = get32(m, A3_FRAMES), triangles = get32(m, A3_TRIANGLES),
                    frame_size = get32(m, A3_FRAME_SIZE), total = get32(m, A3_TOTAL);
    if (get32(m, A3_VERSION) != 1) return why = "unknown version", false;
    if (frames <= 0 || triangles < 0) return why = "bad frame or triangle count", false;
    if (frame_size != triangles * ANIM3D_TRIANGLE_BYTES + 16) return why = "frame size disagrees with triangles", false;
    // a3_frame computes frame positions from the constant header size and does not read this
    // field, so a model with another offset has to be refused.
    if (get32(m, A3_FIRST_FRAME) != ANIM3D_HEADER_SIZE) return why = "bad frame offset", false;
    if (total != frame_size * frames + ANIM3D_HEADER_SIZE) return why = "total size disagrees with frames", false;
    // The total may be smaller than the file: extra bytes at the end are accepted and not read as
    // frames.
    if (static_cast<unsigned long long>(total) > size) return why = "frames lie beyond the end of the file", false;
    return true;
}

// Checks the counts first, then the blocks they describe, and last the indices inside the triangle
// block. The order matters, because the loop reads the triangle block and may do so only once it
// is known to lie in the file.
bool sound_md2(const unsigned char *m, std::size_t size, std::string &why) {
    if (size < MD2_HEADER_SIZE || std::memcmp(m, "IDP2", 4) != 0) return why = "not an MD2 model (no IDP2)", false;
    const long long skin_w = get32(m, MD2_SKIN_WIDTH), skin_h = get32(m, MD2_SKIN_HEIGHT);
    const long long frame_size = get32(m, MD2_FRAME_SIZE), vertices = get32(m, MD2_VERTICES);
    const long long st_count = get32(m, MD2_TEXTURE_COORDS), triangles = get32(m, MD2_TRIANGLES);
    const long long frames = get32(m, MD2_FRAMES), ofs_st = get32(m, MD2_OFFSET_ST);
    const long long ofs_tri = get32(m, MD2_OFFSET_TRIANGLES), ofs_frames = get32(m, MD2_OFFSET_FRAMES);
    const long long n = static_cast<long long>(size);
    // The skin sizes divide the texture coordinates in model_get_triangle_point, so zero must not
    // get through.
    if (skin_w <= 0 || skin_h <= 0) return why = "skin size not positive", false;
    if (frames <= 0 || triangles < 0 || vertices < 0 || st_count < 0) return why = "bad counts", false;
    // Each vertex takes 4 bytes after the frame header: 100 vertices need at least 440 bytes. A
    // larger frame size is accepted, and md2_frame steps by the stored size.
    if (frame_size < static_cast<long long>(MD2_FRAME_HEADER) + 4 * vertices) return why = "frame size too small", false;
    // The end of a block may touch the end of the file: in 1000 bytes, offset 400 with 600 bytes
    // passes and offset 401 does not.
    auto block_inside = [n](long long offset, long long bytes) { return offset >= 0 && bytes >= 0 && offset + bytes <= n; };
    if (!block_inside(ofs_st, 4 * st_count)) return why = "texture coordinates outside the file", false;
    if (!block_inside(ofs_tri, 12 * triangles)) return why = "triangles outside the file", false;
    if (!block_inside(ofs_frames, frame_size * frames)) return why = "frames outside the file", false;
    for (long long t = 0; t < triangles; ++t) {
        for (int c = 0; c < 3; ++c) {
            // Indices are unsigned 16-bit numbers. Without the cast 40000 would read as -25536 and
            // slip under the upper limit tested below.
            const long long v = static_cast<std::uint16_t>(get16(m, ofs_tri + 12 * t + 2 * c));
            const long long s = static_cast<std::uint16_t>(get16(m, ofs_tri + 12 * t + 6 + 2 * c));
            if (v >= vertices) return why = "vertex index outside the frame", false;
            if (s >= st_count) return why = "texture coordinate index outside the file", false;
        }
    }
    return true;
}

// The MD2 frame block and the triangle entry (the model was checked).
const unsigned char *md2_frame(const unsigned char *m, int f) {
    // The multiplication is done in size_t, because frame size times frame number can exceed a
    // 32-bit int.
    return m + get32(m, MD2_OFFSET_FRAMES) + static_cast<std::size_t>(get32(m, MD2_FRAME_SIZE)) * f;
}
const unsigned char *md2_triangle(const unsigned char *m, int t) { return m + get32(m, MD2_OFFSET_TRIANGLES) + 12 * t; }
int md2_vertex(const unsigned char *m, int t, int c) { return static_cast<std::uint16_t>(get16(md2_triangle(m, t), 2 * c)); }
int md2_st(const unsigned char *m, int t, int c) { return static_cast<std::uint16_t>(get16(md2_triangle(m, t), 6 + 2 * c)); }

std::size_t a3_frame(const unsigned char *m, int f) {
    return ANIM3D_HEADER_SIZE + static_cast<std::size_t>(get32(m, A3_FRAME_SIZE)) * f;
}
// Frame start, 16 bytes of frame name, whole triangles before t, then whole corners before c.
// Inside a corner x, y and z come first, u is at byte 12 and v at byte 16.
std::size_t a3_corner(const unsigned char *m, int t, int c, int f) {
    return a3_frame(m, f) + 16 + static_cast<std::size_t>(t) * ANIM3D_TRIANGLE_BYTES + c * ANIM3D_CORNER_FLOATS * 4;
}

// The shared guard of the corner accessors. The null tests come first, and the limits are read
// from the model's own header on each call.
bool indexes_ok(const animation3d *a, int t, int c, int f) {
    return a && a->model && in_range(t, model_get_number_of_triangles(a)) && in_range(c, 3) &&
           in_range(f, model_get_number_of_frames(a));
}

// The x and y axes of an MD2 model point the other way.
constexpr float md2_sign[3] = {-1, -1, 1};

}  // namespace

// One byte is enough to tell the layouts apart: anim3d_model_create writes "vornix" at the start,
// while an MD2 model begins with "IDP2". The block must hold at least one byte, which
// model_is_sound tests before calling this.
bool model_is_anim3d(const unsigned char *model) { return model && model[0] == 'v'; }

// Has to pass before bytes from a file go to the accessors, which check indices against the
// header's counts but not offsets against the block. why is written only on failure.
bool model_is_sound(const unsigned char *model, std::size_t size, std::string &why) {
    if (!model || size == 0) return why = "empty", false;
    return model_is_anim3d(model) ? sound_anim3d(model, size, why) : sound_md2(model, size, why);
}

int model_get_number_of_triangles(const animation3d *a) {
    if (!a || !a->model) return 0;
    return get32(a->model, model_is_anim3d(a->model) ? A3_TRIANGLES : MD2_TRIANGLES);
}

int model_get_number_of_frames(const animation3d *a) {
    if (!a || !a->model) return 0;
    return get32(a->model, model_is_anim3d(a->model) ? A3_FRAMES : MD2_FRAMES);
}

// On failure out keeps its old content, so callers that ignore the result pass in an empty string.
bool model_get_frame_name(const animation3d *a, int frame, std::string &out) {
    if (!a || !a->model || !in_range(frame, model_get_number_of_frames(a))) return false;
    const unsigned char *name = model_is_anim3d(a->model) ? a->model + a3_frame(a->model, frame)
                                                          : md2_frame(a->model, frame) + 24;
    // A name may fill all 16 bytes without a terminating zero, so the length is bounded here.
    out.assign(reinterpret_cast<const char *>(name), strnlen(reinterpret_cast<const char *>(name), 16));
    return true;
}

int model_set_frame_name(animation3d *a, int frame, const char *name) {
    if (!a || !a->model || !name || !in_range(frame, model_get_number_of_frames(a))) return -1;
    unsigned char *at = model_is_anim3d(a->model) ? a->model + a3_frame(a->model, frame)
                                                  : const_cast<unsigned char *>(md2_frame(a->model, frame)) + 24;
    // Clearing first removes the tail of a longer old name. A name of 16 or more characters fills
    // the field and leaves no terminating zero.
    std::memset(at, 0, 16);
    std::memcpy(at, name, strnlen(name, 16));
    return 0;
}

// out needs room for ANIM3D_CORNER_FLOATS values: x, y, z, u, v. In an MD2 model the texture
// position is stored in skin pixels and divided by the skin size, so 64 on a skin 256 wide gives u
// = 0.25. Those coordinates are the same in each frame.
int model_get_triangle_point(const animation3d *a, int t, int c, int f, float *out) {
    if (!out || !indexes_ok(a, t, c, f)) return -1;
    const unsigned char *m = a->model;
    if (model_is_anim3d(m)) {
        const std::size_t at = a3_corner(m, t, c, f);
        for (int k = 0; k < ANIM3D_CORNER_FLOATS; ++k) out[k] = getf(m, at + 4 * k);
        return 0;
    }
    model_get_triangle_xyz(a, t, c, f, out);
    const unsigned char *st = m + get32(m, MD2_OFFSET_ST) + 4 * md2_st(m, t, c);
    out[3] = static_cast<float>(get16(st, 0)) / static_cast<float>(get32(m, MD2_SKIN_WIDTH));
    out[4] = static_cast<float>(get16(st, 2)) / static_cast<float>(get32(m, MD2_SKIN_HEIGHT));
    return 0;
}

int model_get_triangle_xyz(const animation3d *a, int t, int c, int f, float *out) {
    // The frame update reads only positions, many times a frame: no texture coordinates here.
    if (!out || !indexes_ok(a, t, c, f)) return -1;
    const unsigned char *m = a->model;
    if (model_is_anim3d(m)) {
        const std::size_t at = a3_corner(m, t, c, f);
        for (int k = 0; k < 3; ++k) out[k] = getf(m, at + 4 * k);
        return 0;
    }
    const unsigned char *frame = md2_frame(m, f);
    const unsigned char *vertex = frame + MD2_FRAME_HEADER + 4 * md2_vertex(m, t, c);
    // Byte times scale plus translation, then the axis sign. With byte 100, scale 0.5 and
    // translation -20 the sum is 30, so x comes out as -30 and z would be 30.
    for (int k = 0; k < 3; ++k) out[k] = md2_sign[k] * (vertex[k] * getf(frame, 4 * k) + getf(frame, 12 + 4 * k));
    return 0;
}

// The reverse of the reading formula: x = -30 with scale 0.5 and translation -20 gives (30 + 20) /
// 0.5 = 100. In an MD2 model the value is cut to a whole step, and corners that name the same
// vertex move together in that frame.
int model_set_triangle_xyz(animation3d *a, int t, int c, int f, const float *xyz) {
    if (!xyz || !indexes_ok(a, t, c, f)) return -1;
    unsigned char *m = a->model;
    if (model_is_anim3d(m)) {
        const std::size_t at = a3_corner(m, t, c, f);
        for (int k = 0; k < 3; ++k) putf(m, at + 4 * k, xyz[k]);
        return 0;
    }
    unsigned char *frame = const_cast<unsigned char *>(md2_frame(m, f));
    unsigned char *vertex = frame + MD2_FRAME_HEADER + 4 * md2_vertex(m, t, c);
    for (int k = 0; k < 3; ++k) {
        const float scale = getf(frame, 4 * k);
        // With scale 0 every byte decodes to the translation, so 0 is stored and the division is
        // avoided.
        if (scale == 0) {
            vertex[k] = 0;
            continue;
        }
        // The byte grid holds 0 .. 255: a value beyond it takes the nearest end, not a wrapped byte.
        const double step = std::trunc((md2_sign[k] * xyz[k] - getf(frame, 12 + 4 * k)) / scale);
        // NaN is tested first, since it fails both comparisons and would reach the cast, which is
        // undefined for it.
        vertex[k] = static_cast<unsigned char>(std::isnan(step) ? 0 : step < 0 ? 0 : step > 255 ? 255 : step);
    }
    return 0;
}

// In an MD2 model f is only range-checked: the entry is shared by all frames, and by other corners
// that name it, so one write changes them all. An anim3d model keeps its own pair for each corner
// and frame.
int model_set_triangle_uv(animation3d *a, int t, int c, int f, const float *uv) {
    if (!uv || !indexes_ok(a, t, c, f)) return -1;
    unsigned char *m = a->model;
    if (model_is_anim3d(m)) {
        const std::size_t at = a3_corner(m, t, c, f);
        putf(m, at + 12, uv[0]);
        putf(m, at + 16, uv[1]);
        return 0;
    }
    auto to_short = [](double v) {
        const double r = std::trunc(v);
        // A float outside the 16-bit range must not be cast directly, so it takes the nearest end
        // and NaN becomes 0. In range, 0.25 on a skin 256 wide stores 64.
        return static_cast<std::int16_t>(std::isnan(r) ? 0 : r < -32768 ? -32768 : r > 32767 ? 32767 : r);
    };
    unsigned char *st = m + get32(m, MD2_OFFSET_ST) + 4 * md2_st(m, t, c);
    put16(st, 0, to_short(uv[0] * static_cast<double>(get32(m, MD2_SKIN_WIDTH))));
    put16(st, 2, to_short(uv[1] * static_cast<double>(get32(m, MD2_SKIN_HEIGHT))));
    return 0;
}

// Returns a block the caller owns and frees with j_free, or null. The sizes follow the same
// formulas that sound_anim3d tests, so the two must be changed together.
unsigned char *anim3d_model_create(const char *name, int triangles, int frames, int *size) {
    if (triangles < 0 || frames <= 0) return nullptr;
    // The header keeps both sizes as 32-bit ints; a size that does not fit is refused before anything
    // is allocated, never wrapped round to a small block.
    constexpr long long largest = std::numeric_limits<std::int32_t>::max();
    long long frame_size, total;
    if (!checked_size(triangles, ANIM3D_TRIANGLE_BYTES, 16, largest, &frame_size) ||
        !checked_size(frame_size, frames, ANIM3D_HEADER_SIZE, largest, &total))
        return nullptr;
    auto *m = static_cast<unsigned char *>(j_alloc(static_cast<std::size_t>(total)));
    if (!m) return nullptr;
    // Until they are set, corners are at zero and frame names are empty.
    std::memset(m, 0, static_cast<std::size_t>(total));
    std::memcpy(m, "vornix", 6);
    // The name field runs from byte 8 up to the version at byte 24, which is why 16 bytes is the
    // limit.
    if (name) std::memcpy(m + 8, name, strnlen(name, 16));
    put32(m, A3_VERSION, 1);
    put32(m, A3_TOTAL, static_cast<std::int32_t>(total));
    put32(m, A3_FRAMES, frames);
    put32(m, A3_TRIANGLES, triangles);
    put32(m, A3_FRAME_SIZE, static_cast<std::int32_t>(frame_size));
    put32(m, A3_FIRST_FRAME, ANIM3D_HEADER_SIZE);
    if (size) *size = static_cast<int>(total);
    return m;
}

// Measures frame 0 only. box holds the three minima, then the three maxima.
void md2_get_bounding_box(const animation3d *a, double *box) {
    for (int k = 0; k < 3; ++k) {
        // Starting inside out, at the largest float, lets the first point replace both sides.
        // Without triangles the box stays that way, so the caller has to test the triangle count.
        box[k] = 3.4028234663852886e38;
        box[k + 3] = -3.4028234663852886e38;
    }
    const int triangles = model_get_number_of_triangles(a);
    for (int t = 0; t < triangles; ++t)
        for (int c = 0; c < 3; ++c) {
            float p[ANIM3D_CORNER_FLOATS];
            if (model_get_triangle_point(a, t, c, 0, p) != 0) {
                reportf("md2_get_bounding_box: failed getting a point\n");
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                if (p[k] < box[k]) box[k] = p[k];
                if (p[k] > box[k + 3]) box[k + 3] = p[k];
            }
        }
}
