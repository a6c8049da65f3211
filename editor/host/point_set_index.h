#pragma once
// Each point's welded set, found by the point's handle. One open-addressed table of (handle, set)
// entries with linear probing along lanes (below): a lookup reads one cache line where a node-based
// map reads a bucket and a node, and a list of a large group (a million points) is looked up, filled
// and emptied without an allocation per point. Emptying the whole table is one step: an entry counts
// only while it carries the table's current round.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace braxel {

class WeldedPoints;

class PointSetIndex {
public:
    // The set of the point; nullptr when none.
    WeldedPoints *find(std::uint32_t point) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = home(point);; i = next(i)) {
            const Slot &s = slots_[i];
            if (s.round == round_) {
                if (s.point == point) return s.set;
            } else if (s.round != gone_round()) {
                return nullptr;
            }
        }
    }
    // The entry of the point, made (naming no set) when there was none; `fresh` tells which. The
    // reference holds until the next change of the table.
    WeldedPoints *&emplace(std::uint32_t point, bool &fresh);
    // Takes the point's entry out (none: nothing happens).
    void erase(std::uint32_t point) { take(point); }
    // Where the point's entry stands, kNowhere when it has none. The slot stays the entry's, for
    // point_at and set_at, until the entry is taken out or `layout` moves (a growth or a clear).
    static constexpr std::size_t kNowhere = ~std::size_t{0};
    std::size_t slot_of(std::uint32_t point) const {
        if (slots_.empty()) return kNowhere;
        for (std::size_t i = home(point);; i = next(i)) {
            const Slot &s = slots_[i];
            if (s.round == round_) {
                if (s.point == point) return i;
            } else if (s.round != gone_round()) {
                return kNowhere;
            }
        }
    }
    // The point of a live entry at the slot (0 when the slot holds none).
    std::uint32_t point_at(std::size_t slot) const {
        return slot < slots_.size() && slots_[slot].round == round_ ? slots_[slot].point : 0;
    }
    WeldedPoints *&set_at(std::size_t slot) { return slots_[slot].set; }
    std::uint64_t layout() const { return layout_; }
    // Takes the point's entry out and gives its set; nullptr (and nothing happens) when none.
    WeldedPoints *take(std::uint32_t point);
    // Every entry out, the room kept.
    void clear() {
        ++layout_;
        ++round_;
        live_ = gone_ = 0;
        lane_used_.fill(0);
        if (round_ == kGoneBit) {  // the rounds came full circle: older entries would count again
            for (Slot &s : slots_) s.round = 0;
            round_ = 1;
        }
    }
    // Room for `count` entries without growing (when they fall evenly into the lanes below).
    void reserve(std::size_t count);
    std::size_t size() const { return live_; }

private:
    struct Slot {
        std::uint32_t point = 0;
        std::uint32_t round = 0;  // a live entry carries the table's round; 0 is never a round
        WeldedPoints *set = nullptr;
    };
    // A taken-out entry inside a run carries the round with this bit: a search passes over it, and
    // an entry made later may take its slot. Taking an entry out then costs no moving of the
    // entries after it.
    static constexpr std::uint32_t kGoneBit = 0x80000000u;
    std::uint32_t gone_round() const { return round_ | kGoneBit; }
    // Handles come in blocks of eight neighbours (a polygon and its points are mostly made one
    // after another): a block keeps within eight slots, so a polygon's points share a cache line,
    // while the blocks are spread by their mixed bits. Within the eight a handle's place is its low
    // bits turned by the block's mix, so that handles alike in their low bits (one engine slot, many
    // generations) spread over the places too.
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

    std::vector<Slot> slots_;  // a power of two long; live and taken-out entries at most half of it
    std::size_t mask_ = 0;
    std::size_t live_ = 0, gone_ = 0;
    // Live and taken-out entries of each lane.
    std::array<std::size_t, kLanes> lane_used_{};
    std::uint64_t layout_ = 0;
    std::uint32_t round_ = 1;
};

}  // namespace braxel
