// The spin box's design settings in a property bag: defaults are not stored, a load passes the
// stored value through the range rule once, and a save reads back as the same control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spinner/spinner_logic.h"

namespace twirlex {
namespace {

// Gives the names in the order and spelling the bag holds them, so a comparison checks the order
// of writing as well.
std::vector<std::string> keys(const MemoryPropertyBag &bag) {
    std::vector<std::string> out;
    for (const auto &[name, v] : bag.entries()) out.push_back(name);
    return out;
}

TEST(PropertyBag, ReadsByNameWithoutCaseAndSkipsDefaultsOnWrite) {
    MemoryPropertyBag bag{{"MaxVal", 5.0}};
    EXPECT_TRUE(same_value(bag.ReadProperty("maxval", 1e31), 5.0));
    EXPECT_TRUE(same_value(bag.ReadProperty("Nothing", 7.0), 7.0));
    bag.WriteProperty("Snp", std::int32_t{0}, std::string("0"));   // a number equals its text
    bag.WriteProperty("Flag", false, std::int32_t{0});              // False is 0
    bag.WriteProperty("Name", std::string("a"), std::string("A"));  // texts compare exactly
    bag.WriteProperty("MAXVAL", 6.0, 1e31);                         // replaces, by name
    // "Snp" and "Flag" equal their defaults and are left out. The write to "MAXVAL" changes the
    // existing entry, which keeps its place and its first spelling.
    EXPECT_EQ(keys(bag), (std::vector<std::string>{"MaxVal", "Name"}));
    EXPECT_TRUE(same_value(bag.ReadProperty("maxVal", 0.0), 6.0));
}

TEST(SpinnerBag, AnAllDefaultInstanceWritesNoKey) {
    SpinnerLogic spin;
    spin.InitProperties();
    EXPECT_EQ(spin.text(), "0");
    MemoryPropertyBag bag;
    spin.WriteProperties(bag);
    EXPECT_TRUE(bag.entries().empty());
}

TEST(SpinnerBag, AStoredValueAboveMaxLoadsAsMaxWithOneChanged) {
    SpinnerLogic spin;
    int changed = 0;
    // Only the first callback, which counts changes, is filled in.
    spin.set_events({[&] { ++changed; }, {}, {}, {}});
    // With the maximum at 5, the stored 9 is brought down to 5, and the text follows. "MinVal" is
    // absent, so the minimum takes its default of -1e31. The lower-case "maxval" shows that
    // loading ignores case too.
    MemoryPropertyBag bag{{"maxval", 5.0}, {"Val", 9.0}};
    spin.ReadProperties(bag);
    EXPECT_EQ(spin.Value(), 5);
    EXPECT_EQ(spin.Max(), 5);
    EXPECT_EQ(spin.Min(), -1e31);
    EXPECT_EQ(spin.text(), "5");
    EXPECT_EQ(changed, 1);
}

TEST(SpinnerBag, EveryKeyRoundTripsInItsOrder) {
    SpinnerLogic saved;
    // Each value differs from its default; one that matched would be skipped on saving and break
    // the key list below.
    MemoryPropertyBag design{{"MinVal", -2.5},        {"MaxVal", 90.0},      {"ValIncr", 0.5},
                             {"Val", 12.0},           {"TlTipTxt", "tip"},  {"Snp", std::int32_t{3}},
                             {"Accuracy", std::int32_t{4}}, {"FontName", "Serif"}, {"FontBold", true},
                             {"FontCharset", std::int32_t{2}}, {"FontItalic", true}, {"FontSize", 9.123456},
                             {"FontStrikethrough", true}, {"FontUnderline", true}, {"FontWeight", std::int32_t{700}}};
    saved.ReadProperties(design);
    MemoryPropertyBag out;
    saved.WriteProperties(out);
    EXPECT_EQ(keys(out), (std::vector<std::string>{"MinVal", "MaxVal", "ValIncr", "Val", "TlTipTxt", "Snp",
                                                    "Accuracy", "FontName", "FontBold", "FontCharset", "FontItalic",
                                                    "FontSize", "FontStrikethrough", "FontUnderline", "FontWeight"}));
    // 9.123456 times 10000 is 91234.56, which rounds to 91235 and so gives 9.1235.
    EXPECT_TRUE(same_value(*out.find("FontSize"), 9.1235));  // a fixed point of 4 decimals

    SpinnerLogic loaded;
    loaded.ReadProperties(out);
    EXPECT_EQ(loaded.Min(), -2.5);
    EXPECT_EQ(loaded.Max(), 90);
    EXPECT_EQ(loaded.Increment(), 0.5);
    EXPECT_EQ(loaded.Value(), 12);
    EXPECT_EQ(loaded.Snap(), SpnBtnSnp_BothWays);
    EXPECT_EQ(loaded.DecimalAccuracy(), 4);
    EXPECT_EQ(loaded.kept_text(), "tip");
    // The first control already holds the rounded size, otherwise the fonts would differ after the
    // round trip.
    EXPECT_EQ(loaded.font(), saved.font());
    EXPECT_EQ(loaded.font().Size, 9.1235);
    MemoryPropertyBag again;
    loaded.WriteProperties(again);
    // A second save still has all 15 keys, so none fell back to its default during the load.
    EXPECT_EQ(again.entries().size(), 15u);
}

TEST(SpinnerBag, UnreadableValuesFallBackToTheirDefaults) {
    SpinnerLogic spin;
    // "low" is no number, "1e12" is one but does not fit 32 bits, and a font size of -4 is out of
    // range, so these three take their defaults. "3" and "7" are texts that read as numbers and
    // are accepted.
    MemoryPropertyBag bag{{"MinVal", "low"}, {"Snp", "1e12"}, {"Accuracy", "3"}, {"FontSize", -4.0}, {"Val", "7"}};
    spin.ReadProperties(bag);
    EXPECT_EQ(spin.Min(), -1e31);
    EXPECT_EQ(spin.Snap(), 0);
    EXPECT_EQ(spin.DecimalAccuracy(), 3);
    EXPECT_EQ(spin.font().Size, kBaseFont.Size);
    EXPECT_EQ(spin.Value(), 7);
}

}  // namespace
}  // namespace twirlex
