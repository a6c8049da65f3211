#pragma once
// Smooth lighting of the selected polygons: each point takes the mean of the planes of the
// selected polygons that meet at exactly its position within a threshold angle of its own; Clear
// All gives each point its own polygon's plane again. Neither is recorded for undo; both count as
// an unsaved change. The threshold angle is stepped by the up-down beside its label.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/maths.h"

namespace braxel {

class EditorDocument;
class SelectionState;
class StatusServices;

// One point of a listed polygon, with its owner.
struct PointOfPolygon {
    std::uint32_t Point = 0;
    std::uint32_t CorrsPol = 0;
};
// The points at one exact position (+0 and -0 are one position; a NaN coordinate matches nothing).
using CoincidentSet = std::vector<PointOfPolygon>;

// One set for each distinct position among the points of the polygons. The sets come in the order
// of the eight octant buckets about `centre`, then in the order their first point is met (polygons
// in list order, points in the engine's order); a set's points in that same order.
std::vector<CoincidentSet> BuildWeldedPtsOfPols(const std::vector<std::uint32_t> &polygons, const maths::Vec3 &centre);

// Each point of the polygons takes the mean of the planes (those with a non-zero normal) of the
// entries of its set whose normal is within `threshold` degrees of its own polygon's (its own
// included). A point whose mean took no plane keeps its normal; a zero mean is refused by the
// engine, which keeps the point's normal too.
void SmoothLight(const std::vector<std::uint32_t> &polygons, const maths::Vec3 &centre, double threshold);
// Each point of the polygons takes its own polygon's plane normal.
void ClearSmoothing(const std::vector<std::uint32_t> &polygons);

// The angle text after one step of the up-down (`value` +1 or -1; 0 changes nothing): 1, 2 with
// Shift (which wins), 0.5 with Alt, kept within 0 to 180.
std::string StepSmoothAngle(const std::string &angle, int value, bool shift, bool alt);

// The smoothing group's handlers.
class SmoothCommands {
public:
    SmoothCommands(EditorDocument &doc, SelectionState &selection, StatusServices &status)
        : doc_(doc), selection_(selection), status_(status) {}

    // The caption of lblSmoothAng and the Tag of updwnSmoothLight: always the same text.
    std::string AngleText = "45";

    void cmdSmoothLight_Click();
    void cmdSmoothClearAll_Click();
    // The up-down's Change with its Value; true when the label and tag took a new text (the
    // caller then puts Value back to 0, whose own Change ends here).
    bool updwnSmoothLight_Change(int value, bool shift, bool alt);

private:
    template <class F>
    void on_selected(F &&work);

    EditorDocument &doc_;
    SelectionState &selection_;
    StatusServices &status_;
};

}  // namespace braxel
