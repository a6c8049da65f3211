#pragma once
// The BACKGROUND: blocks of the text world format.
#include <cstddef>
#include <string>

#include "formats/wld/wld_lexer.h"

// Reads the block whose BACKGROUND: keyword ends at `pos`; pushes the background on the world's
// backgrounds. A name a loaded background already bears (exactly) only marks that background as
// named by this world; the block is skipped. 0 with `pos` behind the block, or -1 (reported).
int read_background_block(const wld::text_view &text, std::size_t &pos);
// Appends the BACKGROUND: blocks (all with `write_all`, else those to be saved), last of the list
// first, so that reading them back rebuilds the list in its order. With `bare_names` the pictures
// are written without their folders.
void output_backgrounds(std::string &out, bool write_all, bool bare_names);
