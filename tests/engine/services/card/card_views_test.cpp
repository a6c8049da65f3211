// The card's colour filters of the two stereoscopic eyes, and the view of points kept in a dynamic
// object's own space.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "services/card/card_math.h"

namespace {

TEST(CardStereo, EachEyeKeepsItsChannels) {
    // Red 0x80, green 0x40, blue 0x20: a halved channel is shifted right once.
    constexpr std::uint32_t colour = 0x7F804020u;
    struct row {
        int mode;
        std::uint32_t first, second;
    };
    const row rows[] = {
        {1, 0x7F800000u, 0x7F004020u},  // cyan-red
        {2, 0x7F004020u, 0x7F800000u},  // red-cyan
        {3, 0x7F802000u, 0x7F002020u},  // blue-red: green halved in both
        {4, 0x7F002020u, 0x7F802000u},  // red-blue
        {5, 0x7F800010u, 0x7F004010u},  // green-red: blue halved in both
        {6, 0x7F004010u, 0x7F800010u},  // red-green
        {0, 0x7F800000u, 0x7F004020u},  // outside 1 to 6: the first mode's filter
        {9, 0x7F800000u, 0x7F004020u},
    };
    for (const row &r : rows) {
        EXPECT_EQ(card3d_stereo_colour(colour, r.mode, false), r.first) << "mode " << r.mode;
        EXPECT_EQ(card3d_stereo_colour(colour, r.mode, true), r.second) << "mode " << r.mode;
    }
}

TEST(CardPlacement, APlacedViewSeesObjectPointsWhereThePlacementPutsThem) {
    // The object turned a quarter round z and moved to (5, -2, 3), row vectors.
    const double placement[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, -2, 3, 1};
    // Any view: a turn and a shift of the card's axes.
    const float view[16] = {0.6f, 0, -0.8f, 0, 0, 1, 0, 0, 0.8f, 0, 0.6f, 0, 1, 2, 3, 1};
    float placed[16];
    card3d_placed_view(placement, view, placed);
    const auto card = [](const double e[3], double c[4]) { c[0] = e[1], c[1] = e[2], c[2] = -e[0], c[3] = 1; };
    const auto times = [](const double c[4], const auto *m, double out[4]) {
        for (int j = 0; j < 4; ++j) out[j] = c[0] * m[j] + c[1] * m[4 + j] + c[2] * m[8 + j] + c[3] * m[12 + j];
    };
    for (const auto &local : {std::array<double, 3>{0, 0, 0}, {1, 0, 0}, {0.5, -2, 7}}) {
        double world[3];
        for (int j = 0; j < 3; ++j)
            world[j] = local[0] * placement[j] + local[1] * placement[4 + j] + local[2] * placement[8 + j] + placement[12 + j];
        double kept[4], seen[4], expected_card[4], expected[4];
        card(local.data(), kept);
        times(kept, placed, seen);
        card(world, expected_card);
        times(expected_card, view, expected);
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(seen[j], expected[j], 1e-5) << local[0] << " " << j;
    }
}

}  // namespace
