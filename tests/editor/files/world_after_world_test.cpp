// File > Open of a world after another whose pictures bear the same titles: the second world shows
// its own pictures (or names the one it cannot read in the load's box), and its Ctrl+S leaves every
// picture file of both folders as it was.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/files/files_fixture.h"
#include "editor/support/bitmap_texels.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "support/bmp8_file.h"
#include "support/folder_snapshot.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
namespace tex = engine::textures;

using Texel = test::texel_rgb;

// The grass of a world: a picture of two colours, left and right (red in the low byte), each as the
// views' 16-bit palette holds it.
struct Grass {
    std::int32_t left, right;
};

Texel texel_of(std::int32_t c) { return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF}; }

class WorldAfterWorld : public test::FilesTest {
protected:
    // The sample in a folder of its own, its grass that picture (its GRASS.jpg gone) and every
    // picture dated alike, so that the sample's BRICK.bmp is read rather than its BRICK.jpg.
    std::string world_with(const std::string &folder, Grass grass) {
        const std::string file = copy_sample(folder);
        const std::string bitmaps = home.file(folder) + "/bitmaps";
        fs::remove(bitmaps + "/GRASS.jpg");
        EXPECT_TRUE(vxtest::write_bmp8(bitmaps + "/GRASS.bmp", 16, 16, {grass.left, grass.right},
                                       [](int x, int) { return x < 8 ? 0 : 1; }));
        const struct timeval when[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01
        for (const auto &e : fs::directory_iterator(bitmaps)) ::utimes(e.path().c_str(), when);
        return file;
    }
    // The picture files of a world's folder, without the caches a load writes beside them.
    vxtest::folder_snapshot pictures_of(const std::string &folder) {
        return vxtest::snapshot_of(home.file(folder) + "/bitmaps",
                                   [](const fs::path &p) { return p.extension() == ".bmp_swap"; });
    }
    // The texels of the ground's picture as the views draw it; none without a picture.
    static std::vector<Texel> ground_texels() {
        for (std::uint32_t p = tex::polygon_first_of_world(); p; p = tex::polygon_next(p)) {
            if (engine::entity_name(p) != "ground") continue;
            const std::uint32_t b = engine::polygon_bitmap(p);
            return b ? test::bitmap_texels(b) : std::vector<Texel>{};
        }
        ADD_FAILURE() << "no ground";
        return {};
    }
    static std::vector<Texel> texels_of(Grass grass) {
        std::vector<Texel> texels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) texels.push_back(texel_of(x < 8 ? grass.left : grass.right));
        return texels;
    }
    void open(const std::string &file) {
        ui.open_answers = {file};
        files->mnuOpenFile_Click();
        ASSERT_EQ(world.CurrentWorldFile, file);
    }
};

const Grass green{0x00A000, 0x005000}, red{0x0000C8, 0x000060};

TEST_F(WorldAfterWorld, TheSecondShowsItsOwnPicturesAndItsSaveKeepsEveryPictureFile) {
    struct Row {
        const char *second;
        bool grass_unreadable;
    };
    for (const Row row : {Row{"whose grass differs in pixels", false}, Row{"whose grass is unreadable", true}}) {
        SCOPED_TRACE(row.second);
        const std::string tag = row.grass_unreadable ? "-broken" : "";
        const std::string first = world_with("A" + tag, green), second = world_with("B" + tag, red);
        if (row.grass_unreadable)
            std::ofstream(home.file("B" + tag) + "/bitmaps/GRASS.bmp", std::ios::trunc) << "not a picture";
        const auto a_pictures = pictures_of("A" + tag), b_pictures = pictures_of("B" + tag);

        open(first);
        EXPECT_EQ(ground_texels(), texels_of(green));
        boxes->clear();
        open(second);
        if (row.grass_unreadable) {
            EXPECT_TRUE(ground_texels().empty());
            EXPECT_EQ(boxes->boxes().size(), 1u);
            const std::string text = boxes->boxes().empty() ? "" : boxes->boxes()[0].text;
            EXPECT_EQ(text.rfind("1 picture of ", 0), 0u) << text;
            EXPECT_NE(text.find(" could not be read and is not shown:"), std::string::npos) << text;
            EXPECT_NE(text.find("\nGRASS.bmp: "), std::string::npos) << text;
        } else {
            EXPECT_EQ(ground_texels(), texels_of(red));
            EXPECT_TRUE(boxes->boxes().empty());
        }

        undo.MarkUnrecordedChange();
        files->mnuSave_Click();
        EXPECT_TRUE(error_boxes().empty()) << (error_boxes().empty() ? "" : error_boxes()[0].text);
        EXPECT_FALSE(undo.SaveRequired());
        EXPECT_EQ(pictures_of("B" + tag), b_pictures);
        EXPECT_EQ(pictures_of("A" + tag), a_pictures);

        // And the first again after the second.
        open(first);
        EXPECT_EQ(ground_texels(), texels_of(green));
    }
}

}  // namespace
}  // namespace braxel
