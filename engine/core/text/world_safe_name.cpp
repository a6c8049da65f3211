#include "core/text/world_safe_name.h"

namespace {

// The length of the whole UTF-8 character at `at`, or 0 when the byte there does not start one
// (overlong forms and values past the last code point are not UTF-8 either).
std::size_t whole_character(std::string_view text, std::size_t at) {
    const auto *b = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    const unsigned char c = b[at];
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool whole = len != 0 && at + len <= n;
    for (std::size_t k = 1; whole && k < len; ++k) whole = (b[at + k] & 0xC0) == 0x80;
    if (whole && len == 2) whole = c >= 0xC2;
    if (whole && len == 3) whole = !(c == 0xE0 && b[at + 1] < 0xA0) && !(c == 0xED && b[at + 1] >= 0xA0);
    if (whole && len == 4) whole = c <= 0xF4 && !(c == 0xF0 && b[at + 1] < 0x90) && !(c == 0xF4 && b[at + 1] >= 0x90);
    if (!whole) return 0;
    if (len == 1 && (c < 0x20 || c == 0x7F || c == '"')) return 0;
    return len;
}

}  // namespace

std::string world_safe_name(std::string_view name) {
    // The usual name is printable ASCII without a double quote up to its end: that part is copied
    // in one piece (whole_character keeps each of those bytes as it is).
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c >= 0x7F || c == '"') break;
    }
    std::string out;
    out.reserve(name.size());
    out.append(name.data(), i);
    while (i < name.size()) {
        const std::size_t len = whole_character(name, i);
        if (len == 0) {
            out += '_';
            ++i;
        } else {
            out.append(name, i, len);
            i += len;
        }
    }
    return out;
}

bool is_world_safe_name(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t len = whole_character(name, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}
