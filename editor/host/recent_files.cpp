/*
 * Keeps the recent paths in memory, newest first, and mirrors them in the settings store, oldest
 * first. The constructor loads the list without saving it or calling the handler. Each later edit
 * that alters the list ends in changed(), which saves before it calls the handler, so the handler
 * finds the store already up to date.
 */
#include "host/recent_files.h"

#include "support/file_paths.h"

namespace braxel {
namespace {

const char *const kSection = "MRUFiles";

}  // namespace

MostRecentUsedFiles::MostRecentUsedFiles(SettingsStore &store) : store_(store) { LoadMRUList(); }

void MostRecentUsedFiles::LoadMRUList() {
    // Read every stored path first, then rebuild the list from them, oldest first.
    std::vector<std::string> stored;
    for (int i = 0;; ++i) {
        std::string value = store_.get(kSection, std::to_string(i), "");
        if (value.empty()) break;
        stored.push_back(value);
    }
    for (const std::string &path : stored) {
        // Inserting at the front makes the last path read the newest. A path stored twice,
        // compared without case, keeps only its later place, and a tenth different path pushes out
        // the oldest.
        int found = FindMRUItem(path);
        if (found >= 0) {
            paths_.erase(paths_.begin() + found);
        } else if (static_cast<int>(paths_.size()) == kMaxEntries) {
            paths_.pop_back();
        }
        paths_.insert(paths_.begin(), path);
    }
}

void MostRecentUsedFiles::SaveMRUList() {
    int last = LastMRUIndex();
    // Key i takes the entry counted from the end: with three paths, "0" gets paths_[2] and "2"
    // gets paths_[0]. The empty value after them stops the next load before any leftover keys; for
    // an empty list last is -1, so it goes to "0".
    for (int i = 0; i <= last; ++i) store_.set(kSection, std::to_string(i), paths_[static_cast<std::size_t>(last - i)]);
    store_.set(kSection, std::to_string(last + 1), "");
}

void MostRecentUsedFiles::changed() {
    SaveMRUList();
    if (changed_) changed_();
}

int MostRecentUsedFiles::FindMRUItem(const std::string &path) const {
    for (std::size_t i = 0; i < paths_.size(); ++i)
        if (same_text_without_case(paths_[i], path)) return static_cast<int>(i);
    return -1;
}

void MostRecentUsedFiles::AddMRUItem(const std::string &path) {
    int found = FindMRUItem(path);
    if (found >= 0) ReorderMRUList(path, found);
    else AddMenuElement(path);
}

void MostRecentUsedFiles::AddMenuElement(const std::string &path) {
    if (static_cast<int>(paths_.size()) == kMaxEntries) paths_.pop_back();
    paths_.insert(paths_.begin(), path);
    changed();
}

void MostRecentUsedFiles::ReorderMRUList(const std::string &path, int location) {
    if (location < 0 || location > LastMRUIndex()) return;
    paths_.erase(paths_.begin() + location);
    paths_.insert(paths_.begin(), path);
    changed();
}

void MostRecentUsedFiles::RemoveItem(int index) {
    if (index < 0 || index > LastMRUIndex()) return;
    paths_.erase(paths_.begin() + index);
    changed();
}

std::string MostRecentUsedFiles::caption(int position) const {
    return "&" + std::to_string(position + 1) + " " + ShortenPathForMenu(paths_[static_cast<std::size_t>(position)]);
}

std::string MostRecentUsedFiles::GetFileNameFromPath(const std::string &path) { return braxel::GetFileNameFromPath(path); }

std::string MostRecentUsedFiles::ShortenPathForMenu(const std::string &path, std::size_t limit) {
    std::string shown = path;
    if (path.size() > limit) {
        std::string name = GetFileNameFromPath(path);
        // The 3 is the length of "../": with a limit of 60 and a 20-character name, 37 characters
        // of the start are kept. The sum is signed because a long name makes it negative, and then
        // no start is shown.
        long keep = static_cast<long>(limit) - static_cast<long>(name.size()) - 3;
        shown = path.substr(0, keep > 0 ? static_cast<std::size_t>(keep) : 0) + "../" + name;
    }
    std::string escaped;
    // Escaping comes after the shortening, so doubled "&" characters do not count towards the
    // limit.
    for (char c : shown) {
        escaped += c;
        if (c == '&') escaped += '&';
    }
    return escaped;
}

}  // namespace braxel
