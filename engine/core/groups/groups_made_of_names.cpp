#include "core/groups/groups_made_of_names.h"

#include "core/groups/group.h"

namespace {

std::string without_case(std::string_view name) {
    std::string folded(name);
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return folded;
}

}  // namespace

void groups_made_of_names::made(std::string_view name, group *g) {
    if (!g) return;
    as_written_.try_emplace(std::string(name), g);
    without_case_.try_emplace(without_case(name), g);
}

const char *groups_made_of_names::group_name_of(const char *name) const {
    if (!name) return nullptr;
    if (auto found = as_written_.find(name); found != as_written_.end()) return found->second->name;
    if (auto found = without_case_.find(without_case(name)); found != without_case_.end()) return found->second->name;
    return nullptr;
}
