// The .bmp_swap cache beside a picture stands for the very file it was made from: a picture
// replaced in a way that keeps its time in whole seconds (a copy that keeps the old time, a copy
// or the engine's .jbm/.clr pair save within the same second) is read from its file at the next
// load, never from the cache of the one it replaced.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/world/world_state.h"
#include "engine/formats/jbm/jbm_test_files.h"
#include "formats/bitmaps/bitmap_save.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/jbm/jbm_read.h"
#include "support/bitmap_maker.h"
#include "support/file_write_faults.h"
#include "support/scratch_dir.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

using colours = std::vector<std::array<int, 3>>;

colours colours_of(const jbm_info &image) {
    colours out;
    for (int i = 0; i < image.width * image.height; ++i) {
        const unsigned char *c = image.palettes.rgb_palette + 3 * image.data[jbm_header_size + i];
        out.push_back({c[0], c[1], c[2]});
    }
    return out;
}

void set_time(const std::string &path, timespec t) {
    const timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The file's bytes written over it in place, as a copy over an existing file does.
void copy_in_place(const std::string &from, const std::string &to) {
    const jbmtest::bytes b = jbmtest::read(from);
    std::FILE *f = std::fopen(to.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
    ASSERT_EQ(std::fclose(f), 0);
}

class PictureCache : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }
    void TearDown() override {
        bitmap_texture_delete_all(&table);
        vxtest::world_test::TearDown();
    }
    // A load of the picture as a world's load makes it: the colours it shows.
    colours load(const std::string &name) {
        bitmap_texture_delete_all(&table);
        bitmap_texture *t = bitmap_texture_create(&table, name.c_str(), -1);
        if (!t) {
            ADD_FAILURE() << "no bitmap " << name;
            return {};
        }
        return colours_of(t->image);
    }
    // The colours of the file itself, read without any cache.
    static colours file_itself(const std::string &file, int kind) {
        jbm_info info;
        jbm_info_init(&info);
        jbm_load_options options;
        options.side_files = false;
        EXPECT_EQ(read_jbm256(&info, file.c_str(), -1, kind, 0, &options), 0) << file;
        colours out = colours_of(info);
        jbm_info_free(&info);
        return out;
    }

    bitmap_texture *table = nullptr;
};

TEST_F(PictureCache, APictureReplacedWithinItsSecondIsReadFromItsFile) {
    const long long now = std::time(nullptr);
    const timespec long_ago{1577836800, 0}, this_second{now, 0}, later_that_second{now, 500000000};
    const std::string pictures = home.file("bitmaps"), grass = pictures + "/GRASS";
    // Green and red pictures of the same size, the red one made elsewhere.
    auto green = [&](const std::string &path) { return jbmtest::write_bmp8(path, 4, 4, {10, 20, 10, 20, 20, 10, 20, 10, 10, 20, 10, 20, 20, 10, 20, 10}); };
    const std::string red = home.file("red.bmp");
    ASSERT_TRUE(jbmtest::write_bmp8(red, 4, 4, {240, 250, 240, 250, 250, 240, 250, 240, 240, 250, 240, 250, 250, 240, 250, 240}));
    struct Row {
        const char *how;
        bool pair;  // the picture is a .jbm/.clr pair, else a .bmp beside an older-or-equal .jpg
        timespec made;
        std::function<void()> change;
    };
    const Row rows[] = {
        {"a copy from outside keeping the older time", false, long_ago,
         [&] {
             copy_in_place(red, grass + ".bmp");
             set_time(grass + ".bmp", long_ago);
         }},
        {"a copy in the same second", false, this_second,
         [&] {
             copy_in_place(red, grass + ".bmp");
             set_time(grass + ".bmp", later_that_second);
         }},
        {"the engine's .jbm/.clr pair save in the same second", true, this_second,
         [&] {
             bitmap_texture *other = nullptr;
             bitmap_texture *t = vxtest::make_bitmap("GRASS", 4, 4, {{240, 15, 120}, {250, 5, 125}},
                                                     {0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0}, -1, &other);
             ASSERT_EQ(engine_save_bitmaps(t, pictures.c_str(), SAVE_JBM), 0);
             bitmap_texture_delete_all(&other);
             set_time(grass + ".jbm", later_that_second);
             set_time(grass + ".clr", later_that_second);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.how);
        std::filesystem::remove_all(pictures);
        ASSERT_TRUE(std::filesystem::create_directory(pictures));
        const std::string chosen = grass + (row.pair ? ".jbm" : ".bmp");
        if (row.pair) {
            ASSERT_TRUE(jbmtest::write(grass + ".jbm", jbmtest::jbm_file(4, 4, {0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0})));
            ASSERT_TRUE(jbmtest::write(grass + ".clr", jbmtest::clr_file({{10, 245, 5}, {20, 235, 10}})));
            set_time(grass + ".clr", row.made);
        } else {
            ASSERT_TRUE(green(grass + ".bmp"));
            ASSERT_TRUE(jbmtest::write(grass + ".jpg", jbmtest::read(vxtest::fixture("pictures/photo.jpg"))));
            set_time(grass + ".jpg", row.made);
        }
        set_time(chosen, row.made);
        // A picture made a while ago: the system's clock has moved on since.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const colours before = load(grass);
        ASSERT_EQ(before, file_itself(chosen, row.pair ? jbm_file_kind_jbm : jbm_file_kind_bmp));
        ASSERT_TRUE(jbmtest::files_in(pictures).count("GRASS.bmp_swap"));

        row.change();
        const colours now_there = file_itself(chosen, row.pair ? jbm_file_kind_jbm : jbm_file_kind_bmp);
        ASSERT_NE(now_there, before);
        EXPECT_EQ(load(grass), now_there);
        // The cache made again serves the next load, which then writes nothing (a load that reads
        // the picture writes its cache again).
        const vxtest::step_recorder steps;
        EXPECT_EQ(load(grass), now_there);
        EXPECT_EQ(steps.count(vxp::file_step::create), 0) << steps.taken();
    }
}

}  // namespace
