// English names of languages and countries by locale id.
#include <gtest/gtest.h>

#include <tuple>

#include "ui/locale/lcid_names.h"

namespace braxel {
namespace {

// Checks the lookup from a locale id and a field number to an English name: 0x1001 gives the
// language, 0x1002 the country, and an unlisted id such as 0x7777 or the field 0x1003 gives an
// empty text.
TEST(LanguageNames, FromTheLocaleTable) {
    const std::tuple<std::int32_t, const char *, const char *> cases[] = {
        {0x0409, "English", "United States"}, {0x0407, "German", "Germany"}, {0x040C, "French", "France"},
        {0x1009, "English", "Canada"}, {0x7777, "", ""},
    };
    for (auto [lcid, language, country] : cases) {
        EXPECT_EQ(locale_info_from_table(lcid, 0x1001), language) << lcid;
        EXPECT_EQ(locale_info_from_table(lcid, 0x1002), country) << lcid;
    }
    EXPECT_EQ(locale_info_from_table(0x0409, 0x1003), "");
}

}  // namespace
}  // namespace braxel
