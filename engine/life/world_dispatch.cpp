#include "life/world_dispatch.h"

#include <cstdio>
#include <string>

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
#include "vxplatform/save_lock.h"

namespace {

std::string extension_of(const char *name) {
    char extension[256];
    if (str_get_extension(extension, sizeof extension, name) != 0) return std::string();
    return extension;
}

bool is(const std::string &extension, const char *name) { return jstricmp(extension.c_str(), name) == 0; }

bool is_binary(const std::string &extension) { return is(extension, "VORNIX") || is(extension, "vornix3d") || is(extension, "kelmar"); }

}  // namespace

int engine_read_world_design(const char *folder, const char *file_name, int *) {
    char path[4096] = "";
    if (str_concatenate_paths(path, sizeof path, file_name, folder ? folder : "") == 0) set_world_file_path(path);
    const std::string extension = extension_of(file_name);
    if (is(extension, "wld")) return engine_read_world_design_wld_format(folder, file_name);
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

int engine_save(const char *path, group *g, int flags) {
    // A writer that gives a save up before its files go in leaves the save's lock held: it goes
    // when the save returns, so that no other process's save or load waits on a save that is over.
    const vxp::file_replace::save_locks_scope locks;
    if (!path) return -1;
    const std::string extension = extension_of(path);
    log_window_set_progress_caption("Calculating points' normal");
    if (!(flags & SAVE_WITHOUT_CALCULATING_POINT_NORMALS)) group_calculate_vertices_normals_by_mode(g);
    log_window_set_progress_caption("Saving");
    if (is(extension, "wld")) {
        const std::string without = std::string(path, std::string(path).size() - extension.size() - 1);
        return engine_save_wld_format(without.c_str(), extension.c_str(), g, flags);
    }
    if (is_binary(extension)) return engine_save_binary_world(path, g, flags);
    if (is(extension, "x")) {
        if (engine_save_directX_format(path, g) != 0) return -1;
        // The bitmaps go beside the mesh, in the folder of the file itself.
        if (flags & SAVE_BITMAPS_MASK) engine_save_used_bitmaps(g, path, flags, 0);
        return 0;
    }
    if (is(extension, "raw")) return engine_save_raw_format(path, g);
    reportf("engine_save: unsupported file format\n");
    char line[400];
    std::snprintf(line, sizeof line, "\t\the unsupported format extension is:  %.300s .\n", extension.c_str());
    write_engine_log_text(line);
    return -1;
}
