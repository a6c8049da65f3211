// The rule that makes a name world-safe: what a world file cannot hold becomes '_'.
#include <gtest/gtest.h>

#include "core/text/world_safe_name.h"

namespace {

TEST(WorldSafeName, KeepsUtf8AndReplacesWhatAWorldFileCannotHold) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain_name", "plain_name"}, {"two words", "two words"}, {"line\r\nbreak", "line__break"},
        {"\"quoted\"", "_quoted_"},  {"caf\xC3\xA9", "caf\xC3\xA9"}, {"cut\xC3", "cut_"},
        {"\xE0\x80\x80", "___"},       {"\x7F\x01", "__"},           {"\xF0\x9F\x99\x82", "\xF0\x9F\x99\x82"},
        {" lead\ttab", " lead_tab"},   {"", ""},
        {"~{edge}~", "~{edge}~"},      {std::string("nul\0in", 6), "nul_in"}, {"Box01_Face000\xC3", "Box01_Face000_"},
    };
    for (const auto &[in, out] : cases) {
        EXPECT_EQ(world_safe_name(in), out) << in;
        EXPECT_EQ(is_world_safe_name(in), in == out) << in;
        // What an export stores: the same rule, up to the end of the C string.
        const std::string c_string = in.c_str();
        EXPECT_STREQ(world_safe_text(c_string.c_str()).get(), world_safe_name(c_string).c_str()) << in;
    }
    EXPECT_EQ(world_safe_text(nullptr).get(), nullptr);
    EXPECT_STREQ(world_safe_text("a\nb").get(), "a_b");
}

}  // namespace
