// The object exports' edge cases, as a caller sees them in an empty viewer-mode world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/world/world_state.h"
#include "support/bitmap_maker.h"
#include "support/captured_reports.h"
#include "support/object_world.h"

namespace {

// Drives the exported object functions through handles and checks return codes, clamping and
// refusals. Where a getter would not show enough, record() gives the object behind a handle, and
// the fixture's boxes collect the message boxes that refused calls raise. Several tests read a
// value back after a refused call, because a failure code alone does not tell whether the object
// was changed: some calls refuse outright, others store a clamped value and still return -1.
class ObjectExports : public vxtest::object_world {};

TEST_F(ObjectExports, NextPointOnTrackIsClampedToTheTrack) {
    const vornix_handle o = VORNIX_object_create("o");
    EXPECT_EQ(VORNIX_object_set_next_point_on_track(o, 2), -1) << "no track";
    // The refused 2 was not stored; the object still has its starting value of 1.
    EXPECT_EQ(VORNIX_object_get_next_point_on_track(o), 1);
    const double points[15] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
    VORNIX_object_set_track(o, VORNIX_track_create("t", 0, points, 5));
    struct Case {
        int given, stored, result;
    };
    // With five points the valid indexes are 0 to 4, so 7 is stored as 4 and -3 as 0. Here -1
    // means the value was adjusted, not that it was dropped as in the case without a track.
    for (const Case &c : {Case{7, 4, -1}, Case{-3, 0, -1}, Case{2, 2, 0}}) {
        EXPECT_EQ(VORNIX_object_set_next_point_on_track(o, c.given), c.result);
        EXPECT_EQ(VORNIX_object_get_next_point_on_track(o), c.stored);
    }
}

TEST_F(ObjectExports, FathersNeverLoop) {
    const vornix_handle a = VORNIX_object_create("a");
    const vornix_handle b = VORNIX_object_create("b");
    const vornix_handle c = VORNIX_object_create("c");
    // The first argument is the son, the second the father; the chain becomes c under b under a.
    EXPECT_EQ(VORNIX_object_set_father_object(b, a), 0);
    EXPECT_EQ(VORNIX_object_set_father_object(c, b), 0);
    // Looking only at the direct father of c would find b and miss the loop, so the whole chain
    // has to be walked.
    EXPECT_EQ(VORNIX_object_set_father_object(a, c), -1) << "a is a father of c at depth 2";
    EXPECT_EQ(VORNIX_object_set_father_object(a, a), -1);
    EXPECT_EQ(VORNIX_object_get_father_object(a), 0u);
    EXPECT_EQ(VORNIX_object_is_objectA_included_in_objectB(c, a), 1);
    EXPECT_EQ(VORNIX_object_is_objectA_included_in_objectB(a, c), 0);
    // Handle 0 as the container counts as holding the object, even one without a father.
    EXPECT_EQ(VORNIX_object_is_objectA_included_in_objectB(a, 0), 1);
    EXPECT_EQ(VORNIX_object_get_first_direct_son(a), b);
    double centre[3];
    VORNIX_object_set_location(c, 3, 0, 0);
    // The result is the number of objects in the tree and the centre is the mean of their
    // locations: x = (0 + 0 + 3) / 3 = 1.
    EXPECT_EQ(VORNIX_object_get_center_of_tree(a, centre), 3);
    EXPECT_DOUBLE_EQ(centre[0], 1);
    const double to[3] = {10, 0, 0};
    // The shift is measured from the root's own location, not from the centre: a goes from 0 to
    // 10, so c goes from 3 to 13. Measured from the centre at 1, c would end at 12.
    VORNIX_object_set_location_of_tree(a, to, 1);
    expect_location(c, 13, 0, 0);
}

TEST_F(ObjectExports, SettersClampWhatTheyMust) {
    const vornix_handle o = VORNIX_object_create("o");
    struct Case {
        double given, softness, friction;
    };
    // Softness is held between 0 and 1, while friction has only the upper limit: -3 gives softness
    // 0 but friction stays -3.
    for (const Case &c : {Case{1.7, 1, 1}, Case{-0.2, 0, -0.2}, Case{3, 1, 1}, Case{-3, 0, -3}}) {
        VORNIX_object_set_chase_softness(o, c.given);
        VORNIX_object_set_friction(o, c.given);
        EXPECT_EQ(VORNIX_object_get_chase_softness(o), c.softness);
        EXPECT_EQ(VORNIX_object_get_friction(o), c.friction);
    }
}

TEST_F(ObjectExports, AZeroScaleIsRefusedWithABoxAndChangesNothing) {
    const vornix_handle o = VORNIX_object_create("o");
    const double twice[3] = {2, 2, 2}, zero[3] = {1, 0, 1};
    VORNIX_object_set_scale(o, twice);
    const double before = record(o)->transformation[0];
    // One zero component is enough for the whole call to be refused; the ones beside it must not
    // be applied either.
    VORNIX_object_set_scale(o, zero);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "VORNIX_object_set_scale: cant scale by zero");
    double scale[3];
    VORNIX_object_get_scale(o, scale);
    EXPECT_EQ(scale[1], 2);
    // The matrix is compared too, since scale is kept both as a vector and inside the
    // transformation.
    EXPECT_EQ(record(o)->transformation[0], before);
    EXPECT_EQ(before, 2);
}

TEST_F(ObjectExports, RotatingAboutACentreInTheObjectsOwnFrame) {
    const vornix_handle o = VORNIX_object_create("o");
    VORNIX_object_set_location(o, 5, 5, 0);
    VORNIX_object_rotate_z(o, 90, 0);  // axes: x = (0, 1, 0), y = (-1, 0, 0)
    const double centre[3] = {5, 6, 0};  // (1, 0, 0) in the object's own frame
    // The centre is given in world coordinates and is one unit from the location along the
    // object's turned x axis.
    ASSERT_EQ(VORNIX_object_set_rotation_center(o, centre), 0);
    VORNIX_object_rotate_z(o, 90, 1);
    // The location moves by (1, -1, 0) turned by the axes: (0, 1, 0) + (1, 0, 0).
    expect_location(o, 6, 6, 0);
    // A turn by zero must leave the location alone, which shows that the earlier shift is not
    // applied a second time.
    VORNIX_object_rotate_z(o, 0, 1);
    expect_location(o, 6, 6, 0);
}

TEST_F(ObjectExports, PolygonsAreListedExactlyAndTheBoxFollowsThem) {
    const vornix_handle o = object_with_square("o", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    polygon *far = vxtest::make_polygon("far", {{0, 0, 5}, {0, 1, 5}, {1, 1, 5}});
    EXPECT_EQ(VORNIX_object_add_polygon(o, far->handle), 0);
    double box[6];
    VORNIX_object_get_bounding_box(o, box);
    EXPECT_EQ(box[5], 5);
    // One slot more than the count, filled with 77, so that a write past the last polygon would
    // show.
    std::vector<vornix_handle> all(VORNIX_object_get_number_of_polygons(o) + 1, 77);
    EXPECT_EQ(VORNIX_object_get_all_polygons(o, all.data()), 0);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2], 77u) << "exactly the count is written";
    EXPECT_EQ(VORNIX_object_get_all_polygons(o, nullptr), -1);
    EXPECT_EQ(VORNIX_object_delete_polygon(o, far->handle), 0);
    // Deleting the far polygon must shrink the box again, from z = 5 back to 0, not only grow it
    // on adding.
    VORNIX_object_get_bounding_box(o, box);
    EXPECT_EQ(box[5], 0);
    // A child node makes the module's root look like a built tree, where deleting a polygon is
    // refused.
    record(o)->module->bsp_root->front = init_bsp_node();
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_object_delete_polygon(o, VORNIX_object_get_polygon(o, nullptr)), -1);
    EXPECT_NE(reports.text().find("doesnt work when using CREATE_BSP_FOR_DYNAMIC_OBJECTS"), std::string::npos);
}

TEST_F(ObjectExports, APolygonJoinsOneListAtMost) {
    const vornix_handle a = object_with_square("a", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const vornix_handle b = object_with_square("b", {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}});
    const vornix_handle held = VORNIX_object_get_polygon(a, nullptr);
    const int a_count = VORNIX_object_get_number_of_polygons(a), b_count = VORNIX_object_get_number_of_polygons(b);
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_object_add_polygon(a, held), 0) << "already its own: nothing to do";
    EXPECT_EQ(VORNIX_object_add_polygon(b, held), -1) << "pushed into a second list, both would be corrupted";
    // The exact text also proves that adding the polygon to its own object again reported nothing.
    EXPECT_EQ(reports.text(), "VORNIX_object_add_polygon: the polygon is in the world already\n");
    EXPECT_EQ(VORNIX_object_get_number_of_polygons(a), a_count);
    EXPECT_EQ(VORNIX_object_get_number_of_polygons(b), b_count);
    EXPECT_EQ(VORNIX_object_is_polygon_part_of(a, held), 1);
    EXPECT_EQ(VORNIX_object_is_polygon_part_of(b, held), 0);
}

TEST_F(ObjectExports, ABitmapFillsEveryPolygonOfTheObject) {
    const vornix_handle o = object_with_square("crate", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    VORNIX_object_add_polygon(o, vxtest::make_polygon("lid", {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}})->handle);
    bitmap_texture *wood = vxtest::make_plain_bitmap("wood", 4, 4, 3);
    // Success is 1 and failure 0 here, unlike the exports that return 0 and -1.
    EXPECT_EQ(VORNIX_object_set_bitmap(o, wood->handle), 1);
    int polygons = 0;
    for (polygon *p = record(o)->module->bsp_root->polygons; p; p = p->next, ++polygons) {
        EXPECT_EQ(p->bitmap, wood) << p->name;
        // The name is stored in upper case although the bitmap was made as "wood".
        EXPECT_STREQ(p->bitmap_name, "WOOD");
        EXPECT_EQ(p->transparent_index, 3);
    }
    EXPECT_EQ(polygons, 2);
    EXPECT_EQ(VORNIX_object_set_bitmap(o, o), 0) << "not a bitmap";
}

TEST_F(ObjectExports, SpeedUnitsComeBackWithEveryLoad) {
    // An excessive value is brought down to 2, which differs from the 1 that a load sets, so the
    // last check can only pass through the reset.
    VORNIX_object_set_speed_units(7);
    EXPECT_EQ(VORNIX_object_get_speed_units(), 2);
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(VORNIX_object_get_speed_units(), 1);
}

TEST_F(ObjectExports, CreatingWorksOnlyInViewerMode) {
    // This load mode is not viewer mode, so creation gives handle 0 and a message box.
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4), 0);
    EXPECT_EQ(VORNIX_object_create("x"), 0u);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "VORNIX_object_create:\nWorks only in VIEWER_MODE !!\n");
}

TEST_F(ObjectExports, MatricesSplitIntoAxesAndScale) {
    dynamic_object *o = record(VORNIX_object_create("o"));
    // The rows are the scaled axes (2, 0, 0), (0, 0, 3) and (0, -4, 0), followed by the location
    // (7, 8, 9). Their lengths 2, 3 and 4 become the scale.
    const double m[16] = {2, 0, 0, 0, 0, 0, 3, 0, 0, -4, 0, 0, 7, 8, 9, 1};
    std::copy(m, m + 16, o->transformation);
    dynamic_set_total_move_mat_and_(o);
    EXPECT_EQ(o->scale[0], 2);
    EXPECT_EQ(o->scale[1], 3);
    EXPECT_EQ(o->scale[2], 4);
    EXPECT_EQ(o->total_move[6], 1);
    // -4 / 4 = -1: the scale is a length and stays positive, so the sign remains in the axis.
    EXPECT_EQ(o->total_move[9], -1);
    EXPECT_EQ(o->total_move[12], 7);
    double centre[3];
    dynamic_object *none = nullptr;
    // With the world list empty the tree count is 0 even though o itself is passed, because the
    // count comes from walking that list.
    world_lists.dynamic_objects = none;
    EXPECT_EQ(dynamic_get_center_of_tree(o, centre), 0);
    world_lists.dynamic_objects = o;
    // Indexes outside the list, below or above, give null.
    EXPECT_EQ(dynamic_get_by_index(o, -1), nullptr);
    EXPECT_EQ(dynamic_get_by_index(o, 1), nullptr);
    EXPECT_EQ(dynamic_get_by_index(o, 0), o);
}

}  // namespace
