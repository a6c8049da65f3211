#pragma once
// A draw buffer: a two-dimensional array of equal cells (1, 2 or 4 bytes) with a rectangular
// picture box inside it. The software renderer keeps three: the picture (16-bit 5-6-5 cells that
// belong to the rendering manager's DIB, adopted), the coverage bits and the z-buffer (owned).
#include <cstdint>

struct draw_buffer {
    void *cells = nullptr;  // NULL before the first sizing
    std::uint8_t bytes_per_cell = 0;
    int capacity = 0;  // cells allocated; 0 for adopted cells
    int reserve = 0;   // least number of cells to allocate, kept across resizes
    int adopted = 0;   // 1: the cells belong to the caller and are never freed here
    int width = 0;     // cells per row (the row stride)
    int length = 0;    // rows
    int cell_count = 0;
    int picture_x = 0, picture_y = 0;
    int picture_offset = 0;  // picture_x + picture_y * width
    int picture_width = 0, picture_length = 0;
    int picture_cell_count = 0;
};

// Zeroes the record and stores the cell size; a size other than 1, 2 or 4 becomes 2 (reported).
void init_draw_buffer(draw_buffer *db, int bytes_per_cell);
// Frees owned cells and zeroes the record; an adopted or empty buffer is left as it is.
void free_draw_buffer(draw_buffer *db);
// Sizes the buffer (the picture box becomes the whole buffer). With adopt 1 the buffer takes
// `outside_cells` (freeing cells of its own first) or, given none, drops adopted cells. An owner
// reallocates whenever max(reserve, width x length) differs from its capacity. 0, or -1 for a
// negative or overflowing size (buffer unchanged) or a failed allocation (no cells then).
int set_buffer_dimentions_advanced(draw_buffer *db, int width, int length, int reserve, int adopt,
                                   void *outside_cells);
int set_buffer_dimentions(draw_buffer *db, int width, int length);
// Sets every cell of the whole buffer (not only the picture box) to `value`.
void clear_draw_buffer_buffer(draw_buffer *db, std::uint32_t value);
// Inclusive corners inside the buffer: 0, or -1 (reported) with the box unchanged.
int set_picture_box(draw_buffer *db, int x0, int y0, int x1, int y1);

int get_buffer_width(const draw_buffer *db);
int get_buffer_length(const draw_buffer *db);
int get_picture_top_left_x(const draw_buffer *db);
int get_picture_top_left_y(const draw_buffer *db);
int get_picture_width(const draw_buffer *db);
int get_picture_length(const draw_buffer *db);
// The picture box's first cell; NULL for a buffer without cells.
void *get_picture_start(const draw_buffer *db);
