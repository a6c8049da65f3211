/*
 * Cuts world file names apart as plain text, moves the files of a folder and makes names absolute.
 */
#include "world/world_paths.h"

#include <filesystem>
#include <system_error>

namespace braxel {
namespace fs = std::filesystem;

// A name ending in a separator gives an empty text: "maps/" has its last one at 4, and substr(5)
// is empty.
std::string GetFileNameFromPath(const std::string &path) {
    std::size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// "/a.w" gives an empty text, not a missing value.
std::optional<std::string> GetFolderFromPath(const std::string &path) {
    std::size_t at = path.find_last_of("\\/");
    if (at == std::string::npos) return std::nullopt;
    return path.substr(0, at);
}

bool MoveAllFiles(const std::string &source, const std::string &destination) {
    std::error_code ec;
    fs::directory_iterator it(source, ec);
    if (ec) return false;
    bool failed = false;
    for (const fs::directory_entry &entry : it) {
        std::error_code kind;
        if (!entry.is_regular_file(kind)) continue;
        fs::path to = fs::path(destination) / entry.path().filename();
        std::error_code moved;
        fs::rename(entry.path(), to, moved);
        if (moved) {
            // Across file systems: copy over the target, then remove the source.
            std::error_code copied;
            fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing, copied);
            // The source goes only after a good copy, so a failed copy leaves it in place.
            if (copied || !fs::remove(entry.path(), copied)) failed = true;
        }
    }
    return failed;
}

std::string absolute_world_path(const std::string &name) {
    std::string unified = name;
    // Outside Windows std::filesystem takes "\" as an ordinary character, so it must go before the
    // path is made.
    for (char &c : unified)
        if (c == '\\') c = '/';
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(unified), ec);
    if (ec) return unified;
    return absolute.lexically_normal().generic_string();
}

}  // namespace braxel
