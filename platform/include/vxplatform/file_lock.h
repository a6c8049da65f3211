#pragma once
// The one way this system locks with a file: a write lock of an open of a file of its own (an
// open-file-description lock, which needs the file open for writing), taken without waiting. The
// file holds no bytes (a disk without room does not keep it from being taken); it is made with
// mode 0600 and taken only as a plain file of the user's own, with one link, that no one else may
// write: another account cannot open it, so only the user's own programs can hold it, and a
// read-only open of anything (a folder, the user's files, with any lock on them) holds up nothing.
// The lock is of the open, not of the process: two opens in one process keep each other out as
// two processes do. Its user: the locks of a save (vxplatform/save_locks.h).
//
// The file goes when its lock is let go, removed while still held: a waiter (or one that opened
// it just before) then holds a lock on a file no longer linked, which guards nothing, and takes the
// name again.
#include <string>

#include "vxplatform/api.h"
#include "vxplatform/file_steps.h"

namespace vxp {

class VXP_API file_lock {
public:
    file_lock() = default;
    ~file_lock();
    file_lock(file_lock &&other) noexcept;
    file_lock &operator=(file_lock &&other) noexcept;
    file_lock(const file_lock &) = delete;
    file_lock &operator=(const file_lock &) = delete;

    // Takes the lock on the file `path` (letting go what it held before), made where it is not
    // there when `create`: 0, or -1 with `why` and nothing held. `why` has the step (create or
    // lock), `path` and the reason: EWOULDBLOCK while another holds it, or where the file is not
    // one this process may take (another account's, or one it cannot open for writing: it is
    // another's to let go); ENOENT without the file and `create`; EEXIST or EISDIR where a link, a
    // folder or another file not plain lies under the name; EMLINK for a file of more than one
    // link; the system's reason where the folder takes no file or the file system no lock. A file
    // it made and could not lock is removed. One that others may write (made where the file system
    // keeps no modes, or by an earlier version) is given mode 0600 first.
    int take(const std::string &path, bool create, step_failure &why);
    bool held() const { return fd_ >= 0; }
    const std::string &path() const { return path_; }
    // Removes the file, then lets the lock go. Nothing when none is held, and nothing removed in a
    // process forked from the one that took it (its open is the parent's too).
    void release();

private:
    int fd_ = -1;
    int owner_ = 0;
    std::string path_;
};

}  // namespace vxp
