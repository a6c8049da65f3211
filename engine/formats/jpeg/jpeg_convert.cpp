// JPEG decoding and encoding through libjpeg. Its errors end in a longjmp, so every call into the
// library sits in a function whose locals are plain C data: a jump never skips a destructor.
#include "formats/jpeg/jpeg_convert.h"

#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "core/log/report.h"
#include "core/log/report_kept.h"
#include "core/memory/alloc.h"
#include "core/files/file_helpers.h"
#include "formats/bmp/file_bytes.h"
#include "formats/bmp/winbmp.h"
#include "formats/bmp/winbmp_fields.h"
#include "formats/jpeg/jpeg_huffman.h"
#include "vxplatform/messages.h"

namespace {

constexpr JDIMENSION largest_side = 32767;
constexpr unsigned long largest_pixel_count = 1ul << 26;
constexpr std::size_t longest_name = 1901;

struct failure_manager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// The library's message: one line in the engine log and one "JPEG Error" box (unless the task
// that reads the picture tells its failures to its host itself).
void show_message(j_common_ptr cinfo) noexcept {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    try {
        reportf("%s\n", text);
        if (reports_kept()) return;
        vxp::box_request box;
        box.text = text;
        box.caption = "JPEG Error";
        box.icon = vxp::box_icon::error;
        vxp::show_box(box);
    } catch (...) {
        // Nothing may unwind through the library's frames.
    }
}

[[noreturn]] void fail(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    jpeg_destroy(cinfo);
    std::longjmp(reinterpret_cast<failure_manager *>(cinfo->err)->jump, 1);
}

// A warning means damaged data (a truncated file, a bad code): taken as a failure, not as a picture
// filled with grey.
void on_message(j_common_ptr cinfo, int level) {
    if (level < 0) fail(cinfo);
}

void install(failure_manager &manager) {
    jpeg_std_error(&manager.base);
    manager.base.error_exit = fail;
    manager.base.output_message = show_message;
    manager.base.emit_message = on_message;
}

// What the decoder hands back; it lives outside the jumping function so nothing is lost by a jump.
struct decoded {
    unsigned char *indices;  // width x height, top row first
    JDIMENSION width, height;
    int colors;
    unsigned char palette[3 * 256];
};

// Quantised to 256 colours, without smoothing. Locals are plain C data only (see above).
int decode(const unsigned char *data, unsigned long size, decoded *out) {
    jpeg_decompress_struct cinfo;
    failure_manager manager;
    install(manager);
    cinfo.err = &manager.base;
    if (setjmp(manager.jump)) return -1;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width > largest_side || cinfo.image_height > largest_side ||
        static_cast<unsigned long>(cinfo.image_width) * cinfo.image_height > largest_pixel_count)
        ERREXIT1(&cinfo, JERR_IMAGE_TOO_BIG, largest_side);
    if (cinfo.num_components == 3) cinfo.out_color_space = JCS_RGB;
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 256;
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    if (cinfo.out_color_components != 1 && cinfo.out_color_components != 3)
        ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);
    out->width = cinfo.output_width;
    out->height = cinfo.output_height;
    out->colors = cinfo.actual_number_of_colors;
    for (int i = 0; i < out->colors && i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            out->palette[3 * i + c] = cinfo.colormap[cinfo.out_color_components == 3 ? c : 0][i];
    out->indices = static_cast<unsigned char *>(j_alloc(static_cast<std::size_t>(out->width) * out->height));
    if (!out->indices) ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->indices + static_cast<std::size_t>(cinfo.output_scanline) * out->width;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

struct encoded {
    unsigned char *bytes;  // malloc'd by the library
    unsigned long size;
};

// Quality 75, floating-point DCT; the library's standard Huffman tables, or tables it optimises for
// the picture. `rgb` holds the rows top first.
int encode(const unsigned char *rgb, int width, int height, int x_density, int y_density, bool optimise,
           encoded *out) {
    jpeg_compress_struct cinfo;
    failure_manager manager;
    install(manager);
    cinfo.err = &manager.base;
    if (setjmp(manager.jump)) return -1;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out->bytes, &out->size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, FALSE);
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.optimize_coding = optimise ? TRUE : FALSE;
    if (x_density > 0 && y_density > 0) {  // the BMP's resolution, in dots per centimetre
        cinfo.X_density = static_cast<UINT16>(x_density);
        cinfo.Y_density = static_cast<UINT16>(y_density);
        cinfo.density_unit = 2;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 0;
}

bool ends_in(const char *name, const char *ending) {
    std::size_t n = std::strlen(name);
    if (n < 3) return false;
    for (int i = 0; i < 3; ++i)
        if (std::tolower(static_cast<unsigned char>(name[n - 3 + i])) != ending[i]) return false;
    return true;
}

// The name with its last three letters replaced, or empty when the name does not qualify.
std::string partner_name(const char *name, const char *from, const char *to) {
    if (!name || std::strlen(name) > longest_name || !ends_in(name, from)) return {};
    std::string out(name);
    out.replace(out.size() - 3, 3, to);
    return out;
}

// Row y of the image (0 the bottom row) as red, green, blue: read whole from an 8-bit image whose
// row and palette indices the image holds, else pixel by pixel (which reports what is wrong). False
// when a pixel cannot be read.
bool row_as_rgb(const unsigned char *image, int y, unsigned char *rgb) {
    using namespace winbmp_fields;
    const int width = winbmp_get_width(image);
    const std::int64_t start = static_cast<std::int64_t>(i32(image, at_data_offset)) + row_bytes(width, 8) * y;
    if (winbmp_get_bits_per_pixel(image) == 8 && start >= palette_offset && start + width <= winbmp_get_file_size(image)) {
        const int colours = winbmp_get_number_of_colors_in_palette(image);
        const unsigned char *row = image + start;
        int x = 0;
        for (; x < width && row[x] < colours; ++x) {
            const unsigned char *entry = image + palette_offset + 4 * row[x];
            rgb[3 * x] = entry[2];
            rgb[3 * x + 1] = entry[1];
            rgb[3 * x + 2] = entry[0];
        }
        if (x == width) return true;
    }
    for (int x = 0; x < width; ++x) {
        int r, g, b;
        if (winbmp_get_pixel(image, x, y, &r, &g, &b) != 0) return false;
        rgb[3 * x] = static_cast<unsigned char>(r);
        rgb[3 * x + 1] = static_cast<unsigned char>(g);
        rgb[3 * x + 2] = static_cast<unsigned char>(b);
    }
    return true;
}

}  // namespace

unsigned char *jpeg_decode_to_winbmp(const unsigned char *data, unsigned long size) {
    decoded picture{};
    if (decode(data, size, &picture) != 0) {
        j_free(picture.indices);
        return nullptr;
    }
    unsigned char *image = winbmp_init_bitmap(static_cast<int>(picture.width), static_cast<int>(picture.height), 8);
    if (image) {
        winbmp_set_palette(image, picture.palette);
        // Our indices are the BMP's bytes: copy the rows, bottom row first.
        using namespace winbmp_fields;
        unsigned char *rows = image + i32(image, at_data_offset);
        std::int64_t stride = row_bytes(picture.width, 8);
        for (JDIMENSION y = 0; y < picture.height; ++y)
            std::memcpy(rows + (picture.height - 1 - y) * stride,
                        picture.indices + static_cast<std::size_t>(y) * picture.width, picture.width);
    }
    j_free(picture.indices);
    return image;
}

unsigned char *jpeg_encode_winbmp(const unsigned char *image, unsigned long *size) {
    int width = winbmp_get_width(image), height = winbmp_get_height(image);
    if (!image || !size || width < 1 || height < 1) return nullptr;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        if (!row_as_rgb(image, y, &rgb[static_cast<std::size_t>(height - 1 - y) * width * 3])) return nullptr;
    using namespace winbmp_fields;
    const int x_density = i32(image, at_x_pels_per_metre) / 100, y_density = i32(image, at_y_pels_per_metre) / 100;
    // The library's own optimisation of the tables costs a small picture most of its encoding; the
    // same tables are made from the file written with the standard ones, giving the same bytes.
    encoded out{};
    std::vector<unsigned char> optimised;
    int status = encode(rgb.data(), width, height, x_density, y_density, false, &out);
    const unsigned char *bytes = out.bytes;
    unsigned long length = out.size;
    if (status == 0 && jpeg_with_optimal_huffman_tables(out.bytes, out.size, optimised)) {
        bytes = optimised.data();
        length = static_cast<unsigned long>(optimised.size());
    } else if (status == 0) {
        std::free(out.bytes);
        out = {};
        status = encode(rgb.data(), width, height, x_density, y_density, true, &out);
        bytes = out.bytes;
        length = out.size;
    }
    unsigned char *result = nullptr;
    if (status == 0 && (result = static_cast<unsigned char *>(j_alloc(length))) != nullptr) {
        std::memcpy(result, bytes, length);
        *size = length;
    }
    std::free(out.bytes);
    return result;
}

int jpg2bmp(int, char **, const char *file_name) {
    std::string target = partner_name(file_name, "jpg", "bmp");
    if (target.empty()) return -1;
    std::vector<unsigned char> bytes;
    if (!read_file_bytes(file_name, bytes)) {
        reportf("jpg2bmp: can't open %s\n", file_name);
        return -1;
    }
    unsigned char *image = jpeg_decode_to_winbmp(bytes.data(), bytes.size());
    int status = image ? winbmp_write_file(target.c_str(), image) : -1;
    j_free(image);
    return status;
}

int bmp2jpg(int, char **, const char *file_name) {
    std::string target = partner_name(file_name, "bmp", "jpg");
    if (target.empty()) return -1;
    unsigned char *image = winbmp_load_file(file_name);
    if (!image) return -1;
    unsigned long size = 0;
    unsigned char *jpeg = jpeg_encode_winbmp(image, &size);
    j_free(image);
    int status = jpeg && save_memory_to_file(target.c_str(), jpeg, size) == 0 ? 0 : -1;
    j_free(jpeg);
    return status;
}
