#include "core/text/written_names.h"

#include "core/text/world_safe_name.h"

written_names::written_names() {
    // The words that stand for "none" where a track or a chased name goes keep their meaning: a
    // name the rule turns into one of them is numbered away from it.
    for (const char *word : {"NO_TRACK", "NO_CHASE"}) owner_.emplace(word, word);
}

std::string written_names::stored(std::string_view written) {
    const std::string key(written);
    if (auto known = renamed_.find(key); known != renamed_.end()) return known->second;
    const bool safe = is_world_safe_name(written);
    std::string name = safe ? key : world_safe_name(written);
    if (name.find('_') == std::string::npos) return name;
    const auto [at, added] = owner_.emplace(name, key);
    if (added || at->second == key) return name;
    // Taken by a name written otherwise: the first free "<name>_<n>".
    for (unsigned n = 2;; ++n) {
        std::string numbered = name + "_" + std::to_string(n);
        if (owner_.emplace(numbered, key).second) {
            renamed_.emplace(key, numbered);
            return numbered;
        }
    }
}
