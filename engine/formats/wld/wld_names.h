#pragma once
// The names of one read of a design, across its include files: a name as a file writes it and the
// name the engine stores for it (see written_names), so that a reference finds the record it names
// whatever the rule made of both.
#include <string>
#include <string_view>

#include "core/text/written_names.h"

namespace wld {

// The name stored for a record's name (or a name a record refers to) as the file writes it: through
// the names of the read under way, else world-safe.
std::string stored_name(std::string_view written);

// While one lives, stored_name maps names through its table: one for each read of a design.
class read_names {
public:
    read_names();
    ~read_names();
    read_names(const read_names &) = delete;
    read_names &operator=(const read_names &) = delete;

private:
    written_names names_;
    written_names *previous_;  // of a read around this one
};

}  // namespace wld
