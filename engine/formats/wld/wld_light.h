#pragma once
// The LIGHT: blocks of the text world format.
#include <cstddef>
#include <string>

#include "formats/wld/wld_lexer.h"

struct group;

// Reads the block whose LIGHT: keyword ends at `pos`; the light joins the world's lights under a
// unique name, its target kept by name until the lights are bound to their targets. 0 with `pos`
// behind the block, or -1 (reported; the light taken out and freed).
int read_light_block(const wld::text_view &text, std::size_t &pos);
// Appends the LIGHT: blocks of the world's lights (all with `write_all`, else those to be saved),
// last of the list first, so that reading them back rebuilds the list in its order. A light aimed
// at `saved` (the group being written) lights the whole saved world. -1 when a target could not be
// named (reported; the block is still written, aimed at the world).
int output_lights(std::string &out, bool write_all, const group *saved);
