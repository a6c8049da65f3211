#pragma once
// The 16-bit pixel format of the software picture, and conversions between 8-bit r, g, b and it.
#include <cstdint>

struct pixel16_channel {
    int bits;   // bit count
    int shift;  // position of the lowest bit
    int mask() const { return ((1 << bits) - 1) << shift; }
    int top() const { return (1 << bits) - 1; }  // the largest value at pixel precision
};

struct pixel16_format {
    pixel16_channel red{5, 11}, green{6, 5}, blue{5, 0};
};

// The current format; 5-6-5 until the rendering manager sets another one.
extern pixel16_format current_pixel16_format;
// Sets the format from bit counts (blue lowest, then green, then red). False for counts that do not
// fit 16 bits or are below 1; the format is then unchanged.
bool set_pixel16_format(int red_bits, int green_bits, int blue_bits);

std::uint16_t convert_rgb_to_pixel16(int r, int g, int b);
void convert_pixel16_to_rgb(std::uint16_t pixel, int *r, int *g, int *b);
// Each pixel as three bytes: blue, green, red.
void convert_pixel16_array_to_bgr24(const std::uint16_t *pixels, unsigned char *out, int count);
