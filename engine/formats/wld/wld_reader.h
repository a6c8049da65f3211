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
