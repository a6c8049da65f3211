/*
 * Tells which edit context the user is in and measures the centres that the transforms work about.
 * EditState binds references into SelectionState, so reads see the selection as it stands and the
 * centre functions write their results straight into it. The context tests compare the selector
 * texts with localized messages, taken from the workspace tabs when Tabs is set. Centres do not
 * follow the engine by themselves: whoever moves points, polygons or members calls the matching
 * function afterwards. Welded sets are read in place through WeldedSetsView, or built apart from
 * the selection by welded_sets_of.
 */
#include "gizmo/edit_state.h"

#include <cmath>

#include "engine/entity_calls.h"
#include "engine/gizmo_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "host/welded_points.h"
#include "viewports/entity_helpers.h"

namespace braxel {

std::size_t WeldedSetsView::size() const {
    if (own_) return own_->size();
    return selection_->SelPolsRelatedPtsArray().items().size();
}

std::vector<WeldedSet> WeldedSetsView::copy() const {
    std::vector<WeldedSet> sets;
    sets.reserve(size());
    // The lambda is generic because a record's own sets arrive as vectors and the selection's as
    // whatever Points() gives. Each is copied element by element, so the result no longer depends
    // on the selection's list.
    for_each([&](const auto &set) { sets.emplace_back(set.begin(), set.end()); });
    return sets;
}

std::pair<std::uint64_t, std::uint64_t> WeldedSetsView::key() const {
    if (own_) return {0, 0};
    // Both stamps are needed because for_each goes through two lists: the indexes come from the
    // selected polygons, the points behind them from the welded list.
    return {selection_->SelPolsArray.stamp(), selection_->Welded.stamp()};
}

// Copies no list: the members refer to storage inside `selection`, which therefore has to outlive
// this object.
EditState::EditState(SelectionState &selection)
    : CurrSelEntityType(selection.CurrSelEntityType),
      CurrSelEntityHandle(selection.CurrSelEntityHandle),
      SelPts(selection.SelPtsArray.items()),
      SelPtsAvgCenter(selection.SelPtsAvgCenter),
      SelPols(selection.SelPolsArray.items()),
      SelPolsWeldedSets(selection),
      SelPolsAvgCenter(selection.SelPolsAvgCenter),
      CurrentSelection(selection.CurrentSelection),
      SelObjsAvgCenter(selection.SelObjsAvgCenter),
      TrackCenter(selection.TrackCenter),
      SelTrackPts(selection.SelTrackPts),
      SelTrackPtsAvgCenter(selection.SelTrackPtsAvgCenter),
      selection_(selection) {}

void EditState::reset_context() {
    // These are the selectors kept here; while Tabs is set, the context tests go on reading the
    // tabs.
    WorkspaceTab = 0;
    ObjText.clear();
    ObjEditGeomText.clear();
    TrackPointText.clear();
    TrackCenter = {};
    selection_.ClearTrackPoints();
    SelTrackPtsAvgCenter = {};
}

void EditState::RebuildWeldedSetsOf(std::uint32_t group) {
    // Group 0 or a group that is not the selected entity is ignored, so the selection's one welded
    // list is not filled from a group that is not being edited.
    if (!group || CurrSelEntityType != kEntityGroup || CurrSelEntityHandle != group) return;
    if (polygon_editing(*this) || texture_editing(*this)) BuildWeldedPointsList(selection_.Welded, group);
}

int workspace_tab(const EditState &s) { return s.Tabs ? s.Tabs->Tab : s.WorkspaceTab; }
const std::string &obj_text(const EditState &s) { return s.Tabs ? s.Tabs->ObjText : s.ObjText; }

namespace {

const std::string &edit_geometry_text(const EditState &s) { return s.Tabs ? s.Tabs->EditGeomText : s.ObjEditGeomText; }

const std::string &track_point_text(const EditState &s) { return s.Tabs ? s.Tabs->TrackPointText : s.TrackPointText; }

// Point and polygon editing share the tab and the object text and differ in the sub-mode text
// alone, so a change to the shared tests affects both.
bool geometry_editing(const EditState &s, int sub_mode_message) {
    return workspace_tab(s) == 1 && obj_text(s) == message(4) && edit_geometry_text(s) == message(sub_mode_message);
}

}  // namespace

bool point_editing(const EditState &s) { return geometry_editing(s, 6); }
bool polygon_editing(const EditState &s) { return geometry_editing(s, 10); }
bool texture_editing(const EditState &s) { return workspace_tab(s) == 1 && obj_text(s) == message(5); }

bool whole_track_editing(const EditState &s, bool need_tab) {
    // Without `need_tab` just the tab test is dropped; the selected entity must still be a track.
    return (!need_tab || workspace_tab(s) == 2) && s.CurrSelEntityType == kEntityTrack && track_point_text(s) == kTrackItemText;
}

bool track_point_editing(const EditState &s, bool need_tab) {
    return (!need_tab || workspace_tab(s) == 2) && s.CurrSelEntityType == kEntityTrack && track_point_text(s) == message(6);
}

namespace {

// The mean of what `read` gives for each item; the centre is left as it was without items.
template <class Items, class Read>
void mean_into(const Items &items, maths::Vec3 &centre, Read &&read) {
    // Also keeps the division below from meeting a count of zero.
    if (items.empty()) return;
    maths::Vec3 sum{0, 0, 0};
    for (const auto &item : items) {
        // Starts at zero for each item, so a read that writes nothing cannot add the previous
        // item's position again.
        maths::Vec3 p{0, 0, 0};
        read(item, p);
        maths::add_vector(sum, p);
    }
    // For (0, 0, 0) and (2, 4, 6) the sum is scaled by 0.5 to (1, 2, 3).
    maths::mul_vector(sum, 1.0 / static_cast<double>(items.size()));
    centre = sum;
}

}  // namespace

void ComputeSelPtsAvgCenter(EditState &s) {
    // One engine read of the whole list; a list the engine refuses leaves the centre as it was.
    static std::vector<double> xyz;
    if (s.SelPts.empty() || engine::points_xyz(s.SelPts, xyz) < 0) return;
    SetSelPtsAvgCenter(s, xyz);
}

void SetSelPtsAvgCenter(EditState &s, const std::vector<double> &xyz) {
    // Point i takes elements 3i to 3i + 2, so two points need six doubles. A shorter list is
    // refused before the loop could read past its end; extra elements are ignored.
    if (xyz.size() < 3 * s.SelPts.size() || s.SelPts.empty()) return;
    // mean_into's sums in its order, each kept in a register: a drag step sums every selected
    // point, and a sum carried through memory waits for its own last store at each point.
    double x = 0, y = 0, z = 0;
    for (std::size_t i = 0; i < s.SelPts.size(); ++i) {
        x += xyz[3 * i];
        y += xyz[3 * i + 1];
        z += xyz[3 * i + 2];
    }
    maths::Vec3 sum{x, y, z};
    maths::mul_vector(sum, 1.0 / static_cast<double>(s.SelPts.size()));
    s.SelPtsAvgCenter = sum;
}

void ComputeSelPolsAvgCenter(EditState &s) {
    // The engine's centre is the mean of the polygon's points as they are now.
    mean_into(s.SelPols, s.SelPolsAvgCenter, [](std::uint32_t p, maths::Vec3 &at) { engine::polygon_center(p, at.data()); });
}

void ComputeSelObjsAvgCenter(EditState &s) {
    const MembersView &m = s.CurrentSelection;
    // Tracks are not handed over, so a track in the multiple selection has no weight in this
    // centre.
    SeveralEntitiesCentre(m.Grps, m.Cams, m.Lights, s.SelObjsAvgCenter);
}

void UpdateTrackCenter(EditState &s) {
    if (s.CurrSelEntityType != kEntityTrack) return;
    // A track without points has its centre put at the origin, unlike the point and polygon
    // centres, which keep their last value when there is nothing to measure.
    if (engine::track_num_points(s.CurrSelEntityHandle) <= 0) {
        s.TrackCenter = {0, 0, 0};
        return;
    }
    GetTrackCenter(s.CurrSelEntityHandle, s.TrackCenter);
}

void ComputeSelTrackPtsAvgCenter(EditState &s) {
    if (s.CurrSelEntityType != kEntityTrack) return;
    std::uint32_t track = s.CurrSelEntityHandle;
    mean_into(s.SelTrackPts, s.SelTrackPtsAvgCenter, [track](int i, maths::Vec3 &at) { engine::track_point(track, i, at.data()); });
}

// Runs the build, relate and collect steps on local lists, so the selection's own welded list and
// related indexes stay untouched.
std::vector<WeldedSet> welded_sets_of(std::uint32_t group, const std::vector<std::uint32_t> &polygons) {
    WeldedPointsList list;
    BuildWeldedPointsList(list, group);
    HandleList selected{static_cast<std::int32_t>(polygons.size())};
    selected.assign(polygons);
    IndexList related{kMaxWeldedSets};
    UpdateSelPolsRelatedPtsArray(list, selected, related);
    return points_of_sets(list, related);
}

}  // namespace braxel
