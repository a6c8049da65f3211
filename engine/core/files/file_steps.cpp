#include "core/files/file_steps.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

file_step_hook step_hook = nullptr;
void *step_hook_context = nullptr;

// False (with errno set) when the hook refuses the step.
bool allowed(file_step step, const std::string &path) {
    if (!step_hook) return true;
    const int error = step_hook(step, path, step_hook_context);
    if (error == 0 || error == skip_sync) return true;
    errno = error;
    return false;
}

// Whether a sync is to run: the hook may refuse it (false, errno set) or pass over it.
bool sync_runs(file_step step, const std::string &path, bool &refused) {
    refused = false;
    if (!step_hook) return true;
    const int answer = step_hook(step, path, step_hook_context);
    if (answer == 0) return true;
    if (answer != skip_sync) {
        errno = answer;
        refused = true;
    }
    return false;
}

// The process's umask, read without changing it where the system tells it (changing it for a
// moment would give files made meanwhile by other threads the wrong mode).
mode_t process_umask() {
    if (std::FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

const char *file_step_name(file_step step) {
    switch (step) {
    case file_step::create: return "create";
    case file_step::write: return "write";
    case file_step::sync: return "sync";
    case file_step::close: return "close";
    case file_step::chown: return "chown";
    case file_step::chmod: return "chmod";
    case file_step::link: return "link";
    case file_step::rename: return "rename";
    case file_step::remove: return "remove";
    case file_step::sync_folder: return "sync_folder";
    }
    return "?";
}

void set_file_step_hook(file_step_hook hook, void *context) {
    step_hook = hook;
    step_hook_context = context;
}

int create_unique_file(std::string &pattern) {
    if (!allowed(file_step::create, pattern)) return -1;
    return ::mkostemp(pattern.data(), O_CLOEXEC);
}

bool write_bytes(int fd, const void *bytes, std::size_t size, const std::string &path) {
    const char *p = static_cast<const char *>(bytes);
    while (size > 0) {
        if (!allowed(file_step::write, path)) return false;
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool sync_file(int fd, const std::string &path) {
    bool refused;
    if (!sync_runs(file_step::sync, path, refused)) return !refused;
    return ::fsync(fd) == 0;
}

bool close_file(int fd, const std::string &path) {
    if (!allowed(file_step::close, path)) {
        const int error = errno;
        ::close(fd);  // the descriptor is released whatever the hook says
        errno = error;
        return false;
    }
    return ::close(fd) == 0;
}

bool take_mode_of(int fd, const std::string &target, const std::string &path, file_step &failed) {
    failed = file_step::chmod;
    struct stat old;
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) return false;
        return allowed(file_step::chmod, path) && ::fchmod(fd, 0666 & ~process_umask()) == 0;
    }
    // The owner first: a change of owner clears the set-id bits the mode then puts back.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        failed = file_step::chown;
        const bool owned = allowed(file_step::chown, path) && ::fchown(fd, old.st_uid, old.st_gid) == 0;
        // Only a privileged process may give a file away; the group alone may still be ours to keep.
        if (!owned && errno != EPERM) return false;
        if (!owned && old.st_gid != ::getegid() && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 &&
            errno != EPERM)
            return false;
        failed = file_step::chmod;
    }
    return allowed(file_step::chmod, path) && ::fchmod(fd, old.st_mode & 07777) == 0;
}

bool link_file(const std::string &from, const std::string &to) {
    return allowed(file_step::link, from) && ::link(from.c_str(), to.c_str()) == 0;
}

bool rename_file(const std::string &from, const std::string &to) {
    return allowed(file_step::rename, from) && std::rename(from.c_str(), to.c_str()) == 0;
}

bool remove_file(const std::string &path) { return allowed(file_step::remove, path) && ::unlink(path.c_str()) == 0; }

bool sync_folder(const std::string &folder) {
    bool refused;
    if (!sync_runs(file_step::sync_folder, folder, refused)) return !refused;
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
