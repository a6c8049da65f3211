#pragma once
// The keyword loop of a world text's blocks: the design itself, a module and an animation are each
// a run of keywords, looked up without regard to case in the block's own table, up to the word
// that ends the block. The faults (the text ends inside the block, a word that may not stand in
// it, an unknown word) are reported here, the same way for every block.
#include <cstddef>
#include <span>

#include "formats/wld/wld_lexer.h"

namespace wld {

// A word that may not stand inside a block (pos is left at it), with its message.
struct refused_word {
    const char *word;
    const char *message;
};

// One kind of block: its keywords (upper case), in the order of the answers of next_in_block.
struct block_grammar {
    std::span<const char *const> keywords;
    const char *end_word;        // ends the block (upper case)
    bool end_by_prefix = false;  // any word that begins with end_word ends it
    const char *lost_message;    // the text ends inside the block
    std::span<const refused_word> refused;
    const char *unknown_message;  // any other word; "instead we got <word>" follows in the log
};

constexpr int block_end = -1;    // the end word: `pos` is behind it
constexpr int block_fault = -2;  // reported; `pos` at the word, or `lost` set when none was left

// Reads the next word of a block from `pos`: the index of its keyword (`pos` behind it), block_end
// or block_fault. `w` is the word read.
int next_in_block(const text_view &text, std::size_t &pos, const block_grammar &grammar, word &w, bool &lost);

}  // namespace wld
