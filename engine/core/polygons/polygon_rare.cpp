// The side table of the fields few polygons set.
#include "core/polygons/polygon_rare.h"

#include <cstddef>
#include <new>
#include <unordered_map>

#include "core/memory/alloc.h"
#include "core/memory/record_pool.h"
#include "core/polygons/polygon.h"

const polygon_rare polygon_rare_defaults{};

namespace {

// The table's memory is counted like the records' (see alloc.h), so that the peak memory of a
// world reports what its polygons' entries take.
template <class T>
struct counted_allocator {
    using value_type = T;
    counted_allocator() = default;
    template <class U>
    counted_allocator(const counted_allocator<U> &) {}
    T *allocate(std::size_t n) {
        T *memory = std::allocator<T>().allocate(n);
        count_record_bytes_in(n * sizeof(T));
        return memory;
    }
    void deallocate(T *memory, std::size_t n) {
        count_record_bytes_out(n * sizeof(T));
        std::allocator<T>().deallocate(memory, n);
    }
    template <class U>
    bool operator==(const counted_allocator<U> &) const { return true; }
};

using rare_table = std::unordered_map<const polygon *, polygon_rare, std::hash<const polygon *>,
                                      std::equal_to<const polygon *>,
                                      counted_allocator<std::pair<const polygon *const, polygon_rare>>>;

// Never destroyed: polygons given back during the process's exit, after the static destructors
// ran, must still find it (as the record pools do).
rare_table &table() {
    alignas(rare_table) static unsigned char storage[sizeof(rare_table)];
    static rare_table *t = new (storage) rare_table();
    return *t;
}

}  // namespace

polygon_rare &polygon_rare_entry(const polygon *poly) { return table().find(poly)->second; }

polygon_rare &polygon_rare_make(polygon *poly) {
    // A record reused at the address of one that went without being dropped (the fast allocator's
    // blocks go all at once) may find a stale entry: it starts afresh.
    polygon_rare &entry = table().insert_or_assign(poly, polygon_rare{}).first->second;
    poly->has_rare = 1;
    return entry;
}

void polygon_rare_drop(polygon *poly) {
    if (!poly->has_rare) return;
    const auto found = table().find(poly);
    if (found != table().end()) {
        j_free(found->second.second_bitmap_name);
        table().erase(found);
        // The last entry gone, its buckets go too: a closed world leaves nothing behind.
        if (table().empty()) rare_table().swap(table());
    }
    poly->has_rare = 0;
}

void polygon_rare_copy(polygon *copy, const polygon *source, bool with_texts) {
    // The copy's flag may be the source's own, taken over with the record's bytes: it says nothing
    // about an entry of the copy, which has none (see the header).
    copy->has_rare = 0;
    if (!source->has_rare) return;
    const polygon_rare &from = polygon_rare_entry(source);
    polygon_rare &to = polygon_rare_make(copy);
    to = from;
    to.second_bitmap_name = with_texts ? j_strdup(from.second_bitmap_name) : nullptr;
}

std::size_t polygon_rare_count() { return table().size(); }
