/*
 * Checks the functions that keep message box text within bounds: cuts of names, paths and
 * prefixes, then lists and whole texts, each against an exact string or an exported limit. Limits
 * are in characters, not bytes, so chars_of counts the results and lines_of splits them. The
 * cutting functions are called directly first; the last test sends one oversized text through the
 * C++ call, the C call and the headless output, where the same limits must hold without the caller
 * asking.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vxplatform/messages.h"
#include "vxplatform/text_bounds.h"

namespace {

// One character in three bytes, so a cut counts it as 1 while a byte check has to take the last 3
// bytes.
const std::string kEllipsis = "\xE2\x80\xA6";

// The characters of a line, each UTF-8 sequence one.
std::size_t chars_of(const std::string &line) {
    // Counts the bytes whose top two bits are not 10, the mark of a UTF-8 continuation byte: E2 82
    // AC counts once, for E2. Stray continuation bytes count as 0 here although cut_for_box counts
    // each as one, so use this on well-formed text only.
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The part after the last break is kept even when empty, so "a\n" gives two lines, and a CR stays
// at the end of its line.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) out.push_back(text.substr(at, end - at));
    out.push_back(text.substr(at));
    return out;
}

TEST(TextBounds, ANameIsCutBetweenCharactersWithAnEllipsisAndKeptOnOneLine) {
    struct Row {
        const char *what;
        std::string name;
        std::size_t chars;
        std::string cut;
    };
    const std::string e_acute = "\xC3\xA9";     // 2 bytes
    const std::string euro = "\xE2\x82\xAC";    // 3 bytes
    const std::string clef = "\xF0\x9D\x84\x9E";  // 4 bytes
    const Row rows[] = {
        {"fits", "door", 4, "door"},
        {"one too long", "doors", 4, "doo" + kEllipsis},
        {"two-byte characters", e_acute + e_acute + e_acute + e_acute, 3, e_acute + e_acute + kEllipsis},
        {"mixed widths", "a" + euro + clef + "b" + clef, 4, "a" + euro + clef + kEllipsis},
        {"line breaks and tabs become spaces", "a\nb\r\tc", 10, "a b  c"},
        {"a break past the cut is cut off", "ab\n" + std::string(100, '\n'), 3, "ab" + kEllipsis},
        // A stray continuation byte, and a lead byte without its continuation, each count as one.
        {"malformed bytes", std::string(200000, '\x80'), 5, std::string(4, '\x80') + kEllipsis},
        {"truncated sequence: four characters", "ab\xE2\x82", 4, "ab\xE2\x82"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(vxp::cut_for_box(r.name, r.chars), r.cut);
    }
    const std::string huge = vxp::cut_for_box(std::string(200000, 'n'));
    EXPECT_EQ(chars_of(huge), vxp::box_name_chars);
    EXPECT_EQ(huge.substr(huge.size() - 3), kEllipsis);
}

TEST(TextBounds, APathKeepsItsFileName) {
    EXPECT_EQ(vxp::cut_path_for_box("/w/box.wld", 20), "/w/box.wld");
    // The limit of 12 covers the ellipsis and the path's last 11 characters; the front is what
    // goes.
    EXPECT_EQ(vxp::cut_path_for_box("/very/long/folder/box.wld", 12), kEllipsis + "der/box.wld");
    const std::string deep = vxp::cut_path_for_box(std::string(200000, 'f') + "/box.wld");
    EXPECT_EQ(chars_of(deep), vxp::box_name_chars);
    EXPECT_EQ(deep.substr(deep.size() - 8), "/box.wld");
}

TEST(TextBounds, ByteCutsEndOnACharactersEnd) {
    const std::string text = "ab\xE2\x82\xAC" "c";  // a b € c
    // The euro sign fills bytes 2 to 4, so a budget of 3 or 4 bytes falls back to 2, and 5 takes
    // it whole.
    EXPECT_EQ(vxp::utf8_prefix_of_bytes(text, 2), 2u);
    EXPECT_EQ(vxp::utf8_prefix_of_bytes(text, 3), 2u);
    EXPECT_EQ(vxp::utf8_prefix_of_bytes(text, 4), 2u);
    EXPECT_EQ(vxp::utf8_prefix_of_bytes(text, 5), 5u);
    EXPECT_EQ(vxp::utf8_prefix_of_bytes(text, 99), text.size());
    EXPECT_EQ(vxp::utf8_prefix_of_chars(text, 3), 5u);
}

TEST(TextBounds, AListShowsAFewEntriesThenHowManyMore) {
    std::vector<std::string> entries;
    for (int i = 0; i < 20000; ++i) entries.push_back("group " + std::to_string(i));
    entries[3] = std::string(200000, 'w');
    const std::vector<std::string> lines = lines_of(vxp::list_for_box(entries));
    // The extra line is the closing count. The check on lines[3] needs box_list_entries above 3,
    // or the long entry would not be among those shown.
    ASSERT_EQ(lines.size(), vxp::box_list_entries + 1);
    EXPECT_EQ(lines[0], "group 0");
    EXPECT_EQ(chars_of(lines[3]), vxp::box_name_chars);
    EXPECT_EQ(lines.back(), "and " + std::to_string(20000 - vxp::box_list_entries) + " more");
    // Short lists are whole; one entry over the bound is shown rather than "and 1 more".
    EXPECT_EQ(vxp::list_for_box({"a", "b"}, 2), "a\nb");
    EXPECT_EQ(vxp::list_for_box({"a", "b", "c"}, 2), "a\nb\nc");
    EXPECT_EQ(vxp::list_for_box({"a", "b", "c", "d"}, 2), "a\nb\nand 2 more");
    EXPECT_EQ(vxp::list_for_box({}), "");
}

TEST(TextBounds, AnyBoxTextIsHeldToItsLinesAndWidth) {
    // Within both bounds a text is left exactly as it is, CR LF breaks included.
    const std::string plain = "Error\r\nline two\n\nlast";
    EXPECT_EQ(vxp::bound_box_text(plain), plain);
    // Too wide: each long line cut, the others kept.
    EXPECT_EQ(vxp::bound_box_text("abcdef\r\nab\nabcdefgh", 10, 4), "abc" + kEllipsis + "\r\nab\nabc" + kEllipsis);
    // Too tall: the first lines, then how many more.
    std::string tall;
    for (int i = 0; i < 20000; ++i) tall += "line " + std::to_string(i) + "\n";
    const std::vector<std::string> lines = lines_of(vxp::bound_box_text(tall));
    ASSERT_EQ(lines.size(), vxp::box_text_lines);
    EXPECT_EQ(lines[0], "line 0");
    // The last break leaves an empty line after the 20000 numbered ones, hence 20001; the closing
    // line takes one of the allowed places, so box_text_lines - 1 were shown.
    EXPECT_EQ(lines.back(), kEllipsis + " and " + std::to_string(20001 - (vxp::box_text_lines - 1)) + " more lines");
    for (const std::string &line : lines) EXPECT_LE(chars_of(line), vxp::box_text_line_chars);
}

TEST(TextBounds, EveryBoxShownIsBoundedWhoeverAskedForIt) {
    std::string text = "Plug-in '" + std::string(200000, 'c') + "' failed\n";
    for (int i = 0; i < 5000; ++i) text += "name " + std::to_string(i) + "\n";
    std::vector<vxp::box_request> seen;
    {
        vxp::box_recorder recorder;
        vxp::show_box({text, std::string(5000, 't')});
        // Through the C interface too (the engine's and the framework's boxes).
        const vxp_box c_box{text.c_str(), "c", VXP_ICON_WARNING, VXP_BUTTONS_OK, 1, 0};
        vxp_show_box(&c_box);
        // Copied out while the recorder lives; once it is gone, show_box writes to standard error,
        // as the end of this test needs.
        seen = recorder.boxes();
    }
    ASSERT_EQ(seen.size(), 2u);
    for (const vxp::box_request &box : seen) {
        const std::vector<std::string> lines = lines_of(box.text);
        EXPECT_EQ(lines.size(), vxp::box_text_lines);
        for (const std::string &line : lines) EXPECT_LE(chars_of(line), vxp::box_text_line_chars);
        EXPECT_LE(chars_of(box.caption), vxp::box_text_line_chars);
        EXPECT_EQ(lines[0].rfind("Plug-in 'ccc", 0), 0u);
    }
    // Headless, the box's one line on standard error is bounded as well.
    testing::internal::CaptureStderr();
    vxp::show_box({text, "c"});
    const std::string err = testing::internal::GetCapturedStderr();
    // The text is ASCII and only the ellipsis takes 3 bytes, so 3 bytes for each character, with 2
    // characters to spare on each line, is a loose ceiling.
    EXPECT_LT(err.size(), vxp::box_text_lines * (vxp::box_text_line_chars + 2) * 3);
}

}  // namespace
