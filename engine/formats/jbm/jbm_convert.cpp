// BMP pictures to .jbm/.clr pairs and back.
#include "formats/jbm/jbm_convert.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_helpers.h"
#include "core/files/find_file.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "formats/bmp/file_bytes.h"
#include "formats/bmp/winbmp.h"
#include "formats/jbm/jbm_bytes.h"
#include "formats/jbm/jbm_info.h"

using namespace jbm_bytes;

namespace {

// In a BMP the 14-byte file header and the 40-byte information header come before the palette, so
// 14 + 40 = 54.
constexpr std::size_t bmp_palette_at = 54;
constexpr std::size_t most_filter_file_bytes = 1 << 20;

// An image of winbmp.h freed with this record.
struct owned_image {
    unsigned char *image = nullptr;
    // Frees the image on each way out, early returns included. The record owns its pointer alone:
    // a copy would free the same image twice.
    ~owned_image() { j_free(image); }
};

// The filter settings for a picture: from its filter file, or when there is none the defaults for
// the given colour (the file is then written where that can be done). False when the file exists
// but is not a filter file (reported): the picture is then not filtered.
bool load_filter(const std::string &path, int r, int g, int b, jbm_filter_settings &settings) {
    // The name is looked up without regard to case, so the path found may be spelled differently
    // from the one asked for.
    const std::string found = find_file_without_case(path);
    if (found.empty()) {
        write_filter_file(r, g, b, path.c_str());
        // The result of the write is not tested; this second lookup decides. A file that is there
        // now is parsed like any other, so defaults take effect through the same path as a user's
        // own settings.
        const std::string written = find_file_without_case(path);
        if (written.empty()) {  // an unwritable folder: go on with the defaults
            // The fields are in the order blue, green, red, so the arguments go in reversed. The
            // two lists pair up by index: 8 with 1000000, 6 with 22000, and so on.
            settings = jbm_filter_settings{b, g, r, 20000, {8, 6, 3, 6, 8}, {1000000, 22000, 24000, 28000, 1000000}};
            return true;
        }
        return load_filter(written, r, g, b, settings);
    }
    std::vector<unsigned char> text;
    if (!read_file_bytes(found, text, most_filter_file_bytes) ||
        !jbm_filter_parse(reinterpret_cast<const char *>(text.data()), text.size(), settings)) {
        reportf("bmp2jbm_filter: %s is not a filter file; the picture is converted without filtering\n",
                found.c_str());
        return false;
    }
    return true;
}

}  // namespace

int remove_bitmap_padding(const unsigned char *image, unsigned char *pixels, std::size_t pixels_size) {
    if (!image || !pixels || winbmp_get_bits_per_pixel(image) != 8) {
        reportf("remove_bitmap_padding: Internal Error\n");
        return -1;
    }
    const int width = winbmp_get_width(image), height = winbmp_get_height(image);
    const int row = winbmp_get_row_size(image);
    // The pixel data is found through the offset in the file header (bytes 10 to 13), not from a
    // fixed palette size.
    const std::size_t offset = get32(image + 10);
    // These tests bound both sides of the copy below: the rows must fit in the caller's buffer and
    // lie within the image's own file size.
    if (width < 1 || height < 1 || row < width || pixels_size < static_cast<std::size_t>(width) * height ||
        offset + static_cast<std::size_t>(row) * height > static_cast<std::size_t>(winbmp_get_file_size(image))) {
        reportf("remove_bitmap_padding: Internal Error\n");
        return -1;
    }
    // Stored rows may be longer than the picture is wide. With a width of 5 and a row of 8, source
    // rows start at 0, 8, 16 and packed rows at 0, 5, 10. The row order is unchanged.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + static_cast<std::size_t>(y) * width, image + offset + static_cast<std::size_t>(y) * row,
                    static_cast<std::size_t>(width));
    return 0;
}

bool jbm_file_bytes(const unsigned char *pixels_top_first, int width, int height, const unsigned char *rgb_palette,
                    int palette_size, std::vector<unsigned char> &jbm, std::vector<unsigned char> &clr) {
    if (!pixels_top_first || !rgb_palette || width < 1 || height < 1 || width > jbm_largest_side ||
        height > jbm_largest_side || palette_size < 1 || palette_size > 256) {
        reportf("jbm_write_files: bad params\n");
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(width) * height;
    jbm.assign(jbm_header_size + count, 0);
    // A .clr image is a 16-bit colour count and then three bytes a colour, so 2 colours take 2 + 3
    // * 2 = 8 bytes.
    clr.assign(2 + 3 * static_cast<std::size_t>(palette_size), 0);
    jbm_put_header(jbm.data(), jbm_type_256, width, height);
    std::memcpy(jbm.data() + jbm_header_size, pixels_top_first, count);
    put16(clr.data(), static_cast<std::uint32_t>(palette_size));
    for (int i = 0; i < palette_size; ++i) {
        // The palette comes in as r, g, b and is stored as blue, green, red, the order jbm2bmp
        // copies straight into a BMP palette.
        clr[2 + 3 * i] = rgb_palette[3 * i + 2];
        clr[3 + 3 * i] = rgb_palette[3 * i + 1];
        clr[4 + 3 * i] = rgb_palette[3 * i];
    }
    return true;
}

int bmp2jbmx(const char *bmp_path, const char *jbm_path, const char *filter_path) {
    if (!bmp_path || !jbm_path || std::strlen(jbm_path) <= 4) {
        reportf("bmp2jbmx: output file name is too short minimum length\nfor example would be a.jbm (5 chars)\n");
        return -1;
    }
    std::vector<unsigned char> jbm, clr;
    // Both images are complete in memory before anything is saved, so a failed conversion leaves
    // existing output files alone.
    if (bmp2jbm_bytes(bmp_path, filter_path, jbm, clr) != 0) return -1;
    // The palette's name comes from the .jbm path, not the BMP's: pics/a.jbm gives pics/a.clr.
    const std::string clr_path = path_stem(native_path(jbm_path)) + ".clr";
    return save_memories_to_files({{jbm_path, jbm.data(), jbm.size()}, {clr_path.c_str(), clr.data(), clr.size()}});
}

int bmp2jbm_bytes(const char *bmp_path, const char *filter_path, std::vector<unsigned char> &jbm,
                  std::vector<unsigned char> &clr) {
    if (!bmp_path) return -1;
    owned_image bmp;
    bmp.image = winbmp_load_file(bmp_path);
    if (!bmp.image) return -1;  // the loader said why
    return bmp2jbm_image(bmp.image, bmp_path, filter_path, jbm, clr);
}

int bmp2jbm_image(const unsigned char *image, const char *bmp_path, const char *filter_path,
                  std::vector<unsigned char> &jbm, std::vector<unsigned char> &clr) {
    if (!image || !bmp_path) return -1;
    const unsigned char *picture = image;
    owned_image reduced;
    const int bits = winbmp_get_bits_per_pixel(picture);
    if (bits == 24) {
        reduced.image = winbmp_convert_24bit_to_8bit(picture);
        if (!reduced.image) {
            reportf("bmp2jbmx: failed converting to 8 bpp bitmap\n");
            return -1;
        }
        // From here on the 8-bit copy is read in place of the caller's image. Its owner is
        // declared at function level because the pixels and palette are used until the end.
        picture = reduced.image;
    } else if (bits != 8) {
        reportf("bmp2jbmx: Bitmap file is not in 8 or 24 bits per pixel format ! (it is in %d format)\n", bits);
        return -1;
    }
    const int width = winbmp_get_width(picture), height = winbmp_get_height(picture);
    if (width > jbm_largest_side || height > jbm_largest_side) {
        reportf("bmp2jbmx: %s is too large for a jbm file (%d x %d; at most 65535 a side)\n", bmp_path, width, height);
        return -1;
    }
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<unsigned char> pixels(count);
    // This also rejects empty pictures, so count is at least 1 when the last pixel is read below.
    if (remove_bitmap_padding(picture, pixels.data(), pixels.size()) != 0) return -1;
    const unsigned char *palette = picture + bmp_palette_at;  // 256 x blue, green, red, 0

    if (filter_path) {
        // The default background colour is that of the top right pixel: the last one stored.
        const unsigned char *corner = palette + 4 * pixels[count - 1];
        jbm_filter_settings settings;
        // Palette entries are blue, green, red, hence the indices 2, 1, 0. When no settings could
        // be read the filter is skipped and the conversion goes on; a filter that fails ends it.
        if (load_filter(native_path(filter_path), corner[2], corner[1], corner[0], settings) &&
            jbm_filter_apply(pixels.data(), width, height, palette, settings) != 0)
            return -1;
    }

    // Renumber by use: the most used colour becomes 0, equal counts keep their order, unused go.
    std::size_t uses[256] = {};
    // Counted after the filter, which may have changed the pixels, so colours it removed do not
    // reach the .clr.
    for (unsigned char p : pixels) ++uses[p];
    int order[256], used = 0;
    for (int i = 0; i < 256; ++i)
        if (uses[i]) order[used++] = i;
    // If colours 3, 7 and 9 are used 10, 50 and 10 times, the order becomes 7, 3, 9 and they are
    // renumbered 1, 0 and 2. The stable sort makes ties come out the same each time.
    std::stable_sort(order, order + used, [&](int a, int b) { return uses[a] > uses[b]; });
    unsigned char renumbered[256] = {}, rgb[3 * 256];
    for (int k = 0; k < used; ++k) {
        renumbered[order[k]] = static_cast<unsigned char>(k);
        const unsigned char *bgr = palette + 4 * order[k];
        rgb[3 * k] = bgr[2], rgb[3 * k + 1] = bgr[1], rgb[3 * k + 2] = bgr[0];
    }
    std::vector<unsigned char> top_first(count);
    for (int y = 0; y < height; ++y) {
        // BMP rows are stored bottom first and .jbm rows top first: with a height of 3, output row
        // 0 is read from stored row 2.
        const unsigned char *from = pixels.data() + static_cast<std::size_t>(height - 1 - y) * width;
        unsigned char *to = top_first.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) to[x] = renumbered[from[x]];
    }
    return jbm_file_bytes(top_first.data(), width, height, rgb, used, jbm, clr) ? 0 : -1;
}

int bmp2jbmt(int mode, const char *const *arguments) {
    // The mode is one more than the number of arguments, and the second argument is looked at only
    // in mode 3.
    if (mode < 2 || mode > 3 || !arguments || !arguments[0] || (mode == 3 && !arguments[1])) {
        reportf("bmp2jbmt: An error was ditected\n");
        return -1;
    }
    const std::string jbm = path_stem(native_path(arguments[0])) + ".jbm";
    if (bmp2jbmx(arguments[0], jbm.c_str(), mode == 3 ? arguments[1] : nullptr) != 0) {
        reportf("bmp2jbmt: An error was ditected\n");
        return -1;
    }
    return 0;
}

int jbm2bmp(const unsigned char *jbm, std::size_t jbm_size, const unsigned char *clr, std::size_t clr_size,
            const char *bmp_path) {
    // The sizes are tested first because the type, width, height and colour count are read from
    // these bytes.
    if (!jbm || jbm_size < jbm_header_size || !clr || clr_size < 2 || !bmp_path) {
        reportf("jbm2bmp: bad params\n");
        return -1;
    }
    if (jbm_get_type(jbm) != jbm_type_256) {
        reportf("jbm2bmp: unsupported jbm type\n");
        return -1;
    }
    const int n = static_cast<int>(get16(clr));
    // The count is a 16-bit field and could reach 65535, while the BMP palette filled below has
    // 256 entries.
    if (n > 256) {
        reportf("jbm2bmp: bad clr file. more then 256 colors\n");
        return -1;
    }
    const int width = jbm_get_width(jbm), height = jbm_get_height(jbm);
    if (width < 1 || height < 1 || jbm_size < jbm_header_size + static_cast<std::size_t>(width) * height ||
        clr_size < 2 + 3 * static_cast<std::size_t>(n)) {
        reportf("jbm2bmp: the jbm or clr image is shorter than its header says\n");
        return -1;
    }
    owned_image bmp;
    bmp.image = winbmp_init_bitmap(width, height, 8);
    if (!bmp.image) {
        reportf("jbm2bmp: failed to alloc memory\n");
        return -1;
    }
    // Source colours are 3 bytes apart and BMP entries 4, so colour 2 goes from clr + 8 to palette
    // byte 8. The fourth byte and entries from n on keep what winbmp_init_bitmap put there.
    for (int i = 0; i < n; ++i) std::memcpy(bmp.image + bmp_palette_at + 4 * i, clr + 2 + 3 * i, 3);
    const std::size_t offset = get32(bmp.image + 10), row = static_cast<std::size_t>(winbmp_get_row_size(bmp.image));
    // Turns the rows back to bottom first. Only width bytes of each row are written, so the
    // padding stays as it was created.
    for (int y = 0; y < height; ++y)
        std::memcpy(bmp.image + offset + static_cast<std::size_t>(y) * row,
                    jbm + jbm_header_size + static_cast<std::size_t>(height - 1 - y) * width,
                    static_cast<std::size_t>(width));
    return winbmp_write_file(bmp_path, bmp.image);
}
