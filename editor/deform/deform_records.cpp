/*
 * Places aligned entities, mirrors groups, and undoes and redoes both. SetAlignedEntity pairs the
 * old places handed in by the caller with the new ones it reads through AlignLocation; Undo and
 * Redo then share apply, which picks one side. For a mirror, the two handles given to
 * SetParameters decide between mirroring in place and switching between a source and its copy.
 * Stored handles are looked up again at each replay, and an entity that is gone is passed over.
 */
#include "deform/deform_records.h"

#include <memory>

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "host/multiple_selection.h"
#include "viewports/entity_helpers.h"

namespace braxel {

using maths::Vec3;

// A kind outside these three, kEntityMultiple included, gives the origin; a multiple selection's
// places are kept per member instead.
Vec3 AlignLocation(DeformWorld &w, int type, std::uint32_t handle) {
    (void)w;
    Vec3 at{};
    switch (type) {
    case kEntityGroup: engine::group_location(handle, at.data()); break;
    case kEntityCamera: engine::camera_location(handle, at.data()); break;
    case kEntityLight: engine::light_location(handle, at.data()); break;
    default: break;
    }
    return at;
}

void AlignPlace(DeformWorld &w, int type, std::uint32_t handle, const Vec3 &location) {
    switch (type) {
    case kEntityGroup: engine::group_set_location(handle, location.data()); break;
    case kEntityCamera: w.T.CameraGrps.SetLocation(handle, location); break;
    case kEntityLight: w.T.LightGrps.SetLocation(handle, location); break;
    default: break;
    }
}

// The sign test expects factors of 1 or -1: (-1, 1, 1) multiplies to -1 and flips the polygons,
// while (-1, -1, 1) gives 1 and leaves them.
void MirrorGroup(std::uint32_t group, const Vec3 &scale) {
    engine::group_scale(group, 1, scale[0], scale[1], scale[2]);
    if (scale[0] * scale[1] * scale[2] == -1) FlipGroupPolygons(group);
}

namespace {

// Pairs handles with old locations by index, so both lists must run in the same order; a handle
// past the end of `from` keeps the origin as its old place.
std::vector<AlignedMember> members(const std::vector<std::uint32_t> &handles, bool groups,
                                   const std::vector<Vec3> &from) {
    std::vector<AlignedMember> out;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        AlignedMember m;
        m.entity = groups ? store_group(handles[i]) : StoredGroup{handles[i], {}};
        if (i < from.size()) m.from = from[i];
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace

void ActionAlign::SetAlignedEntity(int type, std::uint32_t handle, const Vec3 &from, const MultipleSelection *sel,
                                   const std::vector<Vec3> &old_grp_locs, const std::vector<Vec3> &old_cam_locs,
                                   const std::vector<Vec3> &old_light_locs) {
    EntityType = type;
    EntityHandle = type == kEntityGroup ? store_group(handle) : StoredGroup{handle, {}};
    FrmLoc = from;
    ToLoc = AlignLocation(w_, type, handle);
    // For a single entity, or with no selection given, the member lists are left untouched.
    if (type != kEntityMultiple || !sel) return;
    AlignedObjs.capture(*sel);
    Groups = members(sel->Groups(), true, old_grp_locs);
    Cameras = members(sel->Cameras(), false, old_cam_locs);
    Lights = members(sel->Lights(), false, old_light_locs);
    for (AlignedMember &m : Groups) m.to = AlignLocation(w_, kEntityGroup, m.entity.handle);
    for (AlignedMember &m : Cameras) m.to = AlignLocation(w_, kEntityCamera, m.entity.handle);
    for (AlignedMember &m : Lights) m.to = AlignLocation(w_, kEntityLight, m.entity.handle);
}

void ActionAlign::apply(bool undo) {
    TransformWorld &t = w_.T;
    switch (EntityType) {
    case kEntityGroup:
    case kEntityCamera:
    case kEntityLight: {
        // The entity may have gone since the record was made; then nothing is moved and no box is
        // remade.
        std::optional<std::uint32_t> live = live_entity(EntityType, EntityHandle);
        if (!live) return;
        AlignPlace(w_, EntityType, *live, undo ? FrmLoc : ToLoc);
        if (EntityType == kEntityGroup) TransformWorld::run(t.InitializeSelGrpBndBox, *live);
        break;
    }
    case kEntityMultiple: {
        // Members are checked one by one, so a missing one is skipped and the others still move.
        for (const AlignedMember &m : Groups)
            if (std::uint32_t g = live_group(m.entity)) AlignPlace(w_, kEntityGroup, g, undo ? m.from : m.to);
        for (const AlignedMember &m : Cameras)
            if (engine::is_camera(m.entity.handle) == 1) AlignPlace(w_, kEntityCamera, m.entity.handle, undo ? m.from : m.to);
        for (const AlignedMember &m : Lights)
            if (engine::is_light(m.entity.handle) == 1) AlignPlace(w_, kEntityLight, m.entity.handle, undo ? m.from : m.to);
        // The aligned selection is the current one again, its boxes and centre measured anew.
        AlignedObjs.restore(w_.Selection.CurrentSelection);
        // The members must already stand at their new places and be back in CurrentSelection,
        // since that is what gets measured here.
        w_.Selection.CurrentSelection.InitializeBndBoxes();
        ComputeSelObjsAvgCenter(t.Sel);
        break;
    }
    default: break;
    }
}

void ActionMirror::SetParameters(std::uint32_t main_grp, std::uint32_t mirrored_grp, const Vec3 &scale) {
    MainGrp = store_group(main_grp);
    MirroredGrp = store_group(mirrored_grp);
    // Equal handles mean the group itself was mirrored; different ones mean a mirrored copy was
    // made from it.
    Copy = main_grp != mirrored_grp;
    MirrorScale = scale;
}

// Serves Undo and Redo alike: a factor of -1 applied twice gives 1, and the polygon flip in
// MirrorGroup is likewise done twice. The box is remade after the scaling so that it fits the
// mirrored shape.
void ActionMirror::mirror_in_place() {
    if (std::uint32_t g = live_group(MainGrp)) {
        MirrorGroup(g, MirrorScale);
        TransformWorld::run(w_.T.InitializeSelGrpBndBox, g);
    }
}

void ActionMirror::Undo() {
    if (!Copy) return mirror_in_place();
    std::uint32_t copy = live_group(MirroredGrp), main = live_group(MainGrp);
    // The copy leaves the world before the selection moves to the source, so the status bar
    // refreshed by switch_selected_group counts without it.
    if (copy && w_.FakeDeleteGroup) w_.FakeDeleteGroup(copy);
    if (main) w_.switch_selected_group(main, false);
}

void ActionMirror::Redo() {
    if (!Copy) return mirror_in_place();
    // The copy must still be found by its stored handle, or the selection stays as it is. It
    // returns under the root and, unlike in Undo, the switch asks for the selection's follow-up.
    std::uint32_t copy = live_group(MirroredGrp);
    if (!copy) return;
    if (w_.UnDeleteGroup) w_.UnDeleteGroup(copy, w_.root());
    w_.switch_selected_group(copy, true);
}

namespace {

template <class... Records>
struct RecordClasses {
    // The makers hold the world by reference, so it must outlive their registration.
    static void add(UndoRecordFactory &factory, DeformWorld &world) {
        (factory.add(Records::kCode, [&world] { return std::make_unique<Records>(world); }), ...);
    }
    static void remove(UndoRecordFactory &factory) { (factory.add(Records::kCode, nullptr), ...); }
};
using DeformRecords = RecordClasses<ActionAlign, ActionMirror>;

}  // namespace

void register_deform_records(UndoRecordFactory &factory, DeformWorld &world) { DeformRecords::add(factory, world); }
void unregister_deform_records(UndoRecordFactory &factory) { DeformRecords::remove(factory); }

}  // namespace braxel
