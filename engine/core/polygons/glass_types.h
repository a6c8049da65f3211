#pragma once
// The glass types of polygon translucency. A polygon keeps an internal code in its translucency
// byte: the card's source blend factor in the high four bits and the destination factor in the low
// four bits (0 = no blending). Applications and world files use the interface code or the keyword.
#include <cstdint>

struct polygon;

// The blend factors of the 3D card, numbered as the internal code stores them.
enum card_blend : int {
    card_blend_zero = 1,
    card_blend_one = 2,
    card_blend_src_colour = 3,
    card_blend_inv_src_colour = 4,
    card_blend_dest_colour = 9,
    card_blend_inv_dest_colour = 10,
};

struct glass_type {
    int interface_code;
    std::uint8_t internal_code;
    const char *keyword;
};

// The glass type of an interface code, or NULL when the code names none.
const glass_type *glass_of_interface_code(int code);
// The glass type of an internal code, or NULL when the code names none.
const glass_type *glass_of_internal_code(int code);

// The interface code of a keyword (any case), -1 for a word that names no glass.
int convert_translucent_string_to_number(const char *word);
// The keyword of an internal code; "DISABLE_BLENDING" for a code that names no glass.
const char *glass_keyword_of_internal_code(int code);

// Stores the internal code of an interface code (a code outside the table changes nothing) and
// puts the polygon in the blending pass for every code but 0. False for an unknown code.
bool polygon_set_translucent(polygon *poly, int interface_code);
// The interface code of the polygon's glass (0 for an internal code outside the table).
std::uint8_t polygon_get_translucent(const polygon *poly);

// The card's blend factors of an internal code: source and destination (one, zero when off).
inline int glass_source_blend(int internal_code) { return internal_code ? internal_code >> 4 : card_blend_one; }
inline int glass_destination_blend(int internal_code) {
    return internal_code ? internal_code & 15 : card_blend_zero;
}
