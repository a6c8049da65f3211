#pragma once
// Reading bitmaps into jbm_info records: .jbm/.clr pairs, and BMP and JPEG pictures converted on the
// way, with the .bmp_swap cache that lets the next load skip the conversion.
//
// Paths: the path given is the file chosen by the bitmaps table, with its extension (.jbm, .bmp, .jpg). Files next to
// it (name.jbm, name.clr, name.jpg, name.bmp) are looked for without regard to case; side files are
// named after the file found. The image's name is the upper-case path without extension.
// Intermediate .jbm/.clr files of a conversion go to the engine's scratch folder and never beside
// the user's picture; a load never writes over or deletes a user's file.
#include <cstddef>
#include <string>

#include "core/files/file_identity.h"
#include "formats/jbm/jbm_info.h"

// The kind of the file chosen for a bitmap.
constexpr int jbm_file_kind_jbm = 1;
constexpr int jbm_file_kind_bmp = 2;
constexpr int jbm_file_kind_jpg = 3;

// What a read took its pixels from: the file that a next load chooses for them (the picture, or the
// .bmp a load made beside its JPEG), as it lay when its bytes were read (or, through the cache, when
// the cache was found to stand for it); unknown when it changed while it was read.
struct jbm_read_record {
    std::string path;
    file_identity file;
};

// What a load takes from the world: the atmosphere colour the palettes are built for, and whether
// side files (.bmp_swap, a JPEG's .bmp, a default .flt) may be written beside the picture.
struct jbm_load_options {
    unsigned char fog_rgb[3] = {0, 0, 0};
    bool side_files = true;  // false: no .bmp_swap; a JPEG's .bmp and a default .flt go to scratch
    // False where the picture's file system keeps no change time of its own (file_identity.h): no
    // .bmp_swap is used or written there (none could tell the picture from a copy put in its place
    // with its time), and the picture's bytes are read from the file system, not from pages cached
    // for it before.
    bool change_times_kept = true;
    jbm_read_record *read = nullptr;  // when given, filled by a read that succeeds
};

// type 7: read_jbm256_using_swap_file; type 10: read_jbm64k with the path without extension;
// another type: -1. options NULL means the defaults above.
int read_jbm_by_type(int type, jbm_info *info, const char *path, int transparent_index, int file_kind,
                     long long file_time, const jbm_load_options *options = nullptr);
// 0 from a valid .bmp_swap beside the file (made from this very file, as its modification time
// says (jbm_swap.h); version 1, the same file time (low 32 bits), the same transparent index, every
// offset and size sound), else the result of read_jbm256. A bad cache is ignored and the picture
// converted again.
int read_jbm256_using_swap_file(jbm_info *info, const char *path, int transparent_index, int file_kind,
                                long long file_time, const jbm_load_options *options = nullptr);
// Reads (converting a .bmp or .jpg on the way) into *info, which should be empty (it is freed
// first). transparent_index: -1 none, 0..255; above 255 is refused. A transparent index at or past
// the palette makes no pixel transparent and the transparent colour black. Writes the .bmp_swap
// unless options->side_files is false. 0, or -1 with one report; *info is then empty.
int read_jbm256(jbm_info *info, const char *path, int transparent_index, int file_kind, long long file_time,
                const jbm_load_options *options = nullptr);
// The same as read_jbm256 of a .bmp file at `path` holding the BMP picture `image` (8 or 24 bits,
// formats/bmp/winbmp.h), without the file: for a picture the engine made itself, which nothing
// reads again. No side file is written. 0, or -1 with one report; *info is then empty.
int read_jbm256_from_picture(jbm_info *info, const unsigned char *image, const char *path, int transparent_index,
                             const unsigned char fog_rgb[3]);
// Reads name + ".64k": a 16-bit image (first word 10, width at 2, height at 4, then width x height
// 16-bit pixels); type 10, no palette. 0, or -1 ("read_jbm64k: cant load file " and the file name).
int read_jbm64k(jbm_info *info, const char *name);

// Reads the .clr palette at clr_path (found without regard to case), computes the average colour,
// marks the transparent pixels (255) and builds the 32 level palettes for the fog colour.
// 0, or -1 ("set_palettes: cant load clr_file " plus the name; "set_palettes: jbm_info==NULL\n").
int set_palettes(jbm_info *info, const char *clr_path, const unsigned char fog_rgb[3]);

// ---- the same from bytes in memory (for the readers above and the fuzzers) ----

// A .jbm image: checks type 7, the size against the length, and sides of at least 1; copies
// 8 + width x height bytes into info->data and sets the sizes. 0, or -1 with a report naming `caller`.
int jbm_image_from_memory(jbm_info *info, const unsigned char *bytes, std::size_t size, const char *caller);
// A .clr palette (16-bit count n <= 256, then n x blue, green, red) for an image whose data is set:
// every pixel must lie inside the palette. Then as set_palettes. 0, or -1 with a report.
int jbm_palette_from_memory(jbm_info *info, const unsigned char *bytes, std::size_t size,
                            const unsigned char fog_rgb[3], const char *caller);
