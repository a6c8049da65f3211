#pragma once
// Writing the world, or one group of it, as a binary world file.
#include <cstdint>
#include <vector>

struct group;
struct pictures_for_placing;
namespace vxp {
class save_locks;
}

// Writes the file (by temporary file and rename: a failed save keeps the old file). `g` NULL saves
// the whole world under a top group named after the file. 0, or -1 (reported) when nothing was
// written. The world is left as it was but for the texture coordinates of saved polygons, which
// lose their whole bitmap repeats. `placing`: a save for placing (bitmap_save.h), which its pictures
// are written for. Under `locks`, the save's (taken by its caller, engine_save), which hold the
// file's folder and its pictures'.
int engine_save_binary_world(const char *path, group *g, int flags, vxp::save_locks &locks,
                             pictures_for_placing *placing = nullptr);

// The file's bytes for the same save, without writing anything; `title` names the top group of a
// whole-world save. 0, or -1 (reported).
int build_binary_world(const char *title, group *g, int flags, std::vector<std::uint8_t> &out);
