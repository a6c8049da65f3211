#pragma once
// The world's bitmaps table found by name: an index from a bitmap's title (the file part of its
// name without extension, compared without case, core/text/names_without_case.h) and its
// transparent index to the textures that bear them, newest first as the table holds them. It
// answers what a walk of the table answers, in constant time, and remembers per name how far the
// numbered names "<name>_2", "<name>_3", ... are all taken, so that a unique name is found without
// trying every number again.
//
// The index follows the table through the calls below, made by everything that links a texture
// into it, unlinks one or renames one; a table head it does not know (a world closed, the table
// set aside) makes it build itself again from one walk at the next question. With
// VX_CHECK_BITMAP_INDEX set in the environment (the test suites set it) every answer is compared
// with a walk and a difference stops the process.
#include <string_view>

struct bitmap_texture;

// A texture was pushed onto the head of the table.
void bitmaps_index_pushed(bitmap_texture *const *table, bitmap_texture *texture);
// A texture of the table is about to be unlinked from it.
void bitmaps_index_unlinking(bitmap_texture *const *table, const bitmap_texture *texture);
// Something the index cannot follow step by step changed (a texture of the table renamed): it is
// built again at the next question.
void bitmaps_index_forget();

// Whether the index answers for the list that starts at `first`: the world's table, whole.
bool bitmaps_index_serves(const bitmap_texture *first);
// The newest texture of the world's table with that title and transparent index, or nullptr.
bitmap_texture *bitmaps_index_find(std::string_view title, int transparent_index);
// The lowest number k >= 2 from which "<base>_<k>" may be free among the textures of that
// transparent index: every lower one is taken. 2 when nothing is known.
int bitmaps_index_first_free_suffix(std::string_view base, int transparent_index);
// Every "<base>_<j>" with j below k is taken (k was just found free).
void bitmaps_index_note_free_suffix(std::string_view base, int transparent_index, int k);
