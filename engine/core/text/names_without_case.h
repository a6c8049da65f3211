#pragma once
// Names as the engine's lookups compare them: without regard to ASCII letter case, every other
// byte as it is (see jstricmp). For hashed tables of names, found by a view of a name without a
// copy.
#include <cstddef>
#include <string_view>

namespace names_without_case {

inline unsigned char folded(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}

struct hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const {
        std::size_t h = 14695981039346656037ull;
        for (char c : s) h = (h ^ folded(c)) * 1099511628211ull;
        return h;
    }
};

struct equal {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (folded(a[i]) != folded(b[i])) return false;
        return true;
    }
};

}  // namespace names_without_case
