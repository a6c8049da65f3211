// The two sort tables and the run time's math error texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/math/math_report.h"
#include "core/math/sort.h"
#include "math_test_support.h"

using ::testing::HasSubstr;

namespace {

// Exercises two growing tables that pair sort keys with record pointers, and the texts for math
// library errors. The tables and the vector length are shared state that outlives a test, so the
// table tests free the memory at their end and the point tests set the length before adding cells.
// Cells are added, sorted in place and then read through the table's pointer. These integers serve
// only as distinct addresses: their values are never read.
int records[3000];

TEST(SortTable, GrowsPastItsFirstThousandCellsKeepingThemAndResetKeepsTheMemory) {
    // Adding returns the new number of cells, so the first call gives 1.
    for (int i = 0; i < 2500; ++i) ASSERT_EQ(math_add_sort_cell(i * 0.5, &records[i]), i + 1);
    ASSERT_EQ(math_get_number_of_sort_cells(), 2500);
    // Fetched only after all the adding, since growing may move the table.
    sort_cell *cells = math_get_sort_cells();
    for (int i = 0; i < 2500; ++i) {
        ASSERT_DOUBLE_EQ(cells[i].key, i * 0.5);
        ASSERT_EQ(cells[i].record, &records[i]);
    }
    math_reset_sort_cells();
    EXPECT_EQ(math_get_number_of_sort_cells(), 0);
    EXPECT_EQ(math_add_sort_cell(1, nullptr), 1);
    // The same address after a reset shows that the memory was reused and not allocated again.
    EXPECT_EQ(math_get_sort_cells(), cells);
    math_free_sort_tables();
}

TEST(SortPointTable, SortsByTheKeysThatCountNarrowedToFloats) {
    // Set before adding, because keys beyond this length are stored as zero: the 5 in the fourth
    // row is dropped.
    math_sort_point_set_vector_length(2);
    const double keys[][4] = {
        {2, 1, 0, 0},
        {1, 9, 0, 0},
        {2, 0, 0, 0},
        {1, 9 + 1e-12, 5, 0},  // equal to the second cell once narrowed to a float
        {-1e300, 0, 0, 0},     // clamped to the float range first
    };
    for (int i = 0; i < 5; ++i) math_add_sort_point_cell(keys[i], &records[i]);
    math_sort_point_cells();
    const sort_point_cell *cells = math_get_sort_point_cells();
    ASSERT_EQ(math_get_number_of_sort_point_cells(), 5);
    EXPECT_EQ(cells[0].record, &records[4]);
    // Both cells hold (1, 9) as floats, and the order of equal cells is not promised, so either
    // one may come first.
    EXPECT_TRUE((cells[1].record == &records[1] && cells[2].record == &records[3]) ||
                (cells[1].record == &records[3] && cells[2].record == &records[1]));
    EXPECT_EQ(cells[3].record, &records[2]);
    EXPECT_EQ(cells[4].record, &records[0]);
    // Only the keys that count are stored.
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(cells[i].keys[2], 0);
    math_reset_sort_point_cells();
    EXPECT_EQ(math_get_number_of_sort_point_cells(), 0);
    math_free_sort_tables();
}

TEST(SortPointTable, NotANumberKeysSortLastAndTheOthersStayInOrder) {
    math_sort_point_set_vector_length(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 2000; ++i) {
        // Every seventh key is not a number. The others are spread out by the multiplication,
        // which gives distinct values because 7919 and 2000 share no factor.
        double key[4] = {i % 7 == 0 ? nan : static_cast<double>((i * 7919) % 2000), 0, 0, 0};
        math_add_sort_point_cell(key, &records[i]);
    }
    math_sort_point_cells();
    const sort_point_cell *cells = math_get_sort_point_cells();
    // Counts the leading numbers. Comparisons with not-a-number are false both ways, so a plain
    // less-than could leave such cells anywhere and spoil the order of the rest.
    int numbers = 0;
    while (numbers < 2000 && !std::isnan(cells[numbers].keys[0])) ++numbers;
    for (int i = 1; i < numbers; ++i) ASSERT_LE(cells[i - 1].keys[0], cells[i].keys[0]) << i;
    for (int i = numbers; i < 2000; ++i) ASSERT_TRUE(std::isnan(cells[i].keys[0])) << i;
    // Indices 0, 7, ... 1995 make 286 such keys, and (2000 + 6) / 7 = 286: no cell was lost or
    // doubled.
    EXPECT_EQ(2000 - numbers, (2000 + 6) / 7);
    math_free_sort_tables();
}

TEST(SortPointTable, AVectorLengthOutOfRangeKeepsThePreviousOne) {
    math_sort_point_set_vector_length(2);
    // One below the range, one above it and a negative length. Each is reported and leaves the 2
    // in force.
    for (int bad : {0, 5, -1}) {
        mathtest::report_capture reports;
        math_sort_point_set_vector_length(bad);
        EXPECT_EQ(math_sort_point_get_vector_length(), 2);
        EXPECT_THAT(reports.text(), HasSubstr("math_sort_point_set_vector_length: vector length is out of range. "
                                              "Change the SORT_POINT_MAX_NUMBER_OF_COORDS constant in j_math.h to "
                                              "a higher value\n"));
    }
    // Four is the longest length accepted.
    math_sort_point_set_vector_length(4);
    EXPECT_EQ(math_sort_point_get_vector_length(), 4);
}

TEST(MathLibraryErrors, EachKindHasItsTextAndTheDefaultResultStands) {
    const char *texts[] = {
        "_matherr: Some other math error\n",      "_matherr: Domain Error\n",
        "_matherr: Singularity Error\n",          "_matherr: Overflow Error\n",
        "_matherr: Underflow Error\n",            "_matherr: Total loss of significance\n",
        "_matherr: Partial Loss of significance\n", "_matherr: Some other math error\n",
    };
    // Kinds 1 to 6 have texts of their own, while 0 and 7 fall back to the general one.
    for (int kind = 0; kind < 8; ++kind) EXPECT_STREQ(math_library_error_text(kind), texts[kind]) << kind;
    mathtest::report_capture reports;
    // The hook reports the text and returns 0, so it does not claim to have corrected the result.
    EXPECT_EQ(math_library_error_hook(MATH_OVERFLOW_ERROR), 0);
    EXPECT_THAT(reports.text(), HasSubstr("_matherr: Overflow Error\n"));
}

}  // namespace
