/*
 * Keeps a stack of name tables, one per living read, linked through previous_, and sends lookups
 * to the innermost.
 */
#include "formats/wld/wld_names.h"

#include "core/groups/group.h"
#include "core/objects/names_of_world.h"
#include "core/text/world_safe_name.h"
#include "core/world/world_state.h"

namespace wld {

namespace {
// Borrowed from the innermost read_names; null outside any read.
written_names *current = nullptr;
}

std::string stored_name(name_kind kind, std::string_view written) {
    return current ? current->stored(kind, written) : world_safe_name(written);
}

std::string chased_name(std::string_view written, char **field) {
    return current ? current->chased(written, field) : world_safe_name(written);
}

read_names::read_names() : names_(GROUP_NAME_MAX_LENGTH), previous_(current) {
    if (engine_state.lists_added_to) tell_names_of_world(*engine_state.lists_added_to, names_);
    current = &names_;
}

// Nested reads must end in reverse order, or current would point at a destroyed table.
read_names::~read_names() { current = previous_; }

}  // namespace wld
