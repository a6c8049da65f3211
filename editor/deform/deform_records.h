#pragma once
// The records of the align (37) and mirror (43) dialogs. The align record keeps absolute
// locations, before and after, of every entity it moved and writes them back; the mirror record
// keeps the factors and applies them again (a mirror undoes itself), or, for a copy, takes the
// copy out of the world reversibly and brings it back. Neither repaints: the undo and redo
// commands do.
#include <cstdint>
#include <vector>

#include "deform/deform_world.h"
#include "geometry/maths.h"
#include "selection/stored_handles.h"
#include "undo/undo_record.h"

namespace braxel {

// The makers of codes 37 and 43; removed again by the second call.
void register_deform_records(UndoRecordFactory &factory, DeformWorld &world);
void unregister_deform_records(UndoRecordFactory &factory);

// One member of an aligned multiple selection: where it was and where it went.
struct AlignedMember {
    StoredGroup entity;  // a group with its name; a camera or a light bare
    maths::Vec3 from{}, to{};
};

class ActionAlign : public UndoAction {
public:
    static constexpr ActionCode kCode = kActionAlign;
    explicit ActionAlign(DeformWorld &world) : w_(world) {}
    void Undo() override { apply(true); }
    void Redo() override { apply(false); }
    // Called once the alignment is in force: the kind and handle aligned, the location the entity
    // had before, and for a multiple selection its members with the locations they had before
    // (entry for entry). The present locations are read here.
    void SetAlignedEntity(int type, std::uint32_t handle, const maths::Vec3 &from,
                          const MultipleSelection *members, const std::vector<maths::Vec3> &old_grp_locs,
                          const std::vector<maths::Vec3> &old_cam_locs, const std::vector<maths::Vec3> &old_light_locs);

    int EntityType = 0;
    StoredGroup EntityHandle;
    maths::Vec3 FrmLoc{}, ToLoc{};
    StoredSelection AlignedObjs;
    std::vector<AlignedMember> Groups, Cameras, Lights;

private:
    void apply(bool undo);
    DeformWorld &w_;
};

class ActionMirror : public UndoAction {
public:
    static constexpr ActionCode kCode = kActionMirror;
    explicit ActionMirror(DeformWorld &world) : w_(world) {}
    void Undo() override;
    void Redo() override;
    void SetParameters(std::uint32_t main_grp, std::uint32_t mirrored_grp, const maths::Vec3 &scale);
    bool is_copy() const { return Copy; }

    StoredGroup MainGrp, MirroredGrp;
    bool Copy = false;
    maths::Vec3 MirrorScale{1, 1, 1};

private:
    void mirror_in_place();
    DeformWorld &w_;
};

// The mirror of a group along its own axes about its location; the polygons are turned back
// outward when an odd number of axes is mirrored. Shared by the dialog and its record.
void MirrorGroup(std::uint32_t group, const maths::Vec3 &scale);

// Reads and places the entities the align dialog and its record move.
maths::Vec3 AlignLocation(DeformWorld &w, int type, std::uint32_t handle);
void AlignPlace(DeformWorld &w, int type, std::uint32_t handle, const maths::Vec3 &location);

}  // namespace braxel
