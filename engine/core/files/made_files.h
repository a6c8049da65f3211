#pragma once
// The files and folders a save made where nothing of that name was, so that a save that fails
// after them takes them back and leaves the folder as it was.
#include <string>
#include <vector>

class made_files {
public:
    // Records the file at `path`, as it is now (the one the save just made).
    void add_file(const std::string &path);
    // Records a folder the save made.
    void add_folder(const std::string &path);
    // Removes them, the last made first: a file only while it is still the one the save made (one
    // put under its name since stays), a folder only when it is empty. Forgets them.
    void take_back();
    // Forgets them: they stay.
    void keep();
    bool empty() const { return made_.empty(); }

private:
    struct made {
        std::string path;
        bool folder = false;
        unsigned long long device = 0, inode = 0;
    };
    std::vector<made> made_;
};
