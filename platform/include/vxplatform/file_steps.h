#pragma once
// The system calls through which the engine, the editor and the plug-ins write a user's files,
// each checked. Every step asks a hook first, so that a test can make any one of them fail as a
// full disk, a failing device or a refusing file system would, and see what the writer makes of it.
#include <cstddef>
#include <string>

#include "vxplatform/api.h"

namespace vxp {

enum class file_step { create, write, sync, close, chown, chmod, link, rename, remove, sync_folder, lock };

// The step's name, for test output ("rename").
VXP_API const char *file_step_name(file_step step);

// Asked before every step with the path the step works on: 0 lets the step run, an errno value
// makes it fail with that error without running, and `skip_sync` passes over a sync as done (the
// tests' many saves would spend their time waiting for the disk). NULL (the default) lets every
// step run.
using file_step_hook = int (*)(file_step step, const std::string &path, void *context);
constexpr int skip_sync = -1;
VXP_API void set_file_step_hook(file_step_hook hook, void *context);

// Each gives true (or a descriptor) on success; on failure errno says why. `path` names the file
// of a descriptor for the hook.

// mkstemp: the pattern's XXXXXX become the name of the new file (mode 0600); its descriptor or -1.
VXP_API int create_unique_file(std::string &pattern);
// The whole buffer, written again after a short write or an interruption.
VXP_API bool write_bytes(int fd, const void *bytes, std::size_t size, const std::string &path);
VXP_API bool sync_file(int fd, const std::string &path);
VXP_API bool close_file(int fd, const std::string &path);
// Gives the file the mode of `target` and its owner and group where the process may (changing
// them is allowed to be refused, a failed mode is not); a missing target gives the mode a new
// file would get (0666 less the umask). On failure `failed` says which step it was.
VXP_API bool take_mode_of(int fd, const std::string &target, const std::string &path, file_step &failed);
VXP_API bool link_file(const std::string &from, const std::string &to);
VXP_API bool rename_file(const std::string &from, const std::string &to);
VXP_API bool remove_file(const std::string &path);
// Makes the folder's entries (names made, renamed, removed) durable.
VXP_API bool sync_folder(const std::string &folder);
// Takes an exclusive lock (flock) on the open file without waiting: EWOULDBLOCK while another
// open of it holds one; another errno where the file system refuses locks (some network ones
// lock only files open for writing, and refuse the rest).
VXP_API bool lock_file(int fd, const std::string &path);

}  // namespace vxp
