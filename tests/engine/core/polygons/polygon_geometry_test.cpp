// Geometry of polygons: inside tests, validity, redundant points, joins, splits, flips, bitmap
// coordinate matching and moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/settings/engine_settings.h"
#include "core/math/matrix.h"
#include "polygon_fixture.h"
#include "vxplatform/sound.h"

namespace {

using Geometry = vxtest::polygon_test;

// One point against the unit square in z = 0. `tolerance` is signed: a negative value lets points
// slightly outside an edge count as inside, and zero allows no such slack.
struct inside_case {
    double x, y;
    double tolerance;
    int inside;
};

// Checks the sign and size of the tolerance: x = 1.0005 is 0.0005 beyond the edge x = 1, so it is
// inside at -0.001 but outside at 0, while x = 1.01 is 0.01 beyond and stays outside at -0.001.
TEST_F(Geometry, InsideTestWithItsTolerance) {
    polygon *square = make(vxtest::unit_square());
    const inside_case cases[] = {
        {0.5, 0.5, -0.001, 1}, {1.0005, 0.5, -0.001, 1}, {1.01, 0.5, -0.001, 0},
        {1.0005, 0.5, 0, 0},   {0.5, -0.0009, -0.001, 1}, {-0.5, 0.5, -0.001, 0},
    };
    for (const inside_case &c : cases) {
        const double p[3] = {c.x, c.y, 0};
        EXPECT_EQ(is_point_inside_polygon(p, square, c.tolerance), c.inside) << c.x << ", " << c.y << " at " << c.tolerance;
    }
    vxtest::report_capture reports;
    // The point itself does not matter here. A null polygon gives -1, distinct from the 0 of a
    // point outside, so a caller that only tests for non-zero would take the error for a hit.
    const double p[3] = {0, 0, 0};
    EXPECT_EQ(is_point_inside_polygon(p, nullptr, 0), -1);
    EXPECT_EQ(reports.text(), "is_point_inside_polygon: poly==NULL || poly->num_points<3\n");
}

// `shape` ties a case to an entry of the `shapes` table by its text. A case whose text matches no
// entry is skipped by the loop and never checked, so both spellings must agree.
struct concave_case {
    const char *shape;
    double x, y, z;
    int inside;
};

// The winding test works for any simple polygon; a point on an edge or corner is inside, and a
// point off the plane is judged by its projection onto it.
TEST_F(Geometry, ConcaveInsideTest) {
    // The notch of the L is the square from (1, 1) to (2, 2). The point (1.5, 1.5) is within the
    // bounding box yet outside the outline, and (1, 1) is the inward corner, which counts as
    // inside.
    const std::vector<vxtest::xyz> l_shape = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    const std::vector<vxtest::xyz> triangle = {{0, 0, 0}, {10, 0, 0}, {5, 10, 0}};
    // This square stands in the plane x = 0, so a test that simply dropped z would see it as a
    // line. The case at x = 4 lands on (0, 0.5, 0.5) when projected along the normal and is
    // inside.
    const std::vector<vxtest::xyz> upright_square = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
    // The same outline as the unit square, walked the other way round: the winding number changes
    // sign, and the answer must not.
    const std::vector<vxtest::xyz> clockwise_square = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const struct {
        const char *name;
        std::vector<vxtest::xyz> corners;
    } shapes[] = {{"square", vxtest::unit_square()},
                  {"clockwise square", clockwise_square},
                  {"upright square", upright_square},
                  {"L", l_shape},
                  {"triangle", triangle}};
    const concave_case cases[] = {
        {"square", 0.5, 0.5, 0, 1},        {"square", 0.99, 0.01, 0, 1},   {"square", 0.5, 0.5, 3, 1},
        {"square", 1.5, 0.5, 0, 0},        {"square", -0.01, 0.5, 0, 0},   {"square", 2, 2, 0, 0},
        {"square", 0.5, 0, 0, 1},          {"square", 1, 0.3, 0, 1},       {"square", 1, 1, 0, 1},
        {"square", 0, 0, 0, 1},            {"square", 1 + 1e-6, 0.5, 0, 0},
        {"clockwise square", 0.5, 0.5, 0, 1}, {"clockwise square", 1.5, 0.5, 0, 0},
        {"upright square", 0, 0.5, 0.5, 1}, {"upright square", 4, 0.5, 0.5, 1}, {"upright square", 0, 1.5, 0.5, 0},
        {"L", 0.5, 0.5, 0, 1},             {"L", 1.5, 0.5, 0, 1},          {"L", 0.5, 1.5, 0, 1},
        {"L", 1.5, 1.5, 0, 0},             {"L", 1.9, 1.9, 0, 0},          {"L", 1.01, 1.01, 0, 0},
        {"L", 1, 1, 0, 1},                 {"L", 1.5, 1, 0, 1},            {"L", 1, 1.5, 0, 1},
        {"triangle", 5, 0.1, 0, 1},        {"triangle", 5, -1, 0, 0},      {"triangle", 5, 9.9, 0, 1},
        {"triangle", 5, 10.1, 0, 0},       {"triangle", 1, 5, 0, 0},       {"triangle", 5, 10, 0, 1},
        {"triangle", 2.5, 5, 0, 1},
    };
    for (const auto &shape : shapes) {
        polygon *poly = make(shape.corners);
        for (const concave_case &c : cases) {
            if (std::string(c.shape) != shape.name) continue;
            const double x[3] = {c.x, c.y, c.z};
            EXPECT_EQ(is_point_inside_polygon_concave(x, poly), c.inside)
                << shape.name << " at " << c.x << ", " << c.y << ", " << c.z;
        }
    }
    // The concave test reports a null polygon with the same text as the convex one, so the
    // expected message names `is_point_inside_polygon` here too.
    vxtest::report_capture reports;
    const double x[3] = {0, 0, 0};
    EXPECT_EQ(is_point_inside_polygon_concave(x, nullptr), -1);
    EXPECT_EQ(reports.text(), "is_point_inside_polygon: poly==NULL || poly->num_points<3\n");
}

// Pins the return codes for the signed distance of the corners from a plane: 1 when all lie on it,
// 2 when all are negative, 3 when all are positive, 4 when both signs occur. For x - 2 the corners
// give -2 and -1, hence 2; for x + 1 they give 1 and 2, hence 3.
TEST_F(Geometry, PlaneRelationsOfAPolygon) {
    polygon *square = make(vxtest::unit_square());
    const double through[4] = {1, 0, 0, -0.5}, behind[4] = {1, 0, 0, -2}, in_front[4] = {1, 0, 0, 1},
                 along[4] = {0, 0, 1, 0};
    EXPECT_EQ(get_plane_poly_relations(through, square, 0), 4);
    EXPECT_EQ(get_plane_poly_relations(behind, square, 0), 2);
    EXPECT_EQ(get_plane_poly_relations(in_front, square, 0), 3);
    EXPECT_EQ(get_plane_poly_relations(along, square, 0), 1);
}

// `fourth_z` lifts only the last corner of a unit square out of z = 0; the other three stay fixed.
struct validity_case {
    const char *name;
    double fourth_z;
    int valid;
};

// Brackets the flatness tolerance from both sides: a corner lifted by 0.0005 still passes and one
// lifted by 0.002 fails. Changing that tolerance in the engine can turn either case.
TEST_F(Geometry, AFourthPointOffThePlane) {
    const validity_case cases[] = {{"0.002 off", 0.002, 0}, {"0.0005 off", 0.0005, 1}, {"on", 0, 1}};
    for (const validity_case &c : cases) {
        polygon *quad = make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, c.fourth_z}});
        EXPECT_EQ(polygon_is_valid(quad), c.valid) << c.name;
    }
}

TEST_F(Geometry, ValidityOfShapes) {
    EXPECT_EQ(polygon_is_valid(make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})), 1);
    EXPECT_EQ(polygon_is_valid(make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})), 0) << "collinear";
    // The dent is at (1, 0.2): the outline turns left at (2, 0) and then right at this corner, so
    // the turns do not all have one sign.
    EXPECT_EQ(polygon_is_valid(make({{0, 0, 0}, {2, 0, 0}, {1, 0.2, 0}, {2, 2, 0}, {0, 2, 0}})), 0) << "concave";
    EXPECT_EQ(polygon_is_valid(nullptr), 0);
}

// Checks the limit at its edge: 100 corners pass without a report, and 101 fail with the warning.
TEST_F(Geometry, AtMostOneHundredPoints) {
    for (int corners : {100, 101}) {
        std::vector<vxtest::xyz> points;
        for (int i = 0; i < corners; i++) {
            // The corners are spread evenly on a circle of radius 10, about 0.63 apart, so the
            // outline is flat and convex and only the number of points can make it invalid.
            const double angle = -2 * 3.14159265358979323846 * i / corners;
            points.push_back({10 * std::cos(angle), 10 * std::sin(angle), 0});
        }
        polygon *round = make(points);
        // The capture starts after the polygon is built, so the text compared holds just what
        // `polygon_is_valid` reported.
        vxtest::report_capture reports;
        EXPECT_EQ(polygon_is_valid(round), corners == 100 ? 1 : 0) << corners;
        EXPECT_EQ(reports.text(), corners == 100 ? ""
                                                 : "polygon_is_valid: warning, polygon has too many points\n"
                                                   "\tMaximum number of points allowed is: 100\n");
    }
}

TEST_F(Geometry, ConvexityLooksAtEveryCorner) {
    EXPECT_EQ(is_poly_convex(make(vxtest::unit_square())), 1);
    EXPECT_EQ(is_poly_convex(make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})), 1);
    // The dent is at the last corner, seen only by the triples that wrap round.
    EXPECT_EQ(is_poly_convex(make({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}})), 0);
}

// A point is redundant when it lies on the straight line between its neighbours, as (0.5, 0, 0)
// does between (0, 0, 0) and (1, 0, 0). The first call only counts such points; the second removes
// them and returns how many went.
TEST_F(Geometry, RedundantPointsAreCountedAndRemoved) {
    polygon *square = make({{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    int count = 0;
    EXPECT_EQ(does_poly_has_redandent_points(square, 1e-10, &count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(remove_polys_redandent_points(square, 1e-10), 1);
    EXPECT_EQ(square->num_points, 4);
    // The comparison is ordered, so removal must also keep the first point and the sequence of the
    // corners that remain.
    EXPECT_EQ(corners_of(square), corners_of(make(vxtest::unit_square())));

    // Redundant first and last points too.
    polygon *six = make({{0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}, {0, 0, 0}});
    // The two found are (0.5, 0, 0), whose neighbours are reached only by wrapping from the last
    // point to the first, and (0, 0.5, 0) between (0, 1, 0) and (0, 0, 0).
    EXPECT_EQ(does_poly_has_redandent_points(six, 1e-10, &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(remove_polys_redandent_points(six, 1e-10), 2);
    EXPECT_EQ(six->num_points, 4);
}

TEST_F(Geometry, TwoAdjacentSquaresJoin) {
    polygon *left = make(vxtest::unit_square());
    polygon *right = make({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
    polygon_set_bitmap_name(left, "TILE");
    polygon_set_bitmap_name(right, "TILE");
    polygon_set_name(right, "Corner_3");
    const auto left_before = corners_of(left), right_before = corners_of(right);

    // The join returns a new polygon and leaves both sources in place, so the result is handed to
    // `keep` to be freed with them.
    polygon *joined = keep(join_polygons(left, right, 1e-6));
    ASSERT_NE(joined, nullptr);
    // The outline of both squares passes through (1, 0, 0) and (1, 1, 0), which now lie on
    // straight edges. They are dropped, which leaves the four corners of a 2 by 1 rectangle.
    EXPECT_EQ(joined->num_points, 4);
    EXPECT_EQ(polygon_is_valid(joined), 1);
    EXPECT_EQ((std::vector<double>(joined->box, joined->box + 6)), (std::vector<double>{0, 0, 0, 2, 1, 0}));
    EXPECT_EQ((std::vector<double>(joined->plane, joined->plane + 3)), (std::vector<double>{0, 0, -1}));
    EXPECT_STREQ(joined->name, "Corner_3") << "a corner's name wins";
    EXPECT_EQ(corners_of(left), left_before);
    EXPECT_EQ(corners_of(right), right_before);
}

// Each partner fails for one reason of its own, so that a rule dropped from the join shows up as
// one named failure.
TEST_F(Geometry, PolygonsThatDoNotMatchStayApart) {
    polygon *left = make(vxtest::unit_square());
    polygon *other_bitmap = make({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
    polygon_set_bitmap_name(other_bitmap, "TILE");
    EXPECT_EQ(join_polygons(left, other_bitmap, 1e-6), nullptr) << "one bitmap name NULL";
    polygon *corner_only = make({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}});
    EXPECT_EQ(join_polygons(left, corner_only, 1e-6), nullptr) << "one shared point";
    // It shares the whole edge x = 1 with `left` and has the same absent bitmap name, but rises to
    // z = 1 at x = 2, so only the plane test can refuse it.
    polygon *tilted = make({{1, 0, 0}, {2, 0, 1}, {2, 1, 1}, {1, 1, 0}});
    EXPECT_EQ(join_polygons(left, tilted, 1e-6), nullptr) << "another plane";
    // Two shared points that are one corner of `left` met twice: no edge to join along.
    polygon *doubled_corner = make({{2, 0, 0}, {2, 1, 0}, {1, 0, 0}, {1, 0, 0}});
    // Asserted first to show that the count of shared points alone would let this pair through;
    // the refusal must come from looking for a real common edge.
    ASSERT_EQ(polygons_count_shared_points(left, doubled_corner, 1e-10), 2);
    EXPECT_EQ(join_polygons(left, doubled_corner, 1e-6), nullptr) << "one corner met twice";
}

TEST_F(Geometry, TheJoinPassReducesAList) {
    polygon *a = make(vxtest::unit_square());
    polygon *b = make({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
    polygon *c = make({{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}});
    polygon *head = nullptr;
    // Adding puts a polygon at the head, so the reversed order here gives a list that reads a, b,
    // c.
    for (polygon *poly : {c, b, a}) polygon_add_to_list(&head, poly);
    // From here the list owns the polygons, and the pass may free those it joins. Left in `made`,
    // they would be freed a second time by the fixture.
    for (polygon *poly : {a, b, c}) forget(poly);
    // The return value is the number of joins, not of polygons left: three squares in a row need
    // two joins to become one.
    EXPECT_EQ(optimize_polygon_list(&head, nullptr, 1e-6), 2);
    ASSERT_EQ(polygon_list_count(head), 1);
    EXPECT_EQ(head->num_points, 4);
    // `box` holds the three minima and then the three maxima, so index 3 is the largest x.
    EXPECT_EQ(head->box[3], 3);
    polygon_list_free(head);
}

// With `pass_group` false the pass gets a null group, which stands for the whole world;
// `group_disabled` applies to the group whether or not the squares belong to it.
struct join_group_case {
    const char *what;
    bool squares_in_group, group_disabled, pass_group;
    int joins;
};

TEST_F(Geometry, TheJoinPassTakesOnlyTheEnabledPartsOfTheGroup) {
    const join_group_case cases[] = {
        {"the whole world", false, false, false, 1},
        {"the group's own polygons", true, false, true, 1},
        {"polygons outside the group", false, false, true, 0},
        {"a disabled group within the world", true, true, false, 0},
        {"a disabled group itself", true, true, true, 0},
    };
    for (const join_group_case &c : cases) {
        // The polygons point at this group, so it has to outlive the list. The list is freed at
        // the bottom of the loop body, before the group is destroyed.
        vxtest::test_group g;
        group_set_disabled(&g, c.group_disabled ? 1 : 0);
        polygon *a = make(vxtest::unit_square());
        polygon *b = make({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
        polygon *head = nullptr;
        for (polygon *poly : {b, a}) {
            if (c.squares_in_group) poly->group = &g;
            polygon_add_to_list(&head, poly);
            forget(poly);
        }
        EXPECT_EQ(optimize_polygon_list(&head, c.pass_group ? &g : nullptr, 1e-6), c.joins) << c.what;
        // Each join replaces two polygons with one, so the list shrinks by exactly the number of
        // joins.
        EXPECT_EQ(polygon_list_count(head), 2 - c.joins) << c.what;
        polygon_list_free(head);
    }
}

TEST_F(Geometry, SplittingASquareAtXHalf) {
    polygon *square = make(vxtest::unit_square());
    // Only the second corner, (1, 0, 0), gets a normal, so the crossing on the first edge lies
    // between a point without one and a point with one.
    square->points->next->normal[2] = 127;
    const double plane[4] = {1, 0, 0, -0.5};
    // The caller supplies both pieces as empty polygons and owns them afterwards; the split only
    // fills them.
    polygon *front = keep(init_poly()), *back = keep(init_poly());
    ASSERT_EQ(split_polygon(square, plane, front, back, 0), 0);
    // Each half has two of the square's corners and the two crossings at (0.5, 0, 0) and (0.5, 1,
    // 0). The front is the side where x - 0.5 is positive.
    EXPECT_EQ(front->num_points, 4);
    EXPECT_EQ(back->num_points, 4);
    EXPECT_EQ(front->box[0], 0.5);
    EXPECT_EQ(front->box[3], 1);
    EXPECT_EQ(back->box[0], 0);
    EXPECT_EQ(back->box[3], 0.5);
    EXPECT_EQ((std::vector<double>(front->plane, front->plane + 4)), (std::vector<double>(square->plane, square->plane + 4)));
    // Texture coordinates and normals are interpolated at the crossing.
    const point *crossing = front->points;
    EXPECT_EQ(crossing->x, 0.5);
    EXPECT_EQ(crossing->u, 0.5);
    // Halfway between 0 and 127 is 63.5, which is then scaled back to the full length of 127.
    // Plain interpolation would leave a shortened normal.
    EXPECT_EQ(crossing->normal[2], 127) << "normalised from half of the corner's normal";
    EXPECT_EQ(front->rare().family_head, nullptr);

    // A corner within 0.1 of the plane goes into both pieces.
    polygon *near = make({{0, 0, 0}, {0.55, 0, 0}, {0.55, 1, 0}, {0, 1, 0}});
    polygon *front2 = keep(init_poly()), *back2 = keep(init_poly());
    split_polygon(near, plane, front2, back2, 0);
    // The corners at x = 0.55 are only 0.05 in front of the plane, so no crossing is cut. The back
    // gets all four corners and the front just those two, so a piece can come back with fewer than
    // three points.
    EXPECT_EQ(back2->num_points, 4);
    EXPECT_EQ(front2->num_points, 2);
}

// The last argument of 1 links the pieces: the front becomes head of the family and the back
// follows it. The source square is not made a member.
TEST_F(Geometry, SplitPiecesJoinTheFamily) {
    polygon *square = make(vxtest::unit_square());
    const double plane[4] = {1, 0, 0, -0.5};
    polygon *front = keep(init_poly()), *back = keep(init_poly());
    split_polygon(square, plane, front, back, 1);
    EXPECT_EQ(front->rare().family_head, front);
    EXPECT_EQ(back->rare().family_head, front);
    EXPECT_EQ(front->rare().family_next, back);
    EXPECT_EQ(square->rare().family_head, nullptr);
}

TEST_F(Geometry, FlippingReversesThePointsAndNegatesTheirNormals) {
    polygon *triangle = make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const double up[3] = {0, 0, 1}, side[3] = {1, 0, 0};
    point_set_normal(triangle->points, up);
    point_set_normal(triangle->points->next, side);
    // Remembered to show that flipping relinks the same points instead of making new ones, since
    // code elsewhere may hold a point by its handle.
    const vornix_handle first_handle = triangle->points->handle;
    const auto before = corners_of(triangle);

    ASSERT_EQ(polygon_flip_visible_side(triangle), 0);
    EXPECT_EQ(corners_of(triangle), (decltype(before){before[2], before[1], before[0]}));
    EXPECT_EQ(triangle->plane[2], 1) << "the other side is visible now";
    // Points are numbered from 0, so number 2 is the last of the triangle, where the old first
    // point ends up.
    const point *old_first = polygon_get_nth_point(triangle, 2);
    EXPECT_EQ(old_first->handle, first_handle) << "point handles stay valid";
    EXPECT_EQ(old_first->normal[2], -127);
    EXPECT_EQ(triangle->points->next->normal[0], -127) << "a vertex normal is kept, turned round";

    // A second flip has to undo the first completely, in the order of points as well as in the
    // normals.
    ASSERT_EQ(polygon_flip_visible_side(triangle), 0);
    EXPECT_EQ(corners_of(triangle), before);
    EXPECT_EQ(triangle->points->normal[2], 127);
    EXPECT_EQ(triangle->points->next->normal[0], 127);
}

// Continuing the reference's u = x gives the target -2.5 to -1.5. Adding 3 is the smallest whole
// shift that makes all of them non-negative, and a whole shift keeps the fractional part, so a
// repeating bitmap still lines up.
TEST_F(Geometry, MatchedCoordinatesContinueAndStayNonNegative) {
    polygon *reference = make(vxtest::unit_square());
    polygon *target = make({{-2.5, 0, 0}, {-1.5, 0, 0}, {-1.5, 1, 0}, {-2.5, 1, 0}});
    ASSERT_EQ(match_bitmap_cords(reference, target), 0);
    std::vector<double> us;
    for (const point *p = target->points; p; p = p->next) us.push_back(p->u);
    EXPECT_EQ(us, (std::vector<double>{0.5, 1.5, 1.5, 0.5})) << "-2.5 .. -1.5 shifted by the whole 3";
    EXPECT_EQ(target->points->v, 0);
}

// On the square u = x, so corner 3 at (0, 1, 0) should have u = 0. Setting 0.5 breaks the fit; the
// last argument of `polygon_are_bitmap_cords_ok` chooses between only testing (0) and also
// repairing (1).
TEST_F(Geometry, LinearTextureCoordinates) {
    polygon *square = make(vxtest::unit_square());
    EXPECT_EQ(polygon_are_texture_coords_linear(square), 1);
    EXPECT_EQ(polygon_are_bitmap_cords_ok(square, COORD_U, 0), 1);
    polygon_get_nth_point(square, 3)->u = 0.5;
    EXPECT_EQ(polygon_are_texture_coords_linear(square), 0);
    EXPECT_EQ(polygon_are_bitmap_cords_ok(square, COORD_U, 0), 0);
    EXPECT_EQ(polygon_are_bitmap_cords_ok(square, COORD_U, 1), 1) << "repaired";
    EXPECT_DOUBLE_EQ(polygon_get_nth_point(square, 3)->u, 0);
    // Three corners that are not in line fit a linear map whatever their values, so a triangle has
    // nothing to test and gives -1, which is neither yes nor no.
    EXPECT_EQ(polygon_are_texture_coords_linear(make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})), -1);
}

TEST_F(Geometry, MovingAndTurning) {
    polygon *square = make(vxtest::unit_square());
    const double offset[3] = {1, 2, 3};
    polygon_move(square, offset);
    EXPECT_EQ((std::vector<double>(square->box, square->box + 6)), (std::vector<double>{1, 2, 3, 2, 3, 3}));
    // The normal is (0, 0, -1), so the plane through z = 3 reads -z + 3 = 0 and its last term is
    // +3.
    EXPECT_EQ(square->plane[3], 3);

    const double centre[3] = {1.5, 2.5, 3};
    // Axis 0 is x and the angle is in radians. Half a turn about the square's own centre reverses
    // the normal and leaves the centre where it was, up to rounding.
    polygon_rotate_about_axis(square, centre, 0, 3.14159265358979323846);
    EXPECT_NEAR(square->plane[2], 1, 1e-12) << "turned upside down about its centre";
    EXPECT_NEAR(square->centre[1], 2.5, 1e-12);

    polygon *sprite = make(vxtest::unit_square());
    // This flag marks a polygon that faces the viewer. The transform must then leave out the
    // rotation, and as the origin is zero here nothing may change at all.
    sprite->rotated = 1;
    double m[16];
    init_rotate_z_mat(m, 1.0);
    const double origin[3] = {0, 0, 0};
    polygon_transform(sprite, origin, m);
    EXPECT_EQ(corners_of(sprite), corners_of(make(vxtest::unit_square()))) << "a facing polygon is never turned";
}

// The matrix turns the floor's normal (0, 0, -1) onto the wall's (1, 0, 0) about the floor's
// centroid. Only the normals are compared: the turned copy lies in x = 0.5 and the wall in x = 0,
// so their plane distances differ.
TEST_F(Geometry, AxesOntoAReferencePolygon) {
    polygon *floor = make(vxtest::unit_square());
    polygon *wall = make({{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}});
    double m[16];
    ASSERT_EQ(polygon_rotate_mat_to_match_referance_polygon(floor, wall, m), 0);
    polygon *turned = keep(duplicate_polygon_mat(floor, m));
    for (int i = 0; i < 3; i++) EXPECT_NEAR(turned->plane[i], wall->plane[i], 1e-12);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(turned->centre[i], floor->centre[i], 1e-12) << "about the centroid";
}

TEST_F(Geometry, SegmentsAndPolygonsCrossing) {
    polygon *square = make(vxtest::unit_square());
    const double above[3] = {0.5, 0.5, 1}, below[3] = {0.5, 0.5, -1}, outside[3] = {3, 3, -1};
    double hit[3];
    EXPECT_EQ(polygon_intersect_line_segment(above, below, square, hit), 1);
    EXPECT_EQ(hit[2], 0);
    // This segment does cross the plane z = 0, but at (1.75, 1.75), beyond the square's edges.
    EXPECT_EQ(polygon_intersect_line_segment(above, outside, square, hit), 0);

    polygon *crossing = make({{0.5, -1, -1}, {0.5, 2, -1}, {0.5, 2, 1}, {0.5, -1, 1}});
    // Only the edges of the first polygon are tested: the square's edges pass through the wall,
    // the wall's pass beside the square.
    EXPECT_EQ(do_polygons_intersect(square, crossing, 1e-6, hit), 1);
    EXPECT_EQ((std::vector<double>{hit[0], hit[1], hit[2]}), (std::vector<double>{0.5, 0, 0}));
    // The answer depends on the order of the arguments: the wall's upright edges meet z = 0 at y =
    // -1 and y = 2, both beside the square. Code that needs to know whether two polygons cross at
    // all has to ask both ways round.
    EXPECT_EQ(do_polygons_intersect(crossing, square, 1e-6, hit), 0);
}

}  // namespace

namespace {

TEST_F(Geometry, ValidityRepairsTextureCoordinatesOnlyInAutoCorrectMode) {
    for (int mode : {1, 0}) {
        // The setting is global and the fixture does not reset it, so each test here that depends
        // on the mode sets it first.
        engine_settings.coordinates_auto_correct_mode = mode;
        polygon *square = make(vxtest::unit_square());
        polygon_get_nth_point(square, 3)->u = 0.25;
        // The polygon is valid in both modes; the mode decides only whether the wrong u of 0.25 is
        // put back to 0 or left alone.
        EXPECT_EQ(polygon_is_valid(square), 1) << mode;
        EXPECT_DOUBLE_EQ(polygon_get_nth_point(square, 3)->u, mode ? 0 : 0.25) << mode;
    }
}

// The validity pass corrects bitmap coordinates exactly as the auto-correction export path does
// after the same steps (values, protection against all-zero coordinates, plane and convexity
// tests), though it reuses the plane it computed and the protection it ran: the same bits.
struct coordinate_setup {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It is run
    // once on each of two equal polygons and must therefore change both in the same way.
    void (*change)(polygon *poly);
};

const coordinate_setup coordinate_setups[] = {
    {"coordinates follow the corners", [](polygon *) {}},
    {"u all zero", [](polygon *poly) {
         for (point *p = poly->points; p; p = p->next) p->u = 0;
     }},
    {"v all zero, one u far off", [](polygon *poly) {
         for (point *p = poly->points; p; p = p->next) p->v = 0;
         polygon_get_nth_point(poly, 3)->u += 0.3;
     }},
    {"second coordinates set and drifting", [](polygon *poly) {
         int i = 0;
         for (point *p = poly->points; p; p = p->next, ++i) {
             // On a parallelogram a linear coordinate has equal sums over opposite corners. Here
             // u2 runs 0.05, 0.15, 0.25, 0.35, giving 0.30 against 0.50, so it cannot fit and has
             // to be corrected.
             p->u2 = 0.1 * i + 0.05;
             p->v2 = 0.7 - 0.2 * i;
         }
         // A deviation this tiny shows whether both paths agree even in rounding and in where they
         // start to correct.
         polygon_get_nth_point(poly, 2)->v2 += 1e-9;
     }},
    {"a coordinate not set", [](polygon *poly) { polygon_get_nth_point(poly, 1)->u = COORD_NOT_SET; }},
    {"brightness off the fit", [](polygon *poly) { polygon_get_nth_point(poly, 3)->brightness = 3.25; }},
};

TEST_F(Geometry, TheValidityPassCorrectsCoordinatesAsTheAutoCorrectionDoes) {
    engine_settings.coordinates_auto_correct_mode = 1;
    // Widest along x and z, then along y and z: the fits project on different axes.
    const std::vector<std::vector<vxtest::xyz>> shapes = {
        {{0, 0, 0}, {2, 0.5, 0}, {2, 0.5, 2}, {0, 0, 2}},
        {{0, 0, 0}, {0.25, 3, 0}, {0.25, 3, 1.5}, {0, 0, 1.5}},
    };
    auto values = [](const polygon *poly) {
        std::vector<double> out(poly->plane, poly->plane + 4);
        for (const point *p = poly->points; p; p = p->next) {
            double v[POINT_COORDS];
            point_get_values(p, v);
            out.insert(out.end(), v, v + POINT_COORDS);
        }
        return out;
    };
    for (const auto &corners : shapes) {
        for (const coordinate_setup &c : coordinate_setups) {
            SCOPED_TRACE(c.name);
            // Two polygons are needed because both paths write into the one they are given; a
            // shared polygon would reach the second path already corrected.
            polygon *checked = make(corners), *reference = make(corners);
            c.change(checked);
            c.change(reference);
            const int valid = polygon_is_valid(checked);
            // These steps repeat what the validity pass does internally, in its order: values
            // first, since the later tests use the plane, then the protection, and the correction
            // last.
            ASSERT_EQ(polygon_calculate_values(reference), 0);
            polygon_protect_texture_coords(reference, 1);
            ASSERT_EQ(polygon_are_all_points_on_plane(reference, 0.001), 1);
            ASSERT_EQ(is_poly_convex(reference), 1);
            EXPECT_EQ(valid, polygon_auto_correct_coordinates(reference));
            const std::vector<double> a = values(checked), b = values(reference);
            ASSERT_EQ(a.size(), b.size());
            // Compared as raw bytes, which is stricter than `==` on doubles: 0.0 and -0.0 count as
            // different here.
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0);
        }
    }
}

// A dark polygon (every brightness level zero) is valid as it is: brightness gets no texture start.
TEST_F(Geometry, ADarkPolygonIsValidWithoutAReport) {
    engine_settings.coordinates_auto_correct_mode = 1;
    // The beep counts outlive a single test, so they are cleared before the polygon is checked.
    vxp::reset_beep_counts();
    vxtest::report_capture reports;
    polygon *square = make(vxtest::unit_square());
    // `make` gives every point a level of 8.5, so the zeros are written afterwards. The final loop
    // checks that neither the protection nor the correction has replaced them.
    for (point *p = square->points; p; p = p->next) p->brightness = 0;
    EXPECT_EQ(polygon_is_valid(square), 1);
    EXPECT_EQ(reports.text(), "");
    EXPECT_EQ(vxp::get_beep_counts().tones, 0u);
    for (const point *p = square->points; p; p = p->next) EXPECT_EQ(p->brightness, 0);
}

}  // namespace
