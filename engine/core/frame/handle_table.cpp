#include "core/frame/handle_table.h"

#include <memory>
#include <vector>

namespace handle_table {
namespace {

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
    std::size_t live = 0;
    // The slots free for reuse, one bit each, and above them one bit per word that has any. The
    // lowest free slot is reused first: a world loaded after another one gets its ids in the order
    // of its records, so walking its records reads the table in order too (a stack of freed slots
    // handed them out in the order the last world was freed, scattered more with every load).
    std::vector<std::uint64_t> free_words;
    std::vector<std::uint64_t> free_summary;
    std::size_t free_count = 0;
    std::size_t first_summary = 0;  // no summary word below this one has a bit set
};

table t;
std::size_t live_limit = 0;  // tests only
std::uint64_t changes = 0;   // releases, rebinds and clears so far

entry *slot_entry(std::uint32_t slot) { return &t.pages[slot >> page_bits][slot & (page_size - 1)]; }

void add_page() {
    t.pages.emplace_back(new entry[page_size]);
    t.free_words.resize(t.pages.size() * (page_size / 64));
    t.free_summary.resize((t.free_words.size() + 63) / 64);
}

void mark_free(std::uint32_t slot) {
    const std::uint32_t word = slot / 64;
    t.free_words[word] |= std::uint64_t(1) << (slot % 64);
    t.free_summary[word / 64] |= std::uint64_t(1) << (word % 64);
    if (word / 64 < t.first_summary) t.first_summary = word / 64;
    ++t.free_count;
}

// The lowest free slot, taken out of the free set. There must be one.
std::uint32_t take_lowest_free() {
    std::size_t s = t.first_summary;
    while (t.free_summary[s] == 0) ++s;
    t.first_summary = s;
    const std::size_t word = s * 64 + static_cast<std::size_t>(__builtin_ctzll(t.free_summary[s]));
    const unsigned bit = static_cast<unsigned>(__builtin_ctzll(t.free_words[word]));
    t.free_words[word] &= ~(std::uint64_t(1) << bit);
    if (t.free_words[word] == 0) t.free_summary[s] &= ~(std::uint64_t(1) << (word % 64));
    --t.free_count;
    return static_cast<std::uint32_t>(word * 64 + bit);
}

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
    if (t.free_count != 0) {
        slot = take_lowest_free();
    } else {
        if (t.slots_used == max_slots) return 0;
        slot = t.slots_used;
        if ((slot >> page_bits) >= t.pages.size()) add_page();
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
    ++changes;
    if (++e->generation != 0) mark_free(id & slot_mask);  // 0: retired for good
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
    ++changes;
    return true;
}

int find_list(const vornix_handle ids[], int count, int kind, void *out[]) {
    if (!out) {
        for (int i = 0; i < count; ++i) {
            const entry *e = live_entry(ids[i]);
            if (!e || e->kind != kind) return i;
        }
        return count;
    }
    for (int i = 0; i < count; ++i) {
        const entry *e = live_entry(ids[i]);
        if (!e || e->kind != kind) return i;
        out[i] = e->record;
    }
    return count;
}

std::uint64_t change_count() { return changes; }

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
        if (++e->generation != 0) mark_free(slot);
    }
    t.live = 0;
    ++changes;
}

}  // namespace handle_table
