// The digest's object steps on objects staged as a world reader stages them.
#include <gtest/gtest.h>

#include <string>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/chase/chase_codes.h"
#include "core/world/world_state.h"
#include "support/captured_reports.h"
#include "support/object_world.h"

namespace {

// Checks how the digest turns the names on staged objects into pointers and takes the objects from
// a staging list into the world. stage() fills in names only and gives the object a module;
// digest_collect_dynamic_objects then resolves father, track and chase target.
// digest_place_dynamic_objects must come after it, because slot 0 of the main root's object lists
// holds the staged objects before collection and the placed ones afterwards.
class ObjectDigest : public vxtest::object_world {
protected:
    // An object named `name` staged in the main root with a module of its own (as a reader makes
    // it: the module exists under that name).
    dynamic_object *stage(const char *name, const char *father = nullptr, const char *track = nullptr,
                          const char *chased = nullptr, int control = CONTROL_COMPUTER) {
        dynamic_object *o = init_dynamic_object();
        dynamic_set_text(&o->name, name);
        dynamic_set_text(&o->module_name, name);
        dynamic_set_text(&o->father_name, father);
        dynamic_set_text(&o->track_name, track);
        dynamic_set_text(&o->chased_name, chased);
        // The digest derives the numeric chase_type from this text, so an object with a target
        // needs a real chase name here.
        dynamic_set_text(&o->chase_type_name, chased ? "CHASE_LOCATION" : "NO_CHASE");
        o->control_type = control;
        world_module *m = init_module();
        m->bsp_root = init_bsp_node();
        dynamic_set_text(&m->name, name);
        // Listed in the world as well as linked from the object, the way a loaded module would be.
        module_add_to_list(&world_lists.modules, m);
        o->module = m;
        dynamic_add_to_node_list(&world_lists.main_module->bsp_root->dynamic_objects[0], o);
        return o;
    }
};

TEST_F(ObjectDigest, FathersTracksChasesAndThePlayerAreBound) {
    const double points[6] = {0, 0, 0, 10, 0, 0};
    VORNIX_track_create("road", 0, points, 2);
    dynamic_object *ship = stage("ship", "NONE", "road", nullptr, CONTROL_PLAYER);
    // A second player-controlled object, so that the choice of player_object has to depend on
    // order.
    dynamic_object *boat = stage("boat", "none", "lost", "ship", CONTROL_PLAYER);
    dynamic_object *raft = stage("raft", "SHIP", "ROAD", "nobody");
    dynamic_object *buoy = stage("buoy", nullptr, "road", "default_camera");
    // Created before the digest runs so that the messages about missing tracks and targets are
    // caught.
    vxtest::captured_reports reports;
    digest_collect_dynamic_objects();

    EXPECT_EQ(world_lists.main_module->bsp_root->dynamic_objects[0], nullptr) << "the staging list is emptied";
    EXPECT_EQ(ship->father, nullptr);
    EXPECT_EQ(ship->father_name, nullptr) << "NONE is dropped";
    EXPECT_EQ(boat->father, nullptr);
    EXPECT_STREQ(boat->father_name, "none") << "none is a name like any other, and not found";
    // "SHIP" finds the object staged as "ship": father names ignore case, unlike the track names
    // below.
    EXPECT_EQ(raft->father, ship);
    EXPECT_EQ(raft->father_name, nullptr);

    EXPECT_NE(ship->track, nullptr);
    EXPECT_EQ(boat->track, nullptr);
    EXPECT_EQ(raft->track, nullptr) << "track names match with case";
    EXPECT_NE(buoy->track, nullptr) << "the objects after a missing track are still connected";
    // One report for boat's "lost" and one for raft's "ROAD".
    EXPECT_EQ(reports.count("connect_tracks_to_dynamic_objects: couldnt find track"), 2);
    EXPECT_NE(reports.text().find("Some Tracks are missing!!"), std::string::npos);

    EXPECT_EQ(boat->chased_object, ship);
    EXPECT_EQ(boat->chase_type, CHASE_LOCATION);
    // The head of the camera list is the default camera here, so a camera's name binds
    // chased_camera and not chased_object.
    EXPECT_EQ(buoy->chased_camera, world_lists.cameras);
    EXPECT_EQ(raft->chased_object, nullptr);
    EXPECT_NE(reports.text().find("dynamic object raft couldnt find object nobody (for chasing)"), std::string::npos);

    // The reader's order is kept, so the first player is the one staged first.
    EXPECT_EQ(world_lists.player_object, ship);
    for (dynamic_object *o : {ship, boat, raft, buoy}) EXPECT_EQ(o->module->used_by_dynamic_object, 1);
}

TEST_F(ObjectDigest, ChaseTargetsAreLookedUpByObjectThenModuleThenCameraThenGroup) {
    dynamic_object *by_module = stage("holder");
    // Only the module name is changed; the object is still called "holder", so a match can come
    // through the module name alone.
    dynamic_set_text(&by_module->module_name, "default_camera");
    dynamic_object *chaser = stage("chaser", nullptr, nullptr, "default_camera");
    digest_collect_dynamic_objects();
    EXPECT_EQ(chaser->chased_object, by_module) << "an object's module name comes before a camera's name";
    EXPECT_EQ(chaser->chased_camera, nullptr);
}

TEST_F(ObjectDigest, CollectedObjectsAreInsertedIntoTheMainTreeEachFrame) {
    dynamic_object *o = stage("thing");
    digest_collect_dynamic_objects();
    digest_place_dynamic_objects();
    // Placement links both ways: the object records its node, and the node lists the object.
    EXPECT_EQ(o->bsp_node_of[0], world_lists.main_module->bsp_root);
    EXPECT_EQ(world_lists.main_module->bsp_root->dynamic_objects[0], o);
    o->disabled = 1;
    // Inserting again must first undo the previous placement; a disabled object is then left out,
    // so both links end up null.
    dynamic_insert_all_into_bsp(world_lists.main_module->bsp_root, world_lists.dynamic_objects, 0);
    EXPECT_EQ(o->bsp_node_of[0], nullptr);
    EXPECT_EQ(world_lists.main_module->bsp_root->dynamic_objects[0], nullptr);
}

}  // namespace
