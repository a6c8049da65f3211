/*
 * Text helpers over plain C strings that check for NULL before touching a text. The comparing
 * functions share one bounded loop, which the searches also use as a prefix test at each position.
 * The copying functions that take a buffer size share one routine that cuts the text to fit and
 * terminates it. Case is folded for ASCII letters only, whatever the locale.
 */
#include "core/text/jstring.h"

#include <cstring>

#include "core/log/report.h"
#include "core/memory/alloc.h"

namespace {

// Folds upwards, which affects order: '_' (95) sorts before 'a' (97) with case, but after it
// without, since 'a' becomes 65.
int fold(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// -1, 0, 1 over at most n characters of signed characters, optionally folding a-z.
int compare(const char *a, const char *b, std::size_t n, bool fold_case) {
    for (std::size_t i = 0; i < n; ++i) {
        int ca = static_cast<signed char>(a[i]);
        int cb = static_cast<signed char>(b[i]);
        if (fold_case) {
            ca = fold(ca);
            cb = fold(cb);
        }
        // A text that ends first sorts first, even before a character above 127 (negative here).
        if (ca == 0 || cb == 0) return ca == cb ? 0 : (ca == 0 ? -1 : 1);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // n characters matched with no terminator met; n = 0 also ends here, as equal.
    return 0;
}

// Copies source[0, length) into destination cut to its size and terminates it.
char *bounded_copy(char *destination, std::size_t destination_size, const char *source,
                   std::size_t length) {
    // Must come first: with size 0, the size - 1 below would wrap to a huge limit. Nothing is
    // written.
    if (destination_size == 0) return destination;
    // Leaves room for the terminator: "abcdef" into 4 bytes becomes "abc".
    if (length > destination_size - 1) length = destination_size - 1;
    // memmove, so source may overlap destination.
    std::memmove(destination, source, length);
    destination[length] = '\0';
    return destination;
}

const char *find(const char *text, const char *pattern, bool fold_case) {
    if (!text || !pattern) {
        reportf("jstrstr: got NULL\n");
        return nullptr;
    }
    // Comparing n characters makes each step a prefix test. Near the end of text its terminator
    // differs from the pattern's character, so nothing past it is read. An empty pattern matches
    // at the first character, but an empty text never enters the loop and gives nullptr.
    std::size_t n = std::strlen(pattern);
    for (const char *p = text; *p; ++p)
        if (compare(p, pattern, n, fold_case) == 0) return p;
    return nullptr;
}

}  // namespace

int jstrlen(const char *text) {
    if (!text) {
        reportf("jstrlen: got NULL\n");
        return 0;
    }
    return static_cast<int>(std::strlen(text));
}

char *jstrupr(char *text) {
    if (!text) {
        reportf("jstrupr: got NULL\n");
        return nullptr;
    }
    for (char *p = text; *p; ++p) *p = static_cast<char>(fold(*p));
    return text;
}

// The result is -1, 0 or 1; -2 marks a NULL argument, so two NULLs do not compare equal.
int jstrcmp(const char *a, const char *b) {
    if (!a || !b) {
        reportf("jstrcmp: got NULL\n");
        return -2;
    }
    // The largest size_t as the limit means only a terminator or a difference stops the loop.
    return compare(a, b, static_cast<std::size_t>(-1), false);
}

int jstricmp(const char *a, const char *b) {
    if (!a || !b) {
        reportf("jstrcmp: got NULL\n");
        return -2;
    }
    return compare(a, b, static_cast<std::size_t>(-1), true);
}

int jstrncmp(const char *a, const char *b, std::size_t n) {
    if (!a || !b) {
        reportf("jstrncmp: got NULL\n");
        return -2;
    }
    return compare(a, b, n, false);
}

char *jstrcpy(char *destination, std::size_t destination_size, const char *source) {
    if (!destination || !source) {
        reportf("jstrcpy: got NULL\n");
        return nullptr;
    }
    return bounded_copy(destination, destination_size, source, std::strlen(source));
}

// "wall12b" gives "wall", a text starting with a digit gives "", and one without digits is copied
// whole, each cut to the buffer.
char *jstrcpy_until_digit(char *destination, std::size_t destination_size, const char *source) {
    if (!destination || !source) {
        reportf("jstrcpy: got NULL\n");
        return nullptr;
    }
    std::size_t length = std::strcspn(source, "0123456789");
    return bounded_copy(destination, destination_size, source, length);
}

// Replaces the string that *field owns, so *field must hold NULL or a pointer j_free accepts.
char *jstrcpy_with_allocating(char **field, const char *text) {
    if (!field) {
        reportf("jstrcpy_with_allocating: got null \n");
        return nullptr;
    }
    // Copied before the old string is freed: text may point into *field, and a failed allocation
    // leaves the field as it was.
    char *copy = j_strdup(text);
    if (text && !copy) {
        reportf("jstrcpy_with_allocating: mem alloc failed\n");
        return nullptr;
    }
    j_free(*field);
    *field = copy;
    return copy;
}

char *jstrcat(char *destination, std::size_t destination_size, const char *text) {
    if (!destination || !text) {
        reportf("jstrcat: got NULL\n");
        return nullptr;
    }
    // The bounded length keeps the scan inside the buffer. With size 8 and "abcde", 3 bytes
    // remain, so appending "xyz" gives "abcdexy".
    std::size_t used = strnlen(destination, destination_size);
    if (used == destination_size) return destination;  // not terminated inside its buffer: leave it
    bounded_copy(destination + used, destination_size - used, text, std::strlen(text));
    return destination;
}

// Here n is the whole buffer size, terminator included: "abcd" with n = 3 gives "ab". Unlike
// strncpy, it always terminates when n > 0 and does not pad the rest with zeros.
char *jstrncpy(char *destination, const char *source, std::size_t n) {
    if (!destination || !source) {
        reportf("jstrncpy: got NULL\n");
        return nullptr;
    }
    if (n == 0) return destination;
    std::size_t i = 0;
    for (; i < n && source[i]; ++i) destination[i] = source[i];
    if (i < n)
        destination[i] = '\0';
    else
        destination[n - 1] = '\0';
    return destination;
}

const char *jstrstr(const char *text, const char *pattern) { return find(text, pattern, false); }
const char *jstristr(const char *text, const char *pattern) { return find(text, pattern, true); }

int get_num_of_occurrences(const char *text, const char *pattern) {
    if (!text || !pattern) {
        reportf("get_num_of_occurrences: got NULL\n");
        return 0;
    }
    std::size_t n = std::strlen(pattern);
    if (n == 0) return 0;  // an empty pattern would match forever at the same place
    int count = 0;
    // Steps over each match whole, so overlapping ones are not counted: "aa" occurs once in "aaa"
    // and twice in "aaaa".
    for (const char *p = std::strstr(text, pattern); p; p = std::strstr(p + n, pattern)) ++count;
    return count;
}

// Works in place and returns the number replaced; a NULL text gives 0 without a report.
int str_replace_char(char *text, char old_char, char new_char) {
    if (!text) return 0;
    int count = 0;
    for (char *p = text; *p; ++p) {
        if (*p == old_char) {
            *p = new_char;
            ++count;
        }
    }
    return count;
}

// One leading minus is accepted, but no plus, space or point: "-12" gives 1, "1.5" gives 0. The
// size of the number is not checked, so it may not fit an int.
int is_integer_string(const char *text) {
    if (!text) return 0;
    if (*text == '-') ++text;
    for (; *text; ++text)
        if (*text < '0' || *text > '9') return 0;
    return 1;
}

// ASCII only, so accented letters are not counted, and a negative char value is harmless.
int is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
int is_line_end(int c) { return c == '\n' || c == '\r'; }
