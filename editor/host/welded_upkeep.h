#pragma once
// The welded sets' upkeep over points a command has walked already: a command that takes its
// polygons' points out of their sets, changes them and puts them back walks the polygons once and
// reads the positions in one engine call, where the polygon procedures (host/welded_points.h) walk
// them again and read each point.
#include <cstdint>
#include <vector>

#include "geometry/maths.h"
#include "host/welded_points.h"

namespace braxel {

// The points of a list of polygons, polygon by polygon in their order: polygon i owns the points
// from `starts[i]` to `starts[i + 1]`; `owners` gives each point's polygon.
struct WalkedPolygons {
    WalkedPolygons() = default;
    // Walked two engine calls a point.
    explicit WalkedPolygons(const std::vector<std::uint32_t> &polygons);
    // The same in one engine call for the whole list; walked as above when the engine refuses it.
    static WalkedPolygons Listed(const std::vector<std::uint32_t> &polygons);
    std::vector<std::uint32_t> points, owners;
    std::vector<std::size_t> starts;
};

// Whether a polygon comes twice in the list (a command that reads every position first and writes
// them after would not see the first pass's writes in the second).
bool AnyPolygonTwice(const std::vector<std::uint32_t> &polygons);

// The positions of the points, three doubles each, read in one call (point by point when the
// engine refuses the list).
void ReadPositions(const std::vector<std::uint32_t> &points, std::vector<double> &xyz);

// BuildWeldedPointsFromPts over all the points, at the positions given (read just before).
void BuildWeldedPointsAt(WeldedPointsList &list, const std::vector<std::uint32_t> &points, const std::vector<double> &xyz,
                         WeldedSets &sets, std::int32_t &set_count, const maths::Vec3 &centre);

// The sets BuildWeldedPointsAt makes, as flat lists in place of set objects: a weld of a large
// selection makes tens of thousands of sets that live for one command. Set s (from 0) holds the
// points at the indexes members[starts[s]] to members[starts[s + 1] - 1] of the list grouped, in
// the order the set object would hold them.
struct GroupedPoints {
    std::vector<std::uint32_t> members, starts;
    std::size_t size() const { return starts.empty() ? 0 : starts.size() - 1; }
};

// Groups the points standing at `xyz` (three doubles a point) as BuildWeldedPointsAt does and, as it
// does, leaves the shared list reading as empty.
void GroupWeldedPointsAt(WeldedPointsList &list, const std::vector<double> &xyz, const maths::Vec3 &centre,
                         GroupedPoints &groups);

// Each point leaves its lowest set; the emptied sets are removed once at the end, the others keeping
// their order (RemovePolsFromWeldedPoints on the points' polygons).
void RemovePointsFromWeldedPoints(WeldedPointsList &list, const std::vector<std::uint32_t> &points);
// Each point, in order, at its position in `xyz`, joins the lowest set whose first point lies within
// 1e-9 on every axis, or a new set, with its owner (AddPolsToWeldedPoints on the points' polygons).
void AddPointsToWeldedPoints(WeldedPointsList &list, const std::vector<std::uint32_t> &points,
                             const std::vector<std::uint32_t> &owners, const std::vector<double> &xyz);

}  // namespace braxel
