#pragma once
// Putting new files in the place of old ones: a save that fails leaves the old files whole, and
// one killed at any moment leaves, once the next save or load of the same target has looked, the
// old files or the new ones, never a mix.
//
// A save writes each new file to a temporary file beside its target. The names it makes beside a
// target `name` all begin with ".vxsave~name.":
//   .vxsave~name.new-XXXXXX       a new version being written
//   .vxsave~name.old              the old version, kept aside while the new one goes in
//   .vxsave~name.journal          of a set of files (named after its first file): the list of the
//                                 set and of which files it had before, there while its renames run
//   .vxsave~name.journal-XXXXXX   the journal being written
//   .vxsave~name.lock             held by the save while it runs (vxplatform/save_locks.h)
// A name too long for these to fit the system's limit of a name (255 bytes) is cut short in them,
// at a whole character, and followed by "~" and a digest of the whole name.
// A journal found means that the renames of a set were interrupted: the aside copies are put back
// (and the files the set did not have before removed), so the old set is whole again. The journal
// records each new file's inode, size and modification time, and only a file that still has them
// is replaced or removed: one another writer put there since stays (a journal without them, of an
// earlier version, replaces and removes nothing). Without a journal the leftovers are of a save
// that failed or finished, and are removed; but an aside copy goes only beside a whole target:
// where the file system makes no hard links the old file is renamed aside, and a save killed or
// failed before its new file went in leaves it the last copy, which is put back. A journal that cannot be read whole (cut short, or
// damaged) says nothing sure: the settle keeps it and every aside copy, and fails (EBADMSG), so
// that no save goes on over the old set. Every step below acts under the locks of a save (a
// save_locks, vxplatform/save_locks.h), given to it, and only in the folders they hold: a settle
// and a sweep of leftovers never run while a save of the set or another save into those folders
// runs.
//
// A set's files in its first file's folder, the given name's (for a link) or one plain subfolder
// of either ("bitmaps/") its journal names relative to that folder; any other by its whole path
// and its folder's identity, acted on only while that path leads to that folder (save_journal.h).
// A journal whose files lie beside a name is settled only through that same name's folder
// (else it stays, and the settle fails with EXDEV).
//
// Only plain files are the save's own. Every name is looked at in its folder as it is: a link, a
// folder or a pipe under the name of a member, an aside copy or a journal is never followed,
// removed nor replaced. Under an aside or journal name it stops every save of its target (the
// failure names it, with EISDIR for a folder, EEXIST for the rest) until it is removed; under a
// member's name it fails the save that would replace it (step rename, the same errors).
//
// The one name followed through links is the one the user gave (the first target of a set): it
// stays a link, the new file goes in place of the file it names (links followed to the end), and
// the set's other members, its temporary files, aside copies, journal and lock lie beside that file.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vxplatform/api.h"
#include "vxplatform/file_steps.h"
#include "vxplatform/save_locks.h"

namespace vxp::file_replace {

struct piece {
    std::string target, temporary;
    enum class kind {
        file,       // a file, renamed in
        folder,     // a whole folder, renamed in where nothing has its name (a subfolder of the
                    // folder of the first target, as given or as the file it names); its files
                    // follow it in the set as `in_folder` pieces
        in_folder,  // a file inside the `folder` piece before it, which goes in with that folder
    } what = kind::file;
};

// What failed, for the caller's report.
using failure = step_failure;

// The failure as one sentence for the user, naming the file and giving the reason in the system's
// words ("failed writing file /w/w.wld (No space left on device)"): a temporary file is named by
// the file it was to become, and what stops every save of a file (a journal that cannot be read, a
// link, a folder or a pipe in the way) says so; a file refused before any step (a rename refused
// with EACCES, EPERM or EROFS) is "<file>: <reason>". No line end.
VXP_API std::string failure_text(const failure &why);

// The file a target the user named stands for: the target, or the file its chain of symbolic
// links ends at (which need not exist).
VXP_API std::string resolved_target(const std::string &target);
// Where the member `member` of the set whose first target is `first_target` lies: a member named
// beside the first target lies beside the file the first target names (another stays as given).
VXP_API std::string member_path(const std::string &first_target, const std::string &member);
// The pattern (its XXXXXX for mkstemp) of a temporary file beside `target`: a file made by it and
// left behind is removed by the next save of the target.
VXP_API std::string temporary_pattern(const std::string &target);
// The journal of a set whose first file is `first_file` (the file itself, as file_named_by gives it
// for a name the user gave, never a link to it): it lies beside that file.
VXP_API std::string journal_of(const std::string &first_file);
// A new temporary file beside `target` with the target's mode (and owner where allowed), or with
// the mode of a new file where `new_mode`: its descriptor, or -1 (`why` says what failed; nothing
// is left behind). A `named` target is one the user named, and the temporary lies beside the file
// it names, for a link; another is a name in its folder. It is made by `pattern` (XXXXXX at its
// end) where one is given, else by temporary_pattern of that file.
VXP_API int open_temporary(const std::string &target, std::string &temporary, failure &why, bool named = true,
                           const std::string &pattern = std::string(), bool new_mode = false);
// Syncs and closes a temporary file written whole; false (with `why`) when either fails. The
// descriptor is closed in every case.
VXP_API bool finish_temporary(int fd, const std::string &temporary, failure &why);

// Puts every piece's temporary file in the place of its target (the first one as the user named
// it, the others as names in their folders: see member_path), each old target kept aside until
// all are in and the folders are synced. A folder piece goes in with one rename for all its files
// (the set's journal names each of them, so that a settle takes them out again, and then the
// folder, when it is empty). A temporary file goes in by a rename: it lies on the
// file system of its target. 0; or -1 with every old target back in place (as far as the file
// system lets: what it refuses is put back by the next settle) and no temporary file left. Under
// `locks`, the save's, which hold every folder the pieces go into (-1 naming the first that is
// not, nothing renamed).
VXP_API int replace(const std::vector<piece> &pieces, const save_locks &locks, failure &why);

// As a load of the set whose first target is `first_target` does: when no save of it or into its
// folders runs (their locks can be taken without waiting), undoes the renames of an interrupted
// replacement when its journal is there, and removes what killed or failed saves of the set (the
// names sharing the stem of the name given or of the file it names) left. 0 (nothing to undo,
// undone, or a save of it is running); -1 when a step failed or the journal cannot be read
// (EBADMSG: it stays, with every aside copy). Where no lock can be had (a folder this process
// cannot write) only a journal is settled, as far as the folder lets.
VXP_API int settle_interrupted(const std::string &first_target, failure &why);
// The same under `locks`, a save's that guards the set (a writer of a kept file settling it before
// its read).
VXP_API int settle_interrupted(const std::string &first_target, const save_locks &locks, failure &why);
// Removes every temporary file, aside copy, journal and lock file in `folder` left by saves of the
// targets whose file names `is_target` accepts, except those of a target whose save is running
// (it holds its lock), under `locks`, which hold the folder: 0, or -1 naming the folder when they
// do not.
VXP_API int remove_leftovers(const std::string &folder, const std::function<bool(std::string_view)> &is_target,
                             const save_locks &locks, failure &why);
// Before a new save of one target (or of a set given by its first target and the names of all its
// members), under `locks`, the save's, which hold its file's folders: settles an interrupted
// replacement and removes what earlier saves left. 0; or -1 when a folder is not held, the
// interrupted one cannot be settled or a folder takes an aside or journal name (the save must not
// go on over it).
VXP_API int prepare(const std::string &first_target, const std::function<bool(std::string_view)> &is_target,
                    const save_locks &locks, failure &why);

// The folder part of a path ("" for a bare name), and the file name part.
VXP_API std::string folder_of(const std::string &path);
VXP_API std::string name_of(const std::string &path);

}  // namespace vxp::file_replace
