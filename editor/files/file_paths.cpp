/*
 * Splits and compares path texts and asks the file system what a path names. The splitting
 * functions take both slash and backslash as separators and never touch the disk.
 */
#include "files/file_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>

namespace braxel {

std::string GetFileNameFromPath(const std::string &path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string GetFolderFromPath(const std::string &path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Backslashes become slashes first, so a leading one also counts as absolute. Dots and links are
// not resolved, and the file need not exist. An empty path stays empty.
std::string absolute_world_path(const std::string &path) {
    std::string p = path;
    for (char &c : p)
        if (c == '\\') c = '/';
    if (p.empty() || p.front() == '/') return p;
    char here[PATH_MAX];
    // Without a readable working directory the path stays relative, with its separators already
    // converted.
    if (!getcwd(here, sizeof here)) return p;
    std::string base = here;
    if (base.empty() || base.back() != '/') base += '/';
    return base + p;
}

std::string file_title(const std::string &path) {
    std::string name = GetFileNameFromPath(path);
    std::size_t dot = name.find_last_of('.');
    // Only the last extension goes: "maps/a.b.txt" gives "a.b".
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool same_text_without_case(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    // Compares byte by byte; the unsigned casts matter because tolower is undefined for negative
    // values other than EOF.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool file_exists(const std::string &path) {
    struct stat st {};
    // stat follows links, so a link to a file counts and a dangling one does not.
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool folder_exists(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace braxel
