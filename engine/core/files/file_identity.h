#pragma once
// A file as it lies: its device, inode, size and change time. A copy over it, even one that keeps
// its modification time (as an unzip or a `cp -p` leaves it), or a rename of another file in its
// place, changes at least one of these; the change time is one no program sets.
#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>

struct file_identity {
    bool known = false;  // false: the file could not be looked at; it then stands for no file
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{};

    static file_identity of(const struct stat &st);
    // The file at `path` (through its links) as it lies now; unknown when it cannot be looked at.
    static file_identity of_file(const std::string &path);
    // Both known, and of the same file as it lay.
    bool same_as(const file_identity &other) const;
};
