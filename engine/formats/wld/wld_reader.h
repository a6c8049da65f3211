#pragma once
// Reading a world design in the engine's text world format: one top file and the files it includes.
// Modules, their polygons and static objects go to the world's lists; names stay names until the
// world digest binds them.

// 0, or -1 (reported, with a dump of the text where reading stopped). `file_name` is relative to
// `folder` unless absolute; include files are relative to `folder` too. Records made before a
// failure stay in the world lists: the caller frees the half-read world.
int engine_read_world_design_wld_format(const char *folder, const char *file_name);

// Reads a design held in memory (the first `size` bytes of `text`) as if it were the top file,
// without include files. Used where no file exists (fuzzing). 0 or -1.
int engine_read_world_text_wld_format(const char *text, unsigned long size);

// The SOUND: blocks belong to the sound service above this layer; the engine's wiring hands its reader and writer
// in here (see wld_sound_handlers). Without them a SOUND: block fails the load.
#include <string>

#include "core/files/made_files.h"
struct wld_sound_handlers {
    // As read_sound_block: 0 with `consumed` bytes of the block, or -1.
    int (*read)(const char *text, int *consumed, const char *world_folder) = nullptr;
    // As output_sounds: appends the blocks (copying the sound files, those made where none was
    // given to `made`); 0 or -1.
    int (*write)(std::string &out, const char *world_folder, made_files *made) = nullptr;
};
extern wld_sound_handlers wld_sounds;

// The BACKGROUND: blocks belong to the renderer above this layer; the engine's wiring hands its reader and writer
// in here. Without them a BACKGROUND: block fails the load.
#include "formats/wld/wld_lexer.h"
struct wld_background_handlers {
    // As read_background_block: 0 with `pos` behind the block, or -1.
    int (*read)(const wld::text_view &text, std::size_t &pos) = nullptr;
    // As output_backgrounds: appends the blocks.
    void (*write)(std::string &out, bool write_all, bool bare_names) = nullptr;
};
extern wld_background_handlers wld_backgrounds;
