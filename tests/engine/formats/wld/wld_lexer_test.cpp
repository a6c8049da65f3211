// The lexer's indexed search must find what a scan from the same position finds, wherever the
// position lies: on a word boundary, inside a plain word, inside a quoted name holding blanks and
// keywords, behind a NUL, or among bytes the scanner passes over.
#include <gtest/gtest.h>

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
        if (r.closed) EXPECT_EQ(text, r.out) << r.in;
    }
}

}  // namespace
