#pragma once
// Pictures of the platform (bitmaps, window contents) written to and read from BMP and JPEG files.
#include "vxplatform/gdi.h"
#include "vxplatform/windows.h"

// Writes the 16- or 24-bit picture as a BMP file of 8 bits (a palette of its most frequent
// colours) or of 24 bits; 16-bit pixels are unpacked through the current pixel format. 0, or -1
// (reported under `caller`) for another depth, a bad bitmap or a failed write.
int save_picture_as_bmp(vxp::gdi_id bitmap, const char *file_name, int file_bits, const char *caller);
// Copies the window's client area into a new 16-bit picture and writes it as an 8-bit BMP file.
// 0, or -1 when the window, a DC or the picture cannot be had, or the write fails.
int save_window_picture(vxp::window_id window, const char *file_name, const char *caller);
// A 24-bit picture (owned by the caller) of a BMP file, or of a JPEG file (a name ending in "jpg",
// without case) decoded in memory: no file is written, nor one beside it touched. 0 when the file
// cannot be read.
vxp::gdi_id load_picture_file(const char *file_name);
