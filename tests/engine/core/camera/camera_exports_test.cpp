// The camera exports as a caller sees them: angles held in range, projections, saved values,
// failed checks, chase targets and deletions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/camera/camera.h"
#include "core/chase/chase_codes.h"
#include "core/memory/alloc.h"
#include "support/report_capture.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/world/world_state.h"
#include "support/scene_fixture.h"
#include "vornix.h"

namespace {

using CameraExports = vxtest::scene_test;

// Each setter returns the angle it has stored, so every row checks the return value as well as the
// getter.
TEST_F(CameraExports, AnglesAreHeldInTheirRanges) {
    vornix_handle c = VORNIX_camera_create("eye");
    struct angle_case {
        const char *name;
        double (*set)(vornix_handle, double);
        double (*get)(vornix_handle);
        double given, result;
    };
    // Bank wraps by whole turns into -90 to 270: 300 - 360 = -60, -100 + 360 = 260, 750 - 720 =
    // 30. Tilt is cut off at 90 and -90 instead.
    const angle_case cases[] = {
        {"bank above 270", VORNIX_camera_set_bank, VORNIX_camera_get_bank, 300, -60},
        {"bank below -90", VORNIX_camera_set_bank, VORNIX_camera_get_bank, -100, 260},
        {"bank of whole turns", VORNIX_camera_set_bank, VORNIX_camera_get_bank, 750, 30},
        {"tilt above 90", VORNIX_camera_set_tilt, VORNIX_camera_get_tilt, 120, 90},
        {"tilt below -90", VORNIX_camera_set_tilt, VORNIX_camera_get_tilt, -95, -90},
    };
    for (const angle_case &a : cases) {
        SCOPED_TRACE(a.name);
        EXPECT_NEAR(a.set(c, a.given), a.result, 1e-6);
        EXPECT_NEAR(a.get(c), a.result, 1e-6);
        // Both angles go back to 0 so that no row starts from the result of the one before.
        VORNIX_camera_set_bank(c, 0);
        VORNIX_camera_set_tilt(c, 0);
    }
    // The return value does not tell whether the zoom was accepted: it repeats the 200 while the
    // camera keeps 90. The change by -30 then starts from the kept value and gives 60.
    EXPECT_EQ(VORNIX_camera_set_zoom(c, 200), 200.0) << "the value asked for";
    EXPECT_EQ(VORNIX_camera_get_zoom(c), 90.0) << "a field of view of 200 is refused";
    EXPECT_EQ(VORNIX_camera_modify_zoom(c, -30), 60.0);
}

TEST_F(CameraExports, ParallelProjectionTakesMissingSizesFromThePicture) {
    vornix_handle h = VORNIX_camera_create("plan");
    // The 4:3 picture is what a missing side is worked out from, so it must be set before the
    // first row.
    camera_set_size(lookup<camera>(h), 640, 480);
    struct parallel_case {
        int width, height, used_width, used_height;
    };
    constexpr int most = 2147483647;
    // A side given as 0 follows the picture's shape: 320 * 480 / 640 = 240 and 120 * 640 / 480 =
    // 160. With both missing, the picture size itself is used. In the last row 1610612736 * 4 / 3
    // = 2147483648, one more than an int holds, so the width stays at the limit.
    const parallel_case cases[] = {{0, 0, 640, 480},      {320, 0, 320, 240},       {0, 120, 160, 120},
                                   {100, 50, 100, 50},    {most, 0, most, 1610612735}, {0, most, most, most},
                                   {0, 1610612736, most, 1610612736}};  // the side made stays at the largest int
    for (const parallel_case &p : cases) {
        SCOPED_TRACE(std::to_string(p.width) + " x " + std::to_string(p.height));
        EXPECT_EQ(VORNIX_camera_set_parallel_projection(h, p.width, p.height), 0);
        EXPECT_EQ(VORNIX_camera_get_parallel_projection_width(h), p.used_width);
        EXPECT_EQ(VORNIX_camera_get_parallel_projection_height(h), p.used_height);
        EXPECT_EQ(VORNIX_camera_is_perspective_projection(h), 0);
    }
    VORNIX_camera_set_perspective_projection(h);
    EXPECT_EQ(VORNIX_camera_is_perspective_projection(h), 1);
}

TEST_F(CameraExports, SavedValuesRecreateAnEqualCamera) {
    vornix_handle a = VORNIX_camera_create("a");
    VORNIX_camera_set_location(a, 1, 2, 3);
    VORNIX_camera_set_direction(a, 1, 1, 0.5);
    VORNIX_camera_set_bank(a, 20);
    VORNIX_camera_set_zoom(a, 60);
    const double speed[3] = {1, 0, 0};
    VORNIX_camera_set_speed(a, speed);
    VORNIX_camera_set_friction(a, 3);
    vornix_camera_values saved, again;
    ASSERT_EQ(VORNIX_camera_save(a, &saved), 0);
    EXPECT_EQ(saved.friction, 1.0) << "friction above 1 is stored as 1";
    vornix_handle b = VORNIX_camera_recreate("b", &saved);
    ASSERT_NE(b, 0u);
    ASSERT_EQ(VORNIX_camera_save(b, &again), 0);
    // The loop reads the saved values as one run of doubles that starts at culling_depth, and its
    // count leaves out eight bytes of the struct. A new member that is not a double, or one placed
    // before culling_depth, means this line has to change too.
    const double *x = &saved.culling_depth, *y = &again.culling_depth;
    for (std::size_t i = 0; i < (sizeof saved - 8) / sizeof(double); ++i) EXPECT_NEAR(x[i], y[i], 1e-9) << i;
    // Without a place to write to, saving fails with -1.
    EXPECT_EQ(VORNIX_camera_save(a, nullptr), -1);

    // Values applied to a third camera make it equal too.
    vornix_handle c = VORNIX_camera_create("c");
    // Success is a nonzero value here, while saving reports success as 0.
    EXPECT_NE(VORNIX_camera_set_values(c, &saved), 0);
    double location[3];
    VORNIX_camera_get_location1(c, location);
    EXPECT_EQ(location[2], 3.0);
    EXPECT_NEAR(VORNIX_camera_get_bank(c), 20, 1e-6);
}

TEST_F(CameraExports, AFailedCheckGivesEachExportsFailureValue) {
    const vornix_handle bad = world_lists.main_module ? 77 : 78;  // no live handle
    // The vectors are valid, which leaves the handle as the only reason for a call to fail.
    double v[3] = {0, 0, 0};
    // The failure value depends on what the export returns: -1 for a status or the eye distance,
    // null for a name, and 0 for the width, the zoom or a handle.
    EXPECT_EQ(VORNIX_camera_delete(bad), -1);
    EXPECT_EQ(VORNIX_camera_get_distance_from_eye(bad), -1.0);
    EXPECT_EQ(VORNIX_camera_convert_point_to_world_space(bad, v, v), -1);
    EXPECT_EQ(VORNIX_camera_set_axis_system(bad, v, v, v), -1);
    EXPECT_EQ(VORNIX_camera_get_chase_offset(bad, v), -1);
    EXPECT_EQ(VORNIX_camera_set_next_point_on_track(bad, 1), -1);
    EXPECT_EQ(VORNIX_camera_get_name(bad), nullptr);
    EXPECT_EQ(VORNIX_camera_get_width(bad), 0);
    EXPECT_EQ(VORNIX_camera_get_zoom(bad), 0.0);
    EXPECT_EQ(VORNIX_camera_get_next_camera(bad), 0u);
    // The ten calls above show one box each, so a call added there raises this count. The boxes
    // are kept in call order, and each caption is the name of the export that failed.
    EXPECT_EQ(boxes.boxes().size(), 10u) << "one box per failed check";
    EXPECT_EQ(boxes.boxes()[0].caption, "VORNIX_camera_delete");
}

TEST_F(CameraExports, CreatingBeforeALoadIsRefused) {
    VORNIX_engine_load_world("missing.wld", "", "", 4);  // a failed load leaves no world
    // Anything the failed load has shown is dropped, so that the count below belongs to the create
    // call alone.
    boxes.clear();
    EXPECT_EQ(VORNIX_camera_create("early"), 0u);
    // This has to be an ASSERT, because the next check reads the first box and there may be none.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "VORNIX_camera_create:\nYou must call VORNIX_engine_load_world()\n before calling this function !!\n");
}

TEST_F(CameraExports, ChaseTargetsAreSetByNameInEditorMode) {
    vornix_handle a = VORNIX_camera_create("a"), b = VORNIX_camera_create("b");
    // Nonzero does not mean success here. The getter further down shows that no target was stored.
    EXPECT_NE(VORNIX_camera_set_camera_to_chase(a, b), 0) << "the box's answer";
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "VORNIX_camera_set_camera_to_chase: In editor mode use\nVORNIX_camera_(s/g)et_name_to_chase() instead\n");
    EXPECT_EQ(VORNIX_camera_get_chased_camera(a), 0u);
    EXPECT_NE(VORNIX_camera_set_name_to_chase(a, "b"), 0);
    EXPECT_STREQ(VORNIX_camera_get_name_to_chase(a), "b");
}

TEST_F(CameraExports, TracksHoldTheNextPointInRange) {
    vornix_handle c = VORNIX_camera_create("rider");
    EXPECT_EQ(VORNIX_camera_set_next_point_on_track(c, 1), -1) << "no track";
    // The points run along x from -1 to -5 with indices 0 to 4. The nearest to the camera is index
    // 0, so attaching the track makes 1 the next point.
    const double points[15] = {-1, 0, 0, -2, 0, 0, -3, 0, 0, -4, 0, 0, -5, 0, 0};
    vornix_handle loop = VORNIX_track_create("loop", 1, points, 5);
    ASSERT_EQ(VORNIX_camera_set_track(c, loop), 0);
    EXPECT_STREQ(VORNIX_camera_get_track_name(c), "loop");
    EXPECT_EQ(VORNIX_camera_get_track_handle(c), loop);
    EXPECT_EQ(VORNIX_camera_get_next_point_on_track(c), 1) << "the point after the nearest one";
    // An index past the end fails but still changes the camera: 7 is cut to the last index, 4.
    EXPECT_EQ(VORNIX_camera_set_next_point_on_track(c, 7), -1);
    EXPECT_EQ(VORNIX_camera_get_next_point_on_track(c), 4);
    EXPECT_EQ(VORNIX_camera_set_next_point_on_track(c, 2), 0);
    // A handle of the wrong kind is refused, and the track set earlier stays in place.
    EXPECT_EQ(VORNIX_camera_set_track(c, c), -1) << "not a track";
    EXPECT_EQ(VORNIX_camera_get_track_handle(c), loop);
    // The camera refers to the track, so deleting the track has to clear that reference or it
    // would dangle.
    VORNIX_track_delete(loop);
    EXPECT_EQ(VORNIX_camera_get_track_handle(c), 0u) << "a deleted track leaves its cameras";
}

TEST_F(CameraExports, AMissingTrackLeavesTheOtherCamerasOnTheirs) {
    const double points[6] = {0, 0, 0, -1, 0, 0};
    vornix_handle loop = VORNIX_track_create("loop", 0, points, 2);
    camera *a = lookup<camera>(VORNIX_camera_create("a"));
    camera *b = lookup<camera>(VORNIX_camera_create("b"));
    // The camera owns its track name. The old string is freed before the pointer is replaced, or
    // it would leak, and the new one comes from j_strdup so that it can be freed the same way.
    j_free(a->track_name);  // "NO_TRACK" as made
    j_free(b->track_name);
    a->track_name = j_strdup("gone");
    b->track_name = j_strdup("loop");
    vxtest::report_capture reports;
    // The result is -1 as soon as one track is missing, but the walk does not stop there: b, made
    // after a, still gets its track.
    EXPECT_EQ(connect_tracks_to_cameras(world_lists.cameras), -1);
    EXPECT_EQ(reports.text(),
              "connect_tracks_to_cameras: couldnt find track\n\tThe camera name is a . His track is gone\n");
    EXPECT_EQ(a->track, nullptr);
    EXPECT_EQ(VORNIX_camera_get_track_handle(b->handle), loop);
}

TEST_F(CameraExports, TheChaseTypeNamesItsKeyword) {
    vornix_handle h = VORNIX_camera_create("follower");
    camera *c = lookup<camera>(h);
    EXPECT_NE(VORNIX_camera_set_chase_type(h, 1), 0);
    EXPECT_EQ(VORNIX_camera_get_chase_type(h), 1);
    ASSERT_NE(c->chase_type_name, nullptr);
    // The name has to change together with the type number. The fallback covers a type without a
    // keyword and keeps a null pointer out of the string comparison.
    EXPECT_STREQ(c->chase_type_name, chase_keyword(1) ? chase_keyword(1) : "NO_CHASE");
}

// These tests load a world with 0 as the last argument, and in it a chase target can be set by
// handle, which the editor mode of the other fixture refuses. The ASSERT in SetUp keeps a test
// body from running without a world.
class ViewerCameras : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 0), 0); }
};

TEST_F(ViewerCameras, NothingChasesADeletedCameraOrGroup) {
    vornix_handle a = VORNIX_camera_create("a"), b = VORNIX_camera_create("b"), c = VORNIX_camera_create("c");
    group *g = group_create(&world_lists.groups, "door");
    EXPECT_EQ(VORNIX_camera_set_camera_to_chase(a, b), 0);
    // Setting the target by handle records its name too, so both getters agree.
    EXPECT_STREQ(VORNIX_camera_get_name_to_chase(a), "b");
    EXPECT_EQ(VORNIX_camera_set_group_to_chase(c, g->handle), 0);
    EXPECT_EQ(VORNIX_camera_get_chased_group(c), g->handle);

    // A bad target changes nothing.
    EXPECT_EQ(VORNIX_camera_set_group_to_chase(a, b), 0);
    EXPECT_EQ(VORNIX_camera_get_chased_camera(a), b);
    // A camera cannot chase itself. The call returns 0 even so, and only the getter shows that the
    // old target was kept.
    EXPECT_EQ(VORNIX_camera_set_camera_to_chase(a, a), 0);
    EXPECT_EQ(VORNIX_camera_get_chased_camera(a), b);

    // Once b is current, two references lead to it, the chase of a and the current camera, and the
    // deletion has to clear both.
    VORNIX_camera_set_current(b, 0);
    EXPECT_EQ(VORNIX_camera_delete(b), 0);
    EXPECT_EQ(VORNIX_camera_get_chased_camera(a), 0u);
    EXPECT_EQ(VORNIX_camera_get_current(), VORNIX_camera_get_first_camera()) << "the first camera takes over";
    group_delete(&world_lists.groups, g);
    EXPECT_EQ(VORNIX_camera_get_chased_group(c), 0u);
    // The handle died with the first deletion, so the second one fails instead of freeing the
    // camera twice.
    EXPECT_EQ(VORNIX_camera_delete(b), -1) << "deleted already";
}

TEST_F(CameraExports, AFreeMoveWithCollisionDetectionLandsOnTheTarget) {
    add_wall_x(-50, 5);  // far away from the path
    vornix_handle c = VORNIX_camera_create("walker");
    const double target[3] = {-3, 1, 0.5};
    EXPECT_EQ(VORNIX_camera_move_with_collision_detection(c, target, 1), 1);
    double at[3];
    VORNIX_camera_get_location1(c, at);
    // The comparison is exact on purpose: a free move has to store the target itself, not a sum of
    // steps with rounding errors.
    EXPECT_EQ(at[0], -3.0);
    EXPECT_EQ(at[1], 1.0);
    EXPECT_EQ(at[2], 0.5);
}

TEST_F(CameraExports, AMoveIntoAWallStopsShortOfIt) {
    // The wall at x = -2 lies between the start and the target at x = -4, so the full move would
    // cross it.
    add_wall_x(-2, 5, false);  // facing the camera
    vornix_handle c = VORNIX_camera_create("walker");
    const double target[3] = {-4, 0, 0};
    VORNIX_camera_move_with_collision_detection(c, target, 1);
    double at[3];
    VORNIX_camera_get_location1(c, at);
    EXPECT_GT(at[0], -2.0) << "never through the wall";
    // A NaN in x would already fail the comparison above; the loop extends the check to y and z.
    for (double v : at) EXPECT_FALSE(std::isnan(v));
    // A zero move gives no NaN either.
    VORNIX_camera_move_with_collision_detection(c, at, 1);
    double still[3];
    VORNIX_camera_get_location1(c, still);
    // The move to the camera's own location has length zero, and dividing by that length to get a
    // direction would give 0 / 0.
    for (double v : still) EXPECT_FALSE(std::isnan(v));
}

}  // namespace
