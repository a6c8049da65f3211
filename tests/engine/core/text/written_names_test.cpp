// The names of one read: each name as a file writes it and the name stored for it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/text/written_names.h"

namespace {

// Names met in the order of each row, each with the name stored for it: two names written
// differently are stored differently, one name written twice the same both times.
TEST(WrittenNames, NamesWrittenApartAreStoredApart) {
    using met = std::vector<std::pair<std::string, std::string>>;
    const std::pair<const char *, met> rows[] = {
        {"two bytes of a code page", {{"g\xff", "g_"}, {"g\xfe", "g__2"}, {"g\xff", "g_"}, {"g\xfe", "g__2"}}},
        {"a reference met before its record", {{"g\xfe", "g_"}, {"g\xff", "g__2"}, {"g\xfe", "g_"}}},
        {"a safe name taken first", {{"g_", "g_"}, {"g\xff", "g__2"}, {"g_", "g_"}}},
        {"a safe name taken after", {{"g\xff", "g_"}, {"g_", "g__2"}, {"g\xff", "g_"}}},
        {"a numbered name taken too", {{"g\xff", "g_"}, {"g__2", "g__2"}, {"g\xfe", "g__3"}}},
        {"the words for none keep their meaning", {{"NO\xffTRACK", "NO_TRACK_2"}, {"NO_TRACK", "NO_TRACK"}, {"NO_CHASE", "NO_CHASE"}}},
        {"names the rule keeps", {{"door", "door"}, {"caf\xC3\xA9", "caf\xC3\xA9"}, {"door", "door"}}},
        {"a line feed", {{"two\nlines", "two_lines"}, {"two\tlines", "two_lines_2"}}},
    };
    for (const auto &[what, names] : rows) {
        written_names table;
        for (const auto &[written, stored] : names) EXPECT_EQ(table.stored(written), stored) << what << ": " << written;
    }
}

}  // namespace
