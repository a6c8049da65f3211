#include "host/point_set_index.h"

namespace braxel {

void PointSetIndex::reserve(std::size_t count) {
    std::size_t slots = 64;
    while (slots < 2 * count) slots *= 2;
    if (slots > slots_.size()) grow(slots);
}

void PointSetIndex::grow(std::size_t slots) {
    std::array<std::size_t, kLanes> lanes{};
    for (const Slot &s : slots_)
        if (s.round == round_) ++lanes[lane_of(s.point)];
    // Every lane at most half full with one more entry, however the handles fall into lanes.
    for (std::size_t n : lanes)
        while (2 * (n + 1) > slots / kLanes) slots *= 2;
    std::vector<Slot> old;
    old.swap(slots_);
    ++layout_;
    std::uint32_t old_round = round_;
    slots_.assign(slots, Slot{});
    mask_ = slots - 1;
    round_ = 1;
    live_ = gone_ = 0;
    lane_used_ = lanes;
    for (const Slot &s : old)
        if (s.round == old_round) {
            std::size_t i = home(s.point);
            while (slots_[i].round == round_) i = next(i);
            slots_[i] = {s.point, round_, s.set};
            ++live_;
        }
}

WeldedPoints *&PointSetIndex::emplace(std::uint32_t point, bool &fresh) {
    const std::size_t lane = lane_of(point);
    if (2 * (live_ + gone_ + 1) > slots_.size() || lane_full(lane)) {
        // Mostly taken-out entries: placed afresh at the same size; mostly live ones: twice the
        // room (and more while a lane would be over half full).
        const std::size_t size = slots_.empty() ? 64 : 4 * (live_ + 1) > slots_.size() ? 2 * slots_.size() : slots_.size();
        grow(size);
    }
    std::size_t i = home(point), free = slots_.size();
    for (;; i = next(i)) {
        const Slot &s = slots_[i];
        if (s.round == round_) {
            if (s.point == point) {
                fresh = false;
                return slots_[i].set;
            }
        } else if (s.round == gone_round()) {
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
    slots_[i] = {point, round_, nullptr};
    ++live_;
    fresh = true;
    return slots_[i].set;
}

WeldedPoints *PointSetIndex::take(std::uint32_t point) {
    if (slots_.empty()) return nullptr;
    std::size_t i = home(point);
    for (;; i = next(i)) {
        const Slot &s = slots_[i];
        if (s.round == round_) {
            if (s.point == point) break;
        } else if (s.round != gone_round()) {
            return nullptr;
        }
    }
    WeldedPoints *const set = slots_[i].set;
    --live_;
    // At the end of its run the slot is simply empty (and so are the taken-out ones just before it);
    // inside a run it is marked taken out, so the entries after it are still found.
    const std::uint32_t after = slots_[next(i)].round;
    if (after == round_ || after == gone_round()) {
        slots_[i] = {0, gone_round(), nullptr};
        ++gone_;
        return set;
    }
    slots_[i] = Slot{};
    std::size_t &lane_used = lane_used_[i & (kLanes - 1)];
    --lane_used;
    for (std::size_t j = back(i); slots_[j].round == gone_round(); j = back(j)) {
        slots_[j] = Slot{};
        --gone_;
        --lane_used;
    }
    return set;
}

}  // namespace braxel
