/*
 * Finds a texture size the card accepts: each side is rounded to a power of two, held to the
 * aspect ratio, clamped, then squared if needed. A null message in the result means success.
 */
#include "services/card/card_limits.h"

#include <algorithm>

#include "core/math/scalar.h"

namespace {
bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

// 1000 gives 512. Comparing with n / 2 keeps the shift from overflowing; below 1 the result is 0,
// which the caller's range check then rejects.
int round_down_power(int n) {
    int p = 1;
    while (p <= n / 2) p <<= 1;
    return n < 1 ? 0 : p;
}

// 100 gives 128; the bound at 2^30 stops the shift before it overflows.
int round_up_power(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}
}  // namespace

card_texture_size card3d_fit_texture_size(int width, int height, const card_texture_limits &limits) {
    const int upper = round_down_power(std::min(limits.max_width, limits.max_height));
    const int lower = round_up_power(std::max(limits.min_width, limits.min_height));
    if (upper < lower || width < 1 || height < 1)
        return {0, 0, "card3d_create_bitmap_according_to_card_limitations: This card has weird texture limits !"};
    int w = texture_get_power_of_two_number(width, POWER_OF_TWO_ROUND_NEAREST);
    int h = texture_get_power_of_two_number(height, POWER_OF_TWO_ROUND_NEAREST);
    // Shortens the longer side: 1024 x 64 with ratio 8 becomes 512 x 64. A ratio of 0 or less sets
    // no limit.
    if (const int ratio = limits.max_aspect_ratio; ratio > 0) {
        if (w / h > ratio)
            w = ratio * h;
        else if (h / w > ratio)
            h = ratio * w;
    }
    w = std::clamp(w, lower, upper);
    h = std::clamp(h, lower, upper);
    if (limits.square_only) w = h = std::max(w, h);
    if (w < limits.min_width || h < limits.min_height || w > limits.max_width || h > limits.max_height)
        return {w, h, "card3d_create_bitmap_according_to_card_limitations: This card has weird texture limits 2!"};
    // A ratio that is not a power of two can lead here: with 6, the same texture becomes 384 wide.
    if (!is_power_of_two(w) || !is_power_of_two(h))
        return {w, h,
                "card3d_create_bitmap_according_to_card_limitations: Internal error. texters are not in the power of 2!"};
    return {w, h, nullptr};
}
