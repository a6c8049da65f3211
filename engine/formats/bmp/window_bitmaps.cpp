/*
 * Turns BMP images into 24-bit bitmaps and draws them in windows through the vxp calls. A bitmap
 * registered under a number is looked up by j_paste_bitmap, which passes its handle to
 * paste_bitmap_handle; that works out the target rectangle, and copy_bitmap_on_dc copies or
 * stretches the picture into it. The registry and the last handle drawn are shared by the whole
 * file without a lock. A number must be registered before it is pasted.
 */
#include "formats/bmp/window_bitmaps.h"

#include <climits>

#include <cerrno>
#include <map>
#include <vector>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "formats/bmp/file_bytes.h"
#include "formats/bmp/winbmp.h"

namespace {

// Holds handles only: replacing an entry or clearing the map does not delete the bitmap.
std::map<int, vxp::gdi_id> resources;
// The last resource drawn, kept while the same id is asked for again.
int last_resource_id = 0;
vxp::gdi_id last_resource = 0;

}  // namespace

vxp::gdi_id gdi_bitmap_from_winbmp(const unsigned char *image) {
    if (!image) return 0;
    int width = winbmp_get_width(image), height = winbmp_get_height(image);
    vxp::gdi_id bitmap = vxp::create_bitmap(width, height, 24);
    vxp::picture_view view;
    if (!bitmap || !vxp::get_bitmap(bitmap, view)) return bitmap;
    auto *pixels = static_cast<unsigned char *>(view.pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            winbmp_get_pixel(image, x, height - 1 - y, &r, &g, &b);  // pictures are top-down
            // Rows are stepped by the stride the view reports, not by 3 * width, and each pixel is
            // stored blue first.
            unsigned char *p = pixels + static_cast<std::size_t>(y) * view.stride_bytes + 3 * x;
            p[0] = static_cast<unsigned char>(b);
            p[1] = static_cast<unsigned char>(g);
            p[2] = static_cast<unsigned char>(r);
        }
    return bitmap;
}

vxp::gdi_id genwin_load_bitmap_from_file(const char *file_name) {
    std::vector<unsigned char> bytes;
    // Cleared so that an error left by earlier calls is not reported as this one's.
    errno = 0;
    unsigned char *image = nullptr;
    if (file_name && read_file_bytes(file_name, bytes))
        image = winbmp_load_from_memory(bytes.data(), bytes.size(), "genwin_load_bitmap_from_file");
    // Saved now, before the calls below can change errno. It is 0 when the image was read but no
    // bitmap could be made.
    int error = image ? 0 : errno;
    vxp::gdi_id bitmap = gdi_bitmap_from_winbmp(image);
    j_free(image);
    if (!bitmap)
        reportf("genwin_load_bitmap_from_file: failed loading %s. GetLastError==%d\n",
                file_name ? file_name : "(null)", error);
    return bitmap;
}

void bitmap_resource_add(int resource_id, vxp::gdi_id bitmap) { resources[resource_id] = bitmap; }

// The remembered handle must go too, or j_paste_bitmap would go on drawing the last number while
// its bitmap exists.
void bitmap_resources_clear() {
    resources.clear();
    last_resource_id = 0;
    last_resource = 0;
}

// A width or height of 0 or less stands for the bitmap's own, each side separately. Returns 0 when
// drawn, -1 on failure.
int copy_bitmap_on_dc(vxp::gdi_id dc, vxp::gdi_id bitmap, int x, int y, int width, int height) {
    vxp::picture_view view;
    if (!vxp::get_bitmap(bitmap, view)) return -1;
    if (width <= 0) width = view.width;
    if (height <= 0) height = view.height;
    vxp::gdi_id source = vxp::create_compatible_dc(dc);
    if (!source) return -1;
    bool ok = vxp::select_object(source, bitmap) != 0;
    if (ok) {
        // The plain copy serves only when both sides match; otherwise the whole bitmap is
        // stretched or shrunk to the target.
        ok = width == view.width && height == view.height
                 ? vxp::bit_blt(dc, x, y, width, height, source, 0, 0)
                 : vxp::stretch_blt(dc, x, y, width, height, source, 0, 0, view.width, view.height);
    }
    vxp::delete_dc(source);
    return ok ? 0 : -1;
}

int paste_bitmap_handle(vxp::window_id window, vxp::gdi_id bitmap, int margin) {
    vxp::window_state state;
    if (!vxp::get_window(window, state) || !vxp::is_gdi_object(bitmap)) return -1;
    // In 64 bits, so an absurd margin cannot overflow into a size.
    const long long width64 = state.width - 2LL * margin, height64 = state.height - 2LL * margin;
    if (width64 <= 0 || height64 <= 0) return 0;  // nothing of the client area is left inside the margin
    // Only a negative margin, which makes the target larger than the window, can get here: a
    // margin of -1100000000 adds 2200000000, more than an int holds.
    if (width64 > INT_MAX || height64 > INT_MAX) return -1;
    const int width = static_cast<int>(width64), height = static_cast<int>(height64);
    vxp::gdi_id dc = vxp::get_window_dc(window);
    if (!dc) return -1;
    // The margin is also the top left corner: a window of 100 x 80 with margin 10 gets 80 x 60
    // pixels at (10, 10).
    int status = copy_bitmap_on_dc(dc, bitmap, margin, margin, width, height);
    vxp::release_dc(window, dc);
    return status;
}

// The remembered handle is tested again on each call, as its bitmap may have been deleted since;
// then the number is looked up anew. A failed lookup leaves the remembered pair as it was.
int j_paste_bitmap(void *, vxp::window_id window, int resource_id, int margin) {
    if (resource_id != last_resource_id || !vxp::is_gdi_object(last_resource)) {
        auto it = resources.find(resource_id);
        if (it == resources.end() || !vxp::is_gdi_object(it->second)) {
            reportf("j_paste_bitmap: coudn't load specified bitmap. Probably bad id\n");
            return -1;
        }
        last_resource_id = resource_id;
        last_resource = it->second;
    }
    return paste_bitmap_handle(window, last_resource, margin);
}

// Fills left, top, right, bottom. The last two lie one past the area: x = 10 and width 100 give
// right = 110. On failure rect is left untouched.
int get_client_rect_on_screen(vxp::window_id window, int *rect) {
    vxp::window_state state;
    if (!rect || !vxp::get_window(window, state)) return -1;
    rect[0] = state.x;
    rect[1] = state.y;
    rect[2] = state.x + state.width;
    rect[3] = state.y + state.height;
    return 0;
}

int is_windows98_or_later() { return 1; }
