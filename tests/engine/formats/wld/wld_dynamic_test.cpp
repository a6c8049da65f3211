// Dynamic objects in text world files: the DYNAMIC: block read into its record, dynamic groups
// written as the objects they stand for, and the fixtures of every block kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/camera/camera.h"
#include "core/chase/chase_codes.h"
#include "core/groups/group.h"
#include "life/world_dispatch.h"
#include "life/world_load.h"
#include "core/log/log_window.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "engine/formats/wld/wld_test_world.h"
#include "formats/wld/wld_reader.h"
#include "support/scratch_dir.h"

namespace {

using namespace wldtest;
using WldDynamic = wld_world;

// Viewer mode keeps dynamic objects as objects (the editor turns them into groups).
constexpr int viewer_no_bitmaps = 0x10000;

// The items go between MODULE_NAME: and MATRIX:, so they must be whole lines with their own tabs
// and newlines. An empty closing name repeats the opening one. The placement is the same for every
// object: a quarter turn about z, location 1 2 3 and scale 2, and the expected numbers in the
// tests below build on it.
std::string dynamic_block(const std::string &name, const std::string &items, const std::string &closing = "") {
    return "\tDYNAMIC: " + name + "\n\t\tMODULE_NAME: hull\n" + items +
           "\t\tMATRIX:\n\t\t\t0 1 0\n\t\t\t-1 0 0\n\t\t\t0 0 1\n\t\tLOCATION: 1 2 3\n\t\tSCALE: 2 2 2\n"
           "\tEND_OBJECT: " + (closing.empty() ? name : closing) + "\n";
}

// The module the objects of the tests use.
const std::string hull_module = "BEGIN_MODULE: hull\n" + square("keel", 0.5) + "END_MODULE: hull\n";

// The items of an object that follows no track and chases nothing. CHASE_TYPE: has no softness
// after NO_CHASE, which lets a test see the default one.
const char *const plain_items =
    "\t\tTYPE: regular\n\t\tCONTROL: PLAYER\n\t\tTRACK: NO_TRACK\n\t\tCHASE: NO_CHASE\n"
    "\t\tCHASE_TYPE: NO_CHASE\n\t\tCHASE_DISTANCE: 0\n"
    "\t\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 1 FRICTION: 0 ELASTICITY: 0\n";

// Collects the world's object list in its order. The walk ends only at a null next, so a list
// linked into a loop would never let it return.
std::vector<dynamic_object *> objects() {
    std::vector<dynamic_object *> all;
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) all.push_back(o);
    return all;
}

dynamic_object *object_named(const char *name) { return dynamic_find_using_name(world_lists.dynamic_objects, name); }

TEST_F(WldDynamic, ADynamicBlockGivesItsObject) {
    const std::string text = design(
        "TRACK: road\n\tCYCLIC: NO\n\t0 0 0\n\t10 0 0\nEND_TRACK: road\n" + hull_module +
        main_module(square("a") + dynamic_block("ship", plain_items) +
                    dynamic_block("boat",
                                  "\t\tFATHER: ship\n\t\tTYPE: car_disabled\n\t\tCONTROL: 7\n\t\tTRACK: road 1 2 3\n"
                                  "\t\tCHASE: ship -1 0 0.5\n\t\tCHASE_TYPE: chase_location 0.75\n"
                                  "\t\tCHASE_DISTANCE: 4.5\n"
                                  "\t\tPHYSICS: SPEED: 3 4 0 FORCE: 0 0 -2 MAX_SPEED: 9 FRICTION: 1.5 "
                                  "ELASTICITY: 0.25\tROTATION: OBJECT_SPACE 90 0 -45\n",
                                  "BOAT")));
    // The world goes through a file and an explicit viewer-mode load, because the checks below
    // read dynamic_object records and not groups.
    write_text(home.file("d.wld"), text);
    ASSERT_EQ(VORNIX_engine_load_world("d.wld", folder().c_str(), "bitmaps", viewer_no_bitmaps), 0) << errors();
    ASSERT_EQ(objects().size(), 2u);
    const dynamic_object *ship = object_named("ship");
    const dynamic_object *boat = object_named("boat");
    ASSERT_TRUE(ship && boat);
    EXPECT_STREQ(boat->module_name, "hull");
    EXPECT_EQ(boat->father, ship) << "FATHER: binds after the load";
    EXPECT_EQ(ship->father, nullptr);
    EXPECT_STREQ(boat->type_name, "car_disabled");
    // The type word is split: "car_disabled" gives the object type 1 and sets the disabled flag,
    // while type_name keeps the whole word.
    EXPECT_EQ(boat->object_type, 1);
    EXPECT_EQ(boat->disabled, 1);
    EXPECT_EQ(ship->disabled, 0);
    // CONTROL: takes a plain number as well as a word: 7 is kept as it is, and PLAYER becomes its
    // constant.
    EXPECT_EQ(boat->control_type, 7);
    EXPECT_EQ(ship->control_type, CONTROL_PLAYER);
    EXPECT_STREQ(boat->track_name, "road");
    ASSERT_NE(boat->track, nullptr);
    EXPECT_EQ(boat->track_offset[2], 3);
    EXPECT_STREQ(boat->chased_name, "ship");
    // The chase binds by name to the record itself, so the pointer must be the very object found
    // in the list.
    EXPECT_EQ(boat->chased_object, ship);
    EXPECT_EQ(boat->chase_offset[0], -1);
    // The block spells the word in lower case, so this also shows that chase words are matched in
    // any case.
    EXPECT_EQ(boat->chase_type, CHASE_LOCATION);
    EXPECT_EQ(boat->chase_softness, 0.75);
    EXPECT_EQ(ship->chase_softness, 0.3) << "no softness after NO_CHASE";
    EXPECT_EQ(boat->chase_distance, 4.5);
    EXPECT_EQ(boat->speed[1], 4);
    // The absolute speed is the length of the speed vector: for 3 4 0 that is sqrt(9 + 16) = 5.
    EXPECT_EQ(boat->absolute_speed, 5);
    EXPECT_EQ(boat->force[2], -2);
    EXPECT_EQ(boat->max_speed, 9);
    EXPECT_EQ(boat->friction, 1) << "friction above 1 is taken as 1";
    EXPECT_EQ(boat->elasticity, 0.25);
    EXPECT_EQ(boat->physics_rotation_space, 1);
    // Angles are written in degrees and kept in radians: 90 gives pi / 2, and -45 gives -pi / 4.
    EXPECT_NEAR(boat->physics_rotation[0], M_PI / 2, 1e-12);
    EXPECT_NEAR(boat->physics_rotation[2], -M_PI / 4, 1e-12);
    // The matrix turns the object; the location and scale place it.
    EXPECT_EQ(boat->total_move[1], 1);
    // total_move holds the turn without the scale: the second matrix row starts at element 4 and
    // keeps its -1, and the location starts at element 12.
    EXPECT_EQ(boat->total_move[4], -1);
    EXPECT_EQ(boat->total_move[12], 1);
    EXPECT_EQ(boat->total_move[14], 3);
    EXPECT_EQ(boat->scale[0], 2);
    // transformation includes the scale, unlike total_move: the matrix entry 1 times the scale 2
    // gives 2.
    EXPECT_EQ(boat->transformation[1], 2);
    // A closing name in another case is no mismatch.
    EXPECT_EQ(errors().find("doesnt match"), std::string::npos);
}

TEST_F(WldDynamic, BlockWarningsLetTheObjectLoad) {
    struct row {
        const char *what;
        std::string block;
        const char *message;
    };
    // The second row spells its block out, since dynamic_block always writes a pure turn. Its
    // matrix 2 0 0 / 0 1 0 / 0 0 1 has the determinant 2 * 1 * 1 = 2, which draws the warning.
    const row rows[] = {
        {"another closing name", dynamic_block("ship", plain_items, "boat"),
         "read_a_dynamic_object: warning the name in END_OBJECT: doesnt match the name at the begining"},
        {"a matrix that scales",
         "\tDYNAMIC: ship\n\t\tMODULE_NAME: hull\n" + std::string(plain_items) +
             "\t\tMATRIX: 2 0 0 0 1 0 0 0 1\n\t\tLOCATION: 0 0 0\n\t\tSCALE: 1 1 1\n\tEND_OBJECT: ship\n",
         "read_dynamic_object_matrix: WARNIG determinanta != 1"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const std::string before = errors();
        write_text(home.file("d.wld"), design(hull_module + main_module(square("a") + r.block)));
        ASSERT_EQ(VORNIX_engine_load_world("d.wld", folder().c_str(), "bitmaps", viewer_no_bitmaps), 0) << errors();
        EXPECT_NE(object_named("ship"), nullptr);
        // While there is no log file, errors() returns the placeholder "<no error.log>". Its 14
        // characters are not part of the later log, so the search then starts at 0; taking its
        // length would skip the beginning of the first real message.
        EXPECT_NE(errors().find(r.message, before == "<no error.log>" ? 0 : before.size()), std::string::npos)
            << errors();
    }
}

// Every failing fixture: -1, its message, a dump of where reading stopped, and no world.
TEST_F(WldDynamic, FailingFixturesLeaveNoWorld) {
    struct row {
        const char *file, *message, *dump;
    };
    // The message is looked for in the error log and the dump in the engine log. An empty dump is
    // found at any position, so those rows check the message alone.
    const row rows[] = {
        {"bad_control.wld", "read_dynamic_object_control: unknowen control type", " ( robot )\n"},
        {"bad_dynamic_end.wld", "read_a_dynamic_object: cant find END_OBJECT:", "Error Dump"},
        {"bad_object_matrix.wld", "read_object_matrix: cant find matrix points", "Error Dump"},
        {"bad_comment.wld", "bad comments missing closing *\\", ""},
        {"bad_point_count.wld", "read_a_polygon: NUM_OF_POINTS<3", "Error Dump"},
        {"bad_no_main.wld", "engine_digest_worlds: Cant find the main module !!", ""},
        {"bad_end_of_file.wld", "read_a_polygon: faild to read COLOR", "Error Dump"},
        {"bad_camera.wld", "read_camera: faild to read camera allowed_distance_from_eye", "Error Dump"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.file);
        // Both logs grow over the rows, so their lengths are taken before the load and only what
        // this row adds is searched.
        const std::string errors_before = errors(), log_before = engine_log();
        EXPECT_EQ(VORNIX_engine_load_world(vxtest::fixture(std::string("wld/") + r.file).c_str(), "", "bitmaps",
                                           editor_no_bitmaps),
                  -1);
        EXPECT_NE(errors().find(r.message, errors_before == "<no error.log>" ? 0 : errors_before.size()),
                  std::string::npos)
            << errors();
        EXPECT_NE(engine_log().find(r.dump, log_before.size()), std::string::npos) << engine_log().substr(log_before.size());
        // Some fixtures fail only after modules or polygons have been read, so these checks show
        // that a failed load also clears what it had already built.
        EXPECT_EQ(world_lists.modules, nullptr);
        EXPECT_EQ(world_lists.dynamic_objects, nullptr);
        EXPECT_EQ(polygon_get_first_polygon(), nullptr);
    }
}

TEST_F(WldDynamic, TheFixtureOfEveryBlockLoadsAndSavesToAFixedPoint) {
    // A copy: a viewer-mode load leaves its plane cache beside the world file.
    write_text(home.file("every_block.wld"), vxtest::read_file(vxtest::fixture("wld/every_block.wld")));
    // The viewer-mode load comes first because only it leaves a dynamic_object to check. The saves
    // further down start from a fresh editor-mode load of the same file.
    ASSERT_EQ(VORNIX_engine_load_world("every_block.wld", folder().c_str(), "bitmaps", viewer_no_bitmaps), 0)
        << errors();
    const dynamic_object *ship = object_named("ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->control_type, CONTROL_COMPUTER);
    EXPECT_EQ(ship->object_type, OBJECT_PLANE);
    EXPECT_NE(ship->track, nullptr);
    EXPECT_NE(world_lists.cameras, nullptr);
    EXPECT_NE(world_lists.lights, nullptr);
    EXPECT_NE(world_lists.animations, nullptr);
    ASSERT_EQ(VORNIX_engine_load_world("every_block.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0)
        << errors();
    const std::string first = home.file("a.wld"), second = home.file("b.wld");
    ASSERT_EQ(engine_save(first.c_str(), nullptr, 0x1000), 0) << errors();
    ASSERT_EQ(VORNIX_engine_load_world("a.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
    ASSERT_EQ(engine_save(second.c_str(), nullptr, 0x1000), 0) << errors();
    // The two saves are compared with each other and not with the fixture, whose own spacing and
    // order may differ from what a save writes. Equal files mean that a save loses nothing that
    // the next load and save would need.
    EXPECT_EQ(vxtest::read_file(first), vxtest::read_file(second));
}

// The x is text placed in the last row of a 4 by 4 matrix, which holds the translation: "4" gives
// the row 4 0 0 1. The rest of the matrix is the identity, so the room is only moved along x.
std::string room_placement(const char *x) {
    return std::string("\tOBJECT:\n\t\tMODULE_NAME: room\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n"
                       "\t\t\t0 0 1 0\n\t\t\t") + x + " 0 0 1\n\tEND_OBJECT:\n";
}

// A world whose module "room" holds the dynamic object "ship", placed at x = 4 and 20 (`twice`).
std::string world_with_a_ship_in_a_room(bool twice) {
    // The ship's own location is 1 2 3 inside the room, so a room placed at x = 4 puts it at x = 5
    // in the world, and one placed at 20 puts it at 21.
    return design(hull_module + "BEGIN_MODULE: room\n" + square("wall") + dynamic_block("ship", plain_items) +
                  "END_MODULE: room\n" +
                  main_module(square("floor") + room_placement("4") + (twice ? room_placement("20") : "")));
}

// A dynamic object that a placed module holds: the editor gives it a group under the placement's
// group (where a save writes it back), at the place the placements put it together.
TEST_F(WldDynamic, AnObjectOfAPlacedModuleHangsUnderThePlacementInTheEditor) {
    // Takes the corner points of the polygons that belong directly to the group "hull". They are
    // sorted because the two worlds may list polygons and points in a different order, and the
    // lists are compared as a whole. Without such a group the result is empty.
    const auto ship_points = [] {
        std::vector<std::array<double, 3>> points;
        const group *ship = group_find_using_name(world_lists.groups, "hull");
        for (const polygon *p : polygons())
            if (ship && p->group == ship)
                for (const point *q = p->points; q; q = q->next) points.push_back({q->x, q->y, q->z});
        std::sort(points.begin(), points.end());
        return points;
    };
    // The same object in the main module, where the room's placement puts it.
    std::string moved = dynamic_block("ship", plain_items);
    // The 15 is the length of "LOCATION: 1 2 3". The new x is the ship's 1 plus the room's 4; y
    // and z stay, as the room is not moved along them.
    moved.replace(moved.find("LOCATION: 1 2 3"), 15, "LOCATION: 5 2 3");
    ASSERT_EQ(load(design(hull_module + main_module(square("floor") + moved))), 0) << errors();
    const auto expected = ship_points();
    // One square has four corners. Without this check two empty lists would compare equal and the
    // test would pass with no ship at all.
    ASSERT_EQ(expected.size(), 4u);

    ASSERT_EQ(load(world_with_a_ship_in_a_room(false)), 0) << errors();
    const group *room = group_find_using_name(world_lists.groups, "room");
    const group *ship = group_find_using_name(world_lists.groups, "hull");  // named after its module
    ASSERT_TRUE(room && ship);
    EXPECT_TRUE(ship->dynamic);
    // It is not enough that the ship stands in the right place: it must hang under the room's
    // group and not straight under the world's.
    EXPECT_EQ(ship->father, room);
    EXPECT_EQ(ship_points(), expected);
}

// A module placed twice holds its dynamic object once: the object is one of the world, at the
// placement met first (collecting it again linked the world's object list into a loop).
TEST_F(WldDynamic, AModulePlacedTwiceGivesItsObjectOnce) {
    write_text(home.file("twice.wld"), world_with_a_ship_in_a_room(true));
    ASSERT_EQ(VORNIX_engine_load_world("twice.wld", folder().c_str(), "bitmaps", viewer_no_bitmaps), 0) << errors();
    // The size is read by walking the list, so this also needs the list to end.
    ASSERT_EQ(objects().size(), 1u);
    const double x = objects()[0]->transformation[12];
    // Either placement may be the one met first, so both sums are accepted: 1 + 4 = 5 or 1 + 20 =
    // 21.
    EXPECT_TRUE(x == 1 + 4 || x == 1 + 20) << x;
    ASSERT_EQ(VORNIX_engine_load_world("twice.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
    int ships = 0;
    // The flag is 0 or 1, so adding it up counts the dynamic groups. The room is placed twice here
    // as well, but only one of its groups may carry the ship.
    for (const group *g = world_lists.groups; g; g = g->next) ships += g->dynamic;
    EXPECT_EQ(ships, 1);
}

// ---- staged objects that the world does not take ----

// What the engine holds before any world: measured with the progress caption that a load leaves.
std::size_t allocated_outside_the_world() {
    // Both calls come before the count is read, so memory that the engine takes only once does not
    // look like something a row left behind.
    engine_init_once();
    log_window_set_progress_caption("General");
    return get_total_allocated_bytes();
}

std::string module_with(const std::string &name, const std::string &entries) {
    return "BEGIN_MODULE: " + name + "\n" + entries + "END_MODULE: " + name + "\n";
}

// The object "kept" in the main module, "lost" in a second main module that the digest passes by.
const std::string two_mains = design(hull_module + main_module(square("floor") + dynamic_block("kept", plain_items)) +
                                     main_module(square("roof", 1) + dynamic_block("lost", plain_items)));

// Objects each in the module of the one before, nested deeper than the collection follows them:
// the last one stays staged in its module's root.
std::string nested_objects(int depth) {
    // For a depth of 2 the main module holds o0 made from m0, m0 holds o1 made from m1, and m1
    // holds o2 made from hull. A depth therefore gives one object more than its number, and the
    // chain ends in a module that exists.
    std::string modules = hull_module;
    auto object = [](int i, const std::string &module) {
        std::string block = dynamic_block("o" + std::to_string(i), plain_items);
        // The 17 is the length of "MODULE_NAME: hull", the line that dynamic_block always writes;
        // only the module's name is exchanged.
        block.replace(block.find("MODULE_NAME: hull"), 17, "MODULE_NAME: " + module);
        return block;
    };
    for (int i = 0; i < depth; ++i) {
        const std::string inner = i + 1 < depth ? "m" + std::to_string(i + 1) : "hull";
        modules += module_with("m" + std::to_string(i), square("p", i) + object(i + 1, inner));
    }
    return design(modules + main_module(square("floor") + object(0, "m0")));
}

// Every object a reader stages is freed once, by whoever holds it when its road ends: the reader
// on a failed read, the digest for those the world does not take, the world's unload for the rest.
TEST_F(WldDynamic, EveryStagedObjectIsFreedOnEveryPath) {
    // The ways a text can enter the engine. They differ in who holds the staged objects at the
    // end, so each needs its own run.
    enum class path { viewer_load, editor_load, add_world, object_from_file, memory_text };
    // loads and kept are looked at only by the two load paths; the other three must succeed in
    // every row. A null kept in a row that loads means that the object list must be empty, as in
    // editor mode.
    struct row {
        const char *what;
        path how;
        std::string text;
        bool loads;
        const char *kept;  // the world's one object after a viewer-mode load
    };
    // In the failing rows the fault comes after the object "staged", so the object has already
    // been read when the load gives up. The faults lie at different stages: inside the module,
    // after it, and in the digest, which misses a placed module or the main one.
    const row rows[] = {
        {"a second main module", path::viewer_load, two_mains, true, "kept"},
        {"a second main module (editor)", path::editor_load, two_mains, true, nullptr},
        {"a module placed nowhere", path::viewer_load,
         design(hull_module + module_with("shed", square("wall") + dynamic_block("lost", plain_items)) +
                main_module(square("floor") + dynamic_block("kept", plain_items))),
         true, "kept"},
        {"objects nested too deep", path::viewer_load, nested_objects(10), true, "o0"},
        {"a world added to the loaded one", path::add_world, two_mains, true, nullptr},
        {"an object made from a file", path::object_from_file, two_mains, true, nullptr},
        {"a text read from memory", path::memory_text, two_mains, true, nullptr},
        {"a module failing after its object", path::viewer_load,
         design(hull_module + main_module(square("floor") + dynamic_block("staged", plain_items) + "\tBOGUS\n")),
         false, nullptr},
        {"a block failing after the module", path::viewer_load,
         design(hull_module + main_module(square("floor") + dynamic_block("staged", plain_items)) + "BOGUS\n"), false,
         nullptr},
        {"a placed module missing", path::viewer_load,
         design(hull_module + main_module(square("floor") + dynamic_block("staged", plain_items) +
                                          "\tOBJECT:\n\t\tMODULE_NAME: nowhere\n\t\tMATRIX: 1 0 0 0 0 1 0 0 0 0 1 0 "
                                          "0 0 0 1\n\tEND_OBJECT:\n")),
         false, nullptr},
        {"no main module", path::viewer_load,
         design(hull_module + module_with("shed", square("wall") + dynamic_block("staged", plain_items))), false, nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        write_text(home.file("staged.wld"), r.text);
        // Measured anew for every row, while no world is loaded: the row before has closed its
        // own.
        const std::size_t before = allocated_outside_the_world();
        switch (r.how) {
        case path::viewer_load:
        case path::editor_load: {
            const int flags = r.how == path::editor_load ? editor_no_bitmaps : viewer_no_bitmaps;
            ASSERT_EQ(VORNIX_engine_load_world("staged.wld", folder().c_str(), "bitmaps", flags), r.loads ? 0 : -1)
                << errors();
            // A failed load has no list to check; for it the byte count at the end of the row is
            // the whole test.
            if (r.loads) {
                EXPECT_EQ(objects().size(), r.kept ? 1u : 0u);
            }
            if (r.kept) {
                EXPECT_NE(object_named(r.kept), nullptr);
            }
            break;
        }
        case path::add_world:
            // Adding needs a world to add to, so an empty one is loaded first with a null file
            // name. The add reports failure as 0xFFFFFFFF and not as -1 or null.
            ASSERT_EQ(VORNIX_engine_load_world(nullptr, folder().c_str(), "bitmaps", editor_no_bitmaps), 0);
            EXPECT_NE(VORNIX_engine_add_world("staged.wld", folder().c_str(), "bitmaps", nullptr), 0xFFFFFFFFu)
                << errors();
            break;
        case path::object_from_file:
            // This path also starts from an empty world, in viewer mode, and its failure value is
            // 0.
            ASSERT_EQ(VORNIX_engine_load_world(nullptr, folder().c_str(), "bitmaps", viewer_no_bitmaps), 0);
            EXPECT_NE(VORNIX_object_create_from_file("staged.wld"), 0u) << errors();
            break;
        case path::memory_text:
            // This path does not go through VORNIX_engine_load_world, so it makes the world block
            // ready and applies the flags itself. The order matters: reading only stages what the
            // text holds, and the digest then takes the main module's world and has to free the
            // rest.
            reset_world_block(1, 5, 6, 5, 1);
            apply_load_flags(editor_no_bitmaps);
            ASSERT_EQ(engine_read_world_text_wld_format(r.text.data(), r.text.size()), 0) << errors();
            EXPECT_EQ(engine_digest_worlds(nullptr, world_lists.modules, 1), 0) << errors();
            break;
        }
        // The world is closed after failed loads too. The count must then return exactly to the
        // one taken before the row: a higher one means an object was left behind, a lower one that
        // more was freed than the row took.
        engine_close_world(1);
        EXPECT_EQ(get_total_allocated_bytes(), before);
    }
}

// A group marked dynamic in the editor: saved as a DYNAMIC: block of the object it stands for,
// its polygons in a module of its own around its centre.
class WldDynamicGroups : public wld_world {
protected:
    // Returns null when the load or the lookup fails. The ASSERT_ macros return without a value
    // and cannot be used in a function that returns a pointer, so this one uses EXPECT_ and the
    // callers assert on the result.
    group *make_dynamic_cart() {
        const std::string placed = "\tOBJECT:\n\t\tMODULE_NAME: cart\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n"
                                   "\t\t\t0 0 1 0\n\t\t\t4 0 0 1\n\tEND_OBJECT:\n";
        EXPECT_EQ(load(design("BEGIN_MODULE: cart\n" + square("bed", 0.5) + "END_MODULE: cart\n" +
                              main_module(square("floor") + placed))),
                  0)
            << errors();
        group *cart = group_find_using_name(world_lists.groups, "cart");
        EXPECT_NE(cart, nullptr);
        if (!cart) return nullptr;
        // The loaded cart is an ordinary placed group until this flag is set; the fields after it
        // are the settings its DYNAMIC: block is written from. For instance track_offset[1] = 2
        // becomes "road  0  2  0".
        cart->dynamic = 1;
        cart->control_number = CONTROL_COMPUTER;
        j_duplicate_name(&cart->object_type, "CAR");
        j_duplicate_name(&cart->track_name, "road");
        cart->track_offset[1] = 2;
        // The name packs three things into one word: the chase, the fall and its height. It is set
        // in lower case, and the save writes it in upper case.
        j_duplicate_name(&cart->chase_type_name, "chase_track_fall2.5");
        cart->chase_softness = 0.5;
        cart->speed[0] = 3;
        cart->physics_force[2] = -1;
        cart->max_speed = 7;
        cart->friction = 0.25;
        cart->physics_rotation[2] = M_PI / 2;
        cart->rotation_mode = 1;
        return cart;
    }
};

TEST_F(WldDynamicGroups, ADynamicGroupIsWrittenAsItsObject) {
    group *cart = make_dynamic_cart();
    ASSERT_NE(cart, nullptr);
    ASSERT_EQ(engine_save(home.file("a.wld").c_str(), nullptr, 0x1000), 0) << errors();
    const std::string text = vxtest::read_file(home.file("a.wld"));
    // The cart's centre is (4.5, 0.5, 0.5), that of the world group around it (2.5, 0.5, 0.25):
    // its object stands at the difference in the world group's module, its square around it.
    EXPECT_NE(text.find("\tDYNAMIC: cart\r\n\t\tMODULE_NAME: cart\r\n\t\tFATHER: NONE\r\n\t\tTYPE: CAR\r\n"
                        "\t\tCONTROL: COMPUTER\r\n\t\tTRACK: road  0  2  0\r\n\t\tCHASE: NO_CHASE\r\n"
                        "\t\tCHASE_TYPE: CHASE_TRACK_FALL2.5  0.5\r\n"),
              std::string::npos)
        << text;
    // The group keeps radians and the file degrees, so pi / 2 is written as 90, and rotation_mode
    // 1 as OBJECT_SPACE.
    EXPECT_NE(text.find("ROTATION: OBJECT_SPACE  0  0  90\r\n"), std::string::npos) << text;
    // Axis by axis: 4.5 - 2.5 = 2, 0.5 - 0.5 = 0 and 0.5 - 0.25 = 0.25.
    EXPECT_NE(text.find("\t\tLOCATION:  2  0  0.25\r\n\t\tSCALE: 1 1 1\r\n\tEND_OBJECT: cart\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("BEGIN_MODULE: cart\r\n"), std::string::npos);
    // The corner at (4, 0, 0.5) less the cart's centre (4.5, 0.5, 0.5) gives -0.5 -0.5 0.
    EXPECT_NE(text.find("\t\t\t-0.5\t-0.5\t 0\t"), std::string::npos) << text;
    const std::size_t placed = text.find("MODULE_NAME: cart");
    EXPECT_EQ(text.find("MODULE_NAME: cart", placed + 1), std::string::npos) << "only the DYNAMIC: block places it";
    // Read back as an object, the cart keeps its settings.
    ASSERT_EQ(VORNIX_engine_load_world("a.wld", folder().c_str(), "bitmaps", viewer_no_bitmaps), 0) << errors();
    const dynamic_object *o = object_named("cart");
    ASSERT_NE(o, nullptr);
    // The reader takes the joined word apart again: CHASE_TRACK becomes the chase type, and
    // FALL2.5 the falling flag and its height.
    EXPECT_EQ(o->falling_from_track, 1);
    EXPECT_EQ(o->falling_height, 2.5);
    EXPECT_EQ(o->chase_type, CHASE_TRACK);
    EXPECT_EQ(o->physics_rotation_space, 1);
    EXPECT_NEAR(o->physics_rotation[2], M_PI / 2, 1e-12);
    // The cart is back at its old centre: the world group's 2.5 plus the written location 2.
    EXPECT_EQ(o->total_move[12], 4.5);
}

TEST_F(WldDynamicGroups, WithoutGroupsEveryDynamicGroupIsAModule) {
    group *cart = make_dynamic_cart();
    ASSERT_NE(cart, nullptr);
    // Counted before the save, to show afterwards that writing the cart as a module of its own
    // took no polygon from the loaded world and added none.
    const int before = static_cast<int>(polygons().size());
    ASSERT_EQ(engine_save(home.file("a.wld").c_str(), nullptr, 0x1000 | 0x80 | 0x20), 0) << errors();
    EXPECT_FALSE(vxtest::file_exists(home.file("a.001"))) << "one file";
    const std::string text = vxtest::read_file(home.file("a.wld"));
    // The positions of the two module headings divide the text. With the cart's module first,
    // whatever is found between them belongs to the cart, and whatever follows the second to main.
    const std::size_t cart_module = text.find("BEGIN_MODULE: cart\r\n"), main = text.find("BEGIN_MODULE: main\r\n");
    ASSERT_NE(cart_module, std::string::npos) << text;
    ASSERT_NE(main, std::string::npos);
    EXPECT_LT(cart_module, main);
    // The first "bed" after the cart's heading must come before main's heading, and none may
    // follow it. Together the checks place the polygon in the cart's module alone, while main
    // holds the floor and the DYNAMIC: block that places the cart.
    EXPECT_NE(text.find("POLYGON: bed", cart_module), std::string::npos);
    EXPECT_LT(text.find("POLYGON: bed", cart_module), main);
    EXPECT_NE(text.find("POLYGON: floor", main), std::string::npos);
    EXPECT_EQ(text.find("POLYGON: bed", main), std::string::npos) << "each polygon once";
    EXPECT_NE(text.find("\tDYNAMIC: cart\r\n", main), std::string::npos);
    EXPECT_EQ(static_cast<int>(polygons().size()), before);
    // The same number of polygons is not enough: each must also have its positive point count
    // again, or later code would work with a changed polygon.
    for (const polygon *p : polygons()) EXPECT_GT(p->num_points, 0) << "no writer marks stay";
}

}  // namespace
