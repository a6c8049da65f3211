/*
 * Converts a BMP picture into texels of a card format and packs them for upload. Colours are read
 * first with full alpha; for a transparent bitmap a second source of palette indices then marks
 * the holes, and the clearing passes remove their alpha while giving them a nearby colour. Texels
 * stay in 32-bit values until the packing step narrows them to the format's size.
 */
#include "services/card/card_texels.h"

#include <algorithm>
#include <cstring>

#include "formats/bmp/winbmp.h"
#include "formats/bmp/winbmp_fields.h"

using vxcard::texel_format;

std::uint32_t card_texel_of(texel_format format, int r, int g, int b) {
    // Keeps the low 8 bits, so a value outside 0 to 255 wraps instead of spilling into another
    // channel.
    const auto u = [](int v) { return static_cast<std::uint32_t>(v & 255); };
    switch (format) {
        // Each channel keeps its top bits: (255, 128, 0) becomes 31, 32 and 0, which is 0xFC00.
        case texel_format::rgb565: return (u(r) >> 3) << 11 | (u(g) >> 2) << 5 | u(b) >> 3;
        case texel_format::argb1555: return 0x8000u | (u(r) >> 3) << 10 | (u(g) >> 3) << 5 | u(b) >> 3;
        case texel_format::argb4444: return 0xF000u | (u(r) >> 4) << 8 | (u(g) >> 4) << 4 | u(b) >> 4;
        case texel_format::argb8888: return 0xFF000000u | u(r) << 16 | u(g) << 8 | u(b);
    }
    return 0;
}

std::uint32_t card_texel_alpha_mask(texel_format format) {
    switch (format) {
        case texel_format::rgb565: return 0;
        case texel_format::argb1555: return 0x8000u;
        case texel_format::argb4444: return 0xF000u;
        case texel_format::argb8888: return 0xFF000000u;
    }
    return 0;
}

int card_texel_bytes(texel_format format) { return format == texel_format::argb8888 ? 4 : 2; }

bool card_texels_from_picture(const unsigned char *picture, texel_format format, bool transparent,
                              const card_texel_source &source, std::vector<std::uint32_t> &texels) {
    using namespace winbmp_fields;
    const int width = winbmp_get_width(picture), height = winbmp_get_height(picture);
    const int bits = winbmp_get_bits_per_pixel(picture);
    if (!picture || width < 1 || height < 1 || (bits != 8 && bits != 24)) return false;
    const std::int64_t stride = row_bytes(width, bits);
    const std::int64_t data = u32(picture, at_data_offset);
    // The pixel data must start after the palette's offset and its last row must end inside the
    // file; the 64-bit sums keep large sizes from overflowing.
    if (data < palette_offset || data + stride * height > winbmp_get_file_size(picture)) return false;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    texels.assign(count, 0);
    // The picture's rows are stored bottom up.
    for (int y = 0; y < height; ++y) {
        const unsigned char *row = picture + data + stride * (height - 1 - y);
        std::uint32_t *out = texels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // An 8-bit pixel picks a four-byte palette entry, a 24-bit one holds its own three
            // bytes; both are in blue, green, red order.
            const unsigned char *bgr = bits == 8 ? picture + palette_offset + 4 * row[x] : row + 3 * x;
            out[x] = card_texel_of(format, bgr[2], bgr[1], bgr[0]);
        }
    }
    const std::uint32_t alpha = card_texel_alpha_mask(format);
    // The texels already have full alpha here, so an opaque bitmap or a format without alpha is
    // finished.
    if (!transparent || !alpha) return true;
    // With no usable source no hole is marked, and the picture comes out opaque.
    std::vector<bool> hole(count, false);
    if (source.pixels && source.width > 0 && source.height > 0) {
        // A source of the picture's size is read texel for texel; any other only at the nearest
        // pixel inside it, never past its last row.
        for (int y = 0; y < height; ++y) {
            // Scaled by rounding down: a picture 4 rows high over a source of 8 reads rows 0, 2, 4
            // and 6, so the last row is never passed.
            const int sy = static_cast<int>(static_cast<std::int64_t>(y) * source.height / height);
            const unsigned char *row = source.pixels + static_cast<std::size_t>(sy) * source.width;
            for (int x = 0; x < width; ++x) {
                const int sx = static_cast<int>(static_cast<std::int64_t>(x) * source.width / width);
                hole[static_cast<std::size_t>(y) * width + x] = row[sx] == 255;
            }
        }
    }
    card_clear_transparent_texels(texels, hole, alpha);
    return true;
}

// In argb1555, the texels 0xFC00, hole, hole, 0x801F become 0xFC00, 0x7C00, 0, 0x801F after the
// first pass; the second turns the 0 into 0x001F. Rows are not told apart, so a hole at a row's
// start can take the colour that ends the row above.
void card_clear_transparent_texels(std::vector<std::uint32_t> &texels, const std::vector<bool> &transparent,
                                   std::uint32_t alpha_mask) {
    const std::size_t count = std::min(texels.size(), transparent.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!transparent[i]) {
            texels[i] |= alpha_mask;
        } else if (i > 0 && !transparent[i - 1]) {
            texels[i] = texels[i - 1] & ~alpha_mask;
        } else {
            texels[i] = 0;
        }
    }
    // Holes with no non-zero texel after them stay 0.
    std::uint32_t after = 0;
    for (std::size_t i = count; i-- > 0;) {
        if (texels[i] == 0) texels[i] = after & ~alpha_mask;
        else after = texels[i];
    }
}

std::vector<unsigned char> card_pack_texels(const std::vector<std::uint32_t> &texels, texel_format format) {
    const int bytes = card_texel_bytes(format);
    std::vector<unsigned char> out(texels.size() * static_cast<std::size_t>(bytes));
    for (std::size_t i = 0; i < texels.size(); ++i) {
        if (bytes == 4) {
            const std::uint32_t v = texels[i];
            std::memcpy(out.data() + 4 * i, &v, 4);
        } else {
            // The two-byte formats use only the low 16 bits, so nothing is lost by narrowing.
            const std::uint16_t v = static_cast<std::uint16_t>(texels[i]);
            std::memcpy(out.data() + 2 * i, &v, 2);
        }
    }
    return out;
}
