#pragma once
// The TRACK: blocks of the text world format.
#include <cstddef>
#include <string>

#include "formats/wld/wld_lexer.h"

// Reads the block whose TRACK: keyword ends at `pos`; pushes the track on the world's tracks. A name
// that a loaded track already bears (in any case) marks that track as named by this world and the
// new track gets a unique name. 0 with `pos` behind the block, or -1 (reported; nothing kept).
int read_track_block(const wld::text_view &text, std::size_t &pos);
struct track;
// How many points reading the track's block back would give: its points as written, each equal to
// the last one counted taken once. A block of fewer than two is refused by the reader, and with it
// the whole world.
int track_points_read_back(const track *t);
// Appends the TRACK: blocks of the world's tracks (all with `write_all`, else those to be saved),
// last of the list first, so that reading them back rebuilds the list in its order.
void output_tracks(std::string &out, bool write_all);
