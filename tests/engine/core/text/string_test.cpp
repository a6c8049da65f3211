// The NULL-safe string helpers: what a NULL costs, how texts compare, and that no copy writes past
// the buffer it was given.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "support/report_capture.h"

namespace {

// A valid destination for the rows whose source is the null argument. Static storage lets the
// captureless lambdas name it, and starts it as an empty text, which jstrcat needs.
char scratch[16];

// Helpers with different signatures are brought to one form, a call without arguments that returns
// a long. An empty report means that the helper must stay silent on NULL.
struct null_case {
    const char *name;
    std::function<long()> call;  // pointer results as 0 (NULL) or 1
    long result;
    const char *report;
};

long is_set(const void *p) { return p ? 1 : 0; }

// The reports are matched in full, so a row holds the name its report really bears: jstricmp
// reports as jstrcmp, jstrcpy_until_digit as jstrcpy and jstristr as jstrstr. The comparisons
// answer -2, apart from the -1, 0 and 1 of a real ordering.
const null_case null_cases[] = {
    {"jstrlen", [] { return long(jstrlen(nullptr)); }, 0, "jstrlen: got NULL\n"},
    {"jstrupr", [] { return is_set(jstrupr(nullptr)); }, 0, "jstrupr: got NULL\n"},
    {"jstrcmp", [] { return long(jstrcmp(nullptr, "a")); }, -2, "jstrcmp: got NULL\n"},
    {"jstricmp", [] { return long(jstricmp("a", nullptr)); }, -2, "jstrcmp: got NULL\n"},
    {"jstrncmp", [] { return long(jstrncmp(nullptr, nullptr, 3)); }, -2, "jstrncmp: got NULL\n"},
    {"jstrcpy", [] { return is_set(jstrcpy(scratch, sizeof scratch, nullptr)); }, 0, "jstrcpy: got NULL\n"},
    {"jstrcpy_until_digit", [] { return is_set(jstrcpy_until_digit(nullptr, 4, "a1")); }, 0,
     "jstrcpy: got NULL\n"},
    {"jstrcat", [] { return is_set(jstrcat(scratch, sizeof scratch, nullptr)); }, 0, "jstrcat: got NULL\n"},
    {"jstrncpy", [] { return is_set(jstrncpy(nullptr, "abc", 4)); }, 0, "jstrncpy: got NULL\n"},
    {"jstrstr", [] { return is_set(jstrstr(static_cast<const char *>(nullptr), "a")); }, 0, "jstrstr: got NULL\n"},
    {"jstristr", [] { return is_set(jstristr("a", nullptr)); }, 0, "jstrstr: got NULL\n"},
    {"get_num_of_occurrences", [] { return long(get_num_of_occurrences(nullptr, "a")); }, 0,
     "get_num_of_occurrences: got NULL\n"},
    {"jstrcpy_with_allocating", [] { return is_set(jstrcpy_with_allocating(nullptr, "x")); }, 0,
     "jstrcpy_with_allocating: got null \n"},
    {"j_duplicate_name", [] { return long(j_duplicate_name(nullptr, "x")); }, -1,
     "j_duplicate_name: got null address\n"},
    {"str_concatenate_paths", [] { return long(str_concatenate_paths(scratch, sizeof scratch, nullptr, "d")); },
     -1, "str_concatenate_paths: got a null name"},
    {"str_replace_char", [] { return long(str_replace_char(nullptr, 'a', 'b')); }, 0, ""},
    {"is_integer_string", [] { return long(is_integer_string(nullptr)); }, 0, ""},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure;
// without it the row would be shown as raw bytes.
void PrintTo(const null_case &c, std::ostream *os) { *os << c.name; }

class NullArguments : public ::testing::TestWithParam<null_case> {};

TEST_P(NullArguments, AreReportedAndAnsweredHarmlessly) {
    const null_case &c = GetParam();
    // The capture has to exist before the call to catch its report.
    vxtest::report_capture reports;
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(reports.text(), c.report);
}

// Each row's name becomes part of a test name, so names must be unique within the table and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(StringHelpers, NullArguments, ::testing::ValuesIn(null_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// The exact results of jstrcmp and jstricmp for one pair. The values themselves are compared, not
// just their signs, so a helper returning a character difference would fail.
struct compare_case {
    const char *a, *b;
    int exact, folded;
};

// "abc" against "ABD" is 1 when exact, as 'a' (97) is above 'A' (65), but -1 when folded, as 'c'
// comes before 'd'. The bracket (91) and the brace (123) lie 32 apart just as the two cases of a
// letter do, so folding by that bit alone would wrongly join them.
const compare_case compare_cases[] = {
    {"abc", "abc", 0, 0},
    {"abc", "ABD", 1, -1},
    {"ABC", "abc", -1, 0},
    {"[", "{", -1, -1},     // only letters fold: the bracket and the brace stay apart
    {"ab", "abc", -1, -1},  // a shorter prefix sorts first
    {"abc", "ab", 1, 1},
    {"ab", "ab\xe9", -1, -1},  // also before a character that is negative when signed
    {"AB\xe9", "ab", -1, 1},
    {"\xe9", "a", -1, -1},  // characters compare signed
    {"", "", 0, 0},
};

TEST(StringCompare, ExactAndFoldedOrder) {
    for (const compare_case &c : compare_cases) {
        EXPECT_EQ(jstrcmp(c.a, c.b), c.exact) << c.a << " vs " << c.b;
        EXPECT_EQ(jstricmp(c.a, c.b), c.folded) << c.a << " vs " << c.b;
    }
    // The texts first differ at their fourth character, so a limit of 3 finds them equal and 4
    // does not. A limit of 0 compares nothing and gives 0.
    EXPECT_EQ(jstrncmp("abcx", "abcy", 3), 0);
    EXPECT_EQ(jstrncmp("abcx", "abcy", 4), -1);
    EXPECT_EQ(jstrncmp("ab", "abc", 0), 0);
}

// Fills a buffer with a guard byte, so a write past `used` shows.
struct guarded_buffer {
    char bytes[16];
    guarded_buffer() { std::memset(bytes, '#', sizeof bytes); }
    // True when the bytes from this offset to the end still hold the guard; an offset of 0 asks
    // that nothing was written at all.
    bool untouched_from(std::size_t from) const {
        for (std::size_t i = from; i < sizeof bytes; ++i)
            if (bytes[i] != '#') return false;
        return true;
    }
};

// Here n is the size of the destination with its terminator: "abcdef" with 4 keeps three
// characters. The guard is checked from n on, so what lies between a short text's terminator and n
// is left open.
TEST(StringCopy, JstrncpyKeepsWithinN) {
    struct {
        const char *source;
        std::size_t n;
        const char *result;
    } cases[] = {{"abcdef", 4, "abc"}, {"ab", 4, "ab"}, {"abcd", 5, "abcd"}, {"", 3, ""}};
    for (const auto &c : cases) {
        guarded_buffer b;
        EXPECT_EQ(jstrncpy(b.bytes, c.source, c.n), b.bytes);
        EXPECT_STREQ(b.bytes, c.result) << c.source << " n=" << c.n;
        EXPECT_TRUE(b.untouched_from(c.n)) << c.source << " n=" << c.n;
    }
}

// With no room even for a terminator the buffer must stay as it was, so the caller cannot count on
// a terminated text after n = 0.
TEST(StringCopy, JstrncpyWithNZeroWritesNothing) {
    guarded_buffer b;
    EXPECT_EQ(jstrncpy(b.bytes, "abc", 0), b.bytes);
    EXPECT_TRUE(b.untouched_from(0));
}

TEST(StringCopy, CopiesAndAppendsStopAtTheBufferSize) {
    guarded_buffer b;
    EXPECT_STREQ(jstrcpy(b.bytes, 4, "abcdef"), "abc");
    EXPECT_TRUE(b.untouched_from(4));

    guarded_buffer c;
    jstrcpy(c.bytes, 6, "ab");
    // The size is that of the whole buffer, not of the room left: "ab", three more characters and
    // the terminator make 6.
    EXPECT_STREQ(jstrcat(c.bytes, 6, "cdefgh"), "abcde");
    EXPECT_TRUE(c.untouched_from(6));

    // A destination with no terminator inside its size is left alone rather than searched past.
    guarded_buffer d;
    EXPECT_EQ(jstrcat(d.bytes, 4, "x"), d.bytes);
    EXPECT_TRUE(d.untouched_from(0));

    guarded_buffer e;
    EXPECT_STREQ(jstrcpy_until_digit(e.bytes, sizeof e.bytes, "run12"), "run");
    // Size 3 leaves room for "wa" and its terminator in bytes 0 to 2. Byte 3 still holds the
    // terminator of the earlier "run", which is why the guard is checked from 4.
    EXPECT_STREQ(jstrcpy_until_digit(e.bytes, 3, "walking2"), "wa");
    EXPECT_TRUE(e.untouched_from(4));
}

TEST(StringSearch, FindsFirstOccurrence) {
    const char *text = "Hello World world";
    EXPECT_EQ(jstrstr(text, "world"), text + 12);
    // Ignoring case finds the capitalised word at offset 6, ahead of the exact match at 12.
    EXPECT_EQ(jstristr(text, "WORLD"), text + 6);
    EXPECT_EQ(jstrstr(text, "planet"), nullptr);
    EXPECT_EQ(jstrstr(text, ""), text);   // an empty pattern matches at the start
    EXPECT_EQ(jstrstr("", ""), nullptr);  // but not in an empty text
    EXPECT_EQ(jstristr("ab", "abc"), nullptr);
}

TEST(StringSearch, CountsNonOverlappingOccurrences) {
    // The search resumes behind a match, so "aa" is found at 0 and 2; stepping by one character
    // would count 3.
    EXPECT_EQ(get_num_of_occurrences("aaaa", "aa"), 2);
    EXPECT_EQ(get_num_of_occurrences("a.b.c", "."), 2);
    EXPECT_EQ(get_num_of_occurrences("abc", "x"), 0);
    EXPECT_EQ(get_num_of_occurrences("abc", ""), 0);  // must not loop forever
}

TEST(StringEdit, ReplaceUpperAndClassify) {
    char text[] = "a-b-c";
    EXPECT_EQ(str_replace_char(text, '-', '/'), 2);
    EXPECT_STREQ(text, "a/b/c");
    // The characters '[' and '{' directly follow 'Z' and 'z' in ASCII, so a letter range one too
    // wide would alter them. Upper-casing works in place, hence the array and not a literal.
    char mixed[] = "abz[{}AZ09";
    EXPECT_STREQ(jstrupr(mixed), "ABZ[{}AZ09");

    // A minus is accepted in front and nowhere else, and a plus not at all. Both "-" and "" count
    // as integers, so a result of 1 does not promise a digit.
    struct {
        const char *text;
        int integer;
    } cases[] = {{"123", 1}, {"-12", 1}, {"-", 1}, {"", 1}, {"1-2", 0}, {"+1", 0}, {"12a", 0}, {" 1", 0}};
    for (const auto &c : cases) EXPECT_EQ(is_integer_string(c.text), c.integer) << '"' << c.text << '"';

    EXPECT_TRUE(is_letter('a') && is_letter('Z'));
    // Letters are the ASCII ones; 0xe9 is not one, although some code pages have a letter there.
    EXPECT_FALSE(is_letter('[') || is_letter('0') || is_letter(0xe9));
    EXPECT_TRUE(is_line_end('\n') && is_line_end('\r'));
    EXPECT_FALSE(is_line_end(' '));
}

// j_duplicate_name and jstrcpy_with_allocating both replace an engine-owned text field.
struct field_setter {
    const char *name;
    std::function<bool(char **, const char *)> set;  // true when it succeeded
};

// The two signal success differently, one by returning 0 and the other by returning the pointer
// now in the field, which may be null just when the new text is null. The lambdas reduce both to a
// bool so that one test can run on either.
const field_setter setters[] = {
    {"j_duplicate_name", [](char **f, const char *t) { return j_duplicate_name(f, t) == 0; }},
    {"jstrcpy_with_allocating",
     [](char **f, const char *t) { return jstrcpy_with_allocating(f, t) == *f && (*f || !t); }},
};

void PrintTo(const field_setter &s, std::ostream *os) { *os << s.name; }

class TextFields : public ::testing::TestWithParam<field_setter> {};

TEST_P(TextFields, ReplaceTheOldTextWithoutLeaking) {
    const field_setter &s = GetParam();
    // Taken before the first allocation. Setting the field to null at the end must release its
    // last text, so the total returns to this value without a separate free.
    std::size_t before = get_total_allocated_bytes();
    char *field = nullptr;
    ASSERT_TRUE(s.set(&field, "first"));
    EXPECT_STREQ(field, "first");
    ASSERT_TRUE(s.set(&field, "second"));
    EXPECT_STREQ(field, "second");
    // The field's own text as the new text: copied before the old one is freed.
    ASSERT_TRUE(s.set(&field, field));
    EXPECT_STREQ(field, "second");
    ASSERT_TRUE(s.set(&field, nullptr));
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(get_total_allocated_bytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Both, TextFields, ::testing::ValuesIn(setters),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
