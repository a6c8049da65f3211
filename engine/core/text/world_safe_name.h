#pragma once
// The one rule for the names the engine stores (groups, polygons, cameras, lights, tracks,
// backgrounds, animations): every character that a world file cannot hold and read back as itself
// becomes '_'. Those are the control characters (line feeds, tabs and the rest below a blank, and
// DEL), the double quote, and every byte that is not part of a whole UTF-8 character. Blanks,
// leading ones too, and every other UTF-8 character stay.
#include <string>
#include <string_view>

std::string world_safe_name(std::string_view name);
// Whether the rule would change the name.
bool is_world_safe_name(std::string_view name);

// The world-safe form of a name handed to the engine, kept for the length of a call: get() is
// NULL for NULL, so the caller's checks of a missing name stay as they were.
class world_safe_text {
public:
    explicit world_safe_text(const char *name) : given_(name != nullptr), text_(name ? world_safe_name(name) : std::string()) {}
    const char *get() const { return given_ ? text_.c_str() : nullptr; }

private:
    bool given_;
    std::string text_;
};
