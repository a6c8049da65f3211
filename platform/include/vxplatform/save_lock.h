#pragma once
// The lock of a running save. From its prepare to the end of its replace (vxplatform/
// file_replace.h) a save of a target holds an exclusive lock (flock) on a file of its own beside
// the file the target names, ".vxsave~name.lock", opened for writing (some network file systems
// lock only files open for writing). Another process's save or load of the same target settles a
// journal and removes temporary files only under that lock, taken without waiting: a save still
// running keeps its files, and the files of one killed (which let its lock go) are removed. The
// lock file goes when its save ends; one a killed save left goes with the next save or load that
// takes it. A lock file someone holds is never removed.
#include <cstddef>
#include <string>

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

// The number of save locks this process holds, and the end of every hold taken after that
// number: around writers that may give a save up between its prepare and its replace (and so
// never end its hold), so that what they took is let go when they return. (A failed step of the
// platform's on a save's own temporary file ends that save's hold at once.)
VXP_API std::size_t save_locks_held();
VXP_API void unlock_saves_after(std::size_t held);

// The end, when it goes out of scope, of every hold taken while it lived.
class save_locks_scope {
public:
    save_locks_scope() : held_(save_locks_held()) {}
    ~save_locks_scope() { unlock_saves_after(held_); }
    save_locks_scope(const save_locks_scope &) = delete;
    save_locks_scope &operator=(const save_locks_scope &) = delete;

private:
    std::size_t held_;
};

}  // namespace vxp::file_replace
