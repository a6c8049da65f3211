#pragma once
// The rules every writer of a user's file keeps, the engine's, the editor's and the plug-ins':
// which file a name the user gave stands for, when such a file may be replaced, and what mode
// and owner the file put in its place takes.
#include <string>

#include "vxplatform/api.h"

namespace vxp {

// The file a path the user named stands for: the path, or the file its chain of symbolic links
// ends at (which need not exist). A save writes that file, and the link stays. Only the name the
// user gave is followed so: the other files of a save (the members of a set, its aside copies and
// journal, the pictures) are names in their folder, never followed.
VXP_API std::string file_named_by(const std::string &path);

// 0 when a save may replace the file: it is missing, or writable by this process and not marked
// read-only for all (a privileged process honours the mark too); else the errno to report
// (EISDIR for a folder, EACCES for a read-only file).
VXP_API int replace_refusal(const std::string &file);

// Something under a name a save would replace or remove that is not a plain file (a link, a
// folder, a pipe), looked at as it is, never followed: never the save's to change. 0, or the errno
// a save that meets it reports (EISDIR for a folder, EEXIST for the rest).
VXP_API int in_the_way(const std::string &path);

// The steps of `take_mode_of`, each of which a caller may refuse (as a test does, to see a failure).
enum class mode_step { chown, chmod };
// 0 lets the step run; an errno value makes it fail with that error.
using mode_step_check = int (*)(mode_step step, void *context);

// Gives the open file `fd` the mode of the file `replaced` and its owner and group where this
// process may (a refused change of owner is no failure; the group alone may still be ours to
// keep); with no file there, the mode a new file gets (0666 less the umask). `replaced` is the
// file the caller's checks looked at (for a name the user gave, what file_named_by found): it is
// looked at as it is, never through a link, so that a link planted there since the check gives
// nothing of the file it points at; anything there but a plain file fails (in_the_way's errno).
// 0, or the errno of the step that failed (`failed` says which). `new_mode`, where the caller read
// it before (new_file_mode, once for many files), is the mode a new file gets.
VXP_API int take_mode_of(int fd, const std::string &replaced, mode_step &failed, mode_step_check check = nullptr,
                         void *context = nullptr, int new_mode = -1);

// The mode a new file gets now: 0666 less the process's umask.
VXP_API int new_file_mode();

}  // namespace vxp
