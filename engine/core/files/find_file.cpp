/*
 * Finds files whose names may differ from the disk in ASCII case. A look-up tries the path as
 * given, then splits off the last part, finds the folder part by part and compares the names
 * listed there. While a load_listings lives on the thread, look-ups outside the scratch folder go
 * to its stored listings instead of reading the folder again. Those listings stay right only if
 * made and removed are told of each change.
 */
#include "core/files/find_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "core/files/file_helpers.h"
#include "core/files/scratch_folder.h"
#include "core/text/jstring.h"
#include "vxplatform/file_steps.h"

namespace {

// stat follows symbolic links, so a link to a regular file counts as one.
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

thread_local load_listings *serving = nullptr;  // the thread's load_listings, outermost

// Names in the folder equal to `name` without regard to ASCII case, sorted.
std::vector<std::string> names_equal_without_case(const std::string &folder, const std::string &name) {
    std::vector<std::string> found;
    vxp::read_folder(folder.empty() ? std::string(".") : folder, [&](std::string_view candidate, unsigned char) {
        if (names_without_case::equal()(candidate, name)) found.emplace_back(candidate);
    });
    // Sorting makes the choice independent of the order in which the folder is read: of "map.PNG"
    // and "Map.png", the second comes first because capitals sort before small letters.
    std::sort(found.begin(), found.end());
    return found;
}

// The folder as it exists on disk, each part matched without regard to case where the exact one
// is missing; empty when there is none. "" stands for the current folder and stays "".
std::string find_folder_without_case(const std::string &folder) {
    // Works from the end towards the root: a missing "Maps/Tex/" first asks for "Maps/", then
    // looks for "Tex" in what was found. The recursion stops at the first part that exists as
    // written.
    if (folder.empty() || is_folder(folder)) return folder;
    std::string parent, name;
    split(folder.substr(0, folder.size() - 1), parent, name);  // folder ends in "/"
    if (name.empty() || name == "." || name == "..") return {};
    const std::string found_parent = find_folder_without_case(parent);
    // An empty result means the current folder when the parent was empty, and a missing folder
    // otherwise.
    if (found_parent.empty() && !parent.empty()) return {};
    // The first matching folder is final: the caller does not try a second spelling when the file
    // is not in this one.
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
    // The exact path was already tried on disk, so the listing is asked only when that is not a
    // regular file.
    if (serving && !in_scratch_folder(folder)) return serving->find_regular(folder, name);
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
    // A dot before the last slash belongs to a folder: "a.b/c" keeps its whole length, while
    // "a/c.tga" is cut to "a/c".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    return find_file_without_case(path + "." + extension);
}

bool name_taken_without_case(const std::string &given) {
    if (given.empty()) return false;
    std::string path = native_path(given.c_str());
    // With an error code the test does not throw; a path that cannot be examined goes on to the
    // comparison of names.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return true;
    std::string folder, name;
    split(path, folder, name);
    if (name.empty()) return false;
    if (serving && !in_scratch_folder(folder)) return serving->taken(folder, name);
    return !names_equal_without_case(folder, name).empty();
}

folder_names::folder_names(const std::string &folder) {
    const std::string path = folder.empty() ? std::string(".") : native_path(folder.c_str());
    vxp::read_folder(path, [&](std::string_view name, unsigned char) { add(name); });
}

// The pointer leads to the key inside names_, so it must not be kept across a remove of that name.
const std::string *folder_names::find(std::string_view name) const {
    const auto found = names_.find(name);
    return found == names_.end() ? nullptr : &found->first;
}

const std::vector<std::string> *folder_names::spellings(std::string_view name) const {
    const auto found = names_.find(name);
    return found == names_.end() ? nullptr : &found->second;
}

void folder_names::add(std::string_view name) {
    // An equal name already present keeps its key: after "b.PNG" and then "B.png", the key is
    // "b.PNG" and the list is "B.png", "b.PNG". A spelling added twice is stored once.
    std::vector<std::string> &all = names_.try_emplace(std::string(name)).first->second;
    const auto at = std::lower_bound(all.begin(), all.end(), name);
    if (at == all.end() || *at != name) all.emplace(at, name);
}

// Takes away one exact spelling and leaves those that differ in case. The key is always one of the
// spellings in its list, and no list stays empty.
void folder_names::remove(std::string_view name) {
    const auto found = names_.find(name);
    if (found == names_.end()) return;
    std::vector<std::string> &all = found->second;
    const auto at = std::lower_bound(all.begin(), all.end(), name);
    if (at != all.end() && *at == name) all.erase(at);
    if (all.empty()) {
        names_.erase(found);
    } else if (found->first == name) {
        // The name it was known by went: the first spelling left stands for it.
        std::vector<std::string> rest = std::move(all);
        // A key cannot be changed in place, so the entry is erased and made anew. The list was
        // moved out first because erasing destroys it. Removing "b.PNG" from the pair above leaves
        // "B.png" as key and sole spelling.
        names_.erase(found);
        names_.emplace(rest.front(), std::move(rest));
    }
}

// A folder asked for during a load: where it lies (each part matched without case as
// find_folder_without_case does), and its names, both taken once.
struct load_listings::listing {
    explicit listing(const std::string &asked) : found(find_folder_without_case(asked)) {
        // An empty found means a missing folder, except when "" itself was asked for.
        if (!found.empty() || asked.empty()) names.emplace(found);
    }
    std::string found;                  // ends in "/" (or "" for the current folder)
    std::optional<folder_names> names;  // none where the folder does not exist
};

load_listings::load_listings() : outer_(serving) {
    // Only the outermost object serves. An inner one leaves the pointer alone, and its destructor
    // then finds another object there and changes nothing.
    if (!serving) serving = this;
}

load_listings::~load_listings() {
    if (serving == this) serving = outer_;
}

load_listings *load_listings::current() { return serving; }

load_listings::listing &load_listings::listing_of(const std::string &folder) {
    // A missing folder gets an entry too, so it is not searched for again. Each listing is held by
    // pointer, so the returned reference stays valid when the map grows.
    std::unique_ptr<listing> &slot = folders_[folder];
    if (!slot) slot = std::make_unique<listing>(folder);
    return *slot;
}

std::string load_listings::find_regular(const std::string &folder, const std::string &name) {
    const listing &l = listing_of(folder);
    if (!l.names) return {};
    // The listing holds folders as well as files, so each spelling is checked on disk before it is
    // returned.
    if (const std::vector<std::string> *all = l.names->spellings(name))
        for (const std::string &candidate : *all)
            if (is_regular(l.found + candidate)) return l.found + candidate;
    return {};
}

bool load_listings::taken(const std::string &folder, const std::string &name) {
    const listing &l = listing_of(folder);
    return l.names && l.names->taken(name);
}

void load_listings::made(const std::string &given) {
    std::string folder, name;
    split(native_path(given.c_str()), folder, name);
    // Folders are stored by the spelling asked for, so "Tex/" and "tex/" may be two entries with
    // the same found. All of them are updated, or one would go on giving old answers.
    for (auto &[asked, l] : folders_)
        if (l->names && l->found == folder) l->names->add(name);
}

void load_listings::removed(const std::string &given) {
    std::string folder, name;
    split(native_path(given.c_str()), folder, name);
    for (auto &[asked, l] : folders_)
        if (l->names && l->found == folder) l->names->remove(name);
}

bool load_listings::first_side_file_in(const std::string &folder) { return written_in_.insert(folder).second; }
