#include "core/text/written_names.h"

#include "core/text/world_safe_name.h"

written_names::written_names() {
    // The words that stand for "none" where a track or a chased name goes keep their meaning: a
    // name the rule turns into one of them is numbered away from it.
    for (const char *word : {"NO_TRACK", "NO_CHASE"}) owner_.emplace(word, word);
}

std::string written_names::stored(std::string_view written) {
    if (!renamed_.empty())
        if (auto known = renamed_.find(written); known != renamed_.end()) return known->second;
    std::string name = is_world_safe_name(written) ? std::string(written) : world_safe_name(written);
    if (name.find('_') == std::string::npos) return name;
    if (auto taken = owner_.find(name); taken != owner_.end()) {
        if (taken->second == written) return name;
    } else {
        owner_.emplace(name, written);
        return name;
    }
    const std::string key(written);
    // Taken by a name written otherwise: the first free "<name>_<n>".
    for (unsigned n = 2;; ++n) {
        std::string numbered = name + "_" + std::to_string(n);
        if (owner_.emplace(numbered, key).second) {
            renamed_.emplace(key, numbered);
            return numbered;
        }
    }
}
