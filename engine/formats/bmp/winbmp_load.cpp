// Reading BMP files from outside. Every field is checked against the bytes really there before it
// is used; what is read is laid out again as an image of our own layout (see winbmp.h).
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "formats/bmp/file_bytes.h"
#include "formats/bmp/winbmp.h"
#include "formats/bmp/winbmp_fields.h"

using namespace winbmp_fields;

namespace {

// Keeps the later casts to int and the size products in range: 65536 pixels of 24 bits make rows
// of 196608 bytes, and 65536 such rows still fit easily in 64 bits.
constexpr std::int64_t largest_side = 1 << 16;

// The result is false in every case, so that a check can report and leave in one return.
bool refuse(const char *caller, const char *why) {
    reportf("%s: %s\n", caller, why);
    return false;
}

// What read_layout found in the file, with the height made positive and the row order kept apart
// in top_down. Offsets count from the start of the file.
struct bmp_layout {
    std::int64_t width = 0, height = 0;
    bool top_down = false;
    int bits = 0;
    std::int64_t data_offset = 0, row_size = 0;
    std::int64_t palette_at = 0, palette_count = 0;  // entries really in the file
    int colors_important = 0;
};

// The checks build on each other: the length test comes first because the fixed header fields are
// read without further tests.
bool read_layout(const unsigned char *data, std::size_t size, const char *caller, bmp_layout &out) {
    const std::int64_t length = static_cast<std::int64_t>(size);
    if (length < file_header_size + info_header_size || data[0] != 'B' || data[1] != 'M')
        return refuse(caller, "not a BMP file");
    // Held in 64 bits, so a huge declared size cannot wrap around when the file header's 14 bytes
    // are added.
    std::int64_t info_size = u32(data, at_info_size);
    if (info_size < info_header_size || file_header_size + info_size > length)
        return refuse(caller, "unsupported or truncated BMP info header");
    out.width = i32(data, at_width);
    // Widened before the sign is turned, since the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    std::int64_t height = i32(data, at_height);
    out.top_down = height < 0;
    out.height = height < 0 ? -height : height;
    out.bits = u16(data, at_bits);
    if (out.width < 1 || out.height < 1 || out.width > largest_side || out.height > largest_side)
        return refuse(caller, "bad BMP dimensions");
    if (out.bits != 8 && out.bits != 24) return refuse(caller, "only 8 and 24 bit BMP files are supported");
    if (u32(data, at_compression) != 0) return refuse(caller, "compressed BMP files are not supported");
    out.data_offset = u32(data, at_data_offset);
    out.row_size = row_bytes(out.width, out.bits);
    // The offset is tested against the length first, so the subtraction cannot go below zero. The
    // last row must be there with its padding.
    if (out.data_offset < file_header_size + info_size || out.data_offset > length ||
        out.row_size * out.height > length - out.data_offset)
        return refuse(caller, "BMP pixel data is truncated");
    if (out.bits == 8) {
        // The palette follows the info header; it holds what is declared, or 256, but no more than
        // fits before the pixels. Missing entries stay black.
        std::int64_t declared = u32(data, at_colors_used);
        if (declared == 0 || declared > palette_entries) declared = palette_entries;
        out.palette_at = file_header_size + info_size;
        // Pixels at 1078 after a 40-byte info header leave (1078 - 54) / 4 = 256 entries; pixels
        // at 118 leave 16, whatever the header declares.
        std::int64_t room = (out.data_offset - out.palette_at) / 4;
        out.palette_count = declared < room ? declared : room;
        std::int64_t important = u32(data, at_colors_important);
        // A count above 256 is stored as 0 rather than cut to 256.
        out.colors_important = important <= palette_entries ? static_cast<int>(important) : 0;
    }
    return true;
}

}  // namespace

// `caller` is only the name put in reports. NULL data is treated as an empty file and refused. The
// image returned is a new block, independent of `data`.
unsigned char *winbmp_load_from_memory(const unsigned char *data, std::size_t size, const char *caller) {
    if (!caller) caller = "winbmp_load_from_memory";
    if (!data) size = 0;
    bmp_layout layout;
    if (!read_layout(data, size, caller, layout)) return nullptr;
    auto width = static_cast<int>(layout.width), height = static_cast<int>(layout.height);
    unsigned char *image = winbmp_init_bitmap(width, height, layout.bits);
    if (!image) return nullptr;
    if (layout.bits == 8) {
        // The file's palette may start later, after a larger info header; in our layout it starts
        // at 54.
        std::memcpy(image + palette_offset, data + layout.palette_at, static_cast<std::size_t>(4 * layout.palette_count));
        put32(image, at_colors_important, static_cast<std::uint32_t>(layout.colors_important));
    }
    // The resolution, kept for a JPEG made from the picture.
    put32(image, at_x_pels_per_metre, u32(data, at_x_pels_per_metre));
    put32(image, at_y_pels_per_metre, u32(data, at_y_pels_per_metre));
    unsigned char *rows = image + i32(image, at_data_offset);
    for (std::int64_t y = 0; y < layout.height; ++y) {
        // For a top-down file 3 rows high, our row 0, the bottom one, comes from file row 2.
        std::int64_t from = layout.top_down ? layout.height - 1 - y : y;
        std::memcpy(rows + y * layout.row_size, data + layout.data_offset + from * layout.row_size,
                    static_cast<std::size_t>(layout.row_size));
    }
    return image;
}

unsigned char *winbmp_load_file(const char *file_name) {
    std::vector<unsigned char> bytes;
    if (!file_name || !read_file_bytes(file_name, bytes)) {
        reportf("winbmp_load_file: cannot read %s\n", file_name ? file_name : "(null)");
        return nullptr;
    }
    // The image does not point into `bytes`, so it outlives the vector.
    return winbmp_load_from_memory(bytes.data(), bytes.size(), "winbmp_load_file");
}
