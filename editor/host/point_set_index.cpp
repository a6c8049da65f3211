#include "host/point_set_index.h"

namespace braxel {

void PointSetIndex::reserve(std::size_t count) {
    std::size_t slots = 64;
    while (slots < 2 * count) slots *= 2;
    if (slots > slots_.size()) grow(slots);
}

void PointSetIndex::grow(std::size_t slots) {
    std::array<std::size_t, kLanes> lanes{};
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (round_of(i) == round_) ++lanes[lane_of(slots_[i].point)];
    // Every lane at most half full with one more entry, however the handles fall into lanes.
    for (std::size_t n : lanes)
        while (2 * (n + 1) > slots / kLanes) slots *= 2;
    std::vector<Slot, LineAligned<Slot>> old;
    old.swap(slots_);
    ++layout_;
    const std::uint32_t old_round = round_;
    slots_.assign(slots, Slot{});
    mask_ = slots - 1;
    round_ = 1;
    live_ = gone_ = 0;
    lane_used_ = lanes;
    for (const Slot &s : old)
        if ((s.tag >> kRoundShift) == old_round) {
            std::size_t i = home(s.point);
            while (round_of(i) == round_) i = next(i);
            slots_[i] = {s.point, (round_ << kRoundShift) | (s.tag & kNoSet)};
            ++live_;
        }
}

std::size_t PointSetIndex::emplace(std::uint32_t point, bool &fresh) {
    const std::size_t lane = lane_of(point);
    if (2 * (live_ + gone_ + 1) > slots_.size() || lane_full(lane)) {
        // Mostly taken-out entries: placed afresh at the same size; mostly live ones: twice the
        // room (and more while a lane would be over half full).
        const std::size_t size = slots_.empty() ? 64 : 4 * (live_ + 1) > slots_.size() ? 2 * slots_.size() : slots_.size();
        grow(size);
    }
    std::size_t i = home(point), free = slots_.size();
    for (;; i = next(i)) {
        const std::uint32_t round = round_of(i);
        if (round == round_) {
            if (slots_[i].point == point) {
                fresh = false;
                return i;
            }
        } else if (round == gone_round()) {
            if (free == slots_.size()) free = i;
        } else {
            break;
        }
    }
    if (free != slots_.size()) {
        i = free;
        --gone_;
    } else {
        ++lane_used_[lane];
    }
    slots_[i] = {point, (round_ << kRoundShift) | kNoSet};
    ++live_;
    fresh = true;
    return i;
}

std::uint32_t PointSetIndex::take(std::uint32_t point) {
    const std::size_t i = slot_of(point);
    if (i == kNowhere) return kNoSet;
    const std::uint32_t set = slots_[i].tag & kNoSet;
    --live_;
    // At the end of its run the slot is simply empty (and so are the taken-out ones just before it);
    // inside a run it is marked taken out, so the entries after it are still found.
    const std::uint32_t after = round_of(next(i));
    if (after == round_ || after == gone_round()) {
        slots_[i] = {0, gone_round() << kRoundShift};
        ++gone_;
        return set;
    }
    slots_[i] = Slot{};
    std::size_t &lane_used = lane_used_[i & (kLanes - 1)];
    --lane_used;
    for (std::size_t j = back(i); round_of(j) == gone_round(); j = back(j)) {
        slots_[j] = Slot{};
        --gone_;
        --lane_used;
    }
    return set;
}

}  // namespace braxel
