/*
 * Translates chase codes to their names and back through one table, with an optional fall height
 * as a suffix. Reading cuts the suffix off a local copy and matches what is left against the
 * keywords; writing puts the keyword first and appends the suffix. Both directions handle the
 * number in the C locale, so a name written under one process locale can be read under another.
 */
#include "core/chase/chase_codes.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <locale.h>

#include "core/log/report.h"
#include "core/text/jstring.h"

namespace {

struct chase_word {
    int code;
    const char *keyword;
};

constexpr chase_word chase_words[] = {
    {CHASE_NONE, "NO_CHASE"},
    {CHASE_LOCATION, "CHASE_LOCATION"},
    {CHASE_PRECISE, "CHASE_PRECISE"},
    {CHASE_FLEXIBLE, "CHASE_FLEXIBLE"},
    {CHASE_PHYSICS, "CHASE_PHYSICS"},
    {CHASE_TRACK, "CHASE_TRACK"},
    {CHASE_TRACK_AIRPLANE, "CHASE_TRACK_AIRPLANE"},
};

constexpr const char *fall_marker = "_FALL";

// Reads a number the way "%lf" does (leading blanks, an optional sign), in the C locale whatever
// the process locale is. False when no number starts there.
bool read_height(const char *text, double *value) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    // std::from_chars takes a minus sign but rejects a plus, so the plus is skipped here.
    if (*text == '+') ++text;
    const auto result = std::from_chars(text, text + std::strlen(text), *value);
    // Only the start has to be a number: "2.5abc" gives 2.5. A value out of double's range counts
    // as unreadable.
    return result.ec == std::errc{};
}

// "%G" of the height in the C locale (a decimal point, never a comma).
void write_height(char *out, std::size_t size, double height) {
    locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    // uselocale switches the calling thread alone. The previous locale must be back in place
    // before the new one is freed.
    locale_t previous = c_locale ? uselocale(c_locale) : static_cast<locale_t>(0);
    std::snprintf(out, size, "%G", height);
    if (c_locale) {
        uselocale(previous);
        freelocale(c_locale);
    }
}

}  // namespace

const char *chase_keyword(int code) {
    for (const chase_word &word : chase_words)
        if (word.code == code) return word.keyword;
    return nullptr;
}

int chase_convert_string_to_number(const char *name, double *height, int *falling) {
    if (height) *height = 0;
    if (!name) return CHASE_NONE;
    char copy[CHASE_NAME_BUFFER_SIZE * 4];
    jstrcpy(copy, sizeof copy, name);
    // The suffix is cut off even when its number can't be read: "CHASE_TRACK_FALLx" still gives
    // 135, with height 0 and the falling flag untouched.
    if (char *fall = jstristr(copy, fall_marker)) {
        double value = 0;
        if (read_height(fall + std::strlen(fall_marker), &value)) {
            if (height) *height = value;
            if (falling) *falling = 1;
        } else {
            reportf("chase_convert_string_to_number: coudnt extract the number after FALL\n");
        }
        *fall = '\0';
    }
    // Whole names are compared, so CHASE_TRACK can't match CHASE_TRACK_AIRPLANE.
    for (const chase_word &word : chase_words)
        if (jstricmp(copy, word.keyword) == 0) return word.code;
    reportf("chase_convert_string_to_number: Chasing type %s is not supported yet\n", name);
    return CHASE_NONE;
}

void chase_convert_number_to_string(char *buffer, std::size_t buffer_size, int code, int falling, double height) {
    if (!buffer || buffer_size == 0) return;
    const char *keyword = chase_keyword(code);
    jstrcpy(buffer, buffer_size, keyword ? keyword : "NO_CHASE");
    if (falling != 1) return;
    char number[48];
    // "%G" keeps six significant digits: 2.5 is written as "2.5", but 1234567 becomes
    // "1.23457E+06" and reads back as 1234570.
    write_height(number, sizeof number, height);
    jstrcat(buffer, buffer_size, fall_marker);
    jstrcat(buffer, buffer_size, number);
}
