/*
 * Drives the loading, creating and unloading of worlds through `worlds`, then checks what each
 * step leaves behind: the loaded flag, the root group, the world size, the viewport cameras, the
 * caption, the message boxes and the error log. Many cases write a small text world into the
 * fixture's folder, load it and compare the engine's state with what was written. A world with
 * unreadable polygons or pictures still loads, and its losses must be told in one box and listed
 * in the log. Tests that count boxes clear the recorded ones just before the load they examine.
 * One plain TEST checks the refusal texts on their own, without a world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "editor/support/viewports_fixture.h"
#include "support/bmp8_file.h"
#include "engine/engine_facade.h"
#include "engine/world_calls.h"
#include "files/load_refusals.h"
#include "locale/locale_resources.h"
#include "vxplatform/text_bounds.h"

namespace braxel {
namespace {

// Adds a writer of small text worlds to the viewport fixture, so a test can choose the extents it
// wants measured or use the text as a base to damage.
class WorldLifeTest : public test::ViewportsTest {
protected:
    // A world of one group "box" holding a box of the given extents, at the origin corner.
    std::string box_world(double sx, double sy, double sz, bool disabled = false) {
        // The header promises four points, so exactly four point lines must follow each copy of
        // it.
        std::string quad = "\tPOLYGON: q\n\t\tCOLOR: 10 20 30\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                           "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n";
        auto n = [](double v) { return std::to_string(v); };
        // Two quads are enough to span the box: this one lies in the plane z = 0 and reaches sx
        // and sy, the next lies in y = 0 and reaches sx and sz. A world from here therefore holds
        // two polygons, a number later tests count on.
        std::string bottom = quad + "\t\t\t0 0 0 0 0 100\n\t\t\t" + n(sx) + " 0 0 1 0 100\n\t\t\t" + n(sx) + " " +
                             n(sy) + " 0 1 1 100\n\t\t\t0 " + n(sy) + " 0 0 1 100\n";
        std::string side = quad + "\t\t\t0 0 0 0 0 100\n\t\t\t0 0 " + n(sz) + " 1 0 100\n\t\t\t" + n(sx) + " 0 " +
                           n(sz) + " 1 1 100\n\t\t\t" + n(sx) + " 0 0 0 1 100\n";
        // The module is defined first and then placed in MAIN by an identity matrix, so the
        // extents in the world equal the numbers passed in.
        std::string text = "BEGIN_DESIGN:\nBEGIN_MODULE: box\n" + bottom + side +
                           "END_MODULE: box\nBEGIN_MODULE: MAIN\n\tOBJECT:\n\t\tMODULE_NAME: box\n\t\tMATRIX:\n"
                           "\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t0 0 0 1\n\tEND_OBJECT:\n"
                           "END_MODULE: MAIN\nEND_DESIGN:\n";
        std::string path = dir.file(disabled ? "off.wld" : "box.wld");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a caller can load it.
        std::ofstream(path) << text;
        (void)disabled;
        return path;
    }
};

// The cases run one after another in the same fixture, so each start also replaces the world the
// previous case left open.
TEST_F(WorldLifeTest, WorldSizeOfEachKindOfWorld) {
    struct Case {
        const char *what;
        // Must return void, because ASSERT_TRUE inside a lambda leaves just that lambda. After
        // such a failure the loop still goes on to its own checks.
        std::function<void()> start;
        // The expected size is the longest side of what can be measured: extents of 300, 50 and 20
        // give 300. With nothing to measure it is 10000.
        double size;
    } cases[] = {
        {"a new world", [&] { worlds->NewWorld(true); }, 1000},
        {"a world whose root holds no polygon", [&] { ASSERT_TRUE(worlds->LoadWorld(fixture("empty.wld"))); }, 10000},
        {"a box 300 wide, 50 deep, 20 high", [&] { ASSERT_TRUE(worlds->LoadWorld(box_world(300, 50, 20))); }, 300},
        {"all polygons disabled",
         [&] {
             ASSERT_TRUE(worlds->LoadWorld(box_world(300, 50, 20)));
             engine::group_disable(engine::group_by_name("box"), 1);
             // The load stored 300 while the polygons were still enabled. Disabling them
             // afterwards needs a new measurement, stored by hand, before the loop reads the size.
             views.Env.WorldSize = worlds->GetWorldSize();
         },
         10000},
        {"a flat point of a world",
         [&] {
             // All eight points fall on the origin, so the extent is zero; the expected size is
             // the 10000 of an empty world, not 0.
             ASSERT_TRUE(worlds->LoadWorld(box_world(0, 0, 0)));
         },
         10000},
    };
    for (const Case &c : cases) {
        c.start();
        EXPECT_EQ(views.Env.WorldSize, c.size) << c.what;
        EXPECT_TRUE(world.WorldLoaded) << c.what;
    }
}

TEST_F(WorldLifeTest, EachWorldGetsFourViewportCamerasThatAreNeverSaved) {
    ASSERT_TRUE(worlds->LoadWorld(fixture("views.wld")));
    struct Case {
        int viewport;
        const char *name;
    } cases[] = {{0, "camera0"}, {2, "camera1"}, {3, "camera2"}, {1, "camera3"}};
    // The cameras are not numbered like their viewports: viewport 1 holds camera3, while viewports
    // 2 and 3 hold camera1 and camera2. Code that finds a camera by its name must keep this
    // mapping.
    for (const Case &c : cases) {
        std::uint32_t cam = views.ViewportCams[static_cast<std::size_t>(c.viewport)].lngSceneCamera;
        EXPECT_EQ(engine::entity_name(cam), c.name);
        EXPECT_EQ(engine::camera_save_flag(cam), 0) << c.name;
    }
    // Besides them the world's own cameras, all saved with it.
    int unsaved = 0;
    // A handle of 0 ends the engine's list. A flag of 0 is counted and anything else must be
    // exactly 1, so no third value slips through.
    for (std::uint32_t cam = engine::camera_first(); cam; cam = engine::camera_next(cam)) {
        if (engine::camera_save_flag(cam) == 0) ++unsaved;
        else EXPECT_EQ(engine::camera_save_flag(cam), 1);
    }
    EXPECT_EQ(unsaved, 4);
    // Every fatherless group now hangs under the root.
    std::uint32_t root = engine::group_by_name("the_world");
    EXPECT_EQ(world.RootGroup, root);
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) {
        // The root is left out because it cannot be its own father; the braces keep the macro's
        // hidden if and else apart from this if.
        if (g != root) { EXPECT_EQ(engine::group_father(g), root); }
    }
    EXPECT_EQ(world.CurrentWorldFile, fixture("views.wld"));
    EXPECT_EQ(view.caption, app_locale().AppTitle + " [" + fixture("views.wld") + "]");
    // Reset Views ran: viewport 2 focused, the default captions.
    EXPECT_EQ(views.PicBoxFocused, 2);
    EXPECT_EQ(vv.labels, (std::array<std::string, 4>{"Top", "Front", "Perspective", "Right"}));
    EXPECT_GE(menu_updates, 1);
}

// Polygons the engine could not read are told: one box with their count per group, and the error
// log naming each; a world read whole says nothing.
TEST_F(WorldLifeTest, PolygonsTheEngineRefusedAreToldInABoxAndNamedInTheLog) {
    std::string text = test::read_text(box_world(300, 50, 20));
    // Three points are announced but the second line holds a letter instead of coordinates, which
    // makes the engine refuse the polygon.
    const std::string broken = "\tPOLYGON: lid\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                               "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n\t\t\t0 0 0\n\t\t\tx\n"
                               "\t\t\t0 1 0\n";
    // Inserted before the module's end, so both broken polygons belong to group box, after its two
    // good quads. That gives two polygons read and a refusal count of "box: 2".
    text.insert(text.find("END_MODULE: box"), broken + broken);
    const std::string damaged = dir.file("damaged.wld");
    std::ofstream(damaged) << text;

    boxes->clear();
    // The whole world must be loaded first: the log is searched for "not read" here, before the
    // damaged load writes those words into it.
    ASSERT_TRUE(worlds->LoadWorld(box_world(300, 50, 20)));
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_EQ(log_text().find("not read"), std::string::npos);

    ASSERT_TRUE(worlds->LoadWorld(damaged));
    EXPECT_EQ(engine::number_of_polygons(world.RootGroup), 2);
    // An ASSERT, since the next line indexes the first box and must not run on an empty list.
    ASSERT_EQ(boxes->boxes().size(), 1u);
    const std::string shown = boxes->boxes()[0].text;
    // Searching backwards from position 0 can match only at the start, so this is a test for how
    // the text begins.
    EXPECT_EQ(shown.rfind("2 polygons of " + damaged + " could not be read", 0), 0u) << shown;
    EXPECT_NE(shown.find("\nbox: 2\n"), std::string::npos) << shown;
    const std::string logged = log_text();
    // Both polygons are called lid and both are listed; equal names are not merged in the log,
    // while the box merges them into a count.
    EXPECT_NE(logged.find("Polygons not read from " + damaged + ":\r\n\tgroup box, polygon lid\r\n\tgroup box, polygon lid\r\n"),
              std::string::npos)
        << logged;
}

// Pictures that cannot be read, each shown by a polygon of the world beside one that can: the world
// opens with all its polygons, and one box names each picture left out with why (a damaged JPEG
// no box of its own); the error log names each by its whole path.
TEST_F(WorldLifeTest, PicturesThatCannotBeReadAreNamedWithWhyInTheLoadsOneBox) {
    // The pictures lie in a bitmaps folder beside the world file, and the polygons name them
    // without an extension.
    const std::string bitmaps = dir.file("bitmaps");
    std::filesystem::create_directories(bitmaps);
    const auto good_bmp = [](const std::string &path) {
        return vxtest::write_bmp8(path, 4, 4, {0x0000FF, 0x00FF00}, [](int x, int y) { return (x + y) % 2; });
    };
    // A picture's bytes changed: `at` the offset, the little-endian 32-bit value put there.
    const auto with_field = [&](const std::string &path, std::size_t at, std::uint32_t value) {
        if (!good_bmp(path)) return false;
        std::string bytes = test::read_text(path);
        // Lowest byte first, whatever the byte order of the machine: 0x80000000 is stored as 00 00
        // 00 80.
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
        std::ofstream(path, std::ios::binary) << bytes;
        return true;
    };
    struct Picture {
        const char *file;
        std::function<bool(const std::string &)> make;
        const char *why;
    };
    // Each entry makes its own damaged file and gives the reason the box and the log must both
    // show. Reasons may repeat, so the checks pair each one with its file name.
    const Picture pictures[] = {
        {"GRASS.bmp",
         [&](const std::string &path) { return with_field(path, 18, 60000) && with_field(path, 22, 60000); },
         "BMP pixel data is truncated"},
        {"TALL.bmp", [&](const std::string &path) { return with_field(path, 22, 0x80000000u); }, "bad BMP dimensions"},
        {"BRICK.bmp",
         [&](const std::string &path) {
             // The pixel values run from 0 to 31, well inside the 256 colours. Cutting the file to
             // 100 bytes keeps the 54 bytes of BMP headers but cannot hold the 1024 pixels they
             // promise, so the failure comes from the data and not from the header.
             std::vector<std::int32_t> palette(256, 0x808080);
             if (!vxtest::write_bmp8(path, 32, 32, palette, [](int x, int) { return x; })) return false;
             std::filesystem::resize_file(path, 100);
             return true;
         },
         "BMP pixel data is truncated"},
        {"PHOTO.jpg",
         [&](const std::string &path) {
             std::filesystem::copy_file(std::string(VX_FIXTURES_DIR) + "/pictures/photo_corrupt.jpg", path);
             return true;
         },
         "Bogus Huffman table definition"},
    };
    std::string quads;
    // Each quad gets its own height and a name made from it, such as q3 at z = 3, so no two
    // polygons coincide.
    auto quad = [&](const std::string &bitmap, int z) {
        const std::string zs = std::to_string(z);
        quads += "\tPOLYGON: q" + zs + "\n\t\tCOLOR: 10 20 30\n\t\tBITMAP: " + bitmap +
                 "\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
                 "\t\t\t0 0 " + zs + " 0 0 100\n\t\t\t1 0 " + zs + " 1 0 100\n\t\t\t1 1 " + zs +
                 " 1 1 100\n\t\t\t0 1 " + zs + " 0 1 100\n";
    };
    ASSERT_TRUE(good_bmp(bitmaps + "/GOOD.bmp"));
    quad("GOOD", 0);
    int z = 1;
    for (const Picture &picture : pictures) {
        ASSERT_TRUE(picture.make(bitmaps + "/" + picture.file)) << picture.file;
        quad(std::filesystem::path(picture.file).stem().string(), z++);
    }
    const std::string file = dir.file("pictures.wld");
    std::ofstream(file) << "BEGIN_DESIGN:\nBEGIN_MODULE: MAIN\n" + quads + "END_MODULE: MAIN\nEND_DESIGN:\n";

    boxes->clear();
    ASSERT_TRUE(worlds->LoadWorld(file));
    EXPECT_TRUE(world.WorldLoaded);
    // The readable picture's quad plus one for each of the four damaged pictures: losing a picture
    // must not lose its polygon.
    EXPECT_EQ(engine::number_of_polygons(world.RootGroup), 5);
    // Gathered for the failure message, so that a wrong number of boxes shows what they said.
    std::string every_box;
    for (const auto &box : boxes->boxes()) every_box += box.text + "\n--\n";
    ASSERT_EQ(boxes->boxes().size(), 1u) << every_box;
    const std::string shown = boxes->boxes()[0].text;
    EXPECT_EQ(shown.rfind("4 pictures of " + file + " could not be read and are not shown:\n\n", 0), 0u) << shown;
    EXPECT_EQ(shown.find("GOOD"), std::string::npos) << shown;
    const std::string logged = log_text();
    for (const Picture &picture : pictures) {
        SCOPED_TRACE(picture.file);
        // The leading line break pins the bare file name to the start of a line; a whole path
        // there would not match.
        EXPECT_NE(shown.find(std::string("\n") + picture.file + ": " + picture.why), std::string::npos) << shown;
        EXPECT_NE(logged.find("\t" + bitmaps + "/" + picture.file + ": " + picture.why + "\r\n"), std::string::npos)
            << logged;
    }
}

// The characters of each line of a text (a UTF-8 sequence one character).
std::vector<std::size_t> line_widths(const std::string &text) {
    // Starts with one open line, so a text with n line breaks gives n + 1 widths and an empty text
    // gives a single 0.
    std::vector<std::size_t> widths{0};
    for (char c : text) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the three
        // bytes of an ellipsis add one to the width.
        if (c == '\n') widths.push_back(0);
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++widths.back();
    }
    return widths;
}

// 20,000 refused polygons in 2,000 groups, the first named by 200,000 characters: the box names
// ten groups, each on a line of bounded width, and counts the rest; the log names every polygon.
TEST_F(WorldLifeTest, ThousandsOfRefusedPolygonsMakeABoxTheSizeOfAScreen) {
    const std::string broken = "\tPOLYGON: lid\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                               "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n\t\t\t0 0 0\n\t\t\tx\n"
                               "\t\t\t0 1 0\n";
    const std::string long_name(200000, 'n');
    std::vector<std::pair<std::string, int>> groups{{long_name, 10}};
    // One long-named group and 1,999 short ones, each with ten broken polygons, make the 20,000.
    for (int g = 1; g < 2000; ++g) groups.push_back({"g" + std::to_string(g), 10});
    std::string modules, objects;
    for (const auto &[name, count] : groups) {
        modules += "BEGIN_MODULE: " + name + "\n";
        for (int i = 0; i < count; ++i) modules += broken;
        modules += "END_MODULE: " + name + "\n";
        objects += "\tOBJECT:\n\t\tMODULE_NAME: " + name +
                   "\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t0 0 0 1\n\tEND_OBJECT:\n";
    }
    const std::string file = dir.file("refused.wld");
    std::ofstream(file) << "BEGIN_DESIGN:\n" + modules + "BEGIN_MODULE: MAIN\n" + objects + "END_MODULE: MAIN\nEND_DESIGN:\n";

    boxes->clear();
    ASSERT_TRUE(worlds->LoadWorld(file));
    ASSERT_EQ(boxes->boxes().size(), 1u);
    const std::string shown = boxes->boxes()[0].text;
    const std::vector<std::size_t> widths = line_widths(shown);
    // A head line, ten groups and the count of the others, the closing line.
    ASSERT_EQ(widths.size(), 15u) << shown;
    for (std::size_t w : widths) EXPECT_LE(w, vxp::box_text_line_chars) << shown;
    for (std::size_t line = 2; line < 12; ++line) EXPECT_LE(widths[line], vxp::box_name_chars + 4) << shown;
    EXPECT_EQ(shown.rfind("20000 polygons of " + file + " could not be read", 0), 0u) << shown;
    // A name that is too long loses its tail to an ellipsis that counts towards the limit, hence
    // one character fewer from the name itself.
    EXPECT_NE(shown.find("\n\n" + long_name.substr(0, vxp::box_name_chars - 1) + "\xE2\x80\xA6: 10\ng1: 10\n"),
              std::string::npos)
        << shown;
    // The ten groups shown are the long one and g1 to g9, which leaves 2000 - 10 = 1990.
    EXPECT_NE(shown.find("\ng9: 10\nand 1990 more\n"), std::string::npos) << shown;

    // The log names all 20,000, each group by the name the world gives it: the long one whole up to
    // the 993 bytes every group's name is cut at (so that references to it find it), not cut to a
    // box's width.
    const std::string logged = log_text();
    std::size_t named = 0;
    // Stepping one past each hit keeps the search from finding the same entry again.
    for (std::size_t at = 0; (at = logged.find("\tgroup ", at)) != std::string::npos; ++at) ++named;
    EXPECT_EQ(named, 20000u);
    EXPECT_NE(logged.find("\tgroup " + long_name.substr(0, 993) + ", polygon lid\r\n"), std::string::npos);
    EXPECT_NE(logged.find("\tgroup g1999, polygon lid\r\n"), std::string::npos);

    // The texts themselves are bounded, before any box shows them.
    const LoadRefusalTexts texts = load_refusal_texts(file, engine::refused_polygons());
    // Calling the builder directly gives the very text of the box, which shows that the cutting
    // happens there and not in the display.
    EXPECT_EQ(texts.box, shown);
}

// The input has one line per refused polygon, the group's name, a tab and the polygon's name. An
// empty list gives an empty box text.
TEST(LoadRefusalTexts, CountEachGroupAndNameEachPolygon) {
    EXPECT_EQ(load_refusal_texts("w.wld", "").box, "");
    const LoadRefusalTexts one = load_refusal_texts("w.wld", "door\t\n");
    EXPECT_EQ(one.box, "1 polygon of w.wld could not be read and is not in the world:\n\ndoor: 1\n\n"
                       "The error log names them. Saving the world now leaves them out of the file.");
    // The empty name after the tab becomes "(no name)" instead of a blank. This text has no line
    // break at its end.
    EXPECT_EQ(one.log, "Polygons not read from w.wld:\n\tgroup door, polygon (no name)");
    // Groups keep the order in which they first appear, so b stays ahead of a, and polygon z is
    // gathered under b although a's y stands between them in the input.
    const LoadRefusalTexts three = load_refusal_texts("w.wld", "b\tx\na\ty\nb\tz\n");
    EXPECT_NE(three.box.find("3 polygons of w.wld could not be read and are not in the world:\n\nb: 2\na: 1\n"),
              std::string::npos)
        << three.box;
    EXPECT_EQ(three.log, "Polygons not read from w.wld:\n\tgroup b, polygon x\n\tgroup b, polygon z\n\tgroup a, polygon y");
}

TEST_F(WorldLifeTest, AFailedLoadLeavesNoWorldAndBlankViewports) {
    // A world is opened first so that the failing load has something to take down.
    worlds->NewWorld(true);
    ASSERT_TRUE(world.WorldLoaded);
    // Drops the entries from NewWorld, so the comparison below sees the failed load alone: each
    // viewport blanked once, in order.
    vv.cleared.clear();
    EXPECT_FALSE(worlds->LoadWorld(dir.file("missing.wld")));
    EXPECT_FALSE(world.WorldLoaded);
    EXPECT_EQ(vv.cleared, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_FALSE(boxes->boxes().empty());
    EXPECT_EQ(boxes->boxes().back().text, "Error Loading World");
    EXPECT_EQ(view.caption, app_locale().AppTitle);
    EXPECT_EQ(view.pointers[0], 0);  // the busy pointer ended
}

// An empty name is turned down before the open world is touched, unlike a missing file, which
// costs the user the current world. The unchanged root handle shows that nothing was rebuilt.
TEST_F(WorldLifeTest, AnEmptyNameChangesNothingAndUnloadTwiceIsHarmless) {
    worlds->NewWorld(true);
    std::uint32_t root = world.RootGroup;
    EXPECT_FALSE(worlds->LoadWorld(""));
    EXPECT_TRUE(world.WorldLoaded);
    EXPECT_EQ(world.RootGroup, root);
    worlds->UnloadWorld();
    EXPECT_FALSE(world.WorldLoaded);
    EXPECT_EQ(view.caption, app_locale().AppTitle);
    worlds->UnloadWorld();
    EXPECT_FALSE(world.WorldLoaded);
}

TEST_F(WorldLifeTest, ARelativeNameIsReadFromTheCurrentFolder) {
    std::string path = box_world(10, 10, 10);
    auto before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back before the ASSERT, which
    // could leave the test early and strand later tests in this folder.
    std::filesystem::current_path(std::filesystem::path(path).parent_path());
    bool loaded = worlds->LoadWorld("box.wld");
    std::filesystem::current_path(before);
    ASSERT_TRUE(loaded);
    // The relative name is stored as a full path with forward slashes, so it still points to the
    // file after the current folder changes.
    EXPECT_EQ(world.CurrentWorldFile, std::filesystem::path(path).lexically_normal().generic_string());
}

TEST_F(WorldLifeTest, AnExistingRootGroupIsReused) {
    ASSERT_TRUE(worlds->LoadWorld(box_world(10, 10, 10)));
    std::uint32_t box = engine::group_by_name("box");
    std::uint32_t root = world.RootGroup;
    EXPECT_EQ(engine::group_father(box), root);
    // Asking again must return the handle the load already set up, not create a second root that
    // would leave box under the old one.
    EXPECT_EQ(worlds->GetRootGroup(), root);
}

}  // namespace
}  // namespace braxel
