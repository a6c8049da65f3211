/*
 * Keeps each point's welded-set entry in a paged table indexed by the handle's low 24 bits, or in
 * a side table when another live handle holds that slot. Slots below kSideBase name page entries,
 * the others side entries. An entry counts only while its tag carries round_, which clear()
 * advances instead of visiting the pages.
 */
#include "host/point_set_index.h"

namespace braxel {

std::size_t PointSetIndex::side_slot_of(std::uint32_t point) const {
    const auto it = side_.find(point);
    return it == side_.end() ? kNowhere : it->second;
}

std::size_t PointSetIndex::emplace(std::uint32_t point, bool &fresh) {
    const std::size_t at = point & kSlotMask, page = at >> kPageShift;
    if (page >= pages_.size()) pages_.resize(page + 1);
    if (!pages_[page]) pages_[page] = std::make_unique<Page>();
    Slot &s = pages_[page]->entries[at & (kPageSlots - 1)];
    const bool taken = (s.tag >> kRoundShift) == round_;
    fresh = false;
    if (taken && s.point == point) return at;
    // Searched even when the direct slot is free: 0x01000005 and 0x02000005 share slot 5, so the
    // second goes to the side and must still be found there once the first is taken out, or it
    // would get two entries.
    if (!side_.empty())
        if (const std::size_t i = side_slot_of(point); i != kNowhere) return i;
    fresh = true;
    ++live_;
    if (!taken) {
        s = {point, (round_ << kRoundShift) | kNoSet};
        return at;
    }
    std::size_t i = side_slots_.size();
    if (side_free_.empty()) {
        side_slots_.push_back({});
    } else {
        i = side_free_.back();
        side_free_.pop_back();
    }
    side_slots_[i] = {point, (round_ << kRoundShift) | kNoSet};
    side_.emplace(point, kSideBase + i);
    return kSideBase + i;
}

std::uint32_t PointSetIndex::take(std::uint32_t point) {
    const std::size_t i = slot_of(point);
    if (i == kNowhere) return kNoSet;
    Slot &s = entry(i);
    const std::uint32_t set = s.tag & kNoSet;
    // A zero tag is round 0, which round_ never takes, so the slot reads as empty.
    s = Slot{};
    --live_;
    if (i >= kSideBase) {
        side_.erase(point);
        side_free_.push_back(i - kSideBase);
    }
    return set;
}

void PointSetIndex::clear() {
    ++layout_;
    live_ = 0;
    side_.clear();
    side_slots_.clear();
    side_free_.clear();
    if (++round_ > kLastRound) {  // the rounds came full circle: older entries would count again
        for (const std::unique_ptr<Page> &page : pages_)
            if (page) *page = Page{};
        round_ = 1;
    }
}

}  // namespace braxel
