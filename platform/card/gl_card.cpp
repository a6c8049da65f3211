// The card layer over OpenGL 3.3 core (the platform's headless context): one shader program holds
// every render state as a uniform, both texture stages have their own samplers, and the picture is
// read back as 5-6-5 rows.
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vxplatform/card.h"
#include "vxplatform/offscreen_gl.h"

namespace {

// The one list of GL functions the card uses. gl_calls expands it twice, once to declare the
// pointers and once to load them, so a new function needs only one more entry here.
#define VX_GL_CALLS(X)                                                                                         \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLCREATESHADERPROC, CreateShader)                            \
    X(PFNGLSHADERSOURCEPROC, ShaderSource) X(PFNGLCOMPILESHADERPROC, CompileShader)                            \
    X(PFNGLGETSHADERIVPROC, GetShaderiv) X(PFNGLATTACHSHADERPROC, AttachShader)                                \
    X(PFNGLLINKPROGRAMPROC, LinkProgram) X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                \
    X(PFNGLDELETESHADERPROC, DeleteShader) X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                            \
    X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                            \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)            \
    X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                \
    X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)                                      \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) X(PFNGLGENTEXTURESPROC, GenTextures)                  \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures) X(PFNGLBINDTEXTUREPROC, BindTexture)                            \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture) X(PFNGLPIXELSTOREIPROC, PixelStorei)                              \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri) X(PFNGLGENSAMPLERSPROC, GenSamplers)                              \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers) X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                \
    X(PFNGLBINDSAMPLERPROC, BindSampler) X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable)               \
    X(PFNGLBLENDFUNCPROC, BlendFunc) X(PFNGLDEPTHFUNCPROC, DepthFunc) X(PFNGLDEPTHMASKPROC, DepthMask)         \
    X(PFNGLGETINTEGERVPROC, GetIntegerv) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                    \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) X(PFNGLUNIFORM1IPROC, Uniform1i)                            \
    X(PFNGLUNIFORM1FPROC, Uniform1f) X(PFNGLUNIFORM2FPROC, Uniform2f) X(PFNGLUNIFORM3FPROC, Uniform3f)         \
    X(PFNGLCLEARCOLORPROC, ClearColor) X(PFNGLCLEARDEPTHPROC, ClearDepth) X(PFNGLCLEARPROC, Clear)             \
    X(PFNGLDRAWARRAYSPROC, DrawArrays) X(PFNGLVIEWPORTPROC, Viewport)                                          \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)            \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)        \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// One set of function pointers belongs to each device, and its textures refer to the same set.
struct gl_calls {
#define VX_DECLARE(type, name) type name = nullptr;
    VX_GL_CALLS(VX_DECLARE)
#undef VX_DECLARE
    bool load() {
        bool ok = true;
// An entry such as CreateProgram is looked up as glCreateProgram. After the first one that is
// missing the rest are not looked up and stay null, so nothing may be called through this struct
// when load returns false.
#define VX_LOAD(type, name) ok = ok && (name = reinterpret_cast<type>(vxp::gl_proc("gl" #name))) != nullptr;
        VX_GL_CALLS(VX_LOAD)
#undef VX_LOAD
        return ok;
    }
};

// Screen vertices are already projected: they are turned into GL's -1 to 1 range and multiplied by
// w, which GL divides out again, so that w still steers perspective-correct interpolation. World
// vertices go through both matrices, and their depth range of 0 to w is stretched to GL's -w to w.
// Colour bytes lie in memory as blue, green, red, alpha, hence the swizzle. Texture coordinates
// are passed on twice, because whether a value is interpolated with perspective is fixed per
// variable and cannot be switched by a uniform.
const char *vertex_source = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec4 specular;
layout(location = 3) in vec2 uv0;
layout(location = 4) in vec2 uv1;
uniform bool screen;
uniform mat4 view;
uniform mat4 projection;
uniform vec2 size;
out vec4 colour;
out float fog;
out float eye_depth;
out vec2 p0;
out vec2 p1;
noperspective out vec2 n0;
noperspective out vec2 n1;
void main() {
    if (screen) {
        // Pixel centres lie on integer coordinates; depth 0..1 and rhw as the card takes them. The
        // small shift up and left makes an edge through pixel centres keep its top and left pixels
        // and lose its bottom and right ones, whichever way GL breaks the tie.
        float w = position.w > 0.0 ? 1.0 / position.w : 1.0;
        vec2 at = position.xy + vec2(0.5 - 1.0 / 256.0);
        vec2 ndc = vec2(at.x / size.x * 2.0 - 1.0, 1.0 - at.y / size.y * 2.0);
        gl_Position = vec4(ndc * w, (position.z * 2.0 - 1.0) * w, w);
        eye_depth = w;
    } else {
        // Row vectors: the matrices arrive row by row, which GL reads as their transposes.
        vec4 e = view * vec4(position.xyz, 1.0);
        vec4 c = projection * e;
        gl_Position = vec4(c.x, c.y, c.z * 2.0 - c.w, c.w);
        eye_depth = e.z;
    }
    colour = diffuse.bgra;
    fog = specular.a;
    p0 = uv0; p1 = uv1; n0 = uv0; n1 = uv1;
})";

// The op and arg numbers are compared as literals while set_stage_state passes its values straight
// through, so the two must stay in step. The colour key drops texels whose stored red, green and
// blue are all 0, before any lighting. Alpha comes from the first texture if there is one,
// otherwise from the vertex. With a reference of 128 the test keeps an 8-bit alpha of 128 and
// drops 127. Distance fog from 10 to 20 at depth 15 mixes half fog and half picture, and the small
// minimum avoids a division by zero.
const char *fragment_source = R"(#version 330 core
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform bool has0;
uniform bool has1;
uniform int op0;
uniform int arg0;
uniform int op1;
uniform bool perspective;
uniform bool alpha_test;
uniform float alpha_ref;
uniform bool colour_key;
uniform bool fog_on;
uniform bool vertex_fog;
uniform vec3 fog_colour;
uniform float fog_start;
uniform float fog_end;
in vec4 colour;
in float fog;
in float eye_depth;
in vec2 p0;
in vec2 p1;
noperspective in vec2 n0;
noperspective in vec2 n1;
out vec4 result;
void main() {
    vec2 a = perspective ? p0 : n0;
    vec2 b = perspective ? p1 : n1;
    vec4 t = has0 ? texture(tex0, a) : vec4(1.0);
    if (colour_key && has0 && all(lessThan(t.rgb, vec3(0.5 / 255.0)))) discard;
    vec3 rgb = colour.rgb;
    if (has0 && op0 == 4) rgb = t.rgb * colour.rgb;
    else if (has0 && op0 == 2 && arg0 == 2) rgb = t.rgb;
    float alpha = has0 ? t.a : colour.a;
    if (has1 && op1 == 4) rgb *= texture(tex1, b).rgb;
    if (alpha_test && alpha * 255.0 < alpha_ref - 0.5) discard;
    if (fog_on) {
        float f = vertex_fog ? fog : clamp((fog_end - eye_depth) / max(fog_end - fog_start, 1e-6), 0.0, 1.0);
        rgb = mix(fog_colour, rgb, f);
    }
    result = vec4(rgb, alpha);
})";

// A factor not listed here is treated as one.
GLenum gl_blend(std::uint32_t b) {
    switch (b) {
    case vxcard::blend_zero: return GL_ZERO;
    case vxcard::blend_src_colour: return GL_SRC_COLOR;
    case vxcard::blend_inv_src_colour: return GL_ONE_MINUS_SRC_COLOR;
    case vxcard::blend_dest_colour: return GL_DST_COLOR;
    case vxcard::blend_inv_dest_colour: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// A comparison not listed here becomes less-or-equal, which is also what open sets.
GLenum gl_compare(std::uint32_t c) {
    switch (c) {
    case vxcard::compare_less: return GL_LESS;
    case vxcard::compare_greater_equal: return GL_GEQUAL;
    default: return GL_LEQUAL;
    }
}

// Fog distances arrive as the bits of a float inside an integer state value, so they are copied
// and not converted: 0x3F800000 means 1.0.
float as_float(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A GL texture with a fixed size, level count and texel format. It uses its device's function
// pointers by reference, also when it is destroyed, so it must be released before the device is.
class gl_texture : public vxcard::texture {
public:
    gl_texture(gl_calls &gl, int w, int h, int levels, vxcard::texel_format f)
        : gl_(gl), w_(w), h_(h), levels_(levels), f_(f) {
        gl_.GenTextures(1, &name_);
        gl_.BindTexture(GL_TEXTURE_2D, name_);
        // GL otherwise expects levels all the way down to 1 by 1 and treats a texture with fewer
        // as incomplete when mipmaps are sampled.
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
        // Storage for every level is set up now and filled later by upload. Each side halves per
        // level but stops at 1: a 64 by 16 texture is 2 by 1 at level 5.
        for (int level = 0; level < levels; ++level)
            gl_.TexImage2D(GL_TEXTURE_2D, level, internal(), std::max(1, w >> level), std::max(1, h >> level), 0,
                           layout(), type(), nullptr);
    }
    ~gl_texture() override { gl_.DeleteTextures(1, &name_); }
    int width() const override { return w_; }
    int height() const override { return h_; }
    int levels() const override { return levels_; }
    vxcard::texel_format format() const override { return f_; }
    // Replaces one whole level. The stride is in bytes and must be a whole number of texels, since
    // GL counts row length in texels: 512 bytes are 256 texels in a 16-bit format and 128 in
    // argb8888.
    bool upload(int level, const void *texels, int stride_bytes) override {
        if (level < 0 || level >= levels_ || !texels) return false;
        const int bytes = f_ == vxcard::texel_format::argb8888 ? 4 : 2;
        if (stride_bytes % bytes) return false;
        gl_.BindTexture(GL_TEXTURE_2D, name_);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, bytes);
        gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, stride_bytes / bytes);
        gl_.TexSubImage2D(GL_TEXTURE_2D, level, 0, 0, std::max(1, w_ >> level), std::max(1, h_ >> level), layout(),
                          type(), texels);
        // The row length is state of the context and not of this texture, so it is put back for
        // later uploads with tightly packed rows.
        gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        return true;
    }
    GLuint name() const { return name_; }

private:
    // GL's reversed packed types hold these texel layouts bit for bit.
    GLenum internal() const { return f_ == vxcard::texel_format::rgb565 ? GL_RGB8 : GL_RGBA8; }
    // An rgb565 texture has no alpha channel, so it samples with alpha 1 and passes the alpha test
    // for references up to 255.
    GLenum layout() const { return f_ == vxcard::texel_format::rgb565 ? GL_RGB : GL_BGRA; }
    GLenum type() const {
        switch (f_) {
        case vxcard::texel_format::rgb565: return GL_UNSIGNED_SHORT_5_6_5;
        case vxcard::texel_format::argb1555: return GL_UNSIGNED_SHORT_1_5_5_5_REV;
        case vxcard::texel_format::argb4444: return GL_UNSIGNED_SHORT_4_4_4_4_REV;
        default: return GL_UNSIGNED_INT_8_8_8_8_REV;
        }
    }
    gl_calls &gl_;
    GLuint name_ = 0;
    int w_, h_, levels_;
    vxcard::texel_format f_;
};

// The device keeps its program, vertex array and vertex buffer bound from open to the end, and the
// other methods rely on that: a uniform is set on the program in use, and feed fills the buffer
// that is bound. Most render state lives only in GL; blend factors and filters are also kept here
// because GL sets them in combination.
class gl_device : public vxcard::device {
public:
    // Opens the context, loads the functions, builds the program and sets the starting state, in
    // that order since each step needs the one before. A failure returns at once with a reason and
    // leaves the cleaning up to the destructor.
    bool open(int index, int width, int height, int colour_bits, std::string &why) {
        // A negative index asks for the default context, which is opened without passing on the
        // colour depth.
        if (!(index < 0 ? vxp::gl_open(width, height, &why) : vxp::gl_open_device(index, width, height, colour_bits, &why)))
            return false;
        if (!gl_.load()) return why = "OpenGL entry points are missing", false;
        width_ = width, height_ = height;
        name_ = vxp::gl_renderer_name();
        // Mesa's processor-based renderers are known by these names in the renderer string.
        software_ = name_.find("llvmpipe") != std::string::npos || name_.find("softpipe") != std::string::npos;
        program_ = gl_.CreateProgram();
        const GLuint shaders[2] = {compile(GL_VERTEX_SHADER, vertex_source),
                                   compile(GL_FRAGMENT_SHADER, fragment_source)};
        if (!shaders[0] || !shaders[1]) return why = "the card's shaders did not compile", false;
        // A deleted shader lives on while it is attached, so these go away together with the
        // program.
        for (GLuint s : shaders) gl_.AttachShader(program_, s), gl_.DeleteShader(s);
        gl_.LinkProgram(program_);
        GLint linked = 0;
        gl_.GetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (!linked) return why = "the card's program did not link", false;
        gl_.UseProgram(program_);
        gl_.GenVertexArrays(1, &array_);
        // The core profile has no default vertex array, and without one bound neither the
        // attribute setup nor the draws would work.
        gl_.BindVertexArray(array_);
        gl_.GenBuffers(1, &buffer_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
        gl_.GenSamplers(2, samplers_);
        // A bound sampler overrides the filter and wrap settings of the texture on that unit, so
        // filtering follows the stage and not the texture. Both stages start with point filters
        // and no mipmaps.
        for (int stage = 0; stage < 2; ++stage) {
            gl_.BindSampler(stage, samplers_[stage]);
            filters_[stage][0] = filters_[stage][1] = vxcard::filter_point;
            filters_[stage][2] = vxcard::filter_none;
            apply_filter(stage);
        }
        gl_.Uniform1i(uniform("tex0"), 0);
        gl_.Uniform1i(uniform("tex1"), 1);
        gl_.Uniform2f(uniform("size"), static_cast<float>(width), static_cast<float>(height));
        // Uniforms that are not set here are 0 after linking, so both textures, the alpha test,
        // the colour key and fog start switched off.
        gl_.Uniform1i(uniform("perspective"), 1);
        gl_.Uniform1i(uniform("op0"), vxcard::op_modulate);
        gl_.Uniform1i(uniform("arg0"), vxcard::arg_texture);
        gl_.Uniform1i(uniform("op1"), vxcard::op_disable);
        gl_.Uniform1f(uniform("alpha_ref"), 0);
        gl_.Viewport(0, 0, width, height);
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthFunc(GL_LEQUAL);
        gl_.Disable(GL_CULL_FACE);
        GLint max_size = 0;
        gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
        max_texture_ = max_size > 0 ? max_size : 2048;
        return true;
    }
    // Deletes only what has a nonzero name, which lets it run after an open that stopped halfway.
    // The context is closed last because the deletes need it.
    ~gl_device() override {
        if (!vxp::gl_is_open()) return;
        if (program_) gl_.DeleteProgram(program_);
        if (buffer_) gl_.DeleteBuffers(1, &buffer_);
        if (array_) gl_.DeleteVertexArrays(1, &array_);
        if (samplers_[0]) gl_.DeleteSamplers(2, samplers_);
        if (written_) gl_.DeleteTextures(1, &written_);
        if (written_frame_) gl_.DeleteFramebuffers(1, &written_frame_);
        vxp::gl_close();
    }

    vxcard::device_caps caps() const override {
        // No sort-independent antialiasing; table fog follows eye depth, so it counts as W fog.
        vxcard::device_caps caps{1, 1, max_texture_, max_texture_, 0, false, true, true, true, true, true, true, false};
        caps.colour_bits = vxp::gl_colour_bits();
        caps.depth_bits = vxp::gl_depth_bits();
        return caps;
    }
    const char *name() const override { return name_.c_str(); }
    bool software() const override { return software_; }

    // Sets one render state at once, either in GL or as a uniform. States that are accepted but
    // have no effect still return true; only an unknown state returns false.
    bool set_state(vxcard::state which, std::uint32_t v) override {
        using vxcard::state;
        switch (which) {
        case state::alpha_blend: v ? gl_.Enable(GL_BLEND) : gl_.Disable(GL_BLEND); break;
        // GL takes both factors in one call, so the other one is remembered from its last setting.
        case state::src_blend: src_ = v, gl_.BlendFunc(gl_blend(src_), gl_blend(dest_)); break;
        case state::dest_blend: dest_ = v, gl_.BlendFunc(gl_blend(src_), gl_blend(dest_)); break;
        case state::alpha_ref: gl_.Uniform1f(uniform("alpha_ref"), static_cast<float>(v)); break;
        case state::alpha_test: gl_.Uniform1i(uniform("alpha_test"), v != 0); break;
        case state::alpha_func: break;  // greater-or-equal is the only test used
        case state::texture_address: break;  // textures always repeat
        case state::dither: v ? gl_.Enable(GL_DITHER) : gl_.Disable(GL_DITHER); break;
        case state::colour_key: gl_.Uniform1i(uniform("colour_key"), v != 0); break;
        // With the depth test off GL writes no depth either, whatever z_write says.
        case state::z_enable: v ? gl_.Enable(GL_DEPTH_TEST) : gl_.Disable(GL_DEPTH_TEST); break;
        case state::z_write: gl_.DepthMask(v ? GL_TRUE : GL_FALSE); break;
        case state::z_func: gl_.DepthFunc(gl_compare(v)); break;
        case state::antialias: break;  // not offered (caps say so)
        case state::texture_perspective: gl_.Uniform1i(uniform("perspective"), v != 0); break;
        case state::fog_enable: gl_.Uniform1i(uniform("fog_on"), v != 0); break;
        case state::fog_colour:
            // The colour is packed as red, green, blue from bit 16 down: 0xFF8000 gives 1.0, about
            // 0.5 and 0.
            gl_.Uniform3f(uniform("fog_colour"), ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f,
                          (v & 255) / 255.0f);
            break;
        // Without a table mode the fog factor comes from the alpha of the vertex's specular
        // colour. Every other mode uses the same linear fade between fog_start and fog_end.
        case state::fog_table_mode: gl_.Uniform1i(uniform("vertex_fog"), v == vxcard::fog_none); break;
        case state::fog_start: gl_.Uniform1f(uniform("fog_start"), as_float(v)); break;
        case state::fog_end: gl_.Uniform1f(uniform("fog_end"), as_float(v)); break;
        default: return false;
        }
        return true;
    }

    // Only stages 0 and 1 exist. A state the program does not use, such as the first argument of
    // stage 1, is accepted and ignored.
    bool set_stage_state(int stage, vxcard::stage_state which, std::uint32_t v) override {
        using vxcard::stage_state;
        if (stage < 0 || stage > 1) return false;
        switch (which) {
        case stage_state::colour_op: gl_.Uniform1i(uniform(stage ? "op1" : "op0"), static_cast<int>(v)); break;
        case stage_state::colour_arg1:
            if (stage == 0) gl_.Uniform1i(uniform("arg0"), static_cast<int>(v));
            break;
        case stage_state::mag_filter: filters_[stage][0] = v, apply_filter(stage); break;
        case stage_state::min_filter: filters_[stage][1] = v, apply_filter(stage); break;
        case stage_state::mip_filter: filters_[stage][2] = v, apply_filter(stage); break;
        default: break;  // the remaining arguments are fixed by the program
        }
        return true;
    }

    // The texture must come from create_texture, as the cast is not checked. A null texture clears
    // the stage's flag, and the shader then leaves that stage out. Unit 0 is made active again
    // because gl_texture binds to whichever unit is active.
    bool set_texture(int stage, vxcard::texture *t) override {
        if (stage < 0 || stage > 1) return false;
        gl_.ActiveTexture(GL_TEXTURE0 + stage);
        gl_.BindTexture(GL_TEXTURE_2D, t ? static_cast<gl_texture *>(t)->name() : 0);
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.Uniform1i(uniform(stage ? "has1" : "has0"), t != nullptr);
        return true;
    }

    // Asking GL to transpose here would undo the order the vertex shader multiplies in; the same
    // goes for the projection.
    void set_view(const float m[16]) override { gl_.UniformMatrix4fv(uniform("view"), 1, GL_FALSE, m); }
    void set_projection(const float m[16]) override {
        gl_.UniformMatrix4fv(uniform("projection"), 1, GL_FALSE, m);
    }

    bool clear(bool target, bool depth, std::uint32_t colour, float z) override {
        gl_.ClearColor(((colour >> 16) & 255) / 255.0f, ((colour >> 8) & 255) / 255.0f, (colour & 255) / 255.0f, 1);
        gl_.ClearDepth(z);
        // GL's depth clear obeys the depth mask, so with z_write off the old depths would survive
        // the clear.
        gl_.DepthMask(GL_TRUE);
        gl_.Clear((target ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0));
        return true;
    }
    bool begin_scene() override { return true; }
    bool end_scene() override { return true; }

    // Draws vertices in world space, three to a triangle. Positions have three floats, and
    // incomplete triangles at the end are left out: 8 vertices draw 6.
    bool draw_triangle_list(const vxcard::world_vertex *v, int count) override {
        if (!v || count < 3) return false;
        gl_.Uniform1i(uniform("screen"), 0);
        feed(v, count, sizeof *v, 3, offsetof(vxcard::world_vertex, diffuse));
        gl_.DrawArrays(GL_TRIANGLES, 0, count - count % 3);
        return true;
    }
    // Draws one convex shape from vertices already in pixels, with four floats per position, the
    // last being the reciprocal of w. A fan of 5 vertices makes 3 triangles.
    bool draw_fan(const vxcard::screen_vertex *v, int count) override {
        if (!v || count < 3) return false;
        gl_.Uniform1i(uniform("screen"), 1);
        feed(v, count, sizeof *v, 4, offsetof(vxcard::screen_vertex, diffuse));
        // Screen depth 0 is the front of the card's range, which GL would clip away at its near plane.
        gl_.Enable(GL_DEPTH_CLAMP);
        gl_.DrawArrays(GL_TRIANGLE_FAN, 0, count);
        // Clamping is switched off again so that world triangles are still clipped at the near
        // plane.
        gl_.Disable(GL_DEPTH_CLAMP);
        return true;
    }

    // Returns null for a size beyond the card's limit or a level count outside 1 to 16. The caller
    // holds the texture until it passes it to release_texture.
    vxcard::texture *create_texture(int w, int h, int levels, vxcard::texel_format f) override {
        if (w < 1 || h < 1 || w > max_texture_ || h > max_texture_ || levels < 1 || levels > 16) return nullptr;
        return new gl_texture(gl_, w, h, levels, f);
    }
    void release_texture(vxcard::texture *t) override { delete t; }

    bool read_picture(std::uint16_t *out, int stride) override { return vxp::gl_read_565(out, stride); }

    // The rows go into a texture of their own (on a unit the stages do not use), which is copied
    // over the picture: its 5-6-5 values come back unchanged.
    bool write_picture(const std::uint16_t *in, int stride) override {
        // The stride here counts 16-bit pixels, unlike the byte stride of a texture upload, so it
        // must be at least the width.
        if (!in || stride < width_) return false;
        rows_.resize(static_cast<std::size_t>(width_) * height_);
        // GL's first row is the bottom one.
        for (int y = 0; y < height_; ++y) {
            // In a picture 480 rows high, GL's row 0 is taken from input row 479.
            const std::uint16_t *row = in + static_cast<std::size_t>(height_ - 1 - y) * stride;
            std::copy(row, row + width_, rows_.data() + static_cast<std::size_t>(y) * width_);
        }
        gl_.ActiveTexture(GL_TEXTURE2);
        // The texture and its framebuffer are made on the first call and reused, which works
        // because the picture's size never changes after open.
        if (!written_) {
            gl_.GenTextures(1, &written_);
            gl_.BindTexture(GL_TEXTURE_2D, written_);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width_, height_, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
            gl_.GenFramebuffers(1, &written_frame_);
        }
        gl_.BindTexture(GL_TEXTURE_2D, written_);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 2);
        gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, rows_.data());
        gl_.ActiveTexture(GL_TEXTURE0);
        GLint reading = 0;
        // The read framebuffer is remembered and bound again after the copy, so that later reads
        // of the picture do not come from this helper texture.
        gl_.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, written_frame_);
        gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, written_, 0);
        // Both rectangles have the same size, so each pixel lands on its own place and nothing is
        // blended or depth-tested. The target is whichever draw framebuffer is bound.
        gl_.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));
        return true;
    }

private:
    // A name the linked program does not use gives -1, which GL ignores when a uniform is set, so
    // a misspelt name shows no error.
    GLint uniform(const char *n) { return gl_.GetUniformLocation(program_, n); }

    // Returns 0 when the source does not compile, which is never a valid shader name; open checks
    // for it.
    GLuint compile(GLenum kind, const char *source) {
        GLuint s = gl_.CreateShader(kind);
        gl_.ShaderSource(s, 1, &source, nullptr);
        gl_.CompileShader(s);
        GLint ok = 0;
        gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        return ok ? s : 0;
    }

    // Uploads the vertices and describes them to the shader's five inputs. Both vertex types must
    // begin with the position and keep specular, uv0 and uv1 right behind diffuse: with diffuse at
    // byte 16 they are read at 20, 24 and 32. The attribute setup is repeated for each draw
    // because the two types differ in size and layout.
    void feed(const void *v, int count, std::size_t size, int position_size, std::size_t colours) {
        const auto at = [](std::size_t offset) { return reinterpret_cast<const void *>(offset); };
        // Fresh storage for each draw means GL need not wait for an earlier draw that still reads
        // the old vertices.
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size * count), v, GL_STREAM_DRAW);
        const GLsizei stride = static_cast<GLsizei>(size);
        for (GLuint i = 0; i < 5; ++i) gl_.EnableVertexAttribArray(i);
        gl_.VertexAttribPointer(0, position_size, GL_FLOAT, GL_FALSE, stride, at(0));
        // The bytes are normalised, so 255 reaches the shader as 1.0.
        gl_.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(colours));
        gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(colours + 4));
        gl_.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(colours + 8));
        gl_.VertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, at(colours + 16));
    }

    // GL has one setting for both the filter within a level and the choice between levels, so all
    // of a stage's filters are worked out together. Linear minifying with a point mip filter gives
    // GL_LINEAR_MIPMAP_NEAREST: smooth inside a level, with a jump from one level to the next.
    // Without a mip filter only level 0 is sampled.
    void apply_filter(int stage) {
        const bool mag_linear = filters_[stage][0] == vxcard::filter_linear;
        const bool min_linear = filters_[stage][1] == vxcard::filter_linear;
        const std::uint32_t mip = filters_[stage][2];
        GLenum min = min_linear ? GL_LINEAR : GL_NEAREST;
        if (mip == vxcard::filter_linear) min = min_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        if (mip == vxcard::filter_point) min = min_linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        gl_.SamplerParameteri(samplers_[stage], GL_TEXTURE_MAG_FILTER, mag_linear ? GL_LINEAR : GL_NEAREST);
        gl_.SamplerParameteri(samplers_[stage], GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
        gl_.SamplerParameteri(samplers_[stage], GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl_.SamplerParameteri(samplers_[stage], GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

    gl_calls gl_;
    std::string name_;
    bool software_ = false;
    int width_ = 0, height_ = 0, max_texture_ = 2048;
    GLuint program_ = 0, array_ = 0, buffer_ = 0, samplers_[2] = {};
    // These match GL's own starting blend function, so the first change of one factor pairs it
    // with the right other one.
    std::uint32_t src_ = vxcard::blend_one, dest_ = vxcard::blend_zero;
    // For each stage the order is magnify, minify, mip, as apply_filter reads them.
    std::uint32_t filters_[2][3] = {};
    GLuint written_ = 0, written_frame_ = 0;  // what write_picture copies from
    // The flipped rows of write_picture, kept between calls so that the memory is used again.
    std::vector<std::uint16_t> rows_;
};

}  // namespace

namespace {

// Returns a device that the caller owns, or null with a reason.
vxcard::device *open_device(int index, int width, int height, int colour_bits, char *why, int why_size) {
    auto *device = new gl_device;
    std::string reason;
    // The size is checked first, so for a bad one open never runs and the reason is still empty
    // below.
    if (width > 0 && height > 0 && device->open(index, width, height, colour_bits, reason)) return device;
    delete device;
    if (reason.empty()) reason = "the picture size must be positive";
    // A long reason is cut to fit and still ends with a zero byte.
    if (why && why_size > 0) std::snprintf(why, static_cast<std::size_t>(why_size), "%s", reason.c_str());
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) vxcard::device *vx_card_open(int width, int height, char *why,
                                                                              int why_size) {
    return open_device(-1, width, height, 16, why, why_size);
}

extern "C" __attribute__((visibility("default"))) vxcard::device *vx_card_open_device(int index, int width, int height,
                                                                                     int colour_bits, char *why,
                                                                                     int why_size) {
    // open_device takes a negative index to mean the default context, so it is refused here and
    // not passed on as a device number.
    if (index < 0) {
        if (why && why_size > 0) std::snprintf(why, static_cast<std::size_t>(why_size), "no device %d", index);
        return nullptr;
    }
    return open_device(index, width, height, colour_bits, why, why_size);
}

// Returns the number of devices found, which may be more than max, or -1 with a reason. At most
// max entries are filled, and none when out is null, so a first call can ask just for the count.
extern "C" __attribute__((visibility("default"))) int vx_card_list_devices(vxcard::device_info *out, int max, char *why,
                                                                          int why_size) {
    std::vector<vxp::gl_device_info> devices;
    std::string reason;
    if (!vxp::gl_list_devices(devices, &reason)) {
        if (why && why_size > 0) std::snprintf(why, static_cast<std::size_t>(why_size), "%s", reason.c_str());
        return -1;
    }
    const int count = static_cast<int>(devices.size());
    for (int i = 0; i < count && i < max && out; ++i) {
        std::snprintf(out[i].name, sizeof out[i].name, "%s", devices[static_cast<std::size_t>(i)].name.c_str());
        out[i].software = devices[static_cast<std::size_t>(i)].software;
    }
    return count;
}
