// Making, naming, listing and freeing cameras; the default camera and the current camera.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "camera_test_support.h"
#include "core/frame/handle_table.h"

using cameratest::CameraTest;
using cameratest::expect_vec;

namespace {

TEST_F(CameraTest, DefaultCameraHasItsValuesAndIsAppended) {
    // An earlier camera is needed to tell appending from inserting at the front.
    camera *first = make("first");
    camera *c = camera_create_default_camera(&world_lists.cameras);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(first->next, c);  // appended: the first camera stays the oldest
    EXPECT_STREQ(c->name, "default_camera");
    EXPECT_EQ(c->kind, VORNIX_KIND_CAMERA);
    EXPECT_EQ(handle_table::find_as<camera>(c->handle, VORNIX_KIND_CAMERA), c);
    EXPECT_EQ(c->width, 100);
    EXPECT_EQ(c->height, 100);
    EXPECT_EQ(c->half_width, 50);
    EXPECT_EQ(c->half_height, 50);
    EXPECT_DOUBLE_EQ(c->field_of_view, 90.0);
    // Half the width over the tangent of half the angle gives 50 / tan 45 = 50. The sign is
    // negative because the camera looks along its negative x axis.
    EXPECT_NEAR(c->projection_distance, -50.0, 1e-9);
    EXPECT_DOUBLE_EQ(c->distance_from_eye, 4.0);
    EXPECT_EQ(c->has_culling_depth, 0);
    EXPECT_EQ(c->perspective, 1);
    // A new camera comes with its planes already built, so it can be used without a rebuild.
    EXPECT_EQ(c->frustum_up_to_date, 1);
    double x[3], y[3], z[3], location[3];
    camera_get_axis_system(c, x, y, z);
    expect_vec(x, {1, 0, 0});
    expect_vec(y, {0, 1, 0});
    expect_vec(z, {0, 0, 1});
    camera_get_location(c, location);
    expect_vec(location, {0, 0, 0});
    expect_vec(c->location_copy, {0, 0, 0});
    EXPECT_NEAR(camera_get_head_angle(c), 0, 1e-9);
    EXPECT_NEAR(camera_get_tilt(c), 0, 1e-9);
    EXPECT_NEAR(camera_get_bank(c), 0, 1e-9);
    // The motion settings.
    EXPECT_STREQ(c->track_name, "NO_TRACK");
    EXPECT_EQ(c->track, nullptr);
    EXPECT_EQ(c->next_point_on_track, 1);
    EXPECT_DOUBLE_EQ(c->chase_softness, 0.4);
    EXPECT_EQ(c->chase_type, 0);
    EXPECT_EQ(c->chased_camera, nullptr);
    EXPECT_EQ(c->falling, 0);
    EXPECT_EQ(c->speed_per_second, 1);
    EXPECT_EQ(c->last_tick, 0u);
}

TEST_F(CameraTest, NoDefaultCameraWhileAWorldIsAdded) {
    load_options.adding_a_world = 1;
    EXPECT_EQ(camera_create_default_camera(&world_lists.cameras), nullptr);
    // The flag is shared state, so it is put back to 0 before anything else creates a camera.
    load_options.adding_a_world = 0;
    EXPECT_EQ(world_lists.cameras, nullptr);
}

TEST_F(CameraTest, IllegalParametersAreReportedAndMakeNothing) {
    const double origin[3] = {0, 0, 0}, ahead[3] = {-1, 0, 0}, nowhere[3] = {0, 0, 0};
    // The first row shows the order of the checks: the field of view is corrected and reported,
    // then the negative width ends the call. The last row passes the parameter checks and fails
    // only when the axes are built, since a zero direction points nowhere.
    struct {
        const char *name;
        int width, height;
        double fov, eye;
        const double *direction;
        const char *reports;
    } cases[] = {
        {"a", -1, 480, 0.0, 4, ahead,
         "camera_init: illegal value for field_of_view. Using 90 instead\ncamera_init: illegal input params\n"},
        {"a", 640, -1, 90, 4, ahead, "camera_init: illegal input params\n"},
        {"a", 640, 480, 90, 0, ahead, "camera_init: illegal input params\n"},
        {"a", 640, 480, 90, -2, ahead, "camera_init: illegal input params\n"},
        {nullptr, 640, 480, 90, 4, ahead, "camera_init: illegal input params\n"},
        {"a", 640, 480, 90, 4, nowhere, "camera_init: init_frustum_matrix failed\n"},
    };
    for (const auto &k : cases) {
        // A fresh capture for each row keeps the messages of earlier rows out of the comparison.
        vxtest::report_capture reports;
        EXPECT_EQ(camera_init(k.name, k.width, k.height, k.fov, 0, 0, origin, k.direction, k.eye), nullptr);
        EXPECT_EQ(reports.text(), k.reports);
    }
    // This matters most for the row that fails late, where whatever was allocated by then has to
    // be given back.
    EXPECT_EQ(get_total_allocated_bytes(), before);  // a failed camera leaves nothing behind
}

TEST_F(CameraTest, AnIllegalFieldOfViewBecomesNinety) {
    // The ends 0 and 180 are themselves illegal. Unlike the other bad parameters, a bad angle does
    // not stop the camera from being made.
    for (double fov : {0.0, 180.0, -5.0, 400.0}) {
        vxtest::report_capture reports;
        camera *c = make("c", 640, 480, fov);
        ASSERT_NE(c, nullptr);
        EXPECT_DOUBLE_EQ(c->field_of_view, 90.0);
        EXPECT_NEAR(c->projection_distance, -320.0, 1e-9);
        EXPECT_EQ(reports.text(), "camera_init: illegal value for field_of_view. Using 90 instead\n");
    }
}

// Cameras "cam", "cam_2" and "cam_7" exist; a new camera asks for a name.
TEST_F(CameraTest, NewNamesAreMadeUnique) {
    // The lowest free number from 2 up is taken, not one more than the highest: with 2 and 7 in
    // use the next is 3, not 8.
    make("cam");
    make("cam_2");
    make("cam_7");
    struct {
        const char *asked, *given;
    } cases[] = {
        {"cam", "cam_3"},   {"CAM", "CAM_3"},     // taken without regard to case
        {"cam_7", "cam_3"},                       // the number is stripped first
        {"cam7", "cam7"},   {"other", "other"},   // free names stay
    };
    for (const auto &k : cases) {
        // The search rewrites the buffer in place, so each row fills it again. It does not reserve
        // the name it finds, which is why cam_3 can be the answer more than once.
        char buffer[32];
        std::strcpy(buffer, k.asked);
        EXPECT_EQ(camera_find_unique_name(world_lists.cameras, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, k.given) << k.asked;
    }
    // Making a camera runs the same search but also puts the name to use, so cam_3 is taken from
    // here on.
    EXPECT_STREQ(make("cam_7")->name, "cam_3");
    // Digits without an underscore before them, or after an underscore that is the first
    // character, are part of the name.
    make("cam7");
    EXPECT_STREQ(make("cam7")->name, "cam7_2");
    make("_2");
    // Stripping the number here would leave an empty name, so the whole of it is kept and
    // numbered.
    EXPECT_STREQ(make("_2")->name, "_2_2");
}

TEST_F(CameraTest, ANumberedNameThatDoesNotFitLeavesTheBufferAlone) {
    make("camera");
    char buffer[8] = "camera";  // "camera_2" needs nine bytes
    vxtest::report_capture reports;
    // The length has to be checked before the first byte is written, or a failed call would leave
    // half a name behind.
    EXPECT_EQ(camera_find_unique_name(world_lists.cameras, buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "camera");
    EXPECT_EQ(reports.text(), "camera_find_unique_name: name does not fit its buffer\n");
}

TEST_F(CameraTest, LongNamesAreNumberedWhole) {
    // The second name comes to 302 characters. If it were cut to a fixed length, the suffix would
    // be lost and the two names could be equal.
    std::string long_name(300, 'n');
    make(long_name.c_str());
    camera *second = make(long_name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second->name), long_name + "_2");
}

TEST_F(CameraTest, FindUsingNameIgnoresCase) {
    camera *a = make("Alpha");
    camera *b = make("beta");
    EXPECT_EQ(camera_find_using_name(world_lists.cameras, "ALPHA"), a);
    EXPECT_EQ(camera_find_using_name(world_lists.cameras, "Beta"), b);
    EXPECT_EQ(camera_find_using_name(world_lists.cameras, "gamma"), nullptr);
    // A null name counts as not found.
    EXPECT_EQ(camera_find_using_name(world_lists.cameras, nullptr), nullptr);
}

TEST_F(CameraTest, ListsAppendAndUnlink) {
    camera *a = make("a"), *b = make("b"), *c = make("c");
    EXPECT_EQ(world_lists.cameras, a);
    // Unlinking hands the camera back without freeing it, so a and b can be added again below.
    // Null means the camera was not in the list.
    EXPECT_EQ(camera_unlink(&world_lists.cameras, b), b);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(camera_unlink(&world_lists.cameras, b), nullptr);  // not there any more
    // Removing the first camera moves the head of the list, which is why the function takes the
    // address of the list pointer.
    EXPECT_EQ(camera_unlink(&world_lists.cameras, a), a);
    EXPECT_EQ(world_lists.cameras, c);
    ASSERT_EQ(camera_add_camera(a, &world_lists.cameras), 0);
    ASSERT_EQ(camera_add_camera(b, &world_lists.cameras), 0);
    // When a was unlinked it was followed by c. If that old link survived the second adding, c and
    // a would point at each other and a walk of the list would never end.
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, nullptr);
    vxtest::report_capture reports;
    EXPECT_EQ(camera_add_camera(nullptr, &world_lists.cameras), -1);
    EXPECT_EQ(camera_add_camera(a, nullptr), -1);
    EXPECT_EQ(reports.text(), "camera_add_camera: got a null pointer\ncamera_add_camera: got a null pointer\n");
}

TEST_F(CameraTest, FreeingGivesBackMemoryAndHandles) {
    // The count is taken first because other handles may already be live, so only the difference
    // is checked.
    std::size_t live = handle_table::live_count();
    camera *a = make("a");
    make("b");
    // The camera owns both strings and frees them with itself, so they have to come from j_strdup
    // and not be literals.
    a->chase_name = j_strdup("target");
    a->chase_type_name = j_strdup("CHASE_PRECISE");
    vornix_handle id = a->handle;
    EXPECT_EQ(handle_table::live_count(), live + 2);
    free_all_cameras(world_lists.cameras);
    // The call gets the pointer by value and cannot clear it. Left alone, the list would still
    // lead to the freed cameras.
    world_lists.cameras = nullptr;
    EXPECT_EQ(handle_table::live_count(), live);
    EXPECT_EQ(handle_table::find(id, VORNIX_KIND_CAMERA), nullptr);
    // TearDown checks that every byte came back.
}

TEST_F(CameraTest, CurrentCameraIsBroughtUpToDate) {
    camera *c = make("c");
    EXPECT_EQ(get_current_camera(), nullptr);
    set_current_camera(c);
    set_current_camera(nullptr);  // ignored
    EXPECT_EQ(get_current_camera(), c);
    const double p[3] = {10, 0, 0};
    camera_set_location(c, p);
    // Moving a camera only marks its planes as stale; the rebuild waits until the current camera
    // is asked for.
    EXPECT_EQ(c->frustum_up_to_date, 0);
    EXPECT_EQ(get_current_camera(), c);
    EXPECT_EQ(c->frustum_up_to_date, 1);
    // The near plane now lies 4 units ahead of the new location.
    expect_vec(c->frustum[FRUSTUM_NEAR].world_plane, {-1, 0, 0, 6});
}

TEST_F(CameraTest, FreeingTheCurrentCameraLeavesNoCurrentCamera) {
    camera *c = make("c");
    set_current_camera(c);
    // The camera is unlinked first so that the list does not keep a freed entry. Freeing must also
    // clear the current camera, because asking for it updates its planes and would touch freed
    // memory.
    free_camera(camera_unlink(&world_lists.cameras, c));
    EXPECT_EQ(get_current_camera(), nullptr);
}

TEST_F(CameraTest, SpeedAndItsLength) {
    camera *c = make("c");
    // A zero speed has no direction to scale, so the length goes to the x axis.
    camera_set_absolute_speed(c, 5);  // no speed yet: along x
    expect_vec(c->speed, {5, 0, 0});
    // The length is the square root of 9 + 16, which is 5. Asking for 10 afterwards scales each
    // part by 10 / 5 = 2 and keeps the direction.
    const double v[3] = {0, 3, 4};
    camera_set_speed(c, v);
    EXPECT_DOUBLE_EQ(c->absolute_speed, 5);
    camera_set_absolute_speed(c, 10);
    expect_vec(c->speed, {0, 6, 8});
    EXPECT_DOUBLE_EQ(c->absolute_speed, 10);
}

}  // namespace
