// The track exports as a caller sees them, in a loaded empty world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/camera/camera.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"
#include "support/captured_reports.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

// Each test starts in a freshly loaded world that has no tracks but does have a camera. That
// camera's handle serves as a valid handle of the wrong kind, and its track pointer shows what a
// deletion does to followers.
class TrackExports : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }
    // Four points of three coordinates each, the corners of a 10 by 10 square at z = 0. Counts
    // passed to the exports are in points, so square + 3 starts at the second corner.
    const double square[12] = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
    // The box texts in the order they were raised, so one comparison checks wording, number and
    // order together.
    std::vector<std::string> box_texts() const {
        std::vector<std::string> texts;
        for (const auto &b : boxes.boxes()) texts.push_back(b.text);
        return texts;
    }
};

TEST_F(TrackExports, CreatedTracksAreListedFoundAndNamedUniquely) {
    const vornix_handle first = VORNIX_track_create("path", 1, square, 4);
    const vornix_handle second = VORNIX_track_create("path", 0, square, 2);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // New tracks go to the head of the list, so the walk meets the latest first.
    EXPECT_EQ(VORNIX_track_get_first_track(), second);
    EXPECT_EQ(VORNIX_track_get_next(second), first);
    EXPECT_EQ(VORNIX_track_get_next(first), 0u);
    EXPECT_STREQ(VORNIX_track_get_name(second), "path_2");
    // The second "path" was numbered at creation, and the lookup ignores case.
    EXPECT_EQ(VORNIX_track_get_using_name("PATH_2"), second);
    EXPECT_EQ(VORNIX_track_get_using_name(nullptr), 0u);
    EXPECT_EQ(VORNIX_track_is_cyclic(first), 1);
    EXPECT_EQ(VORNIX_track_get_number_of_points(second), 2);

    VORNIX_track_set_name(second, "path");
    EXPECT_STREQ(VORNIX_track_get_name(second), "path") << "renaming does not make names unique";
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(TrackExports, PointsAreCopiedAndReadBackWithinRange) {
    // A writable copy, so that changing it after the creation shows whether the track still refers
    // to the caller's array.
    double points[12];
    std::copy(std::begin(square), std::end(square), points);
    const vornix_handle t = VORNIX_track_create("p", 0, points, 4);
    points[0] = 99;
    double p[3];
    EXPECT_EQ(VORNIX_track_get_point(t, 0, p), 0);
    EXPECT_EQ(p[0], 0) << "the track keeps its own copy";
    const double moved[3] = {1, 2, 3};
    EXPECT_EQ(VORNIX_track_set_point(t, 3, moved), 0);
    EXPECT_EQ(VORNIX_track_get_point_element(t, 3, 2), 3.0);
    // Element 9 is the x of point 3, at 3 * 3 + 0.
    EXPECT_EQ(VORNIX_track_get_points(t)[9], 1.0);
    // Point 3 was just moved to exactly this position, so its distance is 0 and no other corner
    // can tie with it.
    EXPECT_EQ(VORNIX_track_find_closest_point_on_track(t, moved), 3);
    EXPECT_TRUE(boxes.boxes().empty());

    EXPECT_EQ(VORNIX_track_get_point(t, 4, p), -1);
    EXPECT_EQ(VORNIX_track_set_point(t, -1, moved), -1);
    // Elements run from 0 to 2 and points from 0 to 3. The failure value 0.0 is also a possible
    // coordinate, so the box is what tells the two apart.
    EXPECT_EQ(VORNIX_track_get_point_element(t, 0, 3), 0.0);
    EXPECT_EQ(VORNIX_track_get_point_element(t, 4, 0), 0.0);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"VORNIX_track_get_point: point index is out of range\n",
                                                      "VORNIX_track_set_point: point index is out of range\n",
                                                      "VORNIX_track_get_point: bad arguments\n",
                                                      "VORNIX_track_get_point: bad arguments\n"}));
    EXPECT_EQ(VORNIX_track_get_points(t)[0], 0.0) << "nothing changed";
}

TEST_F(TrackExports, PointCountsBeyondTheStoredPointsAreRefused) {
    const vornix_handle t = VORNIX_track_create("p", 0, square, 4);
    vxtest::captured_reports reports;
    // Lowering the count hides points without dropping them: the track still holds 4, so the count
    // may go back up to 4 but not to 5.
    EXPECT_EQ(VORNIX_track_set_number_of_points(t, 2), 1);
    EXPECT_EQ(VORNIX_track_get_number_of_points(t), 2);
    EXPECT_EQ(VORNIX_track_set_number_of_points(t, 4), 1) << "back up to the stored points";
    EXPECT_EQ(VORNIX_track_set_number_of_points(t, 5), -1);
    EXPECT_EQ(VORNIX_track_set_number_of_points(t, -1), -1);
    EXPECT_EQ(VORNIX_track_get_number_of_points(t), 4);
    EXPECT_EQ(reports.count("VORNIX_track_set_number_of_points: the track holds 4 points"), 2);

    EXPECT_EQ(VORNIX_track_set_points_buffer(t, nullptr, 3), -1);
    EXPECT_EQ(VORNIX_track_set_points_buffer(t, square, -2), -1);
    EXPECT_EQ(VORNIX_track_get_number_of_points(t), 4);
    // A new buffer replaces the points and also the limit on the count. It starts at the second
    // corner, so the first x is now 10.
    EXPECT_EQ(VORNIX_track_set_points_buffer(t, square + 3, 2), 1);
    EXPECT_EQ(VORNIX_track_get_number_of_points(t), 2);
    EXPECT_EQ(VORNIX_track_get_point_element(t, 0, 0), 10.0);
    EXPECT_EQ(VORNIX_track_set_number_of_points(t, 3), -1) << "the new buffer holds only 2";
    // Null points are accepted with a count of 0, which empties the track; with a count of 3 they
    // were refused above.
    EXPECT_EQ(VORNIX_track_set_points_buffer(t, nullptr, 0), 1);
    EXPECT_EQ(VORNIX_track_get_points(t), nullptr);
    EXPECT_EQ(VORNIX_track_find_closest_point_on_track(t, square), -1);

    EXPECT_EQ(VORNIX_track_create("q", 0, nullptr, 2), 0u);
    EXPECT_EQ(VORNIX_track_create(nullptr, 0, square, 2), 0u);
    EXPECT_EQ(VORNIX_track_create("q", 0, square, -1), 0u);
    // The refused creations must not leave a track behind in the list.
    EXPECT_EQ(VORNIX_track_get_using_name("q"), 0u);
}

// The points left close up in order, bit for bit, in the array the track already held, whatever
// the list's order, repeats or stray entries; the two ways through (a rising list, any other)
// meet runs of every length and whole words of 64 points kept.
TEST_F(TrackExports, DeletedPointsLeaveTheOthersInOrderInTheSameArray) {
    // 200 points make three full words of 64 and a part word of 8, so both whole words and a
    // remainder are met.
    constexpr int kCount = 200;
    std::vector<double> points;
    // Values that a copy through arithmetic could change: a negative zero at point 0, subnormal
    // numbers, and -1e300 at multiples of 7.
    for (int i = 0; i < kCount; ++i) points.insert(points.end(), {i * 0.5, -0.0 - i, i % 7 ? 1e-310 * i : -1e300});
    std::vector<int> every_third, tail_and_head;
    for (int i = 0; i < kCount; i += 3) every_third.push_back(i);
    for (int i = kCount - 1; i >= 150; --i) tail_and_head.push_back(i);
    tail_and_head.insert(tail_and_head.end(), {0, 1, 2, 3});
    // Deleting index 100 leaves the words of points 0 to 63 and 128 to 191 wholly kept. The
    // indexes 1, 3, 6, 10 and so on leave runs of 1, 2, 3 and more points between them. Of the
    // repeats and strays just 5, 69, 70 and 199 name points, so 196 remain. The lowest int is
    // written as a difference because 2147483648 does not fit an int.
    const struct {
        const char *what;
        std::vector<int> indexes;
    } rows[] = {
        {"nothing listed", {}},
        {"one in the middle", {100}},
        {"every third, rising", every_third},
        {"first and last, rising", {0, kCount - 1}},
        {"runs of every length, rising", {1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 66, 78, 91, 105, 120, 136, 153, 171, 190}},
        {"the tail falling, then the head", tail_and_head},
        {"repeats and strays", {5, 5, -1, 70, kCount, 69, 5, 2147483647, -2147483647 - 1, 199}},
        {"every point, falling", [&] {
             std::vector<int> all;
             for (int i = kCount - 1; i >= 0; --i) all.push_back(i);
             return all;
         }()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // The expected points come from a plain membership test per point, so the order, repeats
        // and strays of the list cannot affect them.
        std::vector<double> want;
        for (int i = 0; i < kCount; ++i)
            if (std::find(row.indexes.begin(), row.indexes.end(), i) == row.indexes.end())
                want.insert(want.end(), &points[3 * i], &points[3 * i] + 3);
        const vornix_handle t = VORNIX_track_create("p", 1, points.data(), kCount);
        const double *before = VORNIX_track_get_points(t);
        const int left = VORNIX_track_delete_points(t, row.indexes.data(), static_cast<int>(row.indexes.size()));
        // This must stop the test on a mismatch, as the memcmp below reads as many points as are
        // wanted.
        ASSERT_EQ(left, static_cast<int>(want.size() / 3));
        EXPECT_EQ(VORNIX_track_get_number_of_points(t), left);
        EXPECT_EQ(VORNIX_track_get_points(t), before) << "closed up where the points were";
        if (left > 0) {  // bit for bit; with no point left there is nothing to compare
            EXPECT_EQ(std::memcmp(VORNIX_track_get_points(t), want.data(), want.size() * sizeof(double)), 0);
        }
        // Deleted so that the next row starts from a new track with all its points.
        VORNIX_track_delete(t);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(TrackExports, DeletingPointsRefusesABadListAndChangesNothing) {
    const vornix_handle t = VORNIX_track_create("p", 0, square, 4);
    const int one[] = {1};
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_track_delete_points(t, one, -1), -1);
    EXPECT_EQ(VORNIX_track_delete_points(t, nullptr, 2), -1);
    // A null list is refused for its count, not for being null: with 0 it deletes nothing and
    // returns the points left.
    EXPECT_EQ(VORNIX_track_delete_points(t, nullptr, 0), 4) << "an empty list takes nothing";
    EXPECT_EQ(reports.count("VORNIX_track_delete_points: the number of indexes must not be negative (got -1)"), 1);
    EXPECT_EQ(reports.count("VORNIX_track_delete_points: got NULL indexes with a count of 2"), 1);
    EXPECT_EQ(VORNIX_track_get_number_of_points(t), 4);
    EXPECT_EQ(std::memcmp(VORNIX_track_get_points(t), square, sizeof square), 0);
    // A handle of the wrong kind gives 0 and a box, where a bad list gives -1 and a report.
    // Deleting all the points also returns 0.
    EXPECT_EQ(VORNIX_track_delete_points(world_lists.cameras->handle, one, 1), 0) << "not a track";
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "VORNIX_track_delete_points");
    EXPECT_EQ(VORNIX_track_get_number_of_points(t), 4);
}

TEST_F(TrackExports, EmptyNamesAndBadSaveFlagsAreRefused) {
    const vornix_handle t = VORNIX_track_create("keep", 0, square, 1);
    vxtest::captured_reports reports;
    VORNIX_track_set_name(t, "");
    VORNIX_track_set_name(t, nullptr);
    EXPECT_STREQ(VORNIX_track_get_name(t), "keep");
    EXPECT_EQ(reports.count("VORNIX_track_set_name: can set an empty name\n"), 2);

    EXPECT_EQ(VORNIX_track_get_save_flag(t), 0);
    EXPECT_EQ(VORNIX_track_set_save_flag(t, 1), 1);
    // A refused flag returns the answer given to the box, not a flag, and the stored flag stays 1.
    EXPECT_EQ(VORNIX_track_set_save_flag(t, 2), vxp::box_ok);
    EXPECT_EQ(VORNIX_track_get_save_flag(t), 1);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"VORNIX_track_set_save_flag: bad arguments\n"}));
}

TEST_F(TrackExports, DeletingATrackFreesItAndCamerasStopFollowingIt) {
    const vornix_handle a = VORNIX_track_create("a", 0, square, 4);
    const vornix_handle b = VORNIX_track_create("b", 0, square, 4);
    camera *c = world_lists.cameras;
    // The list's head is b, the later one, so a is its next. The camera holds a plain pointer,
    // which would dangle if the deletion did not clear it.
    c->track = world_lists.tracks->next;  // a
    EXPECT_EQ(VORNIX_track_delete(a), 1);
    EXPECT_EQ(c->track, nullptr);
    EXPECT_EQ(VORNIX_track_get_first_track(), b);
    EXPECT_EQ(VORNIX_track_get_next(b), 0u);
    // Cleared so that the count below covers the one call on the deleted handle.
    boxes.clear();
    EXPECT_EQ(VORNIX_track_get_name(a), nullptr) << "a deleted track is a bad handle";
    EXPECT_EQ(boxes.boxes().size(), 1u);

    // A live track that the world does not hold is not freed.
    track *loose = track_create(nullptr, "loose", 0, nullptr, 0, "test");
    vxtest::captured_reports reports;
    // The handle is valid but the track is in no list, so the result is -1 and not the 0 of a bad
    // handle. The track must still be alive afterwards, as the test frees it itself.
    EXPECT_EQ(VORNIX_track_delete(loose->handle), -1);
    EXPECT_EQ(reports.text(), "VORNIX_track_delete: failed to extract track\n");
    free_track(loose);

    VORNIX_track_create("c", 1, square, 4);
    // The newest track, c, is at the head, and the camera follows it. With b still in the list,
    // deleting all returns 2 and must clear the camera's pointer as well.
    c->track = world_lists.tracks;
    EXPECT_EQ(VORNIX_track_delete_all(), 2);
    EXPECT_EQ(VORNIX_track_get_first_track(), 0u);
    EXPECT_EQ(c->track, nullptr);
}

TEST_F(TrackExports, BadHandlesGiveEachExportsFailureValue) {
    const vornix_handle camera_handle = world_lists.cameras->handle;
    double p[3];
    boxes.clear();
    EXPECT_EQ(VORNIX_track_get_next(camera_handle), 0u);
    // Here 0 would mean an open track, so failure is -1. The other exports below answer a bad
    // handle with 0, including get_point, whose failure for a bad index is -1.
    EXPECT_EQ(VORNIX_track_is_cyclic(camera_handle), -1);
    EXPECT_EQ(VORNIX_track_get_point(camera_handle, 0, p), 0);
    EXPECT_EQ(VORNIX_track_get_point_element(0, 0, 0), 0.0);
    EXPECT_EQ(VORNIX_track_find_closest_point_on_track(camera_handle, p), 0);
    EXPECT_EQ(VORNIX_track_delete(camera_handle), 0);
    // One box for each of the six calls. The fourth passed 0 and not a camera, so box 3 has the
    // text for a null handle.
    ASSERT_EQ(boxes.boxes().size(), 6u);
    EXPECT_EQ(boxes.boxes()[0].caption, "VORNIX_track_get_next");
    EXPECT_EQ(boxes.boxes()[3].text, "track handle is NULL");
}

TEST_F(TrackExports, TracksGoWithTheWorldAndNoneIsMadeWithoutOne) {
    VORNIX_track_create("a", 0, square, 4);
    {
        // The inner scope ends this capture before the next one starts, so the report of the later
        // creation is compared on its own.
        vxtest::captured_reports reports;
        // The track is deliberately left in the world: closing has to free it, or the count of
        // leaked memory would be reported.
        VORNIX_engine_close();
        EXPECT_EQ(reports.count("Didnt free all mem"), 0) << reports.text();
    }
    vxtest::captured_reports reports;
    // Without a world the creation is refused with a null handle, and the list of tracks stays
    // empty.
    EXPECT_EQ(VORNIX_track_create("b", 0, square, 4), 0u);
    EXPECT_EQ(reports.text(), "VORNIX_track_create: no world is loaded\n");
    EXPECT_EQ(VORNIX_track_get_first_track(), 0u);
}

}  // namespace
