#pragma once
// Putting a whole file, or a set of files, in place of what their names stand for: the one writer
// through which the engine, the editor, the class registry, the key store and the plug-ins write
// their files. Each file is written whole to a temporary file beside its target, checked to its
// close, and then goes in; a write that fails at any step, a full disk among them, leaves every
// old file as it was, nothing beside it, and says which file failed and why.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vxplatform/api.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/save_lock.h"

namespace vxp {

// Writes a file's new bytes into the open temporary file `fd` (named `temporary`): 0, or the errno.
using file_writer = std::function<int(int fd, const std::string &temporary)>;

// A writer of the bytes of the file `from` (the file its name stands for, not a link at its end,
// which fails with ELOOP): 0, or the errno of the read or the write that failed.
VXP_API file_writer copy_of(const std::string &from);

// One file of a put: where it goes, and how its bytes are written.
struct file_to_put {
    std::string target;
    file_writer write;
};

enum class placing {
    replace,   // in place of what each name holds, the files together as one set, or none of them
    only_new,  // one file, only under a name nothing holds (nor was given meanwhile): what is there stays
};

// In both modes a temporary file takes the mode and owner of the file it replaces, else the mode
// of a new file (0666 less the umask), and goes in by a rename; for only_new by a link, which
// refuses a name taken meanwhile, or where the file system makes no links by a rename while the
// name is still free.
enum class guarding {
    // A user's file: under the save's lock (file_replace::prepare, which first settles and removes
    // what earlier saves of the targets left), each temporary file synced, the old files kept aside
    // until all are in (file_replace::replace), and a file put in only where none was synced into
    // its folder.
    user_file,
    // A file of a folder of the caller's own (the engine's scratch folder, a save's own folder), or
    // a side file a load places beside the user's files, whose leftovers the caller settles
    // (file_replace::remove_leftovers): the files go in file by file, with no lock, no sweep and
    // no sync of the folder. Every step is still checked.
    own_folder,
};

struct put_options {
    placing how = placing::replace;
    guarding guard = guarding::user_file;
    // The first target is a name the user gave: its temporary file lies beside the file it names
    // (links followed to the end; the link stays), and so do the other targets of a set that are
    // named beside it (file_replace::member_path). Else every target is a name in its folder.
    // (A user's file's alone.)
    bool named = true;
    // own_folder: each file synced before it goes in (a save's journal, whose folder the caller
    // syncs; a side file a later load reads without being able to tell a cut-short one).
    bool sync_each = false;
    // own_folder, for a folder nothing reads until its owner puts its files in place (and that its
    // owner removes when the work fails): a file of a replace whose name nothing holds is made
    // straight under that name, written and closed, and one that fails at any step is removed
    // again, so that the name is free; the files of a set written straight go again when a later
    // one fails. Every file put there, straight or through a temporary file, has the mode of a new
    // file. Never for a file another load may read meanwhile (a side file): it would see it half
    // written.
    bool straight = false;
    // For one file: the pattern (XXXXXX at its end) of its temporary file, where it is not
    // file_replace::temporary_pattern of the target (a journal's, which its readers know by name).
    std::string temporary;
    // The save's lock of the first target (a user's file), taken by the caller (lock_save) and
    // lent for the put: the writer takes none of its own and gives it back holding the same.
    file_replace::save_lock *held = nullptr;
};

// Where a put failed, for a caller with its own words for each: before any file was written (the
// save's lock, or what earlier saves left), making a temporary file (or giving it its target's
// mode), writing one (its bytes, its sync or its close), or putting the files in place.
enum class put_stage { prepare, create, write, place };

// Files written whole beside their targets, waiting to go in together. The temporary files of those
// it has not put in place nor handed on are removed when it ends (as are the files it wrote straight
// under their names), and the save's lock it holds is let go. A failure of its steps is also kept
// as the thread's last failed step (last_failed_step), for a caller that reports a larger task.
class VXP_API files_beside {
public:
    files_beside() = default;
    ~files_beside();
    files_beside(const files_beside &) = delete;
    files_beside &operator=(const files_beside &) = delete;

    // Writes each file to a temporary file beside its target, as `options` say (for user files,
    // after the prepare of the save of the first target, whose lock it then holds until the files
    // go in or it ends; what earlier saves of any of the targets left goes first). Only one write
    // a waiting set; after prepare (below), any number, with the prepare's options, each holding
    // and sweeping the folders of its files first. 0; or -1 with `why` (and stage()), no
    // temporary file left and no lock held.
    int write(const std::vector<file_to_put> &files, const put_options &options, file_replace::failure &why);
    // Temporary files written before (by another files_beside handed on, or by a writer of the
    // caller's own) that go in with these, after them (after a prepare, in the order of the
    // calls); they are this object's to put or remove.
    void add(std::vector<file_replace::piece> written);

    // The prepare alone (file_replace::prepare of `first_target`, for a user's set whose files are
    // then written or added one by one, the first target's first): 0; or -1 with `why`.
    int prepare(const std::string &first_target, const std::function<bool(std::string_view)> &is_target,
                file_replace::failure &why);
    // Lets the locks of the prepared set's folders go, for a set whose one file is written over a
    // long time (a recording): the lock of the first target stays (it keeps the temporary file
    // from a sweep), and the put takes the folders' locks again.
    void let_folders_go() { lock_.release_folders(); }
    // One more file of a prepared set, written by the caller as a stream: its temporary file beside
    // `target` (named as write names a set's), open: its descriptor, with `opened`; or -1 with
    // `why`. finish syncs and closes it: true, or false with `why` (the set removes it).
    int open(const std::string &target, file_replace::piece &opened, file_replace::failure &why);
    bool finish(int fd, file_replace::failure &why);
    // Puts the files in place as the write's options say: 0; 1 where only_new found its name taken
    // (the file there stays); or -1 with `why` (and stage()) and every target as it was. No
    // temporary file is left, and the lock is let go, however it ends.
    int put(file_replace::failure &why);
    // Hands the files written to the caller (each target with its temporary file, which is now the
    // caller's to put in place or remove; a file written straight under its name is its own
    // temporary file) and lets the lock of the first target go. The locks of their folders go into
    // `folders`, which the caller holds until the files are in or removed: a save into one of
    // those folders waits for it meanwhile, and sweeps none of them.
    std::vector<file_replace::piece> hand_on(file_replace::save_lock &folders);
    // Gives the set up as its end does: the files it has not put in place go, and so does the lock.
    void drop();
    // Where the last write or put failed.
    put_stage stage() const { return stage_; }

private:
    std::vector<file_replace::piece> pieces_, added_;
    std::vector<std::string> straight_;  // files written straight under their names, not yet put
    put_options options_;
    file_replace::save_lock lock_;  // the save's lock of the first target, from the write to the put
    put_stage stage_ = put_stage::prepare;
    bool prepared_ = false;  // by prepare, till the lock goes
    int failed(const file_replace::failure &why, put_stage stage);
    void let_go();
};

// Puts the files in place (files_beside's write, then its put): 0; 1 where only_new found its name
// taken; or -1 with `why` (`stage`, when given, says where) and every old file as it was.
VXP_API int put_files(const std::vector<file_to_put> &files, const put_options &options, file_replace::failure &why,
                      put_stage *stage = nullptr);

// Puts `bytes` in place of the file `path` names (put_files, one user's file). A file that may not
// be replaced (see replace_refusal) is refused. True; or false with `why` naming the file (`path`
// itself for a step on it or on its temporary file) and the error, which file_replace::failure_text
// words, and the old file byte for byte as it was.
VXP_API bool replace_file_with(const std::string &path, std::string_view bytes, file_replace::failure &why,
                               file_replace::save_lock *held = nullptr);

}  // namespace vxp
