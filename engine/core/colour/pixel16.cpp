/*
 * Packs 8-bit colour channels into 16-bit pixels and unpacks them, taking every shift and mask
 * from one shared format. Setting another format leaves pixels already packed as they are, so they
 * must be made again to read correctly.
 */
#include "core/colour/pixel16.h"

pixel16_format current_pixel16_format;

bool set_pixel16_format(int red_bits, int green_bits, int blue_bits) {
    // At most 8 bits a channel keeps the shifts by 8 - bits from going negative.
    if (red_bits < 1 || green_bits < 1 || blue_bits < 1 || red_bits > 8 || green_bits > 8 || blue_bits > 8 ||
        red_bits + green_bits + blue_bits > 16)
        return false;
    current_pixel16_format.blue = {blue_bits, 0};
    current_pixel16_format.green = {green_bits, blue_bits};
    current_pixel16_format.red = {red_bits, blue_bits + green_bits};
    return true;
}

namespace {

int to_channel(int value, const pixel16_channel &c) {
    // Only the top bits survive: 200 in a 5-bit channel is stored as 25. A value above 255 wraps
    // instead of saturating.
    return (((value & 0xFF) >> (8 - c.bits)) << c.shift) & c.mask();
}

int from_channel(std::uint16_t pixel, const pixel16_channel &c) {
    // The lost low bits come back as zeros, so a full 5-bit channel reads 248, not 255.
    return ((pixel & c.mask()) >> c.shift) << (8 - c.bits);
}

}  // namespace

std::uint16_t convert_rgb_to_pixel16(int r, int g, int b) {
    const pixel16_format &f = current_pixel16_format;
    return static_cast<std::uint16_t>(to_channel(r, f.red) | to_channel(g, f.green) | to_channel(b, f.blue));
}

void convert_pixel16_to_rgb(std::uint16_t pixel, int *r, int *g, int *b) {
    const pixel16_format &f = current_pixel16_format;
    if (r) *r = from_channel(pixel, f.red);
    if (g) *g = from_channel(pixel, f.green);
    if (b) *b = from_channel(pixel, f.blue);
}

// The output needs room for 3 * count bytes.
void convert_pixel16_array_to_bgr24(const std::uint16_t *pixels, unsigned char *out, int count) {
    if (!pixels || !out) return;
    for (int i = 0; i < count; ++i) {
        int r, g, b;
        convert_pixel16_to_rgb(pixels[i], &r, &g, &b);
        out[3 * i] = static_cast<unsigned char>(b);
        out[3 * i + 1] = static_cast<unsigned char>(g);
        out[3 * i + 2] = static_cast<unsigned char>(r);
    }
}
