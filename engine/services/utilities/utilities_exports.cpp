// The utilities exports: pictures, picture files and the value-passing tests.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <string>

#include "core/files/file_helpers.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/settings/engine_settings.h"
#include "formats/bmp/window_bitmaps.h"
#include "formats/bmp/winbmp.h"
#include "core/colour/pixel16.h"
#include "formats/jpeg/jpeg_convert.h"
#include "services/utilities/picture_utilities.h"
#include "vornix_impl_utilities.h"
#include "vxplatform/messages.h"

namespace {

// Upper limit on the bytes VORNIX_utilities_test_address lists, to keep the box's text bounded.
constexpr int most_bytes_shown = 1000;

// A refused NULL argument of a test function: one line in the logs.
void report_null(const char *export_name) { reportf("%s: got a NULL pointer\n", export_name); }

}  // namespace

namespace vornix_impl {

// ---- pictures on windows and DCs ----

int VORNIX_utilities_paste_resource_bitmap(const char *, uint32_t window, int resource_id, int margin) {
    return j_paste_bitmap(nullptr, window, resource_id, margin);
}

int VORNIX_utilities_paste_bitmap(const char *, uint32_t window, uint32_t bitmap, int margin) {
    return paste_bitmap_handle(window, bitmap, margin);
}

int VORNIX_utilities_copy_bitmap_on_dc(const char *, uint32_t dc, uint32_t bitmap, int x, int y, int width, int height) {
    // The helper reports success as 0, while this export returns 1 for success and 0 for failure,
    // so the result is turned round.
    return copy_bitmap_on_dc(dc, bitmap, x, y, width, height) == 0 ? 1 : 0;
}

// ---- picture files ----

int VORNIX_utilities_save_bitmap(const char *export_name, uint32_t bitmap, const char *file_name) {
    // The export's name is passed on as the caller, so the log lines of a failed save name the
    // function the user called.
    return save_picture_as_bmp(bitmap, file_name, 8, export_name);
}

int VORNIX_utilities_save_bitmap24(const char *export_name, uint32_t bitmap, const char *file_name) {
    return save_picture_as_bmp(bitmap, file_name, 24, export_name);
}

int VORNIX_utilities_save_screenshot(const char *export_name, uint32_t window, const char *file_name) {
    // Window 0 stands for the engine's default window.
    return save_window_picture(window ? window : engine_settings.default_window, file_name, export_name);
}

int VORNIX_utilities_jpg2bmp(const char *, const char *file_name) { return jpg2bmp(0, nullptr, file_name); }

int VORNIX_utilities_bmp2jpg(const char *, const char *file_name) { return bmp2jpg(0, nullptr, file_name); }

uint32_t VORNIX_utilities_load_bitmap_from_file(const char *, const char *file_name) {
    return load_picture_file(file_name);
}

void VORNIX_utilities_rgb16_to_rgb24(const char *, int pixel, unsigned char *r, unsigned char *g, unsigned char *b) {
    int red, green, blue;
    // Only the low 16 bits of `pixel` are used: 0x1F800 is read as 0xF800. The converter writes
    // ints, hence the locals, and each output pointer may be NULL when that channel is not wanted.
    convert_pixel16_to_rgb(static_cast<std::uint16_t>(pixel & 0xFFFF), &red, &green, &blue);
    if (r) *r = static_cast<unsigned char>(red);
    if (g) *g = static_cast<unsigned char>(green);
    if (b) *b = static_cast<unsigned char>(blue);
}

// Loads a BMP, resamples it to exactly width by height and writes the result; the proportions are
// not kept, so 200 by 100 asked as 50 by 50 comes out squeezed. Bad parameters, a failed load and
// a failed resample show a box, while a failed write is only logged. Each gives -1.
int VORNIX_utilities_resample_bitmap(const char *export_name, const char *source_file, const char *target_file,
                                     int width, int height) {
    const std::string name = export_name;
    if (!source_file || !target_file || width < 1 || height < 1) {
        show_warning_box((name + ": bad params\n").c_str());
        return -1;
    }
    unsigned char *image = winbmp_load_file(source_file);
    if (!image) {
        show_warning_box((name + ": couldnt fined file\n").c_str());
        return -1;
    }
    unsigned char *resampled = winbmp_create_resampled(image, width, height);
    // The source is no longer needed whether or not resampling worked, so it is freed before the
    // result is tested and the error path has nothing left to release.
    j_free(image);
    if (!resampled) {
        show_warning_box((name + ": faild resampling\n").c_str());
        return -1;
    }
    const int status = winbmp_write_file(target_file, resampled);
    j_free(resampled);
    if (status != 0) reportf("%s: failed writing %s\n", export_name, target_file);
    return status == 0 ? 0 : -1;
}

int VORNIX_utilities_cut_image(const char *, const char *file_name, int tile_width, int tile_height,
                               const char *output_name, int force_8bit_output) {
    return winbmp_image_cutter(file_name, tile_width, tile_height, output_name, force_8bit_output);
}

// Returns the file's contents in a buffer the caller owns and gives back through
// VORNIX_utilities_free_file_memory. On failure the result is NULL and `size` is left unwritten,
// so test the pointer before reading the size.
char *VORNIX_utilities_file_to_memory(const char *export_name, const char *file_name, int *size) {
    char *buffer = nullptr;
    std::size_t length = 0;
    if (!file_name || load_file_to_memory(file_name, &buffer, &length) != 0) return nullptr;
    // The size is handed out as an int, so a file above 2147483647 bytes is refused instead of
    // being reported with a wrong length.
    if (length > static_cast<std::size_t>(INT_MAX)) {
        reportf("%s: %s is too large\n", export_name, file_name);
        j_free(buffer);
        return nullptr;
    }
    // `size` may be NULL, but then the caller has no way to learn the length from this call.
    if (size) *size = static_cast<int>(length);
    return buffer;
}

// Returns NULL so that a caller can free the buffer and clear its own pointer in one assignment.
char *VORNIX_utilities_free_file_memory(const char *, char *buffer) {
    j_free(buffer);
    return nullptr;
}

// ---- the system ----

int VORNIX_utilities_is_windows98_or_later(const char *) { return is_windows98_or_later(); }

void VORNIX_utilities_get_ndl(const char *, int, int) {}

// ---- value-passing tests ----

void VORNIX_utilities_test_address(const char *export_name, const unsigned char *address, int length) {
    if (!address) {
        report_null(export_name);
        return;
    }
    char line[64];
    // The address is shown in decimal here, unlike the %p of the two PDWORD tests, so the same
    // pointer looks different in their boxes.
    std::snprintf(line, sizeof line, "given memory address = %ld\n", static_cast<long>(reinterpret_cast<std::intptr_t>(address)));
    std::string text = line;
    // A length of -5 lists nothing and 5000 lists 1000 bytes. Up to that limit the caller's length
    // is believed, so that many bytes must be readable at the address.
    const int shown = std::clamp(length, 0, most_bytes_shown);
    // Bytes are listed as unsigned decimals: 1 and 255 give "1 255 ".
    for (int i = 0; i < shown; ++i) text += std::to_string(address[i]) + " ";
    show_warning_box(text.c_str());
}

// Shows the pointer and the int behind it, which lets a caller in another language check that it
// passes a variable by reference and not by value.
void VORNIX_utilities_test_PDWORD(const char *export_name, const int *value) {
    if (!value) {
        report_null(export_name);
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "given memory address = %p\nvalue = %d\n", static_cast<const void *>(value), *value);
    show_warning_box(text);
}

void VORNIX_utilities_test_2PDWORD(const char *export_name, const int *first, const int *second) {
    // Both pointers are read below, so one NULL is enough to refuse the call.
    if (!first || !second) {
        report_null(export_name);
        return;
    }
    // Two 64-bit pointers and two ints with their labels take about 80 characters, so the text is
    // not cut.
    char text[160];
    std::snprintf(text, sizeof text, "ptr1 = %p   ptr2=%p\n%d   %d\n", static_cast<const void *>(first),
                  static_cast<const void *>(second), *first, *second);
    show_warning_box(text);
}

// The text goes to the engine log and no box is shown, unlike VORNIX_utilities_test_LPCSTR.
void VORNIX_utilities_test_LPSTR(const char *export_name, const char *text) {
    if (!text) {
        report_null(export_name);
        return;
    }
    write_engine_log_text(text);
}

// The result is a string literal that lives as long as the engine is loaded; callers must neither
// free nor change it.
const char *VORNIX_utilities_test_string(const char *) { return "Testing string transfer"; }

// Builds the box request directly so that the export's own name becomes the caption.
void VORNIX_utilities_test_LPCSTR(const char *export_name, const char *text) {
    if (!text) {
        report_null(export_name);
        return;
    }
    vxp::box_request box;
    box.text = text;
    box.caption = export_name;
    vxp::show_box(box);
}

}  // namespace vornix_impl
