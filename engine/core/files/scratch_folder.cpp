/*
 * Keeps one folder path for the whole process, made on the first request and shared by the
 * functions below. Removing the folder also empties the path, which is what lets the next request
 * start afresh.
 */
#include "core/files/scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/log/report.h"

namespace {

std::string folder;

// A fresh folder made from the pattern (its last six characters "XXXXXX"); empty on failure.
std::string make_unique_folder(std::string pattern) {
    // mkdtemp writes the name it chose into the pattern's own buffer, so the string is taken by
    // value.
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

const std::string &scratch_folder() {
    if (!folder.empty() && std::filesystem::is_directory(folder)) return folder;
    const char *base = std::getenv("TMPDIR");
    if (!base || !*base || !std::filesystem::is_directory(base)) base = "/tmp";
    folder = make_unique_folder(std::string(base) + "/vornix-scratch-XXXXXX");
    if (folder.empty()) reportf("scratch_folder: cant create a scratch folder in %s\n", base);
    return folder;
}

std::string make_scratch_subfolder() {
    const std::string &base = scratch_folder();
    if (base.empty()) return {};
    return make_unique_folder(base + "/work-XXXXXX");
}

// With the folder "/tmp/a", "/tmp/a/x" is inside, while "/tmp/a", "/tmp/a/" and "/tmp/ab/x" are
// not.
bool in_scratch_folder(const std::string &path) {
    // A path that climbs out again ("/..") is not taken for one inside.
    return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/' && path.find("/..", folder.size()) == std::string::npos;
}

bool remove_folder_tree(const std::string &path) {
    if (path.empty()) return true;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    // A path that was not there to begin with counts as removed.
    return !ec && !std::filesystem::exists(path, ec);
}

void remove_scratch_folder() {
    if (folder.empty()) return;
    remove_folder_tree(folder);
    folder.clear();
}
