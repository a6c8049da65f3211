// Saving the world (its checks), editing the main module, the supported formats and the display.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/files/file_helpers.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/file_steps.h"
#include "core/frame/checks.h"
#include "core/groups/group.h"
#include "life/speed_database_build.h"
#include "life/engine_life.h"
#include "life/world_dispatch.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_save.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bitmaps/bitmaps_reduce.h"
#include "render/rendering_manager.h"
#include "vornix_impl_engine_tools.h"

namespace {

constexpr std::size_t longest_save_name = 1900;

// The extension of the file's last path component, without its dot; empty when there is none.
std::string extension_of(const char *file_name) {
    const char *base = file_name;
    for (const char *c = file_name; *c; ++c)
        if (*c == '/' || *c == '\\') base = c + 1;
    const char *dot = std::strrchr(base, '.');
    return dot ? std::string(dot + 1) : std::string();
}

bool is_one_of(const std::string &extension, std::initializer_list<const char *> names) {
    for (const char *name : names)
        if (jstricmp(extension.c_str(), name) == 0) return true;
    return false;
}

// Whether a file can be made in the target's folder: a new file of a unique name of its own is
// made and removed there, so no file of the user's can be touched. It is named as the save's own
// temporary files are, so that one a kill or a failed removal leaves is swept by the next save of
// the target. When none can be made, the system's reason (errno) is in *reason.
bool folder_takes_files(const char *file_name, int *reason) {
    std::string probe = vxp::file_replace::temporary_pattern(native_path(file_name));
    const int fd = vxp::create_unique_file(probe);
    if (fd < 0) {
        *reason = errno;
        return false;
    }
    close(fd);
    vxp::remove_file(probe);
    return true;
}

// The guards of the main-module editing exports: 0 to go on, else the failure value -1.
int world_and_editor_guards(const char *export_name) {
    if (world_guard(export_name) || editor_mode_guard(export_name)) return -1;
    return 0;
}

void grow_box(double *box_min, double *box_max, const double *box) {
    for (int k = 0; k < 3; ++k) {
        if (box[k] < box_min[k]) box_min[k] = box[k];
        if (box[3 + k] > box_max[k]) box_max[k] = box[3 + k];
    }
}

bool polygon_in_world(const polygon *p) { return module_holding_polygon(world_lists.modules, p) != nullptr; }

// The last save for placing while its files wait to be put in place: its caller then says so, and
// what it wrote marks its bitmaps. None once that was said, or when the last such save failed.
std::optional<pictures_for_placing> waiting_to_be_placed;

// A save with its checks and messages, for placing or not.
int checked_save(const char *export_name, const char *file_name, vornix_handle group_handle, int save_flags,
                 pictures_for_placing *placing) {
    if (world_guard(export_name)) return -1;
    const std::string name = export_name;
    if (!file_name) {
        show_warning_box((name + ": got a NULL file_name !\n").c_str());
        return -1;
    }
    const std::string extension = extension_of(file_name);
    if (!world_status.editor_mode && !is_one_of(extension, {"kelmar", "vornix3d", "VORNIX"})) {
        reportf("%s: Only binary formats can be saved in viewer mode\n", export_name);
        return -1;
    }
    if (std::strlen(file_name) > longest_save_name) {
        show_warning_box((name + ": file_name is too big!\nMore then 1900 chars !!").c_str());
        return -1;
    }
    if (!extension.empty() && !is_one_of(extension, {"wld", "kelmar", "x", "raw", "vornix3d", "VORNIX"})) {
        show_warning_box((name + ":\nYou must call this function with .wld extension\nor with .X extension\nor with "
                                 "no extension at all !\n")
                             .c_str());
        return -1;
    }
    int reason = 0;
    if (!folder_takes_files(file_name, &reason)) {
        // The box keeps its words whatever the cause (a missing folder, one without the right to
        // write, a file in the way); the log says which it was.
        reportf("%s: no file can be made in the folder of %.1900s: %s\n", export_name, file_name, std::strerror(reason));
        show_warning_box(("Path for file   " + std::string(file_name) + "\ndoes not exist !").c_str());
        return -1;
    }
    group *g = nullptr;
    if (group_handle != 0 && !(g = checked_record<group>(group_handle, export_name))) return -1;
    const int result = engine_save(file_name, g, save_flags, placing);
    destroy_log_window();
    return result;
}

}  // namespace

namespace vornix_impl {

int VORNIX_engine_save(const char *export_name, const char *file_name, vornix_handle group_handle, int save_flags) {
    return checked_save(export_name, file_name, group_handle, save_flags, nullptr);
}

int VORNIX_engine_save_for_placing(const char *export_name, const char *file_name, vornix_handle group_handle,
                                   int save_flags, const char *placed_as) {
    if (!placed_as) return VORNIX_engine_save(export_name, file_name, group_handle, save_flags);
    waiting_to_be_placed.reset();
    pictures_for_placing placing{native_path(placed_as), {}};
    const int result = checked_save(export_name, file_name, group_handle, save_flags, &placing);
    if (result == 0) waiting_to_be_placed = std::move(placing);
    return result;
}

int VORNIX_engine_saved_files_placed(const char *export_name, const char *placed_as) {
    if (!placed_as) {
        reportf("%s: got a NULL file_name !\n", export_name);
        return -1;
    }
    if (!waiting_to_be_placed || waiting_to_be_placed->placed_as != native_path(placed_as)) return -1;
    pictures_placed(*waiting_to_be_placed);
    waiting_to_be_placed.reset();
    return 0;
}

int VORNIX_engine_settle_interrupted_save(const char *export_name, const char *file_name) {
    if (!file_name) {
        reportf("%s: got a NULL file_name !\n", export_name);
        return -1;
    }
    vxp::file_replace::failure why;
    if (vxp::file_replace::settle_interrupted(native_path(file_name), why) == 0) return 0;
    // A folder (or a link, or another file not plain) under the journal's name holds no journal:
    // nothing to put back (it stops only the engine's own saves, which need the name).
    if (why.step == vxp::file_step::remove && (why.error == EISDIR || why.error == EEXIST)) return 0;
    reportf("%s: %s\n", export_name, vxp::file_replace::failure_text(why).c_str());
    return -1;
}

int VORNIX_engine_reduce_polygons_count(const char *export_name, double accuracy) {
    if (world_and_editor_guards(export_name)) return -1;
    world_module *main = world_lists.main_module;
    if (!main || !main->bsp_root) return 0;
    return optimize_polygon_list(&main->bsp_root->polygons, nullptr, accuracy);
}

int VORNIX_engine_add_polygon(const char *export_name, vornix_handle polygon_handle) {
    if (world_and_editor_guards(export_name)) return -1;
    polygon *p = checked_record<polygon>(polygon_handle, export_name);
    if (!p) return -1;
    world_module *main = world_lists.main_module;
    if (!main || !main->bsp_root) {
        reportf("%s: the world has no main module\n", export_name);
        return -1;
    }
    if (polygon_in_world(p)) {
        // Pushed twice, the list would run in a circle.
        reportf("%s: the polygon is in the world already\n", export_name);
        return -1;
    }
    if (polygon_is_valid(p) != 1) {
        reportf("%s: the polygon is not valid\n", export_name);
        return -1;
    }
    bsp_node *root = main->bsp_root;
    const int status = polygon_add_to_list(&root->polygons, p);
    if (status == 0) {
        grow_box(root->box_min, root->box_max, p->box);
        grow_box(root->second_box_min, root->second_box_max, p->box);
    }
    return status;
}

int VORNIX_engine_get_original_color_depth(const char *) { return rendering_manager.original_colour_depth; }

const char *const *VORNIX_engine_get_supported_formats_names_array(const char *, int *count) {
    engine_init_once();
    if (count) *count = engine_format_count;
    return engine_settings.format_names;
}

const char *const *VORNIX_engine_get_supported_formats_extensions_array(const char *, int *count) {
    engine_init_once();
    if (count) *count = engine_format_count;
    return engine_settings.format_extensions;
}

int VORNIX_engine_get_number_of_loaded_bitmaps(const char *) { return engine_get_number_of_loaded_bitmaps(); }
int VORNIX_engine_unload_unused_bitmaps(const char *) { return engine_unload_unused_bitmaps(); }
int VORNIX_engine_unload_all_bitmaps(const char *) { return engine_unload_all_bitmaps(); }

int VORNIX_engine_reduce_number_of_bitmaps(const char *, int largest_side, int group_side, const char *folder,
                                           const char *filter, int exclude, int eight_bit) {
    return engine_reduce_number_of_bitmaps(largest_side, group_side, folder, filter, exclude, eight_bit);
}

int VORNIX_engine_create_speed_database(const char *, const char *points_file, int, int one_per_leaf) {
    return pvs_create_database(points_file, one_per_leaf);
}

}  // namespace vornix_impl
