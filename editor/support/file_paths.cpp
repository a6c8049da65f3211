#include "support/file_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <system_error>

namespace braxel {

std::string GetFileNameFromPath(const std::string &path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string GetFolderFromPath(const std::string &path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string absolute_world_path(const std::string &path) {
    std::string p = path;
    for (char &c : p)
        if (c == '\\') c = '/';
    if (p.empty() || p.front() == '/') return p;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return p;
    std::string base = here;
    if (base.empty() || base.back() != '/') base += '/';
    return base + p;
}

std::string file_title(const std::string &path) {
    std::string name = GetFileNameFromPath(path);
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool same_text_without_case(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool file_exists(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool folder_exists(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MoveAllFiles(const std::string &source, const std::string &destination) {
    namespace fs = std::filesystem;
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
            if (copied || !fs::remove(entry.path(), copied)) failed = true;
        }
    }
    return failed;
}

}  // namespace braxel
