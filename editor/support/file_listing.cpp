/*
 * Lists a folder's files by the end of their names and sorts them; a read error ends the list with
 * the names found so far.
 */
#include "support/file_listing.h"

#include <algorithm>
#include <filesystem>

#include "support/file_paths.h"

namespace braxel {

std::vector<std::string> ListFilesWithExtension(const std::string &folder, const std::string &extension,
                                                bool full_paths) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return names;
    std::string prefix = folder;
    if (prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
    std::string ending = extension;
    // "*so" loses its star and then gains a dot; an empty extension becomes ".", which matches
    // names ending in a dot.
    if (!ending.empty() && ending.front() == '*') ending.erase(0, 1);
    if (ending.empty() || ending.front() != '.') ending.insert(0, 1, '.');
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate code, so a failed kind check does not end the loop, which stops on `ec`.
        std::error_code kind;
        if (it->is_directory(kind)) continue;
        std::string name = it->path().filename().string();
        if (name.size() < ending.size() || name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        names.push_back(name);
    }
    // The directory's own order varies between runs: name order makes loading repeatable.
    std::sort(names.begin(), names.end());
    if (full_paths)
        for (std::string &name : names) name.insert(0, prefix);
    return names;
}

std::string FileTitleOf(const std::string &path) { return file_title(path); }

}  // namespace braxel
