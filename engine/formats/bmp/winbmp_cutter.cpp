// Cutting a BMP file into tiles of one size.
#include <cstring>
#include <string>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "formats/bmp/winbmp.h"
#include "formats/bmp/winbmp_fields.h"

using namespace winbmp_fields;

namespace {

// The output name without its extension (a dot in a folder name is not one).
std::string without_extension(const std::string &name) {
    // With "out.d/tile" the last dot is at 3 and the last slash at 5, so the name comes back
    // whole; "out/tile.bmp" gives "out/tile".
    std::size_t dot = name.find_last_of('.');
    std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
    return name.substr(0, dot);
}

// The block of `width` x `height` pixels whose top left is (left, top) counted from the picture's top.
unsigned char *cut_tile(const unsigned char *picture, int left, int top, int width, int height) {
    // The block must lie inside the picture: nothing here clips it, and the copy would read
    // outside the pixels. The caller cuts the width and height down at the right and bottom edges.
    int bits = winbmp_get_bits_per_pixel(picture);
    unsigned char *tile = winbmp_init_bitmap(width, height, bits);
    if (!tile) return nullptr;
    if (bits == 8) winbmp_copy_palette(tile, picture);
    int picture_height = winbmp_get_height(picture);
    // The two strides differ and include padding: at 24 bits a picture 100 pixels wide has rows of
    // 300 bytes, a tile 10 pixels wide rows of 32 (30 padded to 4).
    std::int64_t from_row = row_bytes(winbmp_get_width(picture), bits), to_row = row_bytes(width, bits);
    const unsigned char *from = picture + i32(picture, at_data_offset);
    unsigned char *to = tile + i32(tile, at_data_offset);
    for (int y = 0; y < height; ++y) {
        // In a picture 100 high, with top = 32 and y = 0, this is stored row 67; in a tile 32 high
        // it lands in stored row 31.
        std::int64_t source_row = picture_height - 1 - (top + y);  // rows are stored bottom first
        std::memcpy(to + (height - 1 - y) * to_row, from + source_row * from_row + std::int64_t(left) * bits / 8,
                    static_cast<std::size_t>(width) * bits / 8);
    }
    return tile;
}

}  // namespace

// Returns the number of files written. A tile that cannot be cut ends the run with 0, though files
// written before it stay on disk.
int winbmp_image_cutter(const char *file_name, int tile_width, int tile_height, const char *output_name,
                        int store_as_8bit) {
    if (!file_name || !output_name || tile_width < 1 || tile_height < 1) {
        reportf("winbmp_image_cutter: bad input parameters\n");
        return 0;
    }
    unsigned char *picture = winbmp_load_file(file_name);
    if (!picture) {
        reportf("winbmp_image_cutter: failed to load file\n");
        return 0;
    }
    int width = winbmp_get_width(picture), height = winbmp_get_height(picture);
    int bits = winbmp_get_bits_per_pixel(picture);
    // Refused only when the tile exceeds the picture on both sides. If just one side is too long,
    // it is shortened below: 64 x 64 on a picture of 200 x 40 gives tiles of 64 x 40.
    if (tile_width > width && tile_height > height) {
        reportf("winbmp_image_cutter: the fraction size given is bigget than the image itself ! Nothing is done\n");
        j_free(picture);
        return 0;
    }
    if (bits != 8 && bits != 24) {
        reportf("winbmp_image_cutter: unsuported color format. got %ld. supports only 24 and 8 bit per pixel "
                "format\n",
                static_cast<long>(bits));
        j_free(picture);
        return 0;
    }
    if (tile_width > width) tile_width = width;
    if (tile_height > height) tile_height = height;
    std::string base = without_extension(output_name);
    int written = 0, tile_number = 0;
    for (int top = 0; top < height; top += tile_height)
        for (int left = 0; left < width; left += tile_width) {
            // The last column and row may be narrower: width 200 with tiles of 64 starts columns
            // at 0, 64, 128 and 192, the last 8 pixels wide.
            int w = width - left < tile_width ? width - left : tile_width;
            int h = height - top < tile_height ? height - top : tile_height;
            unsigned char *tile = cut_tile(picture, left, top, w, h);
            if (!tile) {
                reportf("winbmp_image_cutter: internal error\n");
                j_free(picture);
                return 0;
            }
            // Edge tiles are stretched to the full tile size, so the files match in size. If that
            // fails, the smaller tile is still written.
            if (w != tile_width || h != tile_height) {
                if (unsigned char *resampled = winbmp_create_resampled(tile, tile_width, tile_height)) {
                    j_free(tile);
                    tile = resampled;
                } else {
                    reportf("winbmp_image_cutter: resampling failed\n");
                }
            }
            // Done after resampling, so the averaging works on 24-bit colours, and each tile gets
            // a palette of its own. The old tile is freed only once its replacement exists.
            if (store_as_8bit && bits == 24) {
                if (unsigned char *reduced = winbmp_convert_24bit_to_8bit(tile)) {
                    j_free(tile);
                    tile = reduced;
                } else {
                    reportf("winbmp_image_cutter: conversion to 8 bit failed\n");
                }
            }
            // The number goes up even when the write fails, so a name stays tied to its place,
            // counted left to right from the top row.
            std::string name = base + "_" + std::to_string(++tile_number) + ".bmp";
            if (winbmp_write_file(name.c_str(), tile) == 0) ++written;
            j_free(tile);
        }
    j_free(picture);
    return written;
}
