#pragma once
// What the group exports share: the group check that tells a valid 0 (the whole world) from a
// failed check, and the walks over a group's parts.
#include <string>

#include "core/frame/checks.h"
#include "core/groups/group.h"
#include "core/log/report.h"

namespace vx_group_exports {

// True when the handle passes the group check (0 included, giving *g = NULL); false after the
// check's log line and box.
inline bool check_group(vornix_handle handle, const char *export_name, group **g) {
    if (!check_handle(handle, export_name, VORNIX_KIND_GROUP)) return false;
    *g = lookup<group>(handle);
    return true;
}

// A real group: false for a failed check, and for 0 after the box "<export_name><rest>" (by
// default ": got a NULL handle\n"); `box_answer` receives the box's answer when given.
inline bool check_real_group(vornix_handle handle, const char *export_name, group **g,
                             const char *rest = ": got a NULL handle\n", int *box_answer = nullptr) {
    if (!check_group(handle, export_name, g)) return false;
    if (*g) return true;
    const int answer = show_warning_box((std::string(export_name) + rest).c_str());
    if (box_answer) *box_answer = answer;
    return false;
}

// False (after "<export>: NULL argument") when one of the arrays is NULL.
inline bool arrays_given(const char *export_name, std::initializer_list<const void *> arrays) {
    for (const void *array : arrays) {
        if (!array) {
            reportf("%s: NULL argument\n", export_name);
            return false;
        }
    }
    return true;
}

}  // namespace vx_group_exports
