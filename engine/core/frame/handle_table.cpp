#include "core/frame/handle_table.h"

#include <memory>
#include <vector>

namespace handle_table {
namespace {

constexpr unsigned slot_bits = 24;
constexpr std::uint32_t slot_mask = (1u << slot_bits) - 1;
constexpr unsigned page_bits = 16;
constexpr std::uint32_t page_size = 1u << page_bits;
constexpr std::uint32_t max_slots = 1u << slot_bits;

struct entry {
    void *record = nullptr;
    std::uint16_t kind = 0;
    std::uint8_t generation = 1;  // generation the next id of this slot gets; 0 = retired
    std::uint8_t live = 0;
};

// Pages keep entries in place while the table grows, so growth never copies millions of entries.
struct table {
    std::vector<std::unique_ptr<entry[]>> pages;
    std::uint32_t slots_used = 0;  // slots ever handed out: [0, slots_used)
    std::vector<std::uint32_t> free_slots;
    std::size_t live = 0;
    // After clear(), slots below this bound start from where their generation stood, so that ids
    // from before the clear stay dead.
};

table t;
std::size_t live_limit = 0;  // tests only

entry *slot_entry(std::uint32_t slot) { return &t.pages[slot >> page_bits][slot & (page_size - 1)]; }

entry *live_entry(vornix_handle id) {
    std::uint32_t slot = id & slot_mask;
    std::uint32_t generation = id >> slot_bits;
    if (generation == 0 || slot >= t.slots_used) return nullptr;
    entry *e = slot_entry(slot);
    if (!e->live || e->generation != generation) return nullptr;
    return e;
}

}  // namespace

vornix_handle issue(void *record, int kind) {
    if (live_limit != 0 && t.live >= live_limit) return 0;
    std::uint32_t slot;
    if (!t.free_slots.empty()) {
        slot = t.free_slots.back();
        t.free_slots.pop_back();
    } else {
        if (t.slots_used == max_slots) return 0;
        slot = t.slots_used;
        if ((slot >> page_bits) >= t.pages.size()) t.pages.emplace_back(new entry[page_size]);
        ++t.slots_used;
    }
    entry *e = slot_entry(slot);
    e->record = record;
    e->kind = static_cast<std::uint16_t>(kind);
    e->live = 1;
    ++t.live;
    return (static_cast<std::uint32_t>(e->generation) << slot_bits) | slot;
}

bool release(vornix_handle id) {
    entry *e = live_entry(id);
    if (!e) return false;
    e->record = nullptr;
    e->kind = 0;
    e->live = 0;
    --t.live;
    if (++e->generation != 0) t.free_slots.push_back(id & slot_mask);  // 0: retired for good
    return true;
}

int kind_of(vornix_handle id) {
    entry *e = live_entry(id);
    return e ? e->kind : 0;
}

void *find(vornix_handle id, int kind) {
    entry *e = live_entry(id);
    return e && e->kind == kind ? e->record : nullptr;
}

void *find_any(vornix_handle id) {
    entry *e = live_entry(id);
    return e ? e->record : nullptr;
}

bool rebind(vornix_handle id, void *record) {
    entry *e = live_entry(id);
    if (!e) return false;
    e->record = record;
    return true;
}

std::size_t live_count() { return t.live; }

void limit_live_ids_for_tests(std::size_t limit) { live_limit = limit; }

void clear() {
    // Kill every live id but keep the pages and generations: an id from before stays dead.
    for (std::uint32_t slot = 0; slot < t.slots_used; ++slot) {
        entry *e = slot_entry(slot);
        if (!e->live) continue;
        e->record = nullptr;
        e->kind = 0;
        e->live = 0;
        if (++e->generation != 0) t.free_slots.push_back(slot);
    }
    t.live = 0;
}

}  // namespace handle_table
