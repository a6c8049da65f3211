#pragma once
// What the transforms read of the editor: the selectors of the main window that choose the edit
// context, the selected entity, the selected points, polygons (as welded sets), track points and
// the members of a multiple selection, with their centres. The selection owns the state; the
// gizmo, the numeric dialog and the undo records read it in place and refresh the centres through
// the functions below.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "geometry/maths.h"
#include "host/entity_kind.h"
#include "host/selection_state.h"
#include "host/workspace_tabs.h"

namespace braxel {

// The cameras, groups, lights and tracks of a multiple selection, in the order they were added.
struct MemberList {
    std::vector<std::uint32_t> Cams, Grps, Lights, Tracks;
};
// The same lists where they lie: a record's own, or the selection's.
struct MembersView {
    MembersView(const MemberList &m) : Cams(m.Cams), Grps(m.Grps), Lights(m.Lights), Tracks(m.Tracks) {}
    explicit MembersView(const MultipleSelection &m)
        : Cams(m.Cameras()), Grps(m.Groups()), Lights(m.Lights()), Tracks(m.Tracks()) {}
    const std::vector<std::uint32_t> &Cams, &Grps, &Lights, &Tracks;
};

using WeldedSet = std::vector<std::uint32_t>;  // engine points that share one location

// Welded sets where they lie: a record's own copy, or the sets the selection's polygons touch,
// read in the selection's list without a copy.
class WeldedSetsView {
public:
    WeldedSetsView(const std::vector<WeldedSet> &own) : own_(&own) {}
    explicit WeldedSetsView(const SelectionState &selection) : selection_(&selection) {}

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    template <class F>
    void for_each(F &&f) const {
        if (own_) {
            for (const WeldedSet &set : *own_) f(set);
            return;
        }
        const WeldedPointsList &list = selection_->Welded;
        for (std::int32_t index : selection_->SelPolsRelatedPtsArray().items()) f(list.Set(index).Points());
    }
    // A copy for a record to keep.
    std::vector<WeldedSet> copy() const;
    // Equal while the sets are: the stamps of the selection's polygons and welded list; (0, 0)
    // for a record's own copy, which has no stamp and must be compared.
    std::pair<std::uint64_t, std::uint64_t> key() const;

private:
    const std::vector<WeldedSet> *own_ = nullptr;
    const SelectionState *selection_ = nullptr;
};

// What the transforms read: the selection through the one owner's state, never copied (its
// entity, points, polygons with the welded sets they touch, members and centres); the main
// window's selectors that choose the edit context; and the track's selection. The centres are the
// selection's own: the transforms measure them afresh through the functions below.
class EditState {
public:
    explicit EditState(SelectionState &selection);
    EditState(const EditState &) = delete;
    EditState &operator=(const EditState &) = delete;

    const SelectionState &selection() const { return selection_; }

    // The main window's selectors, compared with the localized texts exactly: read in the
    // workspace's tabs where they are given, else kept here.
    const WorkspaceTabs *Tabs = nullptr;
    int WorkspaceTab = 0;
    std::string ObjText;           // cmbObj
    std::string ObjEditGeomText;   // cmbObjEditGeom
    std::string TrackPointText;    // cmbTrackPoint: "Track" or message 6, without tabs

    const int &CurrSelEntityType;
    const std::uint32_t &CurrSelEntityHandle;

    const std::vector<std::uint32_t> &SelPts;  // point handles of the selected group
    maths::Vec3 &SelPtsAvgCenter;
    const std::vector<std::uint32_t> &SelPols;
    const WeldedSetsView SelPolsWeldedSets;  // each welded set touched by a selected polygon, once
    maths::Vec3 &SelPolsAvgCenter;

    const MembersView CurrentSelection;
    maths::Vec3 &SelObjsAvgCenter;

    // The track's centre and selected points (indexes into the selected track, each once).
    maths::Vec3 &TrackCenter;
    std::vector<int> &SelTrackPts;
    maths::Vec3 &SelTrackPtsAvgCenter;

    // The selectors and the track's selection back to their start.
    void reset_context();
    // After a record moved points of `group` one by one: a moved point may have left its welded
    // set or come to rest on another one's place, so while the group is edited in a context that
    // moves welded sets (polygons, textures) its sets are built afresh. The point context builds
    // them when it is left.
    void RebuildWeldedSetsOf(std::uint32_t group);

private:
    SelectionState &selection_;
};

// The selectors as the edit contexts read them.
int workspace_tab(const EditState &s);
const std::string &obj_text(const EditState &s);

// The edit contexts. The two track contexts also ask for the cameras tab when `need_tab`.
bool point_editing(const EditState &s);
bool polygon_editing(const EditState &s);
bool texture_editing(const EditState &s);
bool whole_track_editing(const EditState &s, bool need_tab);
bool track_point_editing(const EditState &s, bool need_tab);

// The fixed text of the whole-track item of the track sub-mode combo.
using braxel::kTrackItemText;

// Centres, measured afresh from the engine. Each leaves its centre as it was when there is
// nothing to measure (no point, no polygon, no track).
void ComputeSelPtsAvgCenter(EditState &s);
// The centre of the selected points from their positions as they are in the engine now, three
// doubles per point in the order of SelPts (what a transform of the points just wrote).
void SetSelPtsAvgCenter(EditState &s, const std::vector<double> &xyz);
void ComputeSelPolsAvgCenter(EditState &s);
void ComputeSelObjsAvgCenter(EditState &s);
void UpdateTrackCenter(EditState &s);
void ComputeSelTrackPtsAvgCenter(EditState &s);

// The welded sets the polygons touch, found as the selection finds them for the group's sets built
// afresh: every point of the group that shares a location with a corner of one of the polygons,
// grouped by location, in the order the corners are met.
std::vector<WeldedSet> welded_sets_of(std::uint32_t group, const std::vector<std::uint32_t> &polygons);

}  // namespace braxel
