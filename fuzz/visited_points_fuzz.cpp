// Any bytes as a points file, read as text and as bare doubles.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/pvs/visited_points.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const char *text = reinterpret_cast<const char *>(data);
    if (pvs_parse_visited_points(text, size, false).size() != size / 24 * 3) std::abort();
    if (pvs_parse_visited_points(text, size, true).size() % 3 != 0) std::abort();
    return 0;
}
