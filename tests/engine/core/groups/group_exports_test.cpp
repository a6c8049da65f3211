// The group exports as a caller sees them: guards, NULL boxes and captions, turning, moving and
// scaling whole groups, dimensions, deletion, and the motion settings.
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "support/captured_reports.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

struct xyz {
    double x, y, z;
};

// Gives each test a freshly loaded world plus helpers that build polygons in it and read them
// back. The exports used to turn, move and scale refuse outside editor mode, so the load in SetUp
// must leave the world in that mode.
class GroupExports : public vxtest::world_test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // world.
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }

    // A polygon of the world in group g (0: directly in the world).
    vornix_handle add(vornix_handle g, std::initializer_list<xyz> corners) {
        polygon *p = init_poly();
        for (const xyz &c : corners) {
            const double values[8] = {c.x, c.y, c.z, 0, 0, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        // Has to follow the loop, because the values are worked out from the complete set of
        // corners.
        polygon_calculate_values(p);
        p->group = lookup<group>(g);
        // The polygon goes into the world's own list whatever its group is; membership is the
        // group pointer set above. That is why polygons of several groups can lie interleaved in
        // one list.
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
        return p->handle;
    }
    // A small square around (x, y, 0) facing up.
    vornix_handle add_square(vornix_handle g, double x, double y) {
        return add(g, {{x - 0.5, y - 0.5, 0}, {x - 0.5, y + 0.5, 0}, {x + 0.5, y + 0.5, 0}, {x + 0.5, y - 0.5, 0}});
    }
    static xyz centre_of(vornix_handle polygon_handle) {
        double c[3];
        VORNIX_polygon_get_center(polygon_handle, c);
        return {c[0], c[1], c[2]};
    }
    // Reads the corners straight from the record as one flat list of numbers, so a test can demand
    // that nothing moved at all, with no tolerance.
    static std::vector<double> points_of(vornix_handle polygon_handle) {
        std::vector<double> out;
        for (const point *p = lookup<polygon>(polygon_handle)->points; p; p = p->next)
            out.insert(out.end(), {p->x, p->y, p->z});
        return out;
    }
    std::vector<std::string> box_texts() const {
        std::vector<std::string> out;
        for (const auto &b : boxes.boxes()) out.push_back(b.text);
        return out;
    }
};

// For results that pass through arithmetic such as a rotation, where the last bits may differ.
void expect_near(const xyz &actual, const xyz &expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

// The arguments after the group are the angle in degrees, the space flag and the axis flag; axis 2
// is z.
TEST_F(GroupExports, RotationTurnsAboutTheReferencePoint) {
    const vornix_handle g = VORNIX_group_create("door");
    const vornix_handle p = add_square(g, 2, 0);
    const vornix_handle outside = add_square(0, 5, 5);
    const double reference[3] = {1, 0, 0};
    VORNIX_group_set_rotate_reference_point(g, reference);

    EXPECT_EQ(VORNIX_group_rotate(g, 0, 0, 2), 0);
    const double *accumulated = lookup<group>(g)->accumulated_transform;
    // Compared exactly with the identity matrix, so a zero angle may not leave even a rounding
    // error behind.
    EXPECT_EQ(std::vector<double>(accumulated, accumulated + 16),
              (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}))
        << "an angle of 0 changes nothing";

    EXPECT_EQ(VORNIX_group_rotate(g, 90, 0, 2), 0);
    // The centre (2, 0) lies at (1, 0) from the reference point (1, 0). A quarter turn about z
    // makes that (0, 1), which gives (1, 1).
    expect_near(centre_of(p), {1, 1, 0});
    expect_near(centre_of(outside), {5, 5, 0});
    double kept[3];
    VORNIX_group_get_rotate_reference_point(g, kept);
    // The reference point lies on the axis of the turn, so turning must leave it where it was.
    expect_near({kept[0], kept[1], kept[2]}, {1, 0, 0});
}

// One rotated polygon is enough to block the turn for the whole group. The call still answers 0,
// so a caller learns of it from VORNIX_group_is_rotation_enabled and not from the result.
TEST_F(GroupExports, AGroupWithARotatedPolygonIsNotTurned) {
    const vornix_handle g = VORNIX_group_create("sprite");
    const vornix_handle p = add_square(g, 2, 0);
    add_square(g, 4, 0);
    VORNIX_polygon_set_rotated(p, 1);
    const std::vector<double> before = points_of(p);
    EXPECT_EQ(VORNIX_group_rotate(g, 90, 0, 2), 0);
    EXPECT_EQ(points_of(p), before);
    EXPECT_EQ(VORNIX_group_is_rotation_enabled(g), 0);
}

TEST_F(GroupExports, IllegalFlagsShowTheirBoxes) {
    const vornix_handle g = VORNIX_group_create("door");
    const double d[3] = {1, 0, 0};
    // The three calls each break one flag: the move's space flag, then the rotation's space flag,
    // then its axis flag. The rotation boxes name VORNIX_group_rotate_radians although the call is
    // to VORNIX_group_rotate.
    EXPECT_EQ(VORNIX_group_move(g, d, 3), 1);
    EXPECT_EQ(VORNIX_group_rotate(g, 10, 5, 0), 1);
    EXPECT_EQ(VORNIX_group_rotate(g, 10, 0, 3), 1);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"VORNIX_group_move:\n Illegal space_flag!!\n",
                                                     "VORNIX_group_rotate_radians:\n Illegal space_flag!!\n",
                                                     "VORNIX_group_rotate_radians:\n Illegal axis_flag!!\n"}));
}

TEST_F(GroupExports, DimensionsAreMeasuredAlongTheGroupsAxes) {
    const vornix_handle cube = VORNIX_group_create("cube");
    // The six faces of a unit cube, two for each axis.
    add(cube, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    add(cube, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    add(cube, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    add(cube, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}});
    add(cube, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}});
    add(cube, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}});
    double size[3];
    EXPECT_EQ(VORNIX_group_get_dimensions(cube, size), 0);
    expect_near({size[0], size[1], size[2]}, {1, 1, 1});

    const vornix_handle empty = VORNIX_group_create("empty");
    // size still holds 1, 1, 1 from the cube, so the zeros show that the export writes its output
    // for an empty group too.
    EXPECT_EQ(VORNIX_group_get_dimensions(empty, size), 0);
    EXPECT_EQ((std::vector<double>{size[0], size[1], size[2]}), (std::vector<double>{0, 0, 0}));
}

TEST_F(GroupExports, ScalingNeverCollapsesAndLeavesTheWorldsOwnPolygons) {
    const vornix_handle g = VORNIX_group_create("box");
    const vornix_handle a = add_square(g, 0, 0);
    const vornix_handle b = add_square(g, 4, 0);
    const vornix_handle loose = add_square(0, 10, 10);
    vxtest::captured_reports reports;
    const std::vector<double> before = points_of(a);
    // Only the x factor is bad, so one unusable factor must be enough to refuse the whole call
    // before any point changes.
    for (double bad : {0.0, double(NAN), double(INFINITY)}) EXPECT_EQ(VORNIX_group_scale(g, 0, bad, 1, 1), -1);
    EXPECT_EQ(points_of(a), before);
    EXPECT_EQ(reports.count("VORNIX_group_scale: the scale factors must be finite and not 0\n"), 3);

    // The whole world, about the centre of its box (5, 5, 0), which the world's own polygon widens.
    EXPECT_EQ(VORNIX_group_scale(0, 0, 2, 2, 2), 0);
    // The squares reach from -0.5 to 10.5 in x and y, which puts the centre at 5. Doubling the
    // distance from it gives 5 + 2 * (0 - 5) = -5 for a and 5 + 2 * (4 - 5) = 3 for b in x. The
    // loose square helps set the centre but is not scaled itself.
    expect_near(centre_of(a), {-5, -5, 0});
    expect_near(centre_of(b), {3, -5, 0});
    expect_near(centre_of(loose), {10, 10, 0});
}

TEST_F(GroupExports, AGroupScalesAllItsPartsAboutTheCentreOfItsEnabledOnes) {
    const vornix_handle g = VORNIX_group_create("box");
    const vornix_handle a = add_square(g, 0, 0);
    const vornix_handle b = add_square(g, 4, 0);
    const vornix_handle off = add_square(g, 0, 8);
    // Placed at y = 8 so that it would show if it counted: the box would then reach y = 8.5 and
    // its centre would move from y = 0 to y = 4.
    ASSERT_EQ(VORNIX_polygon_disable(off), 1);
    const vornix_handle hidden = VORNIX_group_create("hidden");
    ASSERT_EQ(VORNIX_group_set_father_group(hidden, g), 0);
    const vornix_handle far = add_square(hidden, 40, 0);
    // Disabling the sub-group after its polygon is in place makes the distant square at x = 40
    // another part that must not shift the centre.
    ASSERT_EQ(VORNIX_group_disable(hidden, 1), 1);
    const vornix_handle loose = add_square(0, 10, 10);
    // The centre is that of a and b, (2, 0, 0); the disabled polygon and sub-group scale with them.
    EXPECT_EQ(VORNIX_group_scale(g, 0, 2, 2, 2), 0);
    expect_near(centre_of(a), {-2, 0, 0});
    expect_near(centre_of(b), {6, 0, 0});
    // About (2, 0), x goes from 0 to 2 + 2 * (0 - 2) = -2 and y from 8 to 16. In the same way, x =
    // 40 becomes 2 + 2 * 38 = 78 below.
    expect_near(centre_of(off), {-2, 16, 0});
    expect_near(centre_of(far), {78, 0, 0});
    expect_near(centre_of(loose), {10, 10, 0});
}

TEST_F(GroupExports, MovingTakesThePolygonsAndTheReferencePoints) {
    const vornix_handle father = VORNIX_group_create("father");
    const vornix_handle child = VORNIX_group_create("child");
    // The polygon belongs to the child while the father is moved, so the move has to reach down
    // the tree.
    VORNIX_group_set_father_group(child, father);
    const vornix_handle p = add_square(child, 0, 0);
    const vornix_handle outside = add_square(0, 9, 9);
    const double d[3] = {1, 2, 3};
    EXPECT_EQ(VORNIX_group_move(father, d, 0), 0);
    expect_near(centre_of(p), {1, 2, 3});
    expect_near(centre_of(outside), {9, 9, 0});
    const double target[3] = {0, 0, 0};
    // Setting the location brings the polygon back by (-1, -2, -3), which works only because the
    // father's own reference point moved to (1, 2, 3) with it. Had it stayed at the origin, this
    // call would change nothing.
    EXPECT_EQ(VORNIX_group_set_location(father, target), 0);
    expect_near(centre_of(p), {0, 0, 0});
}

TEST_F(GroupExports, EditorExportsRefuseBeforeALoadWithTheirBoxOnly) {
    // SetUp has loaded a world, so it is closed first to reach the state without one.
    VORNIX_engine_close();
    const double d[3] = {1, 0, 0};
    const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The answer after a refusal depends on the export: 1 from those that turn, move or scale, 0
    // from the two whose 0 reads as nothing deleted or not used. long long holds the different
    // return types.
    struct refused {
        const char *name;
        std::function<long long()> call;
        long long result;
    };
    const refused calls[] = {
        {"VORNIX_group_move", [&] { return VORNIX_group_move(0, d, 0); }, 1},
        {"VORNIX_group_rotate_radians", [] { return VORNIX_group_rotate(0, 30, 0, 0); }, 1},
        {"VORNIX_group_rotate_using_matrix", [&] { return VORNIX_group_rotate_using_matrix(0, m); }, 1},
        {"VORNIX_group_scale", [] { return VORNIX_group_scale(0, 0, 2, 2, 2); }, 1},
        {"VORNIX_group_delete_members", [] { return VORNIX_group_delete_members(0); }, 0},
        {"VORNIX_group_is_bitmap_used", [] { return VORNIX_group_is_bitmap_used(0, 0); }, 0},
    };
    for (const refused &r : calls) {
        SCOPED_TRACE(r.name);
        vxtest::captured_reports reports;
        boxes.clear();
        EXPECT_EQ(r.call(), r.result);
        // Comparing the whole list demands exactly one box, so a second check further on in the
        // export must not report as well.
        EXPECT_EQ(box_texts(), std::vector<std::string>{std::string(r.name) + ":\nWorks only in editor mode !!\n"});
        EXPECT_EQ(reports.text(), "");
    }
    vxtest::captured_reports reports;
    boxes.clear();
    // This one answers -1 and asks only for a loaded world in its text, so it stands apart from
    // the table.
    EXPECT_EQ(VORNIX_group_reduce_polygons_count(0, 0.1), -1);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"VORNIX_group_reduce_polygons_count:\nYou must call "
                                                    "VORNIX_engine_load_world()\n before calling this function !!\n"});
    EXPECT_EQ(reports.text(), "");
}

TEST_F(GroupExports, NullGroupsGetTheirBoxes) {
    struct null_case {
        const char *text;
        std::function<void()> call;
    };
    // The texts are kept as the exports show them, and some name something other than the call:
    // VORNIX_group_get_track_handle reports as VORNIX_group_get_track_name, and the axis system
    // export speaks of a polygon handle.
    const null_case cases[] = {
        {"VORNIX_group_get_next: got a NULL handle\n", [] { VORNIX_group_get_next(0); }},
        {"VORNIX_group_get_name: got a NULL handle\n", [] { VORNIX_group_get_name(0); }},
        {"VORNIX_group_set_name: got a NULL handle or null name\n", [] { VORNIX_group_set_name(0, "x"); }},
        {"VORNIX_group_set_dynamic: group_handle cant be NULL\n", [] { VORNIX_group_set_dynamic(0); }},
        {"VORNIX_group_duplicate_tree: group_handle cant be NULL\n", [] { VORNIX_group_duplicate_tree(0); }},
        {"VORNIX_group_create_copy_made_of_triangles:\ngroup handle cant be NULL\n",
         [] { VORNIX_group_create_copy_made_of_triangles(0); }},
        {"VORNIX_group_rotate_to_match_axis_system: polygon handle is NULL\n",
         [] {
             const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
             VORNIX_group_rotate_to_match_axis_system(0, x, y, z);
         }},
        {"VORNIX_group_get_track_name: got a NULL handle\n", [] { VORNIX_group_get_track_handle(0); }},
        {"VORNIX_group_set_chase_softness: got a NULL handle\n", [] { VORNIX_group_set_chase_softness(0, 1); }},
        {"VORNIX_group_create: got a NULL string\n", [] { VORNIX_group_create(nullptr); }},
    };
    for (const null_case &c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        c.call();
        EXPECT_EQ(box_texts(), std::vector<std::string>{c.text});
    }
    boxes.clear();
    // Two of these three calls show a box, the ungrouping and the disabled status, and both return
    // 1. The control number setter answers -1 without one, hence the count of 2 at the end.
    EXPECT_EQ(VORNIX_group_ungroup(0), 1) << "the box's answer";
    EXPECT_EQ(VORNIX_group_get_load_as_disabled_status(0), 1);
    EXPECT_EQ(VORNIX_group_set_control_number(0, 5), -1) << "a value of the record: silent";
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

// Captions are part of what a caller sees, and several exports use the name of a related one:
// reading the control number reports under the setter's name, for instance. Changing a caption to
// match its export would fail here.
TEST_F(GroupExports, ChecksNameTheirCaption) {
    // A live polygon handle, so the checks report a different kind and not an illegal handle.
    const vornix_handle not_a_group = add_square(0, 0, 0);
    struct caption_case {
        const char *caption;
        std::function<void()> call;
    };
    const caption_case cases[] = {
        {"VORNIX_group_is_groupA_included_in_groupB",
         [&] { VORNIX_group_is_groupA_included_in_enabled_parts_of_groupB(not_a_group, 0); }},
        {"VORNIX_group_get_track_name", [&] { VORNIX_group_get_track_handle(not_a_group); }},
        {"VORNIX_group_get_physics_maxspeed", [&] { VORNIX_group_set_physics_maxspeed(not_a_group, 1); }},
        {"VORNIX_group_set_control_number", [&] { VORNIX_group_get_control_number(not_a_group); }},
        {"VORNIX_group_disable", [&] { VORNIX_group_is_disable(not_a_group); }},
        {"VORNIX_group_set_patches_color", [&] { VORNIX_group_set_patches_translucent(not_a_group, 1, 1); }},
        {"VORNIX_group_convert_point_to_world_space",
         [&] {
             double p[3] = {0, 0, 0}, out[3];
             VORNIX_group_convert_point_to_world_space_fast(not_a_group, p, out);
         }},
        {"VORNIX_group_count_intersections", [&] { VORNIX_group_count_intersections(0, not_a_group); }},
    };
    for (const caption_case &c : cases) {
        SCOPED_TRACE(c.caption);
        vxtest::captured_reports reports;
        boxes.clear();
        c.call();
        EXPECT_EQ(reports.text(), std::string(c.caption) +
                                      ": Fatal, got a different kind of handle\nCheck if you accidantlly gave "
                                      "the wrong handle !\n");
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, c.caption);
    }
}

TEST_F(GroupExports, WalkingPastADeletedPolygonEndsSilently) {
    const vornix_handle g = VORNIX_group_create("door");
    const vornix_handle first = add_square(g, 0, 0);
    add_square(g, 3, 0);
    EXPECT_EQ(VORNIX_group_get_first_polygon(g), VORNIX_polygon_get_first_polygon());
    VORNIX_polygon_delete(first);
    vxtest::captured_reports reports;
    boxes.clear();
    // The second square is still in the group, but the walk cannot reach it from a dead handle. A
    // loop that deletes as it goes must therefore fetch the next polygon before deleting the
    // current one.
    EXPECT_EQ(VORNIX_group_get_next_polygon(g, first), 0u);
    EXPECT_EQ(reports.text(), "");
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

TEST_F(GroupExports, DeletingTheWholeWorldsMembersKeepsUngroupedPolygons) {
    const vornix_handle a = VORNIX_group_create("a");
    const vornix_handle b = VORNIX_group_create("b");
    VORNIX_group_set_father_group(b, a);
    add_square(a, 0, 0);
    add_square(b, 2, 0);
    const vornix_handle free_standing = add_square(0, 4, 0);
    // Points the renderer at a group that is about to go, to see that deletion clears the pointer
    // and does not leave it dangling.
    world_lists.group_to_render = lookup<group>(b);
    // The result counts polygons, one from a and one from b, and not the groups. Handle 0 empties
    // all groups and removes them, but spares the polygon that has none.
    EXPECT_EQ(VORNIX_group_delete_members(0), 2);
    EXPECT_EQ(VORNIX_group_get_first_group(), 0u);
    EXPECT_EQ(VORNIX_polygon_get_first_polygon(), free_standing);
    EXPECT_EQ(VORNIX_polygon_get_next(free_standing), 0u);
    EXPECT_EQ(world_lists.group_to_render, nullptr) << "the deleted group is no longer rendered";
}

TEST_F(GroupExports, DeletingAGroupTakesItsSubgroupsAndPolygons) {
    const vornix_handle a = VORNIX_group_create("a");
    const vornix_handle b = VORNIX_group_create("b");
    const vornix_handle c = VORNIX_group_create("c");
    const vornix_handle other = VORNIX_group_create("other");
    VORNIX_group_set_father_group(b, a);
    VORNIX_group_set_father_group(c, b);
    add_square(c, 0, 0);
    const vornix_handle kept = add_square(other, 2, 0);
    // The one polygon sits two levels down in c, and the answer 1 shows that the count covers the
    // sub-groups.
    EXPECT_EQ(VORNIX_group_delete_members(a), 1);
    for (vornix_handle gone : {a, b, c}) EXPECT_EQ(handle_table::kind_of(gone), 0);
    EXPECT_EQ(VORNIX_group_get_first_group(), other);
    EXPECT_EQ(VORNIX_polygon_get_first_polygon(), kept);
}

// The members leave the world's list in one pass: the polygons of the other groups, interleaved
// with them, stay in the walk in their order.
TEST_F(GroupExports, DeletingMembersKeepsTheOtherPolygonsInTheirOrder) {
    const vornix_handle gone = VORNIX_group_create("gone");
    const vornix_handle kept = VORNIX_group_create("kept");
    std::vector<vornix_handle> doomed;
    for (int i = 0; i < 300; ++i) {
        doomed.push_back(add_square(gone, 2 * i, 0));
        // Every third round gives the doomed group a second square, so the runs to unlink vary in
        // length: 300 + 100 = 400 go and 300 stay.
        if (i % 3 == 0) doomed.push_back(add_square(gone, 2 * i, 2));
        add_square(kept, 2 * i, 4);
    }
    auto walk = [] {
        std::vector<vornix_handle> walked;
        for (vornix_handle p = VORNIX_polygon_get_first_polygon(); p; p = VORNIX_polygon_get_next(p)) walked.push_back(p);
        return walked;
    };
    // The expected order is taken from the list before the deletion, so the test does not depend
    // on where new polygons are inserted.
    std::vector<vornix_handle> expected = walk();
    std::erase_if(expected, [&](vornix_handle p) { return std::find(doomed.begin(), doomed.end(), p) != doomed.end(); });
    ASSERT_EQ(expected.size(), 300u);
    EXPECT_EQ(VORNIX_group_delete_members(gone), 400);
    EXPECT_EQ(walk(), expected);
    std::vector<vornix_handle> in_group;
    for (vornix_handle p = VORNIX_group_get_first_polygon(kept); p; p = VORNIX_group_get_next_polygon(kept, p))
        in_group.push_back(p);
    // The group's own walk must agree with the world's walk, as only this group's polygons are
    // left.
    EXPECT_EQ(in_group, expected);
    EXPECT_EQ(handle_table::kind_of(gone), 0);
}

// The father export answers from the handle kept beside the father link: after every kind of
// relinking it names the record the link points at.
TEST_F(GroupExports, TheFatherHandleFollowsEveryRelink) {
    // Compares the export's answer with the father link in the record for each group in the list.
    // It returns the number of groups so that a step which loses or adds one is noticed too.
    auto fathers_agree = [](const char *step) {
        int groups = 0;
        for (vornix_handle h = VORNIX_group_get_first_group(); h; h = VORNIX_group_get_next(h), ++groups) {
            const group *father = lookup<group>(h)->father;
            EXPECT_EQ(VORNIX_group_get_father_group(h), father ? father->handle : 0u)
                << step << ": " << VORNIX_group_get_name(h);
        }
        return groups;
    };
    const vornix_handle house = VORNIX_group_create("house");
    const vornix_handle room = VORNIX_group_create("room");
    const vornix_handle lamp = VORNIX_group_create("lamp");
    const vornix_handle garden = VORNIX_group_create("garden");
    VORNIX_group_set_father_group(room, house);
    VORNIX_group_set_father_group(lamp, room);
    EXPECT_EQ(fathers_agree("set"), 4);
    EXPECT_EQ(VORNIX_group_get_father_group(lamp), room);
    // Lamp is under room and room is under house, so this would close a circle. It is refused with
    // -1, and the links must stay as they were.
    EXPECT_EQ(VORNIX_group_set_father_group(house, lamp), -1);
    EXPECT_EQ(fathers_agree("a refused cycle"), 4);
    VORNIX_group_set_father_group(room, garden);
    EXPECT_EQ(fathers_agree("moved"), 4);
    // Copies garden, room and lamp, which takes the number of groups from 4 to 7.
    const vornix_handle copy = VORNIX_group_duplicate_tree(garden);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(fathers_agree("a copied tree"), 7);
    // Only room itself disappears, leaving 6 groups; its child lamp moves up to room's father,
    // garden.
    EXPECT_EQ(VORNIX_group_ungroup(room), 0);
    EXPECT_EQ(VORNIX_group_get_father_group(lamp), garden);
    EXPECT_EQ(fathers_agree("ungrouped"), 6);
    // Garden and lamp go, so 6 becomes 4: house and the three copies. The answer is 0 because no
    // polygons were in them.
    EXPECT_EQ(VORNIX_group_delete_members(garden), 0);
    EXPECT_EQ(fathers_agree("members deleted"), 4);
    VORNIX_group_set_father_group(house, copy);
    EXPECT_EQ(fathers_agree("under the copy"), 4);
    VORNIX_group_set_father_group(house, 0);
    EXPECT_EQ(fathers_agree("back to the world"), 4);
    // An added world's top groups go under the group made for it.
    const std::string saved = home.file("tree.wld");
    ASSERT_EQ(VORNIX_engine_save(saved.c_str(), 0, 0), 0);
    const double at[3] = {0, 0, 0};
    ASSERT_NE(VORNIX_engine_add_world("tree.wld", home.dir().path().c_str(), "bitmaps", at), 0u);
    EXPECT_GT(fathers_agree("a world added"), 4);
}

TEST_F(GroupExports, RenamingKeepsNamesUniqueAndOneWord) {
    const vornix_handle a = VORNIX_group_create("door");
    const vornix_handle b = VORNIX_group_create("gate");
    // The name is taken by a, so b gets a numbered one instead of an error.
    VORNIX_group_set_name(b, "door");
    EXPECT_STREQ(VORNIX_group_get_name(b), "door_2");
    // The space becomes an underscore, and renaming a also gives up "door", which b takes below.
    VORNIX_group_set_name(a, "front door");
    EXPECT_STREQ(VORNIX_group_get_name(a), "front_door");
    VORNIX_group_set_name(b, "door");
    EXPECT_STREQ(VORNIX_group_get_name(b), "door") << "the freed name can be taken";
}

TEST_F(GroupExports, MotionSettings) {
    const vornix_handle g = VORNIX_group_create("ship");
    // Softness is held within 0 to 1: 1.5 is stored as 1 and -2 as 0, with no error to tell the
    // caller.
    VORNIX_group_set_chase_softness(g, 1.5);
    EXPECT_EQ(VORNIX_group_get_chase_softness(g), 1.0);
    VORNIX_group_set_chase_softness(g, -2);
    EXPECT_EQ(VORNIX_group_get_chase_softness(g), 0.0);

    // A single speed value needs a direction; for this newly created group it comes out along x.
    EXPECT_EQ(VORNIX_group_set_absolute_speed(g, 5), 0);
    double speed[3];
    VORNIX_group_get_speed(g, speed);
    EXPECT_EQ((std::vector<double>{speed[0], speed[1], speed[2]}), (std::vector<double>{5, 0, 0}));

    VORNIX_group_set_falling_from_track(g, 2.5, 1);
    VORNIX_group_set_chase_type(g, 135);
    // The falling height becomes part of the chase type's name, here 2.5 at the end. That suffix
    // is what brings the setting back below.
    EXPECT_STREQ(VORNIX_group_get_chase_type_name(g), "CHASE_TRACK_FALL2.5");
    VORNIX_group_unset_falling_from_track(g);
    EXPECT_EQ(VORNIX_group_get_chase_type(g), 135);
    int falling = 0, flag = 0;
    double height = 0;
    // Asking for the parameters is not a plain read: the flag just unset is 1 again afterwards,
    // and the height is still 2.5.
    EXPECT_EQ(VORNIX_group_get_falling_from_track_params(g, &falling, &height, &flag), 1);
    EXPECT_EQ(falling, 1) << "reading the name's suffix sets the falling flag again";
    EXPECT_EQ(height, 2.5);

    VORNIX_group_set_physics_rotation(g, 2, 90, 0, 45);
    double degrees[3];
    // The result is the value passed right after the group in the setter, and the angles come back
    // through the array.
    EXPECT_EQ(VORNIX_group_get_physics_rotation(g, degrees), 2);
    EXPECT_NEAR(degrees[0], 90, 1e-12);
    EXPECT_NEAR(degrees[2], 45, 1e-12);
}

// The group stores a name and not a handle, so the track is looked up when asked for and may be
// missing.
TEST_F(GroupExports, TheTrackHandleIsTheWorldsTrackOfTheGroupsTrackName) {
    const vornix_handle g = VORNIX_group_create("ship");
    EXPECT_EQ(VORNIX_group_get_track_handle(g), 0u) << "no track name";
    const double points[6] = {0, 0, 0, 10, 0, 0};
    const vornix_handle road = VORNIX_track_create("Road", 0, points, 2);
    const vornix_handle river = VORNIX_track_create("river", 1, points, 2);
    ASSERT_NE(road, 0u);
    ASSERT_NE(river, 0u);
    struct track_case {
        const char *name;
        vornix_handle track;
    };
    // Letter case does not matter: "road" finds "Road" and "RIVER" finds "river". No track is
    // called "rail", so that gives 0.
    const track_case cases[] = {{"road", road}, {"RIVER", river}, {"rail", 0}};
    for (const track_case &c : cases) {
        ASSERT_EQ(VORNIX_group_set_track_name(g, c.name), 0);
        EXPECT_EQ(VORNIX_group_get_track_handle(g), c.track) << c.name;
    }
    EXPECT_TRUE(boxes.boxes().empty()) << "a missing track is no error";
}

// old_type is the group's type before the call, with nullptr leaving what creation set. status is
// what the status export answers afterwards.
struct load_case {
    const char *old_type;
    int flag;
    const char *new_type;
    int status;
};

TEST_F(GroupExports, LoadAsDisabledKeepsTheTurnFlag) {
    const load_case cases[] = {
        {nullptr, 1, "disabled", 1},
        {"Enabled_TURN2X", 1, "disabled_turn2x", 0},
        {"disabled", 0, "enabled", 0},
    };
    for (const load_case &c : cases) {
        const vornix_handle g = VORNIX_group_create("g");
        // The helper takes the address of the string pointer because it may allocate new memory
        // for the text, so the field must not be written to directly.
        if (c.old_type) jstrcpy_with_allocating(&lookup<group>(g)->object_type, c.old_type);
        EXPECT_EQ(VORNIX_group_load_as_disabled(g, c.flag), 0);
        EXPECT_STREQ(lookup<group>(g)->object_type, c.new_type);
        EXPECT_EQ(VORNIX_group_get_load_as_disabled_status(g), c.status);
    }
}

}  // namespace
