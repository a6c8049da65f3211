#pragma once
// The track dialog's logic: the choice between a circular track, made at once from a number of
// points, and a custom one laid point by point in the viewports after the dialog has closed (the
// custom mode). The model outlives the dialog's window; each showing starts from the design
// values.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/maths.h"

namespace braxel {

// The points of a circular track of `count` points and radius `radius` about the origin in the
// plane z = 0, from (radius, 0, 0) counter-clockwise seen from +z. A count whose points cannot be
// held raises "Out of memory" before anything is made.
std::vector<double> circular_track_points(std::int64_t count, double radius);

class TrackDialog {
public:
    static constexpr std::int64_t kMinPoints = 3, kMaxPoints = 2147483647, kDesignPoints = 8;

    // Set from the choice of Custom (or the Custom command) until the custom drawing ends.
    bool CustomMode = false;

    // The open window's state.
    bool CircularShown = false;          // Frame1 shown, Frame2 hidden
    std::int64_t Value = kDesignPoints;  // updwnNumOfPts
    std::string NumOfPtsText = "8";      // lblNumOfPts
    bool Closed = false;

    // The world's size (the radius is a tenth of it).
    std::function<double()> WorldSize;
    // The first free default name of a track.
    std::function<std::string()> NewTrackName;
    // The new track's node, selection (with the follow-up) and creation record.
    std::function<void(std::uint32_t track)> Created;
    // After the new track is selected: its centre taken again.
    std::function<void()> TrackCreated;

    // A new showing (or a direct Ok): the design values.
    void Form_Load();
    void cmdCircular_Click();
    void cmdCustom_Click();
    // The up-down moved; held within its range.
    void updwnNumOfPts_Change(std::int64_t value);
    // Creates the circular track (reports its own errors); returns its handle (0: none).
    std::uint32_t cmdOk_Click();
};

}  // namespace braxel
