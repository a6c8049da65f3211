// Walking along tracks, nearest points and segments, blended directions.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/frame/handle_table.h"
#include "core/tracks/track.h"

namespace {

// A track of its own, freed at the end.
struct track_fixture {
    // Flattens the points into one run of x, y, z triples and passes the number of points, not of
    // doubles. The null list means there is no other track whose name could clash, so fixtures in
    // one test can share the name "t". An empty list gives a track of 0 points.
    track_fixture(std::initializer_list<std::vector<double>> points, int cyclic) {
        std::vector<double> flat;
        for (const auto &p : points) flat.insert(flat.end(), p.begin(), p.end());
        t = track_create(nullptr, "t", cyclic, flat.data(), static_cast<int>(points.size()), "test");
    }
    ~track_fixture() { free_track(t); }
    track *t;
};

std::vector<double> v3(const double *p) { return {p[0], p[1], p[2]}; }

// Sides of 10, so one lap is 40. The segment from point 3 back to point 0 closes the square and
// has index 3.
const std::initializer_list<std::vector<double>> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};

// next_index is the point the mover is heading for, and new_next is the index the call should
// return for the following step.
struct advance_case {
    const char *what;
    int cyclic;
    std::vector<double> position;
    int next_index;
    double distance;
    std::vector<double> reached;
    int new_next;
};

// In the first case 1 of the 3 units reaches corner (10, 0, 0) and the other 2 go up the next
// side, so the mover now heads for point 2. On the open track 1 unit reaches the last point and
// the remaining 4 are dropped. The distance 80 is two laps of 40.
const advance_case advance_cases[] = {
    {"cyclic, round the corner", 1, {9, 0, 0}, 1, 3, {10, 2, 0}, 2},
    {"open, stops on the last point", 0, {0, 9, 0}, 3, 5, {0, 10, 0}, 3},
    {"cyclic, across the closing segment", 1, {0, 9, 0}, 3, 5, {0, 6, 0}, 0},
    {"cyclic, whole laps end where they began", 1, {5, 0, 0}, 1, 80, {5, 0, 0}, 1},
    {"within the segment", 0, {2, 0, 0}, 1, 3, {5, 0, 0}, 1},
    {"next index 0 heads from the last point", 1, {0, 5, 0}, 0, 2, {0, 3, 0}, 0},
};

TEST(TrackAdvance, MoversWalkAlongTheSquare) {
    for (const advance_case &c : advance_cases) {
        SCOPED_TRACE(c.what);
        track_fixture f(square, c.cyclic);
        // A copy, because the call writes to the position it is given and the table is const.
        double position[3] = {c.position[0], c.position[1], c.position[2]}, out[3];
        const double no_offset[3] = {0, 0, 0};
        EXPECT_EQ(track_advance_position(f.t, no_offset, position, c.next_index, c.distance, out), c.new_next);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.reached[k], 1e-9) << k;
    }
}

TEST(TrackAdvance, TheMoversOffsetIsAddedToEveryPoint) {
    track_fixture f(square, 1);
    double position[3] = {9, 0, 5}, out[3];
    const double offset[3] = {0, 0, 5};
    // The position less the offset is (9, 0, 0) on the track. The walk reaches (10, 2, 0), and the
    // offset goes back on to give (10, 2, 5). The position argument ends at the corner passed,
    // without the offset, so a caller takes the new place from out.
    EXPECT_EQ(track_advance_position(f.t, offset, position, 1, 3, out), 2);
    EXPECT_EQ(v3(out), (std::vector<double>{10, 2, 5}));
    EXPECT_EQ(v3(position), (std::vector<double>{10, 0, 0})) << "the position is left in track space";
}

TEST(TrackAdvance, ACyclicTrackOfOnePlaceEnds) {
    track_fixture f({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 1);
    double position[3] = {1, 1, 1}, out[3];
    const double no_offset[3] = {0, 0, 0};
    // The segments here have length 0, so walking them uses up none of the distance 5. The walk
    // needs another reason to stop than a spent distance, or it would go round for ever.
    track_advance_position(f.t, no_offset, position, 1, 5, out);
    EXPECT_EQ(v3(out), (std::vector<double>{1, 1, 1}));
}

TEST(TrackAdvance, ATrackWithoutPointsLeavesTheMoverWhereItIs) {
    track_fixture f({}, 1);
    double position[3] = {1, 2, 3}, out[3];
    const double no_offset[3] = {0, 0, 0};
    EXPECT_EQ(track_advance_position(f.t, no_offset, position, 4, 5, out), 0);
    EXPECT_EQ(v3(out), (std::vector<double>{1, 2, 3}));
}

TEST(TrackNearest, PointsAndSegments) {
    track_fixture f(square, 0);
    const double near_second[3] = {9, 1, 0}, on_closing[3] = {-1, 5, 0}, between[3] = {5, 5, 0};
    EXPECT_EQ(track_find_closest_point(f.t, near_second), 1);
    // The point (5, 5, 0) is the square root of 50 from all four corners, so the lowest index
    // decides.
    EXPECT_EQ(track_find_closest_point(f.t, between), 0) << "the first of equally near points";
    // Segments 0 and 1 both lie 1 away from (9, 1, 0), and the earlier one wins.
    EXPECT_EQ(track_get_closest_segment(f.t, near_second), 0);
    EXPECT_EQ(track_get_closest_segment(f.t, on_closing), 3) << "the closing segment counts on an open track too";

    track_fixture none({}, 0), one({{3, 3, 3}}, 0);
    EXPECT_EQ(track_find_closest_point(none.t, between), -1);
    EXPECT_EQ(track_get_closest_segment(none.t, between), -1);
    // A single point still forms segment 0, from the point to itself.
    EXPECT_EQ(track_get_closest_segment(one.t, between), 0);
}

TEST(TrackNearest, ASegmentOfCoincidingEndsMeasuresToItsPoint) {
    // Points 1 and 2 coincide far away: that segment must not win over the near one.
    track_fixture f({{0, 0, 0}, {100, 100, 0}, {100, 100, 0}, {0, 10, 0}}, 0);
    const double p[3] = {-1, 5, 0};
    // Segment 3 passes 1 away, while the coinciding pair is about 139 away. Segment 1 has no
    // length to project onto, so its distance has to be taken to the point itself.
    EXPECT_EQ(track_get_closest_segment(f.t, p), 3);
    const double at_pair[3] = {101, 100, 0};
    EXPECT_EQ(track_get_closest_segment(f.t, at_pair), 0) << "the first segment touching the pair";
}

TEST(TrackDirection, BlendsTowardsTheTargetPoint) {
    track_fixture f(square, 1);
    const double position[3] = {5, 0, 0}, along_y[3] = {0, 1, 0};
    double out[3];
    EXPECT_EQ(track_get_blended_direction(f.t, position, along_y, 1, 1.0, out), 0);
    EXPECT_EQ(v3(out), (std::vector<double>{1, 0, 0}));
    // Half of (1, 0, 0) and half of (0, 1, 0) give (0.5, 0.5, 0), which is brought back to length
    // 1, hence 0.7071 twice.
    track_get_blended_direction(f.t, position, along_y, 1, 0.5, out);
    EXPECT_NEAR(out[0], 0.70710678, 1e-8);
    EXPECT_NEAR(out[1], 0.70710678, 1e-8);
    // Standing on the target point, the direction comes from the point before it.
    const double on_target[3] = {10, 10, 0};
    track_get_blended_direction(f.t, on_target, along_y, 2, 1.0, out);
    EXPECT_EQ(v3(out), (std::vector<double>{0, 1, 0}));
}

TEST(TrackNames, UniqueNamesTakeTheFirstFreeSuffixWhateverTheirLength) {
    track *list = nullptr;
    const std::string long_name(1200, 'a');
    for (const char *name : {"road", "road", "ROAD", long_name.c_str(), long_name.c_str()}) {
        track *t = track_create(list, name, 0, nullptr, 0, "test");
        ASSERT_NE(t, nullptr);
        // The test links the track itself, at the head, so the list reads newest first. Names are
        // compared without regard to case: "ROAD" meets "road" and "road_2" and becomes "ROAD_3".
        t->next = list;
        list = t;
    }
    EXPECT_STREQ(list->name, (long_name + "_2").c_str());
    EXPECT_STREQ(list->next->next->name, "ROAD_3");
    EXPECT_STREQ(list->next->next->next->name, "road_2");
    free_track_list(&list);
    EXPECT_EQ(list, nullptr);
}

}  // namespace
