// Writing text world files: the text of a polygon, round trips and the files of a save.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/groups/group.h"
#include "life/world_dispatch.h"
#include "formats/animations/animation2d.h"
#include "engine/formats/wld/wld_test_world.h"

namespace {

using namespace wldtest;

// Saves the loaded world and hands back the text. The root is looked up anew at each save, because
// a load in between replaces the groups; it is null when the world has no group of that name.
class WldWriter : public wld_world {
protected:
    // The root group the editor saves: the world group when the world has one.
    static group *root() { return group_find_using_name(world_lists.groups, "the_world"); }
    // A failed save is recorded but does not stop the test, and the text is read in any case. With
    // 0x20 in the flags the result is the top file alone; the numbered files have to be read
    // separately.
    std::string save(const std::string &name, int flags = 0x1000) {
        EXPECT_EQ(engine_save(home.file(name).c_str(), root(), flags), 0) << errors();
        return vxtest::read_file(home.file(name));
    }
};

// Coordinates exact in binary, so that recomputed group centres do not round them.
const std::string nested_world = design(
    "ANIMATION: fire\n\tNUMBER_OF_FRAMES: 3\n\tTIMES: 10 20 30\n\tFRONT: f1.bmp 4 f2.bmp\n"
    "\tBACK: b1.bmp b2.bmp b3.bmp -1\nEND_ANIMATION: fire\n"
    "BEGIN_MODULE: wheel\n" + square("rim", 0.5) + "END_MODULE: wheel\n" + "BEGIN_MODULE: cart\n" +
    square("bed", 0.25, "wood.bmp SECOND dirt.bmp") + placement("wheel", 2) + placement("wheel", -2) +
    "END_MODULE: cart\n" +
    main_module(square("floor") + square("\"two words\"", 1) + placement("cart", 8) +
                "\tPOLYGON: lamp\n\t\tORIENTATION: FRONT\n\t\tRELEASE_SAVE: NO\n\t\tCOLOR: 1 2 3\n"
                "\t\tBITMAP: ANIMATION fire\n\t\tTRANSPARENT: 4  control_glass\n\t\tROTATED: YES\n"
                "\t\tLIGHT_DIMINUTION: 3\n\t\tNUM_OF_POINTS: 3\n"
                "\t\t\t0 0 5 0 0 37.3 RGB: 1 2 3 ALPHA: 4 FOG: 5 N: 0 127 0\n\t\t\t1 0 5 1 0 250\n"
                "\t\t\t0 1 5 0 1 0\n"));

// What a round trip must keep of one polygon. The order uses name, group and number of points,
// enough to line up two lists; equality compares the other fields too but leaves out the group, so
// a polygon that comes back under another group name still counts as equal.
struct polygon_summary {
    std::string name, bitmap, second;
    int rgb[3], translucent, transparent, rotated, release_save, orientation, animated, points;
    std::string group;
    bool operator<(const polygon_summary &o) const {
        return std::tie(name, group, points) < std::tie(o.name, o.group, o.points);
    }
    bool operator==(const polygon_summary &o) const {
        return name == o.name && bitmap == o.bitmap && second == o.second && rgb[0] == o.rgb[0] &&
               rgb[1] == o.rgb[1] && rgb[2] == o.rgb[2] && translucent == o.translucent &&
               transparent == o.transparent && rotated == o.rotated && release_save == o.release_save &&
               orientation == o.orientation && animated == o.animated && points == o.points;
    }
};

// Copies the strings out of the polygons, so a summary stays usable after the next load has
// replaced the world. Null names become empty strings, and sorting makes the result independent of
// the order in which the polygons are walked.
std::vector<polygon_summary> summary() {
    std::vector<polygon_summary> all;
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
        polygon_summary s{p->name ? p->name : "",
                          p->bitmap_name ? p->bitmap_name : "",
                          p->rare().second_bitmap_name ? p->rare().second_bitmap_name : "",
                          {p->rgb[0], p->rgb[1], p->rgb[2]},
                          p->translucent,
                          p->transparent_index,
                          p->rotated,
                          p->rare().release_save,
                          p->rare().orientation,
                          p->has_animation,
                          p->num_points,
                          p->group && p->group->name ? p->group->name : ""};
        all.push_back(s);
    }
    std::sort(all.begin(), all.end());
    return all;
}

// Two checks that complement each other: the summaries show that the reader gets back what the
// writer was given, and the equal texts show that nothing outside the summary, such as coordinates
// or brightness, shifts between one save and the next.
TEST_F(WldWriter, ARoundTripKeepsTheWorldAndASecondSaveTheText) {
    ASSERT_EQ(load(nested_world), 0) << errors();
    const auto first = summary();
    ASSERT_EQ(first.size(), 6u);  // floor, two words, lamp, bed, two rims
    const std::string a = save("a.wld");
    ASSERT_EQ(VORNIX_engine_load_world("a.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
    EXPECT_EQ(summary(), first);
    ASSERT_NE(world_lists.animations, nullptr);
    EXPECT_EQ(world_lists.animations->frame_times[2], 30);
    const std::string b = save("b.wld");
    EXPECT_EQ(a, b);
    // Every line ends in one CR LF.
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The two conditions together rule out a lone LF, a lone CR and a doubled CR: an LF needs
        // a CR before it, and a CR needs an LF after it.
        if (a[i] == '\n') {
            ASSERT_TRUE(i > 0 && a[i - 1] == '\r') << i;
        }
        if (a[i] == '\r') {
            ASSERT_TRUE(i + 1 < a.size() && a[i + 1] == '\n') << i;
        }
    }
    EXPECT_NE(a.find("\tPOLYGON: \"two words\"\r\n"), std::string::npos);
    EXPECT_NE(a.find("\t\tBITMAP: ANIMATION fire\r\n"), std::string::npos);
    // The source spells this word in lower case; the writer has its own fixed spelling.
    EXPECT_NE(a.find("\t\tTRANSPARENT: 4  CONTROL_GLASS\r\n"), std::string::npos);
    EXPECT_NE(a.find("\t\tORIENTATION: FRONT\r\n\t\tRELEASE_SAVE: NO\r\n"), std::string::npos);
    EXPECT_NE(a.find("ALPHA: 4  FOG: 5 N: 0 127 0\t\r\n"), std::string::npos);
    EXPECT_NE(a.find("BITMAP: wood.bmp SECOND dirt.bmp\r\n"), std::string::npos);
    // BACK comes before FRONT here although the source has them the other way round, while the
    // numbers between and after the bitmap names return to their places.
    EXPECT_NE(a.find("ANIMATION: fire\r\n\tNUMBER_OF_FRAMES: 3\r\n\tTIMES: 10 20 30\r\n"
                     "\tBACK:        b1.bmp\t b2.bmp\t b3.bmp\t -1\r\n\tFRONT:       f1.bmp\t 4 f2.bmp\t\r\n"
                     "END_ANIMATION: fire\r\n"),
              std::string::npos)
        << a;
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix.
    EXPECT_EQ(a.rfind("// This file was created by vornix Graphics Engine\r\n", 0), 0u);
    // The closing text is 19 characters long: two line ends of 2, the 11 of END_DESIGN: and two
    // more line ends. The last match being 19 from the end means that nothing follows it.
    EXPECT_EQ(a.size() - a.rfind("\r\n\r\nEND_DESIGN:\r\n\r\n"), 19u);
}

// The u values -2.25, 0.5 and 1 all get 3 added, the smallest whole number that makes the lowest
// one non-negative, and become 0.75, 3.5 and 4. Shifting every point by the same amount keeps the
// differences between them, and so the mapping of a repeating texture. The v values have no
// negative among them and stay as they are.
TEST_F(WldWriter, NegativeTextureCoordinatesAreShiftedByWholeNumbers) {
    ASSERT_EQ(load(design(main_module("\tPOLYGON: t\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: b.bmp\n\t\tTRANSPARENT: -1\n"
                                      "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n"
                                      "\t\t\t0 0 0 -2.25 0 100\n\t\t\t1 0 0 0.5 0 100\n\t\t\t0 1 0 1 1 100\n"))),
              0)
        << errors();
    const std::string text = save("t.wld");
    EXPECT_NE(text.find(" 0\t 0\t 0\t 0.75\t 0\t 100\t"), std::string::npos) << text;
    EXPECT_NE(text.find(" 1\t 0\t 0\t 3.5\t 0\t 100\t"), std::string::npos) << text;
    EXPECT_NE(text.find(" 0\t 1\t 0\t 4\t 1\t 100\t"), std::string::npos) << text;
}

// The source brightnesses are 13.37, 110.47 and 207.57, with a fractional light diminution, so
// that conversion has something to round. The first save may differ from the source; from then on
// each load and save must reproduce the text, or a world would drift a little every time it is
// edited.
TEST_F(WldWriter, BrightnessTextStaysTheSameFromSaveToSave) {
    std::string points;
    // The comparisons yield 0 or 1 and place the points at (0, 0), (1, 0) and (0, 1), a proper
    // triangle.
    for (int i = 0; i < 3; ++i) points += "\t\t\t" + std::to_string(i == 1) + " " + std::to_string(i == 2) +
                                          " 0 0 0 " + std::to_string(13.37 + 97.1 * i) + "\n";
    ASSERT_EQ(load(design(main_module("\tPOLYGON: t\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                                      "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0.7\n\t\tNUM_OF_POINTS: 3\n" +
                                      points))),
              0);
    std::string text = save("t.wld");
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(VORNIX_engine_load_world("t.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0);
        const std::string again = save("t.wld");
        EXPECT_EQ(again, text);
        text = again;
    }
}

TEST_F(WldWriter, MultipleFilesAreJoinedByIncludeLines) {
    ASSERT_EQ(load(nested_world), 0) << errors();
    // The same world as in the round trip test, with one file for each group below the root. The
    // number takes the place of the extension, so m.wld is joined by m.001 and its successors.
    const std::string top = save("m.wld", 0x1000 | 0x20);
    const auto first = summary();
    // Pre-order numbers: cart 1, its wheels 2 and 3.
    EXPECT_NE(top.find("INCLUDE_FILE: m.001   // "), std::string::npos) << top;
    const std::string cart = vxtest::read_file(home.file("m.001"));
    // The wheel is one module in the source but is placed twice, and each placement is a group
    // with a file of its own. The cart includes them itself, so the includes are nested as the
    // groups are.
    EXPECT_NE(cart.find("INCLUDE_FILE: m.002"), std::string::npos) << cart;
    EXPECT_NE(cart.find("INCLUDE_FILE: m.003"), std::string::npos) << cart;
    // An included file is a complete design, with the same opening as a top file.
    EXPECT_NE(cart.find("BEGIN_DESIGN:"), std::string::npos);
    EXPECT_TRUE(vxtest::file_exists(home.file("m.003")));
    EXPECT_FALSE(vxtest::file_exists(home.file("m.004")));
    ASSERT_EQ(VORNIX_engine_load_world("m.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
    EXPECT_EQ(summary(), first);
}

// A game names its levels folder when it loads a world. A set saved one file per group through a
// link (l/m.wld names ../t/m.wld) lies beside the file the link names, and loads so all the same:
// an include file that is not in the folder given is looked for beside that file.
TEST_F(WldWriter, ASetSavedThroughALinkLoadsWithTheFolderOfTheLink) {
    ASSERT_EQ(load(nested_world), 0) << errors();
    const auto first = summary();
    std::filesystem::create_directories(home.file("l"));
    std::filesystem::create_directories(home.file("t"));
    // The link's target is relative to the folder l and does not exist yet, so the save has to
    // follow a link that leads nowhere and create the file at its far end.
    std::filesystem::create_symlink("../t/m.wld", home.file("l/m.wld"));
    save("l/m.wld", 0x1000 | 0x20);
    // The numbered files go where the real file is. Had they been put beside the link, the load
    // below would find them in the given folder and the second place to look would go untested.
    ASSERT_TRUE(vxtest::file_exists(home.file("t/m.001")));
    ASSERT_FALSE(vxtest::file_exists(home.file("l/m.001")));
    const std::string levels = home.file("l");
    ASSERT_EQ(VORNIX_engine_load_world("m.wld", levels.c_str(), (levels + "/bitmaps").c_str(), editor_no_bitmaps), 0)
        << errors();
    EXPECT_EQ(summary(), first);
}

// The lines that open modules, in the order of the text.
std::vector<std::string> module_lines(const std::string &text) {
    std::vector<std::string> lines;
    // Each search starts one past the previous match, and each line is cut before its CR, so the
    // results compare with plain strings.
    for (std::size_t at = text.find("BEGIN_MODULE:"); at != std::string::npos; at = text.find("BEGIN_MODULE:", at + 1))
        lines.push_back(text.substr(at, text.find('\r', at) - at));
    return lines;
}

// A one-file save writes each module as soon as it is made, then the modules of its sub-groups:
// depth first, each group's sub-groups by name, as the file numbers of a save into many files go.
TEST_F(WldWriter, ModulesFollowDepthFirstInOneFile) {
    // The source defines leaf, branch, twig and places twig before branch, so neither order can
    // produce the expected one by chance. Branch precedes twig by name, and leaf, being inside
    // branch, comes before twig as well.
    ASSERT_EQ(load(design("BEGIN_MODULE: leaf\n" + square("l", 0.5) + "END_MODULE: leaf\n" +
                          "BEGIN_MODULE: branch\n" + square("b", 0.25) + placement("leaf", 2) +
                          "END_MODULE: branch\n" + "BEGIN_MODULE: twig\n" + square("t", 0.75) + "END_MODULE: twig\n" +
                          main_module(square("floor") + placement("twig", -4) + placement("branch", 8)))),
              0)
        << errors();
    const std::string text = save("a.wld");
    const std::vector<std::string> modules = module_lines(text);
    EXPECT_EQ(modules, (std::vector<std::string>{"BEGIN_MODULE: main", "BEGIN_MODULE: branch", "BEGIN_MODULE: leaf",
                                                 "BEGIN_MODULE: twig"}))
        << text;
    // Each module ends before the next begins: none is cut by another.
    std::size_t from = 0;
    for (const std::string &line : modules) {
        const std::size_t begin = text.find(line, from);
        const std::size_t end = text.find("END_MODULE:", begin);
        // For the last module there is no further BEGIN_MODULE:, and the search gives npos, the
        // largest value, so any end that is found passes. A missing end gives npos too and fails,
        // since it is not less than itself.
        EXPECT_LT(end, text.find("BEGIN_MODULE:", begin + 1)) << line;
        from = end;
    }
    ASSERT_EQ(VORNIX_engine_load_world("a.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
    EXPECT_EQ(save("b.wld"), text);
}

// The name differs from that of the top module only by case and quotes. The quotes must survive
// the save, for they are what sets the group's module apart in the text; two polygons after the
// reload show that neither module took the place of the other.
TEST_F(WldWriter, AGroupCalledMainStaysAGroup) {
    ASSERT_EQ(load(design("BEGIN_MODULE: \"Main\"\n" + square("inner", 1) + "END_MODULE: \"Main\"\n" +
                          main_module(square("outer") + placement("\"Main\"", 4)))),
              0)
        << errors();
    const std::string a = save("a.wld");
    EXPECT_NE(a.find("BEGIN_MODULE: \"Main\""), std::string::npos) << a;
    ASSERT_EQ(VORNIX_engine_load_world("a.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
    const auto all = summary();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(save("b.wld"), a);
}

TEST_F(WldWriter, TheCallersSpellingIsKept) {
    ASSERT_EQ(load(design(main_module(square("a")))), 0);
    // The upper-case extension must still be recognised as the text format, without the name being
    // changed to lower case on disk.
    save("Up.WLD", 0x1000 | 0x20);
    EXPECT_TRUE(vxtest::file_exists(home.file("Up.WLD")));
}

// Three causes, each giving -1: a folder that does not exist, an extension no writer handles, and
// no extension at all. The log line checked at the end belongs to the second.
TEST_F(WldWriter, SavesThatCannotBeMadeFail) {
    ASSERT_EQ(load(design(main_module(square("a")))), 0);
    EXPECT_EQ(engine_save(home.file("nowhere/x.wld").c_str(), root(), 0x1000), -1);
    EXPECT_EQ(engine_save(home.file("x.txt").c_str(), root(), 0x1000), -1);
    EXPECT_EQ(engine_save(home.file("x").c_str(), root(), 0x1000), -1);
    EXPECT_NE(engine_log().find("\t\the unsupported format extension is:  txt .\n"), std::string::npos);
}

// Mirroring changes the u values in the polygon, and the mirrored mark tells the writer to undo
// this in the text. Without that, a polygon saved while mirrored would be stored with its bitmap
// reversed.
TEST_F(WldWriter, AMirroredBitmapIsWrittenAsBeforeMirroring) {
    ASSERT_EQ(load(design(main_module("\tPOLYGON: t\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: b.bmp\n\t\tTRANSPARENT: -1\n"
                                      "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n"
                                      "\t\t\t0 0 0 0 0 100\n\t\t\t1 0 0 1 0 100\n\t\t\t0 1 0 0.5 1 100\n"))),
              0)
        << errors();
    const std::string plain = save("a.wld");
    polygon *p = polygons().at(0);
    // The view mirrors it: u 0, 1, 0.5 become 1, 0, 0.5.
    polygon_mirror_horizontal_bitmap(p);
    // The test sets the mark by hand after the call, so that values and mark agree when the writer
    // sees them.
    p->set_rare(&polygon_rare::mirrored, 1);
    const double u_after = p->points->u;
    EXPECT_EQ(save("b.wld"), plain);
    // The writer may only undo the mirroring for the text: after the save the first point still
    // has its mirrored u of 1 and the mark is still set, otherwise saving would alter what the
    // editor shows.
    EXPECT_EQ(p->points->u, u_after) << "the polygon keeps its mirrored values";
    EXPECT_EQ(p->rare().mirrored, 1);
}

}  // namespace
