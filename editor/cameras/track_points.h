#pragma once
// The selected track over the viewports and the selection of its points: the track's overlay (each
// segment as the camera sees it, a marker for each point in front of it), the selected points in
// red in the point sub-mode, the click-and-band selection of points with its undo record, and the
// two centres the transforms turn about.
#include <cstdint>
#include <vector>

#include "geometry/maths.h"
#include "gizmo/edit_state.h"
#include "host/selection_state.h"
#include "host/workspace_tabs.h"
#include "selection/selection_commands.h"
#include "undo/undo_record.h"

namespace braxel {

class ActionUndoRedo_Stack;

constexpr ActionCode kSelectTrkPtsCode = kActionSelectTrkPts;

// The points of a track as three doubles each, read once (empty for a track without points).
std::vector<maths::Vec3> track_points_of(std::uint32_t track);

// A band of a click (no width or height) widened by 2 pixels on each side of that direction.
BandCorners widened_for_click(BandCorners c);

// A track's points with their projections through the engine's current camera, each projected
// once: `shown` where the projection lies in front of the camera and inside the viewport.
struct ProjectedTrack {
    std::vector<maths::Vec3> points;
    std::vector<maths::Pixel> pixels;
    std::vector<char> shown;
    bool cyclic = false;
};
ProjectedTrack project_track(std::uint32_t track);
// The visible part of segment a-b as the camera sees it: from the two projections when both ends
// show, else through the engine's clipping. The engine's result: 2 whole, 3 cut, 1 or -1 none.
int visible_segment(const ProjectedTrack &t, std::size_t a, std::size_t b, maths::Pixel &pa, maths::Pixel &pb);

class TrackPoints {
public:
    // The three pens are the drawing pens white, blue and red of width 1.
    TrackPoints(SelectionState &selection, WorkspaceTabs &tabs, ActionUndoRedo_Stack &undo, std::uint32_t white_pen,
                std::uint32_t blue_pen, std::uint32_t red_pen);
    TrackPoints(const TrackPoints &) = delete;
    TrackPoints &operator=(const TrackPoints &) = delete;

    SelectionState &selection() { return s_; }
    EditState &edit() { return edit_; }
    // The selected track; 0 when the selection is not a track.
    std::uint32_t selected_track() const;
    // The cameras tab (2), a track selected and the combo on the point sub-mode.
    bool track_point_editing() const;

    // The overlays, drawn on the DC of the viewport being painted.
    void DrawTrack(int index, std::uint32_t dc);
    void DrawSelectedTrackPts(int index, std::uint32_t dc);

    // The band's gesture at a release: record 38 with the selection before and after; Ctrl adds,
    // else Shift removes, else a fresh selection.
    void SelectMultipleTrackPts(const BandCorners &band, int keys);
    void FreshTrackPtSelection(const BandCorners &c);
    void AddToTrackPtSelection(const BandCorners &c);
    void RemoveFromTrackPtSelection(const BandCorners &c);
    // The points of the selected track in the band whose projection lies in front of the camera and
    // inside the viewport, in ascending index order.
    std::vector<int> band_hits(const BandCorners &c) const;

    // The selection emptied (another track chosen, points inserted or deleted, a world unloaded).
    void ResetSelection();
    // The centres taken again from the engine.
    void UpdateTrackCenter() { braxel::UpdateTrackCenter(edit_); }
    void ComputeSelTrackPtsAvgCenter() { braxel::ComputeSelTrackPtsAvgCenter(edit_); }
    // The selection made equal to `points` of `track`: nothing unless that track is selected;
    // indexes the track lacks are dropped (record 38's Undo and Redo).
    void PutSelection(std::uint32_t track, const std::vector<int> &points);

private:
    SelectionState &s_;
    WorkspaceTabs &tabs_;
    ActionUndoRedo_Stack &undo_;
    EditState edit_;
    std::uint32_t white_, blue_, red_;
};

// Record 38: the selected points of one track before and after a gesture.
class ActionSelectTrkPts : public UndoAction {
public:
    explicit ActionSelectTrkPts(TrackPoints &points) : p_(points) {}
    void SetOldSelTrkPts(const std::vector<int> &points);
    void SetNewSelTrkPts(const std::vector<int> &points);
    void Undo() override { p_.PutSelection(Track, OldSelTrkPts); }
    void Redo() override { p_.PutSelection(Track, NewSelTrkPts); }

    std::uint32_t Track = 0;
    std::vector<int> OldSelTrkPts, NewSelTrkPts;

private:
    TrackPoints &p_;
};

}  // namespace braxel
