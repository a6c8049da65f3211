#pragma once
// Engine handles kept by records that outlive the edit that made them. A handle can die before
// the record is replayed (its entity deleted for good, a world reloaded), so a record checks every
// stored handle silently before use: a group that no longer lives is found again by its name (a
// group made again under the same name is the same group to the user), anything else that died is
// dropped. No engine call ever sees a dead handle, so no warning box appears.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace braxel {

class MultipleSelection;

// A group kept with its name.
struct StoredGroup {
    std::uint32_t handle = 0;
    std::string name;
};

// The handle with its name when it is a live group; any other handle is kept bare.
StoredGroup store_group(std::uint32_t handle);
// The group as it lives now: the stored handle, else the group of that name, else 0.
std::uint32_t live_group(const StoredGroup &g);
// The entries for which `alive` says 1, in order (0 entries dropped).
std::vector<std::uint32_t> live_handles(const std::vector<std::uint32_t> &handles, int (*alive)(std::uint32_t));
// The entries that are live polygons, in order: live_handles with the polygon check, in one engine
// call for the whole list where the engine offers it.
std::vector<std::uint32_t> live_polygons(const std::vector<std::uint32_t> &polygons);

// The selected entity of a kind (the entity kinds of the selection: 1 group, 2 camera, 3 track,
// 4 light, 5 background) as it lives now: a group found again by its name, nothing for a dead group, camera,
// track, light or background. Any other kind keeps its stored handle.
std::optional<std::uint32_t> live_entity(int type, const StoredGroup &entity);

// The members of a multiple selection as a record keeps them.
struct StoredSelection {
    std::vector<StoredGroup> groups;
    std::vector<std::uint32_t> cameras, lights, tracks;

    void capture(const MultipleSelection &from);
    void capture(const std::vector<std::uint32_t> &cameras_, const std::vector<std::uint32_t> &groups_,
                 const std::vector<std::uint32_t> &lights_, const std::vector<std::uint32_t> &tracks_);

    struct Members {
        std::vector<std::uint32_t> cameras, groups, lights, tracks;
    };
    // The members that live now, in the stored order.
    Members live() const;
    // Cameras, groups, lights, tracks in the stored order; dead entries dropped.
    void restore(MultipleSelection &to) const;
};

}  // namespace braxel
