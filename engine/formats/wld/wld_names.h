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
std::string stored_name(name_kind kind, std::string_view written);
// The name stored for a chased record's name, which goes into `field` (see written_names::chased).
std::string chased_name(std::string_view written, char **field);

// While one lives, stored_name maps names through its table: one for each read of a design.
class read_names {
public:
    read_names();
    ~read_names();
    read_names(const read_names &) = delete;
    read_names &operator=(const read_names &) = delete;
    // The read has succeeded: its chases are bound to the kinds they name.
    void bind_chases() { names_.bind_chases(); }

private:
    written_names names_;
    written_names *previous_;  // of a read around this one
};

}  // namespace wld
