#pragma once
// What lies in a folder and below it, for a test to compare before and after: each entry by its
// path relative to the folder, with a file's bytes, "<folder>" for a folder and "-> <target>" for a
// symbolic link (or, followed, the bytes of the file it names; a link to a folder is never entered).
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/scratch_dir.h"

namespace vxtest {

using folder_snapshot = std::map<std::string, std::string>;
enum class links { as_links, followed };

// `skip` leaves out the entries it accepts (and, for a folder, what lies below it).
inline folder_snapshot snapshot_of(const std::string &folder,
                                   const std::function<bool(const std::filesystem::path &)> &skip = {},
                                   links how = links::as_links) {
    namespace fs = std::filesystem;
    folder_snapshot all;
    for (auto e = fs::recursive_directory_iterator(folder); e != fs::recursive_directory_iterator(); ++e) {
        if (skip && skip(e->path())) {
            if (e->is_directory() && !e->is_symlink()) e.disable_recursion_pending();
            continue;
        }
        const std::string name = fs::relative(e->path(), folder).string();
        if (how == links::as_links && e->is_symlink()) all[name] = "-> " + fs::read_symlink(e->path()).string();
        else if (e->is_regular_file()) all[name] = read_file(e->path().string());
        else all[name] = "<folder>";
    }
    return all;
}

}  // namespace vxtest
