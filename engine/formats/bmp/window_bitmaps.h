#pragma once
// Drawing bitmaps into windows and device contexts.
#include "vxplatform/gdi.h"

// A 24-bit picture of a BMP image in memory (winbmp.h), or 0.
vxp::gdi_id gdi_bitmap_from_winbmp(const unsigned char *image);
// A 24-bit picture loaded from a BMP file (8 or 24 bits), or 0 with a report.
vxp::gdi_id genwin_load_bitmap_from_file(const char *file_name);

// The bitmaps j_paste_bitmap may ask for by id. There are none built in; the engine adds its own.
void bitmap_resource_add(int resource_id, vxp::gdi_id bitmap);
void bitmap_resources_clear();

// Draws bitmap resource `resource_id` into the window's client area inside the margin, stretched
// when the sizes differ. `module_instance` is accepted for the caller's sake. 0 or -1.
int j_paste_bitmap(void *module_instance, vxp::window_id window, int resource_id, int margin);
int paste_bitmap_handle(vxp::window_id window, vxp::gdi_id bitmap, int margin);
// Draws the bitmap at (x, y); a width or height <= 0 means the bitmap's own. 0 or -1.
int copy_bitmap_on_dc(vxp::gdi_id dc, vxp::gdi_id bitmap, int x, int y, int width, int height);
// left, top, right, bottom of the client area on the screen. 0 or -1.
int get_client_rect_on_screen(vxp::window_id window, int *rect);
int is_windows98_or_later();
