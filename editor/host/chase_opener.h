#pragma once
// The chase editor, opened modally for the selected camera or group: the cameras part gives it,
// the group panels and the group properties dialog open it.
#include <functional>

namespace braxel {

struct ChaseOpener {
    std::function<void()> EditChase;
};

}  // namespace braxel
