// Glass types: interface codes, the internal codes polygons keep, keywords and blend factors.
#include <gtest/gtest.h>

#include "core/polygons/glass_types.h"
#include "polygon_fixture.h"

namespace {

// Runs each glass through setting, reading back and keyword conversion, then tries codes and words
// that name none. polygon_set_translucent takes an interface code and leaves an internal one in
// the polygon; the blend factors and the keyword are looked up from that internal code, and
// polygon_get_translucent turns it back into the interface code.
class GlassTypes : public vxtest::polygon_test {};

TEST_F(GlassTypes, EachGlassStoresItsBlendFactorsAndReadsBack) {
    struct row {
        int interface_code;
        const char *keyword;
        int source, destination;
    };
    // In the rows after the first, the upper four bits of the code go with the source factor and
    // the lower four with the destination: 68 is 0x44, source colour and inverse source colour; 82
    // is 0x52, inverse destination colour and one.
    const row rows[] = {
        {0, "DISABLE_BLENDING", card_blend_one, card_blend_zero},
        {34, "LIGHT_SOURCE_GLASS", card_blend_one, card_blend_one},
        {35, "BRIGHT_OPAQUE_GLASS", card_blend_one, card_blend_src_colour},
        {49, "DARK_FILTER_GLASS", card_blend_dest_colour, card_blend_zero},
        {50, "BRIGHT_TRANSPARENT_GLASS", card_blend_dest_colour, card_blend_one},
        {51, "FILTER_GLASS", card_blend_dest_colour, card_blend_src_colour},
        {66, "BRIGHT_TRANSLUCENT_GLASS", card_blend_src_colour, card_blend_one},
        {67, "OPAQUE_FILTER_GLASS", card_blend_src_colour, card_blend_src_colour},
        {68, "CONTROL_GLASS", card_blend_src_colour, card_blend_inv_src_colour},
        {81, "INVERSE_GLASS", card_blend_inv_dest_colour, card_blend_zero},
        {82, "NORMAL_GLASS", card_blend_inv_dest_colour, card_blend_one},
    };
    polygon *poly = make(vxtest::unit_square());
    for (const row &r : rows) {
        SCOPED_TRACE(r.keyword);
        ASSERT_TRUE(polygon_set_translucent(poly, r.interface_code));
        EXPECT_EQ(glass_source_blend(poly->translucent), r.source);
        EXPECT_EQ(glass_destination_blend(poly->translucent), r.destination);
        EXPECT_EQ(poly->blend_pass, r.interface_code ? 1 : 0);
        EXPECT_EQ(polygon_get_translucent(poly), r.interface_code);
        EXPECT_STREQ(glass_keyword_of_internal_code(poly->translucent), r.keyword);
        EXPECT_EQ(convert_translucent_string_to_number(r.keyword), r.interface_code);
    }
}

TEST_F(GlassTypes, UnknownCodesAndWordsChangeNothing) {
    polygon *poly = make(vxtest::unit_square());
    // Starts from a real glass, so a refused code that still wrote something would show.
    ASSERT_TRUE(polygon_set_translucent(poly, 68));
    // 33 is 0x21, which by the table's pattern would be one and zero, but that pair is reached
    // through code 0 alone.
    for (int code : {1, 33, 52, 145, 162, 255, -1}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(polygon_set_translucent(poly, code));
        EXPECT_EQ(polygon_get_translucent(poly), 68);
        EXPECT_EQ(poly->blend_pass, 1);
    }
    // An internal code that names no glass reads as opaque and writes as no blending.
    poly->translucent = 0x55;
    EXPECT_EQ(polygon_get_translucent(poly), 0);
    EXPECT_STREQ(glass_keyword_of_internal_code(0x55), "DISABLE_BLENDING");

    EXPECT_EQ(convert_translucent_string_to_number("normal_glass"), 82);
    EXPECT_EQ(convert_translucent_string_to_number("Control_Glass"), 68);
    // Failure is -1 because 0 is a real answer, the code of DISABLE_BLENDING.
    EXPECT_EQ(convert_translucent_string_to_number("WATER"), -1);
    EXPECT_EQ(convert_translucent_string_to_number(""), -1);
    EXPECT_EQ(convert_translucent_string_to_number(nullptr), -1);
}

}  // namespace
