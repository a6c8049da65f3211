#pragma once

#include <cstddef>
#include <limits>

namespace braxel::engine {

// A list's length as the engine's count. A list too long for one call (counting three values an
// entry, as the coordinate lists do) is -1, so the call is refused whole rather than cut short.
inline int list_count(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3)) return -1;
    return static_cast<int>(size);
}

}  // namespace braxel::engine
