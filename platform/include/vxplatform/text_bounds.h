#pragma once
// Texts that stay the size of a screen (and of a log) whatever names or texts a file or a plug-in
// brought: a name cut to a line's width, a list that shows its first entries and says how many more
// there are, any box's text held to a number of lines of a bounded width, and a text cut to a
// number of bytes. Every cut falls between two UTF-8 characters; a byte that begins no whole
// character counts as one character.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vxplatform/api.h"

namespace vxp {

// The characters of a name or a list entry in a box.
constexpr std::size_t box_name_chars = 60;
// The entries a list in a box shows before "and N more".
constexpr std::size_t box_list_entries = 10;
// Any box: at most this many lines of at most this many characters (the box's own bound, for every
// box whatever its text; boxes that list names bound them tighter themselves).
constexpr std::size_t box_text_lines = 30;
constexpr std::size_t box_text_line_chars = 160;

// The number of bytes of the first `chars` characters of the text (the whole size when it has
// fewer).
VXP_API std::size_t utf8_prefix_of_chars(std::string_view text, std::size_t chars);
// The largest number of bytes at most `bytes` that ends on a character's end.
VXP_API std::size_t utf8_prefix_of_bytes(std::string_view text, std::size_t bytes);

// A name on one line of at most `chars` characters: line breaks and other control characters
// become spaces, and a longer name keeps its first `chars` - 1 characters and an ellipsis.
VXP_API std::string cut_for_box(std::string_view name, std::size_t chars = box_name_chars);

// A file's path on one line of at most `chars` characters: a longer one keeps its end (the file's
// name) after an ellipsis.
VXP_API std::string cut_path_for_box(std::string_view path, std::size_t chars = box_name_chars);

// The entries, one a line, each cut to `chars` characters; past `shown` entries the last line
// is "and N more" for the rest.
VXP_API std::string list_for_box(const std::vector<std::string> &entries, std::size_t shown = box_list_entries,
                                 std::size_t chars = box_name_chars);

// Any box's text: lines (broken at LF; a CR before it stays) longer than `chars` characters are cut
// with an ellipsis, and past `lines` lines the last kept line is "... and N more lines". A text
// within both bounds comes back as it is.
VXP_API std::string bound_box_text(std::string_view text, std::size_t lines = box_text_lines,
                                   std::size_t chars = box_text_line_chars);

}  // namespace vxp
