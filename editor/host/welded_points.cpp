#include "host/welded_points.h"
#include "host/welded_upkeep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/entity_calls.h"
#include "engine/gizmo_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "vxplatform/open_table.h"

namespace braxel {

void WeldedPoints::AddPt(std::uint32_t point, std::uint32_t owner_polygon) {
    if (count_ == capacity_) {
        // Doubled, so a set that grows large is copied a few times only.
        const std::uint32_t room = 2 * capacity_;
        auto *moved = new std::uint32_t[2 * std::size_t{room}];
        std::copy_n(points(), count_, moved);
        std::copy_n(owners(), count_, moved + room);
        delete[] spill_;
        spill_ = moved;
        capacity_ = room;
    }
    points()[count_] = point;
    owners()[count_] = owner_polygon;
    ++count_;
    while (NumOfPts() > room_) room_ += 4;
}

void WeldedPoints::reset() {
    // The block past five stays: a set taken again as a spare mostly fills as far as before.
    count_ = 0;
    room_ = 4;
}

std::uint32_t WeldedPoints::Point(std::int32_t index) const {
    if (index < 0 || index > room_) raise_subscript();
    return index >= 1 && index <= NumOfPts() ? points()[index - 1] : 0;
}

std::uint32_t WeldedPoints::CorrsPol(std::int32_t index) const {
    if (index < 0 || index > room_) raise_subscript();
    return index >= 1 && index <= NumOfPts() ? owners()[index - 1] : 0;
}

bool WeldedPoints::RemovePt(std::uint32_t point) {
    std::uint32_t *pts = points(), *own = owners();
    for (std::uint32_t i = 0; i < count_; ++i)
        if (pts[i] == point) {
            std::copy(pts + i + 1, pts + count_, pts + i);
            std::copy(own + i + 1, own + count_, own + i);
            --count_;
            break;
        }
    return true;
}

const WeldedPoints &WeldedPointsList::Set(std::int32_t index) const {
    if (index < 1 || index > WeldedPointsCount()) raise_subscript();
    return *sets_[live_.select(static_cast<std::size_t>(index))];
}

WeldedPoints &WeldedPointsList::set(std::int32_t index) {
    if (index < 1 || index > WeldedPointsCount()) raise_subscript();
    return *sets_[live_.select(static_cast<std::size_t>(index))];
}

std::int32_t WeldedPointsList::FindWeldedPointsOf(std::uint32_t point) const {
    const std::uint32_t place = where_.find(point);
    return place == PointSetIndex::kNoSet ? 0 : number_at(place);
}

void WeldedPointsList::map_set(WeldedPoints &s) {
    const std::uint32_t place = s.place_;
    for (std::uint32_t p : s.Points()) {
        bool fresh = false;
        const std::size_t slot = where_.emplace(p, fresh);
        const std::uint32_t at = where_.set_at(slot);
        if (at == PointSetIndex::kNoSet) fresh = true;
        if (!fresh) doubled_ = true;
        if (fresh || at > place) where_.set_at(slot, place);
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

void WeldedPointsList::drop_set(std::unique_ptr<WeldedPoints> &at) {
    WeldedPoints &s = *at;
    live_.kill(s.place_);
    s.place_ = WeldedPoints::kGone;
    // Kept even past the bound of spare sets until the caller's pass is over: the list of emptied
    // sets may name it again.
    s.reset();
    s.kept_ = s.stale_ = false;
    spare_.push_back(std::move(at));
}

void WeldedPointsList::trim_spare() {
    // A list that shrank far keeps no more spare sets than it may append again soon.
    if (spare_.size() > 4096) spare_.resize(4096);
}

void WeldedPointsList::pack_when_sparse() {
    const std::size_t holes = live_.size() - live_.count();
    if (holes < 64 || holes <= live_.count()) return;
    // The point table names sets by place: its entries follow the sets to their new places.
    std::vector<std::uint32_t> moved_to(sets_.size(), PointSetIndex::kNoSet);
    std::size_t kept = 0;
    for (std::unique_ptr<WeldedPoints> &s : sets_)
        if (s) {
            moved_to[s->place_] = static_cast<std::uint32_t>(kept);
            s->place_ = static_cast<std::uint32_t>(kept);
            sets_[kept++] = std::move(s);
        }
    sets_.resize(kept);
    live_.assign(kept);
    where_.renumber([&](std::uint32_t place) { return moved_to[place]; });
}

void WeldedPointsList::RemoveWeldedPointsAt(std::int32_t n) {
    WeldedPoints &leaving = set(n);  // checks the index
    if (exact_ && leaving.kept_) near_.remove(&leaving, leaving.first_at_);
    if (exact_ && leaving.stale_) std::erase(stale_, &leaving);
    std::erase(emptied_sets_, &leaving);
    if (leaving.NumOfPts() == 0) --emptied_;
    for (std::uint32_t p : leaving.Points())
        if (where_.find(p) == leaving.place_) where_.erase(p);
    drop_set(sets_[leaving.place_]);
    trim_spare();
    pack_when_sparse();
    stamp_ = next_change_stamp();
}

void WeldedPointsList::RemoveEmptySets() {
    if (emptied_ == 0) {
        emptied_sets_.clear();
        return;
    }
    emptied_ = 0;
    // An emptied set has left the search already; it may still wait among the stale ones. It holds
    // no point, so no point names it.
    if (exact_ && !stale_.empty()) std::erase_if(stale_, [](const WeldedPoints *s) { return s->NumOfPts() == 0; });
    for (WeldedPoints *s : emptied_sets_)
        if (s->place_ != WeldedPoints::kGone && s->NumOfPts() == 0) drop_set(sets_[s->place_]);
    emptied_sets_.clear();
    trim_spare();
    pack_when_sparse();
    stamp_ = next_change_stamp();
}

WeldedPoints &WeldedPointsList::append_set() {
    if (WeldedPointsCount() >= kMaxWeldedSets) raise_subscript();
    if (spare_.empty()) spare_.push_back(std::make_unique<WeldedPoints>());
    WeldedPoints &s = *spare_.back();
    s.place_ = static_cast<std::uint32_t>(sets_.size());
    // The point table holds places of 24 bits; the packing keeps the places below twice the most
    // sets (and the table's bound lies far above).
    static_assert(2 * kMaxWeldedSets + 64 < PointSetIndex::kMostSets);
    sets_.push_back(std::move(spare_.back()));
    spare_.pop_back();
    live_.push_live();
    ++emptied_;
    // Sets appended and filled again and again, with no removal in between, would let the list of
    // emptied sets grow without end: past a bound it is made again from the empty sets themselves.
    if (emptied_sets_.size() >= 2 * sets_.size() + 64) {
        emptied_sets_.clear();
        for (const auto &t : sets_)
            if (t && t->NumOfPts() == 0 && t.get() != &s) emptied_sets_.push_back(t.get());
    }
    emptied_sets_.push_back(&s);
    return s;
}

std::int32_t WeldedPointsList::AppendSet() {
    append_set();
    stamp_ = next_change_stamp();
    return WeldedPointsCount();
}

void WeldedPointsList::AddPtToSet(std::int32_t index, std::uint32_t point, std::uint32_t owner_polygon) {
    WeldedPoints &s = set(index);
    const bool first = s.NumOfPts() == 0;
    add_point(s, point, owner_polygon, {0, 0, 0});
    if (first) first_changed(s);  // where it stands is read at the next search
    stamp_ = next_change_stamp();
}

void WeldedPointsList::AddPtToSet(std::int32_t index, std::uint32_t point, std::uint32_t owner_polygon,
                                  const maths::Vec3 &at) {
    add_point(set(index), point, owner_polygon, at);
    stamp_ = next_change_stamp();
}

std::uint32_t WeldedPointsList::add_point(WeldedPoints &s, std::uint32_t point, std::uint32_t owner_polygon,
                                          const maths::Vec3 &at, std::size_t slot,
                                          const FirstPointIndex::Looked *looked) {
    if (s.NumOfPts() == 0) {
        --emptied_;
        if (exact_ && !s.stale_) {
            s.first_at_ = at;
            s.kept_ = true;
            if (looked) near_.add(&s, *looked);
            else near_.add(&s, at);
        }
    }
    s.AddPt(point, owner_polygon);
    bool fresh = false;
    if (where_.point_at(slot) != point || !point) slot = where_.emplace(point, fresh);
    const std::uint32_t in = where_.set_at(slot), place = s.place_;
    // A kept entry names no set until its point comes back: it is as good as a fresh one.
    if (in == PointSetIndex::kNoSet) fresh = true;
    if (!fresh) doubled_ = true;
    if (!fresh && in < place) return in;
    where_.set_at(slot, place);
    return place;
}

void WeldedPointsList::take_point(WeldedPoints &s, std::uint32_t point) {
    const std::int32_t had = s.NumOfPts();
    const bool was_first = had != 0 && s.points()[0] == point;
    s.RemovePt(point);
    if (had != 0 && s.NumOfPts() == 0) {
        ++emptied_;
        emptied_sets_.push_back(&s);
    }
    if (was_first) first_changed(s);
}

void WeldedPointsList::RemovePtFromSet(std::int32_t index, std::uint32_t point) {
    WeldedPoints &s = set(index);
    take_point(s, point);
    if (where_.find(point) == s.place_) where_.erase(point);
    stamp_ = next_change_stamp();
}

void WeldedPointsList::RemovePoints(const std::vector<std::uint32_t> &points) {
    take_out(points);
    RemoveEmptySets();
    stamp_ = next_change_stamp();
}

void WeldedPointsList::take_out(const std::vector<std::uint32_t> &points) {
    for (std::uint32_t pt : points)
        if (const std::uint32_t place = where_.take(pt); place != PointSetIndex::kNoSet) take_point(*sets_[place], pt);
}

std::vector<std::int32_t> WeldedPointsList::SetsOf(const std::vector<std::uint32_t> &points) const {
    std::vector<std::uint32_t> places;
    places.reserve(points.size());
    for (std::uint32_t pt : points) places.push_back(where_.find(pt));
    return numbers_once(places);
}

std::vector<std::int32_t> WeldedPointsList::numbers_once(const std::vector<std::uint32_t> &places) const {
    if (++round_ == 0) {  // the rounds came full circle: a set met long ago would count as met
        met_.assign(met_.size(), 0);
        round_ = 1;
    }
    if (met_.size() < sets_.size()) met_.resize(sets_.size(), 0);
    std::vector<std::int32_t> found;
    for (const std::uint32_t place : places) {
        if (place == PointSetIndex::kNoSet || met_[place] == round_) continue;
        met_[place] = round_;
        found.push_back(number_at(place));
    }
    return found;
}

std::vector<std::uint32_t> WeldedPointsList::FirstPoints() const {
    std::vector<std::uint32_t> out;
    out.reserve(live_.count());
    for (const auto &s : sets_)
        if (s) out.push_back(s->NumOfPts() ? s->points()[0] : 0);
    return out;
}

void WeldedPointsList::Replace(WeldedSets sets) {
    drop_kept();
    doubled_ = false;
    sets_ = std::move(sets);
    forgotten_.clear();
    live_.assign(sets_.size());
    where_.clear();
    for (std::size_t i = 0; i < sets_.size(); ++i) sets_[i]->place_ = static_cast<std::uint32_t>(i);
    emptied_ = 0;
    emptied_sets_.clear();
    for (const auto &s : sets_) {
        map_set(*s);
        if (s->NumOfPts() == 0) {
            ++emptied_;
            emptied_sets_.push_back(s.get());
        }
    }
    stamp_ = next_change_stamp();
}

void WeldedPointsList::ForgetSets() {
    drop_kept();
    doubled_ = false;
    if (forgotten_.empty()) forgotten_.swap(sets_);
    else sets_.clear();
    live_.assign(0);
    where_.clear();
    emptied_ = 0;
    emptied_sets_.clear();
    stamp_ = next_change_stamp();
}

std::vector<std::vector<std::uint32_t>> points_of_sets(const WeldedPointsList &list, const IndexList &indexes) {
    std::vector<std::vector<std::uint32_t>> out;
    out.reserve(indexes.items().size());
    for (std::int32_t i : indexes.items()) {
        const std::span<const std::uint32_t> points = list.Set(i).Points();
        out.emplace_back(points.begin(), points.end());
    }
    return out;
}

int octant_bucket(const maths::Vec3 &p, const maths::Vec3 &c) {
    bool gx = p[0] > c[0], gy = p[1] > c[1], gz = p[2] > c[2];
    // Grouping order: (x, y) greater/not in the order gg, ng, nn, gn; z greater first.
    int quarter = gy ? (gx ? 0 : 1) : (gx ? 3 : 2);
    return (gz ? 1 : 5) + quarter;
}

namespace {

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
bool make_key(const double *p, Key &key) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::isnan(p[i])) return false;
        double v = p[i] + 0.0;  // -0 becomes +0
        std::memcpy(&key.bits[i], &v, sizeof v);
    }
    return true;
}

// The key's hash with every bit mixed into the low ones the table uses: round coordinates have
// long runs of zero low bits, which a multiply alone leaves in the low bits of the hash.
struct MixedKeyHash {
    std::size_t operator()(const Key &key) const {
        std::uint64_t x = KeyHash{}(key);
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        x ^= x >> 31;
        return static_cast<std::size_t>(x);
    }
};
// No position has NaN bits: they mark a free slot.
constexpr Key kNoKey{{0x7FF8000000000001ull, 0x7FF8000000000001ull, 0x7FF8000000000001ull}};

// The sets met so far by their exact position: a set object, or a set's number counted from 1. One
// open table: a group's points are grouped with one probe of one cache line each, and no node is
// allocated per position. A new position's entry starts as Set{} (null, or 0).
template <class Set>
using SetsByPosition = vxplatform::OpenTable<Key, Set, MixedKeyHash, kNoKey>;

// Points to be grouped, with their positions (three doubles a point) and owners (null: none known).
struct PointColumns {
    const std::uint32_t *points;
    const double *xyz;
    const std::uint32_t *owners;
    std::size_t count;
};

// The points' numbers in bucket order: the first octant's points in the order given, then the
// second's, and so on. Counted, then placed: one list of four bytes a point, none grown octant by
// octant (on a large weld the growing lists' copies and fresh pages cost more than the grouping).
std::vector<std::uint32_t> bucket_order(const PointColumns &in, const maths::Vec3 &centre) {
    std::vector<std::uint8_t> bucket(in.count);
    std::array<std::size_t, 9> start{};
    for (std::size_t i = 0; i < in.count; ++i) {
        const double *p = in.xyz + 3 * i;
        bucket[i] = static_cast<std::uint8_t>(octant_bucket({p[0], p[1], p[2]}, centre) - 1);
        ++start[bucket[i] + 1u];
    }
    for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    std::vector<std::uint32_t> order(in.count);
    for (std::size_t i = 0; i < in.count; ++i) order[start[bucket[i]]++] = static_cast<std::uint32_t>(i);
    return order;
}

// Groups the points, in bucket order, into sets appended by `add_set`, which returns the new set.
template <class AddSet>
void group_points(const PointColumns &in, const maths::Vec3 &centre, AddSet add_set) {
    SetsByPosition<WeldedPoints *> at;
    for (const std::uint32_t i : bucket_order(in, centre)) {
        const std::uint32_t owner = in.owners ? in.owners[i] : 0;
        Key key{};
        if (!make_key(in.xyz + 3 * std::size_t{i}, key)) {
            add_set()->AddPt(in.points[i], owner);
            continue;
        }
        WeldedPoints *&set = at[key];
        if (!set) set = add_set();
        set->AddPt(in.points[i], owner);
    }
}

}  // namespace

void BuildWeldedPointsList(WeldedPointsList &list, std::uint32_t group) {
    maths::Vec3 centre{0, 0, 0};
    engine::group_location(group, centre.data());
    std::vector<std::uint32_t> points, owners;
    for (std::uint32_t poly = engine::group_first_polygon(group); poly; poly = engine::group_next_polygon(group, poly))
        for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt)) {
            points.push_back(pt);
            owners.push_back(poly);
        }
    std::vector<double> xyz;
    ReadPositions(points, xyz);
    WeldedSets sets;
    group_points({points.data(), xyz.data(), owners.data(), points.size()}, centre, [&] {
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
    sets.resize(static_cast<std::size_t>(set_count));
    group_points({points.data(), xyz.data(), nullptr, points.size()}, centre, [&] {
        sets.push_back(std::make_unique<WeldedPoints>());
        ++set_count;
        return sets.back().get();
    });
}

void GroupWeldedPointsAt(WeldedPointsList &list, const std::vector<double> &xyz, const maths::Vec3 &centre,
                         GroupedPoints &groups) {
    list.ForgetSets();
    const std::size_t count = xyz.size() / 3;
    const std::vector<std::uint32_t> order = bucket_order({nullptr, xyz.data(), nullptr, count}, centre);
    // Each point's set, in bucket order, made as group_points makes them; each set's size counted at
    // starts[set + 1].
    std::vector<std::uint32_t> set_of(count);
    std::vector<std::uint32_t> &starts = groups.starts;
    starts.assign(1, 0);
    SetsByPosition<std::uint32_t> at;
    for (std::size_t n = 0; n < count; ++n) {
        Key key{};
        std::uint32_t set = 0;
        if (make_key(xyz.data() + 3 * std::size_t{order[n]}, key)) {
            std::uint32_t &known = at[key];
            if (!known) {
                starts.push_back(0);
                known = static_cast<std::uint32_t>(starts.size() - 1);
            }
            set = known - 1;
        } else {
            starts.push_back(0);
            set = static_cast<std::uint32_t>(starts.size() - 2);
        }
        set_of[n] = set;
        ++starts[set + 1];
    }
    // starts[set + 1] becomes where the set begins, and is moved past each point placed: it ends
    // where the next set begins.
    std::uint32_t begin = 0;
    for (std::size_t s = 1; s < starts.size(); ++s) {
        const std::uint32_t size = starts[s];
        starts[s] = begin;
        begin += size;
    }
    groups.members.resize(count);
    for (std::size_t n = 0; n < count; ++n) groups.members[starts[set_of[n] + 1]++] = order[n];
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
        near_.reserve(live_.count());
        for (const auto &s : sets_) {
            if (!s) continue;
            s->kept_ = s->stale_ = false;
            reading.push_back(s.get());
        }
    }
    points.clear();
    for (WeldedPoints *s : reading) s->stale_ = false;
    // An emptied set is not searched; a set given a first point since it went stale is kept already.
    std::erase_if(reading, [](const WeldedPoints *s) { return s->NumOfPts() == 0 || s->kept_; });
    for (const WeldedPoints *s : reading) points.push_back(s->points()[0]);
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
    return s ? number_of(*s) : 0;
}

void WeldedPointsList::AddPointsNear(const std::vector<std::uint32_t> &points, const std::vector<std::uint32_t> &owners,
                                     const std::vector<double> &xyz) {
    add_points_near(points, owners, xyz, nullptr);
}

void WeldedPointsList::add_points_near(const std::vector<std::uint32_t> &points, const std::vector<std::uint32_t> &owners,
                                       const std::vector<double> &xyz, std::vector<std::uint32_t> *lowest,
                                       const std::vector<std::size_t> *slots) {
    if (points.empty()) return;
    ReadyToSearch();
    if (lowest) lowest->reserve(lowest->size() + points.size());
    // A kept slot holds while the table's layout stands.
    const std::uint64_t layout = where_.layout();
    for (std::size_t n = 0; n < points.size(); ++n) {
        const maths::Vec3 p{xyz[3 * n], xyz[3 * n + 1], xyz[3 * n + 2]};
        FirstPointIndex::Looked looked;
        WeldedPoints *s = near_.find(p, looked);
        const std::size_t slot = slots && where_.layout() == layout ? (*slots)[n] : PointSetIndex::kNowhere;
        const std::uint32_t in = add_point(s ? *s : append_set(), points[n], owners[n], p, slot, &looked);
        if (lowest) lowest->push_back(in);
    }
    stamp_ = next_change_stamp();
}

std::vector<std::int32_t> WeldedPointsList::AddPointsNearAndFindSets(const std::vector<std::uint32_t> &points,
                                                                     const std::vector<std::uint32_t> &owners,
                                                                     const std::vector<double> &xyz) {
    return add_and_find(points, owners, xyz, nullptr);
}

void WeldedPointsList::TakeOutPoints(const std::vector<std::uint32_t> &leaving, const std::vector<std::uint32_t> &returning) {
    take_out(leaving);
    kept_slots_.clear();
    kept_slots_.reserve(returning.size());
    kept_layout_ = where_.layout();
    for (std::uint32_t pt : returning) {
        const std::size_t slot = where_.slot_of(pt);
        kept_slots_.push_back(slot);
        if (slot == PointSetIndex::kNowhere) continue;
        const std::uint32_t place = where_.set_at(slot);
        where_.set_at(slot, PointSetIndex::kNoSet);
        if (place != PointSetIndex::kNoSet) take_point(*sets_[place], pt);
    }
    RemoveEmptySets();
    stamp_ = next_change_stamp();
}

std::vector<std::int32_t> WeldedPointsList::PutBackPoints(const std::vector<std::uint32_t> &points,
                                                          const std::vector<std::uint32_t> &owners,
                                                          const std::vector<double> &xyz) {
    std::vector<std::size_t> slots;
    slots.swap(kept_slots_);
    // Kept for other points, or before the table moved: each point looked up (add_point checks
    // that a kept slot still holds its point).
    const bool kept = slots.size() == points.size() && kept_layout_ == where_.layout();
    return add_and_find(points, owners, xyz, kept ? &slots : nullptr);
}

std::vector<std::int32_t> WeldedPointsList::add_and_find(const std::vector<std::uint32_t> &points,
                                                         const std::vector<std::uint32_t> &owners,
                                                         const std::vector<double> &xyz,
                                                         const std::vector<std::size_t> *slots) {
    std::vector<std::uint32_t> lowest;
    add_points_near(points, owners, xyz, &lowest, slots);
    // A point met before in this pass, or standing in another set already, may have a lower set
    // than the one it joined, which a later add may also have changed: looked up again.
    if (doubled_) return SetsOf(points);
    return numbers_once(lowest);
}

void WeldedPointsList::NoteOwnMoves(std::uint64_t count_before, const std::vector<std::uint32_t> &points) {
    if (!exact_) return;
    if (count_before != seen_ || count_before == 0 || doubled_) {
        drop_kept();
        return;
    }
    seen_ = engine::point_position_change_count();
    for (std::uint32_t pt : points)
        if (const std::uint32_t place = where_.find(pt); place != PointSetIndex::kNoSet) {
            WeldedPoints &s = *sets_[place];
            if (s.points()[0] == pt) first_changed(s);
        }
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
    list.AddPointsNear(points, owners, xyz);
}

void AddPolsToWeldedPoints(WeldedPointsList &list, const std::vector<std::uint32_t> &polygons) {
    WalkedPolygons walked(polygons);
    std::vector<double> xyz;
    ReadPositions(walked.points, xyz);
    AddPointsToWeldedPoints(list, walked.points, walked.owners, xyz);
}

void AddPolToWeldedPoints(WeldedPointsList &list, std::uint32_t polygon) { AddPolsToWeldedPoints(list, {polygon}); }

void RemovePointsFromWeldedPoints(WeldedPointsList &list, const std::vector<std::uint32_t> &points) {
    list.RemovePoints(points);
}

void RemovePolsFromWeldedPoints(WeldedPointsList &list, const std::vector<std::uint32_t> &polygons) {
    RemovePointsFromWeldedPoints(list, WalkedPolygons(polygons).points);
}

void RemovePolFromWeldedPoints(WeldedPointsList &list, std::uint32_t polygon) {
    RemovePolsFromWeldedPoints(list, {polygon});
}

void UpdateSelPolsRelatedPtsArray(const WeldedPointsList &list, const HandleList &selected_polygons, IndexList &related) {
    std::vector<std::uint32_t> points;
    for (std::uint32_t poly : selected_polygons.items())
        for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt)) points.push_back(pt);
    std::vector<std::int32_t> found = list.SetsOf(points);
    if (static_cast<std::int32_t>(found.size()) > related.capacity()) raise_subscript();
    related.assign(std::move(found));
}

}  // namespace braxel
