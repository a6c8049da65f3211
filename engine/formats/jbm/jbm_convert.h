#pragma once
// Converting between BMP pictures and .jbm/.clr pairs, and the filter that makes the background of
// a JPEG picture one clean transparent colour.
#include <cstddef>
#include <vector>

// The filter file (text): the colour to make transparent (blue, green, red), a squared-distance
// threshold, then pairs of a neighbour count and a threshold.
struct jbm_filter_settings {
    int blue = 0, green = 0, red = 0;
    int threshold = 0;
    std::vector<int> neighbours, thresholds;  // one per further line
};

// Writes the default filter file (colour, 20000, then (8, 1000000), (6, 22000), (3, 24000),
// (6, 28000), (8, 1000000)) unless a file of that name exists (found without regard to case),
// through a temporary file linked in under the name only while it is free. 1 when it wrote the
// file, 0 when one was there, -1 ("write_filter_file: couldnt create filter file\n"; errno says
// why, vxp::last_failed_step names the step).
int write_filter_file(int r, int g, int b, const char *file_name);
// Parses a filter file's text; false (no report) when it is not one.
bool jbm_filter_parse(const char *text, std::size_t size, jbm_filter_settings &out);
// Runs the filter on 8-bit pixels (width x height, rows in any order) with a BMP palette of 256
// entries of blue, green, red, 0. 0, or -1 ("filter failed\n" for an empty image).
int jbm_filter_apply(unsigned char *pixels, int width, int height, const unsigned char *bgr0_palette,
                     const jbm_filter_settings &settings);

// Copies the rows of an 8-bit BMP image (see formats/bmp/winbmp.h) without their padding into
// `pixels` (width x height bytes, bottom row first, as stored). 0, or -1
// ("remove_bitmap_padding: Internal Error\n").
int remove_bitmap_padding(const unsigned char *image, unsigned char *pixels, std::size_t pixels_size);

// Converts the BMP at bmp_path (8 or 24 bits; sides up to 65535) into jbm_path and the .clr of the
// same name: rows top first, palette renumbered by use (the most used colour becomes 0, unused ones
// dropped). With a filter path the filter runs first: a missing filter file is made with the colour
// of the top right pixel (or, where it cannot be written, those defaults are used); a filter file
// that is not one is reported and the picture converted without filtering. Both outputs are written
// through a temporary file and a rename. 0, or -1 with a report.
int bmp2jbmx(const char *bmp_path, const char *jbm_path, const char *filter_path);
// The same conversion into bytes: the .jbm image and its .clr palette as bmp2jbmx writes them. 0, or
// -1 with a report.
int bmp2jbm_bytes(const char *bmp_path, const char *filter_path, std::vector<unsigned char> &jbm,
                  std::vector<unsigned char> &clr);
// The same from a BMP image already loaded (formats/bmp/winbmp.h) from the file at bmp_path (named
// in the reports). 0, or -1 with a report.
int bmp2jbm_image(const unsigned char *image, const char *bmp_path, const char *filter_path,
                  std::vector<unsigned char> &jbm, std::vector<unsigned char> &clr);
// mode 2: arguments {bmp path}; mode 3: {bmp path, filter path}. Writes the path without extension
// + ".jbm" and ".clr". 0, or -1 ("bmp2jbmt: An error was ditected\n"); a mode below 2 gives -1.
int bmp2jbmt(int mode, const char *const *arguments);

// Writes an 8-bit BMP (palette padded to 256 with zeros, rows bottom up, padded to 4 bytes) from a
// .jbm image and a .clr image given as bytes. 0, or -1 ("jbm2bmp: unsupported jbm type\n",
// "jbm2bmp: bad clr file. more then 256 colors\n", or a short image).
int jbm2bmp(const unsigned char *jbm, std::size_t jbm_size, const unsigned char *clr, std::size_t clr_size,
            const char *bmp_path);

// The bytes of a .jbm/.clr pair from pixels (top row first) and a palette of r, g, b: false
// ("jbm_write_files: bad params\n") for sizes out of range.
bool jbm_file_bytes(const unsigned char *pixels_top_first, int width, int height, const unsigned char *rgb_palette,
                    int palette_size, std::vector<unsigned char> &jbm, std::vector<unsigned char> &clr);
