#include "host/panel_source.h"

#include "engine/camera_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "host/entity_kind.h"

namespace braxel {

namespace {

// A live record of the kind that is part of the world: a camera or light deleted stays in the
// engine, for its undo, without its save flag.
bool is_kind(int kind, std::uint32_t h) {
    switch (kind) {
    case kEntityGroup: return engine::is_group(h) == 1;
    case kEntityCamera: return engine::is_camera(h) == 1 && engine::camera_save_flag(h) == 1;
    case kEntityTrack: return engine::is_track(h) == 1;
    case kEntityLight: return engine::is_light(h) == 1 && engine::light_save_flag(h) == 1;
    case kEntityBackground: return engine::is_background(h) == 1;
    case kEntityPolygon: return engine::is_polygon(h) == 1;
    default: return false;
    }
}

std::uint32_t by_name(int kind, const std::string &name) {
    if (name.empty()) return 0;
    switch (kind) {
    case kEntityGroup: return engine::group_by_name(name);
    case kEntityCamera: return engine::camera_by_name(name);
    case kEntityTrack: return engine::track_by_name(name);
    case kEntityLight: return engine::light_by_name(name);
    case kEntityBackground: return engine::background_by_name(name);
    default: return 0;  // a polygon's name is not unique: only its handle finds it
    }
}

}  // namespace

void PanelSource::fill(int kind, std::uint32_t handle) {
    if (!handle || !is_kind(kind, handle)) {
        kind_ = 0, handle_ = 0, name_.clear();
        return;
    }
    kind_ = kind;
    handle_ = handle;
    name_ = engine::entity_name(handle);
}

std::uint32_t PanelSource::record() const {
    if (!kind_) return 0;
    if (is_kind(kind_, handle_)) return handle_;
    std::uint32_t found = by_name(kind_, name_);
    return found && is_kind(kind_, found) ? found : 0;
}

}  // namespace braxel
