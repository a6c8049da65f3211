#pragma once
// Making and dropping records of the numerous kinds (points, polygons) from a record pool, as
// new_record and drop_record do from j_alloc. In fast mode the records come from j_alloc's big
// blocks as before (they are given up all at once with those blocks), so a record is dropped by
// what made it.
#include <new>

#include "core/frame/handle_table.h"
#include "core/memory/alloc.h"
#include "core/memory/record_pool.h"
#include "core/records/new_record.h"

// As new_record<T>(): nullptr, with nothing left taken, when there is no memory or no id left.
template <typename T>
T *new_pooled_record(record_pool &pool) {
    if (is_fast_alloc_mode()) return new_record<T>();
    void *memory = pool.take();
    if (!memory) return nullptr;
    T *record = new (memory) T{};
    record->kind = kind_of_record<T>;
    record->handle = handle_table::issue(record, kind_of_record<T>);
    if (!record->handle) {
        pool.give_back(record);
        return nullptr;
    }
    return record;
}

// As drop_record: gives back the id and the memory.
template <typename T>
void drop_pooled_record(record_pool &pool, T *record) {
    if (!record) return;
    if (!pool.holds(record)) {
        drop_record(record);
        return;
    }
    if (record->handle) handle_table::release(record->handle);
    pool.give_back(record);
}
