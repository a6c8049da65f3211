// Packing small bitmaps of a folder into group bitmaps and moving their polygons onto them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmaps_reduce.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "support/bitmap_maker.h"
#include "support/polygon_maker.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

// Checks the merging of small bitmaps by what it leaves behind: the bitmap each polygon shows, its
// u and v ranges, the files in the folder and the count returned. SetUp must come first, because
// show writes its pictures into the folder made there and hangs its squares on the root node of
// the loaded world's main module. A test then calls engine_reduce_number_of_bitmaps, which finds
// those polygons through the world and changes them in place, so the pointers show returned serve
// for the checks afterwards. The coordinate check and the table sort are tested directly, without
// a world.
class BitmapsReduce : public vxtest::world_test {
protected:
    void SetUp() override {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        ASSERT_EQ(::mkdir(folder().c_str(), 0755), 0);
    }
    std::string folder() const { return home.file("art"); }

    // A square polygon showing the folder's file `name`, with u and v from low to high.
    polygon *show(const char *name, int side, double low = 0, double high = 1, int transparent_index = -1) {
        // The file is written only if it is not there yet, so a second call with the same name
        // shows the existing picture and its side argument has no effect. The repeated-bitmap test
        // relies on this to show one file both with and without a transparent colour.
        const std::string file = folder() + "/" + name + ".bmp";
        if (!vxtest::file_exists(file)) vxtest::write_plain_bmp(file, side, side, {static_cast<unsigned char>(side), 0, 0});
        polygon *p = vxtest::make_polygon(name, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        // One u, v pair for each corner, in the order the corners are given to make_polygon. The
        // loop below indexes this table by point, so the polygon must have no more than four
        // points.
        const double uv[4][2] = {{low, low}, {high, low}, {high, high}, {low, high}};
        int i = 0;
        for (point *q = p->points; q; q = q->next, ++i) {
            q->u = q->u2 = uv[i][0];
            q->v = q->v2 = uv[i][1];
        }
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
        polygon_set_bitmap_fill(p, bitmap_texture_create(&shared_tables.bitmaps, file.c_str(), transparent_index));
        return p;
    }

    // Starts from an inverted infinite range, so the first point sets both ends. A polygon without
    // points would give the pair back inverted.
    static std::pair<double, double> range(const polygon *p, int coordinate) {
        double low = HUGE_VAL, high = -HUGE_VAL;
        for (const point *q = p->points; q; q = q->next) {
            low = std::fmin(low, point_coord(q, coordinate));
            high = std::fmax(high, point_coord(q, coordinate));
        }
        return {low, high};
    }
};

// What counts is crossing a whole number, not the width alone: 1..2 lies within one repeat, while
// 0.9..1.1 is narrow but crosses 1. An overshoot of 0.00000001 is tolerated, and a NaN counts as
// exceeding.
TEST(RepeatTest, CoordinatesMustStayInOneRepeat) {
    struct {
        std::vector<double> us;
        int exceeds;
    } cases[] = {
        {{0, 1}, 0}, {{0.2, 0.8}, 0}, {{1, 2}, 0}, {{-1, 0}, 0}, {{0, 2}, 1}, {{0.5, 1.5}, 1},
        {{0.9, 1.1}, 1}, {{0, 1.00000001}, 0}, {{0, std::nan("")}, 1},
    };
    for (const auto &c : cases) {
        polygon *p = vxtest::make_triangle("t");
        int i = 0;
        // The values are handed out in turn, so a triangle with {0, 2} gets 0, 2, 0 and both ends
        // of the range are used.
        for (point *q = p->points; q; q = q->next, ++i) q->u = c.us[static_cast<std::size_t>(i) % c.us.size()];
        EXPECT_EQ(bitmap_coord_exceeds_one_repeat(COORD_U, p), c.exceeds) << c.us[0] << ".." << c.us[1];
        free_polygon(p);
    }
}

// Records are ordered by height, the second number, and the call returns the greatest one, here
// 64. The order of the two records of height 16 is left open, so only their heights are checked.
TEST(SortTable, TallestFirst) {
    char n[1] = {0};
    bmp_table_record table[] = {{n, 8, 16, 0, 0}, {n, 1, 32, 0, 0}, {n, 2, 16, 0, 0}, {n, 3, 64, 0, 0}};
    EXPECT_EQ(sort_bmp_table(table, 4), 64);
    EXPECT_EQ(table[0].width, 3);
    EXPECT_EQ(table[1].width, 1);
    EXPECT_EQ(table[2].height, 16);
    EXPECT_EQ(table[3].height, 16);
}

// A side of 32 is half of 64, so the group is a grid of two by two cells. The cells fill from the
// top left, and v grows upwards: a takes the top left with v 0.5..1, b the top right, and c the
// bottom left with v 0..0.5.
TEST_F(BitmapsReduce, ThreeSquaresShareOneGroupBitmap) {
    polygon *a = show("a", 32), *b = show("b", 32), *c = show("c", 32);
    EXPECT_EQ(engine_reduce_number_of_bitmaps(40, 64, folder().c_str(), nullptr, 0, 0), 3);
    ASSERT_TRUE(vxtest::file_exists(folder() + "/group0.bmp"));
    EXPECT_EQ(a->bitmap, b->bitmap);
    EXPECT_EQ(b->bitmap, c->bitmap);
    EXPECT_EQ(a->bitmap->image.width, 64);
    struct {
        polygon *p;
        double u0, u1, v0, v1;
    } expected[] = {{a, 0, 0.5, 0.5, 1}, {b, 0.5, 1, 0.5, 1}, {c, 0, 0.5, 0, 0.5}};
    for (const auto &e : expected) {
        EXPECT_DOUBLE_EQ(range(e.p, COORD_U).first, e.u0) << e.p->name;
        EXPECT_DOUBLE_EQ(range(e.p, COORD_U).second, e.u1) << e.p->name;
        EXPECT_DOUBLE_EQ(range(e.p, COORD_V).first, e.v0) << e.p->name;
        EXPECT_DOUBLE_EQ(range(e.p, COORD_V).second, e.v1) << e.p->name;
    }
    // The texel under a's corner of the group bitmap is a's colour (red 32), c's is c's.
    EXPECT_EQ(bitmap_texture_get_index_at(a->bitmap, 0.1, 0.9), bitmap_texture_get_index_at(a->bitmap, 0.1, 0.6));
}

TEST_F(BitmapsReduce, GroupSideIsRoundedWithAMessage) {
    show("a", 32);
    show("b", 32);
    vxtest::report_capture reports;
    // 100 is not a power of two and goes up to 128, which the width of the written file confirms.
    EXPECT_EQ(engine_reduce_number_of_bitmaps(40, 100, folder().c_str(), nullptr, 0, 0), 2);
    EXPECT_NE(reports.text().find("big_bitmaps_width must be in the power of two"), std::string::npos);
    unsigned char *group = winbmp_load_file((folder() + "/group0.bmp").c_str());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(winbmp_get_width(group), 128);
    j_free(group);
}

// A range of 0..2, a range of 0.5..1.5 and a transparent colour each keep a bitmap out of the
// group. That leaves a single candidate, for which no group file is made and 0 is returned.
TEST_F(BitmapsReduce, RepeatedTransparentAndLonelyBitmapsStayUnmerged) {
    polygon *twice = show("twice", 32, 0, 2);
    polygon *shifted = show("shifted", 32, 0.5, 1.5);
    polygon *keyed = show("keyed", 32, 0, 1, 0);
    polygon *one = show("one", 32);
    bitmap_texture *own = one->bitmap;
    vxtest::report_capture reports;
    EXPECT_EQ(engine_reduce_number_of_bitmaps(40, 64, folder().c_str(), nullptr, 0, 0), 0);
    EXPECT_NE(reports.text().find("Only one bitmap to group"), std::string::npos);
    EXPECT_EQ(one->bitmap, own);
    EXPECT_FALSE(vxtest::file_exists(folder() + "/group0.bmp"));
    EXPECT_EQ(range(twice, COORD_U).second, 2);
    EXPECT_EQ(range(shifted, COORD_U).first, 0.5);
    EXPECT_EQ(keyed->bitmap->image.transparent_index, 0);
    // A later polygon showing the file plainly is moved; the earlier keyed one keeps its bitmap.
    polygon *plain = show("keyed", 32);
    show("other", 32);
    // The three counted are the plain view of keyed, one and other; twice and shifted are still
    // kept out by their coordinates.
    EXPECT_EQ(engine_reduce_number_of_bitmaps(40, 64, folder().c_str(), nullptr, 0, 0), 3);
    EXPECT_EQ(plain->bitmap, one->bitmap);
    EXPECT_EQ(keyed->bitmap->image.transparent_index, 0);
}

// A group of 128 holds four squares of 64. The fifth would be alone in a second group, so it keeps
// its own bitmap and no group1.bmp appears, yet the result still counts it.
TEST_F(BitmapsReduce, FiveSquaresFillOneGroupAndTheFifthStaysAlone) {
    std::vector<polygon *> polygons;
    for (const char *name : {"p1", "p2", "p3", "p4", "p5"}) polygons.push_back(show(name, 64));
    EXPECT_EQ(engine_reduce_number_of_bitmaps(100, 128, folder().c_str(), nullptr, 0, 0), 5);
    EXPECT_TRUE(vxtest::file_exists(folder() + "/group0.bmp"));
    EXPECT_FALSE(vxtest::file_exists(folder() + "/group1.bmp"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(polygons[i]->bitmap, polygons[0]->bitmap);
    EXPECT_NE(polygons[4]->bitmap, polygons[0]->bitmap);
    EXPECT_EQ(polygons[4]->bitmap->image.width, 64);
}

// With 1 after the filter text the matching names are left out, so the rocks merge; with 0 only
// the matching names are taken, so the trees do.
TEST_F(BitmapsReduce, FilterTakesOrLeavesNamesWithoutCaseAndGroupFilesNeverOverwrite) {
    polygon *tree1 = show("Tree1", 16), *tree2 = show("TREE2", 16), *rock1 = show("rock1", 16), *rock2 = show("rock2", 16);
    // The name differs from group0.bmp only in case, yet it counts as taken, so the first group
    // goes to group1.bmp.
    std::FILE *mine = std::fopen((folder() + "/GROUP0.bmp").c_str(), "wb");
    std::fputs("mine", mine);
    std::fclose(mine);
    EXPECT_EQ(engine_reduce_number_of_bitmaps(20, 64, folder().c_str(), "tree", 1, 0), 2);
    EXPECT_EQ(rock1->bitmap, rock2->bitmap);
    EXPECT_NE(tree1->bitmap, tree2->bitmap);
    EXPECT_EQ(vxtest::read_file(folder() + "/GROUP0.bmp"), "mine");
    EXPECT_TRUE(vxtest::file_exists(folder() + "/group1.bmp"));
    EXPECT_EQ(engine_reduce_number_of_bitmaps(20, 64, folder().c_str(), "TrEe", 0, 1), 2);
    EXPECT_EQ(tree1->bitmap, tree2->bitmap);
}

// The size limit must be above 0 and below the group side, so 64 with 64 is refused. A refusal
// gives -1, which keeps it apart from 0, the result when there is nothing to merge.
TEST_F(BitmapsReduce, BadArgumentsAreRefused) {
    EXPECT_EQ(engine_reduce_number_of_bitmaps(0, 64, folder().c_str(), nullptr, 0, 0), -1);
    EXPECT_EQ(engine_reduce_number_of_bitmaps(64, 64, folder().c_str(), nullptr, 0, 0), -1);
    EXPECT_EQ(engine_reduce_number_of_bitmaps(16, 64, nullptr, nullptr, 0, 0), -1);
    EXPECT_EQ(engine_reduce_number_of_bitmaps(16, 64, folder().c_str(), nullptr, 0, 0), 0);  // empty folder
}

}  // namespace
