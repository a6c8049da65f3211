// The lexer's indexed search must find what a scan from the same position finds, wherever the
// position lies: on a word boundary, inside a plain word, inside a quoted name holding blanks and
// keywords, behind a NUL, or among bytes the scanner passes over.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
