#pragma once
// Each point's welded set, found by the point's handle. One open-addressed table of 8-byte entries
// (the handle, and the set's place in its list with the table's round) with linear probing along
// lanes (below): a lookup reads one cache line where a node-based map reads a bucket and a node, a
// block of eight entries fills one line, and a list of a large group (a million points) is looked
// up, filled and emptied without an allocation per point. Emptying the whole table is one step: an
// entry counts only while it carries the table's current round.
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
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
        return i == kNowhere ? kNoSet : slots_[i].tag & kNoSet;
    }
    // The entry of the point, made (naming no set) when there was none; `fresh` tells which. Gives
    // its slot, which holds until the next change of the table.
    std::size_t emplace(std::uint32_t point, bool &fresh);
    // Takes the point's entry out (none: nothing happens).
    void erase(std::uint32_t point) { take(point); }
    // Where the point's entry stands, kNowhere when it has none. The slot stays the entry's, for
    // point_at and set_at, until the entry is taken out or `layout` moves (a growth or a clear).
    static constexpr std::size_t kNowhere = ~std::size_t{0};
    std::size_t slot_of(std::uint32_t point) const {
        if (slots_.empty()) return kNowhere;
        const std::uint32_t live = round_ << kRoundShift, gone = gone_round() << kRoundShift;
        for (std::size_t i = home(point);; i = next(i)) {
            const Slot &s = slots_[i];
            const std::uint32_t round = s.tag & kRoundMask;
            if (round == live) {
                if (s.point == point) return i;
            } else if (round != gone) {
                return kNowhere;
            }
        }
    }
    // The point of a live entry at the slot (0 when the slot holds none).
    std::uint32_t point_at(std::size_t slot) const {
        return slot < slots_.size() && (slots_[slot].tag >> kRoundShift) == round_ ? slots_[slot].point : 0;
    }
    // The set a live entry names, and its change (a number below kNoSet, or kNoSet for none).
    std::uint32_t set_at(std::size_t slot) const { return slots_[slot].tag & kNoSet; }
    void set_at(std::size_t slot, std::uint32_t set) { slots_[slot].tag = (round_ << kRoundShift) | set; }
    std::uint64_t layout() const { return layout_; }
    // Takes the point's entry out and gives its set; kNoSet (and nothing happens) when none.
    std::uint32_t take(std::uint32_t point);
    // Every entry out, the room kept.
    void clear() {
        ++layout_;
        ++round_;
        live_ = gone_ = 0;
        lane_used_.fill(0);
        if (round_ == kGoneBit) {  // the rounds came full circle: older entries would count again
            for (Slot &s : slots_) s = Slot{};
            round_ = 1;
        }
    }
    // Gives every live entry naming a set the set `renumber(set)` (the sets' list was packed).
    template <class Renumber>
    void renumber(Renumber renumber) {
        const std::uint32_t live = round_ << kRoundShift;
        for (Slot &s : slots_)
            if ((s.tag & kRoundMask) == live && (s.tag & kNoSet) != kNoSet) s.tag = live | renumber(s.tag & kNoSet);
    }
    // Room for `count` entries without growing (when they fall evenly into the lanes below).
    void reserve(std::size_t count);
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
    // A taken-out entry inside a run carries the round with this bit: a search passes over it, and
    // an entry made later may take its slot. Taking an entry out then costs no moving of the
    // entries after it.
    static constexpr std::uint32_t kGoneBit = 0x80u;
    std::uint32_t gone_round() const { return round_ | kGoneBit; }
    std::uint32_t round_of(std::size_t i) const { return slots_[i].tag >> kRoundShift; }
    // Handles come in blocks of eight neighbours (a polygon and its points are mostly made one
    // after another): a block keeps within eight slots, one cache line, so a polygon's points share
    // it, while the blocks are spread by their mixed bits. Within the eight a handle's place is its
    // low bits turned by the block's mix, so that handles alike in their low bits (one engine slot,
    // many generations) spread over the places too.
    static std::uint64_t block_mix(std::uint32_t point) {
        return ((std::uint64_t{point} >> 3) * 0x9E3779B97F4A7C15ull) >> 32;
    }
    static std::size_t lane_of(std::uint32_t point) {
        return static_cast<std::size_t>((point ^ (block_mix(point) >> 29)) & 7u);
    }
    std::size_t home(std::uint32_t point) const {
        return static_cast<std::size_t>((block_mix(point) << 3) | lane_of(point)) & mask_;
    }
    // A run goes on at the same place of the next block of slots, not at the next slot: stepping
    // one slot, a block met another block's entries at each of its places, and the runs of blocks
    // that met merged into runs of many blocks, which a search for a handle not there walked whole.
    // Each of the eight places is then a table of its own (a lane), kept half full at most.
    static constexpr std::size_t kLanes = 8;
    std::size_t next(std::size_t i) const { return (i + kLanes) & mask_; }
    std::size_t back(std::size_t i) const { return (i - kLanes) & mask_; }
    bool lane_full(std::size_t lane) const { return 2 * (lane_used_[lane] + 1) > slots_.size() / kLanes; }
    // Places the live entries afresh in a table of `slots` (the taken-out ones go).
    void grow(std::size_t slots);

    // A block of eight slots on one cache line.
    template <class T>
    struct LineAligned {
        using value_type = T;
        LineAligned() = default;
        template <class U>
        LineAligned(const LineAligned<U> &) {}
        T *allocate(std::size_t n) { return static_cast<T *>(::operator new(n * sizeof(T), std::align_val_t{64})); }
        void deallocate(T *p, std::size_t) { ::operator delete(p, std::align_val_t{64}); }
        bool operator==(const LineAligned &) const = default;
    };
    std::vector<Slot, LineAligned<Slot>> slots_;  // a power of two long; live and taken-out entries at most half of it
    std::size_t mask_ = 0;
    std::size_t live_ = 0, gone_ = 0;
    // Live and taken-out entries of each lane.
    std::array<std::size_t, kLanes> lane_used_{};
    std::uint64_t layout_ = 0;
    std::uint32_t round_ = 1;
};

}  // namespace braxel
