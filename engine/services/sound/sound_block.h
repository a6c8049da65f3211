#pragma once
// The SOUND: blocks of the text world format. The world reader and writer call these.
#include <string>

#include "core/files/made_files.h"

// Appends one SOUND: block per sound (newest first) to `out` and copies each sound file into the
// Sounds folder beside the world (`world_folder`, "" for the current folder): through a temporary
// file renamed over the target, and only when the target is missing or older than the source. 0;
// -1 (reported, naming the file and the reason) when a sound file can be neither copied nor found
// there already. The copies (and the folder) it makes where none was are given to `made`, for a
// save that fails to take back.
int output_sounds(std::string &out, const char *world_folder, made_files *made = nullptr);

// Reads one SOUND: block at `text` (which starts with the keyword) and loads its sound from the
// Sounds folder beside the world, attached to the entity it names when that exists. 0, with
// `consumed` the bytes of the block and the white space after it; -1 without the sound library or
// for a block that does not read.
int read_sound_block(const char *text, int *consumed, const char *world_folder);

// Names in blocks: a name that is empty, holds white space, a comma, a quote, "//" or "/*", or ends
// in a colon is written in double quotes with "" for a quote inside.
std::string sound_block_quote(const std::string &name);
