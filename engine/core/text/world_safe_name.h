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
// NULL for NULL, so the caller's checks of a missing name stay as they were. A name the rule
// leaves as it is (nearly every one) is handed on without a copy.
class world_safe_text {
public:
    explicit world_safe_text(const char *name) : name_(name) {
        if (name && !is_plain_safe(name)) {
            text_ = world_safe_name(name);
            name_ = text_.c_str();
        }
    }
    world_safe_text(const world_safe_text &) = delete;
    world_safe_text &operator=(const world_safe_text &) = delete;
    const char *get() const { return name_; }

private:
    // Printable ASCII without a double quote, which the rule keeps byte for byte.
    static bool is_plain_safe(const char *name) {
        for (const char *c = name; *c; ++c) {
            const auto b = static_cast<unsigned char>(*c);
            if (b < 0x20 || b >= 0x7F || b == '"') return false;
        }
        return true;
    }
    const char *name_;
    std::string text_;
};
