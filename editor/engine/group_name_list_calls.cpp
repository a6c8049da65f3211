#include "engine/group_name_list_calls.h"

#include <algorithm>
#include <limits>

#include "engine/binding.h"
#include "engine/engine_facade.h"
#include "engine/list_count.h"

namespace braxel::engine {
using namespace vornix;

namespace {
// Room for a list whose names have not been measured yet: most names are short.
constexpr std::size_t kFirstGuessPerName = 24;
}  // namespace

int groups_names_and_flags(const std::vector<handle> &groups, GroupNames &out) {
    const int count = list_count(groups.size());
    out.starts.resize(groups.size());
    out.disabled.resize(groups.size());
    out.used = 0;
    if (count < 0) {
        out.starts.clear();
        out.disabled.clear();
        return -1;
    }
    if (count == 0) return 0;
    if (out.bytes.empty()) out.bytes.resize(groups.size() * kFirstGuessPerName);
    for (;;) {
        const int room = static_cast<int>(std::min<std::size_t>(out.bytes.size(), std::numeric_limits<int>::max()));
        const int bytes = call([&] {
            return VORNIX_group_get_name_list(groups.data(), count, out.bytes.data(), room, out.starts.data(),
                                              out.disabled.data());
        });
        if (bytes < 0) {
            out.starts.clear();
            out.disabled.clear();
            return -1;
        }
        if (bytes <= room) {
            out.used = static_cast<std::size_t>(bytes);
            return count;
        }
        out.bytes.resize(static_cast<std::size_t>(bytes));
    }
}

}  // namespace braxel::engine
