#pragma once
// What the transforms read of the editor: the selectors of the main window that choose the edit
// context, the selected entity, the selected points, polygons (as welded sets), track points and
// the members of a multiple selection, with their centres. The selection owns the state; the
// gizmo, the numeric dialog and the undo records read it and refresh the centres through the
// functions below.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/maths.h"
#include "host/entity_kind.h"

namespace braxel {

// The cameras, groups, lights and tracks of a multiple selection, in the order they were added.
struct MemberList {
    std::vector<std::uint32_t> Cams, Grps, Lights, Tracks;
};

using WeldedSet = std::vector<std::uint32_t>;  // engine points that share one location

struct EditState {
    // The main window's selectors, compared with the localized texts exactly.
    int WorkspaceTab = 0;
    std::string ObjText;           // cmbObj
    std::string ObjEditGeomText;   // cmbObjEditGeom
    std::vector<std::string> TrackPointItems;  // cmbTrackPoint's items
    std::string TrackPointText;    // cmbTrackPoint: "Track" or message 6

    int CurrSelEntityType = kEntityNone;
    std::uint32_t CurrSelEntityHandle = 0;

    std::vector<std::uint32_t> SelPts;  // point handles of the selected group
    maths::Vec3 SelPtsAvgCenter{};
    std::vector<std::uint32_t> SelPols;
    std::vector<WeldedSet> SelPolsWeldedSets;  // each welded set touched by a selected polygon, once
    maths::Vec3 SelPolsAvgCenter{};

    MemberList CurrentSelection;
    maths::Vec3 SelObjsAvgCenter{};

    maths::Vec3 TrackCenter{};
    std::vector<int> SelTrackPts;  // indexes into the selected track, each once
    maths::Vec3 SelTrackPtsAvgCenter{};
};

// The edit contexts. The two track contexts also ask for the cameras tab when `need_tab`.
bool point_editing(const EditState &s);
bool polygon_editing(const EditState &s);
bool texture_editing(const EditState &s);
bool whole_track_editing(const EditState &s, bool need_tab);
bool track_point_editing(const EditState &s, bool need_tab);

// The fixed text of the whole-track item of the track sub-mode combo.
extern const char *const kTrackItemText;

// The track sub-mode combo emptied and filled with "Track" and message 6, showing "Track".
void cmbTrackPoint_InitialSetup(EditState &s);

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
