#include "core/text/written_names.h"

#include <iterator>
#include <limits>

#include "core/memory/alloc.h"
#include "core/text/world_safe_name.h"

namespace {

constexpr std::size_t uncut = std::numeric_limits<std::size_t>::max();

// The first `length` bytes of a world-safe name, world-safe: a character cut in two becomes '_',
// as it does in a group's name.
std::string cut(const std::string &name, std::size_t length) {
    return world_safe_name(std::string_view(name).substr(0, length));
}

bool shares_names(name_kind kind) {
    return kind == name_kind::group || kind == name_kind::camera || kind == name_kind::object;
}

}  // namespace

written_names::written_names(std::size_t group_name_length) {
    shared_[0].shortest = group_name_length;
    for (std::size_t s = 1; s < std::size(shared_); ++s) shared_[s].shortest = uncut;
    std::size_t own = 1;  // the names of the next kind that shares none
    for (std::size_t k = 0; k < kind_count; ++k) {
        const auto kind = static_cast<name_kind>(k);
        kinds_[k].names = shares_names(kind) ? &shared_[0] : &shared_[own++];
        kinds_[k].longest = kind == name_kind::group ? group_name_length : uncut;
    }
    chases_.names = &shared_[0];
    chases_.longest = uncut;
    // The words that stand for "none" where a track or a chased name goes keep their meaning: a
    // name the rule turns into one of them is numbered away from it.
    for (shared_names &names : shared_)
        for (const char *word : {"NO_TRACK", "NO_CHASE"}) names.owner.emplace(word, word);
}

std::string written_names::stored(name_kind kind, std::string_view written) {
    if ((kind == name_kind::camera || kind == name_kind::object) && written.size() > shared_[0].shortest)
        whole_long_names_.emplace(written);
    return stored_in(of(kind), written);
}

std::string written_names::stored_in(kind_table &kind, std::string_view written) {
    if (!kind.renamed.empty())
        if (auto known = kind.renamed.find(written); known != kind.renamed.end()) return known->second;
    std::string name = is_world_safe_name(written) ? std::string(written) : world_safe_name(written);
    if (name.size() > kind.longest) name = cut(name, kind.longest);
    shared_names &names = *kind.names;
    if (!names.met_before && name.find('_') == std::string::npos && name.size() != names.shortest) return name;
    const auto [taken, claimed] = names.owner.try_emplace(name, written);
    if (claimed || names_without_case::equal{}(taken->second, written)) return name;
    // Taken by a name written otherwise: the first "<name>_<n>" free or taken by this written
    // name (for another kind that shares the names), kept within the kind's length.
    for (unsigned n = 2;; ++n) {
        const std::string suffix = "_" + std::to_string(n);
        const bool fits = name.size() + suffix.size() <= kind.longest;
        const std::string numbered = (fits ? name : cut(name, kind.longest - suffix.size())) + suffix;
        const auto [owner, free] = names.owner.try_emplace(numbered, written);
        if (free || names_without_case::equal{}(owner->second, written)) {
            kind.renamed.emplace(written, numbered);
            return numbered;
        }
    }
}

void written_names::met_before(name_kind kind, std::string_view stored) {
    shared_names &names = *of(kind).names;
    names.met_before = true;
    // Written as no name of a file can be (a name holds no NUL): a name of the read never owns it.
    names.owner.try_emplace(std::string(stored), std::string(1, '\0'));
}

std::string written_names::chased(std::string_view written, char **field) {
    if (field && written.size() > shared_[0].shortest) pending_.push_back({field, std::string(written)});
    return stored_in(chases_, written);
}

void written_names::bind_chases() {
    for (const pending_chase &chase : pending_)
        if (!whole_long_names_.count(chase.written))
            j_duplicate_name(chase.field, stored(name_kind::group, chase.written).c_str());
    pending_.clear();
}
