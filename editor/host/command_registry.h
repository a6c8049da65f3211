#pragma once
// The editor's commands as a table: each has an id (the menu item's name, "mnuSave"), the message
// that captions it, its shortcut, the rule that enables it and the handler that runs it. Parts
// register their commands when they are installed; the main window makes its menu items from the
// table and asks it which are enabled; a key, a menu item and a toolbar button run the same entry.
#include <functional>
#include <string>
#include <vector>

namespace braxel {

struct Command {
    std::string id;              // the menu item's name
    int caption_message = 0;     // message number of its caption; 0: the caption stays the widget's
    std::string shortcut;        // as the menu shows it ("Ctrl+S"); empty: none
    std::function<bool()> enabled;  // none: always enabled
    std::function<void()> run;
};

class CommandRegistry {
public:
    // Adds a command; one registered again under its id replaces the one before.
    void add(Command command);
    const Command *find(const std::string &id) const;
    // Runs the command when it is registered and enabled; false otherwise.
    bool run(const std::string &id) const;
    bool is_enabled(const std::string &id) const;
    const std::vector<Command> &commands() const { return commands_; }
    void clear() { commands_.clear(); }
    // Hands every command's enabling to `apply` (id, enabled), in the order registered.
    void update(const std::function<void(const std::string &, bool)> &apply) const;

private:
    std::vector<Command> commands_;
};

}  // namespace braxel
