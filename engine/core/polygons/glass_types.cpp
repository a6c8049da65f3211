/*
 * Translates between the three forms of a polygon's glass (interface code, packed blend factors,
 * keyword) through one constant table searched from the top. The polygon itself stores only the
 * packed form, so setting or reading its glass goes through a lookup each time. Nothing here keeps
 * state besides the polygon's own fields.
 */
#include "core/polygons/glass_types.h"

#include "core/polygons/polygon.h"
#include "core/polygons/polygon_patches.h"
#include "core/text/jstring.h"

namespace {
// The internal code is (source << 4) | destination in the card's factor numbering.
constexpr std::uint8_t code(int source, int destination) {
    // Both factors must stay within 0 to 15, or they would run into each other or be cut off by
    // the byte. For DARK_FILTER_GLASS, 9 << 4 | 1 gives 145 (0x91).
    return static_cast<std::uint8_t>(source << 4 | destination);
}
constexpr glass_type glasses[] = {
    {0, 0, "DISABLE_BLENDING"},
    {34, code(card_blend_one, card_blend_one), "LIGHT_SOURCE_GLASS"},
    {35, code(card_blend_one, card_blend_src_colour), "BRIGHT_OPAQUE_GLASS"},
    {49, code(card_blend_dest_colour, card_blend_zero), "DARK_FILTER_GLASS"},
    {50, code(card_blend_dest_colour, card_blend_one), "BRIGHT_TRANSPARENT_GLASS"},
    {51, code(card_blend_dest_colour, card_blend_src_colour), "FILTER_GLASS"},
    {66, code(card_blend_src_colour, card_blend_one), "BRIGHT_TRANSLUCENT_GLASS"},
    {67, code(card_blend_src_colour, card_blend_src_colour), "OPAQUE_FILTER_GLASS"},
    {68, code(card_blend_src_colour, card_blend_inv_src_colour), "CONTROL_GLASS"},
    {81, code(card_blend_inv_dest_colour, card_blend_zero), "INVERSE_GLASS"},
    {82, code(card_blend_inv_dest_colour, card_blend_one), "NORMAL_GLASS"},
};
}  // namespace

const glass_type *glass_of_interface_code(int code) {
    for (const glass_type &g : glasses)
        if (g.interface_code == code) return &g;
    return nullptr;
}

const glass_type *glass_of_internal_code(int code) {
    for (const glass_type &g : glasses)
        if (g.internal_code == code) return &g;
    return nullptr;
}

int convert_translucent_string_to_number(const char *word) {
    if (!word) return -1;
    for (const glass_type &g : glasses)
        if (jstricmp(word, g.keyword) == 0) return g.interface_code;
    // No row has the interface code -1, so polygon_set_translucent refuses a failed result passed
    // on to it and leaves the polygon unchanged.
    return -1;
}

const char *glass_keyword_of_internal_code(int code) {
    const glass_type *g = glass_of_internal_code(code);
    return g ? g->keyword : "DISABLE_BLENDING";
}

bool polygon_set_translucent(polygon *poly, int interface_code) {
    const glass_type *g = glass_of_interface_code(interface_code);
    if (!g) return false;
    poly->translucent = g->internal_code;
    // Code 0 is a row of the table too, so switching the glass off takes this same path and clears
    // blend_pass.
    poly->blend_pass = g->internal_code ? 1 : 0;
    // An opaque patch over a glass one is drawn in the blending pass after it.
    polygon_update_patches_blending(poly);
    return true;
}

std::uint8_t polygon_get_translucent(const polygon *poly) {
    const glass_type *g = glass_of_internal_code(poly->translucent);
    return static_cast<std::uint8_t>(g ? g->interface_code : 0);
}
