// Reading text world files: the polygon block, the file structure and its failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/groups/group.h"
#include "core/settings/engine_settings.h"
#include "formats/animations/animation2d.h"
#include "engine/formats/wld/wld_test_world.h"

namespace {

using namespace wldtest;
using WldReader = wld_world;

// Loads one polygon that carries the optional items as well, then compares the record field by
// field. The three corner lines use different forms: six numbers with named extras, six numbers
// with other extras, and three bare numbers that leave the rest to defaults.
TEST_F(WldReader, APolygonBlockGivesItsRecord) {
    const std::string text = design(main_module(
        "\tPOLYGON: door\n\t\tORIENTATION: top\n\t\tRELEASE_SAVE: NO\n\t\tCOLOR: 10 20 30\n"
        "\t\tBITMAP: wall SECOND light\n\t\tTRANSPARENT: 0  filter_glass\n\t\tROTATED: YES\n"
        "\t\tLIGHT_DIMINUTION: 2\n\t\tNUM_OF_POINTS: 3\n"
        "\t\t\t1 2 3 0 0 100 RGB: 10 20 30 N: 0 0 127\n"
        "\t\t\t-.5 0 0 1 0 0 ALPHA: 7 FOG: 9 UV2: 0.25 0.5\n"
        "\t\t\t0 4 0\n"));
    ASSERT_EQ(load(text), 0) << errors();
    const auto all = polygons();
    ASSERT_EQ(all.size(), 1u);
    const polygon *p = all[0];
    EXPECT_STREQ(p->name, "door");
    // The word in the file is in lower case, so the orientation is matched without regard to case.
    // The same holds for filter_glass below.
    EXPECT_EQ(p->rare().orientation, ORIENTATION_TOP);
    EXPECT_EQ(p->rare().release_save, 0);
    EXPECT_EQ(p->rgb[0], 10);
    EXPECT_EQ(p->rgb[2], 30);
    EXPECT_STREQ(p->bitmap_name, "wall");
    EXPECT_STREQ(p->rare().second_bitmap_name, "light");
    EXPECT_EQ(p->transparent_index, 0);
    EXPECT_EQ(p->translucent, 147);  // FILTER_GLASS: dest colour, source colour
    EXPECT_EQ(p->rotated, 1);
    // The number of the file is scaled on reading: 2 becomes 0.00048.
    EXPECT_DOUBLE_EQ(p->light_diminution, 2 * 0.00024);
    // This has to be an ASSERT: the next line follows two links of the corner list, which would
    // run off the end of a shorter one.
    ASSERT_EQ(p->num_points, 3);
    const point *a = p->points, *b = a->next, *c = b->next;
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->r, 10);
    EXPECT_EQ(a->b, 30);
    EXPECT_EQ(a->normal[2], 127);
    // The first corner names no ALPHA:, so it has the default 0 and nothing of the 7 the next
    // corner sets.
    EXPECT_EQ(a->alpha, 0);
    EXPECT_EQ(a->brightness, 8.5);  // 100 %
    EXPECT_EQ(b->x, -0.5);          // the sign stays
    EXPECT_EQ(b->alpha, 7);
    EXPECT_EQ(b->fog, 9);
    EXPECT_EQ(b->u2, 0.25);
    EXPECT_EQ(b->v2, 0.5);
    // The stored brightness grows as the percentage falls: 100 gives 8.5 and 0 gives 8.5 + 23 =
    // 31.5.
    EXPECT_EQ(b->brightness, 8.5 + 100 * 0.23);  // 0 %: the darkest
    EXPECT_EQ(c->brightness, 8.5);  // three numbers: brightness 100
}

// Runs the forms of the BITMAP: and TRANSPARENT: lines through the same triangle. An unknown glass
// word is reported but does not drop the polygon, which stays opaque with a translucent value of
// 0.
TEST_F(WldReader, BitmapAndGlassForms) {
    struct row {
        const char *bitmap_line, *transparent_line;
        const char *bitmap, *second;
        int animated, translucent;
        bool illegal_glass;
    };
    // SECOND in first place means there is no first bitmap, so its name stays null. In quotes the
    // same word is an ordinary name, as the last row shows, and quotes also let a name hold a
    // space.
    const row rows[] = {
        {"SECOND light", "0", nullptr, "light", 0, 0, false},
        {"ANIMATION fire", "-1 NORMAL_GLASS", "fire", nullptr, 1, 162, false},
        {"NO_BITMAP", "0 WATER", nullptr, nullptr, 0, 0, true},
        {"\"my wall.bmp\" SECOND \"SECOND\"", "3", "my wall.bmp", "SECOND", 0, 0, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.bitmap_line);
        const std::string text = design(main_module(
            std::string("\tPOLYGON:\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: ") + r.bitmap_line + "\n\t\tTRANSPARENT: " +
            r.transparent_line + "\n\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n"
                                 "\t\t\t0 0 0\n\t\t\t1 0 0\n\t\t\t0 1 0\n"));
        // The log grows from load to load, so its length before this one marks where the new
        // messages begin.
        const std::size_t before = errors().size();
        ASSERT_EQ(load(text), 0) << errors();
        const polygon *p = polygons().at(0);
        // A null in the table demands a null name: EXPECT_STREQ takes two null pointers as equal,
        // but not a null and an empty string.
        EXPECT_STREQ(p->bitmap_name, r.bitmap);
        EXPECT_STREQ(p->rare().second_bitmap_name, r.second);
        EXPECT_EQ(p->has_animation, r.animated);
        EXPECT_EQ(p->translucent, r.translucent);
        // Both directions are checked: the message must be there for WATER and must be absent for
        // the other rows.
        EXPECT_EQ(errors().find("Illegal blending mode", before) != std::string::npos, r.illegal_glass);
    }
}

// Writes a polygon of n corners spread evenly on the unit circle in the plane z = 0. For n of 3 or
// more the corners are distinct, flat and convex, so a test that varies n meets the limit on the
// count and no other ground for refusal.
std::string polygon_with_points(int n) {
    std::string text = "\tPOLYGON:\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: "
                       "NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: " +
                       std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * M_PI * i / n;
        char line[128];
        // Seventeen significant digits give back the same double when read. A line takes fewer
        // than 60 characters, well within the buffer.
        std::snprintf(line, sizeof line, "\t\t\t%.17g %.17g 0\n", std::cos(angle), std::sin(angle));
        text += line;
    }
    return text;
}

// A corner welded onto its neighbour leaves a quad with a repeat among its first three corners.
// The repeat goes and the triangle it drew stays, read as the editor reads (no coordinate
// correction) and with the correction on, which fits the coordinates over the first three corners
// too. A quad left with two distinct corners draws nothing and is still deleted, with the report
// its mode gave it before.
TEST_F(WldReader, AQuadWithARepeatedCornerKeepsTheFaceItDraws) {
    // The caller supplies the four corner lines, and they must be exactly four because
    // NUM_OF_POINTS: is fixed here.
    auto quad = [](const std::string &name, const char *corners) {
        return "\tPOLYGON: " + name + "\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
               "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n" + corners;
    };
    // In welded the second and third corners share the place 0 -29.99 0 but differ in u, so
    // removing one leaves three distinct corners. In flat the first corner equals the fourth and
    // the second equals the third, which leaves two places and no face.
    const std::string text = design(main_module(
        quad("welded", "\t\t\t0 -30 -25 0 0 100\n\t\t\t0 -29.99 0 0 1 100\n\t\t\t0 -29.99 0 1 1 100\n"
                       "\t\t\t0 -10 -25 1 0 100\n") +
        quad("flat", "\t\t\t0 0 25 0 0 100\n\t\t\t0 0 50 0 1 100\n\t\t\t0 0 50 1 1 100\n"
                     "\t\t\t0 0 25 1 0 100\n")));
    // The flat quad is refused in both modes, but at a different check, so the message to expect
    // depends on the mode.
    const struct {
        int correction;
        const char *flat_report;
    } modes[] = {
        {0, "fatal error in polygon flat. probably identical points"},
        {1, "read_points: bad bitmaps cord OR bad light cords"},
    };
    const int mode = engine_settings.coordinates_auto_correct_mode;
    for (const auto &m : modes) {
        SCOPED_TRACE(m.correction);
        engine_settings.coordinates_auto_correct_mode = m.correction;
        const std::size_t before = errors().size();
        const int result = load(text);
        // The setting is global to the engine. It goes back before the first ASSERT, since a
        // failing ASSERT leaves the test at once and the tests after it would run with the changed
        // mode.
        engine_settings.coordinates_auto_correct_mode = mode;
        ASSERT_EQ(result, 0) << errors();
        ASSERT_EQ(polygons().size(), 1u) << errors().substr(before);
        const polygon *p = polygons().at(0);
        EXPECT_STREQ(p->name, "welded");
        ASSERT_EQ(p->num_points, 3);
        // The corners have x = 0 throughout, so the normal of the face lies along the x axis. Its
        // sign is left open.
        EXPECT_DOUBLE_EQ(std::fabs(p->plane[0]), 1.0);
        // The corners left (the first of the pair went), with the coordinates they were written with.
        const double expected[3][4] = {{-30, -25, 0, 0}, {-29.99, 0, 1, 1}, {-10, -25, 1, 0}};
        int k = 0;
        // The comparisons are exact: with the correction on, coordinates that fit must come
        // through unchanged, not merely close to what was written.
        for (const point *q = p->points; q; q = q->next, ++k) {
            EXPECT_EQ(q->y, expected[k][0]) << k;
            EXPECT_EQ(q->z, expected[k][1]) << k;
            EXPECT_EQ(q->u, expected[k][2]) << k;
            EXPECT_EQ(q->v, expected[k][3]) << k;
        }
        EXPECT_NE(errors().find(m.flat_report, before), std::string::npos) << errors().substr(before);
    }
}

// Loads each text and compares three things: whether the load succeeds, how many polygons the
// world then has, and whether a given message was added to the log. Some faults cost a single
// polygon and others the whole load, and the table fixes which is which.
TEST_F(WldReader, FilesThatLoadAndFilesThatFail) {
    struct row {
        const char *what;
        std::string text;
        int polygons;  // -1: the load fails
        const char *message;
    };
    // A valid module with one polygon. Rows put it beside the faulty part, so that a failure comes
    // from that part and not from an empty world.
    const std::string one = main_module(square("a"));
    // A keyword in a comment or inside a longer name is not counted as a polygon, but one behind
    // the end word is, and the count then disagrees with the polygons read. The corner count may
    // run from 3 to 100: 2 and 101 fail the whole load with the same message, while 51 and 100
    // pass. A missing COLOR: or a bad ROTATED: word drops just its polygon. A missing item of a
    // track or a dynamic object fails the load.
    const row rows[] = {
        {"text before the design", "some notes\n" + design(one), 1, nullptr},
        {"lower-case end word", "BEGIN_DESIGN:\n" + one + "end_design:\n", 1, nullptr},
        {"end word without colon", "BEGIN_DESIGN:\n" + one + "END_DESIGN\n", 1, nullptr},
        {"END_OF_DESIGN at the top", "BEGIN_DESIGN:\n" + one + "END_OF_DESIGN\n", -1,
         "we expected BEGIN_MODULE: or ANIMATION:"},
        {"POLYGON: in comments", design("// POLYGON:\n/* POLYGON: \n POLYGON: */" + one), 1, nullptr},
        {"POLYGON: inside a longer name", design(main_module(square("xPOLYGON:"))), 1, nullptr},
        {"POLYGON: after the end word", design(one) + "POLYGON:\n", -1, "wrong number of polygons"},
        {"no BEGIN_DESIGN:", one, -1, "cant find BEGIN_DESIGN:"},
        {"unterminated comment", design(one) + "/* open", -1, "bad comments missing closing"},
        {"no end word", "BEGIN_DESIGN:\n" + one, -1, "cant find next object"},
        {"2 points", design(main_module(polygon_with_points(2))), -1, "NUM_OF_POINTS<3"},
        {"101 points", design(main_module(polygon_with_points(101))), -1, "NUM_OF_POINTS<3"},
        {"51 points", design(main_module(polygon_with_points(51))), 1, nullptr},
        {"100 points", design(main_module(polygon_with_points(100))), 1, nullptr},
        {"identical points are deleted",
         design(main_module("\tPOLYGON: same\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                            "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n"
                            "\t\t\t1 1 1\n\t\t\t1 1 1\n\t\t\t1 1 1\n" +
                            square("b"))),
         1, "fatal error in polygon same. probably identical points"},
        {"a polygon missing an item is dropped alone",
         design(main_module("\tPOLYGON: broken\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
                            "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n\t\t\t0 0 0\n\t\t\t1 0 0\n\t\t\t0 1 0\n" +
                            square("b"))),
         1, "faild to read COLOR"},
        {"ROTATED: other word", design(main_module(square("a").replace(square("a").find("NO\n"), 2, "MAYBE"))), 0,
         "expected YES or NO"},
        {"a track item is never taken from the next track",
         design("TRACK: t\nEND_TRACK: t\nTRACK: u\n\tCYCLIC: NO\n\t0 0 0\n\t1 0 0\nEND_TRACK: u\n" + one), -1,
         "read_track_cyclic_flag: cant CYCLIC:"},
        {"a dynamic object without its items", design(main_module("\tDYNAMIC: car\n\tEND_OBJECT: car\n")), -1,
         "read_dynamic_object_module_name: cant find MODULE_NAME:"},
        {"no MAIN module", design("BEGIN_MODULE: other\n" + square("a") + "END_MODULE: other\n"), -1,
         "Cant find the main module"},
        {"module inside a module", design("BEGIN_MODULE: MAIN\nBEGIN_MODULE: x\nEND_MODULE: MAIN\n"), -1,
         "cant declare begine_module inside"},
        {"stray word in a module", design("BEGIN_MODULE: MAIN\nHELLO\nEND_MODULE: MAIN\n"), -1,
         "cant find POLYGON: or OBJECT: 1"},
        {"block keywords in any case", "BEGIN_DESIGN:\nBegin_Module: MAIN\n" + square("a") + "end_module: MAIN\nEnd_Design:\n",
         1, nullptr},
        {"a quoted keyword is a stray word", design("BEGIN_MODULE: MAIN\n\"OBJECT:\"\nEND_MODULE: MAIN\n"), -1,
         "cant find POLYGON: or OBJECT: 1"},
        {"animation inside an animation",
         design("ANIMATION: w\n\tNUMBER_OF_FRAMES: 1\n\tTIMES: 1\n\tBEGIN_ANIMATION:\nEND_ANIMATION: w\n" + one), -1,
         "cant declare begine_animation inside"},
        {"end of the design inside an animation",
         design("ANIMATION: w\n\tNUMBER_OF_FRAMES: 1\n\tTIMES: 1\n\tBACK: a\nEND_OF_DESIGN\n" + one), -1,
         "end_of_design was recieved before END_ANIMATION"},
        {"stray word in an animation",
         design("ANIMATION: w\n\tNUMBER_OF_FRAMES: 1\n\tTIMES: 1\n\tMIDDLE: a\nEND_ANIMATION: w\n" + one), -1,
         "cant find BACK: or BACK_SIDED etc"},
        {"an animation the text ends in", "BEGIN_DESIGN:\nANIMATION: w\n\tNUMBER_OF_FRAMES: 1\n\tTIMES: 1\n\tBACK: a\n", -1,
         "read_animation: sscanf failes"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const std::size_t before = errors().size();
        const int result = load(r.text);
        if (r.polygons < 0) {
            EXPECT_EQ(result, -1);
            // A failed load must also leave the engine without a loaded world, whatever had been
            // read by then.
            EXPECT_EQ(world_status.loaded, 0);
        } else {
            ASSERT_EQ(result, 0) << errors();
            // A count of 0 is still a success: the row with the bad ROTATED: word loses its sole
            // polygon and the world opens empty.
            EXPECT_EQ(polygons().size(), static_cast<std::size_t>(r.polygons));
        }
        // A row may expect a message although its load succeeds, as with a dropped polygon. A null
        // message means the log is not looked at, not that it must be empty.
        if (r.message) {
            EXPECT_NE(errors().find(r.message, before), std::string::npos) << errors().substr(before);
        }
    }
}

// The extra POLYGON: behind the end word makes the load fail once the design has been read. The
// dump then has to start at END_DESIGN:, so that whoever reads the log finds the fault just above
// that place. It goes to the engine log, not to the error log.
TEST_F(WldReader, AFailedLoadDumpsTheTextWhereReadingStopped) {
    ASSERT_EQ(load(design(main_module(square("a"))) + "POLYGON:\n"), -1);
    EXPECT_NE(engine_log().find("Error Dump (The bug is above this point):\n---------------------------------------\n"
                                "END_DESIGN:"),
              std::string::npos);
}

TEST_F(WldReader, CrLfAndLfGiveTheSameWorld) {
    std::string lf = design(main_module(square("a") + square("b", 2)));
    std::string crlf;
    // Puts a carriage return before each line feed. It has to be read as a blank: left on the end
    // of ROTATED: NO it would make another word, and the polygon would be dropped.
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    ASSERT_EQ(load(crlf), 0) << errors();
    const auto all = polygons();
    ASSERT_EQ(all.size(), 2u);
    for (const polygon *p : all) EXPECT_EQ(p->num_points, 4);
}

TEST_F(WldReader, TheLastByteIsRead) {
    std::string text = design(main_module(square("a")));
    // The end word now touches the end of the text, so it must be recognised without a blank or
    // line feed to close it.
    text.pop_back();  // no line feed after the end word
    ASSERT_EQ(load(text), 0) << errors();
}

// Follows modules from the text to the finished world: names are made unique, each OBJECT: turns
// into a placed copy of its module, and modules that served their purpose are removed.
TEST_F(WldReader, MainModulesAndPlacedModules) {
    // A second "main" gets a numbered name; the module placed twice becomes two groups.
    const std::string text = design(
        "BEGIN_MODULE: box\n" + square("lid", 1) + "END_MODULE: box\n" +
        main_module(square("floor") +
                    "\tOBJECT:\n\t\tMODULE_NAME: box\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n"
                    "\t\t\t10 0 0 1\n\tEND_OBJECT:\n"
                    "\tOBJECT:\n\t\tMODULE_NAME: box\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n"
                    "\t\t\t20 0 0 1\n\tEND_OBJECT:\n") +
        "BEGIN_MODULE: main\nEND_MODULE: main\n");
    ASSERT_EQ(load(text), 0) << errors();
    // Module names are compared without regard to case, so main collides with MAIN and is renamed.
    // The main module stays the first one.
    EXPECT_STREQ(world_lists.last_main_module_name, "main_2");
    ASSERT_NE(world_lists.main_module, nullptr);
    EXPECT_STREQ(world_lists.main_module->name, "MAIN");
    const auto all = polygons();
    // One floor and two lids, one for each placement of box. The polygon of the box module itself
    // is not counted besides its copies.
    ASSERT_EQ(all.size(), 3u);
    int lids = 0;
    for (const polygon *p : all) {
        if (std::string(p->name) != "lid") continue;
        ++lids;
        ASSERT_NE(p->group, nullptr);
        // The last row of the matrix is the shift. The copy's corners are stored already moved, so
        // a corner at x = 0 in the module stands at 10 or 20 in the world.
        EXPECT_TRUE(p->points->x == 10 || p->points->x == 20);
        // A placed polygon belongs to the main module, no longer to box. That matters because box
        // is removed, as the count below shows.
        EXPECT_EQ(p->module, world_lists.main_module);
    }
    EXPECT_EQ(lids, 2);
    // Only the main module stays.
    int modules = 0;
    for (const world_module *m = world_lists.modules; m; m = m->next) ++modules;
    EXPECT_EQ(modules, 1);
}

// A placement needs a module that exists and must not lead back to itself. Either fault fails the
// whole load and leaves no world loaded.
TEST_F(WldReader, PlacementsThatCannotBeResolved) {
    const std::string object_of = "\tOBJECT:\n\t\tMODULE_NAME: %s\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n"
                                  "\t\t\t0 0 1 0\n\t\t\t0 0 0 1\n\tEND_OBJECT:\n";
    // Works on a copy of the pattern, so it can be used again. The %s is replaced as plain text
    // and does not pass through printf.
    auto object = [&](const std::string &name) {
        std::string s = object_of;
        return s.replace(s.find("%s"), 2, name);
    };
    struct row {
        const char *what;
        std::string modules;
        const char *message;
    };
    // In the second row a places b and b places a, so expanding them would not end. In the last
    // row MAIN does not place the faulty module at all, yet the load is still refused: the check
    // covers modules outside the main one too.
    const row rows[] = {
        {"a missing module", main_module(object("nowhere")), "couldnt match object"},
        {"modules placing each other",
         "BEGIN_MODULE: a\n" + object("b") + "END_MODULE: a\nBEGIN_MODULE: b\n" + object("a") + "END_MODULE: b\n" +
             main_module(object("a")),
         "probably a circular defination"},
        {"a module placing itself", "BEGIN_MODULE: a\n" + object("a") + "END_MODULE: a\n" + main_module(""),
         "probably a circular defination"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const std::size_t before = errors().size();
        EXPECT_EQ(load(design(r.modules)), -1);
        EXPECT_NE(errors().find(r.message, before), std::string::npos) << errors().substr(before);
        EXPECT_EQ(world_status.loaded, 0);
    }
}

TEST_F(WldReader, IncludeFilesAreReadOnceAndFoundWithoutRegardToCase) {
    // The file is named Part_A.wld, while both includes ask for part_a.wld. The two parts include
    // each other, so without a record of the files already read the load would go round for ever.
    write_text(home.file("Part_A.wld"), design("INCLUDE_FILE: part_b.wld\nBEGIN_MODULE: a\nEND_MODULE: a\n"));
    write_text(home.file("part_b.wld"),
               design("INCLUDE_FILE: part_a.wld\nBEGIN_MODULE: b\n" + square("in_b") + "END_MODULE: b\n"));
    // The blanks and the comment behind the file name must not become part of the name that is
    // looked for.
    ASSERT_EQ(load(design("INCLUDE_FILE: part_a.wld   // a group\n" + main_module(square("top")))), 0) << errors();
    // The top file, part_a and part_b, each once (part_b names part_a again): two polygons.
    EXPECT_EQ(polygons().size(), 1u);  // the modules a and b are placed nowhere and go
    // An include that cannot be read fails the whole load, not just its own part.
    EXPECT_EQ(load(design("INCLUDE_FILE: missing.wld\n" + main_module(""))), -1);
    EXPECT_NE(errors().find("failed reading"), std::string::npos);
}

TEST_F(WldReader, AnIncludedFileIsFoundBesideADesignNamedByItsFullPath) {
    // As a save with a file per group leaves them: the design names its group file by its name
    // alone, in a folder other than the current one.
    std::filesystem::create_directory(home.file("saved"));
    // An included file may have an ending such as .001, and its text is read like that of a .wld
    // file.
    write_text(home.file("saved/walls.001"), design("BEGIN_MODULE: walls\n" + square("in_walls") + "END_MODULE: walls\n"));
    write_text(home.file("saved/walls.wld"),
               design("INCLUDE_FILE: walls.001   // walls\n" +
                      main_module("\tOBJECT:\n\t\tMODULE_NAME: walls\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n"
                                  "\t\t\t0 0 1 0\n\t\t\t0 0 0 1\n\tEND_OBJECT:\n")));
    // With neither form of missing folder is there a place to search but the path of the design,
    // so the group file has to be looked for beside it.
    for (const char *folder : {static_cast<const char *>(""), static_cast<const char *>(nullptr)}) {
        SCOPED_TRACE(folder ? "an empty folder" : "no folder");
        EXPECT_EQ(VORNIX_engine_load_world(home.file("saved/walls.wld").c_str(), folder, "bitmaps", editor_no_bitmaps), 0)
            << errors();
        ASSERT_EQ(polygons().size(), 1u);
        EXPECT_STREQ(polygons()[0]->name, "in_walls");
    }
}

TEST_F(WldReader, ANamedWorldFileIsFoundWithoutRegardToCase) {
    write_text(home.file("WORLD.WLD"), design(main_module(square("a"))));
    EXPECT_EQ(VORNIX_engine_load_world("world.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
    // The last ending decides: world.wld.bak counts as a bak file although .wld stands in its
    // name, and it is refused with a message naming that ending.
    EXPECT_EQ(VORNIX_engine_load_world("world.wld.bak", folder().c_str(), "bitmaps", editor_no_bitmaps), -1);
    EXPECT_NE(errors().find("unsupported file format ( *.bak )"), std::string::npos);
}

// Checks the colours, fog and light these lines set, that their order does not matter, and that a
// repeated line fails the load. The earlier loads of the test do not count as a repetition: the
// limit is one line of a kind per load.
TEST_F(WldReader, AtmosphereAndDefaultColourLines) {
    const std::string atmosphere = "ATMOSPHERE: 100 100 356 FOG: 0.0500  LIGHT: 2\n";
    const std::string colour = "DEFAULT_COLOR: 0 0 64\n";
    // The default colour has to win over the atmosphere's for the background in both orders, so an
    // atmosphere line that comes later must not overwrite it.
    for (const std::string &lines : {atmosphere + colour, colour + atmosphere}) {
        ASSERT_EQ(load(design(lines + main_module(""))), 0) << errors();
        EXPECT_EQ(render_settings.atmosphere_rgb[2], 100);  // low 8 bits
        EXPECT_EQ(render_settings.background_rgb[0], 0);
        EXPECT_EQ(render_settings.background_rgb[2], 64);
        EXPECT_EQ(render_settings.fog_value, 0.05);
        // The sign is turned round on reading: LIGHT: 2 is stored as -2.
        EXPECT_EQ(render_settings.brightness, -2);
    }
    // A light beyond the int range is held at its end, never wrapped round to another value.
    const std::pair<const char *, int> lights[] = {{"4294967298", -2147483647}, {"-4294967298", 2147483647},
                                                   {"-9223372036854775808", 2147483647}, {"-7", 7}};
    // 4294967298 is 2^32 + 2, so wrapping would make it 2 and store -2. Held at 2147483647 and
    // then negated, it gives -2147483647. The third value is the lowest 64-bit integer, whose
    // negation does not fit even in 64 bits.
    for (const auto &[light, brightness] : lights) {
        ASSERT_EQ(load(design(std::string("ATMOSPHERE: 1 2 3 FOG: 0 LIGHT: ") + light + "\n" + main_module(""))), 0) << light;
        EXPECT_EQ(render_settings.brightness, brightness) << light;
    }
    // The background was last set by loads of their own, so this also shows that the atmosphere's
    // colour is put there afresh.
    ASSERT_EQ(load(design(atmosphere + main_module(""))), 0);
    EXPECT_EQ(render_settings.background_rgb[0], 100);  // no default colour: the atmosphere's
    // Twice in one load, also in two files of the design, fails.
    EXPECT_EQ(load(design(atmosphere + atmosphere + main_module(""))), -1);
    EXPECT_NE(errors().find("two atmosphere declerations"), std::string::npos);
    // The repetition is noticed across files as well: one line comes from the included file, the
    // other from the design.
    write_text(home.file("more.wld"), design(atmosphere));
    EXPECT_EQ(load(design("INCLUDE_FILE: more.wld\n" + atmosphere + main_module(""))), -1);
    EXPECT_EQ(load(design(colour + colour + main_module(""))), -1);
}

// Reads two frames with lists of different form. A number behind a bitmap name is the transparent
// index of that name, and a name without a number gets 0. Animation names are compared without
// regard to case, which makes FIRE a repetition of fire.
TEST_F(WldReader, AnimationBlocks) {
    const std::string text = design(
        "ANIMATION: fire\n\tNUMBER_OF_FRAMES: 2\n\tTIMES: 10 20\n\tBACK: a 5 b\n\tSIDE: c d 7\n\tFRONT: e\n"
        "END_ANIMATION: fire\n"
        "ANIMATION: FIRE\n\tNUMBER_OF_FRAMES: 1\n\tTIMES: 99\n\tBACK: x\nEND_ANIMATION: FIRE\n" +
        main_module(square("a")));
    ASSERT_EQ(load(text), 0) << errors();
    ASSERT_NE(world_lists.animations, nullptr);
    const animation2d *a = world_lists.animations;
    EXPECT_EQ(a->next, nullptr);  // the second of the same name is skipped
    EXPECT_STREQ(a->name, "fire");
    EXPECT_EQ(a->part_of_last_world, 1);
    ASSERT_EQ(a->frame_count, 2);
    EXPECT_EQ(a->frame_times[1], 20);
    const frame_item *back = a->lists[LIST_BACK];
    ASSERT_TRUE(back && back->next);
    EXPECT_STREQ(back->bitmap_name, "a");
    EXPECT_EQ(back->transparent_index, 5);
    EXPECT_STREQ(back->next->bitmap_name, "b");
    EXPECT_EQ(back->next->transparent_index, 0);
    // In c d 7 the number belongs to d, the name just before it, and not to the list as a whole.
    EXPECT_EQ(a->lists[LIST_SIDE]->next->transparent_index, 7);
    // A short list ends at its line (it is padded once bitmaps are bound).
    ASSERT_NE(a->lists[LIST_FRONT], nullptr);
    // FRONT: gives one name for two frames. The count leaves padding out, so it holds whether or
    // not the list has been filled up to the number of frames.
    EXPECT_EQ(count_real_items(a->lists[LIST_FRONT]), 1);

    const std::size_t before = errors().size();
    // A second BACK: in one animation is not taken as a continuation of the first: it fails the
    // load.
    EXPECT_EQ(load(design("ANIMATION: w\n\tNUMBER_OF_FRAMES: 1\n\tTIMES: 1\n\tBACK: a\n\tBACK: b\n"
                          "END_ANIMATION: w\n" + main_module(""))),
              -1);
    EXPECT_NE(errors().find("The same list is used twice", before), std::string::npos);
}

// An animation made without frames is written with a count of 0 and no list: it reads back as an
// animation without frames, and the world with it opens. A negative count is still refused.
TEST_F(WldReader, AnAnimationWithoutFramesIsRead) {
    // TIMES: stands without numbers here, which agrees with a frame count of 0, and the item
    // behind it is already the end word.
    ASSERT_EQ(load(design("ANIMATION: empty\n\tNUMBER_OF_FRAMES: 0\n\tTIMES:\nEND_ANIMATION: empty\n" +
                          main_module(square("a")))),
              0)
        << errors();
    const animation2d *a = world_lists.animations;
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->name, "empty");
    EXPECT_EQ(a->frame_count, 0);
    // A list that was not given stays null. Code that walks the lists of such an animation has to
    // allow for that.
    for (const frame_item *list : a->lists) EXPECT_EQ(list, nullptr);
    EXPECT_EQ(load(design("ANIMATION: w\n\tNUMBER_OF_FRAMES: -1\n\tTIMES:\nEND_ANIMATION: w\n" + main_module(""))), -1);
    EXPECT_NE(errors().find("read_animation: faild to read number_of_frames"), std::string::npos);
}

}  // namespace

namespace {

// The polygons a load drops are listed for its caller by the module they were read for, and the
// next load (or added world) starts a new list.
TEST_F(WldReader, DroppedPolygonsAreListedForTheCallerUntilTheNextLoad) {
    // Its second corner line holds a word instead of numbers, so the polygon fails while its
    // corners are being read.
    const std::string broken = "\tPOLYGON: broken\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                               "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n\t\t\t0 0 0\n\t\t\tx\n\t\t\t0 1 0\n";
    const std::string same = "\tPOLYGON: same\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                             "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n"
                             "\t\t\t1 1 1\n\t\t\t1 1 1\n\t\t\t1 1 1\n";
    // The block stops after TRANSPARENT:, and another polygon follows it in the module. The
    // missing items must not be taken from that neighbour, which has to survive as a polygon of
    // its own.
    const std::string nameless = "\tPOLYGON:\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n";
    const std::string placed = "\tOBJECT:\n\t\tMODULE_NAME: box\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n"
                               "\t\t\t0 0 1 0\n\t\t\t0 0 0 1\n\tEND_OBJECT:\n";
    const std::string damaged = design("BEGIN_MODULE: box\n" + square("a") + broken + same + "END_MODULE: box\n" +
                                       main_module(placed + nameless + square("b")));
    ASSERT_EQ(load(damaged), 0) << errors();
    // The survivors are a, through the placement of box, and b of the main module.
    EXPECT_EQ(polygons().size(), 2u);
    // One line for each dropped polygon: module, tab, name, in the order of reading. A polygon
    // without a name leaves the part behind the tab empty. Those of box are listed under box, the
    // module they were written in, and not under MAIN, which places it.
    EXPECT_STREQ(VORNIX_engine_get_refused_polygons(), "box\tbroken\nbox\tsame\nMAIN\t\n");

    ASSERT_EQ(load(design(main_module(square("a")))), 0);
    // After a load that drops nothing the result is an empty string, not null and not the list of
    // the load before.
    EXPECT_STREQ(VORNIX_engine_get_refused_polygons(), "");

    write_text(home.file("damaged.wld"), damaged);
    const double at[3] = {0, 0, 0};
    // Adding a world reports its result as a handle, so 0 means failure here, unlike the load. The
    // dropped polygons are listed in the same way.
    ASSERT_NE(VORNIX_engine_add_world("damaged.wld", folder().c_str(), "bitmaps", at), 0u);
    EXPECT_STREQ(VORNIX_engine_get_refused_polygons(), "box\tbroken\nbox\tsame\nMAIN\t\n");
}

}  // namespace
