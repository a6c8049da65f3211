// The world walk in editor and viewer mode, the deletions, and the group work of the digest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "life/world_load.h"
#include "core/bsp/world_module.h"
#include "core/world/world_state.h"
#include "support/polygon_maker.h"
#include "support/report_capture.h"
#include "vornix.h"
#include "support/world_fixture.h"

namespace {

using vxtest::make_triangle;

// The names are copied into strings, so a result stays valid after the polygons it came from are
// deleted.
std::vector<std::string> walk() {
    std::vector<std::string> out;
    for (const polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) out.emplace_back(p->name);
    return out;
}

// Asks the handle table instead of the polygon, so it still works once the polygon is gone. The
// handle must therefore be read before the deletion.
bool alive(vornix_handle handle) { return handle_table::kind_of(handle) == VORNIX_KIND_POLYGON; }

class Walk : public vxtest::world_test {
protected:
    // Looks the root up on each call, so a world must be loaded first.
    bsp_node *root() { return world_lists.main_module->bsp_root; }
    // Appends to the end of a node list, so the list reads in the order of the calls.
    static polygon *append(bsp_node *node, const char *name, double z = 0) {
        // `link` points at the head field or at the last `next` field, so an empty list and a
        // filled one take the same path. Only the node's list changes; the all-polygons list stays
        // stale until it is rebuilt.
        polygon **link = &node->polygons;
        while (*link) link = &(*link)->next;
        *link = make_triangle(name, z);
        return *link;
    }
    // Sets the link in both directions. The slot is overwritten, so it should be empty beforehand.
    static bsp_node *child(bsp_node *parent, bsp_node **slot) {
        *slot = init_bsp_node();
        (*slot)->parent = parent;
        return *slot;
    }
    // A viewer world whose main tree is root{r} with front{f} and back{b, back-front{bf}}.
    void load_viewer_tree() {
        // A failed ASSERT returns from this helper only; the calling test would go on.
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 0), 0);
        append(root(), "r");
        append(child(root(), &root()->front), "f");
        bsp_node *back = child(root(), &root()->back);
        append(back, "b1");
        append(back, "b2");
        append(child(back, &back->front), "bf");
        // The appends above touched only the node lists, so the all-polygons list has to be
        // threaded anew.
        rebuild_all_polygons_list();
    }
};

TEST_F(Walk, EditorModeWalksTheMainListInOrder) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    // No rebuild follows, so the walk has to find these polygons without the test threading the
    // all-polygons list.
    for (const char *name : {"a", "b", "c"}) append(root(), name);
    EXPECT_EQ(walk(), (std::vector<std::string>{"a", "b", "c"}));
    // Null is accepted as input and gives null.
    EXPECT_EQ(polygon_get_next(nullptr), nullptr);
}

// A world of one flat module threads its all-polygons list from the array of its list as the walk
// of its tree does.
TEST_F(Walk, ThreadingFromTheArrayOfAFlatMainListEqualsTheTreeWalk) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    // The counts cover an empty list, a polygon that is both first and last, and a list with a
    // middle link.
    for (std::size_t count : {0u, 1u, 3u}) {
        std::vector<polygon *> order;
        for (std::size_t i = 0; i < count; ++i) order.push_back(append(root(), "p"));
        rebuild_all_polygons_list();
        // The reference order. All polygons share the name "p", so the comparison is by pointer.
        std::vector<polygon *> threaded;
        for (polygon *p = world_lists.all_polygons; p; p = p->next_in_all) threaded.push_back(p);
        for (polygon *p : order) p->next_in_all = p;  // stale links must all be replaced
        world_lists.all_polygons = count ? order.back() : nullptr;  // a stale head
        thread_all_polygons_list(order);
        std::vector<polygon *> from_array;
        // The size bound ends the loop if a stale self-link survives: with 3 polygons it stops at
        // 4 entries and the comparison fails instead of the test hanging.
        for (polygon *p = world_lists.all_polygons; p && from_array.size() <= count; p = p->next_in_all)
            from_array.push_back(p);
        EXPECT_EQ(from_array, threaded) << count;
        EXPECT_EQ(world_lists.all_polygons, count ? order.front() : nullptr);
        // Both list heads still point to the freed polygons, so they are cleared before the next
        // round appends again.
        polygon_list_free(root()->polygons);
        root()->polygons = nullptr;
        world_lists.all_polygons = nullptr;
    }
}

TEST_F(Walk, ViewerModeWalksFrontSubtreesFirst) {
    load_viewer_tree();
    // In each node the front subtree comes first, then the back subtree, then the node's own
    // polygons. Below the root that gives f, then bf before b1 and b2 in the back node, and r
    // last.
    EXPECT_EQ(walk(), (std::vector<std::string>{"f", "bf", "b1", "b2", "r"}));
}

TEST_F(Walk, ViewerWalkCoversEveryModule) {
    load_viewer_tree();
    world_module *extra = init_module();
    extra->bsp_root = init_bsp_node();
    append(extra->bsp_root, "x");
    module_add_to_list(&world_lists.modules, extra);
    // The list threaded by load_viewer_tree does not know the new module yet.
    rebuild_all_polygons_list();
    EXPECT_EQ(walk(), (std::vector<std::string>{"x", "f", "bf", "b1", "b2", "r"}));
}

TEST_F(Walk, PatchesFollowTheirFather) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    polygon *a = append(root(), "a");
    append(root(), "b");
    polygon *patch1 = make_triangle("p1"), *patch2 = make_triangle("p2");
    patch1->patch_type = patch2->patch_type = 2;
    // The patches form a chain, a to p1 to p2, in which the father of p2 is p1 and not a. Neither
    // is in a node list, so after p2 the walk has to find its way back to a to reach b.
    a->set_rare(&polygon_rare::next_patch, patch1);
    patch1->set_rare(&polygon_rare::patch_father, a);
    patch1->set_rare(&polygon_rare::next_patch, patch2);
    patch2->set_rare(&polygon_rare::patch_father, patch1);
    std::vector<std::string> seen;
    for (const polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next_including_patches(p))
        seen.emplace_back(p->name);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "p1", "p2", "b"}));
    // Deleted from the end of the chain, so p1 has no patch behind it when it goes and a must end
    // up with none.
    polygon_delete_from_world(patch2);
    polygon_delete_from_world(patch1);
    EXPECT_EQ(a->rare().next_patch, nullptr);
}

TEST_F(Walk, EditorDeletionUnlinksAndFrees) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    for (const char *name : {"a", "b", "c"}) append(root(), name);
    // Threads the all-polygons list so that the deletions have two lists to unlink from; both are
    // checked below.
    rebuild_all_polygons_list();
    polygon *b = root()->polygons->next;
    const vornix_handle handle = b->handle;
    polygon_delete_from_world(b);
    EXPECT_FALSE(alive(handle));
    EXPECT_EQ(walk(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(world_lists.all_polygons->next_in_all->name, std::string("c"));
    // Deleting the first polygon must move the head of both lists, not just a link between
    // polygons.
    polygon_delete_from_world(root()->polygons);
    EXPECT_EQ(walk(), (std::vector<std::string>{"c"}));
    EXPECT_STREQ(world_lists.all_polygons->name, "c");
}

// A viewer tree keeps its polygons: deleting one, even the head of the walk, changes nothing.
TEST_F(Walk, ViewerDeletionOfAPolygonLosesNothingFromTheWalk) {
    load_viewer_tree();
    polygon *head = polygon_get_first_polygon();
    const vornix_handle handle = head->handle;
    polygon_delete_from_world(head);
    EXPECT_TRUE(alive(handle));
    EXPECT_EQ(walk(), (std::vector<std::string>{"f", "bf", "b1", "b2", "r"}));
}

TEST_F(Walk, LayerPolygonsAreDeletedInEveryMode) {
    load_viewer_tree();
    polygon *layer = make_triangle("layer");
    // This id is what sets the polygon apart from those of the tree, which the same call leaves
    // alone in viewer mode.
    layer->layer_id = LAYER_POLYGON_ID;
    polygon_add_to_list(&world_lists.layers, layer);
    const vornix_handle handle = layer->handle;
    polygon_delete_from_world(layer);
    EXPECT_FALSE(alive(handle));
    EXPECT_EQ(world_lists.layers, nullptr);
}

TEST_F(Walk, IllegalPolygonsAreDeletedEverywhere) {
    load_viewer_tree();
    polygon *flat = vxtest::make_polygon("same", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    // Three equal points span no plane, so the normal is zeroed to match, whatever the maker put
    // there.
    flat->plane[0] = flat->plane[1] = flat->plane[2] = 0;
    // Placed ahead of bf in the deepest node, so the search has to descend the tree and the
    // unlinking must keep bf.
    flat->next = root()->back->front->polygons;
    root()->back->front->polygons = flat;
    const vornix_handle handle = flat->handle;
    vxtest::report_capture reports;
    EXPECT_EQ(delete_illegal_polygons_in_all_modules(), 1);
    EXPECT_EQ(reports.text(),
              "bsp_delete_illegal_polygons: polygon same is illegal. Probably identical points. Polygon is being deleted\n");
    EXPECT_FALSE(alive(handle));
    EXPECT_EQ(walk(), (std::vector<std::string>{"f", "bf", "b1", "b2", "r"}));
}

TEST_F(Walk, SplittingEveryModuleKeepsTheWalkWhole) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    root()->polygons = vxtest::make_polygon("quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // With at most 3 points per polygon the quad becomes two triangles, and both carry its name.
    split_polygons_in_all_modules(3);
    EXPECT_EQ(walk(), (std::vector<std::string>{"quad", "quad"}));
    // The test does not rebuild the all-polygons list itself, so the split must leave both pieces
    // threaded.
    int threaded = 0;
    for (polygon *p = world_lists.all_polygons; p; p = p->next_in_all) ++threaded;
    EXPECT_EQ(threaded, 2);
}

// Only a dynamic group that lies below another dynamic group loses its flag, wherever the groups
// stand in the list.
TEST_F(Walk, ViewerDigestThinsDynamicFlagsOfNestedDynamicGroups) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 0), 0);
    group *car = group_create(&world_lists.groups, "car");
    group *house = group_create(&world_lists.groups, "house");
    group *wheel = group_create(&world_lists.groups, "wheel");
    group *door = group_create(&world_lists.groups, "door");
    // house stays without the flag: wheel lies below a dynamic group and loses its own, while door
    // lies below a plain one and keeps it.
    car->dynamic = wheel->dynamic = door->dynamic = 1;
    group_set_father(wheel, car);
    group_set_father(door, house);
    ASSERT_EQ(engine_digest_worlds(nullptr, world_lists.modules, 1), 0);
    EXPECT_EQ(car->dynamic, 1);
    EXPECT_EQ(wheel->dynamic, 0);
    EXPECT_EQ(door->dynamic, 1);
}

TEST_F(Walk, TwoTopGroupsGetTheWorldAsFather) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    // Already holds the name the new top group needs, so it is expected to be renamed with a
    // suffix.
    group *old = group_create(&world_lists.groups, "the_world");
    group *other = group_create(&world_lists.groups, "garden");
    // Is put in no group here, so it should end up in the new top group.
    polygon *loose = append(root(), "loose");
    create_the_world_group();
    // Read after the call, because the new group becomes the head of the list.
    group *top = world_lists.groups;
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->name, "the_world");
    EXPECT_STREQ(old->name, "the_world_2");
    EXPECT_EQ(old->father, top);
    EXPECT_EQ(other->father, top);
    EXPECT_EQ(top->father, nullptr);
    EXPECT_EQ(loose->group, top);
}

}  // namespace
