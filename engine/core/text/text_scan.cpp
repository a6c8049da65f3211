// Scanning the words, keys and comments of text files.
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/text/jstring.h"

namespace {

// The terminator is excluded so that skipping stops at the end of the text. The unsigned cast
// makes bytes above 127 word characters, not negative values below 32.
bool is_separator(char c) { return static_cast<unsigned char>(c) <= 32 && c != '\0'; }
bool is_word_char(char c) { return static_cast<unsigned char>(c) > 32; }

const char *skip_separators(const char *p) {
    while (is_separator(*p)) ++p;
    return p;
}

const char *skip_word(const char *p) {
    while (is_word_char(*p)) ++p;
    return p;
}

bool is_header_character(char c) { return is_letter(c) || c == '*' || c == '/' || c == '\\'; }

}  // namespace

int count_words(const char *text) {
    if (!text) return 0;
    int count = 0;
    for (const char *p = skip_separators(text); *p; p = skip_separators(skip_word(p))) ++count;
    return count;
}

// For "a bc d" and n = 2 the result points at the blank after "bc". With n = 0 it is the start of
// the first word, or the terminator if there is none.
const char *skip_words(const char *text, int n) {
    if (!text) return nullptr;
    const char *p = skip_separators(text);
    for (int i = 0; i < n; ++i) {
        if (i > 0) p = skip_separators(p);
        if (!*p) return nullptr;
        p = skip_word(p);
    }
    return p;
}

const char *skip_text_header_lines(const char *text) {
    if (!text) return nullptr;
    const char *line = text;
    while (*line) {
        const char *end = line;
        bool header = false;
        while (*end && !is_line_end(*end)) header |= is_header_character(*end++);
        // An empty first line already counts as free of header characters. Empty lines after a
        // header line are passed over with its line end. If every line is a header, the result
        // points at the terminator.
        if (!header) return line;
        while (is_line_end(*end)) ++end;
        line = end;
    }
    return line;
}

int get_int_value_of_key(const char *text, const char *key) {
    if (!text || !key) return missing_key_value;
    const char *found = jstristr(text, key);
    if (!found) return missing_key_value;
    // Skipping starts at the match itself, so a key "wid" found in "width 12" passes all of
    // "width" before the number is read.
    const char *p = skip_word(found);
    long value = std::strtol(p, nullptr, 10);
    // A long can be wider than an int, so larger values are clamped before the cast.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double get_double_value_of_key(const char *text, const char *key) {
    if (!text || !key) return missing_key_value;
    const char *found = jstristr(text, key);
    if (!found) return missing_key_value;
    // from_chars reads the C locale's numbers whatever the process locale is.
    const char *p = skip_separators(found + std::strlen(key));
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped first. If no
    // number follows, value stays 0.
    if (*p == '+') ++p;
    double value = 0.0;
    std::from_chars(p, p + std::strlen(p), value);
    return value;
}

int remove_comments(char *text) {
    if (!text) return -1;
    for (char *p = text; *p; ++p) {
        if (p[0] != '/') continue;
        if (p[1] == '/' && (p == text || p[-1] != ':')) {
            while (*p && !is_line_end(*p)) *p++ = ' ';
            // Without this break the loop's ++p would step over the terminator.
            if (!*p) break;
        } else if (p[1] == '*') {
            char *end = std::strstr(p + 2, "*/");
            if (!end) return -1;
            // Line ends inside the block become spaces too, but the text keeps its length.
            std::memset(p, ' ', static_cast<std::size_t>(end + 2 - p));
            p = end + 1;
        }
    }
    return 0;
}
