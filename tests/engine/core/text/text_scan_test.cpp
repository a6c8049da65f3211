// Scanning words, header lines and keys, and blanking comments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/text/jstring.h"

namespace {

TEST(TextScan, CountsAndSkipsWords) {
    // Character 1 separates words just as blanks do. Its literal is split in two because a hex
    // escape takes in all the hex digits that follow, and "\x01b" would be a single character.
    struct {
        const char *text;
        int words;
    } cases[] = {{"", 0}, {"  \t\n", 0}, {"one", 1}, {" one  two\tthree\r\n", 3}, {"a\x01" "b", 2}};
    for (const auto &c : cases) EXPECT_EQ(count_words(c.text), c.words) << '"' << c.text << '"';

    const char *text = "  alpha beta\tgamma";
    // The result points just behind the n-th word, not at the start of the next: "alpha" fills
    // offsets 2 to 6, which gives 7. Asking for more words than there are gives null.
    EXPECT_EQ(skip_words(text, 1), text + 7);
    EXPECT_EQ(skip_words(text, 2), text + 12);
    EXPECT_EQ(skip_words(text, 3), text + std::strlen(text));  // the terminator follows the last word
    EXPECT_EQ(skip_words(text, 4), nullptr);
    EXPECT_EQ(skip_words("   ", 1), nullptr);
}

TEST(TextScan, SkipsHeaderLines) {
    const char *points = "POINTS FILE\r\n* made by hand\n/ c:\\x\n1 2 3\n4 5 6\n";
    // The title, the '*' line and the '/' line are passed over, and the result points at the first
    // line of numbers.
    EXPECT_EQ(skip_text_header_lines(points), std::strstr(points, "1 2 3"));
    const char *no_header = "1 2 3\n";
    EXPECT_EQ(skip_text_header_lines(no_header), no_header);
    const char *only_header = "header\nmore\n";
    // A text that is all header gives its terminator and not null, so the result can be read
    // without a check.
    EXPECT_EQ(*skip_text_header_lines(only_header), '\0');
}

TEST(TextScan, ReadsValuesOfKeys) {
    const char *text = "name: hall\nWIDTH: 640 height= 480\nscale=2.5 x";
    // Keys match without regard to case, and a colon, an equals sign or a blank may stand before
    // the value.
    EXPECT_EQ(get_int_value_of_key(text, "width"), 640);
    EXPECT_EQ(get_int_value_of_key(text, "Height"), 480);
    EXPECT_EQ(get_int_value_of_key(text, "depth"), missing_key_value);
    EXPECT_EQ(get_int_value_of_key(nullptr, "depth"), missing_key_value);
    // The key may bring its own '='.
    EXPECT_DOUBLE_EQ(get_double_value_of_key(text, "SCALE="), 2.5);
    EXPECT_DOUBLE_EQ(get_double_value_of_key("gain -1.25e1", "GAIN"), -12.5);
    // A missing key gives this number, so a file that really holds it cannot be told from one
    // without the key.
    EXPECT_DOUBLE_EQ(get_double_value_of_key(text, "depth"), 2147483647.0);
}

TEST(TextScan, RemovesComments) {
    // Comments become blanks of the same length, so offsets into the text stay valid. A line
    // comment keeps its line feed, but line ends inside a block comment are blanked too: the
    // second block row joins two lines into one.
    struct {
        const char *text;
        int result;
        const char *blanked;
    } cases[] = {
        {"a // note\nb", 0, "a        \nb"},
        {"url http://host/x", 0, "url http://host/x"},  // slashes after a colon stay
        {"a /* one\r\ntwo */ b", 0, "a                b"},
        {"a /* x */ // y\n/* z */c", 0, "a             \n       c"},
        {"a / b * c", 0, "a / b * c"},
        {"a /* open", -1, nullptr},
        {"// last line", 0, "            "},
    };
    for (const auto &c : cases) {
        // The text is edited in place, so each row works on a copy of its literal.
        std::string text = c.text;
        EXPECT_EQ(remove_comments(text.data()), c.result) << c.text;
        EXPECT_EQ(text.size(), std::strlen(c.text));
        // The row with an unclosed comment fixes the return value but not what is left in the
        // text.
        if (c.blanked) {
            EXPECT_EQ(text, c.blanked) << c.text;
        }
    }
    EXPECT_EQ(remove_comments(nullptr), -1);
}

}  // namespace
