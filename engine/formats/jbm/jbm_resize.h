#pragma once
// Area-weighted resampling of paletted images: mipmaps, power-of-two sizes and duplicates.
#include "formats/jbm/jbm_info.h"

// What a resampled image's palette holds.
enum class jbm_resized_palette {
    in_use,  // only the source colours the new pixels show, in their order (a mipmap level)
    whole,   // the source's palette as it is, so that an index names the same colour in both
};

// A new image (jbm_info_new; free it with jbm_info_delete) of the given size: each target pixel is
// the area-weighted mean of the source pixels under it, transparent when more than half of its area
// is transparent, matched to the nearest source palette colour (through the 65536-entry table of
// build_pixel16_to_index_table when given), and the palette compacted to the colours in use or kept
// whole. NULL ("jbm_resize: bad params\n") for a NULL or empty image or a side outside 1..65535, or
// when memory runs out.
jbm_info *jbm_resize(const jbm_info *image, int width, int height, const unsigned char *index_table = nullptr,
                     jbm_resized_palette palette = jbm_resized_palette::in_use);
// floor(side x factor) when that is a side of 1..65535; -1 for a NaN or infinite factor or a side
// out of range.
int jbm_side_for_factor(int side, double factor);
