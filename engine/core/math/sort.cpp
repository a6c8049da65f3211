/*
 * Collects records with their sort keys in two process-wide tables and sorts the point table with
 * qsort. Adding a cell goes through make_room, which may move the table, so a pointer from the get
 * functions holds only until the next add, or until the tables are freed. The vector length is
 * shared state too: it decides how many keys are stored and how many are compared, so it should be
 * set before the filling starts and kept until the sort is done. The tables store the record
 * pointers but do not free the records.
 */
#include "core/math/sort.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/math/math_report.h"
#include "core/math/scalar.h"
#include "core/memory/alloc.h"

namespace {

constexpr int INITIAL_CELLS = 1000;

// Cells are moved with memcpy, so Cell must be a plain data type. The cells below count are the
// valid ones, and count does not exceed capacity.
template <typename Cell>
struct growable_table {
    Cell *cells = nullptr;
    int capacity = 0;
    int count = 0;

    // Room for one more cell, doubling the block when full; false when no block can be had.
    bool make_room() {
        if (count < capacity) return true;
        long long wanted = capacity ? 2LL * capacity : INITIAL_CELLS;
        // Keeps the block within 0x7fffffff bytes, which also makes the new capacity fit an int.
        if (wanted > 0x7fffffff / static_cast<long long>(sizeof(Cell))) return false;
        Cell *bigger = static_cast<Cell *>(j_alloc(static_cast<std::size_t>(wanted) * sizeof(Cell)));
        // The old block is still in place here, so a failed growth loses no cells.
        if (!bigger) return false;
        if (cells) std::memcpy(bigger, cells, sizeof(Cell) * static_cast<std::size_t>(count));
        j_free(cells);
        cells = bigger;
        capacity = static_cast<int>(wanted);
        return true;
    }

    void release() {
        // j_free returns null, so this also clears the pointer; with capacity 0 the next add
        // starts again at INITIAL_CELLS.
        cells = static_cast<Cell *>(j_free(cells));
        capacity = count = 0;
    }
};

growable_table<sort_cell> polygon_cells;
growable_table<sort_point_cell> point_cells;
int point_vector_length = 3;

// Clamped first because converting a double beyond the float range is undefined. Keys that differ
// only beyond float precision, such as 1 and 1.000000000001, become equal.
float narrowed_key(double key) { return static_cast<float>(clamp_to_float_range(key)); }

int compare_keys(float a, float b) {
    // NaN sorts last, so the ordering stays consistent for the sort routine.
    bool a_nan = std::isnan(a), b_nan = std::isnan(b);
    // As integers the flags give 1 when only a is NaN, -1 when only b is, and 0 for two NaNs.
    if (a_nan || b_nan) return a_nan - b_nan;
    return (a > b) - (a < b);
}

// qsort passes no context to its comparison, so the number of keys comes from point_vector_length.
// Cells that compare equal end up in no particular order.
int compare_point_cells(const void *left, const void *right) {
    const auto *a = static_cast<const sort_point_cell *>(left);
    const auto *b = static_cast<const sort_point_cell *>(right);
    for (int i = 0; i < point_vector_length; ++i) {
        int order = compare_keys(narrowed_key(a->keys[i]), narrowed_key(b->keys[i]));
        if (order) return order;
    }
    return 0;
}

}  // namespace

int math_add_sort_cell(double key, void *record) {
    if (!polygon_cells.make_room()) {
        math_error("math_add_sort_cell: Internal error\n");
        return -1;
    }
    polygon_cells.cells[polygon_cells.count] = {key, record};
    return ++polygon_cells.count;
}

// Null until the first cell has been added.
sort_cell *math_get_sort_cells() { return polygon_cells.cells; }
int math_get_number_of_sort_cells() { return polygon_cells.count; }
void math_reset_sort_cells() { polygon_cells.count = 0; }

void math_sort_point_set_vector_length(int n) {
    if (n < 1 || n > SORT_POINT_MAX_NUMBER_OF_COORDS) {
        math_error("math_sort_point_set_vector_length: vector length is out of range. Change the "
                   "SORT_POINT_MAX_NUMBER_OF_COORDS constant in j_math.h to a higher value\n");
        return;
    }
    point_vector_length = n;
}

int math_sort_point_get_vector_length() { return point_vector_length; }

int math_add_sort_point_cell(const double *keys, void *record) {
    if (!point_cells.make_room()) {
        math_error("math_add_sort_point_cell: Internal error\n");
        return -1;
    }
    sort_point_cell &cell = point_cells.cells[point_cells.count];
    // Keys beyond the vector length become 0 instead of keeping what an earlier use of the cell
    // left there.
    std::memset(&cell, 0, sizeof cell);
    for (int i = 0; i < point_vector_length; ++i) cell.keys[i] = keys[i];
    cell.record = record;
    return ++point_cells.count;
}

void math_sort_point_cells() {
    if (point_cells.count > 1)
        std::qsort(point_cells.cells, static_cast<std::size_t>(point_cells.count), sizeof(sort_point_cell),
                   compare_point_cells);
}

sort_point_cell *math_get_sort_point_cells() { return point_cells.cells; }
int math_get_number_of_sort_point_cells() { return point_cells.count; }
void math_reset_sort_point_cells() { point_cells.count = 0; }

void math_free_sort_tables() {
    polygon_cells.release();
    point_cells.release();
}
