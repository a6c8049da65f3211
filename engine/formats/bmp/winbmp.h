#pragma once
// BMP pictures held whole in memory, byte for byte as the file: a 14-byte file header ("BM", file
// size at 2, data offset at 10), a 40-byte info header (width at 18, height at 22, bits at 28,
// colours-important at 50), for 8 bits a palette of 256 entries (blue, green, red, 0), then the rows
// from the bottom up, each padded to 4 bytes. Only 8 and 24 bits per pixel. Row y = 0 is the bottom
// row. An image is one j_alloc block owned by the caller.
#include <cstddef>
#include <cstdint>

unsigned char *winbmp_init_bitmap(int width, int height, int bits);
unsigned char *winbmp_init_bitmap_using_rgb24_buffer(int width, int height, const unsigned char *rgb_top_row_first);

int winbmp_get_width(const unsigned char *image);
int winbmp_get_height(const unsigned char *image);
int winbmp_get_bits_per_pixel(const unsigned char *image);
int winbmp_get_file_size(const unsigned char *image);
int winbmp_get_row_size(const unsigned char *image);
int winbmp_get_number_of_colors_in_palette(const unsigned char *image);
int winbmp_get_colors_important(const unsigned char *image);

int winbmp_get_pixel(const unsigned char *image, int x, int y, int *r, int *g, int *b);
int winbmp_set_pixel(unsigned char *image, int x, int y, int r, int g, int b);
// The palette entries an 8-bit image's pixels are searched among (the important colours, at least
// 256, and no more than the palette holds).
int winbmp_searchable_palette_entries(const unsigned char *image);
// 256 x (r, g, b) out; returns the number of palette colours.
int winbmp_get_palette(const unsigned char *image, unsigned char *rgb_out);
// 256 x (r, g, b) in.
int winbmp_set_palette(unsigned char *image, const unsigned char *rgb);
int winbmp_copy_palette(unsigned char *target, const unsigned char *source);

int winbmp_write_file(const char *file_name, const unsigned char *image);
// Reads a BMP file of 8 or 24 bits into an image of the layout above, whatever the layout of the
// file (larger info headers, top-down rows, short palettes). NULL, with a report, for anything else.
unsigned char *winbmp_load_file(const char *file_name);
// The same from bytes in memory (at most `size` of them are read).
unsigned char *winbmp_load_from_memory(const unsigned char *data, std::size_t size, const char *caller);

unsigned char *winbmp_convert_8bit_to_24bit(const unsigned char *image);
unsigned char *winbmp_convert_24bit_to_8bit(const unsigned char *image);
unsigned char *winbmp_create_resampled(const unsigned char *image, int width, int height);
int jbm_get_resampled_index(int x, int y, int target_width, int target_height, const unsigned char *image, int *r,
                            int *g, int *b);

// map: n x (r, g, b), or NULL for the default map of 5 colours.
int winbmp_gray2colors(unsigned char *image, const unsigned char *map, int map_colors);
int transform_gray_to_map_colors(int grey, int largest, int smallest, const unsigned char *map, int map_colors,
                                 int *r, int *g, int *b);

int winbmp_image_cutter(const char *file_name, int tile_width, int tile_height, const char *output_name,
                        int store_as_8bit);

std::uint16_t rgb_to_565_rounded(int r, int g, int b);
void rgb_from_565(std::uint16_t value, int *r, int *g, int *b);
