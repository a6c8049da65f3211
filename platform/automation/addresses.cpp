// The table of addresses handed out as numbers.
#include <unordered_map>
#include <vector>

#include "vxplatform/automation.h"

namespace vxp::automation {
namespace {

// The two members mirror each other: each new address goes into both, and nothing here removes
// one, so an id keeps its address.
struct address_table {
    std::unordered_map<const void *, std::int32_t> ids;
    std::vector<const void *> addresses;  // id n is addresses[n - 1]
};

address_table &table() {
    static address_table t;
    return t;
}

}  // namespace

std::int32_t address_id(const void *address) {
    if (!address) return 0;
    address_table &t = table();
    // try_emplace leaves a known address alone. A new one gets size + 1, so ids start at 1 and 0
    // stays for null.
    auto [it, added] = t.ids.try_emplace(address, static_cast<std::int32_t>(t.addresses.size() + 1));
    if (added) t.addresses.push_back(address);
    return it->second;
}

const void *address_of(std::int32_t id) {
    const address_table &t = table();
    if (id <= 0 || static_cast<std::size_t>(id) > t.addresses.size()) return nullptr;
    return t.addresses[static_cast<std::size_t>(id) - 1];
}

}  // namespace vxp::automation
