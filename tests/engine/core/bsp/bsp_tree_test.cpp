// BSP nodes, modules and static objects: records, walks, boxes, fade maxima and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/math/matrix.h"
#include "core/memory/alloc.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/walk.h"
#include "life/world_load.h"
#include "core/bsp/world_module.h"
#include "core/world/world_state.h"
#include "support/polygon_maker.h"
#include "vornix.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"

namespace {

using vxtest::make_triangle;

// Most trees here are built by hand and handed to a module through own(), and the teardown frees
// the module list with them. A tree that no module owns must be freed by its test with
// bsp_free_tree or free_bsp_node.
class BspTree : public vxtest::world_test {
protected:
    void SetUp() override { engine_init_once(); }
    // A module owning the given tree, so that freeing it frees everything.
    world_module *own(const char *name, bsp_node *root) {
        // From here on the list owns the module and its tree, so a test must not free the root as
        // well. The root may be null when only the name matters.
        world_module *m = init_module();
        m->name = j_strdup(name);
        m->bsp_root = root;
        module_add_to_list(&world_lists.modules, m);
        return m;
    }
    void TearDown() override {
        free_module_list(world_lists.modules);
        // Cleared before the base class tears down, so that nothing after this point can walk the
        // freed modules.
        world_lists.modules = nullptr;
        world_test::TearDown();
    }
};

std::vector<std::string> names(const polygon *first) {
    std::vector<std::string> out;
    // A polygon without a name gives an empty string, since a std::string can't be built from a
    // null pointer.
    for (const polygon *p = first; p; p = p->next) out.emplace_back(p->name ? p->name : "");
    return out;
}

// Links both ways: the slot must be the address of the parent's front or back pointer, and the new
// node gets its parent. A child already in the slot would be lost, so the slot must be empty.
bsp_node *child(bsp_node *parent, bsp_node **slot) {
    *slot = init_bsp_node();
    (*slot)->parent = parent;
    return *slot;
}

TEST_F(BspTree, NewNodeSplitsNothing) {
    bsp_node *node = init_bsp_node();
    EXPECT_EQ(node->plane[0], 0.0);
    EXPECT_EQ(node->plane[2], 1.0);
    EXPECT_EQ(node->plane[3], 3.4028234663852886e38);
    // With the normal along z, the plane value is -1e30 + 3.4e38, still positive. Even a point
    // this low is in front, and with no child there the search ends at the node itself.
    const double far_below[3] = {0, 0, -1e30};
    EXPECT_EQ(bsp_find_leaf_for_point(node, far_below), node);
    int max_depth = -1, min_depth = -1;
    EXPECT_EQ(bsp_get_depths(node, &max_depth, &min_depth), 1);
    EXPECT_EQ(max_depth, 1);
    EXPECT_EQ(min_depth, 1);
    // A null tree has depth 0, and both outputs are written as well, replacing the 1s of the call
    // before.
    EXPECT_EQ(bsp_get_depths(nullptr, &max_depth, &min_depth), 0);
    EXPECT_EQ(max_depth, 0);
    EXPECT_EQ(min_depth, 0);
    free_bsp_node(node);
}

TEST_F(BspTree, DepthsCountAnEmptySideAsZero) {
    bsp_node *root = init_bsp_node();
    bsp_node *front = child(root, &root->front);
    child(front, &front->back);
    int max_depth, min_depth;
    EXPECT_EQ(bsp_get_depths(root, &max_depth, &min_depth), 3);
    EXPECT_EQ(max_depth, 3);
    // The root has nothing behind it, and that side counts as 0, so the shortest way is the root
    // alone: 1 + 0. The longest runs through the front child to its back child: 1 + 1 + 1.
    EXPECT_EQ(min_depth, 1);
    bsp_free_tree(root);
}

TEST_F(BspTree, PointOnThePlaneGoesFrontOnlyWhenThereIsABackChild) {
    bsp_node *root = init_bsp_node();
    root->plane[3] = 0;  // z = 0
    bsp_node *front = child(root, &root->front);
    const double on_plane[3] = {5, 5, 0}, below[3] = {0, 0, -1};
    // The front child exists already, yet a point on the plane stays at the root as long as the
    // back side is empty.
    EXPECT_EQ(bsp_find_leaf_for_point(root, on_plane), root);
    EXPECT_EQ(bsp_find_leaf_for_point(root, below), root);  // no back child
    bsp_node *back = child(root, &root->back);
    // Same point, same plane: only the new back child has changed the answer from the root to the
    // front child.
    EXPECT_EQ(bsp_find_leaf_for_point(root, on_plane), front);
    EXPECT_EQ(bsp_find_leaf_for_point(root, below), back);
    bsp_free_tree(root);
}

TEST_F(BspTree, PolygonsOfOneBitmapStandTogether) {
    bsp_node *node = init_bsp_node();
    own("m", node);
    // Made-up addresses that serve only to be compared. They must never be followed.
    auto *brick = reinterpret_cast<bitmap_texture *>(0x10), *stone = reinterpret_cast<bitmap_texture *>(0x20);
    const struct {
        const char *name;
        bitmap_texture *bitmap;
    } adds[] = {{"a", brick}, {"b", stone}, {"c", brick}, {"d", nullptr}, {"e", stone}};
    for (const auto &add : adds) {
        polygon *p = make_triangle(add.name);
        p->bitmap = add.bitmap;
        bsp_node_add_polygon(node, p);
    }
    // A polygon goes behind one with its own bitmap, or to the head of the list if there is none.
    // The list grows as a; b a; b a c; d b a c; d b e a c.
    EXPECT_EQ(names(node->polygons), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
    // Cleared before the teardown frees the polygons, so that no made-up address is left in them.
    for (polygon *p = node->polygons; p; p = p->next) p->bitmap = nullptr;
}

// Names are compared without regard to case, and a number after an underscore is replaced by the
// lowest free one from 2 up. So door_7 becomes door_3 and not door_8, and DOOR_2 keeps its
// capitals as DOOR_3. The digits of wall12 have no underscore and belong to the name, which gives
// wall12_2. A name that is still free, such as wall_12, comes back unchanged.
TEST_F(BspTree, UniqueModuleNames) {
    for (const char *taken : {"door", "door_2", "door_7", "wall12"}) own(taken, nullptr);
    const struct {
        const char *given, *expected;
    } cases[] = {{"door", "door_3"}, {"DOOR_2", "DOOR_3"}, {"door_7", "door_3"}, {"window", "window"},
                 {"wall12", "wall12_2"}, {"wall_12", "wall_12"}};
    for (const auto &c : cases) {
        // The name is rewritten in place, so the buffer needs the full capacity and one more byte
        // for the terminator, whatever the length of the given name.
        char name[module_name_capacity + 1];
        std::strcpy(name, c.given);
        EXPECT_EQ(module_find_unique_name(world_lists.modules, name), 0) << c.given;
        EXPECT_STREQ(name, c.expected) << c.given;
    }
}

// The name fills the buffer and is taken, so there is no room to append a suffix. The call must
// fail with a report and leave the name as it was, without writing past the end.
TEST_F(BspTree, UniqueNameOfAFullBufferStaysInTheBuffer) {
    std::string longest(module_name_capacity, 'x');
    own(longest.c_str(), nullptr);
    char name[module_name_capacity + 1];
    std::strcpy(name, longest.c_str());
    vxtest::report_capture reports;
    EXPECT_EQ(module_find_unique_name(world_lists.modules, name), -1);
    EXPECT_EQ(reports.text(), "module_find_unique_name: very strange indeed !\n");
    EXPECT_EQ(std::string(name), longest);
}

TEST_F(BspTree, ModuleListRemovalAndLookup) {
    world_module *a = own("Alpha", nullptr);
    world_module *b = own("beta", nullptr);
    EXPECT_EQ(module_find_using_name(world_lists.modules, "ALPHA"), a);
    EXPECT_EQ(module_find_using_name(world_lists.modules, "gamma"), nullptr);
    // Removal unlinks the module and clears its next pointer but doesn't free it. The second
    // removal finds nothing and gives -1, and the test has to free the module itself, because the
    // teardown no longer reaches it.
    EXPECT_EQ(module_remove_from_list(&world_lists.modules, a), 0);
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(module_remove_from_list(&world_lists.modules, a), -1);
    EXPECT_EQ(world_lists.modules, b);
    world_module *empty = nullptr;
    EXPECT_EQ(module_remove_from_list(&empty, a), -1);
    free_module(a);
}

TEST_F(BspTree, CountsWalkTheModulesOfStaticObjects) {
    bsp_node *inner = init_bsp_node();
    bsp_node_add_polygon(inner, make_triangle("i1"));
    bsp_node_add_polygon(inner, make_triangle("i2"));
    world_module *placed = own("chair", inner);
    bsp_node *root = init_bsp_node();
    bsp_node_add_polygon(child(root, &root->front), make_triangle("f"));
    static_object *o = init_object();
    object_set_module_name(o, "chair");
    // The link is set by hand, as no load resolves the name here. The counting walks need it to
    // reach the chair's tree.
    o->module = placed;
    bsp_node_add_object(root, o);
    world_module *main = own("MAIN", root);
    // The plain counts stay in the root's own tree: two nodes, one polygon. The others add the
    // chair's tree, one node with two polygons, and get 3 and 3.
    EXPECT_EQ(bsp_count_nodes(root), 2);
    EXPECT_EQ(bsp_count_polygons(root), 1);
    EXPECT_EQ(bsp_count_nodes_with_objects(root), 3);
    EXPECT_EQ(bsp_count_polygons_with_objects(root), 3);
    modules_count_polygons(world_lists.modules);
    modules_count_bsp_nodes(world_lists.modules);
    // The totals of a module include what its objects place, so MAIN gets 3 polygons although its
    // own tree holds one.
    EXPECT_EQ(main->num_polygons, 3);
    EXPECT_EQ(main->num_bsp_nodes, 3);
    EXPECT_EQ(placed->num_polygons, 2);
}

TEST_F(BspTree, NodeIndexesArePreOrderBackFirst) {
    bsp_node *root = init_bsp_node();
    bsp_node *front = child(root, &root->front);
    bsp_node *back = child(root, &root->back);
    bsp_node *back_front = child(back, &back->front);
    // Numbering starts at the given value and the call returns the next free one, so four nodes
    // from 10 take 10 to 13 and give 14. A caller can pass the result on as the start of another
    // tree.
    EXPECT_EQ(bsp_set_nodes_index(root, 10), 14);
    EXPECT_EQ(root->save_index, 10);
    EXPECT_EQ(back->save_index, 11);
    EXPECT_EQ(back_front->save_index, 12);
    EXPECT_EQ(front->save_index, 13);
    bsp_free_tree(root);
}

TEST_F(BspTree, CollectingAndFindingPolygons) {
    bsp_node *root = init_bsp_node();
    own("m", root);
    bsp_node_add_polygon(root, make_triangle("root"));
    bsp_node_add_polygon(child(root, &root->front), make_triangle("front"));
    bsp_node_add_polygon(child(root, &root->back), make_triangle("Back"));
    EXPECT_STREQ(bsp_find_polygon_by_name(root, "BACK")->name, "Back");
    // A null name matches the first polygon met, which is the root's, since a node is searched
    // before its children.
    EXPECT_STREQ(bsp_find_polygon_by_name(root, nullptr)->name, "root");
    EXPECT_EQ(bsp_find_polygon_by_name(root, "none"), nullptr);
    polygon *found = bsp_find_polygon_by_name(root, "front");
    EXPECT_EQ(bsp_contains_polygon(root, found), 1);

    // The call isn't told the size of the array, so it must have room for every polygon of the
    // tree beforehand.
    std::vector<polygon *> all(3);
    int count = 0;
    bsp_get_all_polygons(root, all.data(), &count);
    ASSERT_EQ(count, 3);
    // The children's polygons come before the node's own here, the reverse of the search by name,
    // so the root's polygon is last.
    EXPECT_STREQ(all[0]->name, "front");
    EXPECT_STREQ(all[2]->name, "root");

    polygon *list = nullptr;
    // Moves the polygons instead of copying them: the nodes are left empty and the list holds the
    // only links, now with the root's polygon first.
    bsp_collect_polygons(root, &list);
    EXPECT_EQ(names(list), (std::vector<std::string>{"root", "front", "Back"}));
    EXPECT_EQ(bsp_count_polygons(root), 0);
    EXPECT_EQ(bsp_contains_polygon(root, found), 0);
    root->polygons = list;  // back to the module, which frees them
}

TEST_F(BspTree, FadeMaximumCoversSubtreesAndObjects) {
    bsp_node *inner = init_bsp_node();
    polygon *far = make_triangle("far");
    bsp_node_add_polygon(inner, far);
    world_module *placed = own("lamp", inner);
    bsp_node *root = init_bsp_node();
    own("MAIN", root);
    polygon *near = make_triangle("near");
    bsp_node_add_polygon(child(root, &root->back), near);
    static_object *o = init_object();
    // No module name is set, because the walk goes through the pointer alone.
    o->module = placed;
    bsp_node_add_object(root, o);
    near->fade_distance = 40;
    far->fade_distance = 90;
    // The 90 comes from the lamp's module through the object, and beats the 40 of the back child.
    EXPECT_EQ(set_bsp_nodes_visibility(root), 90);
    // The object hangs on the root, so its 90 rises to the root but doesn't reach the child.
    EXPECT_EQ(root->back->max_fade_distance, 40);

    far->fade_distance = 2e150;
    vxtest::report_capture reports;
    // 2e150 is beyond the largest distance kept, so it is reported and replaced by 1e50 in the
    // node that holds the polygon. The root then takes over that limited value.
    EXPECT_EQ(set_bsp_nodes_visibility(root), 1e50);
    EXPECT_EQ(inner->max_fade_distance, 1e50);
    // With a start position of 0, rfind can match only at the beginning, so this is a test of the
    // prefix. Printed in full, the double nearest to 2e150 starts with 1999999.
    EXPECT_EQ(reports.text().rfind("set_bsp_nodes_visibility: fatal error\nmax=1999999", 0), 0u);
    // The rejected value is a line of the engine log only: the error stays the last error.
    EXPECT_STREQ(VORNIX_engine_get_last_error(), "set_bsp_nodes_visibility: fatal error\n");
    EXPECT_EQ(vxtest::reported_lines(home.dir().path()).find("max="), std::string::npos);
}

TEST_F(BspTree, BoxesTakeTheTransformedCornersOfObjects) {
    bsp_node *inner = init_bsp_node();
    bsp_node_add_polygon(inner, vxtest::make_polygon("box", {{0, 0, 0}, {1, 0, 0}, {1, 2, 3}}));
    world_module *placed = own("crate", inner);
    bsp_node *root = init_bsp_node();
    own("MAIN", root);
    bsp_node_add_polygon(root, make_triangle("floor", -1));
    static_object *o = init_object();
    o->module = placed;
    // Mirrored in x and moved to x = 10: the corners swap on the x axis.
    o->matrix[0] = -1;
    // Each x becomes 10 - x, so the module's range of 0 to 1 turns into 10 to 9. The smaller value
    // must still end up in the minimum, which gives 9 to 10; y and z are unchanged.
    o->matrix[12] = 10;
    bsp_node_add_object(root, o);
    bsp_calculate_bounding_boxes(root);
    EXPECT_EQ(std::vector<double>(o->box_min, o->box_min + 3), (std::vector<double>{9, 0, 0}));
    EXPECT_EQ(std::vector<double>(o->box_max, o->box_max + 3), (std::vector<double>{10, 2, 3}));
    EXPECT_EQ(std::vector<double>(root->box_min, root->box_min + 3), (std::vector<double>{0, 0, -1}));
    // The upper corner is the object's, while the -1 in the lower corner comes from the floor
    // polygon. The root's box has to join both.
    EXPECT_EQ(std::vector<double>(root->box_max, root->box_max + 3), (std::vector<double>{10, 2, 3}));
    EXPECT_EQ(root->second_box_max[0], 10);
    EXPECT_EQ(root->box_test, 1);
    EXPECT_EQ(inner->box_test, 0);  // one polygon, no child, no object
}

// A load's tree takes its boxes from the polygons' own boxes: they must come out as the walk over
// every point gives them, to the bit, whatever the polygons' boxes hold.
TEST_F(BspTree, BoxesFromPolygonBoxesEqualTheBoxesOfThePoints) {
    // One way to spoil or alter a polygon before the boxes are built. It is applied to the first
    // polygon of each of the two nodes, so the root also keeps an ordinary one beside it.
    struct box_case {
        const char *what;
        void (*prepare)(polygon *);
    };
    const box_case cases[] = {
        {"fresh boxes", [](polygon *p) { polygon_calculate_bounding_box(p, 1); }},
        // Its box widens to every turn about z: the node's box takes its points.
        {"a polygon facing the camera",
         [](polygon *p) {
             p->rotated = 1;
             polygon_calculate_bounding_box(p, 1);
         }},
        {"a box never computed",
         [](polygon *p) {
             p->box_valid = 0;
             // The first three values are the minimum and the last three the maximum. If the walk
             // trusted this box in spite of the cleared flag, the node's box would reach from -100
             // to 100 and the comparison would fail.
             for (int i = 0; i < 6; ++i) p->box[i] = i < 3 ? -100 : 100;
         }},
    };
    for (const box_case &c : cases) {
        SCOPED_TRACE(c.what);
        bsp_node *root = init_bsp_node();
        own("MAIN", root);
        // Equal coordinates of both signs of zero: the first met must win in both walks.
        bsp_node_add_polygon(root, vxtest::make_polygon("a", {{-0.0, 0.0, 5}, {2, -0.0, 5}, {0.0, 3, 5}}));
        // The first point of this polygon has the zero signs of the first point of "a" swapped in
        // x and y. Taking the polygons in another order would therefore change the bits of the
        // result, though not its value.
        bsp_node_add_polygon(root, vxtest::make_polygon("b", {{0.0, -0.0, -0.0}, {4, 1, 0.0}, {1, 4, -0.0}}));
        bsp_node_add_polygon(child(root, &root->back), vxtest::make_polygon("c", {{-7, 2, 1}, {-6, 9, 1}, {-5, 2, 8}}));
        for (bsp_node *node : {root, root->back})
            for (polygon *p = node->polygons; p; p = p->next) polygon_calculate_bounding_box(p, 1);
        c.prepare(root->polygons);
        c.prepare(root->back->polygons);
        // The walk over the points gives the reference, which is copied out because the second
        // walk writes to the same fields.
        bsp_calculate_bounding_boxes(root);
        double expected[2][6];
        for (int n = 0; n < 2; ++n) {
            const bsp_node *node = n ? root->back : root;
            std::memcpy(expected[n], node->box_min, sizeof node->box_min);
            std::memcpy(expected[n] + 3, node->box_max, sizeof node->box_max);
        }
        // Overwrites part of the first result, so that a second walk that wrote nothing there
        // couldn't pass with leftover values.
        std::memset(root->box_min, 0x55, sizeof root->box_min);
        std::memset(root->back->box_max, 0x55, sizeof root->back->box_max);
        bsp_calculate_bounding_boxes_from_polygon_boxes(root);
        for (int n = 0; n < 2; ++n) {
            const bsp_node *node = n ? root->back : root;
            // Compared as bytes, because == takes -0 and +0 for equal and would miss a wrong sign.
            EXPECT_EQ(std::memcmp(expected[n], node->box_min, sizeof node->box_min), 0) << "node " << n;
            EXPECT_EQ(std::memcmp(expected[n] + 3, node->box_max, sizeof node->box_max), 0) << "node " << n;
        }
        EXPECT_TRUE(std::signbit(root->box_min[0]));   // -0 came first
        EXPECT_FALSE(std::signbit(root->box_min[1]));  // +0 came first
        // Each case builds its own tree, so the list is emptied before the next one adds another
        // MAIN.
        free_module_list(world_lists.modules);
        world_lists.modules = nullptr;
    }
}

// A loaded editor world's flat root is prepared in one walk over its list held in an array: its
// box, box test, largest fade distance and its polygons' fade distances must be those of the three
// walks of a tree, to the bit, with the same reports.
TEST_F(BspTree, AFlatRootPreparedFromItsArrayMatchesTheWalksOfATree) {
    struct flat_case {
        const char *what;
        int polygons;
        double atmosphere;
        bool out_of_range;  // fade distances beyond the largest kept: reported
    };
    const flat_case cases[] = {
        {"no polygon", 0, 0.0, false},
        {"one polygon", 1, 0.0, false},
        {"many polygons, one facing the camera, one box never computed", 9, 1.0, false},
        {"fade distances out of range", 4, 2e-150, true},
    };
    // The intensity is a global setting that each case replaces; it is put back after the last
    // one.
    const double saved_atmosphere = render_settings.atmospheric_effect_intensity;
    for (const flat_case &c : cases) {
        SCOPED_TRACE(c.what);
        render_settings.atmospheric_effect_intensity = c.atmosphere;
        bsp_node *root = init_bsp_node();
        own("MAIN", root);
        for (int i = 0; i < c.polygons; ++i) {
            polygon *p = vxtest::make_polygon("p", {{double(i), -0.0, 2.0 * i}, {i + 1.0, 0.0, 1}, {-0.0, i + 3.0, 0}});
            // The diminution grows with the index in the ordinary cases, so that fade distances
            // can differ between polygons. The case out of range uses a plain 1 and gets its huge
            // distances from the tiny intensity.
            p->light_diminution = c.out_of_range ? 1.0 : 0.001 * (i + 1);
            // Index 2 is reached with four polygons as well as with nine, index 5 only with nine.
            p->rotated = i == 2;
            polygon_calculate_bounding_box(p, 1);
            // Comes after the calculation, so the polygon still holds box numbers but is marked as
            // having no valid box.
            if (i == 5) p->box_valid = 0;
            bsp_node_add_polygon(root, p);
        }
        // The array has to hold the same polygons in the same order as the root's list, since the
        // flat preparation is given both. It is filled from the finished list because adding may
        // place a polygon elsewhere than at the end.
        std::vector<polygon *> order;
        for (polygon *p = root->polygons; p; p = p->next) order.push_back(p);

        std::string tree_reports;
        {
            // The inner block ends this capture before the second one starts, so each text holds
            // the reports of one way only.
            vxtest::report_capture reports;
            bsp_calculate_bounding_boxes_from_polygon_boxes(root);
            // Must come before the next call, which takes the largest of the distances set here.
            bsp_update_polygons_fade_distance(root);
            set_bsp_nodes_visibility(root);
            tree_reports = reports.text();
        }
        // A copy of the node's fields alone. Its pointers still lead to the live tree, so nothing
        // may be freed through it.
        const bsp_node expected = *root;
        std::vector<double> fades;
        for (const polygon *p : order) fades.push_back(p->fade_distance);

        // The boxes, the test flag and the distances get values that no right result has, so a
        // field that the flat walk forgets to set shows up below.
        std::memset(root->box_min, 0x55, sizeof root->box_min);
        std::memset(root->box_max, 0x55, sizeof root->box_max);
        std::memset(root->second_box_min, 0x55, sizeof root->second_box_min);
        root->box_test = 7;
        root->max_fade_distance = -3;
        for (polygon *p : order) p->fade_distance = -3;
        vxtest::report_capture reports;
        bsp_prepare_flat_root(root, order);
        EXPECT_EQ(reports.text(), tree_reports);
        // Checks the table itself: the fatal report must come up in the case marked for it and in
        // no other, or the comparison of reports would prove little.
        EXPECT_EQ(tree_reports.find("set_bsp_nodes_visibility: fatal error") != std::string::npos, c.out_of_range);
        EXPECT_EQ(std::memcmp(root->box_min, expected.box_min, sizeof root->box_min), 0);
        EXPECT_EQ(std::memcmp(root->box_max, expected.box_max, sizeof root->box_max), 0);
        EXPECT_EQ(std::memcmp(root->second_box_min, expected.second_box_min, sizeof root->second_box_min), 0);
        EXPECT_EQ(root->box_test, expected.box_test);
        EXPECT_EQ(root->max_fade_distance, expected.max_fade_distance);
        // Exact equality is meant: both ways must do the same arithmetic, not merely come close.
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i]->fade_distance, fades[i]) << i;
        free_module_list(world_lists.modules);
        world_lists.modules = nullptr;
    }
    render_settings.atmospheric_effect_intensity = saved_atmosphere;
}

TEST_F(BspTree, DuplicateReversesEachNodeListAndThreadsTheCopies) {
    bsp_node *root = init_bsp_node();
    world_module *source = own("tree", root);
    // Linked by hand, so the source order is A, B whatever rule bsp_node_add_polygon follows.
    root->polygons = make_triangle("A");
    root->polygons->next = make_triangle("B");
    bsp_node_add_polygon(child(root, &root->front), make_triangle("F"));
    world_module *copy = module_duplicate(&world_lists.modules, source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(world_lists.modules, copy);
    EXPECT_STREQ(copy->name, "tree");
    EXPECT_NE(copy->bsp_root, root);
    // Each polygon copied goes to the head of the new list, so A, B comes out as B, A.
    EXPECT_EQ(names(copy->bsp_root->polygons), (std::vector<std::string>{"B", "A"}));
    ASSERT_NE(copy->bsp_root->front, nullptr);
    EXPECT_EQ(copy->bsp_root->front->parent, copy->bsp_root);
    EXPECT_NE(copy->bsp_root->front->polygons, root->front->polygons);
    int walked = 0;
    for (polygon *p = world_lists.all_polygons; p; p = p->next_in_all) ++walked;
    // Three originals and three copies: the list of all polygons runs across modules and has its
    // own link, next_in_all.
    EXPECT_EQ(walked, 6);

    // A module without a root can't be copied. The call gives null with a report, and the list
    // must keep its old head, so no half-made module is left in it.
    world_module empty{};
    vxtest::report_capture reports;
    EXPECT_EQ(module_duplicate(&world_lists.modules, &empty), nullptr);
    EXPECT_EQ(reports.text(), "module_duplicate: bsp_duplicate failed\n");
    EXPECT_EQ(world_lists.modules, copy);
}

TEST_F(BspTree, ManyPointedPolygonsBecomeFansInPlace) {
    bsp_node *root = init_bsp_node();
    own("m", root);
    polygon *hexagon = vxtest::make_polygon("hex", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 0}, {0, 2, 0}, {-1, 1, 0}});
    polygon *square = vxtest::make_polygon("square", {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}});
    root->polygons = make_triangle("first");
    root->polygons->next = hexagon;
    hexagon->next = square;
    // Only polygons with more than four points are cut. The hexagon becomes 6 - 2 = 4 triangles, 1
    // 2 3, 1 3 4, 1 4 5 and 1 5 6, while the square is kept whole.
    bsp_limit_num_of_points(root, 4);
    const std::vector<std::string> expected{"first", "hex", "hex", "hex", "hex", "square"};
    ASSERT_EQ(names(root->polygons), expected);
    polygon *t = root->polygons->next;
    const double second_fan_x[3] = {0, 3, 2};  // points 1, 3, 4 of the hexagon
    polygon *fan2 = t->next;
    int i = 0;
    for (const point *q = fan2->points; q; q = q->next) EXPECT_EQ(q->x, second_fan_x[i++]);
    // The later triangles point to the first one as the head of their family, so the pieces can
    // still be known as one polygon.
    EXPECT_EQ(fan2->rare().family_head, t);
    // Five steps from "first" lead over the four triangles to the square, so the rest of the list
    // is still attached behind the fan.
    EXPECT_EQ(root->polygons->next->next->next->next->next, square);
}

TEST_F(BspTree, ObjectsOwnTheirModuleNames) {
    static_object *o = init_object();
    EXPECT_EQ(o->matrix[0], 1.0);
    EXPECT_EQ(o->matrix[15], 1.0);
    EXPECT_EQ(object_set_module_name(o, "desk"), 0);
    double shift[16];
    init_identity_mat(shift);
    shift[12] = 4;
    // The object's own shift of 1 and the given one of 4 combine to the 5 checked below.
    o->matrix[12] = 1;
    static_object *copy = duplicate_object(o, shift);
    ASSERT_NE(copy, nullptr);
    // The copy needs a name of its own, as the two objects are freed separately at the end.
    EXPECT_NE(copy->module_name, o->module_name);
    EXPECT_STREQ(copy->module_name, "desk");
    EXPECT_EQ(copy->matrix[12], 5);
    static_object *list = nullptr;
    object_add_to_list(&list, o);
    object_add_to_list(&list, copy);
    // Taking an object out of the list doesn't free it. A second attempt gives -1 and leaves the
    // list alone, so the test frees this object by itself and the copy with the list.
    EXPECT_EQ(extract_object(&list, o), 0);
    EXPECT_EQ(extract_object(&list, o), -1);
    EXPECT_EQ(list, copy);
    free_object(o);
    free_object_list(list);
}

}  // namespace
