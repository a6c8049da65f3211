// Dynamic objects as the other subsystems meet them: polygons placed by their object, lights aimed
// at objects, cameras that chase or fall onto them, the world box, groups made for them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/chase/chase_codes.h"
#include "core/collision/collision.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "motion/motion.h"
#include "support/captured_reports.h"
#include "support/object_world.h"

namespace {

// Checks the places where dynamic objects meet polygons, lights, cameras, collision, shadows and
// groups. Most of the risk lies in mixing two spaces: an object's polygons keep their points in
// the object's own coordinates, while lights, cameras and the static world use world coordinates.
// The tests therefore move objects away from the origin, so that a missing transformation gives a
// visibly different number. lit_polygon and world_polygon build the geometry, and world_polygon
// also puts it into the main module's root, where the collision test looks for the static world.
class ObjectLinks : public vxtest::object_world {
protected:
    void TearDown() override {
        // The setting is global and the lighting tests turn it on, so it is reset before the base
        // class tears the world down.
        engine_settings.card_3d = 0;
        object_world::TearDown();
    }
    // A polygon through the corners, every point's normal the plane's normal.
    static polygon *lit_polygon(std::initializer_list<std::initializer_list<double>> corners) {
        polygon *p = init_poly();
        for (const auto &c : corners) {
            const double values[8] = {c.begin()[0], c.begin()[1], c.begin()[2], 0, 0, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        // The plane must be computed first, because the next line copies it into the point
        // normals.
        polygon_calculate_values(p);
        for (point *q = p->points; q; q = q->next) point_set_normal(q, p->plane);
        return p;
    }
    // A polygon of the main module's root (the static world).
    static polygon *world_polygon(std::initializer_list<std::initializer_list<double>> corners) {
        polygon *p = lit_polygon(corners);
        bsp_node *root = world_lists.main_module->bsp_root;
        polygon_add_to_list(&root->polygons, p);
        bsp_calculate_bounding_boxes(root);  // the collision test reaches the root through its box
        return p;
    }
    static std::vector<int> rgb(const point *p) { return {p->r, p->g, p->b}; }
};

TEST_F(ObjectLinks, PolygonCentreAndLocationAreInWorldSpace) {
    const vornix_handle o = VORNIX_object_create("o");
    // Not symmetric about its box centre (2, 0, 1): the mean of the points is (4/3, 0, 2/3).
    polygon *p = vxtest::make_polygon("p", {{0, 0, 0}, {4, 0, 0}, {0, 0, 2}});
    ASSERT_EQ(VORNIX_object_add_polygon(o, p->handle), 0);
    VORNIX_object_set_location(o, 10, 20, 30);
    double centre[3], location[3];
    // VORNIX_polygon_get_center gives the mean of the points and VORNIX_polygon_get_location the
    // centre of the box. For x that is 10 + (0 + 4 + 0) / 3 against 10 + 2; both include the
    // object's location.
    ASSERT_EQ(VORNIX_polygon_get_center(p->handle, centre), 1);
    ASSERT_NE(VORNIX_polygon_get_location(p->handle, location), 0);
    const double expected_centre[3] = {10 + 4.0 / 3, 20, 30 + 2.0 / 3};
    const double expected_location[3] = {12, 20, 31};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(centre[i], expected_centre[i], 1e-12) << i;
        EXPECT_NEAR(location[i], expected_location[i], 1e-12) << i;
    }
}

TEST_F(ObjectLinks, LightDiminutionRaisesTheFadeDistanceOfTheObjectsModule) {
    const vornix_handle o = VORNIX_object_create("o");
    polygon *p = vxtest::make_triangle("p");
    ASSERT_EQ(VORNIX_object_add_polygon(o, p->handle), 0);
    // The limit is kept per module root, so it must rise on the object's root, while the main
    // root, which does not hold this polygon, keeps its value.
    const bsp_node *object_root = record(o)->module->bsp_root;
    const double main_before = world_lists.main_module->bsp_root->max_fade_distance;
    ASSERT_EQ(VORNIX_polygon_set_light_diminution(p->handle, 0.5), 0);
    EXPECT_GT(p->fade_distance, 0);
    EXPECT_EQ(object_root->max_fade_distance, p->fade_distance);
    EXPECT_EQ(world_lists.main_module->bsp_root->max_fade_distance, main_before);
}

// A light at (0, 0, 10) of the triangle's space, reach 20, lights the corner at the triangle's
// origin to 128 (ambient 86 + diffuse 42); wherever the object stands and however it is turned,
// the same light carried with it gives the same colour.
TEST_F(ObjectLinks, LightsReachObjectPolygonsInTheObjectsSpace) {
    engine_settings.card_3d = 1;
    struct Case {
        const char *name;
        bool target_object;  // else the polygon itself is the target
        bool turned;         // the object turned a quarter about x: its +z faces -y
    } cases[] = {{"object target", true, false}, {"polygon target", false, false}, {"turned object", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lights left from the previous case would add to the colour and hide a wrong result.
        VORNIX_light_delete_all();
        const vornix_handle o = VORNIX_object_create("lamp_post");
        polygon *p = lit_polygon({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        ASSERT_EQ(VORNIX_object_add_polygon(o, p->handle), 0);
        VORNIX_object_set_location(o, 100, 0, 0);
        if (c.turned) VORNIX_object_rotate_x(o, -90, 0);
        const double local_light[3] = {0, 0, 10};
        double world_light[3];
        std::copy(local_light, local_light + 3, world_light);
        // Carries the light from the triangle's space to the world by the object's own matrix; for
        // the unturned cases it ends at (100, 0, 10).
        mul_vec_mat2(world_light, record(o)->transformation);
        const vornix_handle l = VORNIX_light_create("lamp", world_light);
        VORNIX_light_set_distance_reach(l, 20);
        VORNIX_light_set_entity_to_light(l, c.target_object ? o : p->handle);
        // Activation has to bring the world light into the object's space; compared directly with
        // the local points, a light about 100 units off would lie beyond its reach of 20.
        EXPECT_EQ(VORNIX_light_activate(l, LIGHT_SET), 0);
        EXPECT_EQ(rgb(p->points), (std::vector<int>{128, 128, 128}));
        double after[3];
        VORNIX_light_get_location(l, after);
        // Compared exactly, not nearly: the light's location must come back unchanged, without the
        // rounding a trip through the matrix and back could leave.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], world_light[i]) << "the light is left where it was";
        VORNIX_object_delete(o);
    }
}

TEST_F(ObjectLinks, AWorldWallShadowsAnObjectPolygon) {
    engine_settings.card_3d = 1;
    load_options.ignore_back_faced_polygons_for_collision = 0;  // whatever the camera sees
    const vornix_handle o = VORNIX_object_create("o");
    polygon *p = lit_polygon({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    ASSERT_EQ(VORNIX_object_add_polygon(o, p->handle), 0);
    // The points stay near the object's origin while the object stands at x = 100, so only a ray
    // traced in world coordinates meets the wall; traced in the object's space it would pass far
    // from it.
    VORNIX_object_set_location(o, 100, 0, 0);
    const double above[3] = {100, 0, 10};
    const vornix_handle l = VORNIX_light_create("lamp", above);
    VORNIX_light_set_distance_reach(l, 20);
    VORNIX_light_set_entity_to_light(l, o);
    // Without ray tracing the wall would not be asked about and the corner would be lit.
    VORNIX_light_set_ray_tracing(l, 1);
    // A wall at z = 5 over the object, in world coordinates only.
    polygon *wall = world_polygon({{97, -3, 5}, {97, 3, 5}, {103, 3, 5}, {103, -3, 5}});
    // The main tree of a viewer world is one node split by the wall's plane, as a built tree
    // holding one polygon would be.
    copy_plane(world_lists.main_module->bsp_root->plane, wall->plane);
    VORNIX_light_activate(l, LIGHT_SET);
    EXPECT_EQ(rgb(p->points), (std::vector<int>{86, 86, 86})) << "ambient only in the shadow";
    wall->disabled = 1;
    // LIGHT_SET computes the colour afresh, so the result is again 86 + 42 = 128 and not something
    // added to the shadowed colour. A disabled wall casts no shadow.
    VORNIX_light_activate(l, LIGHT_SET);
    EXPECT_EQ(rgb(p->points), (std::vector<int>{128, 128, 128}));
}

TEST_F(ObjectLinks, CamerasChaseObjectsByHandleAndName) {
    const vornix_handle o = VORNIX_object_create("runner");
    const vornix_handle c = VORNIX_camera_create("eye");
    ASSERT_NE(c, 0u);
    EXPECT_EQ(VORNIX_camera_set_object_to_chase(c, o), 0);
    EXPECT_EQ(VORNIX_camera_get_chased_object(c), o);
    // Setting the target by handle also fills in the name, so the two ways of naming a target
    // agree.
    EXPECT_STREQ(VORNIX_camera_get_name_to_chase(c), "runner");
    VORNIX_object_delete(o);
    // The camera must not keep a pointer to the deleted object; the handle reads back as 0.
    EXPECT_EQ(VORNIX_camera_get_chased_object(c), 0u) << "a deleted object is chased no more";
}

TEST_F(ObjectLinks, TheMovementTestNamesTheObjectHit) {
    const vornix_handle floor = floor_object();
    const double start[3] = {0, 0, 5}, end[3] = {0, 0, -5};
    vornix_handle hit_polygon = 0, hit_object = 0;
    double point[3];
    // 0 means the way is blocked. The path runs from z = 5 to z = -5 and the polygon, the object
    // and the point of the first hit are all returned.
    EXPECT_EQ(VORNIX_engine_is_movement_possible(start, end, &hit_polygon, point, &hit_object), 0);
    EXPECT_EQ(hit_object, floor);
    EXPECT_NE(hit_polygon, 0u);
    EXPECT_NEAR(point[2], 0, 1e-9);
}

TEST_F(ObjectLinks, AFallingCameraLandsOnObjectsOrFallsThroughThem) {
    floor_object();
    const vornix_handle crate = object_with_square("crate", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    // The crate is built at z = 0 and lifted to 5, so it is the first thing below the camera, with
    // the floor object and the static ground under it.
    VORNIX_object_set_location(crate, 0, 0, 5);
    // The static world's ground at z = -10.
    world_polygon({{-50, -50, -10}, {-50, 50, -10}, {50, 50, -10}, {50, -50, -10}});
    camera *c = camera_create_default_camera(&world_lists.cameras);
    ASSERT_NE(c, nullptr);
    c->fall_height = 2;
    struct Case {
        int through;
        // The landing height is the surface plus fall_height: 5 + 2 = 7 on the crate, and -10 + 2
        // = -8 when falling through objects, which skips both the crate and the floor object.
        double z;
    } cases[] = {{0, 7}, {1, -8}};
    for (const Case &k : cases) {
        const double above[3] = {0, 0, 20};
        // Put back at z = 20 for each case, since the first fall leaves the camera on the crate.
        camera_set_location(c, above);
        ASSERT_EQ(camera_fall_down(c, k.through), 0) << k.through;
        double at[3];
        camera_get_location(c, at);
        EXPECT_NEAR(at[2], k.z, 1e-9) << k.through;
    }
}

TEST_F(ObjectLinks, ACameraFallingFromItsTrackLandsOnTheGround) {
    world_polygon({{-50, -50, -10}, {-50, 50, -10}, {50, 50, -10}, {50, -50, -10}});
    const double line[6] = {0, 0, 0, 40, 0, 0};
    const vornix_handle track = VORNIX_track_create("line", 0, line, 2);
    const vornix_handle h = VORNIX_camera_create("eye");
    // The falling fields are set on the camera record itself, so the handle is resolved first.
    camera *c = lookup<camera>(h);
    ASSERT_NE(c, nullptr);
    // A speed per frame makes the step independent of the time that passes while the test runs.
    motion_settings.camera_speed_units = 0;  // per frame
    ASSERT_EQ(VORNIX_camera_set_track(h, track), 0);
    c->falling = 1;
    c->fall_height = 2;
    VORNIX_camera_set_chase_type(h, CHASE_TRACK);
    VORNIX_camera_set_absolute_speed(h, 5);
    // One step moves the camera along the track and then drops it; the track runs at z = 0 and the
    // ground lies at -10, so the camera ends at -10 + 2.
    engine_move_cameras(c);
    double at[3];
    camera_get_location(c, at);
    EXPECT_NEAR(at[2], -8, 1e-9) << "the ground plus the fall height";
    // The drop changes the camera's location but not the track target, otherwise the fall would
    // carry over into the path along the track.
    EXPECT_NEAR(c->track_target_point[2], 0, 1e-9) << "the next step starts from the track's height";
}

TEST_F(ObjectLinks, TheWorldBoxHoldsTheEnabledObjects) {
    const vornix_handle o = object_with_square("o", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    VORNIX_object_set_location(o, 50, 60, 70);
    double box[6];
    // Handle 0 asks for the whole world instead of a group.
    VORNIX_group_get_bounding_box(0, box);
    // Lowest corner first, then the highest: the square reaches 1 around its centre, so x runs
    // from 50 - 1 to 50 + 1, and both z values are 70 because it is flat.
    const double expected[6] = {49, 59, 70, 51, 61, 70};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], expected[i], 1e-9) << i;
    VORNIX_object_disable(o);
    VORNIX_group_get_bounding_box(0, box);
    // A lowest corner above the highest marks a box that holds nothing.
    EXPECT_GT(box[0], box[3]) << "nothing enabled: the empty box";
    // This computation also counts disabled objects, so the hidden square still gives 50 + 1 = 51.
    calculate_groups_and_world_bounding_boxes();
    EXPECT_NEAR(world_lists.world_box[3], 51, 1e-9) << "the loaded world's box counts every object";
}

TEST_F(ObjectLinks, AGroupMadeForAPlacedObjectCarriesItsMotionAndTheModulesName) {
    const vornix_handle o = VORNIX_object_create("runner");
    dynamic_object *d = record(o);
    dynamic_set_text(&d->chase_type_name, "CHASE_TRACK");
    dynamic_set_text(&d->track_name, "loop");
    d->chase_softness = 0.7;
    d->elasticity = 0.25;
    d->falling_from_track = 1;
    d->falling_height = 3;
    d->control_type = CONTROL_COMPUTER;
    const double speed[3] = {1, 2, 3};
    copy_vec(d->speed, speed);
    char module_name[] = "runner body";
    static_object placement;
    placement.module_name = module_name;
    // The placement only borrows the object and the local array; both pointers are cleared at the
    // end, before it goes out of scope.
    placement.dynamic_object = d;
    group *g = group_create_using_object(&world_lists.groups, &placement);
    ASSERT_NE(g, nullptr);
    // The group takes the module's name, not the object's, with the space turned into an
    // underscore.
    EXPECT_STREQ(g->name, "runner_body");
    EXPECT_EQ(g->dynamic, 1);
    EXPECT_STREQ(g->chase_type_name, "CHASE_TRACK");
    EXPECT_STREQ(g->track_name, "loop");
    EXPECT_EQ(g->chase_softness, 0.7);
    EXPECT_EQ(g->elasticity, 0.25);
    // The same setting has another name on each side: falling_from_track on the object, falling on
    // the group.
    EXPECT_EQ(g->falling, 1);
    EXPECT_EQ(g->falling_height, 3);
    EXPECT_EQ(g->speed[2], 3);
    // The object's control_type arrives as the group's control_number.
    EXPECT_EQ(g->control_number, CONTROL_COMPUTER);
    EXPECT_EQ(VORNIX_group_get_using_name("runner"), 0u) << "the object's name went back to the dictionary";
    placement.module_name = nullptr;
    placement.dynamic_object = nullptr;
}

TEST_F(ObjectLinks, ShadowsOnAnObjectStayInItsSpace) {
    const vornix_handle ground = object_with_square("ground", {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}});
    const vornix_handle crate = object_with_square("crate", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    VORNIX_object_set_location(ground, 100, 0, 0);
    // The crate hangs halfway between the ground and the light, so its shadow is twice its size: a
    // corner 1 from the centre lands 1 * 10 / 5 = 2 away.
    VORNIX_object_set_location(crate, 100, 0, 5);
    const double light[3] = {100, 0, 10};
    VORNIX_engine_create_shadow(ground, crate, light, 7);
    polygon *floor = record(ground)->module->bsp_root->polygons;
    ASSERT_NE(floor, nullptr);
    // Shadows are chained to the polygon they fall on, through next_patch in its rare data.
    const polygon *shadow = floor->rare().next_patch;
    ASSERT_NE(shadow, nullptr);
    // The owner ties the patch to the ground object, whose location is needed to place it in the
    // world.
    EXPECT_EQ(shadow->rare().owner, record(ground));
    EXPECT_EQ(shadow->num_points, 4);
    for (const point *q = shadow->points; q; q = q->next) {
        // Without the step back into the ground's space x would be 98 or 102. The outline is
        // projected onto z = 0 and then moved to z = 2; projected directly onto z = 2 it would
        // reach only 1 * 8 / 5 = 1.6.
        EXPECT_NEAR(std::fabs(q->x), 2, 1e-9) << "in the ground's own space";
        EXPECT_NEAR(std::fabs(q->y), 2, 1e-9);
        EXPECT_NEAR(q->z, 2, 1e-9);
    }
    // A square patch on an object polygon: its centre is given in world space.
    const double centre[3] = {100, 0, 0};
    const int colour[3] = {1, 2, 3};
    const vornix_handle patch = VORNIX_polygon_add_patch_easy(floor->handle, centre, 1, nullptr, 0, colour);
    ASSERT_NE(patch, 0u);
    double world_centre[3];
    VORNIX_polygon_get_center(patch, world_centre);
    // The patch is stored around x = 0 and the owner's location adds the 100.
    EXPECT_NEAR(world_centre[0], 100, 1e-9);
    EXPECT_NEAR(world_centre[2], 2, 1e-9);
    EXPECT_EQ(lookup<polygon>(patch)->rare().owner, record(ground));
    // An object without polygons casts nothing.
    const vornix_handle empty = VORNIX_object_create("empty");
    // Type 9 instead of 7 lets the loop below tell a shadow of the empty object from the patches
    // already on the chain.
    VORNIX_engine_create_shadow(ground, empty, light, 9);
    int nines = 0;
    for (const polygon *p = floor->rare().next_patch; p; p = p->rare().next_patch) nines += p->patch_type == 9;
    EXPECT_EQ(nines, 0);
}

}  // namespace
