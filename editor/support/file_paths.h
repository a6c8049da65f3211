#pragma once
// Path helpers of the world files. Both '/' and '\' separate; paths the editor makes use '/'.
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace braxel {

// The text after the last separator; the whole text when it has none.
std::string GetFileNameFromPath(const std::string &path);
// The text before the last separator; empty when it has none.
std::string GetFolderFromPath(const std::string &path);
// Separators as '/', and a relative path (a bare name too) made absolute against the current
// folder, so a save never lands at the root of the file system.
std::string absolute_world_path(const std::string &path);
// The folder's real path (links and dots resolved) when it exists, else its absolute form.
std::string real_folder_path(const std::string &folder);
// The name without its folder and its last extension.
std::string file_title(const std::string &path);
bool same_text_without_case(const std::string &a, const std::string &b);
bool file_exists(const std::string &path);      // a file (not a folder)
bool folder_exists(const std::string &path);
// Moves every file (not the folders) of one folder into another, replacing files of the same
// name; true when at least one move failed. A missing source folder counts as success.
// The path of an existing file: `path` itself when it exists, else the file whose path equals it
// without regard to ASCII case, part by part (where several names match, the first in name
// order). Empty when there is none. Names written on a system that ignores case (bitmap names
// are kept upper case) find their files this way.
// With `listings`, each folder is read once and kept there for the next lookups (many names in few
// folders, as a world's bitmaps are).
class FolderListings;
std::string find_file_without_case(const std::string &path, FolderListings *listings = nullptr);

// The entries of the folders read so far, by name without case, each folder read once.
class FolderListings {
public:
    // The entries of `folder` ("" the current one) equal to `name` without regard to case.
    const std::vector<std::string> &matching(const std::string &folder, const std::string &name);
    // The folders found so far, as given and as they exist on disk (nullopt: none).
    std::map<std::string, std::optional<std::string>> found_folders;

private:
    std::map<std::string, std::unordered_map<std::string, std::vector<std::string>>> folders_;
};
bool MoveAllFiles(const std::string &source, const std::string &destination);

// The C-locale text of an errno value (the process's locale may be another).
std::string error_text(int error);

}  // namespace braxel
