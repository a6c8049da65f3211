// The path helpers and the template list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/file_paths.h"
#include "files/templates.h"
#include "support/file_write_faults.h"
#include "support/mounted_tmpfs.h"
#include "support/scratch_dir.h"
#include "editor/support/recording_life.h"

namespace braxel {
namespace {

TEST(FilePaths, NameAndFolderByEitherSeparator) {
    struct Case {
        const char *path, *name, *folder;
    } cases[] = {
        {"/worlds/castle.wld", "castle.wld", "/worlds"},
        {"C:\\worlds\\castle.wld", "castle.wld", "C:\\worlds"},
        {"castle.wld", "castle.wld", ""},
        {"/worlds/", "", "/worlds"},
        {"C:\\worlds\\", "", "C:\\worlds"},
        {"\\castle.wld", "castle.wld", ""},
        {"a\\b/c.wld", "c.wld", "a\\b"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << c.path;
        EXPECT_EQ(GetFolderFromPath(c.path), c.folder) << c.path;
    }
}

TEST(FilePaths, ABareNameIsMadeAbsoluteAgainstTheCurrentFolder) {
    vxtest::scratch_home home;
    std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(absolute_world_path("castle.wld"), here + "/castle.wld");
    EXPECT_EQ(absolute_world_path("sub\\castle.wld"), here + "/sub/castle.wld");
    EXPECT_EQ(absolute_world_path("/w/castle.wld"), "/w/castle.wld");
    EXPECT_EQ(absolute_world_path("\\w\\castle.wld"), "/w/castle.wld");
}

TEST(FilePaths, MoveAllFilesReplacesAndLeavesFolders) {
    namespace fs = std::filesystem;
    fs::path base = fs::temp_directory_path() / ("moveall-" + std::to_string(::getpid()));
    fs::create_directories(base / "from" / "sub");
    fs::create_directories(base / "to");
    std::ofstream(base / "from" / "a.bmp") << "new";
    std::ofstream(base / "to" / "a.bmp") << "old";
    EXPECT_FALSE(MoveAllFiles((base / "from").string(), (base / "to").string()));
    std::ifstream in(base / "to" / "a.bmp");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");
    EXPECT_TRUE(fs::exists(base / "from" / "sub"));
    EXPECT_FALSE(MoveAllFiles((base / "none").string(), (base / "to").string()));
    fs::remove_all(base);
}

// A move to another file system is a copy put in place of the file there: onto a full disk it
// fails, the file there stays byte for byte, and the source stays too.
TEST(FilePaths, MoveAllFilesOntoAFullDiskFailsAndKeepsBothFiles) {
    namespace fs = std::filesystem;
    vxtest::scratch_dir dir;
    const vxtest::mounted_tmpfs disk(dir.file("disk"), "64k");
    if (!disk.why_not().empty()) GTEST_SKIP() << disk.why_not() << ": a move across file systems is not tried";
    fs::create_directories(dir.file("from"));
    std::ofstream(dir.file("from/a.bmp")) << std::string(5000, 'n');
    std::ofstream(disk.path() + "/a.bmp") << std::string(3216, 'o');
    ASSERT_TRUE(disk.fill_leaving());
    const vxtest::file_state there = vxtest::state_of(disk.path() + "/a.bmp"), source = vxtest::state_of(dir.file("from/a.bmp"));
    EXPECT_TRUE(MoveAllFiles(dir.file("from"), disk.path()));
    EXPECT_EQ(vxtest::state_of(disk.path() + "/a.bmp"), there);
    EXPECT_EQ(vxtest::state_of(dir.file("from/a.bmp")), source);
    EXPECT_EQ(vxtest::names_in(disk.path()), (std::vector<std::string>{"a.bmp", "filler"}));
}

// Each move is a checked step, and a file there read-only for all is not replaced (by root either):
// a move refused or failing is counted, both files stay as they were, and the others move all the
// same.
TEST(FilePaths, MoveAllFilesLeavesAFileItMayNotReplaceAndAFailedMove) {
    namespace fs = std::filesystem;
    struct row {
        const char *name;
        bool read_only, move_fails;
    };
    const row rows[] = {{"a file read-only for all", true, false}, {"a move that fails", false, true}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        vxtest::scratch_dir dir;
        fs::create_directories(dir.file("from"));
        fs::create_directories(dir.file("to"));
        std::ofstream(dir.file("from/a.bmp")) << "new a";
        std::ofstream(dir.file("from/b.bmp")) << "new b";
        std::ofstream(dir.file("to/a.bmp")) << "old a";
        if (r.read_only) fs::permissions(dir.file("to/a.bmp"), fs::perms(0444));
        const vxtest::file_state there = vxtest::state_of(dir.file("to/a.bmp"));
        std::optional<vxtest::failing_step> failing;
        if (r.move_fails) failing.emplace(vxp::file_step::rename, EIO, 0, "a.bmp");
        EXPECT_TRUE(MoveAllFiles(dir.file("from"), dir.file("to")));
        if (failing) {
            EXPECT_TRUE(failing->failed());
        }
        failing.reset();
        EXPECT_EQ(vxtest::state_of(dir.file("to/a.bmp")), there);
        EXPECT_EQ(vxtest::read_file(dir.file("from/a.bmp")), "new a");
        EXPECT_EQ(vxtest::read_file(dir.file("to/b.bmp")), "new b");
        EXPECT_EQ(vxtest::names_in(dir.file("from")), std::vector<std::string>{"a.bmp"});
    }
}

TEST(FilePaths, FindsAFileWithoutRegardToCasePartByPart) {
    namespace fs = std::filesystem;
    vxtest::scratch_dir dir;
    const fs::path base = dir.path();
    fs::create_directories(base / "Bitmaps" / "Stone");
    fs::create_directories(base / "bitmaps2");
    std::ofstream(base / "Bitmaps" / "Stone" / "wall.bmp") << "x";
    std::ofstream(base / "Bitmaps" / "Stone" / "WALL.bmp") << "y";
    std::ofstream(base / "Bitmaps" / "floor.jpg") << "z";
    fs::create_directories(base / "Bitmaps" / "DOOR.BMP");  // a folder is not a file
    const std::string b = base.string() + "/";
    struct Case {
        std::string given, found;
    } cases[] = {
        {b + "Bitmaps/Stone/wall.bmp", b + "Bitmaps/Stone/wall.bmp"},    // exact wins
        {b + "BITMAPS/STONE/Wall.BMP", b + "Bitmaps/Stone/WALL.bmp"},    // first in name order
        {b + "BITMAPS\\FLOOR.JPG", b + "Bitmaps/floor.jpg"},
        {b + "BITMAPS/DOOR.BMP", ""},
        {b + "BITMAPS/NONE.BMP", ""},
        {b + "NOWHERE/FLOOR.JPG", ""},
        {b + "BITMAPS/", ""},
        {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(find_file_without_case(c.given), c.found) << c.given;
    // Through kept listings: the same answers, asked twice over.
    FolderListings listings;
    for (int round = 0; round < 2; ++round)
        for (const Case &c : cases) EXPECT_EQ(find_file_without_case(c.given, &listings), c.found) << c.given;
}

using test::RecordingLife;

TEST(Templates, NewFirstThenTheWorldFilesByNameEachKeepingItsPath) {
    vxtest::scratch_dir dir;
    for (const char *name : {"notes.txt", "New.wld", "Desert.WLD", "Castle.wld", ".hidden.wld"})
        std::ofstream(dir.file(name)) << "x";
    std::filesystem::create_directories(dir.file("folder.wld"));
    std::vector<TemplateEntry> list = FillTemplateList(dir.path());
    std::vector<std::string> texts;
    for (const TemplateEntry &e : list) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"New", "Castle", "Desert", "New"}));
    EXPECT_EQ(list[0].path, "");
    EXPECT_EQ(list[2].path, dir.file("Desert.WLD"));

    RecordingLife life;
    // Every confirmation zooms, after the load of the chosen template.
    std::vector<std::size_t> zooms;  // the loads done at each zoom
    auto zoom = [&] { zooms.push_back(life.loads.size()); };
    ChooseTemplate(list, 0, life, zoom);  // the empty world stays
    ChooseTemplate(list, 2, life, zoom);  // the file's own name, upper-case extension included
    ChooseTemplate(list, 3, life, zoom);  // a template called New is a template
    ChooseTemplate(list, 9, life, zoom);  // nothing selected
    ChooseTemplate(list, 1, life);        // no zoom given: the load alone
    EXPECT_EQ(life.loads, (std::vector<std::string>{dir.file("Desert.WLD"), dir.file("New.wld"), dir.file("Castle.wld")}));
    EXPECT_EQ(zooms, (std::vector<std::size_t>{0, 1, 2, 2}));
}

TEST(Templates, AMissingFolderListsNewAlone) {
    std::vector<TemplateEntry> list = FillTemplateList("/nonexistent/Templates");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].text, "New");
}

}  // namespace
}  // namespace braxel
