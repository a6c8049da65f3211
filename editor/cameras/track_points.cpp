/*
 * Projects the selected track's points to pixels, and uses that projection both to draw the track
 * and to find the points a selection band catches. A band goes through SelectMultipleTrackPts,
 * which notes the old selection, changes the list, takes the centre again, notes the new selection
 * and pushes the undo record. PutSelection sets a given list directly and pushes no record.
 * Selected points are held as indexes into the track, so they mean something only for that track
 * and its present points.
 */
#include "cameras/track_points.h"

#include <vxplatform/gdi.h>

#include <algorithm>
#include <unordered_set>

#include "engine/entity_calls.h"
#include "engine/overlay_calls.h"
#include "errors/trail.h"
#include "geometry/draw_line.h"
#include "geometry/painters.h"
#include "undo/undo_stack.h"
#include "viewports/viewport_tool.h"

namespace braxel {

namespace {
constexpr int kCamerasTab = 2;
constexpr int kMarkerHalf = 2;
constexpr int kClickTolerance = 2;
}  // namespace

std::vector<maths::Vec3> track_points_of(std::uint32_t track) {
    int n = engine::track_num_points(track);
    // A count of zero or less gives an empty list, and the engine is then not asked for its array.
    std::vector<maths::Vec3> points(static_cast<std::size_t>(n > 0 ? n : 0));
    // One read of the engine's array; point by point where it gives none.
    const double *raw = n > 0 ? engine::track_points(track) : nullptr;
    for (int i = 0; i < n; ++i) {
        maths::Vec3 &p = points[static_cast<std::size_t>(i)];
        if (raw) p = {raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]};
        else engine::track_point(track, i, p.data());
    }
    return points;
}

// A plain click has corners that coincide and would have to hit a point's exact pixel. A click at
// (100, 50) becomes 98 to 102 by 48 to 52. Each axis is tested by itself, so a perfectly level
// drag is widened only in height.
BandCorners widened_for_click(BandCorners c) {
    if (c.UpperCornerX == c.LowerCornerX) {
        c.UpperCornerX -= kClickTolerance;
        c.LowerCornerX += kClickTolerance;
    }
    if (c.UpperCornerY == c.LowerCornerY) {
        c.UpperCornerY -= kClickTolerance;
        c.LowerCornerY += kClickTolerance;
    }
    return c;
}

ProjectedTrack project_track(std::uint32_t track) {
    ProjectedTrack t;
    t.points = track_points_of(track);
    std::size_t n = t.points.size();
    t.pixels.assign(n, {0, 0});
    t.shown.assign(n, 0);
    // A pixel is meaningful only where `shown` is 1, that is, where the engine returned 0; check
    // the flag before using the pixel.
    for (std::size_t i = 0; i < n; ++i) t.shown[i] = engine::point_3d_to_2d(t.points[i].data(), t.pixels[i].data()) == 0;
    t.cyclic = n > 0 && engine::track_is_cyclic(track) == 1;
    return t;
}

// Returns 2 when both ends are shown, otherwise the engine's own code. The callers skip the
// segment on 1 and -1, and for other results take pa and pb as the ends of its visible part.
int visible_segment(const ProjectedTrack &t, std::size_t a, std::size_t b, maths::Pixel &pa, maths::Pixel &pb) {
    if (t.shown[a] && t.shown[b]) {
        // Both ends in front and inside the view: so is all between them.
        pa = t.pixels[a];
        pb = t.pixels[b];
        return 2;
    }
    return engine::edge_3d_to_2d(t.points[a].data(), t.points[b].data(), pa.data(), pb.data());
}

TrackPoints::TrackPoints(SelectionState &selection, WorkspaceTabs &tabs, ActionUndoRedo_Stack &undo,
                         std::uint32_t white_pen, std::uint32_t blue_pen, std::uint32_t red_pen)
    : s_(selection), tabs_(tabs), undo_(undo), edit_(selection), white_(white_pen), blue_(blue_pen), red_(red_pen) {
    // Keeps the address, so the tabs must outlive this object.
    edit_.Tabs = &tabs;
}

// Gives 0 when the selected entity is not a track; callers take 0 as nothing to work on.
std::uint32_t TrackPoints::selected_track() const {
    return s_.CurrSelEntityType == kEntityTrack ? s_.CurrSelEntityHandle : 0;
}

bool TrackPoints::track_point_editing() const {
    return tabs_.Tab == kCamerasTab && selected_track() != 0 && tabs_.is_track_point_sub_mode();
}

void TrackPoints::DrawTrack(int index, std::uint32_t dc) {
    trap("Form1", "DrawTrack", [&] {
        (void)index;
        std::uint32_t track = selected_track();
        if (!track) return;
        ProjectedTrack t = project_track(track);
        std::size_t n = t.points.size();
        if (n == 0) return;
        // Each segment is drawn as far as the camera sees it (in batches of two-point polylines),
        // then a marker for each point in front of the camera.
        std::vector<vxp::point> ends;
        // Room for the most that can be added: n segments when the track is cyclic, two ends each.
        // Four points in a closed track give 4 segments and 8 ends.
        ends.reserve(2 * n);
        auto segment = [&](std::size_t a, std::size_t b) {
            maths::Pixel pa{0, 0}, pb{0, 0};
            int r = visible_segment(t, a, b, pa, pb);
            if (r == 1 || r == -1) return;
            // A line of no length draws no pixel, and the lines are all of one pen, drawn over
            // nothing of their own: one the same as the line before adds nothing either.
            if (pa == pb) return;
            const std::size_t m = ends.size();
            // Compares with the last line kept only, and in the same direction, so the same line
            // met later or drawn backwards is still added.
            if (m >= 2 && ends[m - 2].x == pa[0] && ends[m - 2].y == pa[1] && ends[m - 1].x == pb[0] &&
                ends[m - 1].y == pb[1])
                return;
            ends.push_back({pa[0], pa[1]});
            ends.push_back({pb[0], pb[1]});
        };
        for (std::size_t i = 0; i + 1 < n; ++i) segment(i, i + 1);
        // The test on n keeps a single point from being joined to itself.
        if (n > 1 && t.cyclic) segment(n - 1, 0);
        PenScope pen(dc, white_);
        const std::size_t batch = static_cast<std::size_t>(Wireframe::kBatch);
        // Every polyline has two points, so one array of twos, sized for the largest batch, serves
        // all the calls.
        std::vector<int> counts(std::min(batch, ends.size() / 2), 2);
        // `at` counts ends, not lines, hence the step of two per line. If the batch were 100, 250
        // lines would go out as 100, 100 and 50, starting at ends 0, 200 and 400.
        for (std::size_t at = 0; at < ends.size(); at += 2 * batch) {
            std::size_t lines = std::min(batch, (ends.size() - at) / 2);
            vxp::poly_polyline(dc, ends.data() + at, counts.data(), static_cast<int>(lines));
        }
        // Changed only after all the lines are out, so the markers lie on top of them.
        pen.select(blue_);
        // Points close together share a pixel: a marker drawn again at once where the last one
        // was changes nothing.
        const maths::Pixel *drawn = nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            if (!t.shown[i]) continue;
            const maths::Pixel &p = t.pixels[i];
            if (drawn && *drawn == p) continue;
            drawn = &p;
            vxp::rectangle(dc, p[0] - kMarkerHalf, p[1] - kMarkerHalf, p[0] + kMarkerHalf, p[1] + kMarkerHalf);
        }
    });
}

void TrackPoints::DrawSelectedTrackPts(int index, std::uint32_t dc) {
    trap("Form1", "DrawSelectedTrackPts", [&] {
        (void)index;
        // Must come before the list is read, here and in SelectMultipleTrackPts, because the
        // indexes belong to the track they were chosen on.
        s_.FollowSelectedTrack();
        if (!track_point_editing() || s_.SelTrackPts.empty()) return;
        std::uint32_t track = selected_track();
        PenScope pen(dc, red_);
        for (int i : s_.SelTrackPts) {
            maths::Vec3 p{0, 0, 0};
            engine::track_point(track, i, p.data());
            DrawPoint3D(p, dc, kMarkerHalf);
        }
    });
}

// The hits come out in ascending order. Points that are not shown are passed over, since their
// pixels do not say where they are.
std::vector<int> TrackPoints::band_hits(const BandCorners &c) const {
    std::vector<int> hits;
    std::uint32_t track = selected_track();
    if (!track) return hits;
    ProjectedTrack t = project_track(track);
    for (std::size_t i = 0; i < t.points.size(); ++i)
        if (t.shown[i] && c.contains(t.pixels[i][0], t.pixels[i][1])) hits.push_back(static_cast<int>(i));
    return hits;
}

void TrackPoints::SelectMultipleTrackPts(const BandCorners &band, int keys) {
    trap("Form1", "SelectMultipleTrackPts", [&] {
        s_.FollowSelectedTrack();
        UndoRecord record = undo_.Records.make(kSelectTrkPtsCode);
        auto *action = record->object_as<ActionSelectTrkPts>();
        // Without an action object the selection still changes, but no undo record is pushed.
        if (action) {
            action->Track = selected_track();
            action->SetOldSelTrkPts(s_.SelTrackPts);
        }
        BandCorners c = widened_for_click(band);
        // Ctrl is tested first, so it wins when Shift is held too.
        if (keys & kCtrlKeyMask) AddToTrackPtSelection(c);
        else if (keys & kShiftKeyMask) RemoveFromTrackPtSelection(c);
        else FreshTrackPtSelection(c);
        // Follows the change of the list, since the centre depends on the points now selected.
        ComputeSelTrackPtsAvgCenter();
        if (!action) return;
        action->SetNewSelTrkPts(s_.SelTrackPts);
        undo_.Push(record);
    });
}

// The list is emptied before the band is tested, so a band that catches nothing clears the
// selection.
void TrackPoints::FreshTrackPtSelection(const BandCorners &c) {
    trap("Form1", "FreshTrackPtSelection", [&] {
        s_.SelTrackPts.clear();
        AddToTrackPtSelection(c);
    });
}

// Adds new hits at the end and leaves the present entries in place: 5, 2 with hits 1, 2, 3 becomes
// 5, 2, 1, 3. The list therefore holds no index twice, but need not be in ascending order.
void TrackPoints::AddToTrackPtSelection(const BandCorners &c) {
    trap("Form1", "AddToTrackPtSelection", [&] {
        std::unordered_set<int> present(s_.SelTrackPts.begin(), s_.SelTrackPts.end());
        for (int i : band_hits(c))
            if (present.insert(i).second) s_.SelTrackPts.push_back(i);
    });
}

// The entries that stay keep their order: 5, 2, 1, 3 with hits 2 and 3 leaves 5, 1.
void TrackPoints::RemoveFromTrackPtSelection(const BandCorners &c) {
    trap("Form1", "RemoveFromTrackPtSelection", [&] {
        std::vector<int> hits = band_hits(c);
        if (hits.empty()) return;
        std::unordered_set<int> gone(hits.begin(), hits.end());
        std::erase_if(s_.SelTrackPts, [&gone](int i) { return gone.count(i) != 0; });
    });
}

void TrackPoints::ResetSelection() {
    s_.ClearTrackPoints();
}

// Does nothing unless `track` is the selected one. Indexes are checked against the present point
// count and repeats are dropped, with the order kept: on a track of 6 points, 4, 9, 4, -1, 0
// becomes 4, 0.
void TrackPoints::PutSelection(std::uint32_t track, const std::vector<int> &points) {
    if (!track || track != selected_track()) return;
    int n = engine::track_num_points(track);
    std::vector<int> kept;
    kept.reserve(points.size());
    std::unordered_set<int> seen;
    for (int i : points)
        if (i >= 0 && i < n && seen.insert(i).second) kept.push_back(i);
    s_.SelTrackPts = std::move(kept);
    // Set together with the list, so that the indexes and the track they refer to stay in step.
    s_.SelTrackPtsTrack = track;
    ComputeSelTrackPtsAvgCenter();
}

void ActionSelectTrkPts::SetOldSelTrkPts(const std::vector<int> &points) { OldSelTrkPts = points; }
void ActionSelectTrkPts::SetNewSelTrkPts(const std::vector<int> &points) { NewSelTrkPts = points; }

}  // namespace braxel
