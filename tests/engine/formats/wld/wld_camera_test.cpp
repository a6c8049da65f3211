// Camera blocks of text world files: their forms, their failures and what a save keeps.
#include <gtest/gtest.h>

#include <cmath>

#include "core/camera/camera.h"
#include "core/chase/chase_codes.h"
#include "core/tracks/track.h"
#include "life/world_dispatch.h"
#include "engine/formats/wld/wld_test_world.h"

namespace {

using namespace wldtest;
using WldCamera = wld_world;

// Only the orientation, view field, eye distance, closing name and physics tail vary; the opening
// name stays "eye". The orientation lands between two whole lines, so it must bring its own tabs
// and newlines, as in "\tDIRECTION: 0 1 0\n". The physics tail continues the PHYSICS: line, so it
// starts with a tab and ends without a newline.
std::string camera_block(const std::string &orientation, const std::string &view = "60", const std::string &eye = "4",
                         const std::string &closing = "eye", const std::string &physics_tail = "") {
    return "CAMERA: eye\n\tLOCATION: 1 2 3\n" + orientation + "\tVIEW_FIELD: " + view +
           "\n\tCULLING_DEPTH: 0\n\tEYE_DISTANCE: " + eye +
           "\n\tTRACK: NO_TRACK\n\tCHASE: ship 1 2 3\n\tCHASE_TYPE: CHASE_PRECISE 0.5\n\tCHASE_DISTANCE: 7\n"
           "\tPHYSICS: SPEED: 1 0 0 FORCE: 0 0 -1 MAX_SPEED: 5 FRICTION: 2 ELASTICITY: 0.5" +
           physics_tail + "\nEND_CAMERA: " + closing + "\n";
}

TEST_F(WldCamera, ACameraBlockGivesItsCamera) {
    // The block opens with "eye" and closes with "EYE", and the load must still return 0: the two
    // names are matched without regard to case.
    ASSERT_EQ(load(design(camera_block("\tDIRECTION: 0 1 0\n", "60", "4", "EYE",
                                       "\tROTATION: OBJECT_SPACE 0 0 90") +
                          main_module(""))),
              0)
        << errors();
    const camera *c = world_lists.cameras;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->next, nullptr);  // no default camera beside it
    EXPECT_STREQ(c->name, "eye");
    // Element 12 starts the translation part of the matrix, so it holds the x of LOCATION: 1 2 3.
    EXPECT_EQ(c->camera_to_world[12], 1);
    EXPECT_NEAR(c->camera_to_world[1], -1, 1e-12);  // looks along minus x: x axis = -direction
    EXPECT_EQ(c->field_of_view, 60);
    EXPECT_STREQ(c->chase_name, "ship");
    EXPECT_EQ(c->chase_offset[2], 3);
    EXPECT_STREQ(c->chase_type_name, "CHASE_PRECISE");
    EXPECT_EQ(c->chase_softness, 0.5);
    EXPECT_EQ(c->chase_distance, 7);
    EXPECT_EQ(c->max_speed, 5);
    EXPECT_EQ(c->friction, 1);  // at most 1
    EXPECT_EQ(c->force[2], -1);
    // OBJECT_SPACE is kept as 1, and the angles written in degrees are kept in radians: 90 becomes
    // pi / 2.
    EXPECT_EQ(c->rotation_space, 1);
    EXPECT_NEAR(c->rotation[2], M_PI / 2, 1e-15);
}

// A track whose quoted name holds a tab is stored world-safe, and so is the track name a camera
// follows: the camera still names the track it followed.
TEST_F(WldCamera, ACameraKeepsTheTrackItFollowsWhenTheNameIsQuoted) {
    std::string block = camera_block("\tDIRECTION: 0 1 0\n");
    // The 8 is the length of NO_TRACK. A followed track is written with an offset after its name,
    // hence the three zeros.
    block.replace(block.find("NO_TRACK"), 8, "\"t\tx\" 0 0 0");
    ASSERT_EQ(load(design("TRACK: \"t\tx\"\n\tCYCLIC: NO\n\t0 0 0\n\t1 0 0\nEND_TRACK: t\n" + block + main_module(""))), 0)
        << errors();
    ASSERT_NE(world_lists.tracks, nullptr);
    EXPECT_STREQ(world_lists.tracks->name, "t_x");
    ASSERT_NE(world_lists.cameras, nullptr);
    EXPECT_STREQ(world_lists.cameras->track_name, "t_x");
}

TEST_F(WldCamera, CameraBlocksThatFail) {
    struct row {
        const char *what;
        std::string block;
        int result;
        const char *message;
    };
    // A result of 0 with a message is a warning: a direction of 0 0 0 is reported and the world
    // still loads. A null message leaves the log unchecked, so the row for eye distance 0 rests on
    // the -1 alone. In the last row camera "a" has no VIEW_FIELD:, while the complete block after
    // it has one that a search running past END_CAMERA: would pick up.
    const row rows[] = {
        {"AXIS_Y before AXIS_X", camera_block("\tAXIS_Y: 0 1 0\n\tAXIS_X: 1 0 0\n\tAXIS_Z: 0 0 1\n"), -1,
         "We expect AXIS_X to be the first axis"},
        {"both forms", camera_block("\tAXIS_X: 1 0 0\n\tDIRECTION: 1 0 0\n"), -1, "Can't have both"},
        {"direction 0 0 0", camera_block("\tDIRECTION: 0 0 0\n"), 0, "direction= 0,0,0"},
        {"eye distance 0", camera_block("\tDIRECTION: 1 0 0\n", "60", "0"), -1, nullptr},
        {"another closing name", camera_block("\tDIRECTION: 1 0 0\n", "60", "4", "ear"), -1,
         "faild to read END_CAMERA"},
        {"no end word", "CAMERA: eye\n\tLOCATION: 1 2 3\n", -1, "cant find END_CAMERA:"},
        {"an item missing is not taken from the next block",
         "CAMERA: a\n\tLOCATION: 0 0 0\n\tDIRECTION: 1 0 0\nEND_CAMERA: a\n" +
             camera_block("\tDIRECTION: 1 0 0\n"),
         -1, "faild to read camera field of view"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // The log grows from row to row, so the search starts at its earlier length; otherwise a
        // message left by a former row could satisfy this one.
        const std::size_t before = errors().size();
        EXPECT_EQ(load(design(r.block + main_module(""))), r.result);
        if (r.message) {
            EXPECT_NE(errors().find(r.message, before), std::string::npos) << errors().substr(before);
        }
    }
    // A view field of 0 is no failure: the camera takes 90 in its place.
    ASSERT_EQ(load(design(camera_block("\tDIRECTION: 1 0 0\n", "0") + main_module(""))), 0);
    EXPECT_EQ(world_lists.cameras->field_of_view, 90);
}

TEST_F(WldCamera, ASaveKeepsRollAndRotation) {
    // A rolled camera: its axes are not those its direction alone gives.
    ASSERT_EQ(load(design(camera_block("\tAXIS_X: 1 0 0\n\tAXIS_Y: 0 0 1\n\tAXIS_Z: 0 -1 0\n", "60", "4", "eye",
                                       "\tROTATION: WORLD_SPACE 1 2 3") +
                          main_module(square("a")))),
              0)
        << errors();
    ASSERT_EQ(engine_save(home.file("c.wld").c_str(), nullptr, 0x1000), 0) << errors();
    const std::string text = vxtest::read_file(home.file("c.wld"));
    // The save ends lines in CR LF and puts two spaces before each number, so the searched text
    // follows that spacing and not the one of camera_block.
    EXPECT_NE(text.find("\tAXIS_Y:  0  0  1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tROTATION: WORLD_SPACE  1  2  3\r\n"), std::string::npos) << text;
    ASSERT_EQ(VORNIX_engine_load_world("c.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
    const camera *c = world_lists.cameras;
    ASSERT_NE(c, nullptr);
    // Each axis takes four elements of the matrix, y from 4 and z from 8. Element 6 is therefore
    // the third component of y, and element 9 the second of z.
    EXPECT_EQ(c->camera_to_world[6], 1);   // y axis (0, 0, 1)
    EXPECT_EQ(c->camera_to_world[9], -1);  // z axis (0, -1, 0)
    EXPECT_NEAR(c->rotation[1], 2 * M_PI / 180, 1e-15);
    // Saving the reloaded world must give the same bytes, which also covers the items not checked
    // one by one above.
    ASSERT_EQ(engine_save(home.file("d.wld").c_str(), nullptr, 0x1000), 0);
    EXPECT_EQ(vxtest::read_file(home.file("d.wld")), text);
}

TEST_F(WldCamera, TheChaseTypeIsWrittenFromItsCodeAndFalling) {
    ASSERT_EQ(load(design(camera_block("\tDIRECTION: 1 0 0\n") + main_module(square("p")))), 0) << errors();
    camera *c = world_lists.cameras;
    ASSERT_NE(c, nullptr);
    // As read, before the chase is bound to a code, the word stays.
    ASSERT_EQ(engine_save(home.file("a.wld").c_str(), nullptr, 0x1000), 0);
    EXPECT_NE(vxtest::read_file(home.file("a.wld")).find("\tCHASE_TYPE: CHASE_PRECISE 0.5\r\n"), std::string::npos);
    // The code and the falling state decide once they are set.
    c->chase_type = CHASE_TRACK;
    // Nothing here touches chase_type_name, so the word in the next save can change only through
    // these fields.
    c->falling = 1;
    c->fall_height = 2.5;
    ASSERT_EQ(engine_save(home.file("b.wld").c_str(), nullptr, 0x1000), 0);
    // The word is put together from the code and the fall: CHASE_TRACK, then _FALL with the height
    // 2.5. The 0.5 after it is the softness read from the block.
    EXPECT_NE(vxtest::read_file(home.file("b.wld")).find("\tCHASE_TYPE: CHASE_TRACK_FALL2.5 0.5\r\n"), std::string::npos)
        << vxtest::read_file(home.file("b.wld"));
}

}  // namespace
