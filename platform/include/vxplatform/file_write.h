#pragma once
// Putting a whole file, or a set of files, in place of what their names stand for: the one writer
// through which the engine, the editor, the class registry, the key store and the plug-ins write
// their files. Each file is written whole to a temporary file beside its target, checked to its
// close, and then goes in; a write that fails at any step, a full disk among them, leaves every
// old file as it was, nothing beside it, and says which file failed and why.
#include <sys/stat.h>

#include <functional>
#include <memory>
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

enum class guarding {
    // A user's file: under the save's lock (file_replace::prepare, which first settles and removes
    // what earlier saves of the targets left), each temporary file with its target's mode and owner
    // and synced, the old files kept aside until all are in (file_replace::replace), and a file put
    // in only where none was synced into its folder.
    user_file,
    // A file in a folder of the caller's own that nothing else writes in (the engine's scratch
    // folder, a save's own folder whose owner syncs its files and puts them in place): the temporary
    // file (mode 0600) is closed and renamed in (for only_new, linked), file by file, with no lock,
    // no sweep and no sync. Every step is still checked.
    own_folder,
    // The same, with each file synced before its rename (a save's journal, whose folder the caller
    // syncs).
    own_folder_synced,
    // A folder of the caller's own that nothing else reads until its owner puts its files in place
    // (and that its owner removes when the work fails): a file of a replace whose name nothing holds
    // is made straight under that name (mode 0666 less the umask), written and closed, and one that
    // fails at any step is removed again, so that the name is free; a name taken goes through a
    // temporary file and a rename as own_folder's, that file given the mode of a new file too (as
    // is one of only_new), so that every file put there has the mode of a new file. No lock, no
    // sweep, no sync; every step checked. The files of a set go in file by file, those written
    // straight removed again when a later one fails.
    own_folder_straight,
    // A side file a load places beside a user's files for later loads (a picture's cache, a JPEG's
    // BMP): the temporary file takes the mode and owner of the file it replaces (of a new file
    // where none) and is closed and renamed in (for only_new, linked), with no lock and no sweep
    // (the caller settles what earlier saves left in the folder, once for all its side files there:
    // file_replace::remove_leftovers) and no sync of the folder. Every step is still checked.
    side_file,
    // The same, with the file synced before it goes in: a side file a later load reads without
    // being able to tell a cut-short one.
    side_file_synced,
};

struct put_options {
    placing how = placing::replace;
    guarding guard = guarding::user_file;
    // The first target is a name the user gave: its temporary file lies beside the file it names
    // (links followed to the end; the link stays), and so do the other targets of a set that are
    // named beside it (file_replace::member_path). Else every target is a name in its folder.
    bool named = true;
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
// under their names), and the save's lock it holds is let go. A failure of its steps is also kept as the thread's last failed step (last_failed_step),
// for a caller that reports a larger task.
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

// While one lives on a thread, what the writer makes there straight under their names (guarding::
// own_folder_straight) is kept as each write left it: its identity and its final size and times,
// taken through the file's descriptor before its close. Those who record such files (a save's
// take-back, the journal of the set that puts them in place) then need not look each one up again
// by its path: a lit level's save makes thousands, and a look-up by a long path costs a third of a
// write. A file the writer removes again is forgotten; the record ends with the object. One made
// inside another hides it until it ends.
class VXP_API straight_files_seen {
public:
    straight_files_seen();
    ~straight_files_seen();
    straight_files_seen(const straight_files_seen &) = delete;
    straight_files_seen &operator=(const straight_files_seen &) = delete;

    struct record;  // the writer's

private:
    std::unique_ptr<record> record_;
    record *hidden_;  // the record of the one it hides
};

// The file `path` as the writer made it straight, under the thread's straight_files_seen (the path
// as it was given to the writer): true with `st`; false when none lives, or the writer made no such
// file under it (or removed it again). Whoever may have changed the file since looks it up itself.
VXP_API bool made_straight(const std::string &path, struct stat &st);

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
