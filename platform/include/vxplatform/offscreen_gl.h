#pragma once
// A headless OpenGL 3.3 core context for drawing into an off-screen picture: EGL (loaded at run time,
// so a machine without it still runs everything else) on its device platform, surfaceless, with a
// framebuffer of 5-6-5 colour and 24-bit depth that is read back as 5-6-5 rows, top row first, like
// the platform's pictures. One context per process, current on the calling thread.
#include <cstdint>
#include <string>

#include "vxplatform/api.h"

namespace vxp {

// Opens the context and a framebuffer of width x height (a second call closes the first). False,
// with the reason in *why, when EGL, a device, GL 3.3 core or the framebuffer is missing.
VXP_API bool gl_open(int width, int height, std::string *why);
VXP_API void gl_close();
VXP_API bool gl_is_open();
// A GL entry point by name (NULL when unknown or no context is open).
VXP_API void *gl_proc(const char *name);
// Waits for the drawing and copies the framebuffer into `out`: `stride` cells a row, top row first.
VXP_API bool gl_read_565(std::uint16_t *out, int stride);
// The renderer's name (for example that of the software device), or "" when closed.
VXP_API std::string gl_renderer_name();

}  // namespace vxp
