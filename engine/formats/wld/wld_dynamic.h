#pragma once
// The DYNAMIC: blocks of the text world format: a dynamic object placed in a module, with its
// module, father, motion settings and placement.
#include <cstddef>
#include <string>

#include "formats/wld/wld_lexer.h"

struct dynamic_object;

// Reads the block whose DYNAMIC: keyword ends at `pos`; everything of it lies before `bound` (the
// next entry of the module). A new record (the caller stages it), with `pos` behind the block; NULL
// (reported) on failure.
dynamic_object *read_dynamic_block(const wld::text_view &text, std::size_t &pos, std::size_t bound);

// Appends the DYNAMIC: block of the object, its location moved by `offset`.
void output_dynamic_object(std::string &out, const dynamic_object *o, const double *offset);
