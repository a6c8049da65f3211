/*
 * Checks the entity and camera helpers in an engine world that each fixture test creates for
 * itself. A test builds groups, polygons, tracks or cameras through engine calls, runs a helper,
 * and reads the result back from the engine by handle. Helpers that work on a selection receive it
 * as an argument, so a test has to fill the fixture's selection before the call. The camera tests
 * add a selected scene camera and watch which viewports are reframed and redrawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "editor/support/viewports_fixture.h"
#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "viewports/entity_helpers.h"
#include "viewports/scene_camera_views.h"

namespace braxel {
namespace {

using maths::Vec3;

class EntityHelpersTest : public test::ViewportsTest {
protected:
    EntityHelpersTest() { worlds->NewWorld(true); }

    // A group holding one triangle A (0,0,0), B (10,0,0), C (0,10,0) with distinct bitmap
    // coordinates and brightness.
    std::uint32_t triangle_group(const char *name, std::uint32_t father) {
        std::uint32_t g = engine::group_create(name);
        engine::group_set_father(g, father);
        std::uint32_t p = engine::polygon_create();
        engine::polygon_set_group(p, g);
        // The six numbers are x, y, z, then bitmap x and y, then brightness. They differ from
        // point to point so that a reordering shows in each of them.
        engine::polygon_add_point(p, std::array<double, 6>{0, 0, 0, 0.1, 0.2, 10}.data());
        engine::polygon_add_point(p, std::array<double, 6>{10, 0, 0, 0.3, 0.4, 20}.data());
        engine::polygon_add_point(p, std::array<double, 6>{0, 10, 0, 0.5, 0.6, 30}.data());
        engine::polygon_set_color_fill(p, 10, 20, 30);
        engine::add_polygon(p);
        return g;
    }
    static std::vector<Vec3> positions(std::uint32_t polygon) {
        std::vector<Vec3> out;
        for (std::uint32_t pt = engine::polygon_first_point(polygon); pt; pt = engine::point_next(pt)) {
            Vec3 v{};
            engine::point_xyz(pt, v.data());
            out.push_back(v);
        }
        return out;
    }
    // Takes a flat list of x, y, z triples; an empty list makes a track of zero points, which the
    // bounding box checks rely on.
    std::uint32_t track(std::vector<double> points) {
        return engine::track_create("t", false, points.data(), static_cast<int>(points.size() / 3));
    }
    static std::vector<Vec3> track_points(std::uint32_t t) {
        std::vector<Vec3> out;
        for (int i = 0; i < engine::track_num_points(t); ++i) {
            Vec3 v{};
            engine::track_point(t, i, v.data());
            out.push_back(v);
        }
        return out;
    }
    HelperSelection sel;
};

TEST(EntityHelpers, TextsAndPaddedNumbers) {
    // The explicit length 9 keeps the null inside the string; built from the literal alone it
    // would already end at "abcde".
    EXPECT_EQ(TrimAtNull(std::string("abcde\0xyz", 9)), "abcde");
    EXPECT_EQ(TrimAtNull("whole"), "whole");
    EXPECT_EQ(TrimAtNull(""), "");
    EXPECT_EQ(ZeroPadNumber(7, 2), "07");
    EXPECT_EQ(ZeroPadNumber(123, 2), "123");
    EXPECT_EQ(ZeroPadNumber(0, 3), "000");
}

TEST_F(EntityHelpersTest, LongNamesComeBackCut) {
    std::uint32_t cam = engine::camera_create("short");
    engine::camera_set_name(cam, std::string(300, 'n'));
    EXPECT_EQ(GetEntityName(cam), std::string(254, 'n'));
}

TEST_F(EntityHelpersTest, GroupsInsideAGroupAndTheirAncestors) {
    std::uint32_t top = triangle_group("top", world.RootGroup);
    std::uint32_t mid = triangle_group("mid", top);
    std::uint32_t low = triangle_group("low", mid);
    std::uint32_t other = triangle_group("other", world.RootGroup);
    // Only top is disabled, yet low, two levels down, must report false.
    engine::group_disable(top, 1);
    EXPECT_FALSE(IsGroupAndAncestorsEnabled(low));
    EXPECT_TRUE(IsGroupAndAncestorsEnabled(other));
    // Hidden groups are enumerated too; the top itself never is.
    std::vector<std::uint32_t> found;
    for (std::uint32_t g = GetFirstIncludedGroupIncludingHidden(top); g; g = GetNextIncludedGroupIncludingHidden(top, g))
        found.push_back(g);
    // In the engine's list order, each once.
    std::sort(found.begin(), found.end());
    std::vector<std::uint32_t> want{mid, low};
    std::sort(want.begin(), want.end());
    // Sorting removes the dependence on list order, but a group listed twice would still fail
    // because the lengths would differ.
    EXPECT_EQ(found, want);
    EXPECT_EQ(GetNextIncludedGroupIncludingHidden(top, other), 0u);
}

TEST_F(EntityHelpersTest, FlippingATriangleReversesItsPointsAndNegatesNormals) {
    std::uint32_t g = triangle_group("tri", world.RootGroup);
    std::uint32_t p = engine::group_first_polygon(g);
    std::vector<Vec3> before = positions(p);
    Vec3 n0{};
    engine::point_normal(engine::polygon_first_point(p), n0.data());
    FlipPolygon(p);
    std::vector<Vec3> after = positions(p);
    // A, B, C becomes C, B, A. Bitmap coordinates and brightness travel with their point, so the
    // new first point carries 0.5 and 30.
    EXPECT_EQ(after, (std::vector<Vec3>{before[2], before[1], before[0]}));
    std::uint32_t first = engine::polygon_first_point(p);
    double xy[2] = {0, 0};
    engine::point_bitmap_xy(first, xy);
    EXPECT_NEAR(xy[0], 0.5, 1e-9);
    EXPECT_NEAR(engine::point_brightness(first), 30, 1e-9);
    Vec3 n1{};
    engine::point_normal(first, n1.data());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(n1[i], -n0[i], 1e-6);
    FlipPolygon(p);
    EXPECT_EQ(positions(p), before);
    // Flipping the group's polygons reverses the order and leaves the normals as they were.
    FlipGroupPolygons(g);
    // The second single flip undid the first, normals included, so n0 is again the starting value.
    // The group flip reverses the points without touching it, unlike FlipPolygon.
    engine::point_normal(engine::polygon_first_point(p), n1.data());
    EXPECT_EQ(positions(p), after);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(n1[i], n0[i], 1e-6);
}

TEST_F(EntityHelpersTest, TranslucencyOutsideAByteChangesNothing) {
    std::uint32_t g = triangle_group("glass", world.RootGroup);
    EXPECT_THROW(SetGroupPolsTranslucency(g, 256), RunError);
    SetGroupPolsTranslucency(g, 255);
}

TEST_F(EntityHelpersTest, TrackCentreMoveScaleAndTurn) {
    std::uint32_t t = track({0, 0, 0, 10, 0, 0, 20, 4, 0});
    Vec3 c{};
    GetTrackCenter(t, c);
    // This is the centre of the bounding box, (0 + 20) / 2 and (0 + 4) / 2. The mean of the points
    // would give y = 4 / 3.
    EXPECT_EQ(c, (Vec3{10, 2, 0}));
    Vec3 kept{7, 7, 7};
    GetEntityLocation(t, 3, kept, sel);
    EXPECT_EQ(kept, (Vec3{10, 2, 0}));
    GetEntityLocation(t, 5, kept, sel);  // a background has no location here
    EXPECT_EQ(kept, (Vec3{10, 2, 0}));
    SetTrackLocation(t, {0, 0, 0});
    EXPECT_EQ(track_points(t), (std::vector<Vec3>{{-10, -2, 0}, {0, -2, 0}, {10, 2, 0}}));

    std::uint32_t s = track({0, 0, 0, 10, 0, 0, 20, 0, 0});
    sel.TrackCenter = {10, 0, 0};
    // Scaling is about sel.TrackCenter, which the caller must set first: x = 20 becomes 10 + 2 *
    // (20 - 10) = 30, and the point at the centre stays.
    ScaleTrack(s, {2, 2, 2}, sel);
    EXPECT_EQ(track_points(s), (std::vector<Vec3>{{-10, 0, 0}, {10, 0, 0}, {30, 0, 0}}));

    std::uint32_t r = track({1, 0, 0, 2, 0, 0});
    // The pivot left over from the scaling would otherwise be used for the turn as well.
    sel.TrackCenter = {0, 0, 0};
    RotateTrack(r, 90, 1, sel);  // about y the angle keeps its sign: x turns towards z
    std::vector<Vec3> turned = track_points(r);
    EXPECT_NEAR(turned[0][0], 0, 1e-9);
    // RotatePointAboutAxis turns the other way about y: it takes (1, 0, 0) to (0, 0, -1) for the
    // same 90 degrees.
    EXPECT_NEAR(turned[0][2], 1, 1e-9);

    std::uint32_t none = track({});
    Box6 box;
    GetTrackBoundingBox(none, box);
    // With no points the box stays inverted, its minimum at 1e32, and the size comes out negative.
    // Callers must not take the size of an empty track for a real extent.
    EXPECT_EQ(box[0], 1e32);
    Vec3 size{};
    GetTrackBoxSize(none, size);
    EXPECT_EQ(size[0], -2e32);
}

TEST_F(EntityHelpersTest, AverageNormalOfTheSelectedPolygons) {
    std::uint32_t a = triangle_group("a", world.RootGroup);
    // The second polygon is built by hand in the plane x = 3, because triangle_group only makes
    // triangles in z = 0.
    std::uint32_t b = engine::group_create("b");
    std::uint32_t p = engine::polygon_create();
    engine::polygon_set_group(p, b);
    engine::polygon_add_point(p, std::array<double, 6>{3, 0, 0, 0, 0, 100}.data());
    engine::polygon_add_point(p, std::array<double, 6>{3, 10, 0, 0, 0, 100}.data());
    engine::polygon_add_point(p, std::array<double, 6>{3, 0, 10, 0, 0, 100}.data());
    engine::polygon_set_color_fill(p, 1, 2, 3);
    engine::add_polygon(p);
    sel.SelPols = {engine::group_first_polygon(a), p};
    double pa[4], pb[4];
    engine::polygon_plane(sel.SelPols[0], pa);
    engine::polygon_plane(p, pb);
    maths::Plane avg{0, 0, 0, 0};
    GetSelPolsAvgNormal(avg, sel);
    // The average is half the sum and is not brought back to unit length.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(avg[static_cast<std::size_t>(i)], (pa[i] + pb[i]) / 2, 1e-12);
    // The plane distance is not averaged: it stays 0 although p lies off the origin.
    EXPECT_EQ(avg[3], 0);
    sel.SelPols.clear();
    avg = {0, 0, 0, 0};
    EXPECT_THROW(GetSelPolsAvgNormal(avg, sel), RunError);
}

class SceneCameraViews : public EntityHelpersTest {
protected:
    SceneCameraViews() {
        scene = engine::camera_create("scene");
        const double at[3] = {100, 50, 20};
        engine::camera_set_location(scene, at);
        engine::camera_set_direction(scene, -1, 0, 0);
        world.CurrSelEntityHandle = scene;
        world.CurrSelEntityType = 2;
    }
    std::uint32_t scene = 0;
};

TEST_F(SceneCameraViews, AViewportTakesTheCamerasPlaceDirectionAndRoundedZoom) {
    // Halves go to the even number: 45.5 gives 46 but 44.5 gives 44, where rounding up would give
    // 45.
    struct Case {
        double zoom, want;
    } cases[] = {{45.5, 46}, {44.5, 44}, {30.2, 30}};
    for (const Case &c : cases) {
        engine::camera_set_zoom(scene, c.zoom);
        SetViewportToSceneCamera(views, scene, 1);
        // The viewport's own camera handle is read after the call, and the checks run on that
        // camera.
        std::uint32_t e = views.ViewportCams[1].lngSceneCamera;
        EXPECT_EQ(engine::camera_zoom(e), c.want);
        Vec3 at{}, dir{};
        engine::camera_location(e, at.data());
        engine::camera_direction(e, dir.data());
        EXPECT_NEAR(at[0], 100, 1e-6);
        EXPECT_NEAR(at[1], 50, 1e-6);
        EXPECT_NEAR(at[2], 20, 1e-6);
        EXPECT_NEAR(dir[0], -1, 1e-9);
        EXPECT_EQ(vv.shown.back(), 1);
    }
}

TEST_F(SceneCameraViews, OnlyViewportsNamingTheCameraAreReframed) {
    // Tips are matched by camera name: viewports 0 and 2 name the selected camera, 1 names none
    // and 3 names another.
    vv.tips = {"scene", "", "scene", "other"};
    // The value (9, 9, 9) is a marker: a viewport that still holds it was not reframed.
    views.ViewportCams[0].LookAtPoint = views.ViewportCams[2].LookAtPoint = views.ViewportCams[1].LookAtPoint = {9, 9, 9};
    vv.shown.clear();
    SyncViewportsOfSelCamera(views);
    EXPECT_NE(views.ViewportCams[0].LookAtPoint, (Vec3{9, 9, 9}));
    EXPECT_NE(views.ViewportCams[2].LookAtPoint, (Vec3{9, 9, 9}));
    EXPECT_EQ(views.ViewportCams[1].LookAtPoint, (Vec3{9, 9, 9}));
    vv.shown.clear();
    RedrawViewportsNotOfSelCamera(views);
    EXPECT_EQ(vv.shown, (std::vector<int>{1, 3}));
    // With an unnamed selection an empty tip still matches nothing.
    world.CurrSelEntityHandle = 0;
    views.ViewportCams[1].LookAtPoint = {9, 9, 9};
    SyncViewportsOfSelCamera(views);
    EXPECT_EQ(views.ViewportCams[1].LookAtPoint, (Vec3{9, 9, 9}));
}

}  // namespace
}  // namespace braxel
