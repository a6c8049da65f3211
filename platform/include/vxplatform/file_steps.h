#pragma once
// The system calls through which the engine, the editor and the plug-ins write a user's files,
// each checked. Every step asks a hook first, so that a test can make any one of them fail as a
// full disk, a failing device or a refusing file system would, and see what the writer makes of it.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vxplatform/api.h"

namespace vxp {

enum class file_step {
    create, write, sync, close, chown, chmod, link, rename, remove, sync_folder, lock,
    make_temporary_folder, make_folder, list_folder, real_path
};

// The step's name, for test output ("rename").
VXP_API const char *file_step_name(file_step step);

// What a failure means to the one who named the file, beyond the step and its reason: the words
// file_replace::failure_text tells it in.
enum class failure_words {
    step,                // "failed writing file F (reason)"
    journal_written,     // a step on a set's journal being written, F the set's first file
    save_running,        // F's lock held by another save
    being_saved,         // the lock of the folder F held by another save
    not_locked,          // a step of a save in the folder F, whose lock the save does not hold
    journal_elsewhere,   // a journal F made through another name of the file (a link)
    journal_unreadable,  // a journal F that cannot be read whole
    kept_name_folder,    // a folder F under a name the save keeps for its own files
    kept_name_other,     // a link or another file not plain F under such a name
    target_folder,       // a folder F where the save would put a file
    target_other,        // a link or another file not plain F there
    refused,             // F refused before any step (read-only, no permission): "F: reason"
};

// A step that failed: which, the path it was given and the errno; and what it means, where the
// one that failed knows it: the file as the user knows it ("" for `path` itself, as the steps
// below record it: a name a save made beside a file stands for that file) and the words.
struct step_failure {
    step_failure() = default;
    step_failure(file_step step, std::string path, int error, std::string file = std::string(),
                 failure_words words = failure_words::step)
        : step(step), path(std::move(path)), error(error), file(std::move(file)), words(words) {}

    file_step step = file_step::create;
    std::string path;
    int error = 0;
    std::string file;
    failure_words words = failure_words::step;
};

// The last of the steps below that failed on this thread (an empty path while none has since the
// last forget_failed_step). A caller whose larger task ran through these steps inside a library
// (the editor round the engine's save) clears it before the task and reads it after a failure, to
// say which file failed and why. A failure the step's own caller got round is kept too (a link
// refused by a file system without links, a lock a sweep found held), until the next one.
VXP_API step_failure last_failed_step();
VXP_API void forget_failed_step();
// Keeps `failure` as the last that failed on this thread: for a writer whose failure is said
// otherwise than by its last step (a lock that cannot be had, a file in the way), so that
// last_failed_step says what the writer said.
VXP_API void keep_failed_step(const step_failure &failure);

// Asked before every step with the path the step works on: 0 lets the step run, an errno value
// makes it fail with that error without running, and `skip_sync` passes over a sync as done (the
// tests' many saves would spend their time waiting for the disk). NULL (the default) lets every
// step run.
using file_step_hook = int (*)(file_step step, const std::string &path, void *context);
constexpr int skip_sync = -1;
VXP_API void set_file_step_hook(file_step_hook hook, void *context);
// The hook in place (NULL for none) and, through `context`, its context: a test that installs
// another for a while puts this one back after.
VXP_API file_step_hook installed_file_step_hook(void **context);

// Each gives true (or a descriptor) on success; on failure errno says why. `path` names the file
// of a descriptor for the hook.

// mkstemp: the pattern's XXXXXX become the name of the new file (mode 0600); its descriptor or -1.
VXP_API int create_unique_file(std::string &pattern);
// A new file under `path` itself, which nothing may hold (EEXIST where anything does, a link
// among them), mode 0666 less the umask (the mode of a new file); its descriptor or -1.
VXP_API int create_new_file(const std::string &path);
// The whole buffer, written again after a short write or an interruption.
VXP_API bool write_bytes(int fd, const void *bytes, std::size_t size, const std::string &path);
VXP_API bool sync_file(int fd, const std::string &path);
VXP_API bool close_file(int fd, const std::string &path);
// Gives the file the mode of `target` and its owner and group where the process may (changing
// them is allowed to be refused, a failed mode is not); a missing target gives the mode a new
// file would get (0666 less the umask; `new_mode` where the caller read it before, new_file_mode).
// On failure `failed` says which step it was.
VXP_API bool take_mode_of(int fd, const std::string &target, const std::string &path, file_step &failed,
                          int new_mode = -1);
// Gives the open file the mode `mode` (a chmod step).
VXP_API bool give_mode(int fd, int mode, const std::string &path);
VXP_API bool link_file(const std::string &from, const std::string &to);
VXP_API bool rename_file(const std::string &from, const std::string &to);
VXP_API bool remove_file(const std::string &path);
// Makes the folder's entries (names made, renamed, removed) durable.
VXP_API bool sync_folder(const std::string &folder);
// Makes the files, their folders' entries and `folder`'s durable with one sync of the file system
// `folder` lies on (all of them lie on it): the hook is asked of each file as for its sync
// (sync_file) and of each folder as for sync_folder, and the first it refuses fails the whole.
VXP_API bool sync_file_system(const std::string &folder, const std::vector<std::string> &files,
                              const std::vector<std::string> &folders);
// Takes a write lock of the open file (an open-file-description lock, F_OFD_SETLK with F_WRLCK:
// the open must be for writing, and the lock is of this open, not of the process), without
// waiting: EWOULDBLOCK while another open of it holds a lock; another errno where the file system
// refuses such locks.
VXP_API bool lock_file(int fd, const std::string &path);

// mkdtemp: the pattern's XXXXXX become the name of the new folder (mode 0700).
VXP_API bool make_temporary_folder(std::string &pattern);
// mkdir, mode 0777 less the umask.
VXP_API bool make_folder(const std::string &path);
// Removes an empty folder (a `remove` step).
VXP_API bool remove_folder(const std::string &path);

// An entry of a folder as it lies there: a link is told as a link, never as what it points to.
struct folder_entry {
    std::string name;
    bool is_folder = false;        // a folder itself, not a link to one
    bool links_to_folder = false;  // a symbolic link whose target is a folder
};
// The entries of a folder without "." and ".."; on failure `entries` is empty.
VXP_API bool list_folder(const std::string &folder, std::vector<folder_entry> &entries);
// The same listing for a caller that keeps names many at a time (a load's look-ups, a save's
// sweep): each entry's name and the kind the folder tells of it (a dirent d_type: DT_REG, DT_DIR,
// DT_LNK, ..., DT_UNKNOWN where it tells none), given to `each` in the folder's order, "." and ".."
// left out. Every listing of a folder the writers and the engine's look-ups make is this step.
// False (errno set) when the folder cannot be listed; `each` may have had some names by then.
VXP_API bool read_folder(const std::string &folder, const std::function<void(std::string_view name, unsigned char kind)> &each);
// The path with its links and dots resolved (realpath), or "" (errno set) when it cannot be.
VXP_API std::string real_path(const std::string &path);

}  // namespace vxp
