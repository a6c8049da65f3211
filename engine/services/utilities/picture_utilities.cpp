/*
 * Moves pictures between the platform's bitmaps and BMP or JPEG files, with a 24-bit BMP image in
 * memory as the common form. Saving unpacks the bitmap into that image, reduces it to 8 bits when
 * asked and writes it. A window is first copied into a temporary bitmap and then takes the same
 * path. Loading goes straight to the BMP loader, or decodes JPEG bytes to an image and makes a
 * bitmap from it.
 */
#include "services/utilities/picture_utilities.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "formats/bmp/file_bytes.h"
#include "formats/bmp/window_bitmaps.h"
#include "formats/bmp/winbmp.h"
#include "core/colour/pixel16.h"
#include "formats/jpeg/jpeg_convert.h"

namespace {

// The picture as a 24-bit BMP image (j_alloc'd), or NULL for a depth other than 16 and 24.
unsigned char *image_of_picture(const vxp::picture_view &view) {
    if (view.bits != 16 && view.bits != 24) return nullptr;
    unsigned char *image = winbmp_init_bitmap(view.width, view.height, 24);
    if (!image) return nullptr;
    const auto *pixels = static_cast<const unsigned char *>(view.pixels);
    for (int y = 0; y < view.height; ++y) {
        // Rows are stride_bytes apart, which can be more than width times the pixel size, so the
        // offset is not computed from the width.
        const unsigned char *row = pixels + static_cast<std::size_t>(y) * view.stride_bytes;
        for (int x = 0; x < view.width; ++x) {
            int r, g, b;
            if (view.bits == 16) {
                std::uint16_t pixel;
                // Copied bytewise because the row pointer is untyped and need not be aligned for a
                // 16-bit read.
                std::memcpy(&pixel, row + 2 * x, 2);
                convert_pixel16_to_rgb(pixel, &r, &g, &b);
            } else {
                // 24-bit pixels are stored blue, green, red.
                b = row[3 * x];
                g = row[3 * x + 1];
                r = row[3 * x + 2];
            }
            winbmp_set_pixel(image, x, view.height - 1 - y, r, g, b);  // BMP rows go bottom-up
        }
    }
    return image;
}

// Looks at the last three letters only and wants at least one character before them: "a.JPG" and
// "xjpg" match, "jpg" and "a.jpeg" do not. Setting bit 0x20 folds capitals to small letters.
bool ends_with_jpg(const char *name) {
    const std::size_t length = std::strlen(name);
    if (length < 4) return false;
    const char *end = name + length - 3;
    return (end[0] | 0x20) == 'j' && (end[1] | 0x20) == 'p' && (end[2] | 0x20) == 'g';
}

}  // namespace

int save_picture_as_bmp(vxp::gdi_id bitmap, const char *file_name, int file_bits, const char *caller) {
    vxp::picture_view view;
    if (!file_name || !vxp::get_bitmap(bitmap, view)) {
        reportf("%s: bad bitmap or file name\n", caller);
        return -1;
    }
    if (view.bits != 16 && view.bits != 24) {
        reportf("VORNIX_utilities_save_bitmap: currently support 16 and 24 bit only\n");
        return -1;
    }
    unsigned char *image = image_of_picture(view);
    // The 8-bit conversion makes a new image, so the 24-bit one is freed here and `image` then
    // stands for the reduced one, or NULL if that failed.
    if (image && file_bits == 8) {
        unsigned char *reduced = winbmp_convert_24bit_to_8bit(image);
        j_free(image);
        image = reduced;
    }
    const int status = image ? winbmp_write_file(file_name, image) : -1;
    j_free(image);
    if (status != 0) reportf("%s: failed writing %s\n", caller, file_name);
    return status == 0 ? 0 : -1;
}

int save_window_picture(vxp::window_id window, const char *file_name, const char *caller) {
    vxp::window_state state;
    if (!vxp::get_window(window, state) || state.width < 1 || state.height < 1) {
        reportf("%s: no window to copy\n", caller);
        return -1;
    }
    // Each step runs only if the one before gave a handle, so a single test of `bitmap` covers all
    // three.
    vxp::gdi_id window_dc = vxp::get_window_dc(window);
    vxp::gdi_id memory_dc = window_dc ? vxp::create_compatible_dc(window_dc) : 0;
    vxp::gdi_id bitmap = memory_dc ? vxp::create_bitmap(state.width, state.height, 16) : 0;
    int status = -1;
    if (bitmap) {
        const vxp::gdi_id previous = vxp::select_object(memory_dc, bitmap);
        const bool copied = vxp::bit_blt(memory_dc, 0, 0, state.width, state.height, window_dc, 0, 0);
        // The bitmap is taken out of the DC before it is read and deleted; GDI does not allow
        // either to be relied on while it is selected.
        vxp::select_object(memory_dc, previous);
        if (copied) status = save_picture_as_bmp(bitmap, file_name, 8, caller);
    } else {
        reportf("%s: failed to make a picture of the window\n", caller);
    }
    // Released in the reverse order of creation, skipping whatever was not obtained.
    if (bitmap) vxp::delete_object(bitmap);
    if (memory_dc) vxp::delete_dc(memory_dc);
    if (window_dc) vxp::release_dc(window, window_dc);
    return status;
}

vxp::gdi_id load_picture_file(const char *file_name) {
    if (!file_name) return 0;
    if (!ends_with_jpg(file_name)) return genwin_load_bitmap_from_file(file_name);
    std::vector<unsigned char> bytes;
    if (!read_file_bytes(file_name, bytes)) {
        reportf("load_bitmap_from_file: can't open %s\n", file_name);
        return 0;
    }
    unsigned char *image = jpeg_decode_to_winbmp(bytes.data(), bytes.size());
    const vxp::gdi_id bitmap = gdi_bitmap_from_winbmp(image);
    j_free(image);
    return bitmap;
}
