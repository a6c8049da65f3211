#include "vxplatform/text_bounds.h"

namespace vxp {
namespace {

const char *const kEllipsis = "\xE2\x80\xA6";  // U+2026

// The bytes of the character that begins at `at`: 1 for a byte that begins no whole character.
std::size_t char_size(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t size = 1;
    if ((lead & 0xE0) == 0xC0) size = 2;
    else if ((lead & 0xF0) == 0xE0) size = 3;
    else if ((lead & 0xF8) == 0xF0) size = 4;
    if (at + size > text.size()) return 1;
    for (std::size_t k = 1; k < size; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
    return size;
}

// A line cut to `chars` characters with an ellipsis; as it is when it fits.
std::string cut_line(std::string_view line, std::size_t chars) {
    if (chars == 0) return {};
    const std::size_t fits = utf8_prefix_of_chars(line, chars);
    if (fits == line.size()) return std::string(line);
    std::string out(line.substr(0, utf8_prefix_of_chars(line, chars - 1)));
    out += kEllipsis;
    return out;
}

// Line breaks and other control characters as spaces, so that a name stays on one line.
std::string on_one_line(std::string text) {
    for (char &c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

}  // namespace

std::size_t utf8_prefix_of_chars(std::string_view text, std::size_t chars) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < chars && at < text.size(); ++n) at += char_size(text, at);
    return at;
}

std::size_t utf8_prefix_of_bytes(std::string_view text, std::size_t bytes) {
    if (bytes >= text.size()) return text.size();
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = at + char_size(text, at);
        if (next > bytes) return at;
        at = next;
    }
}

std::string cut_for_box(std::string_view name, std::size_t chars) {
    // Cut first, so that a name of any length costs only the characters kept.
    return on_one_line(cut_line(name, chars));
}

std::string cut_path_for_box(std::string_view path, std::size_t chars) {
    if (chars == 0) return {};
    if (utf8_prefix_of_chars(path, chars) == path.size()) return cut_for_box(path, chars);
    if (chars == 1) return kEllipsis;
    // The starts of the characters, to keep the last chars - 1 of them.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < path.size(); at += char_size(path, at)) starts.push_back(at);
    return on_one_line(kEllipsis + std::string(path.substr(starts[starts.size() - (chars - 1)])));
}

std::string list_for_box(const std::vector<std::string> &entries, std::size_t shown, std::size_t chars) {
    // A list one longer than `shown` shows every entry: "and 1 more" would take the same line.
    const std::size_t listed = entries.size() <= shown + 1 ? entries.size() : shown;
    std::string out;
    for (std::size_t i = 0; i < listed; ++i) {
        if (i) out += '\n';
        out += cut_for_box(entries[i], chars);
    }
    if (listed < entries.size()) out += "\nand " + std::to_string(entries.size() - listed) + " more";
    return out;
}

std::string bound_box_text(std::string_view text, std::size_t lines, std::size_t chars) {
    std::vector<std::string_view> parts;
    bool within = true;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        std::string_view shown = line;
        if (!shown.empty() && shown.back() == '\r') shown.remove_suffix(1);
        if (utf8_prefix_of_chars(shown, chars) != shown.size()) within = false;
        parts.push_back(line);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    if (within && parts.size() <= lines) return std::string(text);
    const std::size_t kept = parts.size() <= lines ? parts.size() : (lines > 0 ? lines - 1 : 0);
    std::string out;
    for (std::size_t i = 0; i < kept; ++i) {
        std::string_view line = parts[i];
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.remove_suffix(1);
        out += cut_line(line, chars);
        if (cr) out += '\r';
        if (i + 1 < parts.size()) out += '\n';
    }
    if (kept < parts.size()) out += std::string(kEllipsis) + " and " + std::to_string(parts.size() - kept) + " more lines";
    return out;
}

}  // namespace vxp
