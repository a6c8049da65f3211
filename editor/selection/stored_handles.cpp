/*
 * Lets a record outlive the engine handles it holds. capture() copies a selection and pairs each
 * live group with its name; live() later asks the engine about the handles again, and restore()
 * feeds the survivors into an emptied selection. Groups go through store_group and live_group
 * because their name gives a second way back, while the other kinds are just filtered by
 * live_handles.
 */
#include "selection/stored_handles.h"

#include "engine/camera_calls.h"
#include "engine/polygon_list_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "host/multiple_selection.h"
#include "host/selection_state.h"

namespace braxel {

StoredGroup store_group(std::uint32_t handle) {
    StoredGroup g{handle, {}};
    // A handle already dead at this point keeps an empty name, so live_group has nothing to search
    // by later.
    if (handle && engine::is_group(handle)) g.name = engine::entity_name(handle);
    return g;
}

std::uint32_t live_group(const StoredGroup &g) {
    if (g.handle && engine::is_group(g.handle)) return g.handle;
    // A group stored as 12 with the name Wall, then deleted and made again as 40, comes back as
    // 40.
    return g.name.empty() ? 0 : engine::group_by_name(g.name);
}

std::vector<std::uint32_t> live_handles(const std::vector<std::uint32_t> &handles, int (*alive)(std::uint32_t)) {
    std::vector<std::uint32_t> out;
    out.reserve(handles.size());
    for (std::uint32_t h : handles)
        if (h && alive(h)) out.push_back(h);
    return out;
}

std::vector<std::uint32_t> live_polygons(const std::vector<std::uint32_t> &polygons) {
    try {
        std::vector<int> alive;
        // A negative result falls through to the check after the try, as a RunError does; the list
        // built here is local, so nothing half filled is carried over.
        if (engine::polygons_alive(polygons, alive) >= 0) {
            std::vector<std::uint32_t> out;
            out.reserve(polygons.size());
            for (std::size_t i = 0; i < polygons.size(); ++i)
                if (alive[i]) out.push_back(polygons[i]);
            return out;
        }
    } catch (const RunError &) {
        // An engine without the list call: asked polygon by polygon.
    }
    return live_handles(polygons, engine::is_polygon);
}

std::optional<std::uint32_t> live_entity(int type, const StoredGroup &entity) {
    int (*alive)(std::uint32_t) = nullptr;
    switch (type) {
    case kEntityGroup: {
        std::uint32_t g = live_group(entity);
        if (!g) return std::nullopt;
        return g;
    }
    case kEntityCamera: alive = engine::is_camera; break;
    case kEntityTrack: alive = engine::is_track; break;
    case kEntityLight: alive = engine::is_light; break;
    case kEntityBackground: alive = engine::is_background; break;
    // Returns before alive is called, as it is still null here; the handle goes back unchecked,
    // even when it is 0.
    default: return entity.handle;
    }
    if (!entity.handle || !alive(entity.handle)) return std::nullopt;
    return entity.handle;
}

void StoredSelection::capture(const MultipleSelection &from) {
    capture(from.Cameras(), from.Groups(), from.Lights(), from.Tracks());
}

void StoredSelection::capture(const std::vector<std::uint32_t> &cameras_, const std::vector<std::uint32_t> &groups_,
                              const std::vector<std::uint32_t> &lights_, const std::vector<std::uint32_t> &tracks_) {
    // Groups are appended one by one, so an earlier capture must be cleared; the assignments below
    // replace their lists whole.
    groups.clear();
    for (std::uint32_t g : groups_) groups.push_back(store_group(g));
    cameras = cameras_;
    lights = lights_;
    tracks = tracks_;
}

StoredSelection::Members StoredSelection::live() const {
    Members m;
    m.cameras = live_handles(cameras, engine::is_camera);
    for (const StoredGroup &g : groups)
        if (std::uint32_t h = live_group(g)) m.groups.push_back(h);
    m.lights = live_handles(lights, engine::is_light);
    m.tracks = live_handles(tracks, engine::is_track);
    return m;
}

void StoredSelection::restore(MultipleSelection &to) const {
    to.Reset();
    Members m = live();
    for (std::uint32_t h : m.cameras) to.AddCamHandles(h);
    for (std::uint32_t h : m.groups) to.AddGrpHandles(h);
    for (std::uint32_t h : m.lights) to.AddLightHandles(h);
    for (std::uint32_t h : m.tracks) to.AddTrackHandles(h);
}

}  // namespace braxel
