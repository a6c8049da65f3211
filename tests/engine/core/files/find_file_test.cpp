// Files named on a system that ignores case, and the engine's scratch folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/find_file.h"
#include "core/files/scratch_folder.h"
#include "life/engine_life.h"
#include "support/engine_logs.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Checks name lookups that ignore case on a disk that does not, then the life of the engine's
// scratch folder. Small files made by touch, whose content does not matter, are looked up directly
// on disk or through folder_names, which answers from a listing held in memory. The scratch folder
// test works on state of the whole process, the TMPDIR variable and the one current scratch
// folder, so the order of its steps matters.
void touch(const std::string &path) { std::ofstream(path) << "x"; }

TEST(FindFile, TheExactNameWinsElseTheFirstNameEqualWithoutCase) {
    vxtest::scratch_dir dir;
    // These three names differ only in case and must exist side by side, so the test needs a file
    // system that tells case apart.
    touch(dir.file("Wall.BMP"));
    touch(dir.file("wall.bmp"));
    touch(dir.file("WALL.Bmp"));
    touch(dir.file("Photo.JPG"));
    fs::create_directory(dir.file("stone.bmp"));
    const struct {
        std::string asked, found;
    } cases[] = {
        {dir.file("wall.bmp"), dir.file("wall.bmp")},
        {dir.file("WALL.BMP"), dir.file("WALL.Bmp")},  // sorted: "WALL.Bmp" < "Wall.BMP" < "wall.bmp"
        {dir.file("photo.jpg"), dir.file("Photo.JPG")},
        {dir.path() + "\\PHOTO.jpg", dir.file("Photo.JPG")},
        {dir.file("photo.bmp"), ""},
        {dir.file("stone.bmp"), ""},  // a folder is no file
        {dir.file("STONE.BMP"), ""},
        {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(find_file_without_case(c.asked), c.found) << c.asked;
    // Folders named in upper case are found as well.
    fs::create_directories(dir.file("World/bitmaps"));
    touch(dir.file("World/bitmaps/Brick.jpg"));
    EXPECT_EQ(find_file_without_case(dir.path() + "\\WORLD\\BITMAPS\\BRICK.JPG"), dir.file("World/bitmaps/Brick.jpg"));
    // A missing folder on the way, or a file standing where a folder is needed, gives the empty
    // string.
    EXPECT_EQ(find_file_without_case(dir.file("WORLD/NONE/BRICK.JPG")), "");
    EXPECT_EQ(find_file_without_case(dir.file("World/bitmaps/Brick.jpg/x")), "");
    // The sibling's extension replaces the one given, or is added where there is none; it too is
    // matched without case.
    EXPECT_EQ(find_sibling_without_case(dir.file("photo.jbm"), "jpg"), dir.file("Photo.JPG"));
    EXPECT_EQ(find_sibling_without_case(dir.file("photo"), "JPG"), dir.file("Photo.JPG"));
    EXPECT_TRUE(name_taken_without_case(dir.file("PHOTO.jpg")));
    // Unlike the file search, this counts folders, since a folder also occupies its name.
    EXPECT_TRUE(name_taken_without_case(dir.file("Stone.bmp")));
    EXPECT_FALSE(name_taken_without_case(dir.file("photo.bmp")));
}

TEST(FolderNames, ListsTheFolderOnceAndFindsNamesAddedSinceWithoutCase) {
    vxtest::scratch_dir dir;
    touch(dir.file("Wall.BMP"));
    fs::create_directory(dir.file("Bitmaps"));
    // The names are read here, at construction, so a file made later is known only through add.
    // The trailing backslash is accepted as a separator.
    folder_names names(dir.path() + "\\");
    touch(dir.file("late.jpg"));  // made after the listing by someone else: not seen
    names.add("Photo.JPG");
    const struct {
        const char *asked;
        const char *as_it_lies;  // nullptr: not there
    } cases[] = {
        {"wall.bmp", "Wall.BMP"}, {"WALL.BMP", "Wall.BMP"}, {"bitmaps", "Bitmaps"}, {"photo.jpg", "Photo.JPG"},
        {"wall.jpg", nullptr},    {"wall.bm", nullptr},      {"late.jpg", nullptr}, {"", nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(names.taken(c.asked), c.as_it_lies != nullptr) << c.asked;
        const std::string *found = names.find(c.asked);
        // A null result is turned into "(none)" so that hits and misses compare as strings,
        // without reading through a null pointer.
        EXPECT_EQ(found ? found->c_str() : "(none)", std::string(c.as_it_lies ? c.as_it_lies : "(none)")) << c.asked;
    }
    // A name added twice in another case keeps the first spelling.
    names.add("PHOTO.jpg");
    EXPECT_EQ(*names.find("photo.JPG"), "Photo.JPG");
    // A folder that cannot be listed behaves as an empty one.
    EXPECT_FALSE(folder_names(dir.file("missing")).taken("wall.bmp"));
}

TEST(ScratchFolder, IsPrivateUnderTmpdirAndGoesAwayWithTheEngine) {
    vxtest::log_home home;
    const std::string tmp = home.file("tmp");
    fs::create_directory(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
    // A scratch folder made earlier in this process would lie under the former TMPDIR; dropping it
    // makes the next call create one under the new value.
    remove_scratch_folder();
    const std::string folder = scratch_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.rfind(tmp + "/", 0), 0u) << folder;
    // The mask keeps the nine permission bits, which must be exactly 0700.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    const std::string work = make_scratch_subfolder();
    ASSERT_FALSE(work.empty());
    EXPECT_NE(work, make_scratch_subfolder());
    touch(work + "/a.jbm");
    EXPECT_EQ(scratch_folder(), folder) << "one folder for the life of the engine";
    EXPECT_TRUE(remove_folder_tree(work));
    EXPECT_FALSE(fs::exists(work));

    engine_init_once();
    // A file is left inside on purpose: shutdown has to remove the folder with its contents, not
    // just an empty one.
    touch(scratch_folder() + "/left.bmp");
    engine_shutdown();
    EXPECT_FALSE(fs::exists(folder));
    unsetenv("TMPDIR");
}

}  // namespace
