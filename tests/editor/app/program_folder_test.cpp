// What the build lays beside braxel for the program to find in its own folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/support/editor_fixture.h"
#include "tips/tip_of_day.h"

namespace braxel {
namespace {

TEST(ProgramFolder, TheBuildLaysTheEditorsOwnTipsBesideBraxel) {
    std::string file = std::filesystem::path(BRAXEL_EXE).parent_path() / kTipsFileName;
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    std::string bytes = test::read_text(file);
    std::vector<std::string> tips = split_tip_lines(bytes);
    EXPECT_GE(tips.size(), 10u);
    // One tip a line, each ending with CR LF; plain text; none empty.
    std::size_t crlf = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++crlf;
    EXPECT_EQ(crlf, tips.size());
    for (const std::string &tip : tips) {
        EXPECT_FALSE(tip.empty());
        for (unsigned char c : tip) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << tip;
    }
}

}  // namespace
}  // namespace braxel
