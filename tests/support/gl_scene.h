/*
 * Draws a list of textured triangles with OpenGL 3.3 core shaders, seen from an engine camera. A
 * successful build looks up the GL entry points, links the program, uploads the vertices and the
 * texture, and leaves all of them bound. After it, draw sets the camera's matrix and projection,
 * clears and issues one draw call, so it can be repeated for new camera positions without another
 * upload. Neither sets a viewport or framebuffer or reads pixels back; those stay with the caller
 * and the context.
 */
#pragma once
// Textured triangles drawn with OpenGL (the platform's off-screen context) through an engine
// camera, to compare the software renderer with and to time it against. Nearest texels, repeat,
// depth test; the texture is the 5-6-5 colours the software renderer would show.
#include <GL/glcorearb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/camera/camera.h"
#include "vxplatform/offscreen_gl.h"

namespace vxtest {

// Uploaded to the vertex buffer as it lies in memory: five floats, 20 bytes, position first and
// texture coordinates from byte 12. The attribute pointers in build depend on this order.
struct gl_vertex {
    float x, y, z, u, v;
};

class gl_scene {
public:
    // Compiles the program and uploads the triangles (three vertices each) and the texture.
    bool build(const std::vector<gl_vertex> &triangles, const std::vector<std::uint16_t> &texels, int width,
               int height, std::string *why) {
        // Checked before anything else, since the calls below need an open context.
        if (!vxp::gl_is_open()) return set(why, "no GL context");
        if (!load()) return set(why, "GL entry points missing");
        // The clip w is -c.x, the depth in front of the camera, so the divide by w gives the
        // perspective and a point behind the camera gets a negative w and is clipped.
        const char *vertex_source = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
uniform mat4 world_to_camera;
uniform vec4 projection;
out vec2 texcoord;
void main() {
    vec4 c = world_to_camera * vec4(position, 1.0);
    // Camera space: x is depth (the camera looks along -x), y right, z up.
    gl_Position = vec4(c.y * projection.x, c.z * projection.y, -c.x * projection.z + projection.w, -c.x);
    texcoord = uv;
})";
        // The sampler is never given a value, so it keeps its initial 0 and reads texture unit 0.
        const char *fragment_source = R"(#version 330 core
uniform sampler2D picture;
in vec2 texcoord;
out vec4 colour;
void main() { colour = texture(picture, texcoord); })";
        program_ = CreateProgram();
        GLuint shaders[2] = {compile(GL_VERTEX_SHADER, vertex_source), compile(GL_FRAGMENT_SHADER, fragment_source)};
        // A shader that failed comes back from compile as 0, so neither is attached unless both
        // are good.
        if (!shaders[0] || !shaders[1]) return set(why, "a shader did not compile");
        for (GLuint s : shaders) AttachShader(program_, s);
        LinkProgram(program_);
        GLint linked = 0;
        GetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (!linked) return set(why, "the program did not link");
        GenVertexArrays(1, &array_);
        BindVertexArray(array_);
        GenBuffers(1, &buffer_);
        BindBuffer(GL_ARRAY_BUFFER, buffer_);
        // The buffer keeps its own copy, so the caller's vector may go once build returns.
        BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(gl_vertex)), triangles.data(),
                   GL_STATIC_DRAW);
        // Attributes 0 and 1 are the layout locations of position and uv in the vertex shader.
        EnableVertexAttribArray(0);
        VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(gl_vertex), nullptr);
        EnableVertexAttribArray(1);
        VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(gl_vertex), reinterpret_cast<void *>(3 * sizeof(float)));
        // Counts vertices, not triangles: two triangles give 6.
        count_ = static_cast<GLsizei>(triangles.size());
        GenTextures(1, &texture_);
        BindTexture(GL_TEXTURE_2D, texture_);
        // Rows of 16-bit texels are packed tightly. With the default alignment of 4, a picture 3
        // texels wide would be read at 8 bytes a row instead of its 6.
        PixelStorei(GL_UNPACK_ALIGNMENT, 2);
        TexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels.data());
        // The default minifying filter wants mipmaps, and with only level 0 uploaded the texture
        // would be incomplete without this.
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        UseProgram(program_);
        Enable(GL_DEPTH_TEST);
        // Both sides of a triangle are drawn, so the winding of the corners does not matter.
        Disable(GL_CULL_FACE);
        return true;
    }

    // Clears to the 5-6-5 colour and draws the triangles as the camera sees them.
    void draw(const camera *cam, std::uint16_t background) {
        // Needs a build that returned true, with its program, vertex array and texture still
        // bound: nothing here binds them again, and the uniform calls act on the program in use.
        float m[16];
        for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(cam->world_to_camera[i]);
        const double f = cam->projection_distance, near_depth = cam->distance_from_eye, far_depth = 1e5;
        // GL_FALSE means no transpose: the 16 values are taken column by column.
        UniformMatrix4fv(GetUniformLocation(program_, "world_to_camera"), 1, GL_FALSE, m);
        // At depth f, a sideways offset of width / 2 gives 2f / width * (width / 2) / f = 1, the
        // edge of the picture. The last two values map near_depth to -1 and far_depth to 1 after
        // the divide by w.
        Uniform4f(GetUniformLocation(program_, "projection"), static_cast<float>(-2 * f / cam->width),
                  static_cast<float>(-2 * f / cam->height),
                  static_cast<float>((far_depth + near_depth) / (far_depth - near_depth)),
                  static_cast<float>(-2 * far_depth * near_depth / (far_depth - near_depth)));
        const int r = background >> 11, g = (background >> 5) & 63, b = background & 31;
        // Dividing by the channel's largest value makes a full channel exactly 1: 0xF800 has r =
        // 31 and clears to pure red.
        ClearColor(r / 31.0f, g / 63.0f, b / 31.0f, 1.0f);
        Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawArrays(GL_TRIANGLES, 0, count_);
    }

private:
    // Always gives false, so build can store the reason and fail in one statement; `why` may be
    // null.
    static bool set(std::string *why, const char *text) {
        if (why) *why = text;
        return false;
    }
    template <typename T>
    static bool get(T &f, const char *name) {
        f = reinterpret_cast<T>(vxp::gl_proc(name));
        return f != nullptr;
    }
    // Stops at the first name that is not found, leaving the later pointers null; build then
    // returns before calling through any of them.
    bool load() {
        return get(CreateProgram, "glCreateProgram") && get(CreateShader, "glCreateShader") &&
               get(ShaderSource, "glShaderSource") && get(CompileShader, "glCompileShader") &&
               get(GetShaderiv, "glGetShaderiv") && get(AttachShader, "glAttachShader") &&
               get(LinkProgram, "glLinkProgram") && get(GetProgramiv, "glGetProgramiv") &&
               get(UseProgram, "glUseProgram") && get(GenVertexArrays, "glGenVertexArrays") &&
               get(BindVertexArray, "glBindVertexArray") && get(GenBuffers, "glGenBuffers") &&
               get(BindBuffer, "glBindBuffer") && get(BufferData, "glBufferData") &&
               get(EnableVertexAttribArray, "glEnableVertexAttribArray") &&
               get(VertexAttribPointer, "glVertexAttribPointer") && get(GenTextures, "glGenTextures") &&
               get(BindTexture, "glBindTexture") && get(PixelStorei, "glPixelStorei") &&
               get(TexImage2D, "glTexImage2D") && get(TexParameteri, "glTexParameteri") &&
               get(Enable, "glEnable") && get(Disable, "glDisable") &&
               get(GetUniformLocation, "glGetUniformLocation") && get(UniformMatrix4fv, "glUniformMatrix4fv") &&
               get(Uniform4f, "glUniform4f") && get(ClearColor, "glClearColor") && get(Clear, "glClear") &&
               get(DrawArrays, "glDrawArrays");
    }
    // Gives 0 when the source does not compile. The null length array tells GL that the source
    // ends at its zero byte.
    GLuint compile(GLenum kind, const char *source) {
        GLuint s = CreateShader(kind);
        ShaderSource(s, 1, &source, nullptr);
        CompileShader(s);
        GLint ok = 0;
        GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        return ok ? s : 0;
    }

    // Null until load fills them.
    PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
    PFNGLCREATESHADERPROC CreateShader = nullptr;
    PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC CompileShader = nullptr;
    PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
    PFNGLATTACHSHADERPROC AttachShader = nullptr;
    PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
    PFNGLUSEPROGRAMPROC UseProgram = nullptr;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray = nullptr;
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray = nullptr;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer = nullptr;
    PFNGLGENTEXTURESPROC GenTextures = nullptr;
    PFNGLBINDTEXTUREPROC BindTexture = nullptr;
    PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
    PFNGLTEXIMAGE2DPROC TexImage2D = nullptr;
    PFNGLTEXPARAMETERIPROC TexParameteri = nullptr;
    PFNGLENABLEPROC Enable = nullptr;
    PFNGLDISABLEPROC Disable = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
    PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv = nullptr;
    PFNGLUNIFORM4FPROC Uniform4f = nullptr;
    PFNGLCLEARCOLORPROC ClearColor = nullptr;
    PFNGLCLEARPROC Clear = nullptr;
    PFNGLDRAWARRAYSPROC DrawArrays = nullptr;
    GLuint program_ = 0, array_ = 0, buffer_ = 0, texture_ = 0;
    GLsizei count_ = 0;
};

}  // namespace vxtest
