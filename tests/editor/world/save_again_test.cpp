// A world that nobody changed saves the same file twice: a lit, textured world made through the
// editor's own commands, saved, closed, opened again and saved again gives the file it gave the
// first time, byte for byte (its light-map coordinates and its textured polygons' colours too).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editor/world/round_trip_fixture.h"
#include "groups/new_object_panel.h"
#include "support/differing_lines.h"
#include "support/file_paths.h"

namespace braxel::test {
namespace {

class SaveAgainTest : public WorldRoundTripTest {
protected:
    // A box of the New Object panel with sizes that are no round numbers, given the picture.
    std::uint32_t odd_box(double depth, double width, double height, const std::string &picture_name, int seed) {
        NewObjectPanel *maker = ctx.part<NewObjectPanel>();
        maker->cmbNewObjType_Click(std_group_entry(1));
        maker->set_dim_value(0, depth);
        maker->set_dim_value(1, width);
        maker->set_dim_value(2, height);
        const std::uint32_t g = maker->cmdCreate_Click();
        textured(g, picture_name, seed);
        return g;
    }
    // File > Save As into `path` (its folder made first); the file's text.
    std::string save_as(const std::string &path) {
        std::filesystem::create_directories(GetFolderFromPath(path));
        files_ui.save_answers = {path};
        world_files->mnuSaveAs_Click();
        EXPECT_EQ(world.CurrentWorldFile, path);
        return read_text(path);
    }
    void close_and_open(const std::string &path) {
        world_files->mnuCloseFile_Click();
        ASSERT_FALSE(world.WorldLoaded);
        files_ui.answers = {path};
        world_files->mnuOpenFile_Click();
        ASSERT_TRUE(world.WorldLoaded) << engine::last_error();
    }
    // The COLOR lines of the polygons that show a picture (a BITMAP line naming one follows).
    static std::vector<std::string> textured_colours(const std::string &text) {
        std::vector<std::string> out;
        std::istringstream lines(text);
        std::string line, colour;
        while (std::getline(lines, line)) {
            if (line.find("COLOR:") != std::string::npos) colour = line;
            if (line.find("BITMAP:") != std::string::npos && line.find("NO_BITMAP") == std::string::npos)
                out.push_back(colour);
        }
        return out;
    }
};

// The world of a designer's level: textured boxes at coordinates that are no round numbers, a
// camera (a world without one gains the default camera when it is opened) and a light, its light
// maps computed through the light map dialog.
TEST_F(SaveAgainTest, ALitTexturedWorldSavedOpenedAndSavedAgainGivesTheSameFile) {
    new_world();
    odd_box(37.3, 51.9, 23.7, "stone.bmp", 1);
    odd_box(13.1, 17.9, 41.3, "wood.bmp", 2);
    run("mnuCamera");
    run("mnuOmnidirectional");
    maps_view->script = [](LightMapDialog &d) { d.Compute(); };
    run("mnuLightMaps");
    answer_boxes(vxp::box_ok);

    const std::string path = dir.file("level/lit.wld");
    std::vector<std::string> saved{save_as(path)};
    ASSERT_NE(saved[0].find("UV2:"), std::string::npos) << "the world has light maps";
    ASSERT_EQ(textured_colours(saved[0]).size(), 12u);
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE("save " + std::to_string(cycle + 1));
        close_and_open(path);
        world_files->mnuSave_Click();
        saved.push_back(read_text(path));
        EXPECT_EQ(textured_colours(saved.back()), textured_colours(saved[0]));
        EXPECT_TRUE(saved.back() == saved[0]) << vxtest::differing_lines(saved[0], saved.back());
    }
}

}  // namespace
}  // namespace braxel::test
