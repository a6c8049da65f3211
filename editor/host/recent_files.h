#pragma once
// The recent-files list of the File menu: up to nine world paths, newest first. It is read whole
// from the section "MRUFiles" when made and written back after every change, oldest first under
// the keys "0", "1", ... with an empty value after the last.
#include <functional>
#include <string>
#include <vector>

#include "prefs/settings_store.h"

namespace braxel {

class MostRecentUsedFiles {
public:
    static constexpr int kMaxEntries = 9;

    explicit MostRecentUsedFiles(SettingsStore &store);

    void AddMRUItem(const std::string &path);
    void AddMenuElement(const std::string &path);
    void ReorderMRUList(const std::string &path, int location);
    void RemoveItem(int index);

    int LastMRUIndex() const { return static_cast<int>(paths_.size()) - 1; }
    const std::vector<std::string> &paths() const { return paths_; }
    // The menu caption of entry p: "&<p + 1> " and the path's menu text.
    std::string caption(int position) const;
    // Called after every change of the entries (the menu redraws them).
    void set_changed_handler(std::function<void()> handler) { changed_ = std::move(handler); }

    // A path as the menu shows it: whole up to `limit` characters, else its start, "../" and the
    // file name; "&" doubled so it shows as itself.
    static std::string ShortenPathForMenu(const std::string &path, std::size_t limit = 60);
    // The text after the last '/' or '\'.
    static std::string GetFileNameFromPath(const std::string &path);

private:
    int FindMRUItem(const std::string &path) const;
    void LoadMRUList();
    void SaveMRUList();
    void changed();

    SettingsStore &store_;
    std::vector<std::string> paths_;
    std::function<void()> changed_;
};

}  // namespace braxel
