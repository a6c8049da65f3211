#pragma once
// Laying a custom track point by point: while the custom mode is on, a left or middle release of
// the Select tool lays a point where the view ray meets the first polygon, a right release finishes
// (asking whether the track is cyclic) and creates the track, Escape abandons it, Backspace takes
// back the last point. The points laid so far are drawn in every viewport.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/maths.h"

namespace braxel {

class TrackDialog;
class CamMenu;

class CustomTrack {
public:
    static constexpr int kMissesBeforeMessage = 3;

    CustomTrack(TrackDialog &dialog, CamMenu &menu, std::uint32_t white_pen, std::uint32_t red_pen)
        : dialog_(dialog), menu_(menu), white_(white_pen), red_(red_pen) {}

    std::vector<maths::Vec3> CustomTrkPts;  // the laid points
    int EmptySpaceClickCount = 0;

    // The drawing is on (the dialog's custom mode).
    bool active() const;
    int NumOfCustomTrkPts() const { return static_cast<int>(CustomTrkPts.size()); }

    // Whether the Select tool is the active one.
    std::function<bool()> SelectToolActive;
    // The viewports' cursor by name, and every viewport drawn again.
    std::function<void(const std::string &)> SetMousePtr;
    std::function<void()> RepaintAll;
    // The new track's centre taken again once it is selected.
    std::function<void()> UpdateTrackCenter;

    void CreateCustomTrack(int button, float x, float y);
    void ResetCustomTrk();
    void DrawCustomTrk(int index, std::uint32_t dc);
    // Backspace: the last point taken back.
    void DropLastPoint();

private:
    void finish();

    TrackDialog &dialog_;
    CamMenu &menu_;
    std::uint32_t white_, red_;
};

}  // namespace braxel
