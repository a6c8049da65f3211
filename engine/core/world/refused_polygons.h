#pragma once
// The polygons a load read from its file but refused (their points could not be read or checked,
// or they had no plane), so that the program that asked for the load can tell its user which were
// lost: a list kept from the start of one load (or added world) to the start of the next.
#include <string>

// Empties the list: a new load begins.
void clear_refused_polygons();
// Adds a refused polygon: the name of the group (module) it was read for and its own name (NULL
// for none).
void note_refused_polygon(const char *group, const char *polygon);
// One line per refused polygon in the order they were refused: the group's name, a tab, the
// polygon's name, a line feed. Empty when every polygon was kept.
const std::string &refused_polygons_text();
