/*
 * Takes paths apart, makes them absolute, finds files whose names differ in case and moves a
 * folder's files. The search without case tries the path as given, then resolves its folder from
 * the deepest existing parent downwards, and last matches the file name there. Its helpers call
 * each other and, when given a FolderListings, share what it remembers, so one such object should
 * serve only while the folders stay unchanged.
 */
#include "support/file_paths.h"

#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include <vxplatform/file_names.h>
#include <vxplatform/file_steps.h>
#include <vxplatform/file_write.h>

namespace braxel {

std::string GetFileNameFromPath(const std::string &path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string GetFolderFromPath(const std::string &path) {
    // A file directly under the root, such as "/a.txt", gives an empty text just as a bare name
    // does.
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string absolute_world_path(const std::string &path) {
    std::string p = path;
    // Done before the test for a leading '/', so a path starting with '\' counts as absolute.
    for (char &c : p)
        if (c == '\\') c = '/';
    if (p.empty() || p.front() == '/') return p;
    char here[PATH_MAX];
    // When the current folder can't be read, the path stays relative.
    if (!getcwd(here, sizeof here)) return p;
    std::string base = here;
    if (base.empty() || base.back() != '/') base += '/';
    return base + p;
}

std::string real_folder_path(const std::string &folder) {
    char real[PATH_MAX];
    if (::realpath(folder.c_str(), real)) return real;
    return absolute_world_path(folder);
}

std::string file_title(const std::string &path) {
    // Taking the folder off first keeps a dot in a folder name from being cut at: "maps.v2/castle"
    // gives "castle".
    std::string name = GetFileNameFromPath(path);
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool same_text_without_case(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
    // accept.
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

namespace {

// Entries of `folder` ("" is the current folder) equal to `name` without regard to case and of
// the wanted kind, in name order.
std::string lower_text(std::string text) {
    for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> names_without_case(const std::string &folder, const std::string &name, bool want_folder,
                                            FolderListings *listings = nullptr) {
    std::vector<std::string> found;
    auto take = [&](const std::string &candidate) {
        const std::string full = folder + candidate;
        // A name can match and still be of the wrong kind, so the disk is asked before it is kept.
        if (want_folder ? folder_exists(full) : file_exists(full)) found.push_back(candidate);
    };
    if (listings) {
        for (const std::string &candidate : listings->matching(folder, name)) take(candidate);
    } else {
        vxp::read_folder(folder.empty() ? std::string(".") : folder, [&](std::string_view entry, unsigned char) {
            const std::string candidate(entry);
            if (same_text_without_case(candidate, name)) take(candidate);
        });
    }
    // Callers take the first name, so the order must not depend on how the folder was read; "Rock"
    // comes before "rock".
    std::sort(found.begin(), found.end());
    return found;
}

// The folder (ending in '/', or "" for the current one) as it exists on disk; nullopt when none.
std::optional<std::string> folder_without_case(const std::string &folder, FolderListings *listings = nullptr);

// The same, remembered in the listings when they are given.
std::optional<std::string> folder_found(const std::string &folder, FolderListings *listings) {
    if (!listings) return folder_without_case(folder);
    auto at = listings->found_folders.find(folder);
    if (at != listings->found_folders.end()) return at->second;
    std::optional<std::string> found = folder_without_case(folder, listings);
    // A folder that was not found is remembered as well, so later names in it cost no new search.
    listings->found_folders.emplace(folder, found);
    return found;
}

// Works upwards by recursion: "Art/Walls/" splits into the parent "Art/" and the name "Walls". The
// parent is found first, then the name is matched inside it. The path grows shorter each time, and
// the recursion ends at "", "/" or a folder that exists.
std::optional<std::string> folder_without_case(const std::string &folder, FolderListings *listings) {
    if (folder.empty() || folder == "/" || folder_exists(folder)) return folder;
    // Drops the closing '/', which the caller must have supplied.
    const std::string trimmed = folder.substr(0, folder.size() - 1);
    const std::size_t cut = trimmed.rfind('/');
    const std::string parent = cut == std::string::npos ? std::string() : trimmed.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const std::optional<std::string> found_parent = folder_found(parent, listings);
    if (!found_parent) return std::nullopt;
    const std::vector<std::string> names = names_without_case(*found_parent, name, true, listings);
    if (names.empty()) return std::nullopt;
    return *found_parent + names.front() + "/";
}

}  // namespace

const std::vector<std::string> &FolderListings::matching(const std::string &folder, const std::string &name) {
    auto at = folders_.find(folder);
    if (at == folders_.end()) {
        // The folder is entered before it is read, so one that can't be read stays empty and is
        // not tried again; files added later are not seen.
        at = folders_.emplace(folder, std::unordered_map<std::string, std::vector<std::string>>{}).first;
        vxp::read_folder(folder.empty() ? std::string(".") : folder, [&](std::string_view name, unsigned char) {
            const std::string entry(name);
            at->second[lower_text(entry)].push_back(entry);
        });
    }
    static const std::vector<std::string> none;
    auto names = at->second.find(lower_text(name));
    // The reference stays good while the listings live, as a folder's names are not changed after
    // the first read.
    return names == at->second.end() ? none : names->second;
}

std::string find_file_without_case(const std::string &given, FolderListings *listings) {
    if (given.empty()) return {};
    std::string path = given;
    for (char &c : path)
        if (c == '\\') c = '/';
    // An exact match wins, even when another spelling would come first in name order.
    if (file_exists(path)) return path;
    const std::size_t cut = path.rfind('/');
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.empty()) return {};
    const std::optional<std::string> found_folder = folder_found(folder, listings);
    if (!found_folder) return {};
    const std::vector<std::string> names = names_without_case(*found_folder, name, false, listings);
    return names.empty() ? std::string() : *found_folder + names.front();
}

bool MoveAllFiles(const std::string &source, const std::string &destination) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(source, ec);
    // A source that can't be opened, for whatever reason, reports no failure.
    if (ec) return false;
    bool failed = false;
    for (const fs::directory_entry &entry : it) {
        std::error_code kind;
        // Entries that are not regular files stay where they are and do not count as failures.
        if (!entry.is_regular_file(kind)) continue;
        const std::string from = entry.path().string(), to = (fs::path(destination) / entry.path().filename()).string();
        // A file there read-only for all is not replaced, as no writer of the editor replaces it.
        if (vxp::replace_refusal(to)) {
            failed = true;
            continue;
        }
        if (vxp::rename_file(from, to)) continue;
        // errno must be read right after the rename, before another call can change it.
        if (errno != EXDEV) {
            failed = true;
            continue;
        }
        // Across file systems: a copy put in place of the target by the platform's checked
        // writer (a copy written over the target would leave it half-written on a full disk),
        // then the source removed.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        vxp::file_replace::failure why;
        if (in.bad() || !in.eof() || !vxp::replace_file_with(to, bytes, why) || !vxp::remove_file(from)) failed = true;
    }
    return failed;
}

std::string error_text(int error) {
    // Made once and kept for the life of the program; if it can't be made, the text follows the
    // process's locale.
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c_locale ? strerror_l(error, c_locale) : std::strerror(error);
}

}  // namespace braxel
