#pragma once
// Chase codes: how a dynamic object or a camera moves by itself, and the texts that name them in
// world files and at the exports. Objects, cameras, groups and the world-file readers and writers
// all use this one table.
#include <cstddef>

constexpr int CHASE_NONE = 0;
constexpr int CHASE_LOCATION = 2;
constexpr int CHASE_PRECISE = 3;
constexpr int CHASE_FLEXIBLE = 4;
constexpr int CHASE_PHYSICS = 9;
constexpr int CHASE_TRACK = 135;
constexpr int CHASE_TRACK_AIRPLANE = 136;

// The track chases are the codes with this bit set.
constexpr int CHASE_TRACK_BIT = 0x80;
inline bool chase_is_track(int code) { return (code & CHASE_TRACK_BIT) != 0; }

// Room for any chase type name: the longest keyword, "_FALL" and a height written with "%G".
constexpr std::size_t CHASE_NAME_BUFFER_SIZE = 64;

// The code of a chase type name, compared without case: a keyword, optionally followed by "_FALL"
// and a fall height ("CHASE_TRACK_FALL2.5"). The height is set to 0 first; a readable height is
// stored and the falling flag set to 1 (it is never cleared here); an unreadable one is reported.
// An unknown keyword is reported with the whole name and gives 0; a NULL name gives 0 silently.
// `height` and `falling` may be NULL.
int chase_convert_string_to_number(const char *name, double *height, int *falling);

// Writes the chase type name of a code into the buffer: its keyword (NO_CHASE for a code not in
// the table), then "_FALL<height>" when falling is 1. Always terminated; cut to the buffer.
void chase_convert_number_to_string(char *buffer, std::size_t buffer_size, int code, int falling, double height);

// The keyword of a code; NULL for a code not in the table.
const char *chase_keyword(int code);
