#pragma once
// Welded sets: the engine points of a group that stand at one place, so coincident corners of
// neighbouring polygons move together. The shared list keeps a point -> set map in step with its
// sets, so finding the set of a point costs no scan.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/first_point_index.h"
#include "host/handle_list.h"
#include "host/live_slots.h"
#include "host/point_set_index.h"
#include "geometry/maths.h"

namespace braxel {

// The most sets the shared list holds, and the most related indexes.
constexpr std::int32_t kMaxWeldedSets = 1048575;

// A set holds its points and their owners in its own first cache line while they number five at
// most (a welded corner of a mesh mostly holds three to six): taking a point out or putting it back
// reads and writes that one line. Past five they move to one block of their own.
class alignas(64) WeldedPoints {
public:
    WeldedPoints() = default;
    WeldedPoints(const WeldedPoints &) = delete;
    WeldedPoints &operator=(const WeldedPoints &) = delete;
    ~WeldedPoints() { delete[] spill_; }
    std::int32_t NumOfPts() const { return static_cast<std::int32_t>(count_); }
    // Highest readable index: 4, 8, 12 ... (grows by four as points are added, never shrinks).
    std::int32_t Room() const { return room_; }
    void AddPt(std::uint32_t point, std::uint32_t owner_polygon);
    // Index 1 to NumOfPts gives the entry; indexes up to Room read as left-overs (0 here); others 9.
    std::uint32_t Point(std::int32_t index) const;
    std::uint32_t CorrsPol(std::int32_t index) const;
    // Removes the entry of the point, keeping the order of the rest; True whether it was there or not.
    bool RemovePt(std::uint32_t point);
    // The points in the order they were added; valid until the set next changes.
    std::span<const std::uint32_t> Points() const { return {points(), count_}; }
    // Each point's polygon, entry for entry (0 where the set was built from points alone).
    std::span<const std::uint32_t> Owners() const { return {owners(), count_}; }

private:
    friend class WeldedPointsList;
    friend class FirstPointIndex;
    static constexpr std::uint32_t kInline = 5;
    std::uint32_t *points() { return spill_ ? spill_ : inline_; }
    const std::uint32_t *points() const { return spill_ ? spill_ : inline_; }
    std::uint32_t *owners() { return spill_ ? spill_ + capacity_ : inline_ + kInline; }
    const std::uint32_t *owners() const { return spill_ ? spill_ + capacity_ : inline_ + kInline; }
    // Empty again, room 4 (what a new set reads as); a block it spilled to is kept for reuse.
    void reset();

    // The first line: what taking a point out or putting one in reads.
    std::uint32_t count_ = 0;
    std::int32_t room_ = 4;
    // Points at [0, capacity_) and owners at [capacity_, 2 * capacity_) once past kInline.
    std::uint32_t *spill_ = nullptr;
    // Its place in the list that holds it: a set in a lower place comes first. Its number is
    // counted from the place when someone reads it (kGone once it has left the list).
    static constexpr std::uint32_t kGone = ~std::uint32_t{0};
    std::uint32_t place_ = kGone;
    std::uint32_t capacity_ = kInline;
    // Points at [0, kInline), owners at [kInline, 2 * kInline), while spill_ is null.
    std::uint32_t inline_[2 * kInline] = {};

    // Where the first point stood when it was last read, while the list's search keeps it (kept_);
    // or the set waits in the list's stale ones to be read again (stale_).
    maths::Vec3 first_at_{0, 0, 0};
    std::uint64_t first_hash_ = 0;  // the search's hash of first_at_'s cell, while kept_
    bool kept_ = false, stale_ = false;
};

using WeldedSets = std::vector<std::unique_ptr<WeldedPoints>>;

class WeldedPointsList {
public:
    std::int32_t WeldedPointsCount() const { return static_cast<std::int32_t>(live_.count()); }
    // Set `index`, 1 to the count; others fail with 9. Sets change through the list only.
    const WeldedPoints &Set(std::int32_t index) const;
    // Renewed by every change of the sets (see CappedList::stamp).
    std::uint64_t stamp() const { return stamp_; }
    // The lowest index of a set holding the point; 0 when none does (also after ForgetSets).
    std::int32_t FindWeldedPointsOf(std::uint32_t point) const;
    // Removes set n, closing the gap (later sets move down one index).
    void RemoveWeldedPointsAt(std::int32_t n);
    // Removes every empty set, the others keeping their order: what removing each as it emptied
    // would leave.
    void RemoveEmptySets();
    // Each point leaves its lowest set (a point in none is passed over); the emptied sets are then
    // removed, the others keeping their order.
    void RemovePoints(const std::vector<std::uint32_t> &points);
    // Each point, in order, at its position in `xyz` (three doubles a point, read just before),
    // joins the lowest set whose first point lies within 1e-9 on every axis (strictly), or a new
    // set, with its owner.
    void AddPointsNear(const std::vector<std::uint32_t> &points, const std::vector<std::uint32_t> &owners,
                       const std::vector<double> &xyz);
    // AddPointsNear, giving then what SetsOf(points) gives, mostly from the sets the points joined
    // instead of looking each point up again.
    std::vector<std::int32_t> AddPointsNearAndFindSets(const std::vector<std::uint32_t> &points,
                                                       const std::vector<std::uint32_t> &owners,
                                                       const std::vector<double> &xyz);
    // RemovePoints(leaving), then RemovePoints(returning) with the point table's entries of those
    // kept where they stand (naming no set), so that PutBackPoints finds each again without a search.
    void TakeOutPoints(const std::vector<std::uint32_t> &leaving, const std::vector<std::uint32_t> &returning);
    // AddPointsNearAndFindSets; the points the last TakeOutPoints kept, given again in the same
    // order, go back into their kept entries (any other point is looked up as usual).
    std::vector<std::int32_t> PutBackPoints(const std::vector<std::uint32_t> &points, const std::vector<std::uint32_t> &owners,
                                            const std::vector<double> &xyz);
    // The sets holding the points, each once, in the order the points first meet them (a point in
    // no set is passed over).
    std::vector<std::int32_t> SetsOf(const std::vector<std::uint32_t> &points) const;
    // Appends a new empty set; past the capacity the subscript error (9) and nothing changes.
    std::int32_t AppendSet();
    void AddPtToSet(std::int32_t index, std::uint32_t point, std::uint32_t owner_polygon);
    // The same for a point standing at `at`, read from the engine just before.
    void AddPtToSet(std::int32_t index, std::uint32_t point, std::uint32_t owner_polygon, const maths::Vec3 &at);
    void RemovePtFromSet(std::int32_t index, std::uint32_t point);

    // The search of the lowest set whose first point lies within 1e-9 of a place. The positions of
    // the sets' first points are kept between searches, together with the engine's count of
    // position changes (VORNIX_point_get_position_change_count) when they were read. ReadyToSearch
    // reads again only the sets whose first point changed since, unless the count moved by other
    // calls than those the list was told of (NoteOwnMoves): then it reads every set's first point.
    void ReadyToSearch();
    // The lowest index of a set whose first point lies within 1e-9 of p on every axis (strictly); 0
    // when none. Right after ReadyToSearch, with only the list's own changes in between.
    std::int32_t FindSetNear(const maths::Vec3 &p) const;
    // The caller's engine calls since it read the count `count_before` changed the position of no
    // point but `points`, and freed none but those: the kept positions stay good, and the sets whose
    // first point is listed are read again at the next search. A point that stands first in no set
    // may be left out: no search reads where it stands.
    void NoteOwnMoves(std::uint64_t count_before, const std::vector<std::uint32_t> &points);
    // Swaps in sets built aside (the old sets are released, and those ForgetSets kept).
    void Replace(WeldedSets sets);
    // The list reads as empty (what the weld command's builder leaves). The sets are kept until the
    // next Replace: releasing a large group's sets costs the weld as much as grouping its points.
    void ForgetSets();
    // Each set's first point, set for set (0 for an empty set).
    std::vector<std::uint32_t> FirstPoints() const;
    // How many sets hold no point.
    std::size_t EmptySetCount() const { return emptied_; }

private:
    WeldedPoints &set(std::int32_t index);
    std::int32_t number_of(const WeldedPoints &s) const { return number_at(s.place_); }
    std::int32_t number_at(std::size_t place) const { return static_cast<std::int32_t>(live_.rank(place)); }
    void map_set(WeldedPoints &s);
    WeldedPoints &append_set();
    // Gives the place of the point's lowest set after it.
    // `slot`: where the point's entry was kept (PointSetIndex::kNowhere: looked up); `looked`: where
    // the search for `at` looked, when it was searched for.
    std::uint32_t add_point(WeldedPoints &s, std::uint32_t point, std::uint32_t owner_polygon, const maths::Vec3 &at,
                            std::size_t slot = PointSetIndex::kNowhere, const FirstPointIndex::Looked *looked = nullptr);
    // AddPointsNear, the place of each point's lowest set after its add appended to `lowest` when
    // given; point n goes into the entry kept at slots[n] when given.
    void add_points_near(const std::vector<std::uint32_t> &points, const std::vector<std::uint32_t> &owners,
                         const std::vector<double> &xyz, std::vector<std::uint32_t> *lowest,
                         const std::vector<std::size_t> *slots = nullptr);
    // AddPointsNearAndFindSets, with the kept slots when given.
    std::vector<std::int32_t> add_and_find(const std::vector<std::uint32_t> &points, const std::vector<std::uint32_t> &owners,
                                           const std::vector<double> &xyz, const std::vector<std::size_t> *slots);
    // The sets at the places, each once, in the order given, as numbers (PointSetIndex::kNoSet is
    // passed over).
    std::vector<std::int32_t> numbers_once(const std::vector<std::uint32_t> &places) const;
    // Each point leaves its lowest set, its entry out of the point table (the emptied sets stay).
    void take_out(const std::vector<std::uint32_t> &points);
    // The point leaves the set; its entry in where_ is the caller's.
    void take_point(WeldedPoints &s, std::uint32_t point);
    // The set leaves the list, its place a hole; the set is kept for a later AppendSet.
    void drop_set(std::unique_ptr<WeldedPoints> &at);
    // Releases the spare sets past a bound (none may be named by the list of emptied sets).
    void trim_spare();
    // Packs the live sets together once the holes outnumber them, so a long run of commands keeps
    // the list's walks and its tree as short as its sets.
    void pack_when_sparse();
    // The set's first point changed (or the set emptied): out of the search, and to be read again
    // when it still has points.
    void first_changed(WeldedPoints &s);
    // Forgets every kept position (the next search reads them all).
    void drop_kept();

    // The sets by place; a removed set leaves an empty place until the list is packed.
    WeldedSets sets_;
    // Which places hold a set: a set's number is its rank among them.
    LiveSlots live_;
    // Each point's lowest set, by its place; removing sets renumbers no point (packing them does).
    PointSetIndex where_;
    WeldedSets forgotten_;
    // Removed sets, emptied, for AppendSet to take again instead of allocating.
    WeldedSets spare_;
    // How many sets hold no point, and every set that emptied (or was appended) since the last
    // RemoveEmptySets; it may list a set that filled again, or twice.
    std::size_t emptied_ = 0;
    std::vector<WeldedPoints *> emptied_sets_;
    // The entries TakeOutPoints kept, point by point, as of the point table's layout `kept_layout_`.
    std::vector<std::size_t> kept_slots_;
    std::uint64_t kept_layout_ = 0;
    // The round of the last SetsOf pass, and by place the round of the last pass that met each set.
    mutable std::uint32_t round_ = 0;
    mutable std::vector<std::uint32_t> met_;
    // The search's kept positions: exact while `exact_`, as of the engine's count `seen_`.
    FirstPointIndex near_;
    std::vector<WeldedPoints *> stale_;
    bool exact_ = false;
    std::uint64_t seen_ = 0;
    // A point was put in a second set: a point's lowest set no longer tells every set it is first
    // in, so own moves cannot be followed set by set (until the next Replace).
    bool doubled_ = false;
    std::uint64_t stamp_ = next_change_stamp();
};

// The points of the sets named by `indexes`, set by set.
std::vector<std::vector<std::uint32_t>> points_of_sets(const WeldedPointsList &list, const IndexList &indexes);

// The octant bucket (1 to 8, the grouping order) of a point about a centre.
int octant_bucket(const maths::Vec3 &p, const maths::Vec3 &centre);

// Rebuilds the list for the group's polygons: exactly equal points form one set; sets come in
// bucket order, then in the order the points are met. Built aside: a failure leaves the old list.
void BuildWeldedPointsList(WeldedPointsList &list, std::uint32_t group);
// Groups the points 1 to `number` of the list into new sets appended to `sets` (count in
// `set_count`) and leaves the shared list reading as empty.
void BuildWeldedPointsFromPts(WeldedPointsList &list, const HandleList &points, std::int32_t number, WeldedSets &sets,
                              std::int32_t &set_count, const maths::Vec3 &centre);
// Each point of the polygon joins the first set whose first point lies within 1e-9 on every axis,
// or a new set.
void AddPolToWeldedPoints(WeldedPointsList &list, std::uint32_t polygon);
// The same for each polygon in order, each set's first point read once and found through an index
// of 1e-9 cells, so a command over many polygons costs no scan of the sets per point.
void AddPolsToWeldedPoints(WeldedPointsList &list, const std::vector<std::uint32_t> &polygons);
// Each point of the polygon leaves its set; sets left empty are removed.
void RemovePolFromWeldedPoints(WeldedPointsList &list, std::uint32_t polygon);
// The same for each polygon in order, the emptied sets removed once at the end (same order).
void RemovePolsFromWeldedPoints(WeldedPointsList &list, const std::vector<std::uint32_t> &polygons);
// The sets touched by the selected polygons, each once, in the order the polygons' points first
// touch them; none without a selected polygon. Built aside: a failure leaves the list as it was.
void UpdateSelPolsRelatedPtsArray(const WeldedPointsList &list, const HandleList &selected_polygons, IndexList &related);

}  // namespace braxel
