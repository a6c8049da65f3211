// Triangle lists and height grids.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/polygons/polygon.h"
#include "formats/imports/imports.h"
#include "support/report_capture.h"
#include "support/scene_fixture.h"
#include "support/scratch_dir.h"

namespace vxtest {
namespace {

// What one load gave back. It owns the list, so a test must not free it or keep pointers into it
// past the end of the scope.
struct loaded {
    int result;
    polygon *list = nullptr;
    std::string reports;
    ~loaded() { polygon_list_free(list); }
};

// Fills a caller's object, because a copy of loaded would hold the same list and free it a second
// time. Reports are captured during the load only, then kept as text.
void load_raw(const std::string &text, loaded &out) {
    report_capture reports;
    out.result = engine_load_raw_text(text.data(), text.size(), &out.list);
    out.reports = reports.text();
}

class raw_and_grids : public scene_test {};

TEST_F(raw_and_grids, raw_lines_of_nine_numbers_are_triangles_until_the_first_other_line) {
    struct case_ {
        const char *what;
        std::string text;
        int result;
        int triangles;
        const char *reported;
        double last_z = 0;  // the ninth number of the last triangle read: its third corner's z
    };
    // Reading stops at the first line that does not fit. The triangles before it are kept and the
    // result is still 0, so in the case of eight numbers the good third line is never reached;
    // only a text without a single triangle gives -1.
    const case_ cases[] = {
        {"a trailing empty line", "0 0 0 1 0 0 0 1 0\n0 0 1 1 0 1 0 1 1\n\n", 0, 2, "", 1},
        {"CR LF and a leading blank line", "\r\n0 0 0 1 0 0 0 1 0\r\n0 0 1 1 0 1 0 1 1\r\n", 0, 2, "", 1},
        {"a line of eight numbers", "0 0 0 1 0 0 0 1 0\n0 0 1 1 0 1 0 1\n0 0 2 1 0 2 0 1 2\n", 0, 1,
         "a line without nine numbers: 0 0 1 1 0 1 0 1", 0},
        // Other programs write more after the nine numbers: it is passed over.
        {"a tenth number", "0 0 0 1 0 0 0 1 0 7\n", 0, 1, "", 0},
        {"a tenth number and CR LF", "0 0 0 1 0 0 0 1 2 7\r\n0 0 1 1 0 1 0 1 3 8\r\n", 0, 2, "", 3},
        {"a bitmap name", "0 0 0 1 0 0 0 1 4 wall.bmp\n0 0 1 1 0 1 0 1 5 Stone Wall.BMP\n", 0, 2, "", 5},
        {"a bitmap name and CR LF", "0 0 0 1 0 0 0 1 6\twall.bmp\r\n", 0, 1, "", 6},
        {"a name in place of the ninth number", "0 0 0 1 0 0 0 1 0\n0 0 1 1 0 1 0 1 wall.bmp\n", 0, 1,
         "a line without nine numbers: 0 0 1 1 0 1 0 1 wall.bmp", 0},
        {"no triangle at all", "hello\n", -1, 0, "the file holds no triangle"},
        {"only blank lines", "\n \n\t\n", -1, 0, "the file holds no triangle"},
    };
    for (const case_ &c : cases) {
        loaded l;
        load_raw(c.text, l);
        EXPECT_EQ(l.result, c.result) << c.what;
        EXPECT_EQ(polygon_list_count(l.list), c.triangles) << c.what;
        EXPECT_NE(l.reports.find(c.reported), std::string::npos) << c.what << "\n" << l.reports;
        // The list holds the newest triangle first, its corners stored last first.
        if (l.list) {
            EXPECT_EQ(l.list->points->z, c.last_z) << c.what;
        }
    }
}

TEST_F(raw_and_grids, raw_triangles_are_complete_polygons) {
    loaded l;
    load_raw("1 2 3  4 5 6  7 8 10\n0 0 0 1 1 1 2 2 2\n", l);
    ASSERT_EQ(polygon_list_count(l.list), 2);
    // The newest triangle leads the list, so the second line of the text is the head and the first
    // line comes after it.
    const polygon *flat = l.list, *tri = l.list->next;
    // Stored third, second, first corner; the corners' bitmap coordinates (0, 0), (0, 1), (1, 1).
    EXPECT_DOUBLE_EQ(tri->points->x, 7);
    EXPECT_DOUBLE_EQ(tri->points->u, 1);
    EXPECT_DOUBLE_EQ(tri->points->next->next->x, 1);
    EXPECT_DOUBLE_EQ(tri->points->next->next->v, 0);
    EXPECT_EQ(tri->disabled, 0);
    // A third corner of (7, 8, 10) instead of (7, 8, 9) keeps the points off one line, so the
    // plane has a normal that is not zero.
    EXPECT_NE(tri->plane[0] * tri->plane[0] + tri->plane[1] * tri->plane[1] + tri->plane[2] * tri->plane[2], 0);
    // The last box value is the greatest z of the corners.
    EXPECT_DOUBLE_EQ(tri->box[5], 10);
    EXPECT_EQ(flat->disabled, 1);  // three points on one line: kept, never drawn
}

TEST_F(raw_and_grids, a_quadrilateral_is_written_as_a_fan_of_two_triangles) {
    // The fan starts at the first corner: corners 1, 2, 3 and then 1, 3, 4.
    add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const std::string path = home.file("quad.raw");
    ASSERT_EQ(engine_save_raw_format(path.c_str(), nullptr), 0);
    EXPECT_EQ(read_file(path),
              "0.000000 0.000000 0.000000    1.000000 0.000000 0.000000    1.000000 1.000000 0.000000\r\n"
              "0.000000 0.000000 0.000000    1.000000 1.000000 0.000000    0.000000 1.000000 0.000000\r\n");
    loaded l;
    const std::string text = read_file(path);
    load_raw(text, l);
    // The format knows only triangles, so the quadrilateral comes back as two polygons.
    EXPECT_EQ(polygon_list_count(l.list), 2);
}

// Six decimals of a coordinate near the largest double make a number of 316 characters: every
// line is written whole, ends with CR LF, and reads back as the same triangle.
TEST_F(raw_and_grids, long_lines_are_written_whole_and_load_again) {
    // The largest double has 309 digits before the point; with the point and six decimals that
    // makes 316 characters.
    const double huge = 1.7976931348623157e308, big = 1e58;
    add({{huge, -huge, big}, {-big, huge, 1}, {0.5, -huge, huge}});
    const std::string path = home.file("far.raw");
    ASSERT_EQ(engine_save_raw_format(path.c_str(), nullptr), 0);
    const std::string text = read_file(path);
    // Five coordinates of 316 characters and two of 66 come to 1712 even without signs and gaps,
    // so a shorter text would mean a line cut off.
    ASSERT_GT(text.size(), 1700u);
    // The first line end found is also the last two characters of the file.
    EXPECT_EQ(text.find("\r\n"), text.size() - 2) << "one line, ended once";
    loaded l;
    load_raw(text, l);
    ASSERT_EQ(l.result, 0) << l.reports;
    ASSERT_EQ(polygon_list_count(l.list), 1);
    std::vector<double> read;
    // Corners are stored last first, so each is put at the front to get back the order in which
    // they were added.
    for (const point *q = l.list->points; q; q = q->next) read.insert(read.begin(), {q->x, q->y, q->z});
    // Compared exactly: the values are whole numbers or halves, which six decimals write without
    // loss.
    EXPECT_EQ(read, (std::vector<double>{huge, -huge, big, -big, huge, 1, 0.5, -huge, huge}));
}

TEST_F(raw_and_grids, a_raw_save_that_fails_keeps_the_old_file) {
    add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    polygon *broken = add({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
    // Leaves the second polygon with two points. The removed point no longer belongs to the
    // polygon, so it is freed here.
    point_free(polygon_remove_point(broken, broken->points));
    const std::string path = home.file("old.raw");
    // The stream is a temporary that closes at the end of this statement, so the old content is on
    // disk before the save begins.
    std::ofstream(path) << "old content";
    report_capture reports;
    EXPECT_EQ(engine_save_raw_format(path.c_str(), nullptr), -1);
    EXPECT_NE(reports.text().find("polygon doesnt have three points"), std::string::npos);
    // A save that gives up halfway must not have touched the target file.
    EXPECT_EQ(read_file(path), "old content");
}

TEST_F(raw_and_grids, point_files_find_their_rows_by_the_first_x) {
    // The header line holds no numbers and is passed over. The points then run through x 0, 10,
    // 20, 30 for each of y 0, 5 and 10.
    std::string twelve = "some header line\n";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) twelve += std::to_string(c * 10) + " " + std::to_string(r * 5) + " 1\n";
    point_grid grid;
    ASSERT_EQ(create_point_array_from_xyz_text(twelve.data(), twelve.size(), false, grid), 0);
    // The first x, 0, comes again at the fifth point, which ends the first row after 4 points; 12
    // points then make 3 rows.
    EXPECT_EQ(grid.columns, 4);
    EXPECT_EQ(grid.rows, 3);
    polygon *list = nullptr;
    ASSERT_EQ(engine_triangulate_point_grid(grid, &list), 0);
    // 3 x 2 cells between the points, two triangles each.
    EXPECT_EQ(polygon_list_count(list), 12);
    // Centred: x from -15 to 15, y from -5 to 5; u and v run 0 .. 1 over the grid.
    EXPECT_DOUBLE_EQ(get_polygon_list_min_x(list), -15);
    EXPECT_DOUBLE_EQ(get_polygon_list_max_y(list), 5);
    polygon_list_free(list);

    const std::string ten = "1 2 3 4 5 6 7 8 9 10\n";
    report_capture reports;
    EXPECT_EQ(create_point_array_from_xyz_text(ten.data(), ten.size(), false, grid), -1);
    EXPECT_NE(reports.text().find("not dividable by three"), std::string::npos);
    // Four points of four numbers; the x values 0, 1, 0, 1 give two columns.
    const std::string four = "0 0 1 9 1 0 2 9 0 1 3 9 1 1 4 9\n";
    ASSERT_EQ(create_point_array_from_xyz_text(four.data(), four.size(), true, grid), 0);
    EXPECT_EQ(grid.columns, 2);
    // Only x, y and z are kept, so index 11 is the z of the fourth point.
    EXPECT_DOUBLE_EQ(grid.xyz[11], 4);  // the fourth number of each point is passed over
}

const char *grd_4x3 =
    "ncols 4\nnrows 3\nxllcorner 100\nyllcorner 200\ncellsize 10\nNODATA_value -9999\n"
    "1 2 3 4\n5 -9999 7 8\n9 10 11 12\n";

TEST_F(raw_and_grids, an_esri_grid_gives_one_more_point_each_way) {
    point_grid grid;
    ASSERT_EQ(create_point_array_from_xyz_text_grd(grd_4x3, std::strlen(grd_4x3), grid), 0);
    ASSERT_EQ(grid.columns, 5);
    ASSERT_EQ(grid.rows, 4);
    // Points lie row by row, five to a row, with x, y, z side by side.
    auto z = [&](int r, int c) { return grid.xyz[(r * 5 + c) * 3 + 2]; };
    auto x = [&](int r, int c) { return grid.xyz[(r * 5 + c) * 3]; };
    auto y = [&](int r, int c) { return grid.xyz[(r * 5 + c) * 3 + 1]; };
    // Column 3 times the cell size of 10. The corner at 100, 200 from the header is not added to
    // the coordinates.
    EXPECT_DOUBLE_EQ(x(2, 3), 30);
    EXPECT_DOUBLE_EQ(y(2, 3), 20);
    // File row k fills grid row k + 1; row 0 and the last column take the heights before them.
    const double expected[4][5] = {
        {1, 1, 1, 1, 1}, {1, 2, 3, 4, 4}, {5, 5, 7, 8, 8}, {9, 10, 11, 12, 12}};
    // The cell marked -9999 takes 5, the height before it in its row. Row 0 is 1 throughout, the
    // first height of the file, and not a copy of row 1.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_DOUBLE_EQ(z(r, c), expected[r][c]) << r << " " << c;
}

TEST_F(raw_and_grids, esri_grids_with_bad_sizes_are_refused_before_anything_is_allocated) {
    struct case_ {
        const char *what;
        std::string text;
        const char *reported;
    };
    // In the last case 65536 * 65536 is 2 to the power 32, which wraps to 0 in 32 bits and would
    // then agree with the absence of values. The check must multiply in 64 bits, where even
    // 2000000000 squared, 4e18, fits.
    const case_ cases[] = {
        {"no NCOLS", "nrows 1\ncellsize 1\n1\n", "must be given and positive"},
        {"NROWS 0", "ncols 1\nnrows 0\ncellsize 1\n", "must be given and positive"},
        {"negative cell size", "ncols 1\nnrows 1\ncellsize -2\n5\n", "must be given and positive"},
        {"more values than the header says", "ncols 1\nnrows 1\ncellsize 1\n5 6\n", "grid size is different"},
        {"a huge grid of few values", "ncols 2000000000\nnrows 2000000000\ncellsize 1\n5\n", "grid size is different"},
        {"a product that wraps in 32 bits", "ncols 65536\nnrows 65536\ncellsize 1\n", "grid size is different"},
    };
    for (const case_ &c : cases) {
        report_capture reports;
        point_grid grid;
        EXPECT_EQ(create_point_array_from_xyz_text_grd(c.text.data(), c.text.size(), grid), -1) << c.what;
        // The sizes are compared with the values in the text before the grid gets any storage, so
        // a false header cannot ask for a huge block.
        EXPECT_TRUE(grid.xyz.empty()) << c.what;
        EXPECT_NE(reports.text().find(c.reported), std::string::npos) << c.what << "\n" << reports.text();
    }
}

}  // namespace
}  // namespace vxtest
