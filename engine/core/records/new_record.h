#pragma once
// Making and dropping the records that callers know by handle. Every such record starts with its
// kind tag and keeps its own id in `handle`.
#include <new>

#include "core/frame/handle_table.h"
#include "core/memory/alloc.h"

// A zero-filled record of type T (its member initialisers applied) with its kind set and an id
// issued. nullptr, with nothing left allocated, when there is no memory or no id left; the caller
// reports.
template <typename T>
T *new_record() {
    void *memory = j_alloc(sizeof(T));
    if (!memory) return nullptr;
    T *record = new (memory) T{};
    record->kind = kind_of_record<T>;
    record->handle = handle_table::issue(record, kind_of_record<T>);
    if (!record->handle) {
        j_free(record);
        return nullptr;
    }
    return record;
}

// Gives back the id and the memory of a record (its owned fields were freed by its owner).
template <typename T>
void drop_record(T *record) {
    if (!record) return;
    if (record->handle) handle_table::release(record->handle);
    j_free(record);
}
