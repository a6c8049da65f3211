#pragma once
// What the editor has selected: the selected-entity pair and the one before the last change, the
// multiple selections, the entity under the cursor at the last pick, the points and polygons of the
// selected group with their centres, and the welded sets of the group being edited. One object,
// owned by the main window's logic; every selection command, record and overlay reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "host/entity_kind.h"
#include "host/handle_list.h"
#include "host/multiple_selection.h"
#include "host/welded_points.h"
#include "geometry/maths.h"

namespace braxel {

struct ShellWorldState;

// Capacities of the point and polygon selections.
constexpr std::int32_t kMaxSelPts = 1048575;
constexpr std::int32_t kMaxSelPols = 349525;

class SelectionState {
public:
    // The current pair is the shell's own (the status bar, overlays and framing read it there);
    // the shell's list of selected groups reads CurrentSelection's, until the state goes.
    explicit SelectionState(ShellWorldState &world);
    ~SelectionState();
    SelectionState(const SelectionState &) = delete;
    SelectionState &operator=(const SelectionState &) = delete;

    int &CurrSelEntityType;
    std::uint32_t &CurrSelEntityHandle;
    int PrevSelEntityType = kEntityNone;
    std::uint32_t PrevSelEntityHandle = 0;
    MultipleSelection CurrentSelection, PreviousSelection;
    // Found by the last pick: 0 none, 1 top-level group, 2 scene camera, 4 scene light.
    int ClickedEntityType = kEntityNone;
    std::uint32_t ClickedEntityHandle = 0;
    maths::Vec3 SelObjsAvgCenter{0, 0, 0};

    // Points and polygons of the selected group (entries from 1).
    HandleList SelPtsArray{kMaxSelPts};
    HandleList SelPtsPolArray{kMaxSelPols};  // polygons owning a selected point, in group order
    HandleList SelPolsArray{kMaxSelPols};
    maths::Vec3 SelPtsAvgCenter{0, 0, 0};
    maths::Vec3 SelPolsAvgCenter{0, 0, 0};
    std::int32_t NumOfSelPts() const { return SelPtsArray.count(); }
    std::int32_t NumOfSelPtsPols() const { return SelPtsPolArray.count(); }
    std::int32_t NumOfSelPols() const { return SelPolsArray.count(); }

    // The selected track's centre (the middle of its points' box), its selected points (indexes,
    // each once, in the order they were selected) and their mean. The points belong to the track
    // they were selected on: a change of the selected track empties them (FollowSelectedTrack).
    maths::Vec3 TrackCenter{0, 0, 0};
    std::vector<int> SelTrackPts;
    maths::Vec3 SelTrackPtsAvgCenter{0, 0, 0};
    std::int32_t NumOfSelTrackPts() const { return static_cast<std::int32_t>(SelTrackPts.size()); }
    // The track the selected points name (0: none yet).
    std::uint32_t SelTrackPtsTrack = 0;
    // Empties the track's selected points when the selected track is not the one they were
    // selected on; true when the selected track changed.
    bool FollowSelectedTrack();
    // The track's selected points emptied for the selected track (or none).
    void ClearTrackPoints();

    // Welded sets of the group last built.
    WeldedPointsList Welded;
    std::int32_t WeldedPointsCount() const { return Welded.WeldedPointsCount(); }
    // The sets the selected polygons touch (indexes into Welded, as UpdateSelPolsRelatedPtsArray
    // finds them), for the polygons and the sets as they are now: found again at the first reading
    // after either changed, so no writer of the one and no builder of the other leaves it behind.
    const IndexList &SelPolsRelatedPtsArray() const;
    std::int32_t NumOfSelPolsRelatedPts() const { return SelPolsRelatedPtsArray().count(); }
    // Finds them again now, also when only the engine changed (the points of a polygon).
    void UpdateSelPolsRelatedPtsArray();
    // Takes them as the caller found them just now: Welded.SetsOf over every point of each selected
    // polygon, polygon by polygon in the selection's order.
    void TakeSelPolsRelatedPts(std::vector<std::int32_t> sets);

    // The previous pair := the current one; for several entities PreviousSelection := a copy.
    void SetPrevSelEntityToCurrSelEntity();
    // The reverse.
    void SetCurrSelEntityToPrevSelEntity();
    // PreviousSelection := a copy of CurrentSelection, whatever the current kind.
    void CopyCurrToPrevSelection();
    // Same kind and, for several entities, equal lists, else the same handle.
    bool IsSelectionUnchanged() const;
    bool IsCameraSelected(std::uint32_t handle) const;
    bool IsLightSelected(std::uint32_t handle) const;
    bool IsGroupSelected(std::uint32_t handle) const;

    // The pair from CurrentSelection's counts: none -> 0; one group, camera, light (or, when
    // `tracks` is set, track) -> that entity; one of another kind leaves the pair; more -> 6.
    void ApplyPairRule(bool tracks);

    // A world was unloaded: nothing selected, counts emptied.
    void ClearForUnload();
    // A world was loaded or made: the previous kind 0 copied into the current pair.
    void ResetAfterWorldChange();

    // Before every command: the two edit-mode selections emptied (a change of selected entity).
    void ClearPointsAndPolygons() {
        SelPtsArray.clear();
        SelPolsArray.clear();
    }

private:
    ShellWorldState &world_;
    mutable IndexList related_{kMaxWeldedSets};
    // The stamps of SelPolsArray and Welded that related_ was found for (0: never found).
    mutable std::uint64_t related_polygons_ = 0, related_sets_ = 0;
};

// The text after the last "." of a name (folders included); empty with no "." or a final one.
std::string GetFileExtension(const std::string &name);

}  // namespace braxel
