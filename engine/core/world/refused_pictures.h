#pragma once
// The pictures a load's polygons, animations and backgrounds name but that could not be read (no
// file, a file that is no picture or is damaged), each with why, so that the program that asked
// for the load can tell its user which are left out: a list kept from the start of one load (or
// added world) to the start of the next.
#include <string>

// Empties the list: a new load begins.
void clear_refused_pictures();
// Adds a picture that could not be read: the file tried (the name asked for when none was found)
// and why: the first line of `reported` (what its reading reported), without the name of the
// function that reported it. A file already in the list is not added again.
void note_refused_picture(const std::string &file, const std::string &reported);
// One line per picture in the order they were refused: the file, a tab, why, a line feed. Empty
// when every picture was read.
const std::string &refused_pictures_text();
