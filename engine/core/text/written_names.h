#pragma once
// The names of one world read (a design and the files it includes, or one binary file): each name
// as the file writes it, mapped to the name the engine stores for it. Records keep world-safe names,
// and a file written in a one-byte code page holds names that differ only in bytes the rule turns
// into '_' ("g\xff" and "g\xfe" both become "g_"). A reference names its record as the file writes
// it, so it is looked up here: two names written differently are stored differently ("g_" and
// "g__2", in the order the read meets them), and every use of one written name, declaration or
// reference, before or after the other, gets the same stored name.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class written_names {
public:
    written_names();
    // The name stored for `written`. A world-safe name is itself unless a name written otherwise
    // already took it.
    std::string stored(std::string_view written);

private:
    // Looked up by a view of the name, without a copy: every polygon's name passes here.
    struct hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using table = std::unordered_map<std::string, std::string, hash, std::equal_to<>>;
    // Stored name -> the name written for it, for stored names that hold a '_': every name the
    // rule changes or that is numbered away from another holds one, so a name without one is
    // always itself and is not kept here.
    table owner_;
    // Written name -> stored name, for the written names stored as something else.
    table renamed_;
};
