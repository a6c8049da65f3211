#pragma once
// The groups a load made, each found by the name its file writes for the record it was made of (a
// module, a group record of a binary file). The name dictionary may name the group otherwise: a
// blank becomes '_', and a name alike to one already given (the dictionary tells letters only
// without case and no other character from another: "a-b" after "a.b") is numbered ("a-b_2"), as is
// a name of an added world that its world already gives. A reference writes the record's name, so
// it is bound through here to the name of the group made of that record.
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/text/names_without_case.h"

struct group;

class groups_made_of_names {
public:
    // `g` was made of the record named `name`; the first group made of a name keeps it.
    void made(std::string_view name, group *g);
    // The group made of the record named `name` (looked for as written, else as lookups compare:
    // without regard to ASCII letter case); NULL when no group was made of such a record. The
    // groups must still be alive.
    group *group_of(const char *name) const;
    // The name of that group; NULL when there is none.
    const char *group_name_of(const char *name) const;

private:
    std::unordered_map<std::string, group *> as_written_;
    std::unordered_map<std::string, group *, names_without_case::hash, names_without_case::equal> without_case_;
};
