#pragma once
// Packing the small .bmp files of a folder that the loaded world shows into a few square group
// bitmaps (group0.bmp, group1.bmp ... in the same folder), and moving the polygons that showed them
// onto the group bitmaps with their texture coordinates mapped into the right part.

struct polygon;

// One accepted file and its place in its group bitmap (x, y from the picture's bottom row).
struct bmp_table_record {
    char *file;  // full path (engine-owned by the listing)
    int width, height;
    int x, y;
};

// Largest side m of the files to merge, group side B (rounded to a power of two), the folder, a
// name filter (NULL: none) taken as names to leave out when `exclude` is not 0, and whether the
// group bitmaps are written with 8 bits. The number of files accepted for merging; 0 when at most
// one is accepted; -1 for bad arguments.
int engine_reduce_number_of_bitmaps(int largest_side, int group_side, const char *folder, const char *filter,
                                    int exclude, int eight_bit);

// 1 when the polygon's values of the coordinate (3 u, 4 v, 6 second u, 7 second v) do not stay inside
// one repeat of the bitmap [k, k + 1] for a whole k; else 0.
int bitmap_coord_exceeds_one_repeat(int coordinate, const polygon *poly);
// Sorts tallest first (records of one height keep their order when they are already together);
// the largest height.
int sort_bmp_table(bmp_table_record *table, int count);
