/*
 * Draws OpenGL without a window: it opens a 3.3 core context on an EGL device, gives it a
 * framebuffer object to draw into, and copies the finished picture out as 5-6-5 pixels. One static
 * state holds the library, the looked-up calls and the current context, so there is one context at
 * a time and each opening closes the one before. Both ways of opening lead to open_context, and a
 * step that fails there goes through fail, which releases what was already built. Nothing here
 * takes a lock, and a GL context is current per thread, so reading and closing belong on the
 * thread that opened.
 */
#include "vxplatform/offscreen_gl.h"

#include <dlfcn.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vxp {
namespace {

// The EGL calls used, looked up in the library at the first open.
struct egl_calls {
    PFNEGLGETPROCADDRESSPROC get_proc = nullptr;
    PFNEGLQUERYDEVICESEXTPROC query_devices = nullptr;
    PFNEGLQUERYDEVICESTRINGEXTPROC device_string = nullptr;
    PFNEGLGETPLATFORMDISPLAYEXTPROC platform_display = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLBINDAPIPROC bind_api = nullptr;
    PFNEGLCHOOSECONFIGPROC choose_config = nullptr;
    PFNEGLCREATECONTEXTPROC create_context = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroy_context = nullptr;
    PFNEGLMAKECURRENTPROC make_current = nullptr;
};

// The library and the EGL calls outlive a close; the display, context, framebuffer names and sizes
// go back to empty. A display is stored only once it has initialised.
struct gl_state {
    void *library = nullptr;
    egl_calls egl;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0, colour_bits = 0;
    // Scratch space for gl_read_565, kept between reads so that a repeated read of the same size
    // does not allocate again.
    std::vector<std::uint16_t> rows;
};

gl_state state;

// The depth buffer every framebuffer gets, and its bits.
constexpr GLenum depth_format = GL_DEPTH_COMPONENT24;
// Reported by gl_depth_bits as it stands, not asked of the driver, so it must change together with
// depth_format.
constexpr int depth_bits = 24;

// Needs get_proc to be set already, and T must be the function's true pointer type, since the cast
// checks nothing.
template <typename T>
T egl_proc(const char *name) {
    return reinterpret_cast<T>(state.egl.get_proc(name));
}

// Answers false so that a caller can report and leave in one statement. It also closes an open
// context, whatever the reason for the failure; `why` may be null.
bool fail(std::string *why, const char *text) {
    if (why) *why = text;
    gl_close();
    return false;
}

bool load_egl(std::string *why) {
    if (state.library) return true;
    // The library is loaded at run time, so a machine without it gets an error text from here.
    // RTLD_LOCAL keeps its symbols from resolving those of libraries loaded later.
    state.library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!state.library) return fail(why, "libEGL.so.1 could not be loaded");
    state.egl.get_proc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(state.library, "eglGetProcAddress"));
    if (!state.egl.get_proc) return fail(why, "libEGL has no eglGetProcAddress");
    egl_calls &e = state.egl;
    e.query_devices = egl_proc<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
    e.device_string = egl_proc<PFNEGLQUERYDEVICESTRINGEXTPROC>("eglQueryDeviceStringEXT");
    e.platform_display = egl_proc<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    e.initialize = egl_proc<PFNEGLINITIALIZEPROC>("eglInitialize");
    e.bind_api = egl_proc<PFNEGLBINDAPIPROC>("eglBindAPI");
    e.choose_config = egl_proc<PFNEGLCHOOSECONFIGPROC>("eglChooseConfig");
    e.create_context = egl_proc<PFNEGLCREATECONTEXTPROC>("eglCreateContext");
    e.destroy_context = egl_proc<PFNEGLDESTROYCONTEXTPROC>("eglDestroyContext");
    e.make_current = egl_proc<PFNEGLMAKECURRENTPROC>("eglMakeCurrent");
    // device_string is left out of this test because only gl_list_devices uses it, and it copes
    // with a null one.
    if (!e.query_devices || !e.platform_display || !e.initialize || !e.bind_api ||
        !e.choose_config || !e.create_context || !e.destroy_context || !e.make_current)
        return fail(why, "EGL lacks the device platform");
    return true;
}

constexpr EGLint max_devices = 16;

// The machine's EGL devices (at most max_devices); 0 when there are none.
EGLint query_devices(EGLDeviceEXT *devices) {
    EGLint count = 0;
    if (!state.egl.query_devices(max_devices, devices, &count)) return 0;
    return std::clamp<EGLint>(count, 0, max_devices);
}

// The list is one text of names parted by spaces. Padding both sides matches whole names only:
// "EGL_EXT_device_drm" is not found inside "EGL_EXT_device_drm_render_node".
bool has_extension(const char *list, const char *name) {
    if (!list) return false;
    const std::string all = std::string(" ") + list + " ";
    return all.find(std::string(" ") + name + " ") != std::string::npos;
}

// Opens `device` (-1: the first one that initialises).
bool open_context(int device, int width, int height, int colour_bits, std::string *why) {
    // Closing comes before the checks, so even a refused size leaves no earlier context open.
    gl_close();
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return fail(why, "bad framebuffer size");
    if (!load_egl(why)) return false;
    egl_calls &e = state.egl;
    EGLDeviceEXT devices[max_devices];
    const EGLint count = query_devices(devices);
    if (count < 1) return fail(why, "no EGL device");
    if (device >= count) return fail(why, "no EGL device of that number");
    EGLint major = 0, minor = 0;
    // With -1 the loop tries 0, 1, 2 and so on until a display initialises. With device 2 it tries
    // that one alone and the break ends it, so a chosen device is never silently replaced by
    // another.
    for (EGLint i = device < 0 ? 0 : device; i < count && state.display == EGL_NO_DISPLAY; ++i) {
        EGLDisplay d = e.platform_display(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
        if (d != EGL_NO_DISPLAY && e.initialize(d, &major, &minor)) state.display = d;
        if (device >= 0) break;
    }
    if (state.display == EGL_NO_DISPLAY) return fail(why, "no EGL device could be initialised");
    if (!e.bind_api(EGL_OPENGL_API)) return fail(why, "EGL has no desktop OpenGL");
    // A surface type of 0 asks for no kind of surface. Left out, EGL would assume window support
    // and could reject configurations that serve well enough here.
    const EGLint config_attributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!e.choose_config(state.display, config_attributes, &config, 1, &configs) || configs < 1)
        return fail(why, "no EGL configuration for OpenGL");
    const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                         EGL_NONE};
    state.context = e.create_context(state.display, config, EGL_NO_CONTEXT, context_attributes);
    if (state.context == EGL_NO_CONTEXT) return fail(why, "no OpenGL 3.3 core context");
    // Without a surface there is no default framebuffer to draw into, which is why the framebuffer
    // object below is needed.
    if (!e.make_current(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, state.context))
        return fail(why, "the context cannot be made current without a surface");

    auto gen_framebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(gl_proc("glGenFramebuffers"));
    auto bind_framebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(gl_proc("glBindFramebuffer"));
    auto gen_renderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(gl_proc("glGenRenderbuffers"));
    auto bind_renderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(gl_proc("glBindRenderbuffer"));
    auto storage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(gl_proc("glRenderbufferStorage"));
    auto attach = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(gl_proc("glFramebufferRenderbuffer"));
    auto status = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(gl_proc("glCheckFramebufferStatus"));
    auto viewport = reinterpret_cast<PFNGLVIEWPORTPROC>(gl_proc("glViewport"));
    if (!gen_framebuffers || !bind_framebuffer || !gen_renderbuffers || !bind_renderbuffer || !storage || !attach ||
        !status || !viewport)
        return fail(why, "OpenGL lacks framebuffer objects");
    gen_framebuffers(1, &state.framebuffer);
    bind_framebuffer(GL_FRAMEBUFFER, state.framebuffer);
    gen_renderbuffers(1, &state.colour);
    bind_renderbuffer(GL_RENDERBUFFER, state.colour);
    // Any depth but 16 selects 8-8-8-8, and gl_colour_bits then reports 32: a request for 24 gives
    // 32.
    const bool deep = colour_bits != 16;
    storage(GL_RENDERBUFFER, deep ? GL_RGBA8 : GL_RGB565, width, height);
    attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, state.colour);
    gen_renderbuffers(1, &state.depth);
    bind_renderbuffer(GL_RENDERBUFFER, state.depth);
    storage(GL_RENDERBUFFER, depth_format, width, height);
    attach(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, state.depth);
    if (status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return fail(why, deep ? "the 8-8-8-8 framebuffer is incomplete" : "the 5-6-5 framebuffer is incomplete");
    // A context made current without a surface has no window size to take its first viewport from,
    // so it is set here. The framebuffer stays bound for the caller's drawing.
    viewport(0, 0, width, height);
    // The size is stored last: gl_is_open needs a width above 0, so it stays false until the
    // framebuffer is complete.
    state.width = width;
    state.height = height;
    state.colour_bits = deep ? 32 : 16;
    return true;
}

}  // namespace

bool gl_open(int width, int height, std::string *why) { return open_context(-1, width, height, 16, why); }

// A negative number is refused here because open_context would take it as "the first that
// initialises".
bool gl_open_device(int device, int width, int height, int colour_bits, std::string *why) {
    if (device < 0) return fail(why, "no EGL device of that number");
    return open_context(device, width, height, colour_bits, why);
}

int gl_colour_bits() { return gl_is_open() ? state.colour_bits : 0; }

int gl_depth_bits() { return gl_is_open() ? depth_bits : 0; }

// A device's position in the list is the number gl_open_device takes, so software devices are
// listed too. No devices at all is a success with an empty list. An open context is left alone
// once the library is loaded.
bool gl_list_devices(std::vector<gl_device_info> &list, std::string *why) {
    list.clear();
    if (!load_egl(why)) return false;
    EGLDeviceEXT devices[max_devices];
    const EGLint count = query_devices(devices);
    int hardware = 0;
    for (EGLint i = 0; i < count; ++i) {
        gl_device_info info;
        const char *extensions = state.egl.device_string ? state.egl.device_string(devices[i], EGL_EXTENSIONS) : nullptr;
        info.software = has_extension(extensions, "EGL_MESA_device_software");
        const char *file = info.software || !has_extension(extensions, "EGL_EXT_device_drm") || !state.egl.device_string
                               ? nullptr
                               : state.egl.device_string(devices[i], EGL_DRM_DEVICE_FILE_EXT);
        if (info.software) {
            info.name = "Software device";
        } else {
            ++hardware;
            // A device file "/dev/dri/card0" gives "Hardware device card0". Without a file the
            // name takes the running count of hardware devices, which can differ from the position
            // in the list.
            const char *base = file ? std::strrchr(file, '/') : nullptr;
            info.name = base ? std::string("Hardware device ") + (base + 1)
                             : "Hardware device " + std::to_string(hardware);
        }
        list.push_back(info);
    }
    return true;
}

void gl_close() {
    egl_calls &e = state.egl;
    if (state.context != EGL_NO_CONTEXT) {
        // GL deletes act on the current context, so they must come before make_current lets go of
        // it.
        auto delete_framebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(gl_proc("glDeleteFramebuffers"));
        auto delete_renderbuffers = reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(gl_proc("glDeleteRenderbuffers"));
        if (state.framebuffer && delete_framebuffers) delete_framebuffers(1, &state.framebuffer);
        // Either name may be 0 after an opening that failed halfway; GL ignores zeros here.
        GLuint buffers[2] = {state.colour, state.depth};
        if (delete_renderbuffers) delete_renderbuffers(2, buffers);
        e.make_current(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        e.destroy_context(state.display, state.context);
    }
    // The display stays initialised: terminating it unloads the driver, which the next open would
    // load again, and whose allocations leak checkers could then no longer name.
    state.display = EGL_NO_DISPLAY;
    state.context = EGL_NO_CONTEXT;
    state.framebuffer = state.colour = state.depth = 0;
    state.width = state.height = state.colour_bits = 0;
    // The library stays loaded: unloading a GL driver is not safe in every version.
}

bool gl_is_open() { return state.context != EGL_NO_CONTEXT && state.width > 0; }

// Gives nullptr until the library is loaded. By EGL's rules a non-null answer does not prove that
// the driver supports the function.
void *gl_proc(const char *name) {
    if (!state.library || !state.egl.get_proc || !name) return nullptr;
    return reinterpret_cast<void *>(state.egl.get_proc(name));
}

// `stride` counts pixels, not bytes, and `out` must have room for `height` rows of it. Pixels past
// the width in each row are left untouched. A deeper framebuffer is converted to 5-6-5 by GL. The
// read takes whichever framebuffer is bound, so a caller that bound another must bind this one
// again first.
bool gl_read_565(std::uint16_t *out, int stride) {
    if (!gl_is_open() || !out || stride < state.width) return false;
    auto finish = reinterpret_cast<PFNGLFINISHPROC>(gl_proc("glFinish"));
    auto pixel_store = reinterpret_cast<PFNGLPIXELSTOREIPROC>(gl_proc("glPixelStorei"));
    auto read_pixels = reinterpret_cast<PFNGLREADPIXELSPROC>(gl_proc("glReadPixels"));
    if (!finish || !pixel_store || !read_pixels) return false;
    finish();
    // Rows are packed without gaps. Under GL's default alignment of 4, a width of 3 (6 bytes)
    // would be padded to 8 and overrun the buffer.
    pixel_store(GL_PACK_ALIGNMENT, 2);
    state.rows.resize(static_cast<std::size_t>(state.width) * state.height);
    read_pixels(0, 0, state.width, state.height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, state.rows.data());
    // GL's first row is the bottom one.
    for (int y = 0; y < state.height; ++y) {
        // For a height of 240, output row 0 comes from GL's row 239 and output row 239 from row 0.
        const std::uint16_t *row = state.rows.data() + static_cast<std::size_t>(state.height - 1 - y) * state.width;
        std::copy(row, row + state.width, out + static_cast<std::size_t>(y) * stride);
    }
    return true;
}

// The text is copied, so it stays valid after the context closes; it is empty when nothing is
// open.
std::string gl_renderer_name() {
    if (!gl_is_open()) return "";
    auto get_string = reinterpret_cast<PFNGLGETSTRINGPROC>(gl_proc("glGetString"));
    const GLubyte *name = get_string ? get_string(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char *>(name) : "";
}

}  // namespace vxp
