#pragma once
// Listing a folder's files by extension, for the plug-ins and the language satellites.
#include <string>
#include <vector>

namespace braxel {

// The names of the folder's files (not folders) whose names end with the extension, in name order;
// as full paths when `full_paths` is true. "*so", "so" and ".so" all mean names ending in ".so".
// Empty when the folder name is empty or no such folder exists.
std::vector<std::string> ListFilesWithExtension(const std::string &folder, const std::string &extension,
                                                bool full_paths);
// The last component of a path cut before its last dot; a name without a dot whole.
std::string FileTitleOf(const std::string &path);

}  // namespace braxel
