#pragma once
// Finding files whose names were written on a system that ignores case.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/text/names_without_case.h"

// The path of an existing regular file: `path` itself when it exists, else the file whose path
// equals it without regard to ASCII case, part by part (where several names match, the first in
// sorted order). Empty when there is none. "\" and "/" both separate folders.
std::string find_file_without_case(const std::string &path);
// The same for the path with its extension replaced by `extension` (without the dot).
std::string find_sibling_without_case(const std::string &path, const char *extension);
// Whether any file or folder of that name exists in the folder, without regard to case.
bool name_taken_without_case(const std::string &path);

// The names in one folder (files and folders alike), compared as name_taken_without_case compares
// them: the folder is listed once however many names are asked, and what its owner makes there is
// added as it is made. Only for a folder nothing else writes in while it is used.
class folder_names {
public:
    // "" stands for the current folder; a folder that cannot be listed holds no names.
    explicit folder_names(const std::string &folder);
    bool taken(std::string_view name) const { return names_.count(name) != 0; }
    // The name as it lies in the folder; nullptr when none is equal to `name` without case.
    const std::string *find(std::string_view name) const;
    // Every name of the folder equal to `name` without case, in sorted order; nullptr when none.
    const std::vector<std::string> *spellings(std::string_view name) const;
    void add(std::string_view name);
    void remove(std::string_view name);

private:
    // By the first spelling listed or added, every spelling of the name, sorted.
    std::unordered_map<std::string, std::vector<std::string>, names_without_case::hash, names_without_case::equal> names_;
};

// While one lives on a thread (a load of a world's pictures), the look-ups above list each folder
// they look in once and find every name in that listing, by the same rule (the exact name first);
// what the engine's writers put in such a folder meanwhile, or remove, is told to it
// (file_helpers.h): a JPEG's BMP, a default filter file, a picture's cache. It also says whether a
// folder already had a side file of the load written in it, so that what earlier saves left there
// is settled once per load. One made while another lives leaves everything to that one. Only for a
// span in which nothing else writes in those folders: a later load lists them again. (The engine's
// scratch folder, whose folders come and go within a load, is looked in as before.)
class load_listings {
public:
    load_listings();
    ~load_listings();
    load_listings(const load_listings &) = delete;
    load_listings &operator=(const load_listings &) = delete;

    // The one that serves the thread's look-ups now; nullptr while none lives.
    static load_listings *current();

    // For the look-ups: the regular file found for `name` in the folder (a path ending in "/", or
    // "" for the current folder), as find_file_without_case finds it; and whether the name is taken.
    std::string find_regular(const std::string &folder, const std::string &name);
    bool taken(const std::string &folder, const std::string &name);
    // For the writers: the file at `path` was put in place, or removed.
    void made(const std::string &path);
    void removed(const std::string &path);
    // True the first time it is asked for a folder: the load writes its first side file there.
    bool first_side_file_in(const std::string &folder);

private:
    struct listing;
    listing &listing_of(const std::string &folder);
    std::unordered_map<std::string, std::unique_ptr<listing>> folders_;  // by the folder as asked
    std::unordered_set<std::string> written_in_;
    load_listings *outer_;
};
