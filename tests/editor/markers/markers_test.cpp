/*
 * Exercises the editor's lists of camera and light markers, where each marker is an engine group
 * paired with the handle of its camera or light. A test creates the entity in the engine, adds it
 * to a list, then compares the list's answers with what the engine reports for the group. The
 * lists are reached through the fixture's shared markers object, and views.Env.WorldSize feeds the
 * marker scale, so it has to be set before Add. Marker handles are asked for again after a change
 * rather than kept, except where a test needs to show that an old group is gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/support/viewports_fixture.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"

namespace braxel {
namespace {

class MarkersTest : public test::ViewportsTest {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from a new world.
    MarkersTest() { worlds->NewWorld(true); }
    std::uint32_t new_camera(const char *name) { return engine::camera_create(name); }
    std::uint32_t new_light(const char *name, maths::Vec3 at = {0, 0, 0}) { return engine::light_create(name, at.data()); }
    static maths::Vec3 extents(std::uint32_t group) {
        maths::Vec3 d{};
        engine::group_dimensions(group, d.data());
        return d;
    }
    // Walks the engine's own group list and compares handles, so a handle that may already be
    // deleted is never passed to the engine. A handle of 0 ends the walk and so never counts as
    // existing.
    static bool group_exists(std::uint32_t group) {
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (g == group) return true;
        return false;
    }
    CameraGrp &cams() { return markers.CameraGrps; }
    LightGrp &lights() { return markers.LightGrps; }
};

TEST_F(MarkersTest, AnEmptyListAnswersNothingAndIndexesPastItAreErrors) {
    CameraGrp fresh(views.Env.WorldSize);
    EXPECT_EQ(fresh.TotalCamGrps(), 0);
    // Lookups by an unknown handle answer 0 or false; access by index is what raises.
    EXPECT_EQ(fresh.GetCamGrp(5), 0u);
    EXPECT_EQ(fresh.GetCamHandle(5), 0u);
    EXPECT_FALSE(fresh.Remove(5));
    EXPECT_FALSE(fresh.HideUnhide(5, 1));
    // Caught by hand because the error's number is checked as well, which EXPECT_THROW cannot do.
    try {
        fresh.GetCam_UsingIndex(1);
        FAIL();
    } catch (const RunError &e) {
        EXPECT_EQ(e.number, 9);
    }
    EXPECT_THROW(fresh.GetCam_UsingIndex(0), RunError);  // no storage before the first add
}

TEST_F(MarkersTest, RemovingKeepsTheOrderAndDeletesTheMarkerNotTheCamera) {
    std::uint32_t a = new_camera("a"), b = new_camera("b"), c = new_camera("c");
    cams().Add(a);
    cams().Add(b);
    cams().Add(c);
    // Taken before the removal, because afterwards the list can no longer lead from b to its
    // marker.
    std::uint32_t b_marker = cams().GetCamGrp(b);
    ASSERT_TRUE(group_exists(b_marker));
    EXPECT_TRUE(cams().Remove(b));
    EXPECT_EQ(cams().TotalCamGrps(), 2);
    EXPECT_EQ(cams().GetCam_UsingIndex(1), a);
    EXPECT_EQ(cams().GetCam_UsingIndex(2), c);
    // With storage present, index 0 answers 0 instead of raising as it does on a list that never
    // had an entry.
    EXPECT_EQ(cams().GetCam_UsingIndex(0), 0u);
    EXPECT_FALSE(group_exists(b_marker));
    EXPECT_EQ(engine::entity_name(b), "b");
    // c moved from place 3 to place 2, and the way from camera to marker and back must still
    // agree.
    EXPECT_EQ(cams().GetCamHandle(cams().GetCamGrp(c)), c);
    cams().RemoveAll();
    EXPECT_EQ(cams().TotalCamGrps(), 0);
    EXPECT_THROW(cams().GetCam_UsingIndex(1), RunError);
}

TEST_F(MarkersTest, ANewMarkerIsScaledToTheWorldAndStandsAtItsCamera) {
    struct Case {
        // A world of 1000 gives 100 / 320.4, about 0.312, so the 246 wide marker comes out about
        // 76.8 wide. A world size of 0 must still give a scale above zero, 1e-7.
        double world_size, scale;
    } cases[] = {{1000, 1000 * 0.1 / 320.4}, {10000, 10000 * 0.1 / 320.4}, {0, 1e-7}};
    for (const Case &c : cases) {
        views.Env.WorldSize = c.world_size;
        std::uint32_t cam = new_camera("m");
        const double at[3] = {50, 60, 70};
        engine::camera_set_location(cam, at);
        engine::camera_set_direction(cam, 1, 0, 0);
        cams().Add(cam);
        EXPECT_DOUBLE_EQ(cams().MarkerScale, c.scale);
        // The tolerances below are multiples of the world size and would be 0 here, demanding
        // exact equality.
        if (c.world_size == 0) continue;
        maths::Vec3 d = extents(cams().GetCamGrp(cam));
        EXPECT_NEAR(d[0], 246 * c.scale, 1e-6 * c.world_size);
        maths::Vec3 loc{};
        engine::group_location(cams().GetCamGrp(cam), loc.data());
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(loc[i], at[i], 1e-6 * c.world_size);
    }
}

TEST_F(MarkersTest, ScalingTwiceMultiplies) {
    std::uint32_t cam = new_camera("s");
    cams().Add(cam);
    double before = extents(cams().GetCamGrp(cam))[0];
    cams().ScaleGrp(cam, 2);
    cams().ScaleGrp(cam, 2);
    // Each call scales the present size, so 2 and 2 give 4 times the width, not 2.
    EXPECT_NEAR(extents(cams().GetCamGrp(cam))[0], 4 * before, 1e-6);
}

TEST_F(MarkersTest, ACameraTurnedInPlaceKeepsItsLocation) {
    std::uint32_t cam = new_camera("r");
    // Away from the origin, so that a turn which also swung the camera around the origin would
    // show in its location.
    const double at[3] = {10, 20, 30};
    engine::camera_set_location(cam, at);
    cams().Add(cam);
    cams().Rotate(cam, 30, 2, false, 0, 0, 0);
    maths::Vec3 now{};
    engine::camera_location(cam, now.data());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(now[i], at[i], 1e-9);
}

TEST_F(MarkersTest, AnOmniMarkerInANewWorld) {
    std::uint32_t light = new_light("l", {100, 0, 0});
    lights().Add(light, 0);
    maths::Vec3 d = extents(lights().GetLightGrp(light));
    EXPECT_NEAR(d[0] / 2, 24.04, 0.01);
    EXPECT_NEAR(d[2] / 2, 23.79, 0.01);
    EXPECT_EQ(lights().GetLightHandle(lights().GetLightGrp(light)), light);
    // The root is a real group but no marker, so it answers 0 just as an unknown light does.
    EXPECT_EQ(lights().GetLightHandle(world.RootGroup), 0u);
    EXPECT_EQ(lights().GetLightGrp(light + 1000), 0u);
}

TEST_F(MarkersTest, LightsRotateBackAndSwitchKindKeepingVisibility) {
    std::uint32_t light = new_light("d", {10, 0, 0});
    const double dir[3] = {1, 0, 0};
    engine::light_set_direction(light, dir);
    lights().Add(light, 1);
    lights().Rotate(light, 30, 2, true, 0, 0, 0);
    lights().Rotate(light, -30, 2, true, 0, 0, 0);
    maths::Vec3 at{}, now{};
    engine::light_location(light, at.data());
    engine::light_direction(light, now.data());
    // Turning by 30 and then -30 goes through sines and cosines, so the return is checked within a
    // tolerance.
    EXPECT_NEAR(at[0], 10, 1e-9);
    EXPECT_NEAR(at[1], 0, 1e-9);
    EXPECT_NEAR(now[0], 1, 1e-9);
    EXPECT_NEAR(now[1], 0, 1e-9);

    lights().HideUnhide(light, 1);
    lights().SwitchToOmni(light);
    // The marker is looked up after the switch, and a hidden light must still be hidden in its new
    // kind.
    EXPECT_EQ(engine::group_is_disabled(lights().GetLightGrp(light)), 1);
    lights().HideUnhide(light, 0);
    lights().SwitchToDirectional(light);
    EXPECT_EQ(engine::group_is_disabled(lights().GetLightGrp(light)), 0);
    std::uint32_t l2 = new_light("e"), l3 = new_light("f");
    lights().Add(l2, 0);
    lights().Add(l3, 0);
    std::uint32_t gone = lights().GetLightGrp(l2);
    EXPECT_TRUE(lights().Remove(l2));
    EXPECT_EQ(lights().TotalLightGrps(), 2);
    // l3 closes the gap l2 left, moving from place 3 to place 2.
    EXPECT_EQ(lights().GetLight_UsingIndex(2), l3);
    EXPECT_FALSE(group_exists(gone));
    EXPECT_FALSE(lights().Remove(l2));
}

}  // namespace
}  // namespace braxel
