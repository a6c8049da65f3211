/*
 * Finds a member of an interface table by name or id and calls it through the function stored in
 * its entry. A name is turned into an id without regard to case, and dispatch then picks the entry
 * from the id and the number of arguments. check_arguments compares given arguments with an
 * entry's parameters; dispatch does not call it itself.
 */
#include <cctype>

#include "vxplatform/automation.h"

namespace vxp::automation {
namespace {

bool same_name(const char *a, const std::string &b) {
    std::size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return !a[i] && i == b.size();
}

}  // namespace

std::int32_t dispid_of(const interface_info &table, const std::string &name) {
    for (std::size_t i = 0; i < table.count; ++i)
        if (table.members[i].name && same_name(table.members[i].name, name)) return table.members[i].dispid;
    return -1;
}

// With no exact count a read is preferred to a write as the fallback, and any other kind matches
// by id alone. For a property with a read of 0 and a write of 1 parameters, one argument picks the
// write.
const member_info *member_of(const interface_info &table, std::int32_t dispid, std::size_t arguments) {
    const member_info *found = nullptr;
    for (std::size_t i = 0; i < table.count; ++i) {
        const member_info &m = table.members[i];
        if (!m.name || m.dispid != dispid) continue;
        // A property's read and write share an id: the write takes the one more argument.
        if (m.kind == call_kind::put) {
            if (arguments == m.count) return &m;
            if (!found) found = &m;
        } else if (m.kind == call_kind::get) {
            if (arguments == m.count) return &m;
            found = &m;
        } else {
            return &m;
        }
    }
    return found;
}

status check_arguments(const member_info &info, const std::vector<value> &arguments) {
    if (arguments.size() > info.count) return fail(450);
    for (std::size_t i = 0; i < info.count; ++i) {
        bool absent = i >= arguments.size() || std::holds_alternative<missing_t>(arguments[i]);
        if (absent && !(info.params[i].flags & optional)) return fail(i >= arguments.size() ? 450 : 449);
    }
    return ok;
}

status dispatch(object &self, const interface_info &table, std::int32_t dispid, std::vector<value> &arguments,
                value &result) {
    const member_info *m = member_of(table, dispid, arguments.size());
    if (!m || !m->call) {
        fail(438);
        return unknown_name;
    }
    return m->call(self, arguments, result, *m);
}

}  // namespace vxp::automation
