#pragma once
// The checks every export that takes a list of handles starts with, and the silent test of which
// entries are alive: each list export refuses a bad count or a missing array in the same words.
#include <initializer_list>

#include "core/frame/handle_table.h"
#include "core/log/report.h"

// True for a count of 0 or more; otherwise false after the log line naming `what`.
inline bool list_count_given(const char *export_name, int count, const char *what = "count") {
    if (count >= 0) return true;
    reportf("%s: the %s must not be negative (got %d)\n", export_name, what, count);
    return false;
}

// True when both arrays are given; otherwise false after the log line.
inline bool list_arrays_given(const char *export_name, const void *a, const void *b) {
    if (a && b) return true;
    reportf("%s: NULL argument\n", export_name);
    return false;
}

// The same for a list export with more arrays: true when every one is given.
inline bool list_arrays_given(const char *export_name, std::initializer_list<const void *> arrays) {
    for (const void *array : arrays)
        if (!array) return list_arrays_given(export_name, nullptr, nullptr);
    return true;
}

// Without a word: 1 in `alive` for each entry that is a live record of type T, else 0. Returns
// how many are alive.
template <class T>
int mark_live_records(const vornix_handle list[], int count, int alive[]) {
    int live = 0;
    for (int i = 0; i < count; ++i) {
        alive[i] = lookup<T>(list[i]) ? 1 : 0;
        live += alive[i];
    }
    return live;
}
