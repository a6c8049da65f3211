/*
 * Places the selected entities against a target box, centre or pivot, one axis at a time.
 * Form_Load records where the selection stands and measures the target named earlier through
 * SetTargetEntity; each click changes one control and runs Align, which measures an entity, works
 * out its new coordinates and places it. The recorded locations are the shared base: Align starts
 * from them, cmdOk_Click hands them to the undo record and restore puts them back. The open flag
 * decides whether a closing window still has to be cancelled.
 */
#include "deform/align_dialog.h"

#include "deform/deform_records.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "host/multiple_selection.h"
#include "undo/undo_stack.h"

namespace braxel {

using maths::Vec3;

namespace {

// The engine fills six doubles, the three minimums first and then the three maximums.
void corners(std::uint32_t group, Vec3 &min, Vec3 &max) {
    double box[6] = {0, 0, 0, 0, 0, 0};
    engine::group_bounding_box(group, box);
    for (int i = 0; i < 3; ++i) {
        min[i] = box[i];
        max[i] = box[i + 3];
    }
}

}  // namespace

void AlignDialog::SetTargetEntity(int type, std::uint32_t handle) {
    TargetEntityType = type;
    TargetEntityHandle = handle;
}

// Has to run just before GetAlignedLoc for the same entity, because that method reads the box and
// pivot offset left here. The offset is zeroed first so that a camera or light does not inherit
// the one of the group measured before it. With a pivot at x = 5 and a location at x = 2 the
// offset is 3.
void AlignDialog::measure(int type, std::uint32_t handle) {
    CurrPivotOffset = {0, 0, 0};
    switch (type) {
    case kEntityGroup: {
        corners(handle, CurrObjMin, CurrObjMax);
        Vec3 pivot{}, at{};
        engine::group_rotate_reference_point(handle, pivot.data());
        engine::group_location(handle, at.data());
        for (int i = 0; i < 3; ++i) CurrPivotOffset[i] = pivot[i] - at[i];
        break;
    }
    case kEntityCamera: corners(w_.T.CameraGrps.GetCamGrp(handle), CurrObjMin, CurrObjMax); break;
    case kEntityLight: corners(w_.T.LightGrps.GetLightGrp(handle), CurrObjMin, CurrObjMax); break;
    default: break;
    }
}

// SetTargetEntity must have been called before, since the target's type and handle are read here.
// No axis is ticked at first, so nothing moves until the user ticks one.
void AlignDialog::Form_Load() {
    trap_report("formAlign", "Form_Load", [&] {
        chkCoordinate = {false, false, false};
        opnCurrObj = opnTargetObj = kAlignCenter;
        open_ = true;
        const int type = w_.Selection.CurrSelEntityType;
        const std::uint32_t handle = w_.Selection.CurrSelEntityHandle;
        if (type == kEntityGroup || type == kEntityCamera || type == kEntityLight) {
            OrigLoc = AlignLocation(w_, type, handle);
        } else if (type == kEntityMultiple) {
            // Cameras and lights keep their own locations, not their markers' box centres: a
            // turned marker's centre is not the camera's place.
            const MultipleSelection &m = w_.Selection.CurrentSelection;
            // These lists outlive an opening of the dialog, so the previous selection's entries
            // must go before new ones are appended.
            OrigGrpLocs.clear();
            OrigCamLocs.clear();
            OrigLightLocs.clear();
            // Locations are stored in the order of the selection's lists; Align and restore pair
            // them with the entities by index alone.
            for (std::uint32_t g : m.Groups()) OrigGrpLocs.push_back(AlignLocation(w_, kEntityGroup, g));
            for (std::uint32_t c : m.Cameras()) OrigCamLocs.push_back(AlignLocation(w_, kEntityCamera, c));
            for (std::uint32_t l : m.Lights()) OrigLightLocs.push_back(AlignLocation(w_, kEntityLight, l));
        }
        const std::uint32_t target = TargetEntityHandle;
        switch (TargetEntityType) {
        case kEntityGroup:
            corners(target, TargetMin, TargetMax);
            engine::group_location(target, TargetCenter.data());
            engine::group_rotate_reference_point(target, TargetPivot.data());
            break;
        case kEntityCamera:
        case kEntityLight: {
            std::uint32_t marker = TargetEntityType == kEntityCamera ? w_.T.CameraGrps.GetCamGrp(target)
                                                                      : w_.T.LightGrps.GetLightGrp(target);
            corners(marker, TargetMin, TargetMax);
            TargetCenter = AlignLocation(w_, TargetEntityType, target);
            // A camera or light has no separate pivot here, so the centre and pivot options give
            // the same target.
            TargetPivot = TargetCenter;
            break;
        }
        default: break;
        }
    });
}

// Expects `loc` to hold the entity's original location: an axis that is not ticked is left as
// passed in. For a box from 2 to 6 the half extent is 2, so with a target coordinate of 10 the
// minimum option gives 12, the maximum option 8 and the centre option 10. With a pivot offset of 3
// the pivot option gives 7, which brings the pivot itself to 10.
void AlignDialog::GetAlignedLoc(Vec3 &loc) const {
    // The order must match AlignReference, as the option's index picks the entry directly; an
    // index outside 0 to 3 falls back to the centre.
    const Vec3 *targets[] = {&TargetMin, &TargetCenter, &TargetPivot, &TargetMax};
    const Vec3 &t = *targets[opnTargetObj >= 0 && opnTargetObj < 4 ? opnTargetObj : kAlignCenter];
    for (int i = 0; i < 3; ++i) {
        if (!chkCoordinate[static_cast<std::size_t>(i)]) continue;
        double h = (CurrObjMax[i] - CurrObjMin[i]) / 2;
        switch (opnCurrObj) {
        case kAlignMinimum: loc[i] = t[i] + h; break;
        case kAlignMaximum: loc[i] = t[i] - h; break;
        case kAlignPivot: loc[i] = t[i] - CurrPivotOffset[i]; break;
        default: loc[i] = t[i]; break;
        }
    }
}

// Works from the recorded locations and not the current ones, so repeated clicks do not add up and
// unticking an axis returns that coordinate to its original value.
void AlignDialog::Align() {
    trap("formAlign", "Align", [&] {
        const int type = w_.Selection.CurrSelEntityType;
        const std::uint32_t handle = w_.Selection.CurrSelEntityHandle;
        auto place = [&](int kind, std::uint32_t h, const Vec3 &from) {
            measure(kind, h);
            Vec3 loc = from;
            GetAlignedLoc(loc);
            AlignPlace(w_, kind, h, loc);
        };
        if (type == kEntityGroup || type == kEntityCamera || type == kEntityLight) {
            place(type, handle, OrigLoc);
            // The selection's bounding box is set up again because the group has just moved.
            if (type == kEntityGroup) TransformWorld::run(w_.T.InitializeSelGrpBndBox, handle);
        } else if (type == kEntityMultiple) {
            MultipleSelection &m = w_.Selection.CurrentSelection;
            const std::vector<std::uint32_t> groups = m.Groups(), cams = m.Cameras(), lights = m.Lights();
            // Each entity is measured and placed on its own, so several groups aligned by their
            // minimum end up with their own half extents added to the same target. The double
            // bound keeps the index inside both lists if their lengths differ.
            for (std::size_t i = 0; i < groups.size() && i < OrigGrpLocs.size(); ++i)
                place(kEntityGroup, groups[i], OrigGrpLocs[i]);
            m.InitializeBndBoxes();
            for (std::size_t i = 0; i < cams.size() && i < OrigCamLocs.size(); ++i)
                place(kEntityCamera, cams[i], OrigCamLocs[i]);
            for (std::size_t i = 0; i < lights.size() && i < OrigLightLocs.size(); ++i)
                place(kEntityLight, lights[i], OrigLightLocs[i]);
            // Taken last, once the groups, cameras and lights are in their new places.
            ComputeSelObjsAvgCenter(w_.T.Sel);
        }
        w_.repaint();
    });
}

void AlignDialog::chkCoordinate_Click(int axis, bool ticked) {
    trap_report("formAlign", "chkCoordinate_Click", [&] {
        if (axis < 0 || axis > 2) return;
        chkCoordinate[static_cast<std::size_t>(axis)] = ticked;
        Align();
    });
}

// The new reference affects ticked axes only; with none ticked, Align puts the selection back at
// its recorded locations.
void AlignDialog::opnCurrObj_Click(int index) {
    trap_report("formAlign", "opnCurrObj_Click", [&] {
        if (index < 0 || index > 3) return;
        opnCurrObj = index;
        Align();
    });
}

void AlignDialog::opnTargetObj_Click(int index) {
    trap_report("formAlign", "opnTargetObj_Click", [&] {
        if (index < 0 || index > 3) return;
        opnTargetObj = index;
        Align();
    });
}

// The entities already stand where the last Align put them, so nothing is moved here; the record
// receives the locations from before the dialog.
void AlignDialog::cmdOk_Click() {
    trap_report("formAlign", "cmdOk_Click", [&] {
        if (!open_) return;
        UndoRecord record = w_.T.make_record(kActionAlign);
        if (ActionAlign *a = record->object_as<ActionAlign>())
            a->SetAlignedEntity(w_.Selection.CurrSelEntityType, w_.Selection.CurrSelEntityHandle, OrigLoc,
                                &w_.Selection.CurrentSelection, OrigGrpLocs, OrigCamLocs, OrigLightLocs);
        w_.T.UndoStack->Push(record);
        finish();
    });
}

// Mirrors the branches of Align but places the recorded locations directly, without measuring or
// looking at the ticked axes. The boxes and the average centre are renewed as well, since they
// followed the moved entities.
void AlignDialog::restore() {
    const int type = w_.Selection.CurrSelEntityType;
    const std::uint32_t handle = w_.Selection.CurrSelEntityHandle;
    if (type == kEntityGroup || type == kEntityCamera || type == kEntityLight) {
        AlignPlace(w_, type, handle, OrigLoc);
        if (type == kEntityGroup) TransformWorld::run(w_.T.InitializeSelGrpBndBox, handle);
    } else if (type == kEntityMultiple) {
        MultipleSelection &m = w_.Selection.CurrentSelection;
        const std::vector<std::uint32_t> groups = m.Groups(), cams = m.Cameras(), lights = m.Lights();
        for (std::size_t i = 0; i < groups.size() && i < OrigGrpLocs.size(); ++i)
            AlignPlace(w_, kEntityGroup, groups[i], OrigGrpLocs[i]);
        m.InitializeBndBoxes();
        for (std::size_t i = 0; i < cams.size() && i < OrigCamLocs.size(); ++i)
            AlignPlace(w_, kEntityCamera, cams[i], OrigCamLocs[i]);
        for (std::size_t i = 0; i < lights.size() && i < OrigLightLocs.size(); ++i)
            AlignPlace(w_, kEntityLight, lights[i], OrigLightLocs[i]);
        ComputeSelObjsAvgCenter(w_.T.Sel);
    }
}

void AlignDialog::cmdCancel_Click() {
    trap_report("formAlign", "cmdCancel_Click", [&] {
        if (!open_) return;
        restore();
        finish();
        w_.repaint();
    });
}

// The flag is already false when finish asked for the close, so an accepted result is not undone
// here.
void AlignDialog::Form_Unload() {
    // The close box acts as Cancel: nothing moved stays without a record.
    if (open_) cmdCancel_Click();
}

// The flag must drop before the close request: the window answers with Form_Unload, which would
// otherwise cancel what Ok has just recorded.
void AlignDialog::finish() {
    open_ = false;
    if (close) close();
}

}  // namespace braxel
