#include "host/welded_points.h"
#include "host/welded_upkeep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/entity_calls.h"
#include "engine/gizmo_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"

namespace braxel {

void WeldedPoints::AddPt(std::uint32_t point, std::uint32_t owner_polygon) {
    points_.push_back(point);
    owners_.push_back(owner_polygon);
    while (NumOfPts() > room_) room_ += 4;
}

std::uint32_t WeldedPoints::Point(std::int32_t index) const {
    if (index < 0 || index > room_) raise_subscript();
    return index >= 1 && index <= NumOfPts() ? points_[static_cast<std::size_t>(index - 1)] : 0;
}

std::uint32_t WeldedPoints::CorrsPol(std::int32_t index) const {
    if (index < 0 || index > room_) raise_subscript();
    return index >= 1 && index <= NumOfPts() ? owners_[static_cast<std::size_t>(index - 1)] : 0;
}

bool WeldedPoints::RemovePt(std::uint32_t point) {
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (points_[i] == point) {
            points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(i));
            owners_.erase(owners_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    return true;
}

const WeldedPoints &WeldedPointsList::Set(std::int32_t index) const {
    if (index < 1 || index > WeldedPointsCount()) raise_subscript();
    return *sets_[static_cast<std::size_t>(index - 1)];
}

WeldedPoints &WeldedPointsList::set(std::int32_t index) {
    if (index < 1 || index > WeldedPointsCount()) raise_subscript();
    return *sets_[static_cast<std::size_t>(index - 1)];
}

std::int32_t WeldedPointsList::FindWeldedPointsOf(std::uint32_t point) const {
    const WeldedPoints *s = where_.find(point);
    return s ? s->index_ : 0;
}

void WeldedPointsList::renumber(std::int32_t first) {
    for (std::size_t i = static_cast<std::size_t>(first > 0 ? first - 1 : 0); i < sets_.size(); ++i)
        sets_[i]->index_ = static_cast<std::int32_t>(i + 1);
}

void WeldedPointsList::map_set(std::int32_t index) {
    WeldedPoints *s = &set(index);
    for (std::uint32_t p : s->Points()) {
        bool fresh = false;
        WeldedPoints *&at = where_.emplace(p, fresh);
        if (!fresh) doubled_ = true;
        if (fresh || at->index_ > index) at = s;
    }
}

void WeldedPointsList::first_changed(WeldedPoints &s) {
    if (!exact_) return;
    if (s.kept_) near_.remove(&s, s.first_at_);
    s.kept_ = false;
    if (!s.stale_ && s.NumOfPts() != 0) {
        s.stale_ = true;
        stale_.push_back(&s);
    }
}

void WeldedPointsList::drop_kept() {
    near_.clear();
    stale_.clear();
    exact_ = false;
}

void WeldedPointsList::RemoveWeldedPointsAt(std::int32_t n) {
    Set(n);  // checks the index
    WeldedPoints &leaving = *sets_[static_cast<std::size_t>(n - 1)];
    if (exact_ && leaving.kept_) near_.remove(&leaving, leaving.first_at_);
    if (exact_ && leaving.stale_) std::erase(stale_, &leaving);
    std::unique_ptr<WeldedPoints> gone = std::move(sets_[static_cast<std::size_t>(n - 1)]);
    sets_.erase(sets_.begin() + (n - 1));
    firsts_.erase(firsts_.begin() + (n - 1));
    if (gone->NumOfPts() == 0) --emptied_;
    renumber(n);
    for (std::uint32_t p : gone->Points())
        if (where_.find(p) == gone.get()) where_.erase(p);
    stamp_ = next_change_stamp();
}

void WeldedPointsList::RemoveEmptySets() {
    if (emptied_ == 0) return;
    emptied_ = 0;
    // Only a set whose first point reads 0 can be empty: the sets themselves are read only there.
    auto empty = [&](std::size_t i) { return firsts_[i] == 0 && sets_[i]->NumOfPts() == 0; };
    std::size_t first_gone = 0;
    while (first_gone < sets_.size() && !empty(first_gone)) ++first_gone;
    if (first_gone == sets_.size()) return;
    // An emptied set has left the search already; it may still wait among the stale ones.
    if (exact_) std::erase_if(stale_, [](const WeldedPoints *s) { return s->NumOfPts() == 0; });
    std::size_t kept = first_gone;
    for (std::size_t i = first_gone; i < sets_.size(); ++i) {
        if (empty(i)) continue;
        if (kept != i) {
            sets_[kept] = std::move(sets_[i]);
            firsts_[kept] = firsts_[i];
        }
        ++kept;
    }
    // An empty set holds no point, so no point names it.
    sets_.resize(kept);
    firsts_.resize(kept);
    renumber(static_cast<std::int32_t>(first_gone + 1));
    stamp_ = next_change_stamp();
}

std::int32_t WeldedPointsList::AppendSet() {
    if (WeldedPointsCount() >= kMaxWeldedSets) raise_subscript();
    sets_.push_back(std::make_unique<WeldedPoints>());
    sets_.back()->index_ = WeldedPointsCount();
    firsts_.push_back(0);
    ++emptied_;
    stamp_ = next_change_stamp();
    return WeldedPointsCount();
}

void WeldedPointsList::AddPtToSet(std::int32_t index, std::uint32_t point, std::uint32_t owner_polygon) {
    WeldedPoints *s = &set(index);
    const bool first = s->NumOfPts() == 0;
    AddPtToSet(index, point, owner_polygon, {0, 0, 0});
    if (first) first_changed(*s);  // where it stands is read at the next search
}

void WeldedPointsList::AddPtToSet(std::int32_t index, std::uint32_t point, std::uint32_t owner_polygon,
                                  const maths::Vec3 &at) {
    WeldedPoints *s = &set(index);
    if (s->NumOfPts() == 0) {
        firsts_[static_cast<std::size_t>(index - 1)] = point;
        --emptied_;
        if (exact_ && !s->stale_) {
            s->first_at_ = at;
            s->kept_ = true;
            near_.add(s, at);
        }
    }
    s->AddPt(point, owner_polygon);
    bool fresh = false;
    WeldedPoints *&in = where_.emplace(point, fresh);
    if (!fresh) doubled_ = true;
    if (fresh || in->index_ > index) in = s;
    stamp_ = next_change_stamp();
}

void WeldedPointsList::RemovePtFromSet(std::int32_t index, std::uint32_t point) {
    WeldedPoints *s = &set(index);
    std::int32_t had = s->NumOfPts();
    const bool was_first = had != 0 && s->points_.front() == point;
    s->RemovePt(point);
    if (had != 0 && s->NumOfPts() == 0) ++emptied_;
    firsts_[static_cast<std::size_t>(index - 1)] = s->NumOfPts() ? s->Points().front() : 0;
    if (was_first) first_changed(*s);
    if (where_.find(point) == s) where_.erase(point);
    stamp_ = next_change_stamp();
}

void WeldedPointsList::Replace(WeldedSets sets) {
    drop_kept();
    doubled_ = false;
    sets_ = std::move(sets);
    forgotten_.clear();
    renumber(1);
    where_.clear();
    std::size_t points = 0;
    for (const auto &s : sets_) points += s->points_.size();
    where_.reserve(points);
    firsts_.assign(sets_.size(), 0);
    emptied_ = 0;
    for (std::int32_t i = 1; i <= WeldedPointsCount(); ++i) {
        map_set(i);
        const WeldedPoints &s = Set(i);
        if (s.NumOfPts() == 0) ++emptied_;
        else firsts_[static_cast<std::size_t>(i - 1)] = s.Points().front();
    }
    stamp_ = next_change_stamp();
}

void WeldedPointsList::ForgetSets() {
    drop_kept();
    doubled_ = false;
    if (forgotten_.empty()) forgotten_.swap(sets_);
    else sets_.clear();
    where_.clear();
    firsts_.clear();
    emptied_ = 0;
    stamp_ = next_change_stamp();
}

std::vector<std::vector<std::uint32_t>> points_of_sets(const WeldedPointsList &list, const IndexList &indexes) {
    std::vector<std::vector<std::uint32_t>> out;
    out.reserve(indexes.items().size());
    for (std::int32_t i : indexes.items()) out.push_back(list.Set(i).Points());
    return out;
}

int octant_bucket(const maths::Vec3 &p, const maths::Vec3 &c) {
    bool gx = p[0] > c[0], gy = p[1] > c[1], gz = p[2] > c[2];
    // Grouping order: (x, y) greater/not in the order gg, ng, nn, gn; z greater first.
    int quarter = gy ? (gx ? 0 : 1) : (gx ? 3 : 2);
    return (gz ? 1 : 5) + quarter;
}

namespace {

struct Entry {
    std::uint32_t point;
    maths::Vec3 xyz;
    std::uint32_t owner;  // the point's polygon, 0 when not known
};

// Exact coordinates as a key: +0 and -0 are one key; NaN is never a key.
struct Key {
    std::array<std::uint64_t, 3> bits;
    bool operator==(const Key &) const = default;
};
struct KeyHash {
    std::size_t operator()(const Key &k) const {
        std::uint64_t h = k.bits[0] * 0x9E3779B97F4A7C15ull;
        h ^= k.bits[1] + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= k.bits[2] + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
};
bool make_key(const maths::Vec3 &p, Key &key) {
    for (int i = 0; i < 3; ++i) {
        if (std::isnan(p[static_cast<std::size_t>(i)])) return false;
        double v = p[static_cast<std::size_t>(i)] + 0.0;  // -0 becomes +0
        std::memcpy(&key.bits[static_cast<std::size_t>(i)], &v, sizeof v);
    }
    return true;
}

// The sets met so far by their exact position. One open-addressed table (linear probing, at most
// half full): a group's points are grouped with one probe of one cache line each, and no node is
// allocated per position.
class SetsByPosition {
public:
    // The set at the key, or where to put one (nullptr) when the key is new.
    WeldedPoints *&at(const Key &key) {
        if (2 * (live_ + 1) > slots_.size()) grow();
        std::size_t i = slot_of(key, slots_.size());
        while (slots_[i].set && !(slots_[i].key == key)) i = (i + 1) & (slots_.size() - 1);
        if (!slots_[i].set) {
            slots_[i].key = key;
            ++live_;
        }
        return slots_[i].set;
    }

private:
    struct Slot {
        Key key{};
        WeldedPoints *set = nullptr;  // nullptr: an empty slot
    };
    // The key's hash with every bit mixed into the low ones the table uses: round coordinates have
    // long runs of zero low bits, which a multiply alone leaves in the low bits of the hash.
    static std::size_t slot_of(const Key &key, std::size_t size) {
        std::uint64_t x = KeyHash{}(key);
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        x ^= x >> 31;
        return static_cast<std::size_t>(x) & (size - 1);
    }
    void grow() {
        std::vector<Slot> old(slots_.empty() ? 1024 : 2 * slots_.size());
        old.swap(slots_);
        for (const Slot &s : old) {
            if (!s.set) continue;
            std::size_t i = slot_of(s.key, slots_.size());
            while (slots_[i].set) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = s;
        }
    }
    std::vector<Slot> slots_;
    std::size_t live_ = 0;
};

// Groups the bucketed entries into sets appended by `add_set`, which returns the new set.
template <class AddSet>
void group_buckets(const std::array<std::vector<Entry>, 8> &buckets, AddSet add_set) {
    SetsByPosition at;
    for (const auto &bucket : buckets)
        for (const Entry &e : bucket) {
            Key key{};
            if (!make_key(e.xyz, key)) {
                add_set()->AddPt(e.point, e.owner);
                continue;
            }
            WeldedPoints *&set = at.at(key);
            if (!set) set = add_set();
            set->AddPt(e.point, e.owner);
        }
}

void bucket_point(std::array<std::vector<Entry>, 8> &buckets, std::uint32_t point, const maths::Vec3 &centre,
                  std::uint32_t owner) {
    Entry e{point, {0, 0, 0}, owner};
    engine::point_xyz(point, e.xyz.data());
    buckets[static_cast<std::size_t>(octant_bucket(e.xyz, centre) - 1)].push_back(e);
}

}  // namespace

void BuildWeldedPointsList(WeldedPointsList &list, std::uint32_t group) {
    maths::Vec3 centre{0, 0, 0};
    engine::group_location(group, centre.data());
    std::array<std::vector<Entry>, 8> buckets;
    for (std::uint32_t poly = engine::group_first_polygon(group); poly; poly = engine::group_next_polygon(group, poly))
        for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt))
            bucket_point(buckets, pt, centre, poly);
    WeldedSets sets;
    group_buckets(buckets, [&] {
        if (static_cast<std::int32_t>(sets.size()) >= kMaxWeldedSets) raise_subscript();
        sets.push_back(std::make_unique<WeldedPoints>());
        return sets.back().get();
    });
    list.Replace(std::move(sets));
}

void BuildWeldedPointsFromPts(WeldedPointsList &list, const HandleList &points, std::int32_t number, WeldedSets &sets,
                              std::int32_t &set_count, const maths::Vec3 &centre) {
    list.ForgetSets();
    if (number > points.count()) raise_subscript();
    std::vector<std::uint32_t> used(points.items().begin(), points.items().begin() + std::max(number, 0));
    std::vector<double> xyz;
    ReadPositions(used, xyz);
    BuildWeldedPointsAt(list, used, xyz, sets, set_count, centre);
}

void BuildWeldedPointsAt(WeldedPointsList &list, const std::vector<std::uint32_t> &points, const std::vector<double> &xyz,
                         WeldedSets &sets, std::int32_t &set_count, const maths::Vec3 &centre) {
    list.ForgetSets();
    std::array<std::vector<Entry>, 8> buckets;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Entry e{points[i], {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]}, 0};
        buckets[static_cast<std::size_t>(octant_bucket(e.xyz, centre) - 1)].push_back(e);
    }
    sets.resize(static_cast<std::size_t>(set_count));
    group_buckets(buckets, [&] {
        sets.push_back(std::make_unique<WeldedPoints>());
        ++set_count;
        return sets.back().get();
    });
}

namespace {

// The positions of the points, read in one call (point by point when the engine refuses the list:
// a point it cannot read stands at the origin).
void read_first_points(const std::vector<std::uint32_t> &points, std::vector<double> &xyz) {
    if (engine::points_xyz(points, xyz) >= 0 && xyz.size() >= 3 * points.size()) return;
    xyz.assign(3 * points.size(), 0.0);
    for (std::size_t n = 0; n < points.size(); ++n) engine::point_xyz(points[n], &xyz[3 * n]);
}

}  // namespace

void WeldedPointsList::ReadyToSearch() {
    const std::uint64_t now = engine::point_position_change_count();
    // Kept between calls: a fresh buffer for a big list costs more in new pages than the read.
    thread_local std::vector<std::uint32_t> points;
    thread_local std::vector<double> xyz;
    std::vector<WeldedPoints *> reading;
    if (exact_ && now == seen_ && now != 0) {
        reading.swap(stale_);
    } else {
        near_.clear();
        stale_.clear();
        near_.reserve(sets_.size());
        for (const auto &s : sets_) {
            s->kept_ = s->stale_ = false;
            reading.push_back(s.get());
        }
    }
    points.clear();
    for (WeldedPoints *s : reading) s->stale_ = false;
    // An emptied set is not searched; a set given a first point since it went stale is kept already.
    std::erase_if(reading, [](const WeldedPoints *s) { return s->NumOfPts() == 0 || s->kept_; });
    for (const WeldedPoints *s : reading) points.push_back(s->points_.front());
    read_first_points(points, xyz);
    for (std::size_t n = 0; n < reading.size(); ++n) {
        WeldedPoints &s = *reading[n];
        s.stale_ = false;
        s.kept_ = true;
        s.first_at_ = {xyz[3 * n], xyz[3 * n + 1], xyz[3 * n + 2]};
        near_.add(&s, s.first_at_);
    }
    exact_ = true;
    seen_ = now;
}

std::int32_t WeldedPointsList::FindSetNear(const maths::Vec3 &p) const {
    const WeldedPoints *s = near_.find(p);
    return s ? s->index_ : 0;
}

void WeldedPointsList::NoteOwnMoves(std::uint64_t count_before, const std::vector<std::uint32_t> &points) {
    if (!exact_) return;
    if (count_before != seen_ || count_before == 0 || doubled_) {
        drop_kept();
        return;
    }
    seen_ = engine::point_position_change_count();
    for (std::uint32_t pt : points)
        if (WeldedPoints *s = where_.find(pt); s && s->points_.front() == pt) first_changed(*s);
}

WalkedPolygons::WalkedPolygons(const std::vector<std::uint32_t> &polygons) {
    starts.reserve(polygons.size() + 1);
    points.reserve(4 * polygons.size());
    owners.reserve(4 * polygons.size());
    for (std::uint32_t polygon : polygons) {
        starts.push_back(points.size());
        for (std::uint32_t pt = engine::polygon_first_point(polygon); pt; pt = engine::point_next(pt)) {
            points.push_back(pt);
            owners.push_back(polygon);
        }
    }
    starts.push_back(points.size());
}

bool AnyPolygonTwice(const std::vector<std::uint32_t> &polygons) {
    PointSetIndex met;  // handles all the same: a polygon's too
    met.reserve(polygons.size());
    for (std::uint32_t p : polygons) {
        bool fresh = false;
        met.emplace(p, fresh);
        if (!fresh) return true;
    }
    return false;
}

void ReadPositions(const std::vector<std::uint32_t> &points, std::vector<double> &xyz) {
    if (engine::points_xyz(points, xyz) >= 0 && xyz.size() >= 3 * points.size()) return;
    xyz.assign(3 * points.size(), 0.0);
    for (std::size_t i = 0; i < points.size(); ++i) engine::point_xyz(points[i], &xyz[3 * i]);
}

void AddPointsToWeldedPoints(WeldedPointsList &list, const std::vector<std::uint32_t> &points,
                             const std::vector<std::uint32_t> &owners, const std::vector<double> &xyz) {
    if (points.empty()) return;
    list.ReadyToSearch();
    for (std::size_t n = 0; n < points.size(); ++n) {
        const maths::Vec3 p{xyz[3 * n], xyz[3 * n + 1], xyz[3 * n + 2]};
        std::int32_t found = list.FindSetNear(p);
        if (!found) found = list.AppendSet();
        list.AddPtToSet(found, points[n], owners[n], p);
    }
}

void AddPolsToWeldedPoints(WeldedPointsList &list, const std::vector<std::uint32_t> &polygons) {
    WalkedPolygons walked(polygons);
    std::vector<double> xyz;
    ReadPositions(walked.points, xyz);
    AddPointsToWeldedPoints(list, walked.points, walked.owners, xyz);
}

void AddPolToWeldedPoints(WeldedPointsList &list, std::uint32_t polygon) { AddPolsToWeldedPoints(list, {polygon}); }

void RemovePointsFromWeldedPoints(WeldedPointsList &list, const std::vector<std::uint32_t> &points) {
    for (std::uint32_t pt : points)
        if (std::int32_t i = list.FindWeldedPointsOf(pt)) list.RemovePtFromSet(i, pt);
    list.RemoveEmptySets();
}

void RemovePolsFromWeldedPoints(WeldedPointsList &list, const std::vector<std::uint32_t> &polygons) {
    RemovePointsFromWeldedPoints(list, WalkedPolygons(polygons).points);
}

void RemovePolFromWeldedPoints(WeldedPointsList &list, std::uint32_t polygon) {
    RemovePolsFromWeldedPoints(list, {polygon});
}

void UpdateSelPolsRelatedPtsArray(const WeldedPointsList &list, const HandleList &selected_polygons, IndexList &related) {
    std::vector<std::int32_t> found;
    std::unordered_set<std::int32_t> seen;
    for (std::uint32_t poly : selected_polygons.items())
        for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt)) {
            std::int32_t k = list.FindWeldedPointsOf(pt);
            if (k == 0 || !seen.insert(k).second) continue;
            if (static_cast<std::int32_t>(found.size()) >= related.capacity()) raise_subscript();
            found.push_back(k);
        }
    related.assign(std::move(found));
}

}  // namespace braxel
