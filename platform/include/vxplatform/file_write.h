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
#include "vxplatform/save_locks.h"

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
    // A user's file: under the locks of its save (vxplatform/save_locks.h), given to each step, which
    // hold the folder of every file; file_replace::prepare first settles and removes what earlier
    // saves of the targets left; each temporary file synced, the old files kept aside until all are
    // in (file_replace::replace), and a file put in only where none was synced into its folder.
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
};

// Where a put failed, for a caller with its own words for each: before any file was written (the
// save's locks, or what earlier saves left), making a temporary file (or giving it its target's
// mode), writing one (its bytes, its sync or its close), or putting the files in place.
enum class put_stage { prepare, create, write, place };

// Files written whole beside their targets, waiting to go in together. The temporary files of those
// it has not put in place nor handed on are removed when it ends (as are the files it wrote straight
// under their names). A user's files are written and put under the locks of their save, given to
// each step (own_folder files under none: `locks` is not looked at). A failure of its steps is
// also kept as the thread's last failed step (last_failed_step), for a caller that reports a
// larger task.
class VXP_API files_beside {
public:
    files_beside() = default;
    ~files_beside();
    files_beside(const files_beside &) = delete;
    files_beside &operator=(const files_beside &) = delete;

    // Writes each file to a temporary file beside its target, as `options` say (for user files,
    // after the prepare of the save of the first target; what earlier saves of any of the targets
    // left goes first). Only one write a waiting set; after prepare (below), any number, with the
    // prepare's options, each sweeping the folders of its files first. 0; or -1 with `why` (and
    // stage()) and no temporary file left: a user's file whose folder `locks` does not hold fails
    // so, naming the folder.
    int write(const std::vector<file_to_put> &files, const put_options &options, const save_locks &locks,
              file_replace::failure &why);
    // Temporary files written before (by another files_beside handed on, or by a writer of the
    // caller's own) that go in with these, after them (after a prepare, in the order of the
    // calls); they are this object's to put or remove.
    void add(std::vector<file_replace::piece> written);

    // The prepare alone (file_replace::prepare of `first_target` under `locks`, for a user's set
    // whose files are then written or added one by one, the first target's first): 0; or -1 with
    // `why`.
    int prepare(const std::string &first_target, const std::function<bool(std::string_view)> &is_target,
                const save_locks &locks, file_replace::failure &why);
    // One more file of a prepared set, written by the caller as a stream: its temporary file beside
    // `target` (named as write names a set's), open: its descriptor, with `opened`; or -1 with
    // `why`. finish syncs and closes it: true, or false with `why` (the set removes it).
    int open(const std::string &target, file_replace::piece &opened, file_replace::failure &why);
    bool finish(int fd, file_replace::failure &why);
    // Puts the files in place as the write's options say, under `locks` (those of the write, for a
    // user's files): 0; 1 where only_new found its name taken (the file there stays); or -1 with
    // `why` (and stage()) and every target as it was. No temporary file is left, however it ends.
    int put(const save_locks &locks, file_replace::failure &why);
    // Hands the files written to the caller (each target with its temporary file, which is now the
    // caller's to put in place or remove; a file written straight under its name is its own
    // temporary file), to go in with a set of the same save.
    std::vector<file_replace::piece> hand_on();
    // Gives the set up as its end does: the files it has not put in place go.
    void drop();
    // Where the last write or put failed.
    put_stage stage() const { return stage_; }

private:
    std::vector<file_replace::piece> pieces_, added_;
    std::vector<std::string> straight_;  // files written straight under their names, not yet put
    put_options options_;
    put_stage stage_ = put_stage::prepare;
    bool prepared_ = false;  // by prepare, till the put or the drop
    int failed(const file_replace::failure &why, put_stage stage);
};

// The locks of a save of the files alone: the first target's, and those of every target's folder
// (vxplatform/save_locks.h). Not taken yet.
VXP_API save_locks locks_of(const std::vector<file_to_put> &files, const put_options &options);

// Puts the files in place (files_beside's write, then its put) under `locks`: 0; 1 where only_new
// found its name taken; or -1 with `why` (`stage`, when given, says where) and every old file as it
// was.
VXP_API int put_files(const std::vector<file_to_put> &files, const put_options &options, const save_locks &locks,
                      file_replace::failure &why, put_stage *stage = nullptr);
// The same as a save of its own: a user's files under the locks of their save (locks_of), taken
// first, waiting at most save_lock_wait for another save that holds them (-1, stage prepare,
// naming what holds them, when it does not let go).
VXP_API int put_files(const std::vector<file_to_put> &files, const put_options &options, file_replace::failure &why,
                      put_stage *stage = nullptr);

// Puts `bytes` in place of the file `path` names (put_files, one user's file, as a save of its own
// or under `locks`). A file that may not be replaced (see replace_refusal) is refused. True; or
// false with `why` naming the file (`path` itself for a step on it or on its temporary file) and
// the error, which file_replace::failure_text words, and the old file byte for byte as it was.
VXP_API bool replace_file_with(const std::string &path, std::string_view bytes, file_replace::failure &why);
VXP_API bool replace_file_with(const std::string &path, std::string_view bytes, const save_locks &locks,
                               file_replace::failure &why);

}  // namespace vxp
