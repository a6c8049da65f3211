#pragma once
// Each point's welded set, found by the point's handle. The engine's live records mostly differ in
// their handles' low 24 bits (the record's slot), so the table is indexed by those bits: an entry of 8
// bytes (the handle, and the set's place in its list with the table's round) in pages of 512, made
// as handles reach them. A lookup reads one cache line and probes nothing; a polygon's points, made
// one after another, share a line, and a walk of the points in the order they were made reads the
// pages in order. A handle whose slot holds a live entry of another handle (an id kept after its
// record was freed and its slot given again) goes to a small side table, so the answers never rest
// on how the engine makes its handles, only the speed does. Emptying the whole table
// is one step: an entry counts only while it carries the table's current round.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace braxel {

class PointSetIndex {
public:
    // What an entry names: a number below kNoSet (the set's place in its list), or kNoSet.
    static constexpr std::uint32_t kNoSet = 0xFFFFFFu;
    static constexpr std::uint32_t kMostSets = kNoSet;

    // The set of the point; kNoSet when none.
    std::uint32_t find(std::uint32_t point) const {
        const std::size_t i = slot_of(point);
        return i == kNowhere ? kNoSet : entry(i).tag & kNoSet;
    }
    // The entry of the point, made (naming no set) when there was none; `fresh` tells which. Gives
    // its slot, which holds until the entry is taken out or `layout` moves.
    std::size_t emplace(std::uint32_t point, bool &fresh);
    // Takes the point's entry out (none: nothing happens).
    void erase(std::uint32_t point) { take(point); }
    // Where the point's entry stands, kNowhere when it has none. The slot stays the entry's, for
    // point_at and set_at, until the entry is taken out or `layout` moves (a clear).
    static constexpr std::size_t kNowhere = ~std::size_t{0};
    std::size_t slot_of(std::uint32_t point) const {
        const std::size_t at = point & kSlotMask;
        if (const Slot *s = direct(at); s && s->point == point && (s->tag >> kRoundShift) == round_) return at;
        return side_.empty() ? kNowhere : side_slot_of(point);
    }
    // The point of a live entry at the slot (0 when the slot holds none).
    std::uint32_t point_at(std::size_t slot) const {
        const Slot *s = slot < kSideBase ? direct(slot) : slot - kSideBase < side_slots_.size() ? &side_slots_[slot - kSideBase] : nullptr;
        return s && (s->tag >> kRoundShift) == round_ ? s->point : 0;
    }
    // The set a live entry names, and its change (a number below kNoSet, or kNoSet for none).
    std::uint32_t set_at(std::size_t slot) const { return entry(slot).tag & kNoSet; }
    void set_at(std::size_t slot, std::uint32_t set) { entry(slot).tag = (round_ << kRoundShift) | set; }
    std::uint64_t layout() const { return layout_; }
    // Takes the point's entry out and gives its set; kNoSet (and nothing happens) when none.
    std::uint32_t take(std::uint32_t point);
    // Every entry out, the pages kept.
    void clear();
    // Gives every live entry naming a set the set `renumber(set)` (the sets' list was packed).
    template <class Renumber>
    void renumber(Renumber renumber) {
        const std::uint32_t live = round_ << kRoundShift;
        auto one = [&](Slot &s) {
            if ((s.tag & kRoundMask) == live && (s.tag & kNoSet) != kNoSet) s.tag = live | renumber(s.tag & kNoSet);
        };
        for (const std::unique_ptr<Page> &page : pages_)
            if (page)
                for (Slot &s : page->entries) one(s);
        for (Slot &s : side_slots_) one(s);
    }
    std::size_t size() const { return live_; }

private:
    // An entry: the handle, and in its tag the round (high byte) over the set (low 24 bits). A
    // round of 0 is never the table's: such a slot is empty.
    struct Slot {
        std::uint32_t point = 0;
        std::uint32_t tag = 0;
    };
    static constexpr unsigned kRoundShift = 24;
    static constexpr std::uint32_t kRoundMask = 0xFF000000u;
    static constexpr std::uint32_t kLastRound = 0xFFu;
    // The engine's slot of a handle.
    static constexpr std::size_t kSlotMask = 0xFFFFFFu;
    static constexpr unsigned kPageShift = 9;
    static constexpr std::size_t kPageSlots = std::size_t{1} << kPageShift;
    struct alignas(64) Page {
        Slot entries[kPageSlots];
    };
    // Slots from here on name entries of the side table.
    static constexpr std::size_t kSideBase = kSlotMask + 1;

    const Slot *direct(std::size_t at) const {
        const std::size_t page = at >> kPageShift;
        return page < pages_.size() && pages_[page] ? &pages_[page]->entries[at & (kPageSlots - 1)] : nullptr;
    }
    Slot &entry(std::size_t slot) {
        return slot < kSideBase ? pages_[slot >> kPageShift]->entries[slot & (kPageSlots - 1)] : side_slots_[slot - kSideBase];
    }
    const Slot &entry(std::size_t slot) const { return const_cast<PointSetIndex *>(this)->entry(slot); }
    std::size_t side_slot_of(std::uint32_t point) const;

    std::vector<std::unique_ptr<Page>> pages_;  // by the slot's high bits; null until a handle reaches it
    // Handles whose slot holds another live handle: their entries, and where each stands.
    std::unordered_map<std::uint32_t, std::size_t> side_;
    std::vector<Slot> side_slots_;
    std::vector<std::size_t> side_free_;
    std::size_t live_ = 0;
    std::uint64_t layout_ = 0;
    std::uint32_t round_ = 1;
};

}  // namespace braxel
