#pragma once
// Handle checks and the guards that refuse an export before a world is loaded or in the wrong
// mode. A guard returns 0 when the call may go on; otherwise it has shown its box and returns the
// box's answer (never 0), which a few setters pass on as their result.
#include "core/frame/handle_table.h"
#include "vornix_types.h"

// 1 when `handle` is a live record of `kind`; else 0 after the log line and box of that kind's
// check (silent when `caller` is NULL). NULL stands for the world and is valid for groups.
int check_handle(vornix_handle handle, const char *caller, int kind);

// The check of T's kind that also gives the record: the live record of type T, or nullptr after the
// check's log line and box. A NULL group handle (the world) passes the check and gives nullptr too:
// exports that take the world test for 0 first.
template <typename T>
T *checked_record(vornix_handle handle, const char *caller) {
    return check_handle(handle, caller, kind_of_record<T>) ? lookup<T>(handle) : nullptr;
}

// The kind of a live handle; 1003 (group) for NULL; 0 for anything else.
int entity_get_kind(vornix_handle handle);

int world_guard(const char *export_name);
int editor_mode_guard(const char *export_name);
// `upper_case` selects the "VIEWER_MODE" wording of the object-creating exports.
int viewer_mode_guard(const char *export_name, bool upper_case = false);
// `moves_freely`: the polygon belongs to a dynamic object or is a layer polygon.
int polygon_move_guard(const char *export_name, bool moves_freely);
int chase_by_name_guard(const char *export_name);
