/*
 * Keeps commands in a vector searched linearly by id, so menu updates follow registration order
 * and lookups, enabling and running share one entry.
 */
#include "host/command_registry.h"

#include <algorithm>

namespace braxel {

void CommandRegistry::add(Command command) {
    auto same = std::find_if(commands_.begin(), commands_.end(), [&](const Command &c) { return c.id == command.id; });
    // Replacing in place keeps the command's position in the order.
    if (same != commands_.end())
        *same = std::move(command);
    else
        commands_.push_back(std::move(command));
}

// The pointer holds only until the next add or clear, which may move or destroy entries.
const Command *CommandRegistry::find(const std::string &id) const {
    for (const Command &c : commands_)
        if (c.id == id) return &c;
    return nullptr;
}

bool CommandRegistry::is_enabled(const std::string &id) const {
    const Command *c = find(id);
    return c && (!c->enabled || c->enabled());
}

bool CommandRegistry::run(const std::string &id) const {
    const Command *c = find(id);
    // The rule is asked again at run time, so a stale menu state cannot start a disabled command.
    if (!c || !c->run || (c->enabled && !c->enabled())) return false;
    c->run();
    return true;
}

void CommandRegistry::update(const std::function<void(const std::string &, bool)> &apply) const {
    for (const Command &c : commands_) apply(c.id, !c.enabled || c.enabled());
}

}  // namespace braxel
