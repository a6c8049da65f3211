// Loading and adding worlds of the imported formats: each gives a group named after its file; a
// failed add leaves the world as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/groups/group.h"
#include "life/world_dispatch.h"
#include "core/frame/handle_table.h"
#include "core/records/intrusive_list.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/anim3d/anim3d.h"
#include "support/md2_maker.h"
#include "support/scene_fixture.h"

namespace {

// Small RAW, GRD, MD2 and X files are written into the test's home folder and handed to the
// engine's add, load and save calls. The outcome is judged chiefly by the number of polygons at
// the main module's BSP root. The add tests lay a floor first and compare with a count taken
// before the add, whereas the load test expects absolute numbers because a load replaces the
// world. The save test goes the other way and reads back what the engine wrote.
constexpr vornix_handle add_failed = 0xFFFFFFFFu;

class ImportedWorlds : public vxtest::scene_test {
protected:
    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // its statement, so the file is complete before its path is returned.
    std::string write(const std::string &name, const std::string &text) {
        const std::string path = home.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The model bytes are turned into a string by iterator range, so zero bytes in them do not end
    // the text early.
    std::string write_md2(const std::string &name) {
        const std::vector<unsigned char> b = vxtest::make_md2(vxtest::one_triangle_model({"run1", "run2"}));
        return write(name, std::string(b.begin(), b.end()));
    }
    // Follows main_module and bsp_root without a check, so a world must be loaded. Both are read
    // again on each call, which lets the count follow a load that replaces the world.
    int main_polygons() { return polygon_list_count(world_lists.main_module->bsp_root->polygons); }
};

// One triangle per line, as three corners of x, y and z. The second is the first raised by 5 in z,
// so the file gives 2 polygons.
const char *two_triangles = "0 0 0 10 0 0 0 10 0\n0 0 5 10 0 5 0 10 5\n";
// A single row of two cells. The tests expect two triangles per cell, 4 polygons in all.
const char *grid = "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n1 2\n";

TEST_F(ImportedWorlds, an_added_file_of_each_format_becomes_a_group_named_after_it) {
    add_floor(0, 1);
    struct case_ {
        std::string file;
        int polygons;
    };
    const case_ cases[] = {
        {write("ramp.raw", two_triangles), 2},
        {write("hill.grd", grid), 2 * 2 * 1},
        {write_md2("robot.md2"), 1},
    };
    const double at[3] = {0, 0, 0};
    // A running total, since the adds pile up in one world: the floor's count grows by 2, then 4,
    // then 1.
    int expected = main_polygons();
    for (const case_ &c : cases) {
        const vornix_handle g = VORNIX_engine_add_world(c.file.c_str(), "", "", at);
        ASSERT_NE(g, add_failed) << c.file;
        ASSERT_NE(g, 0u) << c.file;
        char title[256];
        str_get_file_name_without_extension(title, sizeof title, c.file.c_str());
        EXPECT_STREQ(lookup<group>(g)->name, title);
        expected += c.polygons;
        EXPECT_EQ(main_polygons(), expected) << c.file;
    }
    // Besides its polygon, the MD2 file must leave an animation under the file's title.
    EXPECT_NE(intrusive_list<animation3d>::find_by_name(world_lists.animations3d, "robot"), nullptr);
}

TEST_F(ImportedWorlds, an_added_x_mesh_brings_its_polygons) {
    // A unit square of four points cut into the triangles 0,1,2 and 0,2,3, both using material 0,
    // hence the 2 polygons expected below.
    const char *mesh =
        "xof 0303txt 0032\nMesh {\n 4;\n 0;0;0;,\n 1;0;0;,\n 1;1;0;,\n 0;1;0;;\n 2;\n 3;0,1,2;,\n 3;0,2,3;;\n"
        " MeshMaterialList {\n 1;\n 2;\n 0,\n 0;;\n Material {\n 1;0;0;1;;\n 0;\n 0;0;0;;\n 0;0;0;;\n }\n }\n"
        " MeshTextureCoords {\n 4;\n 0;0;,\n 1;0;,\n 1;1;,\n 0;1;;\n }\n}\n";
    add_floor(0, 1);
    const int before = main_polygons();
    const double at[3] = {0, 0, 0};
    const vornix_handle g = VORNIX_engine_add_world(write("tile.x", mesh).c_str(), "", "", at);
    ASSERT_NE(g, add_failed);
    EXPECT_STREQ(lookup<group>(g)->name, "tile");
    EXPECT_EQ(main_polygons(), before + 2);
}

TEST_F(ImportedWorlds, a_failed_add_leaves_the_world_as_it_was) {
    add_floor(0, 1);
    const int before = main_polygons();
    const int groups = intrusive_list<group>::count(world_lists.groups);
    const double at[3] = {0, 0, 0};
    const std::string broken_md2 = write("broken.md2", "IDP2 and nothing more");
    // Four ways to fail: text without numbers, an MD2 file that stops after its first words, a
    // grid that declares 9 cells but gives 2 values, and a path where no file was written.
    for (const std::string &file : {write("empty.raw", "no numbers here\n"), broken_md2,
                                    write("bad.grd", "ncols 3\nnrows 3\ncellsize 1\n1 2\n"), home.file("gone.raw")}) {
        EXPECT_EQ(VORNIX_engine_add_world(file.c_str(), "", "", at), add_failed) << file;
        EXPECT_EQ(main_polygons(), before) << file;
        EXPECT_EQ(intrusive_list<group>::count(world_lists.groups), groups) << file;
    }
    // The broken MD2 must not leave a half-made animation behind, which the polygon and group
    // counts would not show.
    EXPECT_EQ(world_lists.animations3d, nullptr);
}

TEST_F(ImportedWorlds, a_world_loads_from_an_imported_file) {
    const std::string raw = write("ramp.raw", two_triangles);
    // A load answers 0 for success, unlike an add, which answers a handle.
    ASSERT_EQ(VORNIX_engine_load_world(raw.c_str(), "", "", 4), 0);
    ASSERT_NE(world_lists.main_module, nullptr);
    EXPECT_EQ(main_polygons(), 2);

    const std::string md2 = write_md2("robot.md2");
    ASSERT_EQ(VORNIX_engine_load_world(md2.c_str(), "", "", 4), 0);
    // 1 and not 3: the triangles of the RAW world are gone once the next world is loaded.
    EXPECT_EQ(main_polygons(), 1);
    EXPECT_NE(world_lists.animations3d, nullptr);

    const std::string hill = write("hill.grd", grid);
    ASSERT_EQ(VORNIX_engine_load_world(hill.c_str(), "", "", 4), 0);
    EXPECT_EQ(main_polygons(), 4);

    const std::string shp = write("map.shp", "anything");
    EXPECT_NE(VORNIX_engine_load_world(shp.c_str(), "", "", 4), 0);
}

TEST_F(ImportedWorlds, the_save_dispatch_writes_x_and_raw_files) {
    add({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}});
    const std::string x = home.file("out.x"), raw = home.file("out.raw");
    ASSERT_EQ(engine_save(x.c_str(), nullptr, SAVE_WITHOUT_CALCULATING_POINT_NORMALS), 0);
    ASSERT_EQ(engine_save(raw.c_str(), nullptr, SAVE_WITHOUT_CALCULATING_POINT_NORMALS), 0);
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // file begins.
    EXPECT_EQ(vxtest::read_file(x).rfind("xof 0303txt 0032", 0), 0u);
    const std::string lines = vxtest::read_file(raw);
    // The RAW file holds one triangle per line, so the four-cornered polygon must come out as two
    // lines.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
}

}  // namespace
