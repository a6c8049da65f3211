// MultipleSelection: four lists of engine handles for plug-ins that keep a selection of their own.
// Each list is an array indexed from 0 (never used, reads 0) to its last entry; the five counts are
// plain fields a put overwrites unchecked. An add whose list cannot end at the new count fails and
// changes nothing.
#include <limits>

#include "facade_impl.h"

namespace hobrin {
namespace {

using vxp::automation::fail;
using vxp::automation::ok;

// The longest list an add makes; beyond it the add fails as out of memory.
constexpr std::int64_t kMostEntries = std::int64_t(1) << 22;

class Selection final : public MultipleSelection {
public:
    status get_NumOfGrps(Long *r) override { return *r = NumOfGrps, ok; }
    status put_NumOfGrps(Long v) override { return NumOfGrps = v, ok; }
    status get_NumOfCams(Long *r) override { return *r = NumOfCams, ok; }
    status put_NumOfCams(Long v) override { return NumOfCams = v, ok; }
    status get_NumOfLights(Long *r) override { return *r = NumOfLights, ok; }
    status put_NumOfLights(Long v) override { return NumOfLights = v, ok; }
    status get_NumOfTracks(Long *r) override { return *r = NumOfTracks, ok; }
    status put_NumOfTracks(Long v) override { return NumOfTracks = v, ok; }
    status get_TotalEntities(Long *r) override { return *r = TotalEntities, ok; }
    status put_TotalEntities(Long v) override { return TotalEntities = v, ok; }
    status AddGrpHandles(Long &h) override { return add(groups_, NumOfGrps, h); }
    status AddLightHandles(Long &h) override { return add(lights_, NumOfLights, h); }
    status AddCamHandles(Long &h) override { return add(cameras_, NumOfCams, h); }
    status AddTrackHandles(Long &h) override { return add(tracks_, NumOfTracks, h); }
    status GetGrp(Long &i, Long *r) override { return get(groups_, i, r); }
    status GetLight(Long &i, Long *r) override { return get(lights_, i, r); }
    status GetCam(Long &i, Long *r) override { return get(cameras_, i, r); }
    status GetTrack(Long &i, Long *r) override { return get(tracks_, i, r); }
    status Reset() override {
        NumOfGrps = NumOfCams = NumOfLights = NumOfTracks = TotalEntities = 0;
        for (auto *list : {&groups_, &cameras_, &lights_, &tracks_}) *list = std::vector<Long>(1, 0);
        return ok;
    }

private:
    status add(std::vector<Long> &list, Long &count, Long handle) {
        for (std::size_t i = 1; i < list.size(); ++i)
            if (list[i] == handle) return ok;
        std::int64_t new_count = std::int64_t(count) + 1, new_total = std::int64_t(TotalEntities) + 1;
        if (new_count > std::numeric_limits<Long>::max() || new_total > std::numeric_limits<Long>::max())
            return fail(6, kMultipleSelectionClass.progid);
        if (new_count < 0) return fail(9, kMultipleSelectionClass.progid);
        if (new_count >= kMostEntries) return fail(7, kMultipleSelectionClass.progid);
        try {
            std::vector<Long> longer(list.begin(), list.begin() + std::min<std::int64_t>(new_count, list.size()));
            longer.resize(static_cast<std::size_t>(new_count) + 1, 0);
            longer[static_cast<std::size_t>(new_count)] = handle;
            list.swap(longer);
        } catch (const std::bad_alloc &) {
            return fail(7, kMultipleSelectionClass.progid);
        }
        count = static_cast<Long>(new_count);
        TotalEntities = static_cast<Long>(new_total);
        return ok;
    }

    status get(const std::vector<Long> &list, Long index, Long *r) {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return fail(9, kMultipleSelectionClass.progid);
        *r = list[static_cast<std::size_t>(index)];
        return ok;
    }

    Long NumOfGrps = 0, NumOfCams = 0, NumOfLights = 0, NumOfTracks = 0, TotalEntities = 0;
    std::vector<Long> groups_{0}, cameras_{0}, lights_{0}, tracks_{0};
};

// UndoRedoStack: entry 1 the newest record, entry count the oldest; the cursor is the record the
// next undo hands out, and the records above it have been undone.
class Stack final : public UndoRedoStack {
public:
    status Push(Object &action) override {
        // Nothing reaches the caller: a failure (only memory can fail) ends the push quietly.
        try {
            DiscardRedoEntries();
            if (count_ == std::numeric_limits<Long>::max()) return ok;
            entries_.insert(entries_.begin() + 1, action);
            ++count_;
        } catch (...) {
        }
        return ok;
    }
    status GetUndoObject(Object *r) override {
        if (cursor_ < 1) cursor_ = 1;
        if (cursor_ <= count_) *r = entries_[static_cast<std::size_t>(cursor_++)];
        else r->reset();
        return ok;
    }
    status GetRedoObject(Object *r) override {
        if (cursor_ > std::numeric_limits<Long>::min()) --cursor_;
        if (cursor_ >= 1 && cursor_ <= count_) *r = entries_[static_cast<std::size_t>(cursor_)];
        else r->reset();
        return ok;
    }

private:
    void DiscardRedoEntries() {
        if (cursor_ < 1) cursor_ = 1;
        if (cursor_ == 1) return;
        // Records 1 to cursor - 1 were undone: they go, the others move up to 1.
        Long n = count_ - cursor_ + 1;
        if (n < 0) n = 0;
        std::vector<Object> kept(1);
        kept.insert(kept.end(), entries_.begin() + std::min<std::size_t>(static_cast<std::size_t>(cursor_), entries_.size()),
                    entries_.end());
        entries_.swap(kept);
        count_ = n;
        cursor_ = 1;
    }

    std::vector<Object> entries_{Object()};
    Long count_ = 0, cursor_ = 1;
};

}  // namespace

vxp::automation::object *new_multiple_selection() { return new Selection; }
vxp::automation::object *new_undo_stack() { return new Stack; }

}  // namespace hobrin
