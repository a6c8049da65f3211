#include "life/world_dispatch.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "core/files/file_helpers.h"
#include "core/groups/group.h"
#include "core/log/engine_log_text.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "life/world_binary.h"
#include "core/text/jstring.h"
#include "core/world/world_reset.h"
#include "formats/binary_world/binary_writer.h"
#include "formats/bitmaps/bitmap_save.h"
#include "formats/imports/imports.h"
#include "formats/wld/wld_reader.h"
#include "formats/wld/wld_writer.h"
#include "vxplatform/file_write.h"
#include "vxplatform/save_locks.h"

namespace {

std::string extension_of(const char *name) {
    char extension[256];
    if (str_get_extension(extension, sizeof extension, name) != 0) return std::string();
    return extension;
}

bool is(const std::string &extension, const char *name) { return jstricmp(extension.c_str(), name) == 0; }

bool is_binary(const std::string &extension) { return is(extension, "VORNIX") || is(extension, "vornix3d") || is(extension, "kelmar"); }

// Before a file the save writes whole is read, what a save of it killed or failed half-way left
// is settled (a text world settles its set itself): where the file system makes no hard links,
// the old file may lie aside as its last copy, and goes back under its name.
void settle_save_of(const char *path) {
    vxp::file_replace::failure why;
    if (vxp::file_replace::settle_interrupted(native_path(path), why) != 0)
        reportf("engine_read_world_design: %s\n", vxp::file_replace::failure_text(why).c_str());
}

// The locks of a save of the world `path` (vxplatform/save_locks.h), taken before anything is
// written: its file's and its folder's, its pictures' folders (its `bitmaps`, or its own folder for
// a mesh, and where links of .jbm pairs there lead) and its sounds' (`Sounds`). 0, or -1 (reported,
// and kept as the thread's last failed step) naming what holds them.
int lock_world_save(const std::string &path, int flags, bool into_bitmaps_folder, vxp::save_locks &locks) {
    const std::string folder = vxp::file_replace::folder_of(path);
    std::vector<std::string> folders{folder, (folder.empty() ? std::string() : folder + "/") + "Sounds"};
    if (flags & (SAVE_BITMAPS_MASK | SAVE_BITMAPS_AUTOMATIC)) {
        const std::vector<std::string> pictures = used_bitmaps_folders(path.c_str(), flags, into_bitmaps_folder);
        folders.insert(folders.end(), pictures.begin(), pictures.end());
    }
    locks = vxp::save_locks(path, std::move(folders));
    vxp::file_replace::failure why;
    if (locks.take(why) == 0) return 0;
    reportf("engine_save: %s\n", vxp::file_replace::failure_text(why).c_str());
    return -1;
}

// Before a file the save writes whole with its pictures, as a text world's set does, under the
// save's locks: settles what a save of the file killed among its renames left, whose journal puts
// back the older pictures that save replaced. The pictures' own preparation would otherwise find
// their aside copies beside whole files and remove them first, and a save that then failed would
// leave the old world with the new pictures. 0, or -1 (reported) when the save must not go on
// (what was left cannot be settled).
int settle_before_save(const std::string &target, const vxp::save_locks &locks) {
    const std::string name = vxp::file_replace::name_of(target);
    vxp::file_replace::failure why;
    // (The failure is kept as the thread's last failed step.)
    if (vxp::files_beside().prepare(target, [&](std::string_view n) { return n == name; }, locks, why) == 0) return 0;
    reportf("engine_save: %s\n", vxp::file_replace::failure_text(why).c_str());
    return -1;
}

}  // namespace

int engine_read_world_design(const char *folder, const char *file_name, int *) {
    char path[4096] = "";
    if (str_concatenate_paths(path, sizeof path, file_name, folder ? folder : "") == 0) set_world_file_path(path);
    const std::string extension = extension_of(file_name);
    if (is(extension, "wld")) return engine_read_world_design_wld_format(folder, file_name);
    if (path[0] && (is_binary(extension) || is(extension, "x") || is(extension, "raw"))) settle_save_of(path);
    if (is_binary(extension)) return engine_read_world_design_binary_format(path[0] ? path : file_name);
    if (is(extension, "x")) return engine_read_world_design_directx_format(path);
    if (is(extension, "raw")) return engine_read_world_design_raw_format(path);
    if (is(extension, "xyz") || is(extension, "dat") || is(extension, "grd") || is(extension, "asc"))
        return engine_read_world_design_xyz_format(path);
    if (is(extension, "shp")) return engine_read_world_design_shp_format();
    if (is(extension, "md2") || is(extension, "anim3d")) return engine_read_world_design_md2_format(path);
    reportf("engine_read_world_design: unsupported file format ( *.%s )\n", extension.c_str());
    return -1;
}

int engine_save(const char *path, group *g, int flags, pictures_for_placing *placing) {
    if (!path) return -1;
    const std::string extension = extension_of(path);
    log_window_set_progress_caption("Calculating points' normal");
    if (!(flags & SAVE_WITHOUT_CALCULATING_POINT_NORMALS)) group_calculate_vertices_normals_by_mode(g);
    log_window_set_progress_caption("Saving");
    const bool wld = is(extension, "wld"), binary = is_binary(extension), mesh = is(extension, "x");
    // A world and its pictures are one save, under one set of locks, taken first.
    vxp::save_locks locks;
    if ((wld || binary || mesh) && lock_world_save(native_path(path), flags, !mesh, locks) != 0) return -1;
    if (wld) {
        const std::string without = std::string(path, std::string(path).size() - extension.size() - 1);
        return engine_save_wld_format(without.c_str(), extension.c_str(), g, flags, locks, placing);
    }
    if ((binary || mesh) && settle_before_save(native_path(path), locks) != 0) return -1;
    if (binary) return engine_save_binary_world(path, g, flags, locks, placing);
    if (mesh) {
        // The bitmaps go beside the mesh, in the folder of the file itself, before it: those this
        // save made go again when the mesh fails, and those that replace older ones go in with it.
        made_files pictures(locks);
        if ((flags & SAVE_BITMAPS_MASK) && engine_save_used_bitmaps(g, path, flags, 0, pictures, placing) != 0) return -1;
        if (engine_save_directX_format(path, g, &pictures) != 0) {
            pictures.take_back();
            return -1;
        }
        return 0;
    }
    if (is(extension, "raw")) return engine_save_raw_format(path, g);
    reportf("engine_save: unsupported file format\n");
    char line[400];
    std::snprintf(line, sizeof line, "\t\the unsupported format extension is:  %.300s .\n", extension.c_str());
    write_engine_log_text(line);
    return -1;
}
