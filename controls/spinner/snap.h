#pragma once
#include <cstdint>

namespace twirlex {

// What a change beyond a bound does. Any other number refuses on both sides.
enum SpnBtnSnp : std::int32_t {
    SpnBtnSnp_None = 0,      // above Max gives Max, below Min gives Min
    SpnBtnSnp_MaxToMin = 1,  // above Max gives Min, below Min is refused
    SpnBtnSnp_MinToMax = 2,  // above Max is refused, below Min gives Max
    SpnBtnSnp_BothWays = 3,  // above Max gives Min, below Min gives Max
};

}  // namespace twirlex
