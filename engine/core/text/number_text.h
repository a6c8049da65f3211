#pragma once
// Real numbers written as printf's %G writes them in the C locale (the engine never changes
// LC_NUMERIC), byte for byte, without printf: the world writer puts eight of them on every point
// line, and printf's exact multi-precision conversion was most of a save.
#include <cstddef>
#include <string>

// What printf writes before a value without a minus sign: nothing ("%G") or a blank ("% G").
enum class positive_sign { none, blank };

// Room that write_printf_g needs at `out`: the text is at most 24 characters, but the digits are
// copied in blocks of fixed size, which may write further (never past this room).
constexpr std::size_t printf_g_room = 48;

// Writes what printf's "%.<precision>G" writes for the value (with `positive_sign::blank`, what
// "% .<precision>G" writes): the same digits, the same choice of fixed or exponent form, trailing
// zeros trimmed, the exponent and the words for non-finite values in capitals. A precision of 0
// is taken as 1, as printf takes it, and one above 17 as 17 (enough to tell every double from its
// neighbours). Returns the end of the text; no terminator is written.
char *write_printf_g(char *out, double value, int precision, positive_sign sign);
// The same text appended to `out`.
void append_printf_g(std::string &out, double value, int precision, positive_sign sign);
