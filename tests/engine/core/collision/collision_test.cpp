// The movement tests on small trees built by hand: the tree walk, the editor-mode scan, back faces,
// and the combined normal.
#include <gtest/gtest.h>

#include <cmath>

#include "core/bsp/bsp_node.h"
#include "core/camera/camera.h"
#include "core/collision/collision.h"
#include "support/scene_fixture.h"

namespace {

// Sends straight moves through small scenes and checks whether they are blocked, by which polygon
// and at what point. The walls first go into the main module's root in editor mode, where a scan
// finds them; viewer_tree then relinks chosen ones under a single splitting plane and switches the
// mode, so the same walls can be put to the tree walk. Polygons are chained through their own next
// pointers, so they must be added before viewer_tree is called, and the order given there is the
// order of the walk.
class Collision : public vxtest::scene_test {
protected:
    const double start[3] = {0, 0, 0};
    const double end[3] = {-20, 0, 0};

    // A viewer-mode main tree of one node with the plane x = plane_x (front towards +x) whose list
    // holds the given polygons in that order (taken out of the editor list).
    bsp_node *viewer_tree(double plane_x, std::initializer_list<polygon *> polygons) {
        // is_movement_possible goes by this flag: the scan in editor mode, the tree walk when it
        // is 0.
        world_status.editor_mode = 0;
        bsp_node *root = world_lists.main_module->bsp_root;
        root->polygons = nullptr;
        // The plane is ax + by + cz + d = 0, so d is -plane_x. For plane_x = -1 the start gives +1
        // and the end -19: the move crosses it.
        set_plane(root->plane, 1, 0, 0, -plane_x);
        // slot is the link to fill next, first the root's head and then the last polygon's next.
        // The closing null also cuts off whatever that polygon was chained to before.
        polygon **slot = &root->polygons;
        for (polygon *p : polygons) {
            *slot = p;
            slot = &p->next;
        }
        *slot = nullptr;
        return root;
    }
    static void set_plane(double *plane, double a, double b, double c, double d) {
        plane[0] = a;
        plane[1] = b;
        plane[2] = c;
        plane[3] = d;
    }
};

TEST_F(Collision, TheTreeReportsTheFirstHitOfItsWalkTheScanTheNearest) {
    polygon *far_wall = add_wall_x(-15, 5, false);
    polygon *near_wall = add_wall_x(-5, 5, false);
    bsp_node *root = world_lists.main_module->bsp_root;
    // The far wall comes first, so a scan that stopped at its first hit would report -15 and not
    // -5.
    root->polygons = far_wall;
    far_wall->next = near_wall;
    near_wall->next = nullptr;
    polygon *hit = nullptr;
    double point[3];
    EXPECT_EQ(is_movement_possible_editor_mode(root, start, end, &hit, point), MOVEMENT_BLOCKED);
    EXPECT_EQ(hit, near_wall);
    EXPECT_EQ(point[0], -5.0);

    viewer_tree(-1, {far_wall, near_wall});
    EXPECT_EQ(is_movement_possible(root, start, end, &hit, point), MOVEMENT_BLOCKED);
    EXPECT_EQ(hit, far_wall) << "the first hit of the walk";
    EXPECT_EQ(point[0], -15.0);
}

TEST_F(Collision, ASegmentThatCrossesNoPlaneTestsNoPolygon) {
    polygon *wall = add_wall_x(-5, 5, false);
    bsp_node *root = viewer_tree(-30, {wall});  // start and end both in front of x = -30
    polygon *hit = nullptr;
    double point[3];
    // The wall at -5 is in the way, but start and end lie 30 and 10 in front of the plane, so the
    // node's list is not tested.
    EXPECT_EQ(is_movement_possible(root, start, end, &hit, point), MOVEMENT_POSSIBLE);
    EXPECT_EQ(is_movement_possible(nullptr, start, end, &hit, point), -1);
}

TEST_F(Collision, AWallSeenFromBehindNeverBlocksWhileBackFacesAreIgnored) {
    polygon *wall = add_wall_x(-5, 5, true);  // faces away from the camera at the origin
    bsp_node *root = world_lists.main_module->bsp_root;
    polygon *hit = nullptr;
    double point[3];
    // The scan has to go first: viewer_tree turns editor mode off and nothing in the loop turns it
    // on again.
    for (bool viewer : {false, true}) {
        SCOPED_TRACE(viewer ? "tree" : "scan");
        if (viewer) viewer_tree(-1, {wall});
        load_options.ignore_back_faced_polygons_for_collision = 1;
        EXPECT_EQ(is_movement_possible(root, start, end, &hit, point), MOVEMENT_POSSIBLE);
        load_options.ignore_back_faced_polygons_for_collision = 0;
        EXPECT_EQ(is_movement_possible(root, start, end, &hit, point), MOVEMENT_BLOCKED);
    }
}

TEST_F(Collision, WithoutACameraTheScanStillTestsEveryPolygon) {
    add_wall_x(-5, 5, true);
    polygon *post = add({{-10, -1, -1}, {-10, 1, -1}, {-10, 1, 1}, {-10, -1, 1}});
    post->rotated = 1;
    // With no current camera the wall that faces away still blocks, although the back-face option
    // is on.
    world_lists.current_camera = nullptr;
    load_options.ignore_back_faced_polygons_for_collision = 1;
    polygon *hit = nullptr;
    double point[3];
    EXPECT_EQ(is_movement_possible_editor_mode(world_lists.main_module->bsp_root, start, end, &hit, point),
              MOVEMENT_BLOCKED);
    EXPECT_EQ(point[0], -5.0);
    // New polygons go to the head of the list, so the head is post and its next is the wall. With
    // the wall disabled, only post can block.
    world_lists.main_module->bsp_root->polygons->disabled = 0;
    post->next->disabled = 1;  // the wall
    EXPECT_EQ(is_movement_possible_editor_mode(world_lists.main_module->bsp_root, start, end, &hit, point),
              MOVEMENT_BLOCKED);
    EXPECT_EQ(hit, post) << "a rotated polygon is tested as its box";
}

TEST_F(Collision, APolygonParallelToTheMoveIsExamined) {
    // A rotated polygon standing in the plane of the movement: d . normal = 0; it is hit as a box.
    polygon *fin = add({{-8, -1, -1}, {-6, -1, -1}, {-6, 1, 1}, {-8, 1, 1}});  // in the plane y = z
    // The corners span x from -8 to -6 and y and z from -1 to 1, so a box around them encloses
    // part of the move along the x axis.
    fin->rotated = 1;
    bsp_node *root = viewer_tree(-1, {fin});
    polygon *hit = nullptr;
    double point[3];
    EXPECT_EQ(is_movement_possible(root, start, end, &hit, point), MOVEMENT_BLOCKED);
    EXPECT_EQ(hit, fin);
}

TEST_F(Collision, TheCombinedNormalOfTwoParallelWalls) {
    polygon *a = add_wall_x(-5, 5, false);
    polygon *b = add_wall_x(-10, 5, false);
    polygon *off = add_wall_x(-15, 5, false);
    off->disabled = 1;
    double normal[3];
    // The move crosses three walls, but the disabled one at -15 is not counted. The two normals
    // along +x combine to length 1, not 2.
    EXPECT_EQ(calculate_combined_normal(normal, start, end), 2);
    EXPECT_NEAR(normal[0], 1, 1e-12);
    EXPECT_NEAR(std::hypot(normal[0], normal[1], normal[2]), 1, 1e-12);
    // The call must leave the disabled flags as it found them, both the clear ones and the set
    // one.
    EXPECT_EQ(a->disabled, 0);
    EXPECT_EQ(b->disabled, 0);
    EXPECT_EQ(off->disabled, 1);
    // This move runs along y and meets no wall, which gives a count of 0 and a zeroed normal.
    const double nowhere[3] = {0, 30, 0};
    EXPECT_EQ(calculate_combined_normal(normal, start, nowhere), 0);
    EXPECT_EQ(normal[0], 0.0);
}

TEST_F(Collision, TheGroundBelowACamera) {
    add_floor(-3, 5);
    camera *c = world_lists.cameras;
    c->fall_height = 1.5;
    // The camera comes to rest fall_height above the floor: -3 + 1.5 = -1.5.
    EXPECT_EQ(camera_fall_down(c, 0), 0);
    double at[3];
    camera_get_location(c, at);
    EXPECT_EQ(at[2], -1.5);
    // Lifted by 3, the camera is at z = 1.5; a drop of 10 would end at -8.5, beyond the floor at
    // -3.
    const double up[3] = {0, 0, 3};
    camera_move(c, up, 0);
    polygon *hit = nullptr;
    double point[3];
    const double down[3] = {0, 0, -10};
    EXPECT_EQ(camera_is_movement_possible(c, down, 0, &hit, point), MOVEMENT_BLOCKED);
    const double sideways[3] = {0, 10, 0};
    EXPECT_EQ(camera_is_movement_possible(c, sideways, 0, &hit, point), MOVEMENT_POSSIBLE);
    const double away[3] = {100, 0, 0};
    camera_set_location(c, away);
    EXPECT_EQ(camera_fall_down(c, 0), -1) << "nothing below";
}

}  // namespace
