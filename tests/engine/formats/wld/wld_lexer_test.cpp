// The lexer's indexed search must find what a scan from the same position finds, wherever the
// position lies: on a word boundary, inside a plain word, inside a quoted name holding blanks and
// keywords, behind a NUL, or among bytes the scanner passes over.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "formats/wld/wld_lexer.h"

namespace {

const char *const entry_words[] = {"POLYGON:", "OBJECT:", "DYNAMIC:", "END_MODULE:"};

TEST(WldLexer, IndexedEntrySearchFindsWhatAScanFinds) {
    const std::string texts[] = {
        "BEGIN_DESIGN:\nBEGIN_MODULE: m\n\tPOLYGON: a\n\t\tCOLOR: 1 2 3\n\tOBJECT:\n\t\tMODULE_NAME: x\n"
        "\tDYNAMIC:\nEND_MODULE: m\nEND_DESIGN:\n",
        "BEGIN_DESIGN: POLYGON: \"a POLYGON: b\" xPOLYGON: POLYGON:x \"\"\"OBJECT: \"\" \" OBJECT:",
        "BEGIN_DESIGN: \"never closed POLYGON: OBJECT:",
        std::string("BEGIN_DESIGN: POLYGON: a\0 OBJECT: b POLYGON:", 44),
        "BEGIN_DESIGN: \x01POLYGON: \x80OBJECT: ab\x01POLYGON: \xff\xfe DYNAMIC:\r\nEND_MODULE:",
        "BEGIN_DESIGN: POLYGON:\"q\" \"q\"POLYGON: \"\" END_MODULE:\"x\"",
        "BEGIN_DESIGN:",
        "BEGIN_DESIGN: a:POLYGON: POLYGON:: :POLYGON: x\"POLYGON: y\" POLYGON:\"z OBJECT: \"",
        "BEGIN_DESIGN: \x01\x02\"q POLYGON:\" \t\x80\"\"POLYGON: DYNAMIC:\x01x END_MODULE:",
        "BEGIN_DESIGN: POLYGON: OBJECT:\"",
        "BEGIN_DESIGN: OBJECT:\n\"POLYGON:",
    };
    for (const std::string &text : texts) {
        const wld::text_view view(text.c_str(), text.size());
        const std::size_t begin = view.find_keyword(0, text.size(), "BEGIN_DESIGN:");
        ASSERT_NE(begin, std::string::npos);
        const wld::word_index index = view.index_words(begin, "POLYGON:", entry_words, 4);
        EXPECT_EQ(index.counted, view.count_keyword(begin, "POLYGON:")) << text;
        for (std::size_t from = 0; from <= text.size(); ++from)
            EXPECT_EQ(view.find_marked(index, from, entry_words, 4),
                      view.find_any_keyword(from, text.size(), entry_words, 4))
                << "from " << from << " in " << text;
    }
    // An index never built answers by scanning.
    const std::string text = "x POLYGON: y";
    const wld::text_view view(text.c_str(), text.size());
    EXPECT_EQ(view.find_marked(wld::word_index(), 0, entry_words, 4), 2u);
}

// Texts made of pieces that trip a scanner up (quotes in and around words, colons inside words,
// bytes passed over, NULs), joined in every way a fixed seed gives: the index counts and finds
// what a word-by-word scan does.
TEST(WldLexer, IndexMatchesAWordByWordScanOnGeneratedTexts) {
    const std::string pieces[] = {"POLYGON:", "OBJECT:", "DYNAMIC:", "END_MODULE:", "\"", "\"\"", ":", "a", " ",
                                  "\n", "\t", "\x01", "\x80", std::string(1, '\0'), "x:", "\"a b\""};
    unsigned state = 12345;
    auto random = [&](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    for (int round = 0; round < 400; ++round) {
        std::string text = "BEGIN_DESIGN: ";
        const unsigned count = 1 + random(14);
        for (unsigned i = 0; i < count; ++i) text += pieces[random(std::size(pieces))];
        const wld::text_view view(text.c_str(), text.size());
        const wld::word_index index = view.index_words(14, "POLYGON:", entry_words, 4);
        std::size_t counted = 0, stop = 14;
        std::vector<std::size_t> marked;
        wld::word w;
        for (std::size_t at = 14; view.next_word(at, text.size(), w); at = w.end) {
            if (w.is("POLYGON:")) ++counted;
            for (const char *mark : entry_words)
                if (w.is(mark)) marked.push_back(w.start);
        }
        while (stop < text.size() && text[stop] != '\0') ++stop;
        EXPECT_EQ(index.counted, counted) << testing::PrintToString(text);
        EXPECT_EQ(index.marked, marked) << testing::PrintToString(text);
        EXPECT_EQ(index.stop, stop) << testing::PrintToString(text);
    }
}

// What the lexer's number reads must give: blanks (and a '+') skipped, then from_chars alone.
template <typename T, typename... Format>
bool reference_read(const std::string &text, std::size_t &pos, std::size_t bound, T &value, Format... format) {
    std::size_t p = pos;
    while (p < bound && text[p] != '\0' && (static_cast<unsigned char>(text[p]) <= 32 ||
                                           static_cast<unsigned char>(text[p]) > 127))
        ++p;
    if (p < bound && text[p] == '+') ++p;
    if (p >= bound) return false;
    const auto result = std::from_chars(text.data() + p, text.data() + bound, value, format...);
    if (result.ec != std::errc()) return false;
    pos = static_cast<std::size_t>(result.ptr - text.data());
    return true;
}

// Reals and whole numbers are read exactly as from_chars reads them (same bits, same end, same
// refusals), for numbers short and long, near the limits of the quick path, and cut by the bound.
TEST(WldLexer, NumbersReadAsFromCharsReadsThem) {
    std::vector<std::string> texts = {
        "0", "-0", "-0.0", "+1.5", ".5", "-.5", "5.", "-", ".", "-.", "+", "+-1", "--1", "1e5", "1E-3", "1.5e",
        "1.5e+", "2.e3", "inf", "-infinity", "nan", "nan(x)", "0x10", "007", "1,5", "1.2.3",
        "9007199254740992", "9007199254740993", "0.9007199254740993", "900719925474099.3",
        "123456789012345678", "1234567890123456789", "12345678901234567890", "0.1234567890123456789",
        "0.0000000000000000000001", "0.00000000000000000000001", "1.0000000000000000000000",
        "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
        "99999999999999999999999", "0.7071067811865476", "-0.7071067811865475", "6.123233995736766E-17",
        "1e400", "1e-400", "  \t42 rest", "\n7", "\x01\x80-3", "12abc", "3\n4",
        // Runs of digits ending inside eight bytes, before the bytes next to the digits' range
        // and bytes from 128 up.
        "1234567/89", "0.1234567:8", "12\xba" "3456789", "-1234567\xff", "0.5\x80\x80\x80\x80\x80\x80",
        "76543210.7654321 ", "1.2345678\t9",
    };
    unsigned state = 4711;
    auto random = [&](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    const std::string pieces[] = {"-", "+", ".", "e", "E", "0", "00000", "7", "123456789", "9007199254740",
                                  " ", "x"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const unsigned count = 1 + random(6);
        for (unsigned i = 0; i < count; ++i) text += pieces[random(std::size(pieces))];
        texts.push_back(text);
    }
    // Mantissas of 16 to 19 digits beyond 2^53, the point anywhere in them; quotients exactly
    // halfway between two doubles (2^50 + 1/8 + i/4 lies halfway in steps of 1/4); and quotients
    // of 19 decimals next to such a point (0.5 + (2j + 1) / 2^54, rounded to 19 decimals), which
    // a quotient rounded first to 64 bits and then to a double may round the wrong way.
    for (int round = 0; round < 4000; ++round) {
        std::string digits = std::to_string(1 + random(9));
        const unsigned length = 16 + random(4);
        while (digits.size() < length) digits += static_cast<char>('0' + random(10));
        const unsigned point = random(length + 1);
        texts.push_back((round % 2 ? "-" : "") + digits.substr(0, point) + (point < length ? "." : "") +
                        digits.substr(point));
    }
    for (long long eighths = 1; eighths < 80; eighths += 2) {
        char line[64];
        std::snprintf(line, sizeof line, "%s%lld.%03lld", eighths % 4 == 1 ? "-" : "", 1125899906842624LL + eighths / 8,
                      eighths % 8 * 125);
        texts.push_back(line);
    }
    for (std::uint64_t j = 0; j < 300; ++j) {
        const std::uint64_t beyond_half = (2 * j + 1) * 19073486328125ULL;  // (2j + 1) 5^19, over 2^35
        texts.push_back("0." + std::to_string(5000000000000000000ULL + (beyond_half + (1ULL << 34)) / (1ULL << 35)));
    }
    for (const char *halfway : {"9007199254740993", "9007199254740995", "18014398509481986", "18014398509481990",
                                "18446744073709551613", "1844674407370955161.3"})
        texts.push_back(halfway);
    for (int round = 0; round < 2000; ++round) {
        char line[64];
        const double v = (static_cast<double>(random(1u << 15)) - 16384) * random(1000) / (1 + random(100000));
        std::snprintf(line, sizeof line, round % 2 ? "%.17g" : "% .16G", v);
        texts.push_back(line);
    }
    for (const std::string &text : texts) {
        const wld::text_view view(text.c_str(), text.size());
        for (std::size_t bound = 0; bound <= text.size(); ++bound) {
            std::size_t pos = 0, expected_pos = 0;
            double real = -1, expected_real = -1;
            const bool read = view.read_real(pos, bound, real);
            ASSERT_EQ(read, reference_read(text, expected_pos, bound, expected_real, std::chars_format::general))
                << text << " bound " << bound;
            EXPECT_EQ(pos, expected_pos) << text << " bound " << bound;
            if (read) {
                EXPECT_EQ(std::memcmp(&real, &expected_real, sizeof real), 0) << text << " bound " << bound;
            }
            pos = expected_pos = 0;
            long whole = -1, expected_whole = -1;
            ASSERT_EQ(view.read_int(pos, bound, whole), reference_read(text, expected_pos, bound, expected_whole))
                << text << " bound " << bound;
            EXPECT_EQ(pos, expected_pos) << text << " bound " << bound;
            EXPECT_EQ(whole, expected_whole) << text << " bound " << bound;
        }
    }
}

TEST(WldLexer, ALineEndsAtItsFeedOrANulOrTheText) {
    const std::string long_line(10000, 'x');
    struct row {
        std::string text;
        std::size_t from, end, after;
    };
    const row rows[] = {
        {"ab\ncd", 0, 2, 3},
        {"ab\r\ncd", 1, 3, 4},
        {std::string("ab\0c\nd", 6), 0, 2, 2},
        {"abc", 1, 3, 3},
        {long_line + "\n", 5, 10000, 10001},
        {long_line + std::string("\0\n", 2), 0, 10000, 10000},
        {long_line, 4095, 10000, 10000},
        {"ab\n", 3, 3, 3},
    };
    for (const row &r : rows) {
        const wld::text_view view(r.text.c_str(), r.text.size());
        EXPECT_EQ(view.line_end(r.from), r.end) << r.text.substr(0, 20);
        EXPECT_EQ(view.after_line(r.from), r.after) << r.text.substr(0, 20);
    }
}

TEST(WldLexer, CommentsAreBlankedOutsideQuotedNames) {
    struct row {
        std::string in, out;
        bool closed;
    };
    const row rows[] = {
        {"a // b\nc", "a     \nc", true},
        {"a /* b\n */c", "a     \n   c", true},
        {"\"x // y\" z", "\"x // y\" z", true},
        {"a\"b // c", "a\"b     ", true},
        {"\"x \"\"/* y\" /*z*/", "\"x \"\"/* y\"      ", true},
        {"c://x // y", "c://x     ", true},
        {std::string("a\0// b\n/x", 10), std::string("a\0    \n/x", 10), true},
        {"a / b /* open", "a / b /* open", false},
    };
    for (const row &r : rows) {
        std::string text = r.in;
        EXPECT_EQ(wld::blank_comments(text.data(), text.size()), r.closed) << r.in;
        if (r.closed) { EXPECT_EQ(text, r.out) << r.in; }
    }
}

// A name is quoted exactly when it would otherwise read back as something else: empty, holding a
// blank, a quote or a comment start, starting with a byte above 127, "main" in any case, or a
// reserved word of any length.
TEST(WldLexer, NamesAreQuotedOnlyWhenTheyWouldNotReadBack) {
    const struct {
        std::string name, written;
    } cases[] = {
        {"wall", "wall"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"say\"hi", "\"say\"\"hi\""},
        {"a//b", "\"a//b\""},
        {"a/*b", "\"a/*b\""},
        {"Main", "\"Main\""},
        {"mains", "mains"},
        {"N:", "\"N:\""},
        {"POLYGON:", "\"POLYGON:\""},
        {"LIGHT_DIMINUTION:", "\"LIGHT_DIMINUTION:\""},
        {"END_OF_DESIGN", "\"END_OF_DESIGN\""},
        {"SECOND", "\"SECOND\""},
        {"POLYGON", "POLYGON"},
        {"polygon:", "polygon:"},
        {"SECONDS", "SECONDS"},
        {"A_NAME_LONGER_THAN_ANY_RESERVED_WORD:", "A_NAME_LONGER_THAN_ANY_RESERVED_WORD:"},
        {"\xe2\x82\xac", "\"\xe2\x82\xac\""},  // a first byte above 127 would be passed over
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(wld::quote_name(c.name), c.written) << c.name;
        std::string out = "BITMAP: ";
        wld::append_name(out, c.name);
        EXPECT_EQ(out, "BITMAP: " + c.written) << c.name;
    }
}

}  // namespace
