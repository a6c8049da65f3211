#pragma once
// Each point's welded set, found by the point's handle. One open-addressed table of (handle, set)
// entries with linear probing: a lookup reads one cache line where a node-based map reads a bucket
// and a node, and a list of a large group (a million points) is looked up, filled and emptied
// without an allocation per point. Emptying the whole table is one step: an entry counts only while
// it carries the table's current round.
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
        for (std::size_t i = home(point);; i = (i + 1) & mask_) {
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
    // Takes the point's entry out and gives its set; nullptr (and nothing happens) when none.
    WeldedPoints *take(std::uint32_t point);
    // Every entry out, the room kept.
    void clear() {
        ++round_;
        live_ = gone_ = 0;
        if (round_ == kGoneBit) {  // the rounds came full circle: older entries would count again
            for (Slot &s : slots_) s.round = 0;
            round_ = 1;
        }
    }
    // Room for `count` entries without growing.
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
    // entries after it, which the blocks below make long runs of.
    static constexpr std::uint32_t kGoneBit = 0x80000000u;
    std::uint32_t gone_round() const { return round_ | kGoneBit; }
    // Handles come in blocks of eight neighbours (a polygon and its points are mostly made one
    // after another): a block keeps its order within eight slots, so a polygon's points share a
    // cache line, while the blocks are spread by their mixed bits.
    std::size_t home(std::uint32_t point) const {
        const std::uint64_t block = ((std::uint64_t{point} >> 3) * 0x9E3779B97F4A7C15ull) >> 32;
        return static_cast<std::size_t>((block << 3) | (point & 7u)) & mask_;
    }
    // Places the live entries afresh in a table of `slots` (the taken-out ones go).
    void grow(std::size_t slots);

    std::vector<Slot> slots_;  // a power of two long; live and taken-out entries at most half of it
    std::size_t mask_ = 0;
    std::size_t live_ = 0, gone_ = 0;
    std::uint32_t round_ = 1;
};

}  // namespace braxel
