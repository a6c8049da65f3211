#pragma once
// The one way this system locks with a file: an exclusive flock on a file of its own (it holds no
// bytes, so a disk without room does not keep it from being taken), opened for writing (some
// network file systems lock only files open for writing). Its users: the lock of a save
// (vxplatform/save_lock.h), the lock of the editor's temporary save folder and the lock of the
// editor's settings file.
//
// A holder that removes the file at release removes it while still holding it: a waiter (or one
// that opened it just before) then holds a lock on a file no longer linked, which guards nothing,
// and takes the name again.
#include <string>

#include "vxplatform/api.h"
#include "vxplatform/file_steps.h"

namespace vxp {

struct file_lock_options {
    bool create = true;             // make the file when it is not there
    bool wait = false;              // wait while another holds it; else refused at once (EWOULDBLOCK)
    bool remove_at_release = true;  // the file goes when the lock is let go (only the file held)
    int mode = 0666;                // of a file made (less the umask)
};

class VXP_API file_lock {
public:
    file_lock() = default;
    ~file_lock();
    file_lock(file_lock &&other) noexcept;
    file_lock &operator=(file_lock &&other) noexcept;
    file_lock(const file_lock &) = delete;
    file_lock &operator=(const file_lock &) = delete;

    // Takes the lock on the file `path` (letting go what it held before): 0, or -1 with `why`
    // (step create or lock, `path`, the system's reason: ENOENT without the file and `create`;
    // EWOULDBLOCK while another holds it and not `wait`; EEXIST or EISDIR where something not a
    // plain file is under the name, a link among them; EAGAIN where, without waiting, its holders
    // removed it again and again) and nothing held. A file it made and could not lock is removed.
    int take(const std::string &path, const file_lock_options &options, step_failure &why);
    bool held() const { return fd_ >= 0; }
    const std::string &path() const { return path_; }
    // Lets the lock go, removing the file first where it was taken so. Nothing when none is held,
    // and nothing removed in a process forked from the one that took it.
    void release();

private:
    int fd_ = -1;
    int owner_ = 0;
    bool remove_ = false;
    std::string path_;
};

}  // namespace vxp
