#pragma once
// The lock files of saves (see vxplatform/save_lock.h), as the replace's sweep of leftovers meets
// them beside the files it may remove.
#include <string>

namespace vxp::file_replace::lock_files {

// The lock file at `path` opened for writing (made when `create`) and locked without waiting:
// its descriptor, or -1 with `error` (ENOENT: none there; EWOULDBLOCK: a save holds it; EEXIST
// or EISDIR: something not a plain file is under the name; else the file system's reason).
int open_locked(const std::string &path, bool create, int &error);
// Removes the lock file a descriptor holds (only that file), then lets it go.
void drop(int fd, const std::string &path);
// Whether a save may be running under the lock file: held by this process or another, or
// unknowable. A lock file nobody holds is removed on the way.
bool in_use(const std::string &path);

}  // namespace vxp::file_replace::lock_files
