#pragma once
// A headless OpenGL 3.3 core context for drawing into an off-screen picture: EGL (loaded at run time,
// so a machine without it still runs everything else) on its device platform, surfaceless, with a
// framebuffer of 5-6-5 colour and 24-bit depth that is read back as 5-6-5 rows, top row first, like
// the platform's pictures. One context per process, current on the calling thread.
#include <cstdint>
#include <string>
#include <vector>

#include "vxplatform/api.h"

namespace vxp {

// Opens the context and a framebuffer of width x height (a second call closes the first). False,
// with the reason in *why, when EGL, a device, GL 3.3 core or the framebuffer is missing.
VXP_API bool gl_open(int width, int height, std::string *why);

// The EGL devices of the machine, in EGL's order. A software device draws on the processor.
struct gl_device_info {
    std::string name;
    bool software = false;
};
// False, with the reason in *why, when EGL or its device enumeration is missing.
VXP_API bool gl_list_devices(std::vector<gl_device_info> &devices, std::string *why);
// Like gl_open on device `device` of that list, with a framebuffer of 5-6-5 colour for colour_bits
// 16 and 8-8-8-8 otherwise (the read-back is 5-6-5 either way).
VXP_API bool gl_open_device(int device, int width, int height, int colour_bits, std::string *why);
// The colour bits of the open framebuffer (16 or 32; 0 when closed).
VXP_API int gl_colour_bits();
// The bits of its depth buffer (0 when closed).
VXP_API int gl_depth_bits();
VXP_API void gl_close();
VXP_API bool gl_is_open();
// A GL entry point by name (NULL when unknown or no context is open).
VXP_API void *gl_proc(const char *name);
// Waits for the drawing and copies the framebuffer into `out`: `stride` cells a row, top row first.
VXP_API bool gl_read_565(std::uint16_t *out, int stride);
// The renderer's name (for example that of the software device), or "" when closed.
VXP_API std::string gl_renderer_name();

}  // namespace vxp
