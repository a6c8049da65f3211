#pragma once
// The 3D card layer: what the engine's card path asks of a drawing device. The engine talks only to
// this interface; the OpenGL library implements it, and tests put a recording device in its place.
// Numbers here are ours: render states are set one at a time and a device keeps each until changed.
#include <cstdint>

namespace vxcard {

// Blend factors, numbered as polygons keep them in their glass code.
enum blend : std::uint32_t {
    blend_zero = 1,
    blend_one = 2,
    blend_src_colour = 3,
    blend_inv_src_colour = 4,
    blend_dest_colour = 9,
    blend_inv_dest_colour = 10,
};

enum compare : std::uint32_t { compare_less = 2, compare_less_equal = 4, compare_greater_equal = 7 };
enum texture_op : std::uint32_t { op_disable = 1, op_select_arg1 = 2, op_modulate = 4 };
enum texture_arg : std::uint32_t { arg_diffuse = 0, arg_current = 1, arg_texture = 2 };
enum filter : std::uint32_t { filter_none = 0, filter_point = 1, filter_linear = 2 };
enum fog_mode : std::uint32_t { fog_none = 0, fog_linear = 3 };

enum class state : int {
    alpha_blend,      // 0/1
    src_blend,        // blend
    dest_blend,       // blend
    alpha_ref,        // 0..255
    alpha_test,       // 0/1
    alpha_func,       // compare
    texture_address,  // 1 wrap
    dither,           // 0/1
    colour_key,       // 0/1: texels of colour 0 are dropped
    z_enable,         // 0/1
    z_write,          // 0/1
    z_func,           // compare
    antialias,        // 0/1
    texture_perspective,  // 0: screen-linear texture coordinates
    fog_enable,       // 0/1
    fog_colour,       // 0x00RRGGBB
    fog_table_mode,   // fog_mode
    fog_start,        // float bits
    fog_end,          // float bits
    count
};

enum class stage_state : int {
    colour_op,        // texture_op
    colour_arg1,      // texture_arg
    colour_arg2,      // texture_arg
    alpha_op,         // texture_op
    alpha_arg1,       // texture_arg
    tex_coord_index,  // 0/1
    mag_filter,       // filter
    min_filter,       // filter
    mip_filter,       // filter
    count
};

// A vertex in world space (the card's axes): 36 bytes.
struct world_vertex {
    float x, y, z;
    std::uint32_t diffuse;   // 0xAARRGGBB
    std::uint32_t specular;  // alpha: the fog factor (255 no fog)
    float u, v, u2, v2;
};
static_assert(sizeof(world_vertex) == 36);

// A vertex already on the screen (pixel centres on integers): 40 bytes.
struct screen_vertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    std::uint32_t specular;
    float u, v, u2, v2;
};
static_assert(sizeof(screen_vertex) == 40);

enum class texel_format : int { rgb565, argb1555, argb4444, argb8888 };

class texture {
public:
    virtual ~texture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual int levels() const = 0;
    virtual texel_format format() const = 0;
    // Replaces one mip level (level 0 is the full size) from rows of 16- or 32-bit texels.
    virtual bool upload(int level, const void *texels, int stride_bytes) = 0;
};

struct device_caps {
    int min_texture_width, min_texture_height;
    int max_texture_width, max_texture_height;
    int max_aspect_ratio;  // 0: none
    bool square_only;
    bool texture_alpha;    // transparency by alpha test
    bool bilinear;
    bool multiple_textures;
    bool vertex_fog, table_fog, w_fog;
    bool antialias;        // sort-independent edge antialiasing
    int colour_bits = 0;   // of a pixel of the picture drawn into
    int depth_bits = 0;    // of the depth buffer; 0 without one
};

class device {
public:
    virtual ~device() = default;
    virtual device_caps caps() const = 0;
    // The device's name, and whether it draws on the processor (the software device).
    virtual const char *name() const { return "recorder"; }
    virtual bool software() const { return false; }
    // Copies the last frame as 5-6-5 rows, top row first, `stride` cells a row.
    virtual bool read_picture(std::uint16_t *, int /*stride*/) { return false; }
    // Replaces the picture with 5-6-5 rows laid out as read_picture gives them.
    virtual bool write_picture(const std::uint16_t *, int /*stride*/) { return false; }
    virtual bool set_state(state which, std::uint32_t value) = 0;
    virtual bool set_stage_state(int stage, stage_state which, std::uint32_t value) = 0;
    // NULL takes the stage's texture away.
    virtual bool set_texture(int stage, texture *t) = 0;
    // Row-vector matrices (points multiply from the left), 16 floats row by row.
    virtual void set_view(const float m[16]) = 0;
    virtual void set_projection(const float m[16]) = 0;
    // Clears the target and/or the depth on the whole picture.
    virtual bool clear(bool target, bool depth, std::uint32_t colour, float z) = 0;
    virtual bool begin_scene() = 0;
    virtual bool end_scene() = 0;
    virtual bool draw_triangle_list(const world_vertex *vertices, int count) = 0;
    virtual bool draw_fan(const screen_vertex *vertices, int count) = 0;
    virtual texture *create_texture(int width, int height, int levels, texel_format format) = 0;
    virtual void release_texture(texture *t) = 0;
};

// The card library's entry point (libvxcard.so, opened by name): a device drawing a width x height
// picture, or NULL with the reason in `why`. Only one device lives at a time.
using open_function = device *(*)(int width, int height, char *why, int why_size);
constexpr const char *open_entry = "vx_card_open";

// One device the library can open.
struct device_info {
    char name[40];  // NUL-terminated
    bool software;  // draws on the processor
};
// Lists the library's devices into `out` (at most `max`): their number, or -1 with the reason in `why`.
using list_function = int (*)(device_info *out, int max, char *why, int why_size);
constexpr const char *list_entry = "vx_card_list_devices";
// Opens device `index` of that list on a width x height picture of 5-6-5 colour (colour_bits 16) or
// 8-8-8-8 (24 or 32), or NULL with the reason in `why`.
using open_device_function = device *(*)(int index, int width, int height, int colour_bits, char *why,
                                         int why_size);
constexpr const char *open_device_entry = "vx_card_open_device";

}  // namespace vxcard
