#pragma once
// The locks of a save, one value. A save knows before it writes anything which file it saves and
// which folders it puts files into (its file's, its pictures', where a link of them leads); it
// makes this value of them at its start, takes it (all or none) and hands it to every step that
// sweeps, settles, writes, replaces or takes back (vxplatform/file_replace.h, file_write.h) until
// its files are in or taken back. No step takes a lock of its own: a step in a folder outside the
// value fails, naming the folder; a save within a save (the engine's save of a world writing its
// pictures) works under the value it was given.
//
// The locks are file locks (vxplatform/file_lock.h), which only the user's own programs can take:
// `.vxsave~<name>.lock` beside the file the save's file names, for the save of that file (a sweep
// leaves the files of a save whose lock is held), and `.vxsave~.lock` in each folder, for every save
// that writes, sweeps or settles there, of this process or another. They are taken in one order, by
// the device and inode of their folders (a file's before its folder's), so that two saves never
// wait for each other in a circle; a save waits for one another holds at most until its deadline,
// then fails naming what holds it: "<folder> is being saved by another program", or "another save of
// <file> is running". A folder not there when the save begins is made by it under its parent's lock
// (one made meanwhile by another makes the take begin again); a folder this process may not write is
// held without a lock (the save fails there by itself, should it write). Each lock file goes when
// its lock is let go.
#include <chrono>
#include <string>
#include <vector>

#include "vxplatform/api.h"
#include "vxplatform/file_lock.h"
#include "vxplatform/file_steps.h"

namespace vxp {

// The longest a save waits for locks another save holds.
constexpr std::chrono::seconds save_lock_wait{5};

class VXP_API save_locks {
public:
    using clock = std::chrono::steady_clock;

    // Holds nothing.
    save_locks() = default;
    // The locks of a save of `file` (a name the user gave; "" for a save of folders alone) that
    // writes into `folders`: its file's and those of its file's folder (as given and as the file it
    // names), of `folders` and of those a journal of an interrupted save of it names. Not taken yet.
    save_locks(std::string file, std::vector<std::string> folders);
    ~save_locks();
    save_locks(save_locks &&other) noexcept = default;
    save_locks &operator=(save_locks &&other) noexcept = default;

    // Takes, in their order, those it does not hold, each waited for until `until` (a time past
    // tries each once): 0 when all are held. -1 with `why` EWOULDBLOCK when one is held by another
    // then (`why` names it, as above), those taken before it kept, so that a caller may try again;
    // -1 with another reason (a folder that cannot be reached, a file system that takes no lock)
    // and nothing held.
    int take(clock::time_point until, step_failure &why);
    // Takes them, waiting at most save_lock_wait: 0, or -1 with `why` and nothing held.
    int take(step_failure &why);
    // Whether all are held.
    bool held() const { return taken_ && !entries_.empty(); }
    // The lock file of the save's file ("" for none).
    const std::string &file_lock_path() const;
    // 0 when `folder` is one it holds (or one it was to make, or none there); else -1 with `why`
    // naming the folder.
    int covers(const std::string &folder, step_failure &why) const;
    // The save made `folder`, one that was not there: its lock is taken now, so that a load that
    // looks in it leaves the save's files alone (only such a load, which never waits, can hold it
    // meanwhile). 0, or -1 with `why` (it stays held by its parent's lock alone). Before the save
    // takes the folder back, unmake_folder lets its lock go (its lock file would keep it there).
    int made_folder(const std::string &folder, step_failure &why);
    void unmake_folder(const std::string &folder);
    // Lets the folders' locks go and keeps its file's (a recording written over a long time, while
    // other saves may write into its folder): take takes them again.
    void release_folders();
    // Lets everything go, as its end does.
    void release();

private:
    struct entry {
        std::string folder;  // as given, "." for the current one
        unsigned long long device = 0, inode = 0;
        bool of_file = false;   // the lock of the file's save, beside it
        bool unlocked = false;  // a folder this process may not write: held without a lock
        bool made = false;      // made by the save (made_folder)
        file_lock lock;
    };
    int know(step_failure &why);
    std::string file_, resolved_;
    std::vector<std::string> asked_;
    std::vector<entry> entries_;          // in the order taken, once known
    std::vector<std::string> to_make_;    // folders not there when known
    mutable std::vector<std::string> seen_;  // paths known to be of a folder it holds
    bool known_ = false, taken_ = false;
};

}  // namespace vxp
