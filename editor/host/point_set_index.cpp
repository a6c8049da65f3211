#include "host/point_set_index.h"

namespace braxel {

void PointSetIndex::reserve(std::size_t count) {
    std::size_t slots = 64;
    while (slots < 2 * count) slots *= 2;
    if (slots > slots_.size()) grow(slots);
}

void PointSetIndex::grow(std::size_t slots) {
    std::vector<Slot> old;
    old.swap(slots_);
    std::uint32_t old_round = round_;
    slots_.assign(slots, Slot{});
    mask_ = slots - 1;
    round_ = 1;
    live_ = 0;
    for (const Slot &s : old)
        if (s.round == old_round) {
            std::size_t i = home(s.point);
            while (slots_[i].round == round_) i = (i + 1) & mask_;
            slots_[i] = {s.point, round_, s.set};
            ++live_;
        }
}

WeldedPoints *&PointSetIndex::emplace(std::uint32_t point, bool &fresh) {
    if (2 * (live_ + 1) > slots_.size()) grow(slots_.empty() ? 64 : 2 * slots_.size());
    std::size_t i = home(point);
    for (; slots_[i].round == round_; i = (i + 1) & mask_)
        if (slots_[i].point == point) {
            fresh = false;
            return slots_[i].set;
        }
    slots_[i] = {point, round_, nullptr};
    ++live_;
    fresh = true;
    return slots_[i].set;
}

void PointSetIndex::erase(std::uint32_t point) {
    if (slots_.empty()) return;
    std::size_t i = home(point);
    for (;; i = (i + 1) & mask_) {
        if (slots_[i].round != round_) return;
        if (slots_[i].point == point) break;
    }
    // Later entries of the run move back into the gap when their home lies at or before it, so a
    // search never meets an empty slot before its entry.
    std::size_t gap = i;
    for (std::size_t j = (gap + 1) & mask_; slots_[j].round == round_; j = (j + 1) & mask_) {
        std::size_t h = home(slots_[j].point);
        // j's entry may fill the gap when its home does not lie cyclically within (gap, j].
        bool stays = gap <= j ? (gap < h && h <= j) : (gap < h || h <= j);
        if (stays) continue;
        slots_[gap] = slots_[j];
        gap = j;
    }
    slots_[gap].round = round_ - 1;
    --live_;
}

}  // namespace braxel
