#pragma once
// The twelve drawing pens the main window makes at its load (platform pen ids, in the order of
// their names) and hands to the parts that draw over the viewports.
#include <array>
#include <cstdint>

namespace braxel {

enum DrawPen : int {
    kPenWhite1 = 0, kPenRed1, kPenGreen1, kPenBlue1, kPenRed2, kPenGreen2, kPenBlue2,
    kPenYellow1, kPenYellow2, kPenGrey1, kPenBlack1, kPenGridAxes,
};

struct DrawPenTable {
    std::array<std::uint32_t, 12> pens{};
    std::uint32_t operator[](DrawPen pen) const { return pens[static_cast<std::size_t>(pen)]; }
};

}  // namespace braxel
