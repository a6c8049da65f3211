#pragma once
// The two growable sort tables of the math library, process-wide: polygon sort cells (one key)
// and point sort cells (up to four keys). Each starts with 1000 cells at its first use and
// doubles when full; a reset sets the count to 0 and keeps the memory. A caller fills, sorts
// and reads a table in one go.

constexpr int SORT_POINT_MAX_NUMBER_OF_COORDS = 4;

struct sort_cell {
    double key;
    void *record;
};

struct sort_point_cell {
    double keys[SORT_POINT_MAX_NUMBER_OF_COORDS];
    void *record;
};

// Appends a cell: the new count, or -1 with an error when the table cannot grow.
int math_add_sort_cell(double key, void *record);
sort_cell *math_get_sort_cells();
int math_get_number_of_sort_cells();
void math_reset_sort_cells();

// The number of keys that count in a point cell, 1 to SORT_POINT_MAX_NUMBER_OF_COORDS (at first
// 3). A length outside that range is an error and leaves it unchanged.
void math_sort_point_set_vector_length(int n);
int math_sort_point_get_vector_length();
// Appends a point cell with the first n keys (n the vector length): the new count, or -1.
int math_add_sort_point_cell(const double *keys, void *record);
// Sorts the point cells ascending: key by key for the vector length, each key clamped to the
// float range and narrowed to single precision, the first differing key deciding. NaN keys sort
// after every number.
void math_sort_point_cells();
sort_point_cell *math_get_sort_point_cells();
int math_get_number_of_sort_point_cells();
void math_reset_sort_point_cells();

// Gives the memory of both tables back (at engine shutdown); they start again at their next use.
void math_free_sort_tables();
