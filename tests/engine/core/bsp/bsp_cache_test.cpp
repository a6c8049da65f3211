// Viewer-mode loads: the trees of the digest, the plane cache beside the world file and the build
// statistics in the engine log.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/groups/group.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "engine/formats/wld/wld_test_world.h"
#include "support/scratch_dir.h"

namespace {

using wldtest::design;
using wldtest::main_module;
using wldtest::square;

// Every load in these tests passes this value, so a first load and its reload run in the same
// mode.
constexpr int viewer_no_bitmaps = 0x10000;

// The point count comes from the corner list, so the header and the point lines agree. Each corner
// must hold at least three values, because they are read without a check.
std::string polygon_block(const std::string &name, const std::vector<std::vector<double>> &corners) {
    std::string out = "\tPOLYGON: " + name +
                      "\n\t\tCOLOR: 10 20 30\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
                      "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: " + std::to_string(corners.size()) + "\n";
    for (const auto &c : corners)
        out += "\t\t\t" + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + " 0 0 100\n";
    return out;
}

// Ten across: far more than the default tolerance of 1.
std::string floor_at(const std::string &name, double z) {
    return polygon_block(name, {{0, 0, z}, {0, 10, z}, {10, 10, z}, {10, 0, z}});
}
// A square standing in the plane of the given x, with y and z from 0 to 10. The floor at z = 5
// cuts through it, while the floors at z = 0 and z = 10 only touch its edges.
std::string wall(const std::string &name, double x) {
    return polygon_block(name, {{x, 0, 0}, {x, 10, 0}, {x, 10, 10}, {x, 0, 10}});
}

// Writes an identity rotation whose fourth row carries the shift, so the module's points move by x
// along the first axis only.
std::string object(const std::string &module, double x) {
    return "\tOBJECT:\n\t\tMODULE_NAME: " + module + "\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t" +
           std::to_string(x) + " 0 0 1\n\tEND_OBJECT:\n";
}

// Floors and walls that cross each other: the tree needs splits and several levels.
std::string crossing_world() {
    // Six polygons of four corners each, which gives the 6 and the 24 that the signature check
    // expects.
    return design(main_module(floor_at("f0", 0) + floor_at("f1", 5) + floor_at("f2", 10) + wall("w0", 2.5) +
                              wall("w1", 7.5) + wall("w2", 5)));
}

// Reads the raw bytes as doubles of this machine. The division drops a tail shorter than 8 bytes,
// so 36 bytes give 4 values.
std::vector<double> read_doubles(const std::string &path) {
    const std::string bytes = vxtest::read_file(path);
    std::vector<double> out(bytes.size() / 8);
    std::memcpy(out.data(), bytes.data(), out.size() * 8);
    return out;
}

// Appends a node's four plane values before those of its children, the front subtree before the
// back one. The cache stores its planes in this order, so changing the recursion would break the
// comparison with the file.
void planes_in_build_order(const bsp_node *node, std::vector<double> &out) {
    if (!node) return;
    out.insert(out.end(), node->plane, node->plane + 4);
    planes_in_build_order(node->front, out);
    planes_in_build_order(node->back, out);
}

// Tells a file that was replaced from one that was left in place, which equal contents can't show.
// Gives -1 when stat fails.
long inode_of(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_ino) : -1;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int count_of(const std::string &text, const std::string &needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Each test writes w.wld into its scratch folder and loads it, which leaves a tree in the main
// module and, unless the name is taken, a cache beside the world file. A second load then meets
// that cache, whole, cut short or out of date.
class BspCache : public wldtest::wld_world {
protected:
    int load_viewer(const std::string &text) {
        wldtest::write_text(home.file("w.wld"), text);
        return VORNIX_engine_load_world("w.wld", folder().c_str(), "bitmaps", viewer_no_bitmaps);
    }
    // Leaves the world file untouched, so whatever differs from the load before comes from the
    // cache on disk or from a setting changed in between.
    int reload() { return VORNIX_engine_load_world("w.wld", folder().c_str(), "bitmaps", viewer_no_bitmaps); }
    std::string cache() const { return home.file("w.wld.bsp2"); }
    // Looked up at each call, because a reload builds the tree again and a root kept from the load
    // before must not be used.
    static bsp_node *main_root() { return world_lists.main_module->bsp_root; }
};

TEST_F(BspCache, FirstLoadWritesSignatureAndPlanesInBuildOrder) {
    ASSERT_EQ(load_viewer(crossing_world()), 0) << errors();
    const std::vector<double> file = read_doubles(cache());
    // The file is four doubles of signature followed by four per node, so it takes 32 bytes plus
    // 32 for each node.
    std::vector<double> expected(load_options.world_signature, load_options.world_signature + 4);
    planes_in_build_order(main_root(), expected);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(file[0], 6) << "polygons of the signature";
    EXPECT_EQ(file[1], 24) << "points of the signature";
    EXPECT_GT(bsp_count_nodes(main_root()), 3);
    EXPECT_GE(bsp_count_polygons(main_root()), 6);
    const std::string log = engine_log();
    EXPECT_NE(log.find("BSP Tree construction statistics."), std::string::npos);
    EXPECT_NE(log.find("\t6 == Original number of polygons in scene\n"), std::string::npos);
    EXPECT_NE(log.find("The BSP Tree was built with the following parameters"), std::string::npos);
    // Splits only add polygons, so whatever exceeds the six of the file was made by the build.
    // With a total of 9 the log would have to say 3.
    const int total = bsp_count_polygons(main_root());
    EXPECT_NE(log.find("\t" + std::to_string(total - 6) + " Polygons were added to the original scene \r\n"),
              std::string::npos);
    // The hint must appear exactly when the ratio falls below 0.9. Without a split it is 6/6 = 1
    // and there is no hint; one added polygon gives 6/7, about 0.86, and there is one.
    EXPECT_EQ(errors().find("To improve performance") != std::string::npos, 6.0 / total < 0.9) << total;
}

TEST_F(BspCache, UnchangedWorldIsBuiltFromTheCache) {
    ASSERT_EQ(load_viewer(crossing_world()), 0) << errors();
    std::vector<double> first;
    planes_in_build_order(main_root(), first);
    const int polygons = bsp_count_polygons(main_root());
    const long inode = inode_of(cache());
    ASSERT_EQ(reload(), 0) << errors();
    std::vector<double> second;
    planes_in_build_order(main_root(), second);
    EXPECT_EQ(second, first);
    EXPECT_EQ(bsp_count_polygons(main_root()), polygons);
    EXPECT_EQ(inode_of(cache()), inode) << "a cache that matches is only read";
    // The log keeps the lines of both loads, and a search writes this one, so a count of 1 leaves
    // none for the reload.
    EXPECT_EQ(count_of(engine_log(), "The BSP Tree was built with the following parameters"), 1)
        << "the second build searched nothing";
}

TEST_F(BspCache, ShortCacheIsReportedCompletedAndWrittenAgain) {
    ASSERT_EQ(load_viewer(crossing_world()), 0) << errors();
    const std::string whole = vxtest::read_file(cache());
    const int polygons = bsp_count_polygons(main_root());
    // Keeps the signature alone, then the signature and one plane, then everything but the last
    // plane. The signature stays intact each time, so the cache still matches and runs out during
    // the build.
    for (std::size_t keep : {std::size_t{32}, std::size_t{64}, whole.size() - 32}) {
        SCOPED_TRACE(keep);
        wldtest::write_text(cache(), whole.substr(0, keep));
        // Taken after the shortened file is written, so the later comparison is with that file and
        // not with the one of the first load.
        const long inode = inode_of(cache());
        // Errors pile up over the rounds. Searching from this offset keeps a message of an earlier
        // round from passing for this one.
        const std::size_t before = errors().size();
        ASSERT_EQ(reload(), 0) << errors();
        EXPECT_NE(errors().find("bsp file out of range. Try deleting the bsp file !!!", before), std::string::npos);
        EXPECT_EQ(bsp_count_polygons(main_root()), polygons) << "the tree was completed by searching";
        EXPECT_EQ(vxtest::read_file(cache()), whole) << "the cache was written whole again";
        EXPECT_NE(inode_of(cache()), inode) << "by a new file renamed over the old one";
    }
}

TEST_F(BspCache, PrecisionChangeWritesTheCacheAgain) {
    // The precision is a global of the engine, so the old value is kept here and put back at the
    // end.
    const double precision = bsp_precision;
    ASSERT_EQ(load_viewer(crossing_world()), 0) << errors();
    const std::vector<double> first = read_doubles(cache());
    VORNIX_engine_set_bsp_precision(0.5);
    ASSERT_EQ(reload(), 0) << errors();
    const std::vector<double> second = read_doubles(cache());
    ASSERT_GE(second.size(), 4u);
    // The factor is the new precision over a first precision of 1. A changed fourth value makes
    // the stored signature differ, which is why the reload searches again.
    EXPECT_DOUBLE_EQ(second[3], first[3] * 0.5) << "the weighted sum carries the precision";
    EXPECT_EQ(count_of(engine_log(), "The BSP Tree was built with the following parameters"), 2);
    VORNIX_engine_set_bsp_precision(precision);
}

TEST_F(BspCache, CacheNameTakenByAFolderIsLeftAlone) {
    // The folder must exist before the load, so that opening the cache for writing fails while the
    // world itself can still be read.
    ASSERT_EQ(mkdir(cache().c_str(), 0755), 0);
    ASSERT_EQ(load_viewer(crossing_world()), 0) << errors();
    EXPECT_GE(bsp_count_polygons(main_root()), 6) << "the world loads without its cache";
    struct stat st {};
    ASSERT_EQ(stat(cache().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_NE(errors().find("cant open file for bsp savings"), std::string::npos);
}

TEST_F(BspCache, NestedPlacementsBecomeGroupsNamedAfterTheirModules) {
    const std::string text = design("BEGIN_MODULE: lamp\n" + square("bulb", 2) + "END_MODULE: lamp\n" +
                                    "BEGIN_MODULE: room\n" + wall("side", 0) + object("lamp", 0.5) +
                                    "END_MODULE: room\n" + main_module(square("ground") + object("room", 10)));
    ASSERT_EQ(load_viewer(text), 0) << errors();
    // One polygon each from the ground, the room's wall and the lamp's bulb, with none split.
    EXPECT_EQ(bsp_count_polygons(main_root()), 3);
    EXPECT_EQ(world_lists.modules->next, nullptr) << "only the main module stays";
    const group *room = group_find_using_name(world_lists.groups, "room");
    const group *lamp = group_find_using_name(world_lists.groups, "lamp");
    ASSERT_NE(room, nullptr);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->father, room) << "the lamp is placed by the room";
    const polygon *bulb = bsp_find_polygon_by_name(main_root(), "bulb");
    ASSERT_NE(bulb, nullptr);
    EXPECT_EQ(bulb->group, lamp);
    // The bulb's first point has x = 0 in its own module; the lamp's shift of 0.5 and the room's
    // shift of 10 add up to 10.5.
    EXPECT_DOUBLE_EQ(bulb->points->x, 10.5) << "both placements applied";
}

}  // namespace
