// Building BSP trees: candidate scores, the plane search, the tree build and its guards against
// lists that cannot be divided, and the placing of static objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/bsp/bsp_build.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/bsp_planes.h"
#include "core/bsp/static_object.h"
#include "life/engine_life.h"
#include "core/math/plane.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_reset.h"
#include "support/captured_reports.h"
#include "support/polygon_maker.h"
#include "support/world_fixture.h"

namespace {

using vxtest::make_polygon;
using vxtest::polygon_area;

// A unit square lying in the plane z = height, facing up.
polygon *floor_at(double height, const char *name = "floor") {
    return make_polygon(name, {{0, 0, height}, {1, 0, height}, {1, 1, height}, {0, 1, height}});
}

// Links the polygons through their own next fields, so a polygon can be in one such list at a
// time. The order of the arguments is kept, and an empty list gives nullptr.
polygon *list_of(std::initializer_list<polygon *> polygons) {
    polygon *head = nullptr, **tail = &head;
    for (polygon *p : polygons) {
        *tail = p;
        // The tail moves on to the next field of the polygon just added, so the first polygon
        // needs no special case: it is written straight into head.
        tail = &p->next;
    }
    return head;
}

void free_list(polygon *list) {
    while (list) {
        // The link has to be read before the polygon is freed, since it lives inside it.
        polygon *next = list->next;
        free_polygon(list);
        list = next;
    }
}

// Fixture that holds the tree under test and puts back the engine globals the tests change. A list
// handed to build() belongs to the tree from then on, and no test frees it again; tests that just
// count or search release their list with free_list.
class BspBuild : public vxtest::world_test {
protected:
    void SetUp() override {
        // Comes first, so that the values saved below are the ones in force after the engine is
        // set up.
        engine_init_once();
        saved_precision = bsp_precision;
        // The shapes here are a unit across: the default tolerance of 1 would put them all on one plane.
        bsp_precision = 0.01;
        for (int i = 0; i < 3; ++i) saved_parameters[i] = bsp_build_parameters[i];
    }
    // The tree goes before the world is torn down. Tests that free a tree themselves set root to
    // nullptr, so the same tree is not freed twice here.
    void TearDown() override {
        bsp_free_tree(root);
        bsp_precision = saved_precision;
        for (int i = 0; i < 3; ++i) bsp_build_parameters[i] = saved_parameters[i];
        world_test::TearDown();
    }
    // Overwrites root without freeing what it held. A test that builds more than once has to free
    // the earlier tree or move it to a variable of its own first.
    bsp_node *build(polygon *list, bsp_build_run &run) {
        root = init_bsp_node();
        build_bsp_tree(root, list, run);
        return root;
    }
    bsp_node *root = nullptr;
    double saved_precision = 1;
    double saved_parameters[3] = {};
};

// The expected values follow 80 x (n - splits) / n + 2 x balance / n. For one split, balance 2 and
// four polygons that is 80 x 3 / 4 + 2 x 2 / 4 = 60 + 1. A score of -1 marks a plane that is no
// use, and n = 0 must give it too instead of dividing by zero.
TEST_F(BspBuild, ScoreWeighsSplitsAndBalance) {
    struct score_case {
        int splits, balance, n;
        double expected;
    } cases[] = {
        {0, 1, 2, 81.0},       // two facing walls: 80 + 2 x 1 / 2
        {0, 2, 3, 80 + 4.0 / 3},
        {1, 2, 4, 60 + 1.0},   // a split costs a quarter of the split weight
        {0, 0, 5, -1},         // nothing on the plane and one side empty
        {0, 3, 0, -1},         // no polygons
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(partition_plane_score(c.splits, c.balance, c.n, 2.0, 80.0), c.expected)
            << c.splits << " " << c.balance << " " << c.n;
}

TEST_F(BspBuild, CountingStopsAtTheSplitLimit) {
    // Three floors crossed by the vertical plane x = 0.5.
    polygon *list = list_of({floor_at(0), floor_at(1), floor_at(2)});
    // Planes are stored as a, b, c, d with ax + by + cz + d = 0. The floor corners at x = 0 come
    // out at -0.5 and those at x = 1 at +0.5, both well outside the tolerance of 0.01, so each
    // floor is crossed.
    const double plane[4] = {1, 0, 0, -0.5};
    int splits = 0, balance = 0;
    count_plane_relations(list, plane, 100, &splits, &balance);
    EXPECT_EQ(splits, 3);
    EXPECT_EQ(balance, 0);
    // With a limit of 2 the third crossing is too many. The split count then becomes the largest
    // 32-bit int, a mark and not a real count, and balance must still be set to 0.
    count_plane_relations(list, plane, 2, &splits, &balance);
    EXPECT_EQ(splits, 2147483647) << "counting stopped early";
    EXPECT_EQ(balance, 0);
    free_list(list);
}

TEST_F(BspBuild, OnePolygonMakesOneNodeOnItsPlane) {
    bsp_build_run run;
    polygon *p = make_polygon("tilted", {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}});
    // Copied before the build takes the polygon over. The signs are compared as well, so a node
    // plane that faces the other way would fail.
    double own[4];
    for (int i = 0; i < 4; ++i) own[i] = p->plane[i];
    build(p, run);
    EXPECT_EQ(bsp_count_nodes(root), 1);
    EXPECT_EQ(root->polygons, p);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(root->plane[i], own[i]);
}

TEST_F(BspBuild, FacingWallsAreDividedWithoutSplitting) {
    // The corners of the two walls run in opposite directions, so their normals point against each
    // other along x. Either wall's plane leaves the other wall wholly on one side.
    polygon *a = make_polygon("a", {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}});
    polygon *b = make_polygon("b", {{5, 0, 0}, {5, 0, 1}, {5, 1, 1}, {5, 1, 0}});
    polygon *list = list_of({a, b});
    double plane[4];
    // A return of 0 means that a plane was found. The search leaves the list as it was, so the
    // same list can be counted and built below.
    ASSERT_EQ(search_partition_plane(list, plane), 0);
    int splits = -1, balance = -1;
    count_plane_relations(list, plane, 1000, &splits, &balance);
    EXPECT_EQ(splits, 0);
    EXPECT_EQ(balance, 1);
    EXPECT_DOUBLE_EQ(partition_plane_score(splits, balance, 2, 2.0, 80.0), 81.0);
    bsp_build_run run;
    build(list, run);
    EXPECT_EQ(bsp_count_polygons(root), 2) << "nothing was split";
    EXPECT_EQ(bsp_count_nodes(root), 2);
}

TEST_F(BspBuild, PresetThatScoresEveryCandidateFindsTheBalancedPlane) {
    struct preset_case {
        int flags;
        double split, good_enough, chosen_height;
    } cases[] = {
        {0x40000, 80.0, 79.9, 0},       // the first candidate is good enough
        {0xC0000, 20000.0, 30000.0, 1},  // every candidate is scored: the middle floor wins
    };
    for (const auto &c : cases) {
        // The presets write into these globals, so each row starts again from 80 and does not
        // inherit the values of the row before.
        bsp_build_parameters[1] = 80.0;
        bsp_build_parameters[2] = 80.0;
        apply_bsp_presets(c.flags);
        EXPECT_DOUBLE_EQ(bsp_build_parameters[1], c.split);
        EXPECT_DOUBLE_EQ(bsp_build_parameters[2], c.good_enough);
        polygon *list = list_of({floor_at(0), floor_at(1), floor_at(2)});
        double plane[4];
        // None of these parallel floors cuts another, so the first candidate already scores 80 or
        // more and passes 79.9, which ends the search at height 0. With 20000 and 30000 the bar is
        // out of reach, so the search goes on to the middle floor, which has one floor on each
        // side.
        ASSERT_EQ(search_partition_plane(list, plane), 0);
        // For a unit normal along z, the size of d is the height of the plane. The absolute value
        // makes the check independent of whether the normal points up or down.
        EXPECT_NEAR(std::fabs(plane[3]), c.chosen_height, 1e-12) << std::hex << c.flags;
        free_list(list);
    }
    apply_bsp_presets(0x80000);
    EXPECT_DOUBLE_EQ(bsp_build_parameters[1], 20000.0) << "0x80000 alone changes nothing";
}

// A floor crossed by walls is cut; its pieces make one family, whose list holds each piece once and
// names its first piece in every piece.
TEST_F(BspBuild, PiecesOfACutPolygonMakeOneFamily) {
    // The floor is 4 long and the walls stand at x = 1, 2 and 3, each passing through z = 0. By
    // the formula of the score test, a wall's plane cuts one of four polygons and starts from 80 x
    // 3 / 4 = 60, while the floor's plane would cut three walls and start from 20, so the floor is
    // what gets cut first.
    std::vector<polygon *> all{make_polygon("floor", {{0, 0, 0}, {0, 1, 0}, {4, 1, 0}, {4, 0, 0}})};
    for (double x : {1.0, 2.0, 3.0})
        all.push_back(make_polygon("wall", {{x, 0.25, -0.5}, {x, 0.75, -0.5}, {x, 0.75, 0.5}, {x, 0.25, 0.5}}));
    polygon *list = nullptr;
    // Pushing on the head while walking backwards gives a list in the order of the vector, with
    // the floor first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        (*it)->next = list;
        list = *it;
    }
    bsp_build_run run;
    build(list, run);
    std::vector<polygon *> pieces;
    // Collects the pieces by name, which relies on each piece keeping the name of the polygon it
    // was cut from.
    std::function<void(bsp_node *)> walk = [&](bsp_node *n) {
        if (!n) return;
        for (polygon *p = n->polygons; p; p = p->next)
            if (p->name && std::string(p->name) == "floor") pieces.push_back(p);
        walk(n->front);
        walk(n->back);
    };
    walk(root);
    ASSERT_GE(pieces.size(), 3u);
    polygon *first = pieces[0]->rare().family_head;
    ASSERT_NE(first, nullptr);
    std::vector<polygon *> listed;
    // The cap of 10 ends the loop even if the family links form a ring, so a broken list fails the
    // size check below and does not hang the test.
    for (polygon *p = first; p && listed.size() < 10; p = p->rare().family_next) listed.push_back(p);
    EXPECT_EQ(listed.size(), pieces.size());
    for (polygon *p : pieces) {
        EXPECT_EQ(p->rare().family_head, first);
        // Equal sizes together with each piece listed exactly once mean that the family list and
        // the pieces found in the tree are the same set.
        EXPECT_EQ(std::count(listed.begin(), listed.end(), p), 1);
    }
}

TEST_F(BspBuild, NodeWithTwoSidesKeepsNoPolygons) {
    polygon *middle = floor_at(0, "middle");
    bsp_build_run run;
    build(list_of({middle, floor_at(-1, "below"), floor_at(1, "above")}), run);
    // The middle floor lies on the root plane and has a neighbour on each side. With two children
    // the root hands its own polygons down, and the count of 3 below shows that none is lost on
    // the way.
    EXPECT_EQ(root->polygons, nullptr);
    ASSERT_NE(root->front, nullptr);
    ASSERT_NE(root->back, nullptr);
    EXPECT_TRUE(bsp_contains_polygon(root->front, middle)) << "moved to the front list";
    EXPECT_EQ(bsp_count_polygons(root), 3);
}

TEST_F(BspBuild, ListWithoutCandidatesBecomesOneLeaf) {
    // Polygons whose points lie on a line: no plane can be computed for them.
    auto sliver = [](double y) {
        polygon *p = make_polygon("sliver", {{0, y, 0}, {1, y, 0}, {2, y, 0}});
        calculate_poly_plane(p);  // as a build does: the plane becomes (0, 0, 0, 0)
        return p;
    };
    vxtest::captured_reports reports;
    bsp_build_run run;
    // With no candidate the search fails at the root. The whole list must then stay in that one
    // node, with one report, and not be dropped or divided without end. The root counts as depth
    // 1.
    build(list_of({sliver(0), sliver(1), sliver(2)}), run);
    EXPECT_EQ(bsp_count_nodes(root), 1);
    EXPECT_EQ(bsp_count_polygons(root), 3);
    EXPECT_EQ(reports.count("didnt find any partition"), 1);
    EXPECT_EQ(run.max_depth, 1);
}

TEST_F(BspBuild, PolygonWithoutPlaneOffersNoCandidate) {
    polygon *bad = make_polygon("line", {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}});
    calculate_poly_plane(bad);
    // The polygon without a plane stands first, so the search meets it before any usable candidate
    // and has to pass over it.
    polygon *list = list_of({bad, floor_at(0), floor_at(1), floor_at(2)});
    double plane[4];
    ASSERT_EQ(search_partition_plane(list, plane), 0);
    // The squared length of the normal is 1 for a proper plane and 0 for the zero plane, so 0.5
    // tells them apart with room for rounding.
    EXPECT_GT(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2], 0.5) << "not the zero plane";
    bsp_build_run run;
    build(list, run);
    // Being no candidate must not cost the polygon its place: it still ends up in the tree with
    // the three floors.
    EXPECT_EQ(bsp_count_polygons(root), 4);
    EXPECT_GT(bsp_count_nodes(root), 1);
}

TEST_F(BspBuild, DepthLimitKeepsTheRemainingPolygons) {
    std::vector<polygon *> floors;
    polygon *list = nullptr;
    // Counting down while pushing on the head gives a list that runs from floor 0 up to floor 9.
    for (int i = 9; i >= 0; --i) {
        polygon *p = floor_at(i);
        p->next = list;
        list = p;
    }
    vxtest::captured_reports reports;
    bsp_build_run run;
    // Three levels of a binary tree have at most 1 + 2 + 4 = 7 nodes, too few for ten floors at
    // different heights, so the limit is sure to be met.
    run.depth_limit = 3;
    build(list, run);
    EXPECT_EQ(run.depth_limit_reached, 1);
    EXPECT_EQ(reports.count("Recursion is too deep"), 1);
    EXPECT_EQ(bsp_count_polygons(root), 10) << "no polygon leaves the world";
    int max_depth = 0, min_depth = 0;
    bsp_get_depths(root, &max_depth, &min_depth);
    // One level more than the limit is allowed, since a node at the limit may still have children
    // that hold the rest.
    EXPECT_LE(max_depth, 4);
}

TEST_F(BspBuild, ShortOrDamagedPlaneListIsReportedAndSearchedOn) {
    const double nan = std::nan("");
    struct cache_case {
        const char *name;
        // Each plane is four doubles. The first plane in the last three rows is the valid z = 0,
        // which leaves the floors at 1 and 2 together on one side. A second plane is therefore
        // needed, and that is where the missing or damaged one is met.
        std::vector<double> planes;  // after the signature
    } cases[] = {
        {"no plane at all", {}},
        {"one plane too few", {0, 0, 1, 0}},
        {"not finite", {0, 0, 1, 0, nan, 0, 1, 0}},
        {"not a unit normal", {0, 0, 1, 0, 0, 0, 3, 0}},
    };
    // The planes a search gives for three floors, in build order.
    std::vector<double> searched;
    {
        bsp_build_run run;
        run.written = &searched;
        build(list_of({floor_at(0), floor_at(1), floor_at(2)}), run);
        bsp_free_tree(root);
        root = nullptr;
    }
    for (const auto &c : cases) {
        // Four doubles of signature come ahead of the planes, and the build reads on from behind
        // them.
        std::vector<double> cache = {3, 12, 0, 0};
        cache.insert(cache.end(), c.planes.begin(), c.planes.end());
        std::vector<double> written;
        bsp_build_run run;
        // With search off, the build takes its planes from the array. The run holds a bare pointer
        // into cache, so the vector must stay alive and unchanged until the build is done.
        run.search = 0;
        run.planes = cache.data();
        run.plane_doubles = cache.size();
        run.written = &written;
        vxtest::captured_reports reports;
        build(list_of({floor_at(0), floor_at(1), floor_at(2)}), run);
        EXPECT_EQ(reports.count("bsp file out of range. Try deleting the bsp file !!!"), 1) << c.name;
        EXPECT_EQ(run.read_failed, 1) << c.name;
        EXPECT_EQ(bsp_count_polygons(root), 3) << c.name;
        // Planes taken from the array before the failure are recorded as well as those searched
        // for after it, so the new record is as long as one from a plain search.
        EXPECT_EQ(written.size(), searched.size()) << c.name << ": every plane is there to be written again";
        bsp_free_tree(root);
        root = nullptr;
    }
}

TEST_F(BspBuild, ObjectsArePlacedByTheirLocation) {
    bsp_build_run run;
    build(list_of({floor_at(0, "middle"), floor_at(-1), floor_at(1)}), run);
    auto object_at = [](double z) {
        static_object *o = init_object();
        // Sets the z of the object's location, which is what decides its place among these level
        // floors.
        o->matrix[14] = z;
        return o;
    };
    static_object *on = object_at(0), *high = object_at(5), *higher = object_at(6);
    // The root normal may point either way along z, so the side that lies above has to be worked
    // out from its sign.
    const bool up = root->plane[2] > 0;
    insert_object_to_bsp_tree(root, on);
    EXPECT_EQ(root->objects, on) << "on the plane: kept at the root";
    bsp_node *above = up ? root->front : root->back;
    vxtest::captured_reports reports;
    // Height 5 is off the root plane, yet the object stays at the root because the root already
    // holds one. It goes in at the head of the list, in front of the earlier object.
    insert_object_to_bsp_tree(root, high);
    EXPECT_EQ(root->objects->next, on) << "a node that holds an object keeps the next one too";
    EXPECT_EQ(reports.count("object list longer then 1!"), 1);
    root->objects = on;  // the test takes `high` back
    on->next = nullptr;
    // Starts one level down, because the root still holds an object and would keep this one too.
    insert_object_to_bsp_tree(above, high);
    insert_object_to_bsp_tree(above, higher);
    // The way up ended below a leaf: a child was made there for the object.
    bool found = false;
    std::function<void(bsp_node *)> look = [&](bsp_node *n) {
        if (!n) return;
        for (static_object *o = n->objects; o; o = o->next)
            if (o == high) found = true;
        look(n->front);
        look(n->back);
    };
    look(above);
    EXPECT_TRUE(found);
}

// ---- the property test ----

// The distance along the ray to the polygon (a convex fan), or -1.
double ray_hit(const double *eye, const double *dir, const polygon *p) {
    // The polygon is taken as a fan around its first point: corners 0 1 2 3 give the triangles 0 1
    // 2 and 0 2 3. It must have at least one point, and the fan covers it properly just when it is
    // convex.
    const point *o = p->points;
    double best = -1;
    for (const point *b = o->next; b && b->next; b = b->next) {
        const point *c = b->next;
        const double e1[3] = {b->x - o->x, b->y - o->y, b->z - o->z};
        const double e2[3] = {c->x - o->x, c->y - o->y, c->z - o->z};
        const double pv[3] = {dir[1] * e2[2] - dir[2] * e2[1], dir[2] * e2[0] - dir[0] * e2[2],
                              dir[0] * e2[1] - dir[1] * e2[0]};
        // The Möller-Trumbore test: u and v place the hit inside the triangle, t places it along
        // the ray. As dir is not scaled to length 1, t counts in lengths of dir, which is enough
        // to compare hits on the same ray.
        const double det = e1[0] * pv[0] + e1[1] * pv[1] + e1[2] * pv[2];
        // Near zero the ray runs along the triangle's plane or the triangle has no area, and the
        // divisions below would blow up.
        if (std::fabs(det) < 1e-12) continue;
        const double tv[3] = {eye[0] - o->x, eye[1] - o->y, eye[2] - o->z};
        const double u = (tv[0] * pv[0] + tv[1] * pv[1] + tv[2] * pv[2]) / det;
        if (u < 0 || u > 1) continue;
        const double qv[3] = {tv[1] * e1[2] - tv[2] * e1[1], tv[2] * e1[0] - tv[0] * e1[2],
                              tv[0] * e1[1] - tv[1] * e1[0]};
        const double v = (dir[0] * qv[0] + dir[1] * qv[1] + dir[2] * qv[2]) / det;
        if (v < 0 || u + v > 1) continue;
        const double t = (e2[0] * qv[0] + e2[1] * qv[1] + e2[2] * qv[2]) / det;
        if (t > 0 && (best < 0 || t < best)) best = t;
    }
    return best;
}

// Gives the order in which polygons are met from the eye: the eye's side of the plane, then the
// polygons on it, then the far side. Nothing on the far side can hide anything on the near side.
// An eye exactly on the plane counts as in front.
void front_to_back(const bsp_node *node, const double *eye, std::vector<const polygon *> &order) {
    if (!node) return;
    const bool behind = get_plane_point_relation_exact(node->plane, eye) == PLANE_SIDE_NEGATIVE;
    front_to_back(behind ? node->back : node->front, eye, order);
    for (const polygon *p = node->polygons; p; p = p->next) order.push_back(p);
    front_to_back(behind ? node->front : node->back, eye, order);
}

// Every polygon with the planes of the nodes above it and the side it lies on.
void check_placement(const bsp_node *node, std::vector<std::pair<const double *, int>> &above, double tolerance) {
    if (!node) return;
    for (const polygon *p = node->polygons; p; p = p->next) {
        for (const point *q = p->points; q; q = q->next) {
            const double at[3] = {q->x, q->y, q->z};
            // The extra one per cent lets a point that the build accepted right at the tolerance
            // pass here in spite of rounding.
            ASSERT_EQ(get_plane_point_relation(node->plane, at, tolerance * 1.01), PLANE_SIDE_ON);
            for (const auto &[plane, side] : above) {
                const int relation = get_plane_point_relation(plane, at, tolerance * 1.01);
                // A point may also lie on the plane of a node above, since a cut leaves its new
                // corners there.
                ASSERT_TRUE(relation == PLANE_SIDE_ON || relation == side);
            }
        }
    }
    // One entry serves both children: it is positive for the front, turned to negative for the
    // back, then removed, so the caller gets its path back unchanged. The entries point at planes
    // inside the nodes, so the tree must outlive them.
    above.emplace_back(node->plane, PLANE_SIDE_POSITIVE);
    check_placement(node->front, above, tolerance);
    above.back().second = PLANE_SIDE_NEGATIVE;
    check_placement(node->back, above, tolerance);
    above.pop_back();
}

std::vector<polygon *> random_triangles(unsigned seed, int count) {
    // A fixed seed gives the same triangles on each run, so a failure can be repeated from the
    // seed in its message.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    std::vector<polygon *> out;
    while (static_cast<int>(out.size()) < count) {
        double c[9];
        for (double &v : c) v = coordinate(random);
        polygon *p = make_polygon("t", {{c[0], c[1], c[2]}, {c[3], c[4], c[5]}, {c[6], c[7], c[8]}});
        // Thin triangles are thrown away and drawn again, because their planes would depend too
        // much on rounding. The loop runs until count good ones are found.
        if (polygon_area(p) < 0.5) {
            free_polygon(p);
            continue;
        }
        out.push_back(p);
    }
    return out;
}

// Compares exactly, without a tolerance: the same polygons cut by the same planes must give the
// same bits. The counts are checked before the lists are walked, so the second list cannot run out
// before the first.
void same_tree(const bsp_node *a, const bsp_node *b) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    for (int i = 0; i < 4; ++i) ASSERT_EQ(a->plane[i], b->plane[i]);
    ASSERT_EQ(polygon_list_count(a->polygons), polygon_list_count(b->polygons));
    for (const polygon *p = a->polygons, *q = b->polygons; p; p = p->next, q = q->next) {
        ASSERT_EQ(p->num_points, q->num_points);
        for (const point *x = p->points, *y = q->points; x; x = x->next, y = y->next) ASSERT_EQ(x->x, y->x);
    }
    same_tree(a->front, b->front);
    same_tree(a->back, b->back);
}

TEST_F(BspBuild, RandomSoupsKeepAreaOrderAndRebuildTheSame) {
    bsp_precision = 0.001;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::vector<polygon *> originals = random_triangles(seed, 40);
        double area = 0;
        polygon *list = nullptr;
        for (auto it = originals.rbegin(); it != originals.rend(); ++it) {
            area += polygon_area(*it);
            (*it)->next = list;
            list = *it;
        }
        // A second copy of the same soup for the rebuild from the recorded planes.
        polygon *copy = nullptr;
        // Made before the build, which takes over the originals and may cut them.
        for (auto it = originals.rbegin(); it != originals.rend(); ++it) {
            polygon *twin = duplicate_polygon(*it);
            twin->next = copy;
            copy = twin;
        }
        // The four zeros hold the place of the signature, so that the recorded planes start where
        // the second build looks for them.
        std::vector<double> planes(4, 0.0);
        bsp_build_run run;
        run.written = &planes;
        build(list, run);
        std::vector<polygon *> pieces(static_cast<std::size_t>(bsp_count_polygons(root)));
        int filled = 0;
        bsp_get_all_polygons(root, pieces.data(), &filled);
        double pieces_area = 0;
        for (const polygon *p : pieces) pieces_area += polygon_area(p);
        // Cutting must neither lose nor double any surface. The tolerance grows with the total: an
        // area of 2000 may be off by 0.002.
        EXPECT_NEAR(pieces_area, area, 1e-6 * area) << "seed " << seed;
        EXPECT_GE(filled, 40) << "seed " << seed;

        std::vector<std::pair<const double *, int>> above;
        check_placement(root, above, bsp_precision);

        std::mt19937 random(seed * 77);
        // Eyes range to 12 while the triangles stay within 10, so some rays start outside the soup
        // and others inside it.
        std::uniform_real_distribution<double> coordinate(-12, 12), unit(-1, 1);
        int checked = 0;
        for (int ray = 0; ray < 300; ++ray) {
            const double eye[3] = {coordinate(random), coordinate(random), coordinate(random)};
            double dir[3] = {unit(random), unit(random), unit(random)};
            std::vector<std::pair<double, const polygon *>> hits;
            for (const polygon *p : pieces)
                if (double t = ray_hit(eye, dir, p); t > 0) hits.emplace_back(t, p);
            if (hits.empty()) continue;
            // The pairs sort by distance first, so the nearest hit stands at the front.
            std::sort(hits.begin(), hits.end());
            // Pieces of one polygon meet at their cut: a ray through a cut hits two at once.
            if (hits.size() > 1 && hits[1].first - hits[0].first < 0.01) continue;
            std::vector<const polygon *> order;
            front_to_back(root, eye, order);
            // The first polygon in tree order that the ray hits must be the nearest of them all;
            // later ones do not matter, hence the break.
            for (const polygon *p : order) {
                if (ray_hit(eye, dir, p) < 0) continue;
                EXPECT_EQ(p, hits[0].second) << "seed " << seed << " ray " << ray;
                break;
            }
            ++checked;
        }
        // Rays that hit nothing or hit two pieces almost together are skipped, so this makes sure
        // that enough of the 300 were really compared.
        EXPECT_GT(checked, 50);

        // The first tree is kept aside for the comparison, and root is cleared because build()
        // overwrites it.
        bsp_node *first = root;
        root = nullptr;
        bsp_build_run reread;
        reread.search = 0;
        reread.planes = planes.data();
        reread.plane_doubles = planes.size();
        build(copy, reread);
        EXPECT_EQ(reread.read_failed, 0);
        // The position counts doubles from the start of the array, signature places included, so
        // it equals the full size when no plane is left over.
        EXPECT_EQ(reread.read_position, planes.size()) << "every plane used once";
        same_tree(first, root);
        bsp_free_tree(first);
        bsp_free_tree(root);
        // Both trees are gone by now, so root must not reach the next seed or TearDown with an old
        // address.
        root = nullptr;
    }
}

}  // namespace
