#pragma once
// Path helpers of the world files. Both "/" and "\" separate folders.
#include <optional>
#include <string>

namespace braxel {

// The text after the last separator; the whole text when it has none.
std::string GetFileNameFromPath(const std::string &path);
// The text before the last separator; no value when the path has none.
std::optional<std::string> GetFolderFromPath(const std::string &path);
// Moves every file (not the folders) of one folder into another, replacing files of the same
// name; true when at least one move failed. A missing source folder counts as success.
bool MoveAllFiles(const std::string &source, const std::string &destination);
// A world name made absolute against the current folder, with "/" between folders.
std::string absolute_world_path(const std::string &name);

}  // namespace braxel
