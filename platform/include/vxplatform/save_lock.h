#pragma once
// The lock of a running save. From its prepare to its end (vxplatform/file_replace.h) a save of a
// target holds an exclusive lock (flock) on a file of its own beside the file the target names,
// ".vxsave~name.lock", opened for writing (some network file systems lock only files open for
// writing). Another save of the same target, in this process or another, is refused while it is
// held; another process's load settles a journal and removes temporary files only under that
// lock, taken without waiting: a save still running keeps its files, and the files of one killed
// (which let its lock go) are removed. The lock file goes when its save ends; one a killed save
// left goes with the next save or load that takes it. A lock file someone holds is never removed.
//
// Beside it a save holds the lock of every folder it puts files into (flock on the folder itself:
// no file is made for it), from its first write until its files are in or taken back, so that two
// saves of different files into one folder never meet: the names a save makes beside a file (its
// temporary files, its aside copies) are the same for every save of that file, and the files of a
// set or of a .jbm pair handed on to the save of its world are not all under the lock of its
// first file. A sweep of leftovers and a settle act in a folder only while they hold its lock, so
// never on a running save's files. A second save into a folder that a save in another process
// holds waits until that save ends (see save_lock::hold_folder); within one process the saves
// share the hold of a folder (they run one at a time: the engine's save of a world holds the
// folder of its pictures while it writes them one by one). A file system that locks no folders
// (some network ones) leaves the saves to the locks of their files, as before.
#include <string>
#include <utility>
#include <vector>

#include "vxplatform/api.h"
#include "vxplatform/file_lock.h"
#include "vxplatform/file_steps.h"

namespace vxp::file_replace {

class save_lock;
// Takes the lock of a save of `first_target` into `lock` (which lets go what it held before): 0, or
// -1 with `why` (step lock, the lock file: EWOULDBLOCK while another save of the target holds it, in
// this process or another; the file system's reason when it refuses the lock or the file) and
// `lock` holding nothing. With `wait` it waits for that other save's end instead (a writer whose
// callers queue up for the file, as the editor's settings do).
VXP_API int lock_save(const std::string &first_target, save_lock &lock, step_failure &why, bool wait = false);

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

    bool held() const { return file_.held(); }
    // Whether it holds the lock of a save of `first_target`.
    bool guards(const std::string &first_target) const;
    // The lock file held ("" when none).
    const std::string &file() const { return file_.path(); }
    // Ends the hold: the lock file is removed, then let go, and so are the folders held. Nothing
    // when none is held.
    void release();

    // Holds the lock of `folder` too (the folder of a file the save puts in place; `file` names
    // that file in a failure): 0 when held (or when the file system locks no folders, or there is
    // no such folder: one goes in whole under the lock of the folder it goes into), or -1 with
    // `why` and nothing more held. While a save in another process holds it, `wait` waits for that
    // save's end; taken out of path order (a folder sorting before one this process holds) the wait
    // is bounded, since the other save may be waiting for this one's folder; the failure then, and
    // any without `wait`, is EWOULDBLOCK, "another save of <file> is running".
    int hold_folder(const std::string &folder, bool wait, const std::string &file, step_failure &why);
    // Takes over the folders `other` holds (`other` keeps the lock of its file): a save that hands
    // its written files on hands their folders' locks on with them.
    void take_folders_of(save_lock &other);
    bool holds_folders() const { return !folders_.empty(); }
    // Lets the folders go and keeps the lock of the file (a lock lent to a writer comes back so).
    void release_folders();

private:
    friend int lock_save(const std::string &first_target, save_lock &lock, step_failure &why, bool wait);
    file_lock file_;  // (a child forked meanwhile removes nothing)
    std::vector<std::pair<unsigned long long, unsigned long long>> folders_;  // device and inode
};

}  // namespace vxp::file_replace
