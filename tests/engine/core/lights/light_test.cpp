// Lights as a caller sees them: defaults and names, the lighting of points, automatic lights,
// targets that go away.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/camera/camera.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "life/world_add.h"
#include "life/world_load.h"
#include "core/lights/light.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/settings/engine_settings.h"
#include "formats/anim3d/anim3d.h"
#include "support/md2_maker.h"
#include "support/report_capture.h"
#include "support/scene_fixture.h"

namespace {

// Lights a scene through global settings, which is why the set-up and the tear-down both touch
// them. The helpers put a lamp straight above a triangle corner at the origin, so expected channel
// values can be worked out by hand.
class Lights : public vxtest::scene_test {
protected:
    void SetUp() override {
        // The base runs first so that nothing it prepares can replace the two settings below.
        scene_test::SetUp();
        engine_settings.card_3d = 1;  // lighting works only while the card draws
        load_options.ignore_back_faced_polygons_for_collision = 0;
    }
    void TearDown() override {
        // The setting is global and outlives the test, so it is switched off again here.
        engine_settings.card_3d = 0;
        scene_test::TearDown();
    }
    // A triangle with a corner at the origin, in the plane z = 0, facing up or down.
    polygon *triangle_at_origin(bool facing_up = true) {
        // Exchanging the last two corners reverses the side the triangle faces. The origin stays
        // the first corner either way, and the tests rely on that when they read p->points.
        if (facing_up) return add({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        return add({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    }
    // The lamp hangs over the origin, so z is also its distance from the lit corner. A reach of -1
    // means unlimited and 0 leaves the ambient part alone. Every lamp asks for the same name, so a
    // second one in a test becomes lamp_2.
    vornix_handle light_at(double z, double reach) {
        const double location[3] = {0, 0, z};
        vornix_handle l = VORNIX_light_create("lamp", location);
        VORNIX_light_set_distance_reach(l, reach);
        return l;
    }
    // Widened to int so that a failed comparison prints numbers rather than characters.
    static std::vector<int> rgb(const point *p) { return {p->r, p->g, p->b}; }
};

TEST_F(Lights, ANewLightHasItsDefaultsAndAUniqueName) {
    vornix_handle a = VORNIX_light_create("lamp", nullptr);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(VORNIX_light_get_type_of_light(a), 58);
    unsigned char colour[3];
    VORNIX_light_get_color(a, colour);
    EXPECT_EQ((std::vector<int>{colour[0], colour[1], colour[2]}), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(VORNIX_light_get_ambient(a), 1.0);
    EXPECT_EQ(VORNIX_light_get_diffuse(a), 1.0);
    EXPECT_EQ(VORNIX_light_get_specular(a), 1.0);
    EXPECT_EQ(VORNIX_light_get_specular_shining(a), 1.0);
    EXPECT_EQ(VORNIX_light_get_distance_reach(a), -1.0);
    EXPECT_EQ(VORNIX_light_get_entity_to_light(a), 0u) << "the whole world";
    EXPECT_EQ(VORNIX_light_get_save_flag(a), 1);
    double where[3], direction[3];
    VORNIX_light_get_location(a, where);
    // Without a location the light is placed far up the z axis.
    EXPECT_EQ(where[2], 1000000.0);
    VORNIX_light_get_direction(a, direction);
    // The default direction is the unit vector along (-1, -1, -1): 1 / sqrt(3) = 0.57735027.
    for (double d : direction) EXPECT_NEAR(d, -0.57735027, 1e-8);

    // Names clash regardless of case, so LAMP meets lamp and gets a suffix, while the case asked
    // for is kept.
    vornix_handle b = VORNIX_light_create("LAMP", nullptr);
    EXPECT_STREQ(VORNIX_light_get_name(b), "LAMP_2");
    EXPECT_EQ(VORNIX_light_get_first_light(), b) << "new lights come first";
    EXPECT_EQ(VORNIX_light_get_next_light(b), a);
    EXPECT_EQ(VORNIX_light_get_using_name("lamp_2"), b);

    // Only another light's name counts.
    EXPECT_EQ(VORNIX_light_set_name(a, "lamp"), 0);
    EXPECT_STREQ(VORNIX_light_get_name(a), "lamp");
    // The clash is with LAMP_2. The suffix goes onto the whole name asked for, giving lamp_2_2 and
    // not lamp_3.
    EXPECT_EQ(VORNIX_light_set_name(a, "lamp_2"), 0);
    EXPECT_STREQ(VORNIX_light_get_name(a), "lamp_2_2");
}

TEST_F(Lights, AnAnimatedObjectIsLitWithTheNormalsOfItsShownFrame) {
    // Frame 1 is frame 0 with two corners exchanged: the triangle faces the other way.
    vxtest::md2_spec model = vxtest::one_triangle_model({"turn1", "turn2"});
    // Exchanging two corners reverses the winding, which turns the plane of frame 1 around.
    std::swap(model.frames[1].vertices[1], model.frames[1].vertices[2]);
    const std::vector<unsigned char> bytes = vxtest::make_md2(model);
    const std::string path = home.file("flag.md2");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the object is made from it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    dynamic_object *flag = dynamic_create_from_file(path.c_str());
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(flag->sequence_3d, nullptr);
    polygon *p = flag->module->bsp_root->polygons;
    ASSERT_NE(p, nullptr);
    // The triangle's plane lies across the x axis, so a point normal agrees with it when its x has
    // the same sign as the plane's and its y and z are 0.
    auto normals_follow_the_plane = [p] {
        for (const point *q = p->points; q; q = q->next)
            if (q->normal[0] * p->plane[0] <= 0 || q->normal[1] != 0 || q->normal[2] != 0) return false;
        return true;
    };
    ASSERT_TRUE(normals_follow_the_plane());
    // Kept by value, because showing another frame rewrites the plane in place.
    const double facing = p->plane[0];

    // Without interpolation, position 1.0 shows frame 1 itself and not a blend of two frames.
    flag->interpolation_3d = 0;
    ASSERT_EQ(sequence3d_set_current_position(flag->sequence_3d, 1.0), 0);
    ASSERT_EQ(dynamic_update_3D_animation_frame(flag), 0);
    ASSERT_EQ(flag->last_3d_frame, 1);
    // A negative product means the x of the plane changed its sign.
    ASSERT_LT(p->plane[0] * facing, 0) << "the triangle turned";
    EXPECT_FALSE(normals_follow_the_plane()) << "moving points keeps their normals until the object is lit";

    // How bright the lamp is does not matter here; lighting the object is what brings the normals
    // up to date.
    const vornix_handle lamp = light_at(0, -1);
    ASSERT_EQ(VORNIX_light_set_entity_to_light(lamp, flag->handle), 0);
    ASSERT_EQ(light_activate(lookup<light>(lamp), LIGHT_SET), 0);
    EXPECT_TRUE(normals_follow_the_plane());
    // The pending mark is gone once the normals have been recomputed.
    EXPECT_EQ(flag->normals_pending, 0);
}

// Activation with the card off still returns 0: the lighting is skipped, and that is not reported
// as an error.
TEST_F(Lights, WithLightingOffNoPointChanges) {
    polygon *p = triangle_at_origin();
    engine_settings.card_3d = 0;
    const std::vector<int> before = rgb(p->points);
    EXPECT_EQ(VORNIX_light_activate(light_at(10, 20), LIGHT_SET), 0);
    EXPECT_EQ(rgb(p->points), before);
}

// One number stands for all three channels, since the lamp keeps its default white and the point
// starts out grey.
struct shading_case {
    const char *name;
    bool facing_up;
    int type;
    double reach;
    int operation;
    int start;     // every channel of the point before
    int expected;  // every channel of the point at the origin after
};

// A light at (0, 0, 10) over the point at the origin: ambient 86 x 1, diffuse 85 x 1 x (1 - 10/20)
// / 256 x 255 = 42.
const shading_case shading_cases[] = {
    {"set: ambient and diffuse", true, LIGHT_DEFAULT, 20, LIGHT_SET, 7, 128},
    {"add keeps what was there", true, LIGHT_DEFAULT, 20, LIGHT_ADD, 100, 228},
    {"add stops at 255", true, LIGHT_DEFAULT, 20, LIGHT_ADD, 200, 255},
    {"reach 0: ambient only", true, LIGHT_DEFAULT, 0, LIGHT_SET, 7, 86},
    {"out of reach: ambient only", true, LIGHT_DEFAULT, 5, LIGHT_SET, 7, 86},
    {"unlimited reach", true, LIGHT_DEFAULT, -1, LIGHT_SET, 7, 86 + 84},
    {"facing away: ambient only", false, LIGHT_DEFAULT, 20, LIGHT_SET, 7, 86},
    {"facing away from a directional light", false, LIGHT_DEFAULT_POINTED_LIGHT, -1, LIGHT_SET, 7, 86},
    {"subtract stops at 0", true, LIGHT_DEFAULT, 20, LIGHT_SUBTRACT, 100, 0},
    {"subtract", true, LIGHT_DEFAULT, 20, LIGHT_SUBTRACT, 200, 200 - 86 - 42},
    {"black light", true, BLACK_LIGHT, 20, LIGHT_ADD, 50, 50},
};

TEST_F(Lights, PointsAreLitByTypeReachAndFacing) {
    for (const shading_case &c : shading_cases) {
        SCOPED_TRACE(c.name);
        // Lamps of earlier cases go first. Their triangles stay in the scene, but the new lamp is
        // bound to the new triangle and does not light them.
        VORNIX_light_delete_all();
        polygon *p = triangle_at_origin(c.facing_up);
        point *origin = p->points;
        origin->r = origin->g = origin->b = static_cast<std::uint8_t>(c.start);
        vornix_handle l = light_at(10, c.reach);
        VORNIX_light_set_type_of_light(l, c.type);
        // Straight down, the same way the flipped triangle faces, so the directional case finds it
        // facing away and leaves ambient 86.
        const double down[3] = {0, 0, -1};
        VORNIX_light_set_direction(l, down);
        VORNIX_light_set_entity_to_light(l, p->handle);
        EXPECT_EQ(VORNIX_light_activate(l, c.operation), 0);
        // Worked through for the tables: set gives 86 + 42 = 128, add on 100 gives 228, add on 200
        // stops at 255 instead of 328, and subtract from 200 leaves 72. With unlimited reach
        // nothing fades, and the diffuse part is 85 / 256 x 255 = 84.
        EXPECT_EQ(rgb(origin), (std::vector<int>{c.expected, c.expected, c.expected}));
    }
}

// A light's factors may be any double: the point's channels stay within 0 .. 255, a factor far
// beyond the int range lighting fully (or darkening fully) rather than wrapping round.
TEST_F(Lights, FactorsOfAnySizeKeepTheChannelsInRange) {
    // The factors not named in a case are chosen to add nothing or their usual share: with ambient
    // and diffuse at 1 the result is 86 + 42 = 128, so a shining of the largest int adds no
    // visible highlight.
    struct {
        const char *name;
        double ambient, diffuse, shining;
        int expected;
    } cases[] = {{"huge ambient", 1e300, 0, 1, 255},
                 {"huge negative ambient", -1e300, 0, 1, 0},
                 {"huge diffuse", 0, 1e300, 1, 255},
                 {"no number", std::nan(""), 0, 1, 0},
                 {"shining at the largest int", 1, 1, 2147483647.0, 128}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VORNIX_light_delete_all();
        polygon *p = triangle_at_origin();
        // Starts at 7, so an expected 0 shows that the channel was written and not merely left
        // alone.
        p->points->r = p->points->g = p->points->b = 7;
        const vornix_handle l = light_at(10, 20);
        // The specular bit is added so that the shining factor takes part in the sum.
        VORNIX_light_set_type_of_light(l, LIGHT_DEFAULT | LIGHT_SPECULAR);
        VORNIX_light_set_ambient(l, c.ambient);
        VORNIX_light_set_diffuse(l, c.diffuse);
        VORNIX_light_set_specular_shining(l, c.shining);
        VORNIX_light_set_entity_to_light(l, p->handle);
        EXPECT_EQ(VORNIX_light_activate(l, LIGHT_SET), 0);
        EXPECT_EQ(rgb(p->points), (std::vector<int>{c.expected, c.expected, c.expected}));
    }
}

TEST_F(Lights, AWallBetweenCastsARayTracedShadow) {
    polygon *p = triangle_at_origin();
    vornix_handle l = light_at(10, 20);
    VORNIX_light_set_entity_to_light(l, p->handle);
    // At height 5 the wall lies halfway between the lit corner and the lamp at 10.
    polygon *wall = add_floor(5, 3);
    // Shadows are looked for once this is on; the other tests light their points without it.
    VORNIX_light_set_ray_tracing(l, 1);
    VORNIX_light_activate(l, LIGHT_SET);
    EXPECT_EQ(rgb(p->points), (std::vector<int>{86, 86, 86})) << "ambient only in the shadow";
    // A lit polygon left disabled would drop out of whatever skips disabled polygons, so its flag
    // must be back at 0.
    EXPECT_EQ(p->disabled, 0) << "the lit polygon is enabled again";

    // A disabled wall no longer blocks the ray, and the diffuse 42 comes back on top of ambient
    // 86.
    wall->disabled = 1;
    VORNIX_light_activate(l, LIGHT_SET);
    EXPECT_EQ(rgb(p->points), (std::vector<int>{128, 128, 128}));
}

TEST_F(Lights, TheLastAutomaticSetLightOfATargetDecides) {
    polygon *p = triangle_at_origin();
    vornix_handle dim = light_at(10, 0);    // ambient 86 only
    vornix_handle bright = light_at(10, 20);  // 128
    // Neither lamp is given a target, so both light the whole world and compete for the same
    // points.
    for (vornix_handle l : {dim, bright}) EXPECT_EQ(VORNIX_light_activate_before_each_render(l, 1, LIGHT_SET), 0);
    // Called directly, so the automatic lights run without a frame being rendered.
    light_activate_all_automatic(world_lists.lights);
    // The list runs bright, dim: each SET light clears the target first, so dim remains.
    EXPECT_EQ(rgb(p->points), (std::vector<int>{86, 86, 86}));
    // Starts at a value that is no valid operation, so the check below proves it was filled in.
    int operation = -1;
    EXPECT_EQ(VORNIX_light_is_activated_before_render(bright, &operation), 1);
    EXPECT_EQ(operation, LIGHT_SET);
}

TEST_F(Lights, BadOperationsAndTargetsAreRefusedWithABox) {
    vornix_handle l = light_at(10, 20);
    vxtest::report_capture reports;
    // A camera's handle is a live one but of the wrong kind, so it is the kind that gets refused.
    EXPECT_EQ(VORNIX_light_set_entity_to_light(l, world_lists.cameras->handle), -1);
    // The report names the inner function, while the box further down names the exported one with
    // its prefix.
    EXPECT_EQ(reports.text(),
              "light_set_entity_to_light: entity_to_light must be a group or an object or a polygon\n");
    // 3 and -1 both lie outside the three operations, and each call is refused without touching
    // the light.
    EXPECT_EQ(VORNIX_light_activate(l, 3), -1);
    EXPECT_EQ(VORNIX_light_activate_before_each_render(l, 1, -1), -1);
    int operation = 0;
    EXPECT_EQ(VORNIX_light_is_activated_before_render(l, &operation), 0) << "nothing changed";
    // One box for each of the three refused calls above, in the order they were made.
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "VORNIX_light_set_entity_to_light: entity_to_light must be a group or an object or a polygon\n");
    EXPECT_EQ(boxes.boxes()[1].text,
              "VORNIX_light_activate: Light operation can be only one of the three:\nLight_ADD\nLIGHT_SUBTRACT\n"
              "LIGHT_SET\n");
    // The refused target was not stored: the light still has 0, the whole world.
    EXPECT_EQ(VORNIX_light_get_entity_to_light(l), 0u);
    EXPECT_EQ(VORNIX_light_delete(world_lists.cameras->handle), -1) << "a bad handle is no success";
    // A handle that names no light reads as disabled.
    EXPECT_EQ(VORNIX_light_is_disabled(0), 1);
}

// Lights hold handles to their targets. Deleting a target must reset them to 0, or a light would
// go on naming something that is gone.
TEST_F(Lights, ALightWhoseTargetIsDeletedLightsTheWholeWorld) {
    polygon *p = triangle_at_origin();
    group *g = group_create(&world_lists.groups, "lit");
    vornix_handle on_polygon = light_at(10, 20);
    vornix_handle on_group = light_at(10, 20);
    VORNIX_light_set_entity_to_light(on_polygon, p->handle);
    VORNIX_light_set_entity_to_light(on_group, g->handle);
    // The marked polygon is a plain pointer elsewhere in the world state, and freeing the polygon
    // has to clear it too.
    world_lists.marked_polygon = p;
    vxtest::report_capture reports;
    // Unlinked before it is freed, because free_polygon is given no list head and the root's list
    // would otherwise keep a pointer to freed memory.
    polygon_remove_from_list(&world_lists.main_module->bsp_root->polygons, p);
    free_polygon(p);
    group_delete(&world_lists.groups, g);
    EXPECT_EQ(VORNIX_light_get_entity_to_light(on_polygon), 0u);
    EXPECT_EQ(VORNIX_light_get_entity_to_light(on_group), 0u);
    EXPECT_EQ(world_lists.marked_polygon, nullptr);
    // One line for each light that lost its target, in the order of the deletions: polygon first,
    // then group.
    EXPECT_EQ(reports.text(),
              "light lamp: its target was deleted; it lights the whole world now\n"
              "light lamp_2: its target was deleted; it lights the whole world now\n");
}

// A light from a file carries its target as a kind and a name, which are turned into a handle
// afterwards. One light that cannot be bound makes the result -1 but does not stop the others.
TEST_F(Lights, EntityNamesFromAWorldFileAreBound) {
    add_floor(0, 1, true, "floor");
    group *g = group_create(&world_lists.groups, "room");
    light *a = light_create(&world_lists.lights, "a");
    light *b = light_create(&world_lists.lights, "b");
    light *c = light_create(&world_lists.lights, "c");
    // No kind is set here, and the name is still looked up among the groups: that is the kind a
    // new light has.
    a->entity_name = j_strdup("room");
    b->entity_kind = VORNIX_KIND_POLYGON;
    // Written in capitals although the polygon is called floor: the names are matched without
    // regard to case.
    b->entity_name = j_strdup("FLOOR");
    // A polygon kind without a name cannot be bound, so the light is reported and falls back to
    // the group kind.
    c->entity_kind = VORNIX_KIND_POLYGON;
    vxtest::report_capture reports;
    EXPECT_EQ(light_connect_to_entities(world_lists.lights), -1);
    EXPECT_EQ(a->entity_to_light, g->handle);
    EXPECT_NE(b->entity_to_light, 0u);
    EXPECT_EQ(c->entity_kind, VORNIX_KIND_GROUP);
    EXPECT_EQ(reports.text(), "light_connect_to_entities: target polygon is NULL (light=c)\n");
}

using LightsWithoutAWorld = vxtest::world_test;

// Lights can be created with no world loaded, and closing must release them all the same.
TEST_F(LightsWithoutAWorld, LightsMadeBeforeALoadGoWithIt) {
    // Taken before the light is made. Getting back to exactly this count shows that the light and
    // everything allocated with it were released.
    const std::size_t before = get_total_allocated_bytes();
    ASSERT_NE(VORNIX_light_create("early", nullptr), 0u);
    EXPECT_GT(get_total_allocated_bytes(), before);
    engine_close_world(0);
    EXPECT_EQ(world_lists.lights, nullptr);
    EXPECT_EQ(get_total_allocated_bytes(), before);
}

}  // namespace
