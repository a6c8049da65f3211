#pragma once
// The visited points: camera locations recorded while a user walks through the world, from which
// the speed database is later built. The recording goes beside the world file, as
// "<world file>_visited_points.txt": a header, a "START:" line, then one "x y z" line per point.
#include <cstddef>
#include <string>
#include <vector>

// "%.2f" of the value in the C locale (a decimal point whatever the process locale).
std::string pvs_fixed2(double value);

// Records the point unless it lies within 0.01 of the last recorded one on every axis; opens the
// file first when needed (a file that cannot be made is reported once for the world).
void pvs_output_location(const double *point);
// Starts a new file (closing one that is open): 0, or -1 (reported).
int pvs_init_visited_points_file();
// Closes the recording and puts it in place of the visited points file.
void pvs_close_visited_points_file();

// The points of a points file, three doubles each. A file whose extension is not "txt" (without
// case) is a bare array of little-endian doubles, 24 bytes a point; a "txt" file gives the lines
// after its first "START" up to the first line that does not hold three numbers. Empty (reported)
// when the file cannot be read.
std::vector<double> pvs_read_visited_points(const char *file_name);
// The same from bytes already read.
std::vector<double> pvs_parse_visited_points(const char *bytes, std::size_t size, bool text);
