#pragma once
// Writing a group of the world (NULL: the whole world) as a design in the engine's text world
// format: every group a module in its own coordinates, its sub-groups placed in it as objects.

struct group;
struct pictures_for_placing;
namespace vxp {
class save_locks;
}

// `path` without its extension; `extension` as the caller spelled it ("wld", "WLD"). 0, or -1
// (reported) with every old file left whole: all files are written to temporary files first and
// renamed over the targets only when every one of them was written. `placing`: a save for placing
// (bitmap_save.h), which its pictures are written for. Under `locks`, the save's (taken by its
// caller, engine_save), which hold the world's folder and those of its pictures and sounds.
int engine_save_wld_format(const char *path, const char *extension, group *g, int flags, vxp::save_locks &locks,
                           pictures_for_placing *placing = nullptr);
