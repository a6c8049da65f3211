#pragma once
// The lock of a running save. From its prepare to its end (vxplatform/file_replace.h) a save of a
// target holds an exclusive lock (flock) on a file of its own beside the file the target names,
// ".vxsave~name.lock", opened for writing (some network file systems lock only files open for
// writing). Another save of the same target, in this process or another, is refused while it is
// held; another process's load settles a journal and removes temporary files only under that
// lock, taken without waiting: a save still running keeps its files, and the files of one killed
// (which let its lock go) are removed. The lock file goes when its save ends; one a killed save
// left goes with the next save or load that takes it. A lock file someone holds is never removed.
#include <string>

#include "vxplatform/api.h"
#include "vxplatform/file_steps.h"

namespace vxp::file_replace {

class save_lock;
// Takes the lock of a save of `first_target` into `lock` (which lets go what it held before): 0, or
// -1 with `why` (step lock, the lock file: EWOULDBLOCK while another save of the target holds it, in
// this process or another; the file system's reason when it refuses the lock or the file) and
// `lock` holding nothing.
VXP_API int lock_save(const std::string &first_target, save_lock &lock, step_failure &why);

// The hold of a save's lock, owned by the save: its end (or release) removes the lock file and
// lets the lock go. One that holds nothing is the empty one a save begins with.
class VXP_API save_lock {
public:
    save_lock() = default;
    ~save_lock();
    save_lock(save_lock &&other) noexcept;
    save_lock &operator=(save_lock &&other) noexcept;
    save_lock(const save_lock &) = delete;
    save_lock &operator=(const save_lock &) = delete;

    bool held() const { return fd_ >= 0; }
    // Whether it holds the lock of a save of `first_target`.
    bool guards(const std::string &first_target) const;
    // The lock file held ("" when none).
    const std::string &file() const { return file_; }
    // Ends the hold: the lock file is removed, then let go. Nothing when none is held.
    void release();

private:
    friend int lock_save(const std::string &first_target, save_lock &lock, step_failure &why);
    int fd_ = -1;
    int owner_ = 0;  // the process that took it (a child forked meanwhile lets go of nothing)
    std::string file_;
};

}  // namespace vxp::file_replace
