// Welded sets: the exact builders and their bucket order, the tolerant incremental add, removal
// with renumbering, and the sets touched by selected polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>


#include "editor/selection/selection_fixture.h"
#include "host/welded_points.h"
#include "host/welded_upkeep.h"

namespace braxel {
namespace {

using test::Pt;

class WeldedTest : public test::SelectionWorldTest {
protected:
    WeldedTest() { g = group("mesh"); }
    std::vector<std::uint32_t> set_points(std::int32_t i) {
        const auto points = list.Set(i).Points();
        return {points.begin(), points.end()};
    }

    std::uint32_t g = 0;
    WeldedPointsList list;
};

TEST(WeldedBuckets, FollowTheOctantOrderWithEqualCountingAsNotGreater) {
    struct Case {
        maths::Vec3 p;
        int bucket;
    } cases[] = {
        {{1, 1, 1}, 1}, {{-1, 1, 1}, 2}, {{-1, -1, 1}, 3}, {{1, -1, 1}, 4},
        {{1, 1, -1}, 5}, {{-1, 1, -1}, 6}, {{-1, -1, -1}, 7}, {{1, -1, -1}, 8},
        {{0, 0, 0}, 7},  // at the centre
        {{0, 1, 1}, 2},  // x equal, y and z greater
    };
    for (const Case &k : cases) EXPECT_EQ(octant_bucket(k.p, {0, 0, 0}), k.bucket) << k.p[0] << k.p[1] << k.p[2];
}

// Points of every octant interleaved, many sharing places, a few NaN: the sets come octant by
// octant, within an octant in the order their first point is met, each holding its points in the
// order given. The reference groups the same points the slow way.
TEST(WeldedBuckets, GroupGivenPositionsOctantByOctantInTheOrderGiven) {
    const maths::Vec3 centre{0.5, -0.5, 0.25};
    std::vector<std::uint32_t> points;
    std::vector<double> xyz;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        const double place = static_cast<double>((i * 7919u) % 97);  // 97 places, met out of order
        maths::Vec3 p{place - 48, std::fmod(place * 3, 11) - 5, std::fmod(place * 5, 13) - 6};
        if (i % 401 == 0) p[1] = std::nan("");
        points.push_back(1000 + i);
        xyz.insert(xyz.end(), p.begin(), p.end());
    }
    std::vector<std::vector<std::uint32_t>> expected;
    for (int bucket = 1; bucket <= 8; ++bucket) {
        std::vector<std::pair<maths::Vec3, std::size_t>> places;  // a place and its set in `expected`
        for (std::size_t i = 0; i < points.size(); ++i) {
            const maths::Vec3 p{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
            if (octant_bucket(p, centre) != bucket) continue;
            auto same = std::find_if(places.begin(), places.end(), [&](const auto &e) { return e.first == p; });
            if (same == places.end()) {  // NaN equals nothing, so each NaN point stands alone
                places.push_back({p, expected.size()});
                expected.emplace_back();
                same = places.end() - 1;
            }
            expected[same->second].push_back(points[i]);
        }
    }
    WeldedPointsList list;
    WeldedSets sets;
    std::int32_t count = 0;
    BuildWeldedPointsAt(list, points, xyz, sets, count, centre);
    ASSERT_EQ(static_cast<std::size_t>(count), expected.size());
    for (std::size_t s = 0; s < expected.size(); ++s) {
        const auto got = sets[s]->Points();
        EXPECT_EQ(std::vector<std::uint32_t>(got.begin(), got.end()), expected[s]) << "set " << s + 1;
    }
    // The same sets as flat lists of indexes into the points given.
    GroupedPoints flat;
    GroupWeldedPointsAt(list, xyz, centre, flat);
    ASSERT_EQ(flat.size(), expected.size());
    ASSERT_EQ(flat.starts.back(), points.size());
    for (std::size_t s = 0; s < expected.size(); ++s) {
        std::vector<std::uint32_t> got;
        for (std::uint32_t k = flat.starts[s]; k < flat.starts[s + 1]; ++k) got.push_back(points[flat.members[k]]);
        EXPECT_EQ(got, expected[s]) << "flat set " << s + 1;
    }
}

TEST(WeldedSet, GrowsItsRoomByFourAndRemovesWithoutFailing) {
    WeldedPoints s;
    for (std::uint32_t p = 1; p <= 4; ++p) s.AddPt(p, 0);
    EXPECT_EQ(s.Room(), 4);
    s.AddPt(5, 50);
    EXPECT_EQ(s.Room(), 8);
    EXPECT_EQ(s.CorrsPol(5), 50u);
    EXPECT_TRUE(s.RemovePt(99));
    EXPECT_EQ(s.NumOfPts(), 5);
    EXPECT_TRUE(s.RemovePt(1));
    EXPECT_EQ(s.Point(1), 2u);
    EXPECT_EQ(s.Room(), 8);
}

// Points and owners stay paired and in order however large a set grows and wherever a point
// leaves it: sets of a few points and sets past the few its own line holds.
TEST(WeldedSet, KeepsPointsAndOwnersPairedAtEverySize) {
    struct Case {
        std::uint32_t size;
        std::vector<std::uint32_t> removed;
    } cases[] = {
        {5, {3}},            // full without moving
        {6, {1, 6}},         // one past: moved to a block of its own
        {11, {11, 1, 5}},    // moved twice
        {40, {20, 2, 39}},   // many times
    };
    for (const Case &c : cases) {
        WeldedPoints s;
        std::vector<std::uint32_t> points, owners;
        for (std::uint32_t p = 1; p <= c.size; ++p) {
            s.AddPt(p, 1000 + p);
            points.push_back(p);
            owners.push_back(1000 + p);
        }
        for (std::uint32_t gone : c.removed) {
            s.RemovePt(gone);
            const auto at = std::find(points.begin(), points.end(), gone) - points.begin();
            points.erase(points.begin() + at);
            owners.erase(owners.begin() + at);
        }
        s.AddPt(77, 7);  // after the removals, at the end
        points.push_back(77);
        owners.push_back(7);
        EXPECT_EQ(std::vector<std::uint32_t>(s.Points().begin(), s.Points().end()), points) << c.size;
        EXPECT_EQ(std::vector<std::uint32_t>(s.Owners().begin(), s.Owners().end()), owners) << c.size;
        for (std::int32_t i = 1; i <= s.NumOfPts(); ++i) EXPECT_EQ(s.CorrsPol(i), owners[i - 1]) << c.size;
        EXPECT_EQ(s.Room(), (c.size + 3) / 4 * 4) << c.size;
    }
}

// A removed set comes back as a new one: empty, room 4, then holding only what is added to it,
// also when it had grown large before.
TEST_F(WeldedTest, ASetRemovedAndAppendedAgainStartsEmpty) {
    const std::int32_t big = list.AppendSet();
    for (std::uint32_t p = 1; p <= 9; ++p) list.AddPtToSet(big, 100 + p, 0);
    list.RemoveWeldedPointsAt(big);
    ASSERT_EQ(list.WeldedPointsCount(), 0);
    const std::int32_t again = list.AppendSet();
    EXPECT_EQ(list.Set(again).NumOfPts(), 0);
    EXPECT_EQ(list.Set(again).Room(), 4);
    EXPECT_EQ(list.Set(again).Point(4), 0u);
    for (std::uint32_t p = 1; p <= 7; ++p) list.AddPtToSet(again, 200 + p, p);
    EXPECT_EQ(set_points(again), (std::vector<std::uint32_t>{201, 202, 203, 204, 205, 206, 207}));
    EXPECT_EQ(list.Set(again).CorrsPol(7), 7u);
    EXPECT_EQ(list.FindWeldedPointsOf(205), again);
    EXPECT_EQ(list.FindWeldedPointsOf(105), 0);
}

TEST_F(WeldedTest, AGroupWithoutPolygonsHasNoSets) {
    BuildWeldedPointsList(list, g);
    EXPECT_EQ(list.WeldedPointsCount(), 0);
}

TEST_F(WeldedTest, FourSquaresAroundOneCornerShareOneSetInPolygonOrder) {
    square(g, 0, 0, 10);
    square(g, -10, 0, 10);
    square(g, -10, -10, 10);
    square(g, 0, -10, 10);
    BuildWeldedPointsList(list, g);
    // Nine places: the centre, four edge middles, four outer corners.
    EXPECT_EQ(list.WeldedPointsCount(), 9);
    std::vector<std::uint32_t> corner = points_at(g, {0, 0, 0});  // in the group's polygon order
    ASSERT_EQ(corner.size(), 4u);
    std::int32_t k = list.FindWeldedPointsOf(corner[0]);
    ASSERT_NE(k, 0);
    EXPECT_EQ(set_points(k), corner);
}

TEST_F(WeldedTest, SetsComeInBucketOrderNotPolygonOrder) {
    // The group sits at the origin; the first polygon lies below it (bucket 7), the second above (1).
    std::uint32_t low = polygon(g, {{-5, -5, -5}, {-6, -5, -5}, {-6, -6, -5}});
    std::uint32_t high = polygon(g, {{5, 5, 5}, {6, 5, 5}, {6, 6, 5}});
    engine::group_set_location(g, std::array<double, 3>{0, 0, 0}.data());
    BuildWeldedPointsList(list, g);
    ASSERT_EQ(list.WeldedPointsCount(), 6);
    EXPECT_EQ(list.FindWeldedPointsOf(points_of(high)[0]), 1);
    EXPECT_EQ(list.FindWeldedPointsOf(points_of(low)[0]), 4);
}

TEST_F(WeldedTest, ExactBuildersSplitWhatTheTolerantAddJoins) {
    std::uint32_t p1 = polygon(g, {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}});
    std::uint32_t p2 = polygon(g, {{1 + 1e-12, 1, 1}, {3, 1, 1}, {3, 3, 1}});
    BuildWeldedPointsList(list, g);
    EXPECT_NE(list.FindWeldedPointsOf(points_of(p1)[0]), list.FindWeldedPointsOf(points_of(p2)[0]));
    // The incremental add: 1e-12 away joins the set, 1e-9 away does not.
    RemovePolFromWeldedPoints(list, p2);
    AddPolToWeldedPoints(list, p2);
    EXPECT_EQ(list.FindWeldedPointsOf(points_of(p1)[0]), list.FindWeldedPointsOf(points_of(p2)[0]));
    std::uint32_t p3 = polygon(g, {{1, 1 + 1e-9, 1}, {4, 1, 1}, {4, 4, 1}});
    AddPolToWeldedPoints(list, p3);
    EXPECT_NE(list.FindWeldedPointsOf(points_of(p1)[0]), list.FindWeldedPointsOf(points_of(p3)[0]));
}

TEST_F(WeldedTest, ASetMadeInAnAddIsFoundFromEitherSideOfItsCell) {
    // Two corners within 1e-9 of each other on x, added in one pass: the first makes a set, which the
    // second must find, whether they share a search cell or stand on two sides of one (cells are
    // 4e-9 wide, with a side at 2e-9; far from 0 the doubles are coarser than the cells).
    struct Case {
        double first, second;
    };
    const Case cases[] = {{10.0, 10.0 + 5e-10}, {1.7e-9, 2.3e-9}, {-2.3e-9, -1.7e-9}, {1e6, 1e6 + 5e-10}};
    double y = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        y += 100;
        std::uint32_t a = polygon(g, {{c.first, y, 0}, {c.first + 1, y, 0}, {c.first + 1, y + 1, 0}});
        std::uint32_t b = polygon(g, {{c.second, y, 0}, {c.second - 1, y, 0}, {c.second - 1, y - 1, 0}});
        const std::int32_t count = list.WeldedPointsCount();
        AddPolsToWeldedPoints(list, {a, b});
        EXPECT_EQ(list.WeldedPointsCount(), count + 5);
        EXPECT_EQ(list.FindWeldedPointsOf(points_of(a)[0]), list.FindWeldedPointsOf(points_of(b)[0]));
    }
}

TEST_F(WeldedTest, PlusAndMinusZeroAreOnePlace) {
    std::uint32_t p1 = polygon(g, {{0.0, 5, 5}, {1, 5, 5}, {1, 6, 5}});
    std::uint32_t p2 = polygon(g, {{-0.0, 5, 5}, {-1, 5, 5}, {-1, 6, 5}});
    BuildWeldedPointsList(list, g);
    EXPECT_EQ(list.FindWeldedPointsOf(points_of(p1)[0]), list.FindWeldedPointsOf(points_of(p2)[0]));
}

TEST_F(WeldedTest, RemovingSetsRenumbersTheLaterOnes) {
    // Ten separate triangles along x: ten times three sets.
    std::vector<std::uint32_t> tris;
    for (int i = 0; i < 10; ++i) tris.push_back(polygon(g, {{i * 10.0 + 1, 1, 1}, {i * 10.0 + 2, 1, 1}, {i * 10.0 + 2, 2, 1}}));
    BuildWeldedPointsList(list, g);
    ASSERT_EQ(list.WeldedPointsCount(), 30);
    std::uint32_t last = list.Set(30).Point(1);
    // The triangle of the first set: its three points leave, three sets go, the rest move down.
    std::uint32_t first = list.Set(1).Point(1), victim = 0;
    for (std::uint32_t t : tris)
        for (std::uint32_t p : points_of(t))
            if (p == first) victim = t;
    RemovePolFromWeldedPoints(list, victim);
    EXPECT_EQ(list.WeldedPointsCount(), 27);
    EXPECT_EQ(list.FindWeldedPointsOf(last), 27);
    EXPECT_EQ(list.FindWeldedPointsOf(first), 0);
    for (std::int32_t i = 1; i <= list.WeldedPointsCount(); ++i)
        EXPECT_EQ(list.FindWeldedPointsOf(list.Set(i).Point(1)), i);
}

// Most sets removed over many commands, some added back between them: the sets left keep their
// order and their numbers count them from 1, whether the list has packed its gaps or not, and an
// added point still finds its set by where it stands.
TEST_F(WeldedTest, SetsLeftAfterManyRemovalsKeepTheirOrderAndNumbers) {
    // Separate triangles along x, each with three places of its own.
    std::vector<std::uint32_t> tris;
    for (int i = 0; i < 120; ++i) tris.push_back(polygon(g, {{i * 10.0 + 1, 1, 1}, {i * 10.0 + 2, 1, 1}, {i * 10.0 + 2, 2, 1}}));
    BuildWeldedPointsList(list, g);
    ASSERT_EQ(list.WeldedPointsCount(), 360);
    std::vector<std::vector<std::uint32_t>> want;
    for (std::int32_t i = 1; i <= list.WeldedPointsCount(); ++i) want.push_back(set_points(i));
    auto expect_want = [&] {
        ASSERT_EQ(list.WeldedPointsCount(), static_cast<std::int32_t>(want.size()));
        for (std::size_t i = 0; i < want.size(); ++i) {
            const std::int32_t number = static_cast<std::int32_t>(i + 1);
            ASSERT_EQ(set_points(number), want[i]) << "set " << number;
            for (std::uint32_t pt : want[i]) ASSERT_EQ(list.FindWeldedPointsOf(pt), number);
        }
    };
    auto leave = [&](std::uint32_t polygon) {
        const std::vector<std::uint32_t> pts = points_of(polygon);
        for (auto &set : want) std::erase_if(set, [&](std::uint32_t pt) { return std::count(pts.begin(), pts.end(), pt) != 0; });
        std::erase_if(want, [](const std::vector<std::uint32_t> &set) { return set.empty(); });
    };
    // Every second triangle out (half the sets gone), then all but one in four of the rest (most
    // of them gone); then one taken out comes back: its points make new sets at the end, and a
    // point put beside a kept one joins that one's set.
    std::vector<std::uint32_t> odd, even;
    for (std::size_t i = 0; i < tris.size(); ++i)
        if (i % 2) odd.push_back(tris[i]);
        else if (i % 8) even.push_back(tris[i]);
    for (const std::vector<std::uint32_t> *going : {&odd, &even}) {
        for (std::uint32_t t : *going) leave(t);
        RemovePolsFromWeldedPoints(list, *going);
        expect_want();
    }
    AddPolToWeldedPoints(list, tris[2]);
    for (std::uint32_t pt : points_of(tris[2])) want.push_back({pt});
    expect_want();
    const std::uint32_t beside = polygon(g, {{1 + 0.5e-9, 1, 1}, {5000, 1, 1}, {5000, 2, 1}});
    const std::int32_t kept = list.FindWeldedPointsOf(points_of(tris[0])[0]);
    ASSERT_NE(kept, 0);
    AddPolToWeldedPoints(list, beside);
    want[static_cast<std::size_t>(kept - 1)].push_back(points_of(beside)[0]);
    want.push_back({points_of(beside)[1]});
    want.push_back({points_of(beside)[2]});
    expect_want();
}

// Thousands of sets appended and emptied within one removal (each named twice among the emptied
// ones: once appended, once emptied), more than the list keeps for reuse; twice, so the second
// round takes the kept ones again.
TEST_F(WeldedTest, ThousandsOfSetsEmptiedInOneRemovalAllGo) {
    std::vector<std::uint32_t> tris;
    for (int i = 0; i < 1600; ++i) tris.push_back(polygon(g, {{i * 10.0 + 1, 1, 1}, {i * 10.0 + 2, 1, 1}, {i * 10.0 + 2, 2, 1}}));
    const std::uint32_t kept = square(g, -100, -100, 10);
    BuildWeldedPointsList(list, g);
    RemovePolsFromWeldedPoints(list, tris);
    ASSERT_EQ(list.WeldedPointsCount(), 4);
    for (int round = 0; round < 2; ++round) {
        AddPolsToWeldedPoints(list, tris);
        ASSERT_EQ(list.WeldedPointsCount(), 4 + 3 * 1600);
        EXPECT_EQ(list.FindWeldedPointsOf(points_of(tris.back())[2]), 4 + 3 * 1600);
        RemovePolsFromWeldedPoints(list, tris);
        ASSERT_EQ(list.WeldedPointsCount(), 4);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_NE(list.FindWeldedPointsOf(points_of(kept)[k]), 0);
        EXPECT_EQ(list.FindWeldedPointsOf(points_of(tris.front())[0]), 0);
    }
}

// The first points the list keeps beside its sets must read as the sets do after every kind of change,
// and an add must still find its set while emptied sets wait in the list.
TEST_F(WeldedTest, TheKeptFirstPointsFollowEveryChange) {
    auto in_step = [&] {
        std::vector<std::uint32_t> firsts;
        std::size_t empty = 0;
        for (std::int32_t i = 1; i <= list.WeldedPointsCount(); ++i) {
            firsts.push_back(list.Set(i).NumOfPts() ? list.Set(i).Point(1) : 0);
            empty += list.Set(i).NumOfPts() == 0;
        }
        EXPECT_EQ(list.FirstPoints(), firsts);
        EXPECT_EQ(list.EmptySetCount(), empty);
    };
    std::uint32_t left = square(g, 0, 0, 10), right = square(g, 10, 0, 10);
    BuildWeldedPointsList(list, g);
    in_step();
    // The shared corner (10, 0) loses its first point: the other square's point comes first.
    std::int32_t k = list.FindWeldedPointsOf(points_of(left)[3]);
    ASSERT_EQ(list.Set(k).NumOfPts(), 2);
    std::uint32_t second = list.Set(k).Point(2);
    list.RemovePtFromSet(k, list.Set(k).Point(1));
    in_step();
    EXPECT_EQ(list.FirstPoints()[static_cast<std::size_t>(k - 1)], second);
    // Left's points leave, its own corners' sets emptied but not yet removed: an add over them joins
    // live sets only, so its two own corners make new sets and the shared ones join right's.
    list.AddPtToSet(k, second == points_of(left)[3] ? points_of(right)[0] : points_of(left)[3], 0);
    for (std::uint32_t pt : points_of(left))
        if (std::int32_t i = list.FindWeldedPointsOf(pt)) list.RemovePtFromSet(i, pt);
    in_step();
    ASSERT_EQ(list.EmptySetCount(), 2u);
    std::int32_t count = list.WeldedPointsCount();
    AddPolToWeldedPoints(list, left);
    in_step();
    EXPECT_EQ(list.WeldedPointsCount(), count + 2);
    EXPECT_EQ(list.FindWeldedPointsOf(points_of(left)[3]), list.FindWeldedPointsOf(points_of(right)[0]));
    EXPECT_EQ(list.FindWeldedPointsOf(points_of(left)[2]), list.FindWeldedPointsOf(points_of(right)[1]));
    list.RemoveEmptySets();
    in_step();
    list.AppendSet();
    in_step();
    list.AddPtToSet(list.WeldedPointsCount(), points_of(right)[2], right);
    in_step();
    list.RemoveWeldedPointsAt(1);
    in_step();
    RemovePolFromWeldedPoints(list, right);
    in_step();
    list.ForgetSets();
    in_step();
}

TEST_F(WeldedTest, SelectedPolygonsTouchEachSetOnce) {
    // Two squares sharing the edge x = 10: six places, the two shared corners once each.
    std::uint32_t left = square(g, 0, 0, 10), right = square(g, 10, 0, 10);
    square(g, 50, 50, 10);
    BuildWeldedPointsList(list, g);
    IndexList related(kMaxWeldedSets);
    related.assign({42});
    UpdateSelPolsRelatedPtsArray(list, HandleList(10), related);
    EXPECT_TRUE(related.empty());  // nothing selected: no set, whatever the list held
    HandleList sel(10);
    sel.assign({left, right});
    UpdateSelPolsRelatedPtsArray(list, sel, related);
    ASSERT_EQ(related.count(), 6);
    std::vector<std::int32_t> expected;
    for (std::uint32_t pt : points_of(left)) expected.push_back(list.FindWeldedPointsOf(pt));
    expected.push_back(list.FindWeldedPointsOf(points_of(right)[2]));  // right's far corners
    expected.push_back(list.FindWeldedPointsOf(points_of(right)[3]));
    EXPECT_EQ(related.items(), expected);
}

// Points put back give the sets they are found in afterwards, as a look-up of each would: also
// when a point comes twice in the list, or already stands in a lower set than the one it joins.
TEST_F(WeldedTest, PointsPutBackGiveTheSetsALookUpFindsAfterwards) {
    struct Case {
        const char *what;
        bool listed_twice, in_a_lower_set;
    };
    const Case cases[] = {{"each point once", false, false},
                          {"a point listed twice", true, false},
                          {"a point already in a lower set", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::uint32_t group_of_case = group(c.what);
        square(group_of_case, 0, 0, 10);
        std::uint32_t right = square(group_of_case, 10, 0, 10);
        square(group_of_case, 50, 50, 10);
        BuildWeldedPointsList(list, group_of_case);
        std::vector<std::uint32_t> points = points_of(right), owners(4, right);
        list.RemovePoints(points);
        if (c.listed_twice) {
            points.push_back(points.front());
            owners.push_back(right);
        }
        std::vector<double> xyz;
        ReadPositions(points, xyz);
        // Set 1 holds one of right's far corners too: that corner's own place has no set left, so
        // it joins a new one at the end, while a look-up finds set 1.
        if (c.in_a_lower_set) {
            std::size_t far = 0;
            while (xyz[3 * far] != 20) ++far;
            list.AddPtToSet(1, points[far], right);
        }
        const std::vector<std::int32_t> given = list.AddPointsNearAndFindSets(points, owners, xyz);
        EXPECT_EQ(given, list.SetsOf(points));
        EXPECT_FALSE(given.empty());
    }
}

// Points taken out with their entries kept and put back leave the sets, their numbers and the
// sets they are found in as taking them out and adding them again does: also when the point table
// grows in between, or other points (or the same in another order) come back.
TEST_F(WeldedTest, PointsPutBackIntoKeptEntriesEndAsRemovedAndAddedAgain) {
    enum class Between { nothing, table_grows, other_order };
    const std::pair<const char *, Between> cases[] = {
        {"nothing between", Between::nothing}, {"the table grows", Between::table_grows}, {"another order", Between::other_order}};
    std::uint32_t grid = group("grid");
    std::vector<std::uint32_t> squares;
    for (int i = 0; i < 12; ++i) squares.push_back(square(grid, 10.0 * (i % 4), 10.0 * (i / 4), 10));
    const std::vector<std::uint32_t> far_away = {square(grid, 500, 0, 10), square(grid, 600, 0, 10)};
    std::vector<std::uint32_t> leaving = points_of(squares[0]), returning;
    for (std::uint32_t q : {squares[5], squares[6], squares[9]})
        for (std::uint32_t pt : points_of(q)) returning.push_back(pt);
    auto sets_of = [](const WeldedPointsList &l) {
        std::vector<std::vector<std::uint32_t>> out;
        for (std::int32_t i = 1; i <= l.WeldedPointsCount(); ++i) {
            const auto points = l.Set(i).Points();
            out.emplace_back(points.begin(), points.end());
        }
        return out;
    };
    for (const auto &[what, between] : cases) {
        SCOPED_TRACE(what);
        WeldedPointsList kept, plain;
        BuildWeldedPointsList(kept, grid);
        BuildWeldedPointsList(plain, grid);
        kept.TakeOutPoints(leaving, returning);
        std::vector<std::uint32_t> both = leaving;
        both.insert(both.end(), returning.begin(), returning.end());
        plain.RemovePoints(both);
        ASSERT_EQ(sets_of(kept), sets_of(plain));
        std::vector<std::uint32_t> back = returning;
        if (between == Between::other_order) std::reverse(back.begin(), back.end());
        if (between == Between::table_grows)
            for (WeldedPointsList *l : {&kept, &plain}) {
                std::int32_t set = l->AppendSet();
                for (std::uint32_t pt = 1; pt <= 4000; ++pt) l->AddPtToSet(set, 0x7F000000u + pt, 0);
            }
        std::vector<double> xyz;
        ReadPositions(back, xyz);
        const std::vector<std::uint32_t> owners(back.size(), 0);
        EXPECT_EQ(kept.PutBackPoints(back, owners, xyz), plain.AddPointsNearAndFindSets(back, owners, xyz));
        EXPECT_EQ(sets_of(kept), sets_of(plain));
        for (std::uint32_t pt : both) EXPECT_EQ(kept.FindWeldedPointsOf(pt), plain.FindWeldedPointsOf(pt));
        // The points come and go again by the usual calls.
        kept.RemovePoints(back);
        plain.RemovePoints(back);
        EXPECT_EQ(sets_of(kept), sets_of(plain));
    }
}

// The sets a weld's builder forgot stay out of sight: sets added afterwards number from 1 and are
// the only ones found, twice over, and the next build holds just the group's sets.
TEST_F(WeldedTest, AForgottenListTakesNewSetsFromOneUntilTheNextBuild) {
    std::uint32_t p = square(g, 0, 0, 10), q = square(g, 10, 0, 10);
    BuildWeldedPointsList(list, g);
    const std::int32_t built = list.WeldedPointsCount();
    for (int twice = 0; twice < 2; ++twice) {
        list.ForgetSets();
        AddPolToWeldedPoints(list, q);
        ASSERT_EQ(list.WeldedPointsCount(), 4);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(list.FindWeldedPointsOf(points_of(q)[k]), static_cast<std::int32_t>(k + 1));
        for (std::uint32_t pt : points_of(p)) EXPECT_EQ(list.FindWeldedPointsOf(pt), 0);
    }
    BuildWeldedPointsList(list, g);
    EXPECT_EQ(list.WeldedPointsCount(), built);
    for (std::uint32_t polygon : {p, q})
        for (std::uint32_t pt : points_of(polygon)) {
            std::int32_t i = list.FindWeldedPointsOf(pt);
            ASSERT_NE(i, 0);
            const auto in = list.Set(i).Points();
            EXPECT_EQ(std::count(in.begin(), in.end(), pt), 1);
        }
}

TEST_F(WeldedTest, AfterTheWeldBuilderTheSharedListReadsEmpty) {
    std::uint32_t p = square(g, 0, 0, 10);
    square(g, 10, 0, 10);
    BuildWeldedPointsList(list, g);
    HandleList pts(kMaxWeldedSets);
    for (std::uint32_t q : polygons_of(g))
        for (std::uint32_t pt : points_of(q)) pts.append(pt);
    WeldedSets sets;
    sets.push_back(std::make_unique<WeldedPoints>());  // a set already there stays
    std::int32_t count = 1;
    BuildWeldedPointsFromPts(list, pts, pts.count(), sets, count, {5, 5, 0});
    EXPECT_EQ(count, 7);
    EXPECT_EQ(sets.size(), 7u);
    EXPECT_EQ(list.WeldedPointsCount(), 0);
    EXPECT_EQ(list.FindWeldedPointsOf(points_of(p)[0]), 0);
    // The weld's flat grouping leaves it so too.
    BuildWeldedPointsList(list, g);
    ASSERT_NE(list.WeldedPointsCount(), 0);
    std::vector<double> xyz;
    ReadPositions(pts.items(), xyz);
    GroupedPoints flat;
    GroupWeldedPointsAt(list, xyz, {5, 5, 0}, flat);
    EXPECT_EQ(flat.size(), 6u);
    EXPECT_EQ(list.WeldedPointsCount(), 0);
    EXPECT_EQ(list.FindWeldedPointsOf(points_of(p)[0]), 0);
}

}  // namespace
}  // namespace braxel
