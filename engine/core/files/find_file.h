#pragma once
// Finding files whose names were written on a system that ignores case.
#include <string>

// The path of an existing regular file: `path` itself when it exists, else the file whose path
// equals it without regard to ASCII case, part by part (where several names match, the first in
// sorted order). Empty when there is none. "\" and "/" both separate folders.
std::string find_file_without_case(const std::string &path);
// The same for the path with its extension replaced by `extension` (without the dot).
std::string find_sibling_without_case(const std::string &path, const char *extension);
// Whether any file or folder of that name exists in the folder, without regard to case.
bool name_taken_without_case(const std::string &path);
