#pragma once
// The files and folders a save made where nothing of that name was, so that a save that fails
// after them takes them back and leaves the folder as it was; and the new versions of files that
// were there, written whole beside them, which go in with the save's main file or not at all. It
// carries the locks the save works under (vxplatform/save_locks.h), given at its start, to every
// write of the save and to its take-back.
#include <string>
#include <vector>

#include "vxplatform/file_replace.h"
#include "vxplatform/folder_lookup.h"
#include "vxplatform/save_locks.h"

class made_files {
public:
    // The record of a save that holds `locks` (which outlive it).
    explicit made_files(vxp::save_locks &locks) : locks_(locks) {}
    // Replacements never handed on are removed: their targets stay as they were.
    ~made_files();
    made_files(const made_files &) = delete;
    made_files &operator=(const made_files &) = delete;

    // Records the file at `path`, as it is now (the one the save just made): a plain file, looked
    // up in its folder as that was when a file of it was first recorded.
    void add_file(const std::string &path);
    // Records a folder the save made, and takes its lock among the save's (save_locks::made_folder).
    void add_folder(const std::string &path);
    // Records the temporary file of `replacement`, written whole beside its target, that is to go
    // in place of the target together with the save's main file.
    void add_replacement(const vxp::file_replace::piece &replacement);
    // The locks of the save.
    const vxp::save_locks &locks() const { return locks_; }
    // Hands the replacements to the caller that puts them in place with its own file (their
    // temporary files are then the caller's to put in place or remove).
    std::vector<vxp::file_replace::piece> take_replacements();
    // Removes them, the last made first: a file only while it is still the one the save made (one
    // put under its name since stays), a folder only when it is empty; and the temporary files of
    // the replacements; and only in the folders the save's locks hold. Forgets them.
    void take_back();
    // Forgets them: they stay (a replacement not handed on is removed).
    void keep();
    bool empty() const { return made_.empty() && replacements_.empty(); }

private:
    struct made {
        std::string path;
        bool folder = false;
        unsigned long long device = 0, inode = 0;
    };
    std::vector<made> made_;
    std::vector<vxp::file_replace::piece> replacements_;
    vxp::save_locks &locks_;
    vxp::folder_lookup in_folder_;  // a lit level's first save records thousands of files in one folder
    void remove_replacements();
};
