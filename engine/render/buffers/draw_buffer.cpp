/*
 * Manages the memory and the picture box of draw buffers. A record is first given its cell size,
 * then sized, which allocates cells or adopts those of the caller and sets the box to the whole
 * buffer; after that the box can be narrowed and the cells filled. The adopted flag decides who
 * frees the cells, and capacity decides whether a resize needs new memory. Functions given a NULL
 * buffer report it and return a harmless value.
 */
#include "render/buffers/draw_buffer.h"

#include <cstdio>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/memory/block_copy.h"
#include "render/render_profiling.h"

namespace {

bool null_buffer(const draw_buffer *db, const char *name) {
    if (db != nullptr) return false;
    char text[128];
    std::snprintf(text, sizeof text, "%s: db==NULL \n", name);
    report_error(1, text);
    return true;
}

// An empty buffer needs this separate path, because the inclusive corners of set_picture_box can't
// describe a box without cells: a width of 0 would give x1 = -1, which it rejects.
void zero_picture(draw_buffer *db) {
    db->picture_x = db->picture_y = db->picture_offset = 0;
    db->picture_width = db->picture_length = db->picture_cell_count = 0;
}

}  // namespace

// The record is overwritten without freeing anything, so it must not own cells at this point.
void init_draw_buffer(draw_buffer *db, int bytes_per_cell) {
    if (null_buffer(db, "init_draw_buffer")) return;
    *db = draw_buffer{};
    if (bytes_per_cell != 1 && bytes_per_cell != 2 && bytes_per_cell != 4) {
        report_error(1, "init_draw_buffer: illegal bytes_per_cell\n");
        bytes_per_cell = 2;
    }
    db->bytes_per_cell = static_cast<std::uint8_t>(bytes_per_cell);
}

void free_draw_buffer(draw_buffer *db) {
    if (null_buffer(db, "free_draw_buffer")) return;
    // Adopted cells belong to someone else, so the record keeps pointing at them.
    if (db->cells == nullptr || db->adopted) return;
    std::uint8_t bytes = db->bytes_per_cell;
    j_free(db->cells);
    *db = draw_buffer{};
    // A freed buffer can be sized again: it keeps its cell size.
    db->bytes_per_cell = bytes;
}

// Both tests come before the first write, so a rejected box leaves the old one whole. In a buffer
// 100 cells wide, the corners (10, 2) and (19, 5) give offset 210, width 10, length 4 and 40
// cells.
int set_picture_box(draw_buffer *db, int x0, int y0, int x1, int y1) {
    if (null_buffer(db, "set_picture_box")) return -1;
    if (x1 < x0 || y1 < y0 || x0 < 0 || y0 < 0) {
        report_error(1, "set_picture_box: bad box parameters !!\n");
        return -1;
    }
    if (x1 >= db->width || y1 >= db->length) {
        report_error(1, "set_picture_box: Error, picture exceeds buffer area !!!\n");
        return -1;
    }
    db->picture_x = x0;
    db->picture_y = y0;
    db->picture_offset = x0 + y0 * db->width;
    db->picture_width = x1 - x0 + 1;
    db->picture_length = y1 - y0 + 1;
    db->picture_cell_count = db->picture_width * db->picture_length;
    return 0;
}

// Works in the order check, ownership, dimensions, memory. A failed allocation comes after the new
// dimensions are stored, so after -1 a caller must look at cells and not trust width and length
// alone.
int set_buffer_dimentions_advanced(draw_buffer *db, int width, int length, int reserve, int adopt,
                                   void *outside_cells) {
    if (null_buffer(db, "set_buffer_dimentions_advanced")) return -1;
    // Sizes are checked before anything changes: a negative size or one whose bytes do not fit
    // an int would leave a buffer whose fields lie about its cells.
    long long cells = static_cast<long long>(width) * length;
    long long bytes_per_cell = db->bytes_per_cell ? db->bytes_per_cell : 2;
    // The product is formed in 64 bits: 40000 x 40000 cells would still fit an int, but at 2 bytes
    // each they make 3200000000 bytes, above the limit of 2147483647.
    if (width < 0 || length < 0 || reserve < 0 || cells * bytes_per_cell > 0x7fffffffLL ||
        static_cast<long long>(reserve) * bytes_per_cell > 0x7fffffffLL) {
        report_error(1, "set_buffer_dimentions_advanced: illegal dimensions\n");
        return -1;
    }
    // Cells the buffer owns are freed before the pointer is replaced, or they would be lost. Adopt
    // 1 without cells changes nothing for an owner, which goes on to an ordinary resize.
    if (adopt == 1) {
        if (outside_cells != nullptr) {
            if (db->cells != nullptr && !db->adopted) j_free(db->cells);
            db->cells = outside_cells;
            db->adopted = 1;
            db->capacity = 0;
        } else if (db->adopted) {
            db->cells = nullptr;
            db->adopted = 0;
            db->capacity = 0;
        }
    }
    db->reserve = reserve;
    db->width = width;
    db->length = length;
    db->cell_count = static_cast<int>(cells);
    if (width != 0 && length != 0)
        set_picture_box(db, 0, 0, width - 1, length - 1);
    else
        zero_picture(db);
    // Adopted cells are never reallocated. With adopt 0 an adopted buffer just takes the new
    // dimensions, so the caller must know that the cells are enough for them.
    if (db->adopted) return 0;

    // With a reserve of 1000, sizes 20 x 30 and 25 x 30 both need 1000 cells, so going from one to
    // the other keeps the memory. Without a reserve even a smaller size reallocates, as the test
    // is for equality.
    int needed = reserve > db->cell_count ? reserve : db->cell_count;
    if (db->cells != nullptr && needed == db->capacity) return 0;
    // The old cells go before the new ones are requested, so their contents do not survive.
    // Capacity is 0 until the allocation has succeeded.
    db->cells = j_free(db->cells);
    db->capacity = 0;
    // j_alloc of 0 bytes may give NULL; one byte keeps "sized" distinct from "never sized".
    std::size_t size = static_cast<std::size_t>(needed) * db->bytes_per_cell;
    db->cells = j_alloc(size ? size : 1);
    if (db->cells == nullptr) {
        report_error(1, "set_buffer_dimentions_advanced: failed to allocate memory\n");
        return -1;
    }
    db->capacity = needed;
    return 0;
}

// Passes the stored reserve on, so a plain resize does not lose it.
int set_buffer_dimentions(draw_buffer *db, int width, int length) {
    if (null_buffer(db, "set_buffer_dimentions")) return -1;
    return set_buffer_dimentions_advanced(db, width, length, db->reserve, 0, nullptr);
}

void clear_draw_buffer_buffer(draw_buffer *db, std::uint32_t value) {
    if (db == nullptr || db->cells == nullptr) {
        report_error(1, "clear_draw_buffer_buffer: db==NULL || db->buffer==NULL\n");
        return;
    }
    static kept_chunk chunk;
    start_kept_chunk(chunk, "draw_buffer_clear_buffer");
    // The value is cut to the cell size: 0x12345678 fills 1-byte cells with 0x78 and 2-byte cells
    // with 0x5678. The counts are in cells, not bytes.
    switch (db->bytes_per_cell) {
    case 1: fill_memory(db->cells, db->cell_count, static_cast<std::uint8_t>(value)); break;
    case 4: fill_memory32(db->cells, db->cell_count, value); break;
    default: fill_memory16(db->cells, db->cell_count, static_cast<std::uint16_t>(value)); break;
    }
    end_kept_chunk(chunk);
}

int get_buffer_width(const draw_buffer *db) {
    return null_buffer(db, "get_buffer_width") ? 0 : db->width;
}
int get_buffer_length(const draw_buffer *db) {
    return null_buffer(db, "get_buffer_length") ? 0 : db->length;
}
int get_picture_top_left_x(const draw_buffer *db) {
    return null_buffer(db, "get_picture_top_left_x") ? 0 : db->picture_x;
}
int get_picture_top_left_y(const draw_buffer *db) {
    return null_buffer(db, "get_picture_top_left_y") ? 0 : db->picture_y;
}
int get_picture_width(const draw_buffer *db) {
    return null_buffer(db, "get_picture_width") ? 0 : db->picture_width;
}
int get_picture_length(const draw_buffer *db) {
    return null_buffer(db, "get_picture_length") ? 0 : db->picture_length;
}
// picture_offset counts cells, so it is scaled to bytes: offset 210 with 2-byte cells lies 420
// bytes in.
void *get_picture_start(const draw_buffer *db) {
    if (null_buffer(db, "get_picture_start") || db->cells == nullptr) return nullptr;
    return static_cast<char *>(db->cells) + static_cast<std::size_t>(db->bytes_per_cell) * db->picture_offset;
}
