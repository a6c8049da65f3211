#include "formats/wld/wld_names.h"

#include "core/text/world_safe_name.h"

namespace wld {

namespace {
written_names *current = nullptr;
}

std::string stored_name(std::string_view written) {
    return current ? current->stored(written) : world_safe_name(written);
}

read_names::read_names() : previous_(current) { current = &names_; }

read_names::~read_names() { current = previous_; }

}  // namespace wld
