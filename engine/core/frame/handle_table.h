#pragma once
// The table of live engine records. Every record the engine hands out is known by a 32-bit id:
// the low 24 bits are a slot, the high 8 bits the slot's generation (1..255). Freeing a record
// bumps its slot's generation, so the old id no longer matches; a slot whose generation would wrap
// is retired for good, so an id once freed never names a record again. Lookups are O(1).
#include <cstddef>
#include <cstdint>

#include "vornix_types.h"

namespace handle_table {

// The slot part of an id. Ids live at the same time have different slots, so a side table indexed
// by slot holds one entry per live record, and is dense where the ids are.
constexpr unsigned slot_bits = 24;
constexpr std::uint32_t slot_of(vornix_handle id) { return id & ((1u << slot_bits) - 1); }

// What an id names right now.
enum class status {
    live,       // a live record
    unknown,    // never issued, or freed: not a handle
};

// Registers a record of the given kind; 0 when every id has been used.
vornix_handle issue(void *record, int kind);
// Forgets the record behind a live id; false (and nothing changes) when the id is not live.
bool release(vornix_handle id);

// The kind of a live id, or 0.
int kind_of(vornix_handle id);
// The record behind a live id of that kind, or nullptr.
void *find(vornix_handle id, int kind);
// The record behind a live id of any kind, or nullptr.
void *find_any(vornix_handle id);
// Points a live id at another record of the same kind (a record that moved in memory).
bool rebind(vornix_handle id, void *record);
// The records behind a list of ids of one kind, in one pass: the number of ids resolved before
// the first that is not a live id of that kind (count when all are). With `out` nullptr the ids
// are only checked.
int find_list(const vornix_handle ids[], int count, int kind, void *out[]);
// Moves whenever a live id stops naming the record it named (a release, a rebind, a clear): the
// records found for a list of ids stay those of the ids while this count stays the same.
std::uint64_t change_count();

std::size_t live_count();
// Forgets every live id; ids issued before stay dead (their slots move on a generation).
void clear();

template <typename T>
T *find_as(vornix_handle id, int kind) {
    return static_cast<T *>(find(id, kind));
}

// Tests only: issue() gives 0 once this many ids are live (0 lifts the limit), as when the id
// space is used up.
void limit_live_ids_for_tests(std::size_t limit);

}  // namespace handle_table

#include "core/frame/record_kind.h"

// The record of type T behind a live id, or nullptr (unknown id, or a record of another kind).
template <typename T>
T *lookup(vornix_handle id) {
    return handle_table::find_as<T>(id, kind_of_record<T>);
}
