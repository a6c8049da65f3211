// A world opened after another whose pictures bear the same titles shows its own pictures: the
// bitmaps the first world left loaded never stand in for the second world's files, also when one of
// those is unreadable (it is named among the pictures the load refused).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cctype>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/polygons/polygon.h"
#include "core/world/refused_pictures.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "support/bmp8_file.h"
#include "support/folder_snapshot.h"
#include "support/mounted_exfat.h"
#include "support/without_change_times.h"
#include "support/world_fixture.h"
#include "life/engine_life.h"
#include "vornix.h"

namespace {

namespace fs = std::filesystem;

struct two_colours {
    std::int32_t left, right;  // red in the low byte
};

// The sample world in `folder`, its pictures all dated alike (so that the sample's BRICK.bmp is
// read rather than its BRICK.jpg) and its grass a picture of two colours, left and right.
std::string sample_copy(const std::string &folder, two_colours grass) {
    const std::string world = vxtest::copy_courtyard(folder);
    fs::remove(folder + "/bitmaps/GRASS.jpg");
    EXPECT_TRUE(vxtest::write_bmp8(folder + "/bitmaps/GRASS.bmp", 16, 16, {grass.left, grass.right},
                                   [](int x, int) { return x < 8 ? 0 : 1; }));
    const struct timeval when[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01
    for (const auto &e : fs::directory_iterator(folder + "/bitmaps")) ::utimes(e.path().c_str(), when);
    return world;
}

// Every file below the folder with its bytes, but the caches a load writes beside its pictures.
vxtest::folder_snapshot pictures_of(const std::string &folder) {
    return vxtest::snapshot_of(folder + "/bitmaps", [](const fs::path &p) { return p.extension() == ".bmp_swap"; });
}

int open_world(const std::string &file) {
    // As the editor opens a world.
    return VORNIX_engine_load_world(file.c_str(), "", (fs::path(file).parent_path() / "bitmaps").c_str(), 4);
}

// The world folder of a bitmap: its name is the upper-case path of the file read, without extension.
std::string world_folder_of(const bitmap_texture *t) { return fs::path(t->image.name).parent_path().parent_path(); }

std::string upper(std::string text) {
    for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::int32_t colour_at(const bitmap_texture *t, int x, int y) {
    const unsigned char index = bitmap_texture_get_pixels(t)[y * t->image.width + x];
    const unsigned char *rgb = t->image.palettes.rgb_palette + 3 * index;
    return rgb[0] | rgb[1] << 8 | rgb[2] << 16;
}

// The ground shows the grass of the world's own folder, pixel for pixel.
void expect_ground_shows(two_colours grass, const std::string &folder) {
    const polygon *ground = polygon_find_using_name("ground");
    ASSERT_NE(ground, nullptr);
    const bitmap_texture *t = ground->bitmap;
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->image.width, 16);
    EXPECT_EQ(colour_at(t, 0, 0), grass.left);
    EXPECT_EQ(colour_at(t, 15, 15), grass.right);
    EXPECT_EQ(world_folder_of(t), upper(folder));
}

struct second_world {
    const char *name;
    bool grass_unreadable;  // the second world's GRASS.bmp is no picture
};

class WorldAfterWorldPictures : public vxtest::world_test, public ::testing::WithParamInterface<second_world> {};

const two_colours green{0x00A000, 0x005000}, red{0x0000C8, 0x000060};

TEST_P(WorldAfterWorldPictures, TheSecondWorldShowsItsOwnPictures) {
    const std::string a = home.file("A"), b = home.file("B");
    const std::string first = sample_copy(a, green), second = sample_copy(b, red);
    if (GetParam().grass_unreadable) std::ofstream(b + "/bitmaps/GRASS.bmp", std::ios::trunc) << "not a picture";
    const vxtest::folder_snapshot a_pictures = pictures_of(a), b_pictures = pictures_of(b);

    ASSERT_EQ(open_world(first), 0);
    expect_ground_shows(green, a);
    ASSERT_EQ(open_world(second), 0);
    if (GetParam().grass_unreadable) {
        EXPECT_EQ(polygon_find_using_name("ground")->bitmap, nullptr);
        EXPECT_NE(refused_pictures_text().find(b + "/bitmaps/GRASS.bmp\t"), std::string::npos) << refused_pictures_text();
    } else {
        expect_ground_shows(red, b);
        EXPECT_EQ(refused_pictures_text(), "");
    }
    // Every bitmap of the table is the second world's.
    for (const bitmap_texture *t = shared_tables.bitmaps; t; t = t->next)
        EXPECT_EQ(world_folder_of(t), upper(b));

    // A load writes over no picture of either folder.
    EXPECT_EQ(pictures_of(b), b_pictures);
    EXPECT_EQ(pictures_of(a), a_pictures);

    // And the first world again after the second.
    ASSERT_EQ(open_world(first), 0);
    expect_ground_shows(green, a);
}

// The same world opened again keeps the bitmap it read (its handle holds), while the bitmap still
// holds what its file holds; one drawn into since is read again from the file.
using SameWorldAgain = vxtest::world_test;

TEST_F(SameWorldAgain, KeepsItsBitmapUntilItWasDrawnInto) {
    const std::string a = home.file("A"), world = sample_copy(a, green);
    ASSERT_EQ(open_world(world), 0);
    const vornix_handle read = polygon_find_using_name("ground")->bitmap->handle;
    ASSERT_EQ(open_world(world), 0);
    EXPECT_EQ(polygon_find_using_name("ground")->bitmap->handle, read);
    std::swap(bitmap_texture_get_pixels(polygon_find_using_name("ground")->bitmap)[0],
              bitmap_texture_get_pixels(polygon_find_using_name("ground")->bitmap)[15]);
    ASSERT_EQ(open_world(world), 0);
    expect_ground_shows(green, a);
}

// A picture that is only a JPEG: the first open reads it and leaves its .bmp beside it, which the
// next open chooses. The bitmap read stands for that .bmp: the next open keeps it (its handle holds)
// rather than a second bitmap read again from the file.
TEST_F(SameWorldAgain, KeepsTheBitmapOfAPictureThatIsOnlyAJpeg) {
    const std::string a = home.file("A"), world = vxtest::copy_courtyard(a);
    fs::remove(a + "/bitmaps/GRASS.bmp");
    ASSERT_EQ(open_world(world), 0);
    const bitmap_texture *ground = polygon_find_using_name("ground")->bitmap;
    ASSERT_NE(ground, nullptr);
    const vornix_handle read = ground->handle;
    ASSERT_TRUE(fs::exists(a + "/bitmaps/GRASS.bmp")) << "the load leaves the JPEG's .bmp beside it";

    ASSERT_EQ(open_world(world), 0);
    EXPECT_EQ(polygon_find_using_name("ground")->bitmap->handle, read);
}

// The same world opened again after its grass was replaced from outside, with the same size and
// titles: the ground shows the new file's pixels, however the file was put there.
enum class replaced_by {
    a_copy_with_a_new_time,       // written over in place, dated now
    a_copy_keeping_the_old_time,  // written over in place, dated as before (a copy that keeps times)
    a_rename_keeping_the_time,    // another file, dated as before, renamed over it (an unpack, a save)
};

struct replacement {
    const char *name;
    replaced_by how;
};

void PrintTo(const replacement &r, std::ostream *out) { *out << r.name; }

class SameWorldAfterItsPictureWasReplaced : public vxtest::world_test,
                                            public ::testing::WithParamInterface<replacement> {};

TEST_P(SameWorldAfterItsPictureWasReplaced, ShowsTheNewPixels) {
    const std::string a = home.file("A"), world = sample_copy(a, green), grass = a + "/bitmaps/GRASS.bmp";
    ASSERT_EQ(open_world(world), 0);
    expect_ground_shows(green, a);

    struct stat before;
    ASSERT_EQ(::stat(grass.c_str(), &before), 0);
    const std::string made = GetParam().how == replaced_by::a_rename_keeping_the_time ? home.file("new.bmp") : grass;
    ASSERT_TRUE(vxtest::write_bmp8(made, 16, 16, {red.left, red.right}, [](int x, int) { return x < 8 ? 0 : 1; }));
    if (GetParam().how != replaced_by::a_copy_with_a_new_time) {
        const timespec when[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, made.c_str(), when, 0), 0);
    }
    if (made != grass) {
        ASSERT_EQ(::rename(made.c_str(), grass.c_str()), 0);
    }
    struct stat after;
    ASSERT_EQ(::stat(grass.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    // Whether the picture cache beside the file is stale is the cache's own matter: without it the
    // load reads the file, once it takes no bitmap of the load before for it.
    fs::remove(a + "/bitmaps/GRASS.bmp_swap");

    ASSERT_EQ(open_world(world), 0);
    expect_ground_shows(red, a);
}

INSTANTIATE_TEST_SUITE_P(
    Replacements, SameWorldAfterItsPictureWasReplaced,
    ::testing::Values(replacement{"ACopyWithANewTime", replaced_by::a_copy_with_a_new_time},
                      replacement{"ACopyKeepingTheOldTime", replaced_by::a_copy_keeping_the_old_time},
                      replacement{"ARenameKeepingTheTime", replaced_by::a_rename_keeping_the_time}),
    [](const auto &info) { return std::string(info.param.name); });

// The same world opened again after its grass was replaced by a copy that keeps the time (written
// over in place and dated as before), in a folder whose file system keeps no change time of its own:
// exFAT through exfat-fuse, as a USB stick is mounted, and the disk the tests run on with a stand-in
// that answers every file's modification time as its change time, as such a file system does. The
// replaced file lies there exactly as the one it replaced (same inode, size and times); the ground
// shows the new file's pixels all the same, whether the engine kept the bitmap of the old file or a
// new engine finds the cache the old file's load left beside it.
enum class file_system { exfat_stick, stand_in };

class PicturesWithoutChangeTimes : public vxtest::world_test, public ::testing::WithParamInterface<file_system> {
protected:
    void SetUp() override {
        if (GetParam() == file_system::exfat_stick) {
            stick.emplace(home.file("stick.img"), home.file("stick"));
            if (!stick->why_not().empty()) GTEST_SKIP() << stick->why_not();
            folder = stick->path();
        } else {
            no_change_times.emplace();
            folder = home.file("disk");
            fs::create_directories(folder);
        }
    }
    void TearDown() override {
        // The engine lets go of the stick's files before it is unmounted.
        vxtest::world_test::TearDown();
        stick.reset();
    }
    std::optional<vxtest::mounted_exfat> stick;
    std::optional<vxtest::without_change_times> no_change_times;
    std::string folder;
};

TEST_P(PicturesWithoutChangeTimes, APictureReplacedKeepingItsTimeShowsTheNewPixels) {
    struct Row {
        const char *how;
        bool new_engine;  // the engine is started afresh before the second open
        bool dated_now;   // the pictures are dated in the second of the first open, else long ago
    } rows[] = {
        {"the same engine opens the world again", false, false},
        // The cache is written in the second the picture is dated (which a file system of whole
        // seconds cannot tell from the picture's own time).
        {"a new engine opens the world again", true, true},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.how);
        const std::string a = folder + "/A" + std::to_string(++n), world = sample_copy(a, green);
        const std::string grass = a + "/bitmaps/GRASS.bmp";
        if (row.dated_now) {
            const struct timeval now[2] = {{std::time(nullptr), 0}, {std::time(nullptr), 0}};
            for (const auto &e : fs::directory_iterator(a + "/bitmaps")) ::utimes(e.path().c_str(), now);
        }
        ASSERT_EQ(open_world(world), 0);
        expect_ground_shows(green, a);
        if (row.new_engine) engine_shutdown();

        struct stat before;
        ASSERT_EQ(::stat(grass.c_str(), &before), 0);
        ASSERT_TRUE(vxtest::write_bmp8(grass, 16, 16, {red.left, red.right}, [](int x, int) { return x < 8 ? 0 : 1; }));
        const timespec when[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, grass.c_str(), when, 0), 0);
        struct stat after;
        ASSERT_EQ(::stat(grass.c_str(), &after), 0);
        ASSERT_EQ(after.st_ino, before.st_ino);
        ASSERT_EQ(after.st_size, before.st_size);

        ASSERT_EQ(open_world(world), 0);
        expect_ground_shows(red, a);
        engine_shutdown();
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, PicturesWithoutChangeTimes,
                         ::testing::Values(file_system::exfat_stick, file_system::stand_in),
                         [](const auto &info) {
                             return std::string(info.param == file_system::exfat_stick ? "ExfatStick" : "StandIn");
                         });

INSTANTIATE_TEST_SUITE_P(Worlds, WorldAfterWorldPictures,
                         ::testing::Values(second_world{"PicturesDifferingInPixels", false},
                                           second_world{"ItsGrassUnreadable", true}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
