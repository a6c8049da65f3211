#pragma once
// Texels of a card texture level made from a BMP picture (winbmp layout, 8 or 24 bits). The
// colours come from the picture; which texels are transparent comes from the bitmap's own pixels
// (index 255 in a bitmap with a transparent index), read from a bitmap of the picture's size.
#include <cstdint>
#include <vector>

#include "vxplatform/card.h"

// The pixels of a bitmap level: width x height palette indices, top row first.
struct card_texel_source {
    const unsigned char *pixels = nullptr;
    int width = 0, height = 0;
};

// The texel of an opaque colour in the format (alpha bits, where it has them, all set).
std::uint32_t card_texel_of(vxcard::texel_format format, int r, int g, int b);
// The format's alpha bits (0 for a format without alpha).
std::uint32_t card_texel_alpha_mask(vxcard::texel_format format);
int card_texel_bytes(vxcard::texel_format format);

// The picture's texels, top row first, in the format. With `transparent` (a bitmap with a
// transparent index and a format with alpha) the texels whose source pixel is 255 are made
// transparent as card_clear_transparent_texels says. False for a picture that cannot be read.
bool card_texels_from_picture(const unsigned char *picture, vxcard::texel_format format, bool transparent,
                              const card_texel_source &source, std::vector<std::uint32_t> &texels);

// The two passes over the texels in order (row after row): a texel marked transparent loses its
// alpha; the first of a run keeps the colour of the texel before it and the others become 0; every
// other texel gets full alpha. Then, from the last texel back, each texel still 0 takes the colour
// (not the alpha) of the nearest non-zero texel after it, so that filtering at the edge of a hole
// blends with a neighbouring colour rather than black.
void card_clear_transparent_texels(std::vector<std::uint32_t> &texels, const std::vector<bool> &transparent,
                                   std::uint32_t alpha_mask);

// The texels packed as rows of card_texel_bytes each, ready for a texture upload.
std::vector<unsigned char> card_pack_texels(const std::vector<std::uint32_t> &texels, vxcard::texel_format format);
