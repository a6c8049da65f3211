#pragma once
// A selection of several entities: the groups, scene cameras, scene lights and tracks, each kind in
// the order added, read from 1 to its count. Every group has its bounding box, entry for entry, and
// the box list moves with the group list because it is kept beside it, whatever the handle is.
// A box is measured when it is first read, not when its group is added: a selection that is only
// kept (the previous selection, the lists an Undo loads back) never walks its groups' polygons.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/handle_table.h"

namespace braxel {

class BoundingBox;

// What the maker of a whole group list knows of it while it stays as made: a number given to that
// list alone (0: none), and the engine's count of its group list changes at which every group of
// it was alive (0: not known). While the count stays there, every group of the list still is.
struct GroupListStamp {
    std::uint64_t id = 0, alive_at = 0;
};

// A list of groups that does not change once made, held by whoever keeps it: an undo record and
// the selection loaded back from it read the same entries, and passing it on copies none. Any
// change makes a list of its own.
class SharedGroups {
public:
    using value_type = std::uint32_t;
    using const_iterator = std::vector<std::uint32_t>::const_iterator;
    using iterator = const_iterator;

    SharedGroups() = default;
    SharedGroups(std::vector<std::uint32_t> groups)  // NOLINT: a list stands for its shared form
        : list_(std::make_shared<const std::vector<std::uint32_t>>(std::move(groups))) {}

    const std::vector<std::uint32_t> &list() const { return list_ ? *list_ : none(); }
    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }
    std::size_t size() const { return list().size(); }
    bool empty() const { return list().empty(); }
    std::uint32_t operator[](std::size_t i) const { return list()[i]; }
    // True when both read the very same entries (not only equal ones).
    bool same_list(const SharedGroups &other) const { return list_ && list_ == other.list_; }

    friend bool operator==(const SharedGroups &a, const SharedGroups &b) { return a.list() == b.list(); }
    friend bool operator==(const SharedGroups &a, const std::vector<std::uint32_t> &b) { return a.list() == b; }

private:
    static const std::vector<std::uint32_t> &none();
    std::shared_ptr<const std::vector<std::uint32_t>> list_;
};

class MultipleSelection {
public:
    MultipleSelection();
    ~MultipleSelection();
    MultipleSelection(const MultipleSelection &) = delete;
    MultipleSelection &operator=(const MultipleSelection &) = delete;

    // Written by the class only.
    std::int32_t NumOfGrps = 0, NumOfCams = 0, NumOfLights = 0, NumOfTracks = 0, TotalEntities = 0;

    // A handle already in its list changes nothing; a new group gets a box, measured when read.
    void AddGrpHandles(std::uint32_t handle);
    void AddLightHandles(std::uint32_t handle);
    void AddCamHandles(std::uint32_t handle);
    void AddTrackHandles(std::uint32_t handle);
    // AddGrpHandles of each handle in turn, with room made once for the whole list.
    void AddGrpHandles(const std::vector<std::uint32_t> &handles);
    // The group list becomes this list, which names no group twice (a selection's own list, or
    // groups of the group index): as removing every group and then AddGrpHandles of each, in one
    // go. The set the membership tests read is made from the list when one is first asked: a list
    // loaded only to be hidden or shown again (an Undo) never has to be hashed.
    // `stamp`: what the list's maker knows of it, kept until the group list next changes.
    void SetGrpHandles(const std::vector<std::uint32_t> &unrepeated, GroupListStamp stamp = {});
    // The same with a shared list, which the selection reads in place until its group list changes.
    void SetGrpHandles(SharedGroups unrepeated, GroupListStamp stamp = {});
    // The stamp the group list was loaded with, while it is as loaded ({} after any other change).
    GroupListStamp GroupsStamp() const { return grps_.stamp; }
    // True when the list was loaded with a stamp whose count of changes is the engine's now: every
    // group of it is alive, known without asking about each.
    bool GroupsKnownAlive() const;
    // Removes the handle, keeping the order of the others; a handle not in the list changes nothing.
    void RemoveGrp(std::uint32_t handle);
    void RemoveLight(std::uint32_t handle);
    void RemoveCam(std::uint32_t handle);
    void RemoveTrack(std::uint32_t handle);
    // Removes every listed handle in one pass over each list (same result as one removal each).
    void RemoveMany(const std::unordered_set<std::uint32_t> &groups, const std::unordered_set<std::uint32_t> &cameras,
                    const std::unordered_set<std::uint32_t> &lights);

    // The handle at a position from 1; position 0 gives 0; past the count the subscript error (9).
    std::uint32_t GetGrp(std::int32_t index) const;
    std::uint32_t GetLight(std::int32_t index) const;
    std::uint32_t GetCam(std::int32_t index) const;
    std::uint32_t GetTrack(std::int32_t index) const;

    bool HasGrp(std::uint32_t handle) const { return grps_.handles().contains(handle); }
    bool HasCam(std::uint32_t handle) const { return cams_.handles().contains(handle); }
    bool HasLight(std::uint32_t handle) const { return lights_.handles().contains(handle); }
    bool HasTrack(std::uint32_t handle) const { return tracks_.handles().contains(handle); }

    // Each kind's handles in order (position 1 first).
    const std::vector<std::uint32_t> &Groups() const { return grps_.list(); }
    const std::vector<std::uint32_t> &Cameras() const { return cams_.list(); }
    const std::vector<std::uint32_t> &Lights() const { return lights_.list(); }
    const std::vector<std::uint32_t> &Tracks() const { return tracks_.list(); }

    void Reset();
    // The boxes of the groups, entry i for group i, each measured now unless it was since its
    // group was added or the boxes were last initialized. A group no longer alive when its box is
    // first read gets a box that bounds nothing.
    std::vector<BoundingBox *> Boxes() const;
    // Draws each group's box into the device context with its current pen.
    void DrawGrpBndBoxes(std::uint32_t dc);
    // Every group's box is measured again when next read (after groups moved, turned or were scaled).
    void InitializeBndBoxes();

private:
    struct Kind {
        // The list: its own entries, or a shared list's until the list changes.
        std::vector<std::uint32_t> own;
        SharedGroups shared;
        bool reads_shared = false;
        const std::vector<std::uint32_t> &list() const { return reads_shared ? shared.list() : own; }
        // The list to change, its own (the shared entries copied first).
        std::vector<std::uint32_t> &changing();
        // The list's handles as a set; behind the list after a load of a whole list until asked.
        mutable HandleSet set;
        mutable bool set_behind = false;
        GroupListStamp stamp;  // of a list loaded whole, until it changes
        HandleSet &handles() const {
            if (set_behind) catch_up();
            return set;
        }
        void catch_up() const;
    };
    bool add(Kind &kind, std::uint32_t handle);
    // The position (from 0) the handle had, or -1.
    long remove(Kind &kind, std::uint32_t handle);
    void recount();
    // What a load of a whole group list resets: its stamp, its set, its boxes, the counts.
    void loaded_whole(GroupListStamp stamp);
    // The box of entry i, measured first if it is not.
    BoundingBox &box(std::size_t i) const;

    Kind grps_, cams_, lights_, tracks_;
    // The selection is the one owner of its boxes, entry i for group i; nullptr or no entry yet (the
    // list may be the longer): not measured since the group was added or the boxes were initialized.
    mutable std::vector<std::unique_ptr<BoundingBox>> boxes_;
};

// The target becomes a copy of the source: cameras, groups, lights, tracks, each in the source's order.
void CopyMultipleSelection(MultipleSelection &target, const MultipleSelection &source);
// Same counts and, kind by kind, the same handles position by position.
bool SelectionsAreEqual(const MultipleSelection &a, const MultipleSelection &b);

}  // namespace braxel
