#pragma once
// The locks of a save, one value. A save knows before it writes anything which file it saves and
// which folders it puts files into (its file's, its pictures', a `bitmaps` that is a link); it
// makes this value of them at its start, takes it (all or none) and hands it to every step that
// sweeps, settles, writes, replaces or takes back (vxplatform/file_replace.h, file_write.h), until
// its files are in or taken back. No step takes a lock of its own: a step in a folder outside the
// value fails, naming the folder. A save within a save (the engine's save of a world writing its
// pictures) works under the value it was given.
//
// The locks are file locks (vxplatform/file_lock.h), which only the user's own programs can take:
//   .vxsave~<name>.lock   beside the file the save's file names (links followed), for the save of
//                         that file: another save of it is refused, and a sweep leaves the files of
//                         a save whose lock is held (a recording that lets its folders go keeps its
//                         temporary file so)
//   .vxsave~.lock         in each folder, for every save that puts files into the folder, sweeps
//                         or settles there: two saves into one folder, of this process or of two,
//                         never mix
// taken in one order, by the device and inode of their folders (a file's before its folder's), so
// that two saves never wait for each other in a circle. A save waits for a lock another holds at
// most until its deadline (save_lock_wait after it began), then fails naming what holds it: "<folder>
// is being saved by another program", or "another save of <file> is running". A lock file another
// account owns is held by that account's program. A folder missing when the save begins is made
// by it under the lock of its parent (which the value holds too); one made meanwhile by another
// makes the take begin again. A folder this process may not write holds nothing of the save: it
// is held without a lock (the save fails there by itself, should it try to write). Each lock file
// goes when its lock is let go.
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
    // puts files into `folders`: its file's lock and those of its file's folder (as given and as
    // the file it names) and of `folders`, and of the folders a journal of an interrupted save of
    // it names. Nothing is taken yet.
    save_locks(std::string file, std::vector<std::string> folders);
    ~save_locks();
    save_locks(save_locks &&other) noexcept = default;
    save_locks &operator=(save_locks &&other) noexcept;
    save_locks(const save_locks &) = delete;
    save_locks &operator=(const save_locks &) = delete;

    // Takes, in their order, the locks it does not hold, each waited for until `until` (a time
    // past tries each once): 0 when all are held. -1 with `why` EWOULDBLOCK when one is held by
    // another past `until` (`why` names it: "<folder> is being saved by another program", or
    // "another save of <file> is running"), those taken before it kept, so that a caller may try
    // again; -1 with another reason (step lock, the file or folder and the system's: a folder that
    // cannot be reached, a file system that takes no lock) and nothing held.
    int take(clock::time_point until, step_failure &why);
    // Takes them, waiting at most save_lock_wait: 0, or -1 with `why` and nothing held.
    int take(step_failure &why);
    // Whether all are held (none of a value that holds nothing).
    bool held() const { return taken_ && !entries_.empty(); }
    // The save's file as given, and the lock file of its save ("" for none).
    const std::string &file() const { return file_; }
    const std::string &file_lock_path() const;
    // 0 when `folder` is one whose lock it holds (or one it was to make, or none there); else -1
    // with `why` naming the folder (a step of the save outside its locks).
    int covers(const std::string &folder, step_failure &why) const;
    // The save made `folder`, one that was not there when it took its locks (made under its
    // parent's lock): its own lock is taken now, so that a load that looks in it leaves the save's
    // files there alone; only such a load's sweep, which never waits, can hold it meanwhile. 0, or
    // -1 with `why` (the folder then stays held by its parent's lock alone).
    int made_folder(const std::string &folder, step_failure &why);
    // The save takes back a folder it made: the folder's own lock goes first (its lock file would
    // keep it from being removed), and its parent's holds it till it is gone.
    void unmake_folder(const std::string &folder);
    // Lets the folders' locks go, keeping its file's (a recording whose one file is written over a
    // long time, while other saves may write into its folder): take takes them again.
    void release_folders();
    // Lets everything go (as its end does).
    void release();

private:
    struct entry {
        std::string folder;  // as given, with "." for the current one
        unsigned long long device = 0, inode = 0;
        bool of_file = false;   // the lock of the file's save, beside it: taken before its folder's
        bool unlocked = false;  // a folder this process may not write: held without a lock
        bool made = false;      // a folder the save made (made_folder)
        file_lock lock;
    };
    int know(step_failure &why);
    bool holds(const entry &e) const { return e.unlocked || e.lock.held(); }
    std::string file_, resolved_;
    std::vector<std::string> asked_;     // the folders asked for
    std::vector<entry> entries_;          // in the order taken, once known
    std::vector<std::string> to_make_;    // folders not there when known
    mutable std::vector<std::string> seen_;  // paths known to be of a folder it holds
    bool known_ = false, taken_ = false;
};

}  // namespace vxp
