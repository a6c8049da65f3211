// Any bytes as a packet between players: refused, or decoded into a packet that encodes back to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <vector>

#include "vxplatform/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    vxp::wire_packet packet;
    if (!vxp::decode_wire(data, size, packet)) return 0;
    const std::vector<std::uint8_t> again = vxp::encode_wire(packet);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    return 0;
}
