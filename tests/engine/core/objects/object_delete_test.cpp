// Deleting objects leaves nothing that refers to them; copies and their sources in either order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/chase/chase_codes.h"
#include "core/groups/group.h"
#include "core/world/world_state.h"
#include "motion/motion.h"
#include "support/bitmap_maker.h"
#include "support/captured_reports.h"
#include "support/object_world.h"

namespace {

class ObjectDelete : public vxtest::object_world {};

// Each case makes one kind of reference to the object, deletes the object, and reads the reference
// back through the function that arrange returned.
TEST_F(ObjectDelete, NothingRefersToADeletedObject) {
    struct Case {
        const char *what;
        // The reader returned must capture by value, since the locals of arrange are gone when it
        // runs. Handles and record pointers both fit in uintptr_t, and 0 means no reference in
        // either form.
        std::function<std::function<std::uintptr_t()>(vornix_handle gone)> arrange;
    };
    const Case cases[] = {
        {"a son's father",
         [](vornix_handle gone) {
             const vornix_handle son = VORNIX_object_create("son");
             VORNIX_object_set_father_object(son, gone);
             return [son] { return std::uintptr_t(VORNIX_object_get_father_object(son)); };
         }},
        {"a chasing object's target",
         [](vornix_handle gone) {
             const vornix_handle chaser = VORNIX_object_create("chaser");
             VORNIX_object_set_object_to_chase(chaser, gone);
             return [chaser] { return std::uintptr_t(VORNIX_object_get_chased_object(chaser)); };
         }},
        {"a chasing camera's target",
         [](vornix_handle gone) {
             camera *c = world_lists.cameras;
             // The camera keeps a pointer to the record and not a handle, so a delete that missed
             // it would leave it pointing at freed memory.
             c->chased_object = record(gone);
             return [c] { return reinterpret_cast<std::uintptr_t>(c->chased_object); };
         }},
        {"the player",
         [](vornix_handle gone) {
             // No other player remains (the objects of the cases before are players by default).
             for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) o->control_type = 2;
             // The player is set by hand although its control type is 2; with no other candidate
             // left, the delete has to end at null and not at a successor.
             world_lists.player_object = record(gone);
             return [] { return reinterpret_cast<std::uintptr_t>(world_lists.player_object); };
         }},
        {"the marked polygon",
         [](vornix_handle gone) {
             // The mark is on a polygon the object owns, not on the object itself, so the delete
             // must also clear references to what goes with the object.
             polygon *p = vxtest::make_triangle("mark");
             VORNIX_object_add_polygon(gone, p->handle);
             world_lists.marked_polygon = p;
             return [] { return reinterpret_cast<std::uintptr_t>(world_lists.marked_polygon); };
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const vornix_handle gone = VORNIX_object_create("gone");
        // Type 2 is no player, so this object cannot become the player by itself in the cases
        // about other references.
        VORNIX_object_set_control_type_number(gone, 2);
        auto read_back = c.arrange(gone);
        // The reference must be there before the delete, or the 0 read afterwards would prove
        // nothing.
        EXPECT_NE(read_back(), 0u);
        EXPECT_EQ(VORNIX_object_delete(gone), 1);
        EXPECT_EQ(read_back(), 0u);
        // The old handle must no longer be recognised, even though the caller still holds its
        // value.
        EXPECT_EQ(VORNIX_object_is_object(gone, nullptr), 0);
    }
}

// The successor is chosen by control type: the computer object, of type 2, is passed over while
// second remains, and when second goes too the player becomes null instead of falling back to it.
TEST_F(ObjectDelete, ThePlayerPassesToTheFirstRemainingPlayer) {
    const vornix_handle computer = VORNIX_object_create("computer");
    VORNIX_object_set_control_type_number(computer, 2);
    const vornix_handle second = VORNIX_object_create("second");
    const vornix_handle first = VORNIX_object_create("first");
    world_lists.player_object = record(first);
    VORNIX_object_delete(first);
    EXPECT_EQ(world_lists.player_object, record(second));
    VORNIX_object_delete(second);
    EXPECT_EQ(world_lists.player_object, nullptr) << "the remaining object is no player";
}

TEST_F(ObjectDelete, ASubObjectIsRefusedAndCopiesForgetTheSubObjectsOfTheirSource) {
    const vornix_handle car = VORNIX_object_create("car");
    // The wheel is hung on the car directly through the record, without a handle of its own from
    // VORNIX_object_create.
    dynamic_object *wheel = init_dynamic_object();
    record(car)->sub_objects = wheel;
    // A sub-object belongs to its parent, so deleting it alone is refused with -1 and the parent's
    // pointer stays valid.
    EXPECT_EQ(dynamic_delete(wheel), -1);
    EXPECT_EQ(record(car)->sub_objects, wheel);
    const vornix_handle copy = VORNIX_object_duplicate(car, 0);
    // The copy shares the pointer instead of getting its own wheel. When the car goes, the copy's
    // pointer must become null, or deleting the copy would reach the wheel again.
    EXPECT_EQ(record(copy)->sub_objects, wheel);
    VORNIX_object_delete(car);
    EXPECT_EQ(record(copy)->sub_objects, nullptr);
    VORNIX_object_delete(copy);
}

// A duplicate shares the module of its source, and the source is the owner. Deleting the copy
// leaves the module alone; deleting the source takes the module away from the copy, which lives on
// without polygons.
TEST_F(ObjectDelete, ACopySharingTheModuleAndItsSourceGoInEitherOrder) {
    for (bool source_first : {false, true}) {
        SCOPED_TRACE(source_first);
        const vornix_handle source = object_with_square("source", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        const vornix_handle copy = VORNIX_object_duplicate(source, 0);
        world_module *module = record(source)->module;
        EXPECT_EQ(record(copy)->module, module);
        EXPECT_EQ(VORNIX_object_get_number_of_polygons(copy), 1);
        // Made anew in each round, so the search below sees the reports of this round's deletes
        // and no earlier ones.
        vxtest::captured_reports reports;
        if (!source_first) {
            VORNIX_object_delete(copy);
            EXPECT_EQ(record(source)->module, module) << "the source keeps its module";
            // The polygon must still name the source as its owner; after the copy's delete an
            // owner set to the copy would be a dangling pointer.
            EXPECT_EQ(lookup<polygon>(VORNIX_object_get_polygon(source, nullptr))->rare().owner, record(source));
            VORNIX_object_delete(source);
            continue;
        }
        VORNIX_object_delete(source);
        // Deleting a source whose polygons are still shared is allowed, but it is reported, since
        // the copy loses its shape.
        EXPECT_NE(reports.text().find("there are other object that use the polygons of this deleted object"),
                  std::string::npos);
        EXPECT_EQ(record(copy)->module, nullptr);
        // Everything that would draw, count or move the copy passes over the missing module.
        EXPECT_EQ(VORNIX_object_get_number_of_polygons(copy), 0);
        double box[6];
        VORNIX_object_get_bounding_box(copy, box);
        // Without a module there are no points to measure, so the box is expected to read 0 here
        // and not hold leftover values.
        EXPECT_EQ(box[3], 0);
        // Runs a whole motion step with the empty copy in the world; it must get through without
        // the module and leave the copy in no BSP node.
        motion_frame_step();
        EXPECT_EQ(record(copy)->bsp_node_of[0], nullptr);
        EXPECT_EQ(VORNIX_object_drop_down(copy, 0), 0);
        VORNIX_object_delete(copy);
    }
    // Checked after both orders: neither the source nor the copy may stay behind in the list.
    EXPECT_EQ(world_lists.dynamic_objects, nullptr);
}

// Events fall due by the clock: b and c at 10, a at 20. A delete event is used up with its object,
// while a disable event stays set and acts again at each later walk.
TEST_F(ObjectDelete, DeleteEventsFireDuringTheEventWalkAndADisableEventKeepsDisabling) {
    const vornix_handle a = VORNIX_object_create("a");
    const vornix_handle b = VORNIX_object_create("b");
    const vornix_handle c = VORNIX_object_create("c");
    // a chases b, so the delete made by the event has to clear references just as a direct delete
    // does.
    VORNIX_object_set_object_to_chase(a, b);
    VORNIX_object_set_event(b, 10, EVENT_DELETE);
    VORNIX_object_set_event(c, 10, EVENT_DELETE);
    VORNIX_object_set_event(a, 20, EVENT_DISABLE);
    dynamic_do_event();
    EXPECT_EQ(VORNIX_object_is_object(b, nullptr), 1) << "not yet due";
    clock.advance(10);
    // Two objects fall due in the same walk, so the walk must go on correctly after the record it
    // stands on has been freed.
    dynamic_do_event();
    EXPECT_EQ(VORNIX_object_is_object(b, nullptr), 0);
    EXPECT_EQ(VORNIX_object_is_object(c, nullptr), 0);
    EXPECT_EQ(VORNIX_object_get_chased_object(a), 0u);
    // The clock now stands at 20, the time at which the event of a falls due.
    clock.advance(10);
    dynamic_do_event();
    EXPECT_EQ(VORNIX_object_is_enabled(a), 0);
    // Enabling the object does not cancel its event: the next walk finds it still due and disables
    // the object again.
    VORNIX_object_enable(a);
    dynamic_do_event();
    EXPECT_EQ(VORNIX_object_is_enabled(a), 0) << "the event stays until a new one is set";
    // The event is cancelled before the object is enabled, so the walk that follows has nothing
    // left to act on.
    VORNIX_object_set_event(a, 0, EVENT_DISABLE);
    VORNIX_object_enable(a);
    dynamic_do_event();
    EXPECT_EQ(VORNIX_object_is_enabled(a), 1) << "delay 0 cancels the event";
}

}  // namespace

namespace {

class TrackAndGroupDelete : public vxtest::object_world {};

TEST_F(TrackAndGroupDelete, ObjectsOnADeletedTrackOrChasingADeletedGroupForgetIt) {
    // Two points of three coordinates each, (0, 0, 0) and (10, 0, 0); the 2 passed to the create
    // call counts points, not numbers.
    const double points[6] = {0, 0, 0, 10, 0, 0};
    const vornix_handle road = VORNIX_track_create("road", 0, points, 2);
    const vornix_handle o = VORNIX_object_create("o");
    VORNIX_object_set_track(o, road);
    ASSERT_EQ(VORNIX_object_get_track_handle(o), road);
    // The return values differ between calls: here 1 means deleted, while group_delete below and
    // VORNIX_camera_delete answer 0 on success.
    EXPECT_EQ(VORNIX_track_delete(road), 1);
    EXPECT_EQ(VORNIX_object_get_track_handle(o), 0u);
    // The same object goes onto a second track, because deleting all tracks has to clear the
    // reference just as deleting one does.
    VORNIX_object_set_track(o, VORNIX_track_create("road", 0, points, 2));
    VORNIX_track_delete_all();
    EXPECT_EQ(VORNIX_object_get_track_handle(o), 0u);

    const vornix_handle g = VORNIX_group_create("herd");
    ASSERT_NE(g, 0u);
    EXPECT_EQ(VORNIX_object_set_group_to_chase(o, g), 1);
    ASSERT_EQ(VORNIX_object_get_chased_group(o), g);
    // group_delete takes the address of the list head, so that it can move the head when the group
    // removed is the first one.
    ASSERT_EQ(group_delete(&world_lists.groups, lookup<group>(g)), 0);
    EXPECT_EQ(VORNIX_object_get_chased_group(o), 0u);
}

}  // namespace

namespace {

class TargetsOfDeletedObjects : public vxtest::object_world {};

// References from lights and cameras are kept apart from those between objects, so each needs its
// own clearing when its target is deleted.
TEST_F(TargetsOfDeletedObjects, LightsAndCamerasLetGoOfWhatIsDeleted) {
    const vornix_handle o = VORNIX_object_create("lamp_post");
    const double at[3] = {0, 0, 10};
    const vornix_handle l = VORNIX_light_create("sun", at);
    ASSERT_EQ(VORNIX_light_set_entity_to_light(l, o), 0);
    ASSERT_EQ(VORNIX_light_get_entity_to_light(l), o);
    vxtest::captured_reports reports;
    VORNIX_object_delete(o);
    EXPECT_EQ(VORNIX_light_get_entity_to_light(l), 0u);
    // The light's loss of its target is reported once, not silently and not twice.
    EXPECT_EQ(reports.count("its target was deleted"), 1);

    // An object chasing a camera that goes stops chasing it.
    const vornix_handle chaser = VORNIX_object_create("chaser");
    // Takes the first camera of the world, which is there without being created by the test.
    camera *c = world_lists.cameras;
    ASSERT_EQ(VORNIX_object_set_camera_to_chase(chaser, c->handle), 1);
    // A second camera is made first, so the one deleted is not the last in the world.
    ASSERT_NE(VORNIX_camera_create("second"), 0u);
    // The handle is read from the record before the call; afterwards c points at a deleted camera
    // and must not be used.
    ASSERT_EQ(VORNIX_camera_delete(c->handle), 0);
    EXPECT_EQ(VORNIX_object_get_chased_camera(chaser), 0u);
}

}  // namespace

namespace {

// A delete of a whole list clears every reference to each record it frees, as the delete of one
// record does: objects, polygons handed out in no list, and layers read 0 afterwards, never a
// freed record.
class WholeListDeletes : public vxtest::object_world {};

// Each case loads a world, arranges references to records of one kind, frees that whole kind and
// then reads the references back. The reads go through the public getters, which must answer 0.
TEST_F(WholeListDeletes, LeaveNoReferenceToWhatTheyFreed) {
    struct Case {
        const char *what;
        int load_flags;  // 0 viewer, 4 editor
        // Makes the references and gives the reader of each; the handles read must be 0 after `free`.
        std::function<std::vector<std::function<vornix_handle()>>()> arrange;
        std::function<void()> free;
    };
    // A polygon in no list is the hard case: a delete that looked for references by walking the
    // objects and their polygons would not come across it.
    const auto loose_polygon = [] {  // handed out, in no list
        const vornix_handle p = VORNIX_polygon_create();
        // Places three corners of a triangle: corner 0 at the origin, corner 1 at x = 1 and corner
        // 2 at y = 1.
        for (double corner : {0, 1, 2}) {
            const double point[6] = {corner == 1 ? 1.0 : 0.0, corner == 2 ? 1.0 : 0.0, 0, 0, 0, 100};
            VORNIX_polygon_add_point(p, point);
        }
        return p;
    };
    const auto animation_with_a_bitmap = [] {
        const vornix_handle a = VORNIX_animation_create("flicker");
        VORNIX_animation_add_bitmap(a, 1, vxtest::make_plain_bitmap("FLAME")->handle, 0);
        return a;
    };
    const auto object_playing_a_model = [] {
        // The model is closed for editing before the object is given it; both calls must answer 0,
        // or the case would have no reference to test.
        const vornix_handle model = VORNIX_3D_animation_create_for_editing("model", 1, 2);
        EXPECT_EQ(VORNIX_3D_animation_finished_editing(model), 0);
        const vornix_handle player = VORNIX_object_create("player");
        EXPECT_EQ(VORNIX_object_set_3D_animation(player, model), 0);
        return player;
    };
    const Case cases[] = {
        {"cameras", 0,
         [] {
             // Uses the camera that the freshly loaded world already has, so the case need not
             // create one.
             const vornix_handle chaser = VORNIX_object_create("chaser");
             EXPECT_EQ(VORNIX_object_set_camera_to_chase(chaser, world_lists.cameras->handle), 1);
             return std::vector<std::function<vornix_handle()>>{
                 [chaser] { return VORNIX_object_get_chased_camera(chaser); }};
         },
         [] { VORNIX_camera_delete_all(); }},
        {"2D animations", 0,
         [&] {
             const vornix_handle a = animation_with_a_bitmap();
             const vornix_handle loose = loose_polygon();
             // The reference under test is the polygon's own, since the polygon stays alive when
             // the animations are deleted.
             EXPECT_EQ(VORNIX_polygon_set_animation(loose, a), 0);
             return std::vector<std::function<vornix_handle()>>{[loose] { return VORNIX_polygon_get_animation(loose); }};
         },
         [] { VORNIX_animation_delete_all(); }},
        {"3D animations and their sequences", 0,
         [&] {
             const vornix_handle player = object_playing_a_model();
             // Two readers, because deleting the animations also takes their sequences, and the
             // player refers to both.
             return std::vector<std::function<vornix_handle()>>{
                 [player] { return VORNIX_object_get_3D_animation(player); },
                 [player] { return VORNIX_object_get_3D_sequence(player); }};
         },
         [] { VORNIX_3D_animation_delete_all(); }},
        {"3D sequences", 0,
         [&] {
             // Here just the sequences are deleted and the animation stays, so the sequence handle
             // is the one that must turn 0.
             const vornix_handle player = object_playing_a_model();
             return std::vector<std::function<vornix_handle()>>{
                 [player] { return VORNIX_object_get_3D_sequence(player); }};
         },
         [] { VORNIX_3D_sequence_delete_all(VORNIX_3D_animation_get_first()); }},
        {"groups", 4,
         [&] {
             // This is the one case loaded with the editor flag; the polygon has to forget its
             // group while remaining usable itself.
             const vornix_handle herd = VORNIX_group_create("herd");
             const vornix_handle loose = loose_polygon();
             VORNIX_polygon_set_group(loose, herd);
             return std::vector<std::function<vornix_handle()>>{[loose] { return VORNIX_polygon_get_group(loose); }};
         },
         [] { VORNIX_group_delete_members(0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Loads without a file, with the flags of the case, before arranging anything: the handles
        // and readers belong to this world and are not carried over to the next case.
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", c.load_flags), 0);
        const auto readers = c.arrange();
        // ASSERT stops the test here if a reference was never made, since a reader that gave 0
        // from the start would pass the check below for nothing.
        for (const auto &read : readers) ASSERT_NE(read(), 0u) << "arranged";
        c.free();
        for (const auto &read : readers) EXPECT_EQ(read(), 0u);
    }
}

}  // namespace
