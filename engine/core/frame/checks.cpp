/*
 * Decides whether a call may go on and, if not, tells the user why. check_handle compares the kind
 * that handle_table holds for the id with the wanted one, and takes its words from a table with
 * one row per kind. The guards look at the state of the world instead and word their refusals
 * through refuse(). The results run opposite ways: check_handle gives 1 for a good handle, a guard
 * gives 0 to let the call pass.
 */
#include "core/frame/checks.h"

#include <string>

#include "core/frame/handle_table.h"
#include "core/log/report.h"
#include "core/frame/world_status.h"

namespace {

constexpr const char *standard_wrong_kind =
    "Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !";

// The texts for one kind. Where null_log is nullptr, null_box is not read either, because
// check_handle accepts NULL before it gets there.
struct family {
    int kind;
    const char *null_log;   // nullptr: NULL is valid (groups)
    const char *null_box;
    const char *wrong_kind_box;
    const char *kind_word;  // in the "Illegal ... handle" texts
};

constexpr family families[] = {
    {VORNIX_KIND_CAMERA, "Camera handle is NULL", "Camera handle is NULL", standard_wrong_kind, "camera"},
    {VORNIX_KIND_OBJECT, "Object handle is NULL", "Object handle is NULL",
     "Fatal, It is not an object handle !.Got a different kind of handle\n"
     "Check if you accidantlly gave the wrong handle !",
     "object"},
    {VORNIX_KIND_GROUP, nullptr, nullptr, standard_wrong_kind, "group"},
    {VORNIX_KIND_BITMAP, "bitmap handle is NULL", "bitmap handle is NULL", standard_wrong_kind, "bitmap"},
    {VORNIX_KIND_TRACK, "Track handle is NULL", "track handle is NULL", standard_wrong_kind, "track"},
    {VORNIX_KIND_ANIMATION, "animation handle is NULL", "animation handle is NULL", standard_wrong_kind,
     "animation"},
    {VORNIX_KIND_BACKGROUND, "background handle is NULL", "background handle is NULL",
     standard_wrong_kind, "background"},
    {VORNIX_KIND_POLYGON, "polygon handle is NULL", "polygon handle is NULL", standard_wrong_kind,
     "polygon"},
    {VORNIX_KIND_POINT, "point handle is NULL", "point handle is NULL", standard_wrong_kind, "point"},
    {VORNIX_KIND_LIGHT, "light handle is NULL", "light handle is NULL", standard_wrong_kind, "light"},
    {VORNIX_KIND_3D_ANIMATION, "animation3d handle is NULL", "animation3d handle is NULL",
     standard_wrong_kind, "anim3d"},
    {VORNIX_KIND_3D_FRAME, "3D frame handle is NULL", "3D frame handle is NULL", standard_wrong_kind,
     "frame3d"},
    {VORNIX_KIND_3D_SEQUENCE, "sequence3d handle is NULL", "sequence3d handle is NULL",
     standard_wrong_kind, "seq3d"},
};

const family &family_of(int kind) {
    for (const family &f : families)
        if (f.kind == kind) return f;
    // A kind without a row, such as record_kind_sound, borrows the camera's texts and so refuses
    // NULL; the comparison in check_handle still uses the kind asked for.
    return families[0];
}

int refuse(const char *export_name, const char *rest) {
    std::string text = std::string(export_name ? export_name : "") + rest;
    return show_warning_box(text.c_str());
}

}  // namespace

int check_handle(vornix_handle handle, const char *caller, int kind) {
    const family &f = family_of(kind);
    if (handle == 0) {
        if (!f.null_log) return 1;
        if (!caller) return 0;
        reportf("%s: %s\n", caller, f.null_log);
        show_warning_box_with_caption(f.null_box, caller);
        return 0;
    }
    // A freed id gives 0 even when its slot is in use again: 0x01000005 is slot 5, generation 1,
    // and after its release the slot is at generation 2, so the old id no longer matches.
    const int actual = handle_table::kind_of(handle);
    if (actual == kind) return 1;
    if (!caller) return 0;
    if (actual == 0) {
        // Never issued, or freed: the id names no record at all.
        std::string box = std::string("Illegal ") + f.kind_word +
                          " handle\nIllegal memory address !!!\nThis is garbage memory instead of a handle";
        reportf("%s: %s\n", caller, box.c_str());
        show_warning_box_with_caption(box.c_str(), caller);
        return 0;
    }
    // Only a live record of another kind gets this far. The log words are fixed, while the box
    // takes those of the row, which differ for objects.
    reportf("%s: Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !\n",
            caller);
    show_warning_box_with_caption(f.wrong_kind_box, caller);
    return 0;
}

// NULL is answered before the table is asked, which would give 0 for it, as generation 0 is never
// live.
int entity_get_kind(vornix_handle handle) {
    return handle == 0 ? VORNIX_KIND_GROUP : handle_table::kind_of(handle);
}

int world_guard(const char *export_name) {
    if (world_status.loaded) return 0;
    return refuse(export_name, ":\nYou must call VORNIX_engine_load_world()\n before calling this function !!\n");
}

int editor_mode_guard(const char *export_name) {
    if (world_in_editor_mode()) return 0;
    return refuse(export_name, ":\nWorks only in editor mode !!\n");
}

int viewer_mode_guard(const char *export_name, bool upper_case) {
    if (!world_in_editor_mode()) return 0;
    return refuse(export_name, upper_case ? ":\nWorks only in VIEWER_MODE !!\n" : ":\nWorks only in viewer mode !!\n");
}

// Either condition is enough: a polygon that moves freely passes in both modes, any other only in
// editor mode.
int polygon_move_guard(const char *export_name, bool moves_freely) {
    if (moves_freely || world_in_editor_mode()) return 0;
    return refuse(export_name, ":\nWorks only on object polygons or in editor mode !!\n");
}

int chase_by_name_guard(const char *export_name) {
    if (!world_in_editor_mode()) return 0;
    return refuse(export_name, ": In editor mode use\nVORNIX_camera_(s/g)et_name_to_chase() instead\n");
}
