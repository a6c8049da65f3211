#include "formats/wld/wld_names.h"

#include "core/groups/group.h"
#include "core/text/world_safe_name.h"

namespace wld {

namespace {
written_names *current = nullptr;
}

std::string stored_name(name_kind kind, std::string_view written) {
    return current ? current->stored(kind, written) : world_safe_name(written);
}

std::string chased_name(std::string_view written, char **field) {
    return current ? current->chased(written, field) : world_safe_name(written);
}

read_names::read_names() : names_(GROUP_NAME_MAX_LENGTH), previous_(current) { current = &names_; }

read_names::~read_names() { current = previous_; }

}  // namespace wld
