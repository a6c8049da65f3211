// Building the speed database by rendering from visited points, loading it with the world and
// hiding what a viewpoint never saw.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "engine/formats/wld/wld_test_world.h"
#include "core/log/host_progress.h"
#include "support/progress_recorder.h"
#include "support/scratch_dir.h"
#include "vornix.h"

namespace {

// Checks the speed database from build to use on one small world whose wall hides a panel from one
// side. A test writes and loads the world, writes a file of viewpoints and has the database built
// from it, then reads the binary result back from disk. Building does not switch the database on,
// so the first test loads the world again and renders before it looks at hidden flags. Those flags
// sit on the polygons in the global world lists, which each load and render changes, so the order
// of calls matters.
constexpr int viewer_no_bitmaps = 0x10000;

std::string polygon_block(const std::string &name, std::initializer_list<std::initializer_list<double>> corners) {
    std::string out = "\tPOLYGON: " + name +
                      "\n\t\tCOLOR: 200 20 30\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
                      "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: " + std::to_string(corners.size()) + "\n";
    for (const auto &c : corners) {
        // Each corner must hold at least three numbers: v[0] to v[2] are read without a look at
        // the list's size.
        const double *v = c.begin();
        out += "\t\t\t" + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + " 0 0 100\n";
    }
    return out;
}

// A floor, a wall across it at x = 0 facing the side x < 0, and a panel at x = 5 behind the wall,
// also facing x < 0: from the side x < 0 the wall hides the panel.
std::string walled_world(bool extra = false) {
    std::string polygons =
        polygon_block("floor", {{-10, -10, 0}, {-10, 10, 0}, {10, 10, 0}, {10, -10, 0}}) +
        polygon_block("wall", {{0, -10, 0}, {0, 10, 0}, {0, 10, 10}, {0, -10, 10}}) +
        polygon_block("panel", {{5, -1, 1}, {5, 1, 1}, {5, 1, 3}, {5, -1, 3}});
    // The added triangle stands at x -8 to -7, on the viewer's side of the wall, and makes the
    // world differ from the one a database was built for.
    if (extra) polygons += polygon_block("extra", {{-8, -8, 5}, {-7, -8, 5}, {-7, -7, 5}});
    return wldtest::design(wldtest::main_module(polygons));
}

// The fields are 32-bit values from byte 32 on: index 0 is at 32 and index 3 at 44, so the fourth
// ends at byte 48, where the size check below starts counting. The image must reach past the field
// asked for.
std::uint32_t header_field(const std::string &image, int index) {
    std::uint32_t v = 0;
    std::memcpy(&v, image.data() + 32 + 4 * index, 4);
    return v;
}

class SpeedDatabaseBuild : public wldtest::wld_world {
protected:
    int load_walled(bool extra = false) {
        wldtest::write_text(home.file("w.wld"), walled_world(extra));
        return VORNIX_engine_load_world("w.wld", folder().c_str(), "bitmaps", viewer_no_bitmaps);
    }
    std::string speed() const { return vxtest::read_file(home.file("w.wld.speed")); }
    // The hidden bytes of every piece of the polygons of that name.
    static std::vector<int> hidden(const char *name) {
        // A polygon may be in the list as several pieces, so an expected {1} says two things:
        // there is exactly one piece, and it is hidden.
        std::vector<int> out;
        for (const polygon *p = world_lists.all_polygons; p; p = p->next_in_all)
            if (p->name && std::string(p->name) == name) out.push_back(p->pvs_hidden);
        return out;
    }
};

TEST_F(SpeedDatabaseBuild, WrittenDatabaseHidesWhatTheWallCovers) {
    ASSERT_EQ(load_walled(), 0) << errors();
    wldtest::write_text(home.file("points.txt"), "Visited points\n\nSTART:\n-5 0 2\n-5 0.5 2\n");
    ASSERT_EQ(VORNIX_engine_create_speed_database(home.file("points.txt").c_str(), 0, 0), 0) << errors();
    EXPECT_EQ(speed_database.building, 0);
    EXPECT_EQ(speed_database.enabled, 0) << "the new files take effect at the next load";
    const std::string image = speed();
    const std::uint32_t n = header_field(image, 0), lists = header_field(image, 1), records = header_field(image, 2),
                        s = header_field(image, 3);
    EXPECT_EQ(n, static_cast<std::uint32_t>(bsp_count_polygons(world_lists.main_module->bsp_root)));
    EXPECT_EQ(records, 2u) << "one record for each point";
    // The bytes needed for n bits, rounded up: 8 polygons take 1 byte, 9 take 2.
    EXPECT_EQ(s, (n + 7) / 8);
    // With s = 1, two records add 2 x 13 = 26 bytes to the 48 of the header and 8 for each list.
    EXPECT_EQ(image.size(), 48 + 8 * lists + (12 + s) * records);
    const std::string text = vxtest::read_file(home.file("w.wld.speed_text"));
    EXPECT_EQ(text.rfind("STRING_SIZE: " + std::to_string(s) + "\r\nNUMBER_OF_PVS_STRINGS: 2\r\n", 0), 0u);

    // The world file is written again with the same text, which leaves the database valid for it.
    ASSERT_EQ(load_walled(), 0) << errors();
    EXPECT_NE(engine_log().find("Speed database was loaded and activated\n"), std::string::npos);
    EXPECT_EQ(speed_database.enabled, 1);
    const vornix_handle cam = VORNIX_camera_get_first_camera();
    // Neither visited point, but between them (y 0 and 0.5): a record serves places near its point
    // too.
    VORNIX_camera_set_location(cam, -5, 0.2, 2);
    ASSERT_EQ(VORNIX_engine_render(0, cam), 0);
    EXPECT_EQ(speed_database.active, 1);
    EXPECT_EQ(hidden("panel"), std::vector<int>{1}) << "never seen from this side of the wall";
    EXPECT_EQ(hidden("wall"), std::vector<int>{0});
    EXPECT_GT(speed_database.visible_count, 1);

    // Behind the wall no record was made: the leaf side has none and nothing is hidden.
    VORNIX_camera_set_location(cam, 7, 0, 2);
    ASSERT_EQ(VORNIX_engine_render(0, cam), 0);
    EXPECT_EQ(speed_database.active, 0);
}

// The build reports its renders to the host, and a stop it is asked for is refused: the database
// is written whole.
TEST_F(SpeedDatabaseBuild, TheBuildReportsItsProgressAndCannotBeStopped) {
    ASSERT_EQ(load_walled(), 0) << errors();
    wldtest::write_text(home.file("points.txt"), "START:\n-5 0 2\n-5 0.5 2\n-5 1 2\n-5 1.5 2\n");
    vxtest::progress_recorder host(host_progress_interval_ms);  // every view reaches the host
    host.stop_at("*");
    ASSERT_EQ(VORNIX_engine_create_speed_database(home.file("points.txt").c_str(), 0, 0), 0) << errors();
    EXPECT_EQ(host.steps(), std::vector<std::string>{"Speed database"});
    // Four points of six views make 24 renders. The values are 100 * k / 24 cut to whole numbers
    // for k = 0 to 23 (k = 7 gives 29, k = 23 gives 95), after one more 0 at the front; 100 is not
    // reported.
    EXPECT_EQ(host.percentages("Speed database"),
              (std::vector<int>{0, 0, 4, 8, 12, 16, 20, 25, 29, 33, 37, 41, 45, 50, 54, 58, 62, 66, 70, 75, 79, 83,
                                87, 91, 95}))
        << "six views of each of the four points";
    EXPECT_EQ(header_field(speed(), 2), 4u) << "every point's record was written";
}

TEST_F(SpeedDatabaseBuild, OnePerLeafKeepsOneRecordForPointsOfOneLeafSide) {
    ASSERT_EQ(load_walled(), 0) << errors();
    wldtest::write_text(home.file("points.txt"), "START:\n-5 0 2\n-5 0.5 2\n");
    // The same two points gave two records with 0, 0 as the last arguments.
    ASSERT_EQ(VORNIX_engine_create_speed_database(home.file("points.txt").c_str(), 7, 1), 0) << errors();
    EXPECT_EQ(header_field(speed(), 2), 1u);
}

TEST_F(SpeedDatabaseBuild, ChangedWorldLoadsWithoutItsOldDatabase) {
    ASSERT_EQ(load_walled(), 0) << errors();
    // 24 bytes are three doubles of 8 bytes each, the single point 0 0 0, with no START line.
    wldtest::write_text(home.file("points.dat"), std::string(24, '\0'));
    ASSERT_EQ(VORNIX_engine_create_speed_database(home.file("points.dat").c_str(), 0, 0), 0) << errors();
    EXPECT_EQ(header_field(speed(), 2), 1u) << "one point of bare doubles";
    wldtest::write_text(home.file("w.wld"), walled_world());
    ASSERT_EQ(VORNIX_engine_load_world("w.wld", folder().c_str(), "bitmaps", 0x4 | viewer_no_bitmaps), 0);
    EXPECT_EQ(speed_database.enabled, 0) << "editor mode builds no tree to hide parts of";
    // An outdated database does not fail the load: it still returns 0, reports the old file and
    // leaves the database off.
    ASSERT_EQ(load_walled(true), 0) << errors();
    EXPECT_NE(errors().find("pvs_load_pvs_database: speed database file is old. A new file should be built"),
              std::string::npos);
    EXPECT_EQ(speed_database.enabled, 0);
}

}  // namespace
