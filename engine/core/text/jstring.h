#pragma once
// The engine's NULL-safe text helpers: a NULL argument is reported (where a text is given below)
// and answered with a harmless result instead of a fault. Every helper that writes into a caller's
// buffer is given the buffer's size and never writes past it; the result is always terminated.
#include <cstddef>

// ---- strings (jstring.cpp) ----

int jstrlen(const char *text);                                  // NULL: 0
char *jstrupr(char *text);                                      // upper-cases a-z in place
// -1, 0, 1 comparing signed characters, a shorter prefix first; NULL: -2.
int jstrcmp(const char *a, const char *b);
int jstricmp(const char *a, const char *b);                     // a-z folded to A-Z, nothing else
int jstrncmp(const char *a, const char *b, std::size_t n);      // over at most n characters
// Copies as much of `source` as fits; returns destination (NULL for a NULL argument).
char *jstrcpy(char *destination, std::size_t destination_size, const char *source);
// Copies up to the first digit ("run12" gives "run").
char *jstrcpy_until_digit(char *destination, std::size_t destination_size, const char *source);
// Frees the text in *field and stores a copy of `text` (NULL text leaves NULL); returns the copy.
char *jstrcpy_with_allocating(char **field, const char *text);
// Appends as much of `text` as fits.
char *jstrcat(char *destination, std::size_t destination_size, const char *text);
// Copies at most n characters; when no terminator was copied the last of the n becomes one.
// n = 0 writes nothing.
char *jstrncpy(char *destination, const char *source, std::size_t n);
// The first occurrence of pattern, else NULL; an empty pattern matches at the start of a
// non-empty text. jstristr folds a-z.
const char *jstrstr(const char *text, const char *pattern);
const char *jstristr(const char *text, const char *pattern);
inline char *jstrstr(char *text, const char *pattern) {
    return const_cast<char *>(jstrstr(static_cast<const char *>(text), pattern));
}
inline char *jstristr(char *text, const char *pattern) {
    return const_cast<char *>(jstristr(static_cast<const char *>(text), pattern));
}
// Non-overlapping occurrences (0 for an empty pattern).
int get_num_of_occurrences(const char *text, const char *pattern);
// Replaces every `old_char` in place; the count.
int str_replace_char(char *text, char old_char, char new_char);
// 1 for an optional minus sign followed only by digits (also when nothing follows).
int is_integer_string(const char *text);
int is_letter(int c);
int is_line_end(int c);

// ---- scanning text (text_scan.cpp) ----

// Words are separated by characters with codes up to 32.
int count_words(const char *text);
// The separator after the n-th word (leading separators skipped); NULL when there are fewer words.
const char *skip_words(const char *text, int n);
// The start of the first line that holds no letter, star, slash or backslash.
const char *skip_text_header_lines(const char *text);
constexpr int missing_key_value = 2147483647;
// Finds the key without case, skips the rest of its word and reads an integer;
// missing_key_value when the key is not there.
int get_int_value_of_key(const char *text, const char *key);
// Finds the key without case and reads the double right after it (C locale).
double get_double_value_of_key(const char *text, const char *key);
// Blanks out // line comments (not when the slashes follow a colon) and /* */ block comments with
// spaces; -1 for an unterminated block comment (or NULL), else 0.
int remove_comments(char *text);

// ---- paths (paths.cpp) ----
// Both "\" and "/" separate folders. Each writes its result into destination (of the given size)
// and returns 0, or -1 (destination then empty) for a NULL argument or a result that does not fit.

int str_get_directory(char *destination, std::size_t destination_size, const char *path);
int str_get_file_name(char *destination, std::size_t destination_size, const char *path);
int str_get_file_name_without_extension(char *destination, std::size_t destination_size,
                                        const char *path);
int str_get_extension(char *destination, std::size_t destination_size, const char *path);
int str_remove_extension(char *destination, std::size_t destination_size, const char *path);
// folder + "/" + file; the file alone when the folder is empty or NULL or the file is absolute
// (starts with a separator, or has a colon as second character).
int str_concatenate_paths(char *result, std::size_t result_size, const char *file, const char *folder);
int is_path_separator(int c);
