#include "core/files/find_file.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

#include "core/files/file_helpers.h"
#include "core/text/jstring.h"

namespace {

bool is_regular(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_folder(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder part (empty for a bare name, else ending in "/") and the last part of a path.
void split(const std::string &path, std::string &folder, std::string &name) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = path;
    } else {
        folder = path.substr(0, slash + 1);
        name = path.substr(slash + 1);
    }
}

// Names in the folder equal to `name` without regard to ASCII case, sorted.
std::vector<std::string> names_equal_without_case(const std::string &folder, const std::string &name) {
    std::vector<std::string> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        if (jstricmp(candidate.c_str(), name.c_str()) == 0) found.push_back(candidate);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The folder as it exists on disk, each part matched without regard to case where the exact one
// is missing; empty when there is none. "" stands for the current folder and stays "".
std::string find_folder_without_case(const std::string &folder) {
    if (folder.empty() || is_folder(folder)) return folder;
    std::string parent, name;
    split(folder.substr(0, folder.size() - 1), parent, name);  // folder ends in "/"
    if (name.empty() || name == "." || name == "..") return {};
    const std::string found_parent = find_folder_without_case(parent);
    if (found_parent.empty() && !parent.empty()) return {};
    for (const std::string &candidate : names_equal_without_case(found_parent, name))
        if (is_folder(found_parent + candidate)) return found_parent + candidate + "/";
    return {};
}

}  // namespace

std::string find_file_without_case(const std::string &given) {
    if (given.empty()) return {};
    std::string path = native_path(given.c_str());
    if (is_regular(path)) return path;
    std::string folder, name;
    split(path, folder, name);
    if (name.empty()) return {};
    const std::string found_folder = find_folder_without_case(folder);
    if (found_folder.empty() && !folder.empty()) return {};
    for (const std::string &candidate : names_equal_without_case(found_folder, name))
        if (is_regular(found_folder + candidate)) return found_folder + candidate;
    return {};
}

std::string find_sibling_without_case(const std::string &given, const char *extension) {
    if (given.empty() || !extension) return {};
    std::string path = native_path(given.c_str());
    std::size_t dot = path.rfind('.'), slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    return find_file_without_case(path + "." + extension);
}

bool name_taken_without_case(const std::string &given) {
    if (given.empty()) return false;
    std::string path = native_path(given.c_str());
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return true;
    std::string folder, name;
    split(path, folder, name);
    return !name.empty() && !names_equal_without_case(folder, name).empty();
}

folder_names::folder_names(const std::string &folder) {
    std::error_code ec;
    const std::string path = folder.empty() ? std::string(".") : native_path(folder.c_str());
    for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names_.insert(it->path().filename().string());
}

const std::string *folder_names::find(std::string_view name) const {
    const auto found = names_.find(name);
    return found == names_.end() ? nullptr : &*found;
}

void folder_names::add(std::string_view name) { names_.emplace(name); }
