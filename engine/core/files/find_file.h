#pragma once
// Finding files whose names were written on a system that ignores case.
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/text/names_without_case.h"

// The path of an existing regular file: `path` itself when it exists, else the file whose path
// equals it without regard to ASCII case, part by part (where several names match, the first in
// sorted order). Empty when there is none. "\" and "/" both separate folders.
std::string find_file_without_case(const std::string &path);
// The same for the path with its extension replaced by `extension` (without the dot).
std::string find_sibling_without_case(const std::string &path, const char *extension);
// Whether any file or folder of that name exists in the folder, without regard to case.
bool name_taken_without_case(const std::string &path);

// The names in one folder (files and folders alike), compared as name_taken_without_case compares
// them: the folder is listed once however many names are asked, and what its owner makes there is
// added as it is made. Only for a folder nothing else writes in while it is used.
class folder_names {
public:
    // "" stands for the current folder; a folder that cannot be listed holds no names.
    explicit folder_names(const std::string &folder);
    bool taken(std::string_view name) const { return names_.count(name) != 0; }
    // The name as it lies in the folder; nullptr when none is equal to `name` without case.
    const std::string *find(std::string_view name) const;
    void add(std::string_view name);

private:
    std::unordered_set<std::string, names_without_case::hash, names_without_case::equal> names_;
};
