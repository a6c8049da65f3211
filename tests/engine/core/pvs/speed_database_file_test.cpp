// The stored speed database: its exact bytes, the checks a stored image must pass before anything
// is attached, and the per-frame choice of the record that hides polygons.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "life/engine_life.h"
#include "core/polygons/polygon.h"
#include "core/pvs/speed_database.h"
#include "core/pvs/speed_database_file.h"
#include "core/world/world_state.h"
#include "support/captured_reports.h"
#include "support/polygon_maker.h"
#include "support/world_fixture.h"

namespace {

using bytes = std::vector<unsigned char>;

// Writes the lowest byte first whatever the host's own order: 0x80000001 becomes 01 00 00 80.
void put_u32(bytes &out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// Copies the bits of the float rather than converting its value, so 1.0f is stored as 00 00 80 3F.
void put_f32(bytes &out, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    put_u32(out, v);
}
// As put_f32, with the eight bytes of a double, lowest first.
void put_f64(bytes &out, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Must match between an image and the world it is loaded for. SetUp puts the same values into
// load_options, and the values are exact in binary, so they can be compared to the bit.
constexpr double signature[4] = {9, 27, 4.5, 100};

// A root on the plane z = 0 holding one polygon, and a front leaf on z = 1 holding eight: nine
// polygons, numbered 0 to 7 in the leaf and 8 at the root.
class SpeedDatabaseFile : public vxtest::world_test {
protected:
    void SetUp() override {
        engine_init_once();
        root = init_bsp_node();
        // Planes are a, b, c, d with the front where ax + by + cz + d is positive. The root is z =
        // 0, and the leaf, with d = -1, is z = 1, so a point at z = 0.5 is in front of the root
        // but behind the leaf.
        root->plane[0] = root->plane[1] = 0;
        root->plane[2] = 1;
        root->plane[3] = 0;
        leaf = init_bsp_node();
        leaf->parent = root;
        root->front = leaf;
        leaf->plane[2] = 1;
        leaf->plane[3] = -1;
        module = init_module();
        module->bsp_root = root;
        world_lists.main_module = module;
        at_root = vxtest::make_triangle("root", 0);
        at_root->module = module;
        bsp_node_add_polygon(root, at_root);
        // Eight here and one at the root make nine, one more than a byte of bits can hold. Each
        // record therefore needs two bytes, and the root's polygon is the lowest bit of the
        // second.
        for (int i = 0; i < 8; ++i) {
            polygon *p = vxtest::make_triangle("leaf", 1);
            p->module = module;
            bsp_node_add_polygon(leaf, p);
        }
        for (int i = 0; i < 4; ++i) load_options.world_signature[i] = signature[i];
    }
    void TearDown() override {
        // The database is released while the tree its records hang on still exists, and
        // main_module is cleared before the module is freed, so the base class never meets a
        // dangling pointer.
        pvs_release_database();
        world_lists.main_module = nullptr;
        free_module(module);
        world_test::TearDown();
    }
    // Room is made for two bytes, so bits may hold no more than two. The side is not chosen here:
    // it follows from where (1, 2, z) lies relative to the plane of the node.
    void add_record(bsp_node *node, double z, std::initializer_list<unsigned char> bits) {
        const double point[3] = {1, 2, z};
        pvs_record *r = pvs_new_record(point, 2);
        int i = 0;
        for (unsigned char b : bits) r->bits[i++] = b;
        pvs_add_record_to_node(node, r, point);
    }
    // The image of: the leaf's front list (one record at (1, 2, 3)) and the root's back list (one
    // record at (1, 2, -1)).
    static bytes expected_image() {
        bytes out;
        // The header is 48 bytes: four doubles, then the polygon count at 32, the number of lists
        // at 36, the number of records at 40 and the bytes per record's bits at 44. The damaged
        // images below use these offsets.
        for (double d : signature) put_f64(out, d);
        for (std::uint32_t v : {9u, 2u, 2u, 2u}) put_u32(out, v);
        // A list opens with its node number, whose top bit marks a back list, and its record
        // count. A record is three floats and two bytes of bits, so this list fills bytes 48 to 69
        // and the next starts at 70.
        put_u32(out, 0);  // the leaf comes first in order
        put_u32(out, 1);
        for (float f : {1.0f, 2.0f, 3.0f}) put_f32(out, f);
        // Polygon n is bit n % 8 of byte n / 8, lowest bit first: 0x0F sees polygons 0 to 3, and
        // 0x01 in the second byte sees polygon 8.
        out.push_back(0x0F);
        out.push_back(0x00);
        put_u32(out, 1u | 0x80000000u);  // the root's back list
        put_u32(out, 1);
        for (float f : {1.0f, 2.0f, -1.0f}) put_f32(out, f);
        out.push_back(0x00);
        out.push_back(0x01);
        return out;
    }
    // Counts the front and back records of a whole subtree, so 0 at the root means nothing is
    // attached anywhere.
    static int records(const bsp_node *node) {
        if (!node) return 0;
        return node->pvs_front_count + node->pvs_back_count + records(node->front) + records(node->back);
    }
    bsp_node *root = nullptr, *leaf = nullptr;
    world_module *module = nullptr;
    polygon *at_root = nullptr;
};

TEST_F(SpeedDatabaseFile, ImageHasTheExactLayout) {
    // The front child is numbered before its parent, for nodes and polygons alike, so the leaf
    // gets node 0 and the root node 1.
    EXPECT_EQ(pvs_number_tree(root), 9);
    EXPECT_EQ(leaf->pvs_node_id, 0);
    EXPECT_EQ(root->pvs_node_id, 1);
    EXPECT_EQ(at_root->pvs_word, 8);
    add_record(leaf, 3, {0x0F, 0x00});
    add_record(root, -1, {0x00, 0x01});
    EXPECT_EQ(root->pvs_back_count, 1) << "a point behind the plane goes to the back list";
    const bytes image = speed_database_write_to_bytes(root, signature);
    EXPECT_EQ(image, expected_image());
    // A header of 48, two list openings of 8 and two records of 14 make 92 bytes.
    EXPECT_EQ(image.size(), 48u + 8 * 2 + (12 + 2) * 2);
    const std::string text = speed_database_write_text(root);
    // Searching backwards from position 0 can match only at the start, so this checks how the text
    // begins.
    EXPECT_EQ(text.rfind("STRING_SIZE: 2\nNUMBER_OF_PVS_STRINGS: 2\nNUMBER_OF_POLYGONS: 9\n\n\n", 0), 0u);
    EXPECT_NE(text.find("\nNODE_ID: 0 Front\tNumber of records 1\n \tPoint (1.00, 2.00, 3.00)  Polygons:15 0 "),
              std::string::npos);
    EXPECT_NE(text.find("\nNODE_ID: 1 Back\tNumber of records 1 \n\tPoint (1.00, 2.00, -1.00)  Polygons:0 1 "),
              std::string::npos);
}

TEST_F(SpeedDatabaseFile, ImageIsCheckedWholeBeforeAnythingIsAttached) {
    const bytes good = expected_image();
    // Each row damages one thing in the 92 good bytes. Some only show up at the end of the walk:
    // with three lists claimed, both real ones are read and the third would begin at byte 92. A
    // count of 0x7fffffff records of 14 bytes does not fit in 32 bits, so a size wrapped to 32
    // bits could slip past the length check.
    struct bad_case {
        const char *what;
        std::size_t offset;   // where a 32-bit value is replaced (0: none)
        std::uint32_t value;
        int size_change;
        const char *message;
    } cases[] = {
        {"another polygon count", 32, 8, 0, "does not describe this tree"},
        {"another string size", 44, 3, 0, "does not describe this tree"},
        {"more records than the lists hold", 40, 3, 0, "counts do not match"},
        {"more lists than the file holds", 36, 3, 0, "runs past the end"},
        {"a node the tree lacks", 48, 5, 0, "names a node the tree does not have"},
        {"a back list of a node the tree lacks", 48 + 8 + 14, 7u | 0x80000000u, 0, "names a node"},
        {"a huge record count", 52, 0x7fffffffu, 0, "runs past the end"},
        {"a byte too many", 0, 0, 1, "counts do not match"},
        {"a byte too few", 0, 0, -1, "runs past the end"},
        {"only a header", 0, 0, -(8 + 14) * 2, "runs past the end"},
        {"shorter than a header", 0, 0, -static_cast<int>(good.size()) + 40, "too short"},
    };
    for (const auto &c : cases) {
        bytes image = good;
        if (c.offset)
            for (int i = 0; i < 4; ++i) image[c.offset + i] = static_cast<unsigned char>(c.value >> (8 * i));
        // Computed as signed because the change may be negative: 92 - 44 leaves exactly the 48
        // header bytes, and 92 - 52 leaves 40. Growing appends a zero byte.
        image.resize(static_cast<std::size_t>(static_cast<int>(image.size()) + c.size_change));
        vxtest::captured_reports reports;
        EXPECT_EQ(speed_database_attach_from_bytes(root, image.data(), image.size(), signature), -1) << c.what;
        EXPECT_EQ(reports.count(c.message), 1) << c.what << ": " << reports.text();
        EXPECT_EQ(reports.count("\n"), 1) << c.what << ": one line";
        // A refusal late in the image must not leave earlier lists attached, and the next row
        // relies on starting from an empty tree.
        EXPECT_EQ(records(root), 0) << c.what;
    }
    // Only the first value differs. The image itself is sound, so the answer is the message about
    // an old file and not one about damage.
    const double changed[4] = {10, 27, 4.5, 100};
    vxtest::captured_reports reports;
    EXPECT_EQ(speed_database_attach_from_bytes(root, good.data(), good.size(), changed), -1);
    EXPECT_EQ(reports.count("speed database file is old. A new file should be built"), 1);
    EXPECT_EQ(speed_database_attach_from_bytes(root, good.data(), good.size(), signature), 0);
    EXPECT_EQ(records(root), 2);
    EXPECT_EQ(speed_database_write_to_bytes(root, signature), good) << "read back as written";
}

TEST_F(SpeedDatabaseFile, NearestRecordOfTheCameraLeafSideHidesWhatItNeverSaw) {
    const bytes image = expected_image();
    // Takes no tree or signature, unlike the attach above; SetUp has put both into the globals
    // main_module and load_options.
    ASSERT_EQ(speed_database_load_from_bytes(image.data(), image.size()), 0);
    EXPECT_EQ(speed_database.enabled, 1);
    EXPECT_EQ(speed_database.polygon_table_length, 9);
    // In the last row -1 stands for values that are not compared, because the loop moves on once
    // the database is inactive.
    struct frame_case {
        const char *where;
        double z;
        int active, visible, root_polygon_hidden, leaf_hidden;
    } cases[] = {
        {"above the leaf plane: the leaf's front record", 5, 1, 4, 1, 0},
        {"behind the root: its back record", -3, 1, 1, 0, 1},
        {"between the planes: the leaf's back side has no record", 0.5, 0, -1, -1, -1},
    };
    for (const auto &c : cases) {
        const double eye[3] = {0, 0, c.z};
        // The rows share one database, so each update must also undo the last: the second row
        // shows the root's polygon again and hides the leaf, the reverse of the first.
        pvs_update_for_location(eye);
        EXPECT_EQ(speed_database.active, c.active) << c.where;
        if (!c.active) continue;
        EXPECT_EQ(speed_database.visible_count, c.visible) << c.where;
        EXPECT_EQ(at_root->pvs_hidden, c.root_polygon_hidden) << c.where;
        EXPECT_EQ(leaf->pvs_hidden, c.leaf_hidden) << c.where;
        // The node stays visible even when its own polygon is hidden, as in the first row, where
        // the leaf below it still has polygons to draw.
        EXPECT_EQ(root->pvs_hidden, 0) << c.where;
    }
}

TEST_F(SpeedDatabaseFile, NearestRecordIsTheClosestOfItsSide) {
    pvs_number_tree(root);
    const double far_point[3] = {50, 50, 5}, near_point[3] = {1, 1, 5};
    pvs_record *far_record = pvs_new_record(far_point, 2), *near_record = pvs_new_record(near_point, 2);
    // The near record goes in first, so the right answer is not simply the record added last. From
    // (0, 0, 2) the squared distances are 1 + 1 + 9 = 11 and 2500 + 2500 + 9 = 5009.
    pvs_add_record_to_node(leaf, near_record, near_point);
    pvs_add_record_to_node(leaf, far_record, far_point);
    const double eye[3] = {0, 0, 2};
    EXPECT_EQ(pvs_get_nearest_record(root, eye), near_record);
    // The same place as near_point, and also the eye, so both records are at distance 0. The twin
    // wins although added last, which means a new record goes ahead of the older ones in the list.
    const double tie[3] = {1, 1, 5};
    pvs_record *twin = pvs_new_record(tie, 2);
    pvs_add_record_to_node(leaf, twin, tie);
    EXPECT_EQ(pvs_get_nearest_record(root, tie), twin) << "the first of equal ones in list order";
}

}  // namespace
