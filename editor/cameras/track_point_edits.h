#pragma once
// Inserting and deleting points of the selected track in the point sub-mode: the Insert toggle's
// hover test over the track's segments and its click, and Delete of the selected points. Neither
// edit can be undone: each clears the history after the user accepts message 42 (the insertion
// asks only when there is something to undo), and marks the world changed. A deletion that would
// leave the track fewer than two points is refused with a box before anything is asked.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/maths.h"

namespace braxel {

class TrackPoints;
class ActionUndoRedo_Stack;

// The place the hover test found: after which point, and where in the world.
struct TrackInsertPlace {
    bool possible = false;
    std::uint32_t track = 0;  // the track it was found on (0: none)
    int after = 0;
    maths::Vec3 location{0, 0, 0};
};

// The hover test's geometry on the screen: whether the pixel m is near the visible part A-B of a
// segment (within `tolerance` of the line and inside the ellipse about A and B), and where the foot
// F of the perpendicular lies. A part of zero length is never near.
bool near_visible_segment(const maths::Pixel &m, const maths::Pixel &a, const maths::Pixel &b, int tolerance,
                          maths::Pixel &foot);

// The point of segment p1-p2 nearest the line through r0 along rd (clamped to the segment).
maths::Vec3 segment_point_nearest_line(const maths::Vec3 &p1, const maths::Vec3 &p2, const maths::Vec3 &r0,
                                       const maths::Vec3 &rd);

// The points of a track (`count`, three doubles each) with the ones at `doomed` taken out, into
// `kept` (grown as needed, never shrunk), in the same order; indexes out of range or listed twice
// are ignored. Returns how many are left; `gone` is scratch for a list not in ascending order.
std::size_t without_points(const double *xyz, std::size_t count, const std::vector<int> &doomed,
                           std::vector<double> &kept, std::vector<std::uint32_t> &gone);

class TrackPointEdits {
public:
    static constexpr int kInsertTrackPtTolerance = 2;

    TrackPointEdits(TrackPoints &points, ActionUndoRedo_Stack &undo) : points_(points), undo_(undo) {}

    // Message 42 (Yes 6, No 7, Cancel 2 as the box answers); none: Yes.
    std::function<int()> AskClearHistory;
    // The viewports' cursor by name ("Cross hair", "Pointer").
    std::function<void(const std::string &)> SetMousePtr;
    // The tool mode chosen by the toggle (Select).
    std::function<void(int)> SetToolMode;
    // Every viewport drawn again.
    std::function<void()> RepaintAll;

    bool InsertPressed = false;  // the toggle tlbrBtnInsert
    TrackInsertPlace Place;

    // Whether the toggle's mode holds: track-point editing and the toggle pressed.
    bool inserting() const;

    void tlbrBtnInsert_ButtonClick(bool pressed);
    void MonitorInsertTrackPoint(int button, float x, float y);
    void InsertTrackPt();
    void cmdTrkPtDelete_Click();
    // The selected indexes, highest first.
    std::vector<int> GetTrkPtSelIndxesInDescendingOrder() const;

    // The hover state forgotten (another track chosen, points deleted, the world gone).
    void ForgetPlace() { Place = {}; }

private:
    bool accepted();
    // The deletion's buffers, kept so that a large track is not laid out afresh each time.
    std::vector<double> kept_;
    std::vector<std::uint32_t> gone_;
    TrackPoints &points_;
    ActionUndoRedo_Stack &undo_;
};

}  // namespace braxel
