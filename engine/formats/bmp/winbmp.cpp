// Making BMP images, their header fields, single pixels and palettes.
#include "formats/bmp/winbmp.h"

#include <cstring>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/files/file_helpers.h"
#include "formats/bmp/file_bytes.h"
#include "formats/bmp/winbmp_fields.h"
#include "core/colour/shaded_palettes.h"

using namespace winbmp_fields;

// Lays out header, palette (8 bits only) and rows in one block, and returns nullptr for any other
// depth, a negative side or a size past the limit. A 24-bit image of 4 by 2 has rows of 12 bytes,
// so its size is 54 + 12 * 2 = 78.
unsigned char *winbmp_init_bitmap(int width, int height, int bits) {
    if (bits != 8 && bits != 24) {
        reportf("winbmp_init_bitmap: unsuported color format. got %ld. supports only 24 and 8 bit per pixel "
                "format\n",
                static_cast<long>(bits));
        return nullptr;
    }
    // The sizes must fit the header's 32-bit fields.
    std::int64_t data_offset = bits == 8 ? palette_offset + 4 * palette_entries : palette_offset;
    // A row that alone exceeds the limit is refused before it is multiplied by the height.
    std::int64_t row = width < 0 ? -1 : row_bytes(width, bits);
    // Dividing the limit by the height tests the product without computing it; height > 0 comes
    // first because a height of 0 would divide by zero. Such an image is allowed and has no rows.
    std::int64_t size = row < 0 || height < 0 || (height > 0 && row > 0x7FFFFFFF / height)
                            ? -1
                            : data_offset + row * height;
    // The limit is tested again because the division above left out data_offset, which can still
    // push the total over it.
    unsigned char *image = size < 0 || size > 0x7FFFFFFF ? nullptr : static_cast<unsigned char *>(j_alloc(size));
    if (!image) {
        reportf("winbmp_init_bitmap: failed to alloc memory\n");
        return nullptr;
    }
    image[0] = 'B';
    image[1] = 'M';
    put32(image, at_file_size, static_cast<std::uint32_t>(size));
    put32(image, at_data_offset, static_cast<std::uint32_t>(data_offset));
    put32(image, at_info_size, info_header_size);
    put32(image, at_width, static_cast<std::uint32_t>(width));
    put32(image, at_height, static_cast<std::uint32_t>(height));
    put16(image, at_planes, 1);
    put16(image, at_bits, static_cast<std::uint16_t>(bits));
    return image;
}

int winbmp_get_width(const unsigned char *image) { return image ? i32(image, at_width) : 0; }
int winbmp_get_height(const unsigned char *image) { return image ? i32(image, at_height) : 0; }
int winbmp_get_bits_per_pixel(const unsigned char *image) { return image ? u16(image, at_bits) : 0; }
int winbmp_get_file_size(const unsigned char *image) { return image ? i32(image, at_file_size) : 0; }
int winbmp_get_colors_important(const unsigned char *image) { return image ? i32(image, at_colors_important) : 0; }

// Derived from the header's sizes, not the width: (78 - 54) / 2 = 12 for a 24-bit image of 4 by 2.
// A null image also leaves through the height test, since its height reads as 0.
int winbmp_get_row_size(const unsigned char *image) {
    int height = winbmp_get_height(image);
    if (height == 0) return 0;
    return static_cast<int>((static_cast<std::int64_t>(winbmp_get_file_size(image)) - i32(image, at_data_offset)) /
                            height);
}

// Counts the entries from the gap between the headers and the pixels, whatever the header's colour
// fields say: pixels starting at 1078 give (1078 - 54) / 4 = 256. No gap gives 0, as in the 24-bit
// images made above.
int winbmp_get_number_of_colors_in_palette(const unsigned char *image) {
    if (!image) return 0;
    std::int64_t bytes = static_cast<std::int64_t>(i32(image, at_data_offset)) - palette_offset;
    if (bytes < 0 || bytes % 4 != 0) {
        reportf("winbmp_get_number_of_colors_in_palette: Bad bitmap or internal error\n");
        return 0;
    }
    return static_cast<int>(bytes / 4);
}

namespace {

// The palette entries a pixel may take: 256, or colours-important when larger, but never more than
// the image really holds (a larger colours-important would send the search past the palette).
// The first byte of pixel (x, y), or nullptr when the image does not hold all of it.
const unsigned char *pixel_address(const unsigned char *image, int x, int y, int bytes_per_pixel) {
    std::int64_t at = static_cast<std::int64_t>(i32(image, at_data_offset)) +
                      row_bytes(winbmp_get_width(image), bytes_per_pixel * 8) * y +
                      static_cast<std::int64_t>(x) * bytes_per_pixel;
    // The lower bound refuses a data offset that points into the headers. The upper bound is the
    // size written in the header, so the caller's buffer must really hold that many bytes.
    if (at < palette_offset || at + bytes_per_pixel > winbmp_get_file_size(image)) return nullptr;
    return image + at;
}

}  // namespace

// The outputs are set before any check, so a failed call with valid pointers leaves 255, 128, 0 in
// them and returns -1.
int winbmp_get_pixel(const unsigned char *image, int x, int y, int *r, int *g, int *b) {
    if (r) *r = 255;
    if (g) *g = 128;
    if (b) *b = 0;
    if (!image || !r || !g || !b) {
        reportf("winbmp_get_pixel: got NULL params\n");
        return -1;
    }
    if (x < 0 || x >= winbmp_get_width(image)) {
        reportf("winbmp_get_pixel: x out of range\n");
        return -1;
    }
    // A negative height leaves no valid y, so images stored top row first are refused here.
    if (y < 0 || y >= winbmp_get_height(image)) {
        reportf("winbmp_get_pixel: y out of range\n");
        return -1;
    }
    int bits = winbmp_get_bits_per_pixel(image);
    if (bits != 8 && bits != 24) return -1;
    const unsigned char *p = pixel_address(image, x, y, bits / 8);
    if (!p) {
        reportf("texture file is currupted\n");
        return -1;
    }
    if (bits == 8) {
        // An index past the stored palette would read pixel data as a colour.
        if (*p >= winbmp_get_number_of_colors_in_palette(image)) {
            reportf("texture file is currupted\n");
            return -1;
        }
        // After this p points at blue, green, red for both depths: index 3 moves it to
        // palette_offset + 12, and the three reads below are shared.
        p = image + palette_offset + 4 * *p;
    }
    *b = p[0];
    *g = p[1];
    *r = p[2];
    return 0;
}

// With 256 entries held, a colours-important of 16 or 300 gives 256 either way; with only 16 held
// the result is 16.
int winbmp_searchable_palette_entries(const unsigned char *image) {
    int n = winbmp_get_colors_important(image) > palette_entries ? winbmp_get_colors_important(image)
                                                                  : palette_entries;
    int held = winbmp_get_number_of_colors_in_palette(image);
    return n < held ? n : held;
}

// An 8-bit image stores the index of the nearest palette entry, so its palette must be filled in
// before pixels are set; changing it later recolours them without matching again.
int winbmp_set_pixel(unsigned char *image, int x, int y, int r, int g, int b) {
    if (!image) {
        reportf("winbmp_set_pixel: got NULL bitmap\n");
        return -1;
    }
    if (x < 0 || x >= winbmp_get_width(image)) {
        reportf("winbmp_set_pixel: x out of range\n");
        return -1;
    }
    if (y < 0 || y >= winbmp_get_height(image)) {
        reportf("winbmp_set_pixel: y out of range\n");
        return -1;
    }
    int bits = winbmp_get_bits_per_pixel(image);
    if (bits != 8 && bits != 24) return -1;
    auto *p = const_cast<unsigned char *>(pixel_address(image, x, y, bits / 8));
    if (!p) {
        reportf("texture file is currupted\n");
        return -1;
    }
    if (bits == 24) {
        // Only the low byte of each channel is kept, so 256 becomes 0 rather than 255.
        p[0] = static_cast<unsigned char>(b);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(r);
    } else {
        *p = static_cast<unsigned char>(
            nearest_entry_index(image + palette_offset, winbmp_searchable_palette_entries(image), 4, 2, 1, 0, r, g, b));
    }
    return 0;
}

// Returns the number of entries copied. 0 means either a refused image or an 8-bit one with no
// palette, and callers that care must check the depth themselves.
int winbmp_get_palette(const unsigned char *image, unsigned char *rgb_out) {
    if (!image || !rgb_out || winbmp_get_bits_per_pixel(image) != 8) {
        reportf("winbmp_get_palette: works only with 8 bit per pixel bitmaps\n");
        return 0;
    }
    int n = winbmp_get_number_of_colors_in_palette(image);
    if (n > palette_entries) n = palette_entries;
    // rgb_out must have room for palette_entries colours even when fewer are held; those past n
    // come out black.
    std::memset(rgb_out, 0, 3 * palette_entries);
    for (int i = 0; i < n; ++i) {
        const unsigned char *e = image + palette_offset + 4 * i;
        rgb_out[3 * i] = e[2];
        rgb_out[3 * i + 1] = e[1];
        rgb_out[3 * i + 2] = e[0];
    }
    return n;
}

// Writes only the entries the image has room for, so rgb must supply three bytes for each of them,
// up to palette_entries colours.
int winbmp_set_palette(unsigned char *image, const unsigned char *rgb) {
    if (!image || !rgb || winbmp_get_bits_per_pixel(image) != 8) {
        reportf("winbmp_set_palette: works only with 8 bit per pixel bitmaps\n");
        return -1;
    }
    int n = winbmp_get_number_of_colors_in_palette(image);
    if (n > palette_entries) n = palette_entries;
    for (int i = 0; i < n; ++i) {
        unsigned char *e = image + palette_offset + 4 * i;
        e[0] = rgb[3 * i + 2];
        e[1] = rgb[3 * i + 1];
        e[2] = rgb[3 * i];
        e[3] = 0;
    }
    return 0;
}

int winbmp_copy_palette(unsigned char *target, const unsigned char *source) {
    unsigned char rgb[3 * palette_entries];
    // The depth check separates the two meanings of 0: an 8-bit source without entries still goes
    // on, with an all-black palette. A source of 16 entries likewise turns the target's entries
    // from 16 up black.
    if (winbmp_get_palette(source, rgb) == 0 && winbmp_get_bits_per_pixel(source) != 8) return -1;
    return winbmp_set_palette(target, rgb);
}

// The length written comes from the header's file size, so that field must match the buffer.
int winbmp_write_file(const char *file_name, const unsigned char *image) {
    if (!file_name || !image || winbmp_get_file_size(image) <= 0) return -1;
    return save_memory_to_file(file_name, image, static_cast<std::size_t>(winbmp_get_file_size(image)));
}

unsigned char *winbmp_init_bitmap_using_rgb24_buffer(int width, int height, const unsigned char *rgb) {
    unsigned char *image = rgb ? winbmp_init_bitmap(width, height, 24) : nullptr;
    if (!image) {
        reportf("winbmp_init_bitmap_using_rgb24_buffer: failed init bitmap bitmap\n");
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        // The buffer starts with the top row and has no padding between rows, while y counts from
        // the bottom: with a height of 3, y = 0 takes buffer row 2.
        const unsigned char *row = rgb + static_cast<std::size_t>(height - 1 - y) * width * 3;
        for (int x = 0; x < width; ++x) winbmp_set_pixel(image, x, y, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    return image;
}

// Adding half a step before the shift rounds to the nearest level: 100 gives 104 >> 3 = 13. The
// clamp is needed at the top, where 255 gives 259 >> 3 = 32, one more than five bits hold.
std::uint16_t rgb_to_565_rounded(int r, int g, int b) {
    auto channel = [](int v, int add, int shift, int top) {
        int c = (v + add) >> shift;
        return c > top ? top : (c < 0 ? 0 : c);
    };
    return static_cast<std::uint16_t>((channel(r, 4, 3, 31) << 11) | (channel(g, 2, 2, 63) << 5) |
                                      channel(b, 4, 3, 31));
}

// Scales back by shifting only, so full white returns as 248, 252, 248 and not 255. Any output may
// be null.
void rgb_from_565(std::uint16_t value, int *r, int *g, int *b) {
    if (r) *r = (value >> 11) * 8;
    if (g) *g = ((value >> 5) & 0x3F) * 4;
    if (b) *b = (value & 0x1F) * 8;
}
