/*
 * Hides and shows groups, cameras and lights, and writes the undo records for it. The hidden state
 * is read back from the images of the tree nodes, while the engine is told to disable the group
 * itself or the marker group of a camera or light. A command first collects what it is about to
 * change, because the images no longer tell that afterwards, then pushes the record, changes the
 * nodes and the engine, and repaints. GroupIndex keeps the engine's group list with its fathers
 * between commands and walks it again only when it may have changed. Stamps name whole group
 * lists, so that a list met again can be recognised without comparing it.
 */
#include "lights/visibility.h"

#include <algorithm>

#include "cameras/cam_tree.h"
#include "engine/camera_calls.h"
#include "engine/group_list_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "errors/trail.h"
#include "geometry/painters.h"
#include "groups/group_tree.h"
#include "host/editor_document.h"
#include "host/keyed_tree.h"
#include "host/multiple_selection.h"
#include "lights/hide_records.h"
#include "lights/light_tree.h"
#include "markers/scene_markers.h"
#include "selection/selection_commands.h"
#include "undo/undo_stack.h"

namespace braxel {

// --- HiddenLists --------------------------------------------------------------------------------

HiddenLists HiddenLists::of(const MultipleSelection &m) { return {m.Groups(), m.Cameras(), m.Lights(), m.Tracks()}; }

void HiddenLists::load_into(MultipleSelection &m, GroupListStamp groups_stamp) const {
    // Empties the selection first, since the calls below only add to it, apart from the group
    // list, which is set whole.
    m.Reset();
    for (std::uint32_t h : cameras) m.AddCamHandles(h);
    // Each list names a group once: it was a selection's list or picked from the group index.
    m.SetGrpHandles(groups, groups_stamp);
    for (std::uint32_t h : lights) m.AddLightHandles(h);
    for (std::uint32_t h : tracks) m.AddTrackHandles(h);
}

// Gives each call a number of its own, starting at 1. That leaves 0 free to mean a list without a
// stamp, which pick relies on. The counter has no lock, so calls belong on one thread.
std::uint64_t new_group_list_stamp() {
    static std::uint64_t stamps = 0;
    return ++stamps;
}

// --- GroupIndex ---------------------------------------------------------------------------------

void GroupIndex::refresh(std::uint32_t root) {
    // Where the engine counts the changes of its group list, an unmoved count spares the walk.
    const std::uint64_t changes = list_change_count();
    // For example, a walk made at count 7 is reused while the engine still says 7, and repeated at
    // 8. A count of 0 means the engine does not count, so it can never spare the walk. Another
    // root needs a new build even with the same list.
    if (built_ && root == root_ && changes != 0 && changes == walked_at_) return;
    walked_at_ = 0;  // until the walk is whole
    // The walk fills spare vectors, so the tables in use stay whole if it raises, and the old and
    // new lists can be compared.
    walk(walked_handles_, walked_fathers_);
    // The count moved but the groups and fathers are the same. The tables and the stamp of the
    // inside list are kept, so what was remembered under that stamp still holds.
    if (built_ && root == root_ && walked_handles_ == handles_ && walked_fathers_ == fathers_) {
        walked_at_ = changes;
        return;
    }
    // Swapping hands the old vectors to the next walk as its buffers, which saves allocating them
    // again.
    handles_.swap(walked_handles_);
    fathers_.swap(walked_fathers_);
    root_ = root;
    // If build raises, the handles already match the engine, and only this flag makes the next
    // refresh build again instead of taking the list as unchanged.
    built_ = false;  // until the tables are whole
    build(root);
    built_ = true;
    // This is the count read before the walk. A change made during the walk therefore leaves it
    // behind the engine's, and the next refresh walks again.
    walked_at_ = changes;
}

// True only when the engine counts changes and has counted none since the walk. Callers use it as
// proof that the listed groups are still alive.
bool GroupIndex::current() const {
    return walked_at_ != 0 && list_change_count() == walked_at_;
}

// The count to put in a stamp, or 0 when the index can no longer vouch for its list.
std::uint64_t GroupIndex::current_count() const { return current() ? walked_at_ : 0; }

std::uint64_t GroupIndex::list_change_count() {
    try {
        return engine::group_list_change_count();
    } catch (const RunError &) {
        return 0;  // an engine that does not count: every refresh walks
    }
}

// Makes the tables from handles_ and fathers_: the place of each handle, the children of each
// place, and the handles reached from the root. It reads only the vectors already walked and does
// not ask the engine.
void GroupIndex::build(std::uint32_t root) {
    inside_stamp_ = 0;  // until the list is whole
    inside_.clear();
    const std::size_t n = handles_.size();
    position_ = HandleTable(n);
    // Filled before the blocks are built, because the father lookup below goes through position.
    for (std::size_t i = 0; i < n; ++i) position_.add(handles_[i], static_cast<std::uint32_t>(i));
    blocks_.build(
        n, n,
        [&](std::size_t i) {
            const long at = position(fathers_[i]);
            // A father that is not in the list has no place, and the group gets kNoFatherPlace
            // instead.
            return at >= 0 ? static_cast<std::uint32_t>(at) : kNoFatherPlace;
        },
        [](std::size_t i) { return static_cast<std::uint32_t>(i); });
    // The groups reached from the root, kept in list order.
    std::vector<char> reached(n, 0);
    std::vector<std::uint32_t> stack;
    // With root 1, handles {10, 11, 12, 13} and fathers {1, 10, 11, 99}, only place 0 starts on
    // the stack. It leads to places 1 and 2, and inside_ becomes {10, 11, 12}. Group 13 hangs
    // under a father that is never reached and is left out.
    for (std::size_t i = 0; i < n; ++i)
        if (fathers_[i] == root && !reached[i]) reached[i] = 1, stack.push_back(static_cast<std::uint32_t>(i));
    while (!stack.empty()) {
        std::uint32_t p = stack.back();
        stack.pop_back();
        // A place is marked when it is pushed, so it enters the stack once at most and the loop
        // ends even if the fathers were to form a ring.
        for (std::uint32_t k = blocks_.begin(p); k < blocks_.end(p); ++k)
            if (!reached[blocks_.child(k)]) reached[blocks_.child(k)] = 1, stack.push_back(blocks_.child(k));
    }
    // The stack meets the groups in its own order, so the marks are read in a second pass to give
    // the list order.
    for (std::size_t i = 0; i < n; ++i)
        if (reached[i]) inside_.push_back(handles_[i]);
    // A new stamp for each build, so two equal stamps of this index mean the very same list.
    inside_stamp_ = new_group_list_stamp();
}

// Tries the single list call first. A negative result or a raised error both lead to the walk one
// group at a time, whose own errors go on to the caller.
void GroupIndex::walk(std::vector<std::uint32_t> &handles, std::vector<std::uint32_t> &fathers) {
    try {
        if (engine::groups_with_fathers(handles, fathers) >= 0) return;
    } catch (const RunError &) {
        // An engine without the list call: the walk one group at a time says what is wrong, if anything.
    }
    walk_groups_one_by_one(handles, fathers);
}

// Negative for a handle that is not in the list, so callers test the result before using it as an
// index.
long GroupIndex::position(std::uint32_t group) const {
    return position_.find(group);
}

// Returns 0 for an unknown group, the same value that ends the loops going up through the
// ancestors.
std::uint32_t GroupIndex::father(std::uint32_t group) const {
    long p = position(group);
    return p < 0 ? 0 : fathers_[static_cast<std::size_t>(p)];
}

// Appends the group itself first and then everything inside it, fathers before children. It does
// not clear the output. A group unknown to the index gives just itself, so at least one entry is
// added, which show_children relies on.
void GroupIndex::below(std::uint32_t group, std::vector<std::uint32_t> &out) const {
    long start = position(group);
    if (start < 0) {
        out.push_back(group);
        return;
    }
    // Each group has one father, so the walk meets every group below once.
    std::vector<std::uint32_t> stack{static_cast<std::uint32_t>(start)};
    while (!stack.empty()) {
        std::uint32_t p = stack.back();
        stack.pop_back();
        out.push_back(handles_[p]);
        // Children are pushed last to first so that they come off the stack in list order. For A
        // with children B and C, C is pushed before B, and the output is A, B, what is inside B,
        // then C.
        for (std::uint32_t k = blocks_.end(p); k > blocks_.begin(p); --k) stack.push_back(blocks_.child(k - 1));
    }
}

// --- Visibility ---------------------------------------------------------------------------------

namespace {
// The two images made into strings once: the walks set one on every node.
const std::string &group_image(bool hidden) {
    static const std::string shown = kGroupImage, hidden_image = kGroupHiddenImage;
    return hidden ? hidden_image : shown;
}
}  // namespace

Visibility::Visibility(EditorDocument &doc, SelectionCommands &select, SceneMarkers &markers, LightTree &lights,
                       GroupTree *groups, CamTree *cameras)
    : doc_(doc), select_(select), markers_(markers), lights_(lights), groups_(groups), cameras_(cameras) {}

// Without a group tree there are no marks to read, and every group counts as shown.
bool Visibility::IsGrpHidden(std::uint32_t group) const { return groups_ && groups_->IsGrpHidden(group); }

// Unlike the question for groups, this one raises when there is no camera tree.
bool Visibility::IsCamHidden(std::uint32_t camera) const {
    return trap("Form1", "IsCamHidden", [&] {
        if (!cameras_) raise_error(err::element_not_found, "Element not found");
        return cameras_->IsCamHidden(camera);
    });
}

// Raises for a light without a node, so the callers here ask it only about the lights of
// scene_lights.
bool Visibility::IsLightHidden(std::uint32_t light) const { return lights_.IsLightHidden(light); }

// Sets the node's image and the engine's flag together, as the image is what later questions about
// the group read. Without a group tree only the engine is told.
void Visibility::HideUnhideGroup(std::uint32_t group, bool hide) {
    trap("Form1", "HideUnhideGroup", [&] {
        if (groups_) groups_->nodes().set_image(group_key(group), group_image(hide));
        engine::group_disable(group, hide ? 1 : 0);
    });
}

// Tells the engine alone. The callers have already set the images of these nodes, so calling it by
// itself would leave the tree and the engine apart.
void Visibility::disable_groups(const std::uint32_t *groups, std::size_t count, bool hide, bool alive) {
    const int flag = hide ? 1 : 0;
    // One call for a list of live groups. Any other list goes one group at a time, so that a bad
    // entry is reported where and as it always was.
    if (count >= kListCallFrom) {
        try {
            // A caller that knows the groups are alive saves the check. A dead group or a negative
            // result falls through to the loop below, like a raised error does.
            if ((alive || engine::all_groups_alive(groups, count)) && engine::groups_disable(groups, count, flag) >= 0) return;
        } catch (const RunError &) {
            // An engine without the list calls: the calls one at a time say what is wrong, if anything.
        }
    }
    // Each call has its own trap under the name HideUnhideGroup, so an error carries the same
    // trail as hiding one group.
    for (std::size_t i = 0; i < count; ++i)
        trap("Form1", "HideUnhideGroup", [&] { engine::group_disable(groups[i], flag); });
}

// Sets the images of as many leading groups as the tree manages in one pass and tells the engine
// about those. The rest go one at a time. With five groups and done at 3, places 0 to 2 take the
// list path and places 3 and 4 go through HideUnhideGroup. Without a group tree done stays 0 and
// the whole list goes singly.
void Visibility::hide_groups(const std::vector<std::uint32_t> &groups, bool hide, bool alive, std::uint64_t stamp) {
    std::size_t done = 0;
    if (groups_) {
        done = groups_->SetGroupImages(groups, hide, true, nullptr, stamp);
        disable_groups(groups.data(), done, hide, alive);
    }
    for (std::size_t i = done; i < groups.size(); ++i) HideUnhideGroup(groups[i], hide);
}

// One mark for each entry, in the order of the list given, so callers can use the same index for
// both. Without a group tree the marks are all 0.
std::vector<char> Visibility::hidden_marks(const std::vector<std::uint32_t> &groups, std::uint64_t stamp) const {
    if (!groups_) return std::vector<char>(groups.size(), 0);
    return groups_->HiddenMarks(groups, stamp);
}

// The engine disables the camera's marker group. A camera whose marker lookup gives 0 has only its
// node's image changed.
void Visibility::HideUnhideCamera(std::uint32_t camera, bool hide) {
    trap("Form1", "HideUnhideCamera", [&] {
        if (!cameras_) raise_error(err::element_not_found, "Element not found");
        cameras_->nodes().set_image(cam_tree_key(kEntityCamera, camera), hide ? kCamHiddenImage : kCamImage);
        if (std::uint32_t m = markers_.CameraGrps.GetCamGrp(camera)) engine::group_disable(m, hide ? 1 : 0);
    });
}

// Changes the node's image and the marker group. The light itself gets no engine call here. The
// image comes first, so a light without a node raises before its marker is touched.
void Visibility::HideUnhideLight(std::uint32_t light, bool hide) {
    trap("Form1", "HideUnhideLight", [&] {
        lights_.SetHiddenImage(light, hide);
        if (std::uint32_t m = markers_.LightGrps.GetLightGrp(light)) engine::group_disable(m, hide ? 1 : 0);
    });
}

void Visibility::HideUnhideMultiple(bool hide) {
    trap("Form1", "HideUnhideMultiple", [&] {
        const MultipleSelection &m = select_.state().CurrentSelection;
        // Copies of the short lists: a primitive never changes the selection, but the lists must
        // outlive any change. The group list is walked by the tree and the engine alone, which
        // leave the selection be, and may be long.
        const std::vector<std::uint32_t> cameras = m.Cameras(), lights = m.Lights();
        // A list loaded whole from a record is known by its stamp, and known alive while the
        // engine's count of changes stays where it was when the record picked it.
        hide_groups(m.Groups(), hide, m.GroupsKnownAlive(), m.GroupsStamp().id);
        // Cameras and lights follow the groups, from the copies. Tracks in the selection are not
        // touched.
        for (std::uint32_t c : cameras) HideUnhideCamera(c, hide);
        for (std::uint32_t l : lights) HideUnhideLight(l, hide);
    });
}

// Shows the ancestors of a group, but not the group itself. The loop ends below the root, or at 0
// when the index knows no father.
void Visibility::show_group_branch(const GroupIndex &index, std::uint32_t group) {
    const std::uint32_t root = doc_.root_group();
    for (std::uint32_t f = index.father(group); f != 0 && f != root; f = index.father(f)) HideUnhideGroup(f, false);
}

void Visibility::show_children(const GroupIndex &index, std::uint32_t group) {
    std::vector<std::uint32_t> all;
    index.below(group, all);
    // The first entry is the group itself, which below puts there in every case, so the erase has
    // an element to remove. What stays is only what lies inside the group.
    all.erase(all.begin());
    hide_groups(all, false);
}

void Visibility::UnhideGroupParents(std::uint32_t group) {
    trap("Form1", "UnhideGroupParents", [&] { show_group_branch(group_index(), group); });
}

void Visibility::UnhideGroupChilds(std::uint32_t group) {
    trap("Form1", "UnhideGroupChilds", [&] { show_children(group_index(), group); });
}

// Collects the cameras whose save flag is 1 before anything is done with them, so the engine's
// list is not being walked while a caller changes nodes and markers.
std::vector<std::uint32_t> Visibility::scene_cameras() const {
    std::vector<std::uint32_t> out;
    for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c))
        if (engine::camera_save_flag(c) == 1) out.push_back(c);
    return out;
}

// The save flag test matches the rule by which the tree gives nodes to lights. A light with
// another flag has no node, and asking whether it is hidden would raise.
std::vector<std::uint32_t> Visibility::scene_lights() const {
    std::vector<std::uint32_t> out;
    for (std::uint32_t l = engine::light_first(); l; l = engine::light_next(l))
        if (engine::light_save_flag(l) == 1) out.push_back(l);
    return out;
}

void Visibility::HideUnhideAllGroups(bool hide) {
    trap("Form1", "HideUnhideAllGroups", [&] {
        const GroupIndex &index = group_index();
        // The index answers for the list being alive and gives its stamp, so the long list can
        // take the quick paths.
        hide_groups(index.inside(), hide, index.current(), index.inside_stamp());
    });
}

void Visibility::HideUnhideAllCamera(bool hide) {
    trap("Form1", "HideUnhideAllCamera", [&] {
        for (std::uint32_t c : scene_cameras()) HideUnhideCamera(c, hide);
    });
}

void Visibility::HideUnhideAllLight(bool hide) {
    trap("Form1", "HideUnhideAllLight", [&] {
        for (std::uint32_t l : scene_lights()) HideUnhideLight(l, hide);
    });
}

// --- What the records collect -------------------------------------------------------------------

HiddenLists Visibility::HidingAllCamerasInScene() const {
    // Lists only the cameras shown at this moment. One hidden earlier is not changed by the
    // command and so does not belong in its record.
    HiddenLists out;
    for (std::uint32_t c : scene_cameras())
        if (!IsCamHidden(c)) out.cameras.push_back(c);
    return out;
}

HiddenLists Visibility::HidingAllLightsInScene() const {
    HiddenLists out;
    for (std::uint32_t l : scene_lights())
        if (!IsLightHidden(l)) out.lights.push_back(l);
    return out;
}

HiddenLists Visibility::UnHidingAllCamerasInScene() const {
    HiddenLists out;
    for (std::uint32_t c : scene_cameras())
        if (IsCamHidden(c)) out.cameras.push_back(c);
    return out;
}

// The opposite choice to HidingAllLightsInScene: just the lights hidden now, which are those a
// show command changes.
HiddenLists Visibility::UnHidingAllLightsInScene() const {
    HiddenLists out;
    for (std::uint32_t l : scene_lights())
        if (IsLightHidden(l)) out.lights.push_back(l);
    return out;
}

HiddenLists Visibility::UnHidingAllObjects() const { return UnHidingAllObjects(group_index()); }

HiddenLists Visibility::UnHidingAllObjects(const GroupIndex &index) const {
    return unhiding_all(index, hidden_marks(index.inside(), index.inside_stamp()));
}

template <class Take>
SharedGroups Visibility::pick(const std::vector<std::uint32_t> &groups, Take &&take) const {
    // The picks are first compared with the last list, which nothing is written for while they
    // match it to the end.
    const std::vector<std::uint32_t> &last = picked_.list();
    // i runs over the groups and k over the last list. With last {4, 7, 9}, groups {4, 5, 7, 8}
    // and all but 5 taken, 4 and 7 match, and 8 against 9 stops the loop at i = 3, k = 2. The new
    // list is then {4, 7, 8}. The entry that stops the loop is asked again below, so take must
    // answer the same way twice.
    std::size_t i = 0, k = 0;
    for (; i < groups.size(); ++i) {
        if (!take(i)) continue;
        if (k == last.size() || last[k] != groups[i]) break;
        ++k;
    }
    // Both lists must be at their end. Picks {4, 7} against a last list {4, 7, 9} finish with k at
    // 2, and get a list of their own.
    if (i == groups.size() && k == last.size()) {
        // The empty list held at the start has no number yet, so a first pick that takes nothing
        // gives it one.
        if (picked_id_ == 0) picked_id_ = new_group_list_stamp();
        return picked_;
    }
    // A list of its own: the entries that matched, then the rest.
    // Room for every entry left, at most: the pages of room never written are never touched.
    std::vector<std::uint32_t> out;
    out.reserve(k + (groups.size() - i));
    out.assign(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(k));
    for (; i < groups.size(); ++i)
        if (take(i)) out.push_back(groups[i]);
    // The new list is complete before picked_ is replaced, because last refers to the list inside
    // it. The new number goes with the new list, so a stamp does not name two different lists.
    picked_ = SharedGroups(std::move(out));
    picked_id_ = new_group_list_stamp();
    return picked_;
}

// The marks must belong to this very list, place by place, as only the index is shared between
// them.
SharedGroups Visibility::hidden_groups_of(const std::vector<std::uint32_t> &groups, const std::vector<char> &hidden) const {
    return pick(groups, [&](std::size_t i) { return hidden[i] != 0; });
}

// Names the result of the latest pick, so it has to be asked before another pick replaces the
// number. The second part is 0 when the engine's count has moved since the walk.
GroupListStamp Visibility::stamp_of_picked(const GroupIndex &index) const { return {picked_id_, index.current_count()}; }

HiddenLists Visibility::unhiding_all(const GroupIndex &index, const std::vector<char> &hidden) const {
    // Every hidden group inside the world, at any depth: the command shows them all.
    HiddenLists out;
    // The marks follow the order of the inside list, which is why that list and no other is passed
    // with them.
    out.groups = hidden_groups_of(index.inside(), hidden);
    out.cameras = UnHidingAllCamerasInScene().cameras;
    out.lights = UnHidingAllLightsInScene().lights;
    return out;
}

HiddenLists Visibility::HidingUnselected() const { return HidingUnselected(group_index()); }

HiddenLists Visibility::HidingUnselected(const GroupIndex &index) const {
    return hiding_unselected(index, hidden_marks(index.inside(), index.inside_stamp()));
}

// In a multiple selection any kind other than group and camera is looked up among the lights.
// Otherwise both the kind and the handle have to match, as a handle alone does not say what it
// belongs to.
bool Visibility::selected(int kind, std::uint32_t h) const {
    const SelectionState &s = select_.state();
    const MultipleSelection &m = s.CurrentSelection;
    if (s.CurrSelEntityType == kEntityMultiple) {
        return kind == kEntityGroup ? m.HasGrp(h) : kind == kEntityCamera ? m.HasCam(h) : m.HasLight(h);
    }
    return s.CurrSelEntityType == kind && s.CurrSelEntityHandle == h;
}

HiddenLists Visibility::hiding_unselected(const GroupIndex &index, const std::vector<char> &hidden) const {
    // Cameras and lights are asked first. Their questions can raise, and then no group list has
    // been picked yet.
    HiddenLists out = unselected_shown_cameras_and_lights();
    out.groups = unselected_shown_groups(index, hidden);
    return out;
}

HiddenLists Visibility::unselected_shown_cameras_and_lights() const {
    HiddenLists out;
    for (std::uint32_t c : scene_cameras())
        if (!IsCamHidden(c) && !selected(kEntityCamera, c)) out.cameras.push_back(c);
    for (std::uint32_t l : scene_lights())
        if (!IsLightHidden(l) && !selected(kEntityLight, l)) out.lights.push_back(l);
    return out;
}

// The marks must tell the state before the command hides anything, in the order of the inside
// list. The result holds the shown groups that no selected branch covers, which are those the
// command will really hide.
SharedGroups Visibility::unselected_shown_groups(const GroupIndex &index, const std::vector<char> &hidden) const {
    const SelectionState &s = select_.state();
    const MultipleSelection &m = s.CurrentSelection;
    // The selected groups, their ancestors below the root and everything inside them stay shown.
    // A selected group is in its own branch, so the branches alone say which groups stay.
    std::unordered_set<std::uint32_t> kept;
    std::vector<std::uint32_t> branch;
    auto keep_branch = [&](std::uint32_t g) {
        for (std::uint32_t f = index.father(g); f != 0 && f != doc_.root_group(); f = index.father(f)) kept.insert(f);
        // below appends, so the buffer shared by the branches is emptied before each use.
        branch.clear();
        index.below(g, branch);
        kept.insert(branch.begin(), branch.end());
    };
    // With a camera, a light or nothing selected, kept stays empty and every shown group is
    // listed.
    if (s.CurrSelEntityType == kEntityGroup) keep_branch(s.CurrSelEntityHandle);
    if (s.CurrSelEntityType == kEntityMultiple)
        for (std::uint32_t g : m.Groups()) keep_branch(g);
    // A few kept groups (a branch or two, as a rule) also go into a small bit filter that most
    // groups fail at once, without a look into the set. Past one kept group for every
    // kFilterBitsPerKept bits the filter would pass too many groups to save the looks, and is left
    // out. (Hide UnSelected over 200 000 groups: 0.84 ms with the filter, 1.15 ms without.)
    constexpr unsigned kFilterBits = 14;
    constexpr std::size_t kFilterBitsPerKept = 16;
    // The filter has 16384 bits, so at 16 bits for each kept group it is used for up to 1024 of
    // them.
    const bool filtered = kept.size() <= (std::size_t(1) << kFilterBits) / kFilterBitsPerKept;
    // 16384 bits fill 256 words of 64 bits. Without the filter the vector stays empty, and stays
    // must not read it.
    std::vector<std::uint64_t> filter(filtered ? (std::size_t(1) << kFilterBits) / 64 : 0, 0);
    // Takes the top 14 bits of the 32-bit product, which spreads neighbouring handles. Handle 1
    // gives 0x9E3779B1 >> 18 = 10125, which is bit 13 of word 158.
    auto filter_bit = [](std::uint32_t g) { return (g * 0x9E3779B1u) >> (32 - kFilterBits); };
    if (filtered)
        for (std::uint32_t g : kept) filter[filter_bit(g) / 64] |= std::uint64_t(1) << (filter_bit(g) % 64);
    auto stays = [&](std::uint32_t g) {
        // A clear bit proves that the group is not kept. A set bit may come from another handle
        // with the same 14 bits, so the set has the last word.
        if (filtered && !(filter[filter_bit(g) / 64] >> (filter_bit(g) % 64) & 1)) return false;
        return kept.count(g) != 0;
    };
    const std::vector<std::uint32_t> &inside = index.inside();
    return pick(inside, [&](std::size_t i) { return !hidden[i] && !stays(inside[i]); });
}

// --- Commands -----------------------------------------------------------------------------------

const GroupIndex &Visibility::group_index() const {
    // Each call may rebuild the index, and the reference returned is to the one member. A command
    // therefore takes it once and uses it to its end.
    index_.refresh(doc_.root_group());
    return index_;
}

// Keeps the old selection as the previous one before marking the current one as none. It must come
// after the record and the hiding, since both read the selection.
void Visibility::ThingsToDoAfterHiding() {
    SelectionState &s = select_.state();
    s.SetPrevSelEntityToCurrSelEntity();
    s.CurrSelEntityType = kEntityNone;
    doc_.repaint();
}

// Only repaints, so the selection stays. The commands that hide all cameras or all lights use it
// too for that reason.
void Visibility::ThingsToDoAfterUnhiding() { doc_.repaint(); }

template <class Record, class Fill>
void Visibility::record(int code, Fill &&fill) {
    UndoRecord r = doc_.undo().Records.make(static_cast<ActionCode>(code));
    Record *object = r->template object_as<Record>();
    // When the record has no object of the type asked for, nothing is pushed, and the caller still
    // carries out its change.
    if (!object) return;
    // Filled before the push and, in the callers, before the change, so the questions about what
    // is hidden see the old state.
    fill(*object);
    doc_.undo().Push(r);
}

std::uint32_t Visibility::group_node_handle() const {
    if (!groups_) raise_error(err::element_not_found, "Element not found");
    const std::string &key = groups_->nodes().selected();
    // The result is dropped: the lookup is made to check that the selected key has a node before
    // its handle is read from it.
    groups_->nodes().at(key);
    return key_handle(key, "Group").value_or(0);
}

std::uint32_t Visibility::camera_node_handle() const {
    if (!cameras_) raise_error(err::element_not_found, "Element not found");
    return cameras_->HandleOfKey(cameras_->nodes().at(cameras_->nodes().selected()).key);
}

// The root selected gives 0, which the callers take as nothing to do.
std::uint32_t Visibility::light_node_handle() const {
    return lights_.HandleOfKey(lights_.nodes().at(lights_.nodes().selected()).key);
}

void Visibility::mnuHideSelected_Click() {
    trap_report("Form1", "mnuHideSelected_Click", [&] {
        const SelectionState &s = select_.state();
        const int kind = s.CurrSelEntityType;
        const std::uint32_t h = s.CurrSelEntityHandle;
        // Only a multiple selection has lists to keep. For a single entity the kind and the handle
        // say enough, and the lists stay empty.
        const HiddenLists lists = kind == kEntityMultiple ? HiddenLists::of(s.CurrentSelection) : HiddenLists{};
        record<ActionHide>(kActionHideSel, [&](ActionHide &r) {
            r.SetEntityHidden(kind, h, lists);
            r.SetEntitySelBeforeHide(kind, h, lists);
        });
        switch (kind) {
        case kEntityGroup: HideUnhideGroup(h, true); break;
        case kEntityCamera: HideUnhideCamera(h, true); break;
        case kEntityLight: HideUnhideLight(h, true); break;
        case kEntityMultiple: HideUnhideMultiple(true); break;
        default: break;
        }
        ThingsToDoAfterHiding();
    });
}

void Visibility::mnuHideUnSelected_Click() {
    trap_report("Form1", "mnuHideUnSelected_Click", [&] {
        const SelectionState &s = select_.state();
        // Kind, handle and lists are copied up front, as they are needed again after everything is
        // hidden, to show the selected part once more.
        const int kind = s.CurrSelEntityType;
        const std::uint32_t h = s.CurrSelEntityHandle;
        const HiddenLists lists = kind == kEntityMultiple ? HiddenLists::of(s.CurrentSelection) : HiddenLists{};
        const GroupIndex &index = group_index();
        const std::vector<std::uint32_t> &inside = index.inside();
        UndoRecord r = doc_.undo().Records.make(kActionHideSel);
        // With a group tree, one pass over the nodes both reads and hides them. The other branch
        // has to read the marks for the record first and hide afterwards.
        if (ActionHide *object = r->object_as<ActionHide>(); object && groups_) {
            // The record lists the groups shown before: each node's image is read in the pass that
            // hides it. The rest of the record first, as its questions may raise before any change.
            HiddenLists hiding = unselected_shown_cameras_and_lights();
            // marks_ receives the state of each node from before the pass, and done says how many
            // leading nodes were handled. From here on the images no longer tell what was shown.
            const std::size_t done = groups_->SetGroupImages(inside, true, true, &marks_, index.inside_stamp());
            hiding.groups = unselected_shown_groups(index, marks_);
            object->SetEntitySelBeforeHide(kind, h, lists);
            object->SetEntitySelAfterHide(kind, h, lists);
            object->SetEntityHidden(kEntityMultiple, 0, std::move(hiding));
            // Taken straight after the groups were picked, while the number still names that list.
            object->Hidden.groups_stamp = stamp_of_picked(index);
            // Pushed before the engine is told, so an error further on leaves a record of what was
            // already hidden in the tree.
            doc_.undo().Push(r);
            disable_groups(inside.data(), done, true, index.current());
            // The groups the pass did not reach are hidden singly, image and engine together.
            for (std::size_t i = done; i < inside.size(); ++i) HideUnhideGroup(inside[i], true);
        } else {
            if (ActionHide *object = r->object_as<ActionHide>()) {
                object->SetEntitySelBeforeHide(kind, h, lists);
                object->SetEntitySelAfterHide(kind, h, lists);
                // The argument is worked out before hide_groups runs below, so the marks are still
                // the old ones.
                object->SetEntityHidden(kEntityMultiple, 0, hiding_unselected(index, hidden_marks(inside)));
                doc_.undo().Push(r);
            }
            hide_groups(inside, true, index.current(), index.inside_stamp());
        }
        // Everything is hidden first and the selected part shown again below. The other way round,
        // this would hide the selection too.
        HideUnhideAllCamera(true);
        HideUnhideAllLight(true);
        auto show_branch = [&](std::uint32_t g) {
            // The group needs its own call: show_group_branch covers only its ancestors and
            // show_children only what is inside it.
            HideUnhideGroup(g, false);
            show_group_branch(index, g);
            show_children(index, g);
        };
        switch (kind) {
        case kEntityGroup: show_branch(h); break;
        case kEntityCamera: HideUnhideCamera(h, false); break;
        case kEntityLight: HideUnhideLight(h, false); break;
        case kEntityMultiple:
            // The copied lists are walked here, not the live selection. Tracks have no case of
            // their own.
            for (std::uint32_t c : lists.cameras) HideUnhideCamera(c, false);
            for (std::uint32_t g : lists.groups) show_branch(g);
            for (std::uint32_t l : lists.lights) HideUnhideLight(l, false);
            break;
        default: break;
        }
        // Only a repaint, as the selected entities are still shown and stay selected.
        doc_.repaint();
    });
}

void Visibility::mnuUnhideAll_Click() {
    trap_report("Form1", "mnuUnhideAll_Click", [&] {
        const GroupIndex &index = group_index();
        const std::vector<std::uint32_t> &inside = index.inside();
        UndoRecord r = doc_.undo().Records.make(kActionUnHideSel);
        if (ActionUnhide *object = r->object_as<ActionUnhide>(); object && groups_) {
            // The record's groups are those the pass that shows them finds hidden: on a large
            // world a pass of its own would read every node's image once more. The cameras and
            // lights are asked first, as their questions may raise before any change; the groups
            // come into the record before anything else could read it, or before an error in
            // showing the cameras leaves the command.
            HiddenLists showing;
            showing.cameras = UnHidingAllCamerasInScene().cameras;
            showing.lights = UnHidingAllLightsInScene().lights;
            object->SetEntityUnHidden(kEntityMultiple, 0, std::move(showing));
            doc_.undo().Push(r);
            // Refers into the record already pushed, whose group list is empty until one of the
            // assignments below fills it.
            SharedGroups &listed = object->Unhidden.lists.groups;
            try {
                HideUnhideAllCamera(false);
            } catch (...) {
                // The pass over the groups has not run yet, so their images still tell which ones
                // are hidden and can be read now. The error then goes on its way.
                listed = hidden_groups_of(inside, hidden_marks(inside));
                throw;
            }
            const std::size_t done = groups_->SetGroupImages(inside, false, true, &marks_, index.inside_stamp());
            // Picked from the marks taken by the pass, as after it the nodes themselves all read
            // as shown up to done.
            listed = hidden_groups_of(inside, marks_);
            object->Unhidden.groups_stamp = stamp_of_picked(index);
            disable_groups(inside.data(), done, false, index.current());
            for (std::size_t i = done; i < inside.size(); ++i) HideUnhideGroup(inside[i], false);
        } else {
            if (object) {
                // Without a group tree the marks are all 0, so the record lists no groups, only
                // cameras and lights.
                object->SetEntityUnHidden(kEntityMultiple, 0, UnHidingAllObjects(index));
                doc_.undo().Push(r);
            }
            HideUnhideAllCamera(false);
            hide_groups(inside, false, index.current(), index.inside_stamp());
        }
        // Lights come last on both paths. By now the record has its full lists, so an error here
        // does not cost it anything.
        HideUnhideAllLight(false);
        SelectionState &s = select_.state();
        // This command drops the selection, which ThingsToDoAfterUnhiding does not do, so it is
        // done here.
        s.SetPrevSelEntityToCurrSelEntity();
        s.CurrSelEntityType = kEntityNone;
        ThingsToDoAfterUnhiding();
    });
}

void Visibility::mnuGroupMenuHide_Click() {
    trap_report("Form1", "mnuGroupMenuHide_Click", [&] {
        const SelectionState &s = select_.state();
        // The node selected in the tree need not be the selected entity. Group 5 may be the node
        // while camera 3 is the selection, so the two are recorded separately.
        const std::uint32_t node = group_node_handle();
        record<ActionHide>(kActionHideSel, [&](ActionHide &r) {
            r.SetEntityHidden(kEntityGroup, node);
            // This stands when the node is itself the selection. In any other case the call below
            // states the selection.
            r.SetEntitySelBeforeHide(kEntityGroup, node);
            if (s.CurrSelEntityType != kEntityGroup || s.CurrSelEntityHandle != node) {
                // The record holds the node it hides, and the selection as it was.
                r.SetEntitySelBeforeHide(s.CurrSelEntityType, s.CurrSelEntityHandle,
                                         s.CurrSelEntityType == kEntityMultiple ? HiddenLists::of(s.CurrentSelection) : HiddenLists{});
            }
        });
        HideUnhideGroup(node, true);
        ThingsToDoAfterHiding();
    });
}

void Visibility::mnuGroupMenuUnhide_Click() {
    trap_report("Form1", "mnuGroupMenuUnhide_Click", [&] {
        const std::uint32_t node = group_node_handle();
        record<ActionUnhide>(kActionUnHideSel, [&](ActionUnhide &r) { r.SetEntityUnHidden(kEntityGroup, node); });
        HideUnhideGroup(node, false);
        const SelectionState &s = select_.state();
        // The box is set up again for the selected group, which may be another group than the node
        // just shown.
        if (s.CurrSelEntityType == kEntityGroup) select_.selected_group_box().Initialize(s.CurrSelEntityHandle);
        ThingsToDoAfterUnhiding();
    });
}

void Visibility::mnuCamTrkBkMenuHide_Click() {
    trap_report("Form1", "mnuCamTrkBkMenuHide_Click", [&] {
        const SelectionState &s = select_.state();
        const std::uint32_t node = camera_node_handle();
        // Leaves before the record is made, so a node without a camera handle adds nothing to the
        // undo list.
        if (!node) return;
        record<ActionHide>(kActionHideSel, [&](ActionHide &r) {
            r.SetEntityHidden(kEntityCamera, node);
            // The selection is recorded whatever its kind, as ThingsToDoAfterHiding is about to
            // drop it.
            r.SetEntitySelBeforeHide(s.CurrSelEntityType, s.CurrSelEntityHandle,
                                     s.CurrSelEntityType == kEntityMultiple ? HiddenLists::of(s.CurrentSelection) : HiddenLists{});
        });
        HideUnhideCamera(node, true);
        ThingsToDoAfterHiding();
    });
}

void Visibility::mnuCamTrkBkMenuUnhide_Click() {
    trap_report("Form1", "mnuCamTrkBkMenuUnhide_Click", [&] {
        const std::uint32_t node = camera_node_handle();
        if (!node) return;
        record<ActionUnhide>(kActionUnHideSel, [&](ActionUnhide &r) { r.SetEntityUnHidden(kEntityCamera, node); });
        HideUnhideCamera(node, false);
        ThingsToDoAfterUnhiding();
    });
}

void Visibility::mnuCamTrkBkMenuHideAll_Click() {
    trap_report("Form1", "mnuCamTrkBkMenuHideAll_Click", [&] {
        // A multiple entity with handle 0 stands for the lists alone. They are collected before
        // the next line hides the cameras, after which none would be found shown.
        record<ActionHide>(kActionHideSel, [&](ActionHide &r) { r.SetEntityHidden(kEntityMultiple, 0, HidingAllCamerasInScene()); });
        HideUnhideAllCamera(true);
        ThingsToDoAfterUnhiding();
    });
}

void Visibility::mnuCamTrkBkMenuShowAll_Click() {
    trap_report("Form1", "mnuCamTrkBkMenuShowAll_Click", [&] {
        // Collected while the hidden cameras can still be told from the shown ones.
        record<ActionUnhide>(kActionUnHideSel, [&](ActionUnhide &r) { r.SetEntityUnHidden(kEntityMultiple, 0, UnHidingAllCamerasInScene()); });
        HideUnhideAllCamera(false);
        ThingsToDoAfterUnhiding();
    });
}

void Visibility::mnuLightMenuHide_Click() {
    trap_report("Form1", "mnuLightMenuHide_Click", [&] {
        const SelectionState &s = select_.state();
        const std::uint32_t node = light_node_handle();
        // The root of the tree gives 0 and is not a light to hide.
        if (!node) return;
        record<ActionHide>(kActionHideSel, [&](ActionHide &r) {
            r.SetEntityHidden(kEntityLight, node);
            r.SetEntitySelBeforeHide(kEntityLight, node);
            // The selection replaces the node as the state before hiding only when they differ in
            // kind or handle, and a multiple selection brings its lists along.
            if (s.CurrSelEntityType != kEntityLight || s.CurrSelEntityHandle != node)
                r.SetEntitySelBeforeHide(s.CurrSelEntityType, s.CurrSelEntityHandle,
                                         s.CurrSelEntityType == kEntityMultiple ? HiddenLists::of(s.CurrentSelection) : HiddenLists{});
        });
        HideUnhideLight(node, true);
        ThingsToDoAfterHiding();
    });
}

void Visibility::mnuLightMenuUnhide_Click() {
    trap_report("Form1", "mnuLightMenuUnhide_Click", [&] {
        const std::uint32_t node = light_node_handle();
        if (!node) return;
        // The record names the node even if the light is already shown, as its state is not asked
        // here.
        record<ActionUnhide>(kActionUnHideSel, [&](ActionUnhide &r) { r.SetEntityUnHidden(kEntityLight, node); });
        HideUnhideLight(node, false);
        ThingsToDoAfterUnhiding();
    });
}

void Visibility::mnuLightMenuHideAll_Click() {
    trap_report("Form1", "mnuLightMenuHideAll_Click", [&] {
        // Holds only the lights shown until now, though the next line sets the image on every
        // saved light, hidden or not.
        record<ActionHide>(kActionHideSel, [&](ActionHide &r) { r.SetEntityHidden(kEntityMultiple, 0, HidingAllLightsInScene()); });
        HideUnhideAllLight(true);
        ThingsToDoAfterUnhiding();
    });
}

void Visibility::mnuLightMenuShowAll_Click() {
    trap_report("Form1", "mnuLightMenuShowAll_Click", [&] {
        // The record has to be complete before the lights are shown, for the same reason as with
        // the cameras.
        record<ActionUnhide>(kActionUnHideSel, [&](ActionUnhide &r) { r.SetEntityUnHidden(kEntityMultiple, 0, UnHidingAllLightsInScene()); });
        HideUnhideAllLight(false);
        ThingsToDoAfterUnhiding();
    });
}

}  // namespace braxel
