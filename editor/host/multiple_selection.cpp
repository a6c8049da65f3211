/*
 * Keeps an ordered list of handles for groups, cameras, lights and tracks, with a set beside each
 * list for membership tests. Single changes go through add and remove, which ask the set first,
 * then alter the list and the total, while their callers adjust the kind's own count. Loading a
 * whole group list leaves its set to be built on first use and recounts everything. Boxes match
 * groups by position, so removing a group also closes the gap in the boxes.
 */
#include "host/multiple_selection.h"

#include <algorithm>
#include <cassert>

#include "engine/selection_calls.h"
#include "errors/run_error.h"
#include "errors/runtime.h"
#include "geometry/painters.h"

namespace braxel {

// A function-local static outlives the callers' references, so a SharedGroups that holds no list
// can still hand one out.
const std::vector<std::uint32_t> &SharedGroups::none() {
    static const std::vector<std::uint32_t> empty;
    return empty;
}

// Defined here, where BoundingBox is a complete type: the header only declares it, and destroying
// the unique_ptrs in boxes_ needs the full definition.
MultipleSelection::MultipleSelection() = default;
MultipleSelection::~MultipleSelection() = default;

// Other holders of the shared list never see the change, because its entries are copied into own
// before the hold on it is dropped. The caller must also clear the stamp if it alters the entries.
std::vector<std::uint32_t> &MultipleSelection::Kind::changing() {
    if (reads_shared) {
        own.assign(shared.begin(), shared.end());
        shared = {};
        reads_shared = false;
    }
    return own;
}

void MultipleSelection::Kind::catch_up() const {
    const std::vector<std::uint32_t> &entries = list();
    set.reserve(entries.size());
    for (std::uint32_t handle : entries) {
        [[maybe_unused]] const bool fresh = set.insert(handle);
        // SetGrpHandles takes lists that name no group twice; a repeat would miscount the groups.
        assert(fresh);
    }
    set_behind = false;
}

// The set is asked before the list grows: a set still behind is built from the list, and would
// otherwise already contain the new handle and report it as a repeat.
bool MultipleSelection::add(Kind &kind, std::uint32_t handle) {
    if (!kind.handles().insert(handle)) return false;
    kind.changing().push_back(handle);
    kind.stamp = {};
    ++TotalEntities;
    return true;
}

// The set and the list hold the same handles, so once the erase succeeds the find must succeed
// too. The returned position lets RemoveGrp drop the matching box.
long MultipleSelection::remove(Kind &kind, std::uint32_t handle) {
    if (!kind.handles().erase(handle)) return -1;
    std::vector<std::uint32_t> &list = kind.changing();
    auto it = std::find(list.begin(), list.end(), handle);
    long at = it - list.begin();
    list.erase(it);
    kind.stamp = {};
    --TotalEntities;
    return at;
}

void MultipleSelection::AddGrpHandles(std::uint32_t handle) {
    if (add(grps_, handle)) ++NumOfGrps;
}
void MultipleSelection::AddGrpHandles(const std::vector<std::uint32_t> &handles) {
    // An upper bound, since handles already selected are skipped by the single-handle overload.
    const std::size_t most = grps_.list().size() + handles.size();
    grps_.handles().reserve(most);
    grps_.changing().reserve(most);
    for (std::uint32_t handle : handles) AddGrpHandles(handle);
}

void MultipleSelection::SetGrpHandles(const std::vector<std::uint32_t> &unrepeated, GroupListStamp stamp) {
    grps_.shared = {};
    grps_.reads_shared = false;
    grps_.own = unrepeated;
    loaded_whole(stamp);
}

void MultipleSelection::SetGrpHandles(SharedGroups unrepeated, GroupListStamp stamp) {
    // The own list keeps its room for a later change.
    grps_.own.clear();
    grps_.shared = std::move(unrepeated);
    grps_.reads_shared = true;
    loaded_whole(stamp);
}

// Call it once the new list is in place, because recount reads the sizes through list().
void MultipleSelection::loaded_whole(GroupListStamp stamp) {
    grps_.stamp = stamp;
    grps_.set = {};
    grps_.set_behind = true;
    // Every box unmeasured, as each added group's is.
    boxes_.clear();
    recount();
}

void MultipleSelection::AddLightHandles(std::uint32_t handle) {
    if (add(lights_, handle)) ++NumOfLights;
}
void MultipleSelection::AddCamHandles(std::uint32_t handle) {
    if (add(cams_, handle)) ++NumOfCams;
}
void MultipleSelection::AddTrackHandles(std::uint32_t handle) {
    if (add(tracks_, handle)) ++NumOfTracks;
}

void MultipleSelection::RemoveGrp(std::uint32_t handle) {
    long at = remove(grps_, handle);
    if (at < 0) return;
    --NumOfGrps;
    // The boxes may be fewer than the groups. With 5 groups and 2 box entries, removing position 3
    // touches no box, while removing position 0 moves box 1 down to 0 along with its group.
    if (static_cast<std::size_t>(at) < boxes_.size()) boxes_.erase(boxes_.begin() + at);
}
void MultipleSelection::RemoveLight(std::uint32_t handle) {
    if (remove(lights_, handle) >= 0) --NumOfLights;
}
void MultipleSelection::RemoveCam(std::uint32_t handle) {
    if (remove(cams_, handle) >= 0) --NumOfCams;
}
void MultipleSelection::RemoveTrack(std::uint32_t handle) {
    if (remove(tracks_, handle) >= 0) --NumOfTracks;
}

void MultipleSelection::RemoveMany(const std::unordered_set<std::uint32_t> &groups,
                                   const std::unordered_set<std::uint32_t> &cameras,
                                   const std::unordered_set<std::uint32_t> &lights) {
    // Compacts the list in place, moving survivors down over the gaps. With list {5, 7, 9}, two
    // box entries and 7 gone, 5 and its box stay, 9 moves to position 1 with no box to bring, and
    // the list ends at size 2 with one box entry.
    auto thin = [](Kind &kind, const std::unordered_set<std::uint32_t> &gone, std::vector<std::unique_ptr<BoundingBox>> *boxes) {
        kind.handles();
        std::vector<std::uint32_t> &list = kind.changing();
        const std::size_t boxed = boxes ? boxes->size() : 0;
        std::size_t kept = 0, kept_boxed = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (gone.count(list[i])) {
                kind.set.erase(list[i]);
                continue;
            }
            list[kept] = list[i];
            // Before the first removal this moves a box onto itself, which unique_ptr leaves
            // intact.
            if (i < boxed) (*boxes)[kept_boxed++] = std::move((*boxes)[i]);
            ++kept;
        }
        // A pass that removes nothing leaves the entries as loaded, so the stamp still holds.
        if (kept != list.size()) kind.stamp = {};
        list.resize(kept);
        if (boxes) boxes->resize(kept_boxed);
    };
    thin(grps_, groups, &boxes_);
    thin(cams_, cameras, nullptr);
    thin(lights_, lights, nullptr);
    recount();
}

namespace {
// With three entries, 3 gives list[2], while 4 or -1 raises the error. Position 0 gives 0 even
// when the list is empty.
std::uint32_t at_position(const std::vector<std::uint32_t> &list, std::int32_t index) {
    if (index == 0) return 0;
    if (index < 0 || static_cast<std::size_t>(index) > list.size()) raise_subscript();
    return list[static_cast<std::size_t>(index - 1)];
}
}  // namespace

std::uint32_t MultipleSelection::GetGrp(std::int32_t index) const { return at_position(grps_.list(), index); }
std::uint32_t MultipleSelection::GetLight(std::int32_t index) const { return at_position(lights_.list(), index); }
std::uint32_t MultipleSelection::GetCam(std::int32_t index) const { return at_position(cams_.list(), index); }
std::uint32_t MultipleSelection::GetTrack(std::int32_t index) const { return at_position(tracks_.list(), index); }

void MultipleSelection::Reset() {
    // Each list keeps its room: a large selection is often loaded again as large.
    for (Kind *kind : {&grps_, &cams_, &lights_, &tracks_}) {
        kind->own.clear();
        kind->shared = {};
        kind->reads_shared = false;
        kind->set = {};
        kind->set_behind = false;
        kind->stamp = {};
    }
    boxes_.clear();
    recount();
}

// False means only that nothing is known, not that a group has gone. The zero test comes first so
// that an unknown stamp can't match an engine count of 0.
bool MultipleSelection::GroupsKnownAlive() const {
    if (grps_.stamp.alive_at == 0) return false;
    try {
        return engine::group_list_change_count() == grps_.stamp.alive_at;
    } catch (const RunError &) {
        return false;  // an engine that does not count
    }
}

void MultipleSelection::recount() {
    NumOfGrps = static_cast<std::int32_t>(grps_.list().size());
    NumOfCams = static_cast<std::int32_t>(cams_.list().size());
    NumOfLights = static_cast<std::int32_t>(lights_.list().size());
    NumOfTracks = static_cast<std::int32_t>(tracks_.list().size());
    TotalEntities = NumOfGrps + NumOfCams + NumOfLights + NumOfTracks;
}

// The index must be below the group count, as the list is read unchecked. The reference stays good
// when boxes_ grows, because each box is its own heap object. A box made for a dead group is kept,
// so the engine isn't asked again on the next read.
BoundingBox &MultipleSelection::box(std::size_t i) const {
    if (i >= boxes_.size()) boxes_.resize(i + 1);
    std::unique_ptr<BoundingBox> &b = boxes_[i];
    if (!b) {
        b = std::make_unique<BoundingBox>();
        // A group freed since it was added has nothing left to measure (the check is silent).
        if (engine::is_group(grps_.list()[i]) == 1) b->Initialize(grps_.list()[i]);
    }
    return *b;
}

// The pointers are borrowed: each lasts until its group is removed or the boxes are cleared.
std::vector<BoundingBox *> MultipleSelection::Boxes() const {
    std::vector<BoundingBox *> out;
    const std::size_t n = grps_.list().size();
    out.reserve(n);
    if (boxes_.size() < n) boxes_.resize(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(&box(i));
    return out;
}

void MultipleSelection::DrawGrpBndBoxes(std::uint32_t dc) {
    for (std::size_t i = 0; i < grps_.list().size(); ++i) box(i).Draw(dc);
}

void MultipleSelection::InitializeBndBoxes() { boxes_.clear(); }

void CopyMultipleSelection(MultipleSelection &target, const MultipleSelection &source) {
    // Without this test, Reset would empty the source before anything was copied.
    if (&target == &source) return;
    target.Reset();
    for (std::uint32_t h : source.Cameras()) target.AddCamHandles(h);
    for (std::uint32_t h : source.Groups()) target.AddGrpHandles(h);
    for (std::uint32_t h : source.Lights()) target.AddLightHandles(h);
    for (std::uint32_t h : source.Tracks()) target.AddTrackHandles(h);
}

// Order counts, so groups {3, 5} and {5, 3} differ. The counts come first and settle most
// differences without walking a list; stamps and boxes are not compared.
bool SelectionsAreEqual(const MultipleSelection &a, const MultipleSelection &b) {
    return a.TotalEntities == b.TotalEntities && a.NumOfCams == b.NumOfCams && a.NumOfGrps == b.NumOfGrps &&
           a.NumOfLights == b.NumOfLights && a.NumOfTracks == b.NumOfTracks && a.Cameras() == b.Cameras() &&
           a.Groups() == b.Groups() && a.Lights() == b.Lights() && a.Tracks() == b.Tracks();
}

}  // namespace braxel
