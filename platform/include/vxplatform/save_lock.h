#pragma once
// The lock of a running save. From its prepare to the end of its replace (vxplatform/
// file_replace.h) a save of a target holds an exclusive lock (flock) on a file of its own beside
// the file the target names, ".vxsave~name.lock", opened for writing (some network file systems
// lock only files open for writing). Another process's save or load of the same target settles a
// journal and removes temporary files only under that lock, taken without waiting: a save still
// running keeps its files, and the files of one killed (which let its lock go) are removed. The
// lock file goes when its save ends; one a killed save left goes with the next save or load that
// takes it. A lock file someone holds is never removed.
#include <string>
#include <utility>

#include "vxplatform/api.h"
#include "vxplatform/file_replace.h"

namespace vxp::file_replace {

// Takes the lock of a save of `first_target` for this process (the same lock again while this
// process holds it): 0, or -1 with `why` (step lock, the lock file: EWOULDBLOCK while another
// process's save holds it; the file system's reason when it refuses the lock or the file).
VXP_API int lock_save(const std::string &first_target, failure &why);
// Whether this process holds the lock of a save of `first_target`.
VXP_API bool holds_save_lock(const std::string &first_target);
// Ends this process's hold: the lock file is removed, then let go. Nothing when none is held.
VXP_API void unlock_save(const std::string &first_target);

// Ends this process's hold of the lock of a save of `first_target` when it goes out of scope:
// made by a writer right after its prepare, so that a save given up anywhere before its replace
// (which ends the hold itself) lets its lock go.
class save_hold {
public:
    explicit save_hold(std::string first_target) : first_target_(std::move(first_target)) {}
    ~save_hold() { unlock_save(first_target_); }
    save_hold(const save_hold &) = delete;
    save_hold &operator=(const save_hold &) = delete;

private:
    std::string first_target_;
};

}  // namespace vxp::file_replace
