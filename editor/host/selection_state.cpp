/*
 * Holds the selection as a pair of kind and handle, backed by CurrentSelection when the kind is
 * kEntityMultiple. The current pair lives in ShellWorldState and is reached by reference, so
 * writing it here changes what the shell reads at once. The previous pair and PreviousSelection
 * are the copy that IsSelectionUnchanged compares against. The sets touched by the selected
 * polygons are cached and found again when the stamp of either source differs.
 */
#include "host/selection_state.h"

#include "errors/runtime.h"
#include "host/status_services.h"

namespace braxel {

SelectionState::SelectionState(ShellWorldState &world)
    : CurrSelEntityType(world.CurrSelEntityType), CurrSelEntityHandle(world.CurrSelEntityHandle), world_(world) {
    world.SelectedGroups.follow(&CurrentSelection);
}

// The shell holds a pointer to CurrentSelection, a member of this object, so it must let go before
// the member is destroyed.
SelectionState::~SelectionState() { world_.SelectedGroups.follow(nullptr); }

void SelectionState::SetPrevSelEntityToCurrSelEntity() {
    PrevSelEntityType = CurrSelEntityType;
    PrevSelEntityHandle = CurrSelEntityHandle;
    // The lists are copied only for several entities; for other kinds PreviousSelection keeps its
    // old content, and the pair alone tells the selection.
    if (CurrSelEntityType == kEntityMultiple) CopyMultipleSelection(PreviousSelection, CurrentSelection);
}

void SelectionState::SetCurrSelEntityToPrevSelEntity() {
    CurrSelEntityType = PrevSelEntityType;
    CurrSelEntityHandle = PrevSelEntityHandle;
    if (PrevSelEntityType == kEntityMultiple) CopyMultipleSelection(CurrentSelection, PreviousSelection);
}

void SelectionState::CopyCurrToPrevSelection() { CopyMultipleSelection(PreviousSelection, CurrentSelection); }

bool SelectionState::IsSelectionUnchanged() const {
    if (CurrSelEntityType != PrevSelEntityType) return false;
    if (CurrSelEntityType == kEntityMultiple) return SelectionsAreEqual(PreviousSelection, CurrentSelection);
    return CurrSelEntityHandle == PrevSelEntityHandle;
}

bool SelectionState::IsCameraSelected(std::uint32_t handle) const {
    return (CurrSelEntityType == kEntityCamera && CurrSelEntityHandle == handle) ||
           (CurrSelEntityType == kEntityMultiple && CurrentSelection.HasCam(handle));
}
bool SelectionState::IsLightSelected(std::uint32_t handle) const {
    return (CurrSelEntityType == kEntityLight && CurrSelEntityHandle == handle) ||
           (CurrSelEntityType == kEntityMultiple && CurrentSelection.HasLight(handle));
}
bool SelectionState::IsGroupSelected(std::uint32_t handle) const {
    return (CurrSelEntityType == kEntityGroup && CurrSelEntityHandle == handle) ||
           (CurrSelEntityType == kEntityMultiple && CurrentSelection.HasGrp(handle));
}

// Only a single entity of an accepted kind writes the handle. With none or several the old handle
// stays, so readers must look at the kind first.
void SelectionState::ApplyPairRule(bool tracks) {
    const MultipleSelection &s = CurrentSelection;
    if (s.TotalEntities == 0) {
        CurrSelEntityType = kEntityNone;
    } else if (s.TotalEntities == 1) {
        if (s.NumOfGrps == 1) CurrSelEntityType = kEntityGroup, CurrSelEntityHandle = s.GetGrp(1);
        else if (s.NumOfCams == 1) CurrSelEntityType = kEntityCamera, CurrSelEntityHandle = s.GetCam(1);
        else if (s.NumOfLights == 1) CurrSelEntityType = kEntityLight, CurrSelEntityHandle = s.GetLight(1);
        else if (tracks && s.NumOfTracks == 1) CurrSelEntityType = kEntityTrack, CurrSelEntityHandle = s.GetTrack(1);
    } else {
        CurrSelEntityType = kEntityMultiple;
    }
}

void SelectionState::ClearForUnload() {
    CurrSelEntityType = kEntityNone;
    CurrSelEntityHandle = 0;
    PrevSelEntityType = kEntityNone;
    PrevSelEntityHandle = 0;
    SelPtsArray.clear();
    SelPtsPolArray.clear();
    SelPolsArray.clear();
    CurrentSelection.Reset();
    PreviousSelection.Reset();
    Welded.ForgetSets();
    SelTrackPts.clear();
    // Zero agrees with the kind just set to none, so the next FollowSelectedTrack reports no
    // change.
    SelTrackPtsTrack = 0;
}

namespace {
std::uint32_t selected_track(const SelectionState &s) {
    return s.CurrSelEntityType == kEntityTrack ? s.CurrSelEntityHandle : 0;
}
}  // namespace

// A selection that is no track counts as track 0. Going from track 12 to a group empties the
// points and gives true; a second call then gives false.
bool SelectionState::FollowSelectedTrack() {
    std::uint32_t track = selected_track(*this);
    if (track == SelTrackPtsTrack) return false;
    SelTrackPtsTrack = track;
    SelTrackPts.clear();
    return true;
}

void SelectionState::ClearTrackPoints() {
    SelTrackPts.clear();
    SelTrackPtsTrack = selected_track(*this);
}

const IndexList &SelectionState::SelPolsRelatedPtsArray() const {
    // The stamps are stored only after the search has finished, so a search that is left early is
    // not taken for a valid result.
    if (related_polygons_ != SelPolsArray.stamp() || related_sets_ != Welded.stamp()) {
        braxel::UpdateSelPolsRelatedPtsArray(Welded, SelPolsArray, related_);
        related_polygons_ = SelPolsArray.stamp();
        related_sets_ = Welded.stamp();
    }
    return related_;
}

void SelectionState::UpdateSelPolsRelatedPtsArray() {
    // Zero stands for never found, which makes the reading below search again even if neither
    // list's stamp has moved.
    related_polygons_ = related_sets_ = 0;
    SelPolsRelatedPtsArray();
}

void SelectionState::TakeSelPolsRelatedPts(std::vector<std::int32_t> sets) {
    // The stamps are dropped before the size check, so when too many sets raise the subscript
    // error, the next reading searches afresh. Exactly capacity() sets still fit.
    related_polygons_ = related_sets_ = 0;
    if (static_cast<std::int32_t>(sets.size()) > related_.capacity()) raise_subscript();
    related_.assign(std::move(sets));
    related_polygons_ = SelPolsArray.stamp();
    related_sets_ = Welded.stamp();
}

void SelectionState::ResetAfterWorldChange() {
    PrevSelEntityType = kEntityNone;
    // The kind is none by now, so this copies just the pair and leaves CurrentSelection alone; the
    // previous handle comes along with it.
    SetCurrSelEntityToPrevSelEntity();
}

std::string GetFileExtension(const std::string &name) {
    // The last dot counts wherever it stands: "a.b/c" gives "b/c".
    std::string::size_type dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return name.substr(dot + 1);
}

}  // namespace braxel
