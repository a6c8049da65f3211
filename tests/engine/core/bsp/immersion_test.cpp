// Immersion of static placements, and of dynamic objects: in viewer mode each object gets a group
// under which its module's placements are copied; in editor mode the objects become static
// placements of the main module.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/bsp/bsp_node.h"
#include "core/bsp/immersion.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/groups/group.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/world_reset.h"
#include "core/world/world_state.h"
#include "support/captured_reports.h"
#include "support/polygon_maker.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

// A module of the world with an empty root.
world_module *module(const char *name) {
    world_module *m = init_module();
    m->name = j_strdup(name);
    m->bsp_root = init_bsp_node();
    module_add_to_list(&world_lists.modules, m);
    return m;
}

class DynamicImmersion : public vxtest::world_test {
protected:
    // An empty world of the mode, a module "car" placing a module "wheel" at x = 2, and a dynamic
    // object of the car at x = 10.
    void make_world(int editor) {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", editor ? 4 : 0), 0);
        main = world_lists.main_module;
        bsp_node_add_polygon(main->bsp_root, vxtest::make_triangle("ground"));
        wheel = module("wheel");
        bsp_node_add_polygon(wheel->bsp_root, vxtest::make_triangle("tyre"));
        car = module("car");
        bsp_node_add_polygon(car->bsp_root, vxtest::make_triangle("body"));
        static_object *placement = init_object();
        object_set_module_name(placement, "wheel");
        placement->module = wheel;
        placement->matrix[12] = 2;
        bsp_node_add_object(car->bsp_root, placement);
        object = init_dynamic_object();
        dynamic_set_text(&object->module_name, "car");
        dynamic_set_text(&object->name, "racer");
        object->module = car;
        object->transformation[12] = 10;
        dynamic_add_to_list(&world_lists.dynamic_objects, object);
        car->used_by_dynamic_object = 1;
    }
    world_module *main = nullptr, *car = nullptr, *wheel = nullptr;
    dynamic_object *object = nullptr;
};

TEST_F(DynamicImmersion, ViewerModeHangsTheObjectsPlacementsUnderItsGroup) {
    make_world(0);
    make_groups_for_dynamic_objects();
    ASSERT_NE(object->group, nullptr);
    EXPECT_EQ(object->group->dynamic, 1);
    EXPECT_EQ(car->bsp_root->objects->dynamic_object, object) << "the car's placements know their object";
    ASSERT_EQ(immerse_a_module(main), 0);
    ASSERT_EQ(immerse_modules_of_dynamic_objects(world_lists.modules, main), 0);
    EXPECT_EQ(car->bsp_root->objects, nullptr);
    const polygon *tyre = bsp_find_polygon_by_name(car->bsp_root, "tyre");
    ASSERT_NE(tyre, nullptr) << "the wheel is copied into the car's own module";
    EXPECT_EQ(tyre->module, car);
    EXPECT_DOUBLE_EQ(tyre->points->x, 2) << "in the car's space, not the world's";
    ASSERT_NE(tyre->group, nullptr);
    EXPECT_EQ(tyre->group->father, object->group);
    EXPECT_EQ(world_lists.dynamic_objects, object) << "viewer mode keeps its objects";
}

TEST_F(DynamicImmersion, EditorModeTurnsObjectsIntoStaticPlacements) {
    make_world(1);
    engine_set_last_main_module_name(main->name);
    install_dynamic_objects(world_lists.modules, main);
    ASSERT_EQ(immerse_a_module(main), 0);
    free_installed_dynamic_objects(world_lists.modules);
    EXPECT_EQ(world_lists.dynamic_objects, nullptr);
    EXPECT_EQ(car->used_by_dynamic_object, 0);
    const polygon *body = bsp_find_polygon_by_name(main->bsp_root, "body");
    const polygon *tyre = bsp_find_polygon_by_name(main->bsp_root, "tyre");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(tyre, nullptr);
    EXPECT_DOUBLE_EQ(body->points->x, 10);
    EXPECT_DOUBLE_EQ(tyre->points->x, 12) << "both placements applied";
    ASSERT_NE(tyre->group, nullptr);
    ASSERT_NE(body->group, nullptr);
    EXPECT_EQ(tyre->group->father, body->group);
    EXPECT_EQ(tyre->module, main);
}

TEST_F(DynamicImmersion, StagedDynamicObjectsAreResolvedByExactModuleName) {
    make_world(0);
    // Staged as a reader leaves it: in the first dynamic list of the main module's root.
    world_lists.dynamic_objects = nullptr;
    object->next = nullptr;
    main->bsp_root->dynamic_objects[0] = object;
    struct name_case {
        const char *module_name;
        int result;
        const char *message;
    } cases[] = {
        {"car", 0, nullptr},
        {"CAR", -1, "couldnt match object "},
        {"nowhere", -1, "couldnt match object "},
    };
    for (const auto &c : cases) {
        dynamic_set_text(&object->module_name, c.module_name);
        object->module = nullptr;
        vxtest::captured_reports reports;
        EXPECT_EQ(connect_modules_to_objects(world_lists.modules), c.result) << c.module_name;
        if (c.message) EXPECT_EQ(reports.count(c.message), 1) << c.module_name;
        else EXPECT_EQ(object->module, car);
    }
    // The car's module places the main module back: a loop.
    dynamic_set_text(&object->module_name, "car");
    static_object *back = init_object();
    object_set_module_name(back, main->name);
    bsp_node_add_object(car->bsp_root, back);
    vxtest::captured_reports reports;
    EXPECT_EQ(connect_modules_to_objects(world_lists.modules), -1);
    EXPECT_EQ(reports.count("probably a circular defination"), 1);
    main->bsp_root->dynamic_objects[0] = nullptr;
    dynamic_add_to_list(&world_lists.dynamic_objects, object);
}

// Static placements: the main module places "room" once and "pillar" twice; the room places
// "lamp" once, each pillar places "cap" once (so the cap is placed twice), and a dynamic object
// uses "flag", which the main module also places once. A module placed once may give its own
// polygons; every other placement must still find all of its module's polygons.
class StaticImmersion : public vxtest::world_test {
protected:
    void SetUp() override {
        vxtest::world_test::SetUp();
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        main = world_lists.main_module;
        bsp_node_add_polygon(main->bsp_root, vxtest::make_triangle("ground"));
        for (const char *name : {"room", "pillar", "lamp", "cap", "flag"}) {
            world_module *m = module(name);
            polygon *p = vxtest::make_triangle(name);
            p->points->alpha = 7;
            p->points->fog = 9;
            p->points->normal[2] = 127;
            bsp_node_add_polygon(m->bsp_root, p);
            modules[name] = m;
        }
        place(main, "room", 100);
        place(main, "pillar", 200);
        place(main, "pillar", 300);
        place(main, "flag", 400);
        place(modules["room"], "lamp", 10);
        place(modules["pillar"], "cap", 20);
        flag_object = init_dynamic_object();
        dynamic_set_text(&flag_object->module_name, "flag");
        flag_object->module = modules["flag"];
        dynamic_add_to_list(&world_lists.dynamic_objects, flag_object);
    }
    void place(world_module *holder, const char *name, double x) {
        static_object *o = init_object();
        object_set_module_name(o, name);
        o->module = modules[name];
        o->matrix[12] = x;
        bsp_node_add_object(holder->bsp_root, o);
    }
    world_module *main = nullptr;
    std::map<std::string, world_module *> modules;
    dynamic_object *flag_object = nullptr;
};

// Names are resolved exactly, to the first module of the list that carries the name; a module
// reached twice (the cap, under both pillars) is no loop.
TEST_F(StaticImmersion, PlacementsFindTheFirstModuleOfTheirExactName) {
    // Taken by a later read: the list's first "lamp" is now this one.
    world_module *second_lamp = module("lamp");
    module("Cap");
    for (world_module *m = world_lists.modules; m; m = m->next)
        for (static_object *o = m->bsp_root->objects; o; o = o->next) o->module = nullptr;
    ASSERT_EQ(connect_modules_to_objects(world_lists.modules), 0);
    std::map<std::string, std::set<world_module *>> resolved;
    for (world_module *m = world_lists.modules; m; m = m->next)
        for (static_object *o = m->bsp_root->objects; o; o = o->next) resolved[o->module_name].insert(o->module);
    const std::map<std::string, std::set<world_module *>> expected = {
        {"room", {modules["room"]}}, {"pillar", {modules["pillar"]}}, {"flag", {modules["flag"]}},
        {"lamp", {second_lamp}},     {"cap", {modules["cap"]}}};
    EXPECT_EQ(resolved, expected);
}

TEST_F(StaticImmersion, EveryPlacementGetsItsPolygonsOnceAndModulesPlacedOnceAreEmptied) {
    int read_ids = 0;
    for (const auto &[name, m] : modules) read_ids = std::max(read_ids, m->bsp_root->polygons->id);
    ASSERT_EQ(immerse_a_module(main), 0);
    std::map<std::string, std::multiset<double>> placed;  // name -> x of the first point
    std::set<int> ids;
    std::vector<int> placed_ids;  // in list order: the last placed comes first
    for (const polygon *p = main->bsp_root->polygons; p; p = p->next) {
        placed[p->name].insert(p->points->x);
        EXPECT_TRUE(ids.insert(p->id).second) << "ids are unique: " << p->id;
        EXPECT_EQ(p->module, main);
        if (std::string(p->name) == "ground") continue;
        placed_ids.push_back(p->id);
        EXPECT_EQ(p->points->alpha, 0) << p->name << ": a placed point gives up its alpha, as a copy does";
        EXPECT_EQ(p->points->fog, 0) << p->name;
        EXPECT_EQ(p->points->normal[2], 127) << p->name;
        EXPECT_GT(p->id, read_ids) << p->name << ": a placed polygon takes the id of a new one";
        ASSERT_NE(p->group, nullptr) << p->name;
    }
    const std::map<std::string, std::multiset<double>> expected = {
        {"ground", {0}},       {"room", {100}},      {"lamp", {110}},
        {"pillar", {200, 300}}, {"cap", {220, 320}}, {"flag", {400}},
    };
    EXPECT_EQ(placed, expected);
    for (std::size_t i = 1; i < placed_ids.size(); ++i)
        EXPECT_EQ(placed_ids[i], placed_ids[i - 1] - 1) << "ids follow the order of placing";
    EXPECT_EQ(modules["room"]->bsp_root->polygons, nullptr) << "placed once: its polygons moved";
    EXPECT_EQ(modules["lamp"]->bsp_root->polygons, nullptr) << "placed once by a module placed once";
    for (const char *kept : {"pillar", "cap", "flag"})
        EXPECT_NE(modules[kept]->bsp_root->polygons, nullptr) << kept << " is placed again or used by an object";
}

}  // namespace
