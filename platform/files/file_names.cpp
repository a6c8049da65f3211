#include "vxplatform/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace vxp {
namespace {

// The process's umask, read without changing it where the system tells it (changing it for a
// moment would give files made meanwhile by other threads the wrong mode).
mode_t process_umask() {
    if (std::FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// 0 for a plain file; else what a save that meets it reports.
int kind_in_the_way(const struct stat &st) {
    if (S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
}

int refused(mode_step step, mode_step_check check, void *context) {
    return check ? check(step, context) : 0;
}

}  // namespace

std::string file_named_by(const std::string &path) {
    std::string file = path;
    // As many links as the system itself follows in a path.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
        char named[PATH_MAX];
        const ssize_t n = ::readlink(file.c_str(), named, sizeof named);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof named) return file;
        const std::string next(named, static_cast<std::size_t>(n));
        const std::size_t cut = file.find_last_of('/');
        if (next[0] == '/' || cut == std::string::npos) file = next;
        else file = file.substr(0, cut) + "/" + next;
    }
    return file;
}

int replace_refusal(const std::string &file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (::access(file.c_str(), W_OK) != 0) return errno;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
    return 0;
}

int in_the_way(const std::string &path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return kind_in_the_way(st);
}

int new_file_mode() { return static_cast<int>(0666 & ~process_umask()); }

int take_mode_of(int fd, const std::string &replaced, mode_step &failed, mode_step_check check, void *context,
                 int new_mode) {
    failed = mode_step::chmod;
    struct stat old;
    if (::lstat(replaced.c_str(), &old) != 0) {
        if (errno != ENOENT) return errno;
        if (int e = refused(mode_step::chmod, check, context)) return e;
        return ::fchmod(fd, static_cast<mode_t>(new_mode < 0 ? new_file_mode() : new_mode)) == 0 ? 0 : errno;
    }
    if (const int error = kind_in_the_way(old)) return error;
    // The owner first: a change of owner clears the set-id bits the mode then puts back.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        failed = mode_step::chown;
        int e = refused(mode_step::chown, check, context);
        if (e == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0) e = errno;
        // Only a privileged process may give a file away.
        if (e != 0 && e != EPERM) return e;
        if (e != 0 && old.st_gid != ::getegid() && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM)
            return errno;
        failed = mode_step::chmod;
    }
    if (int e = refused(mode_step::chmod, check, context)) return e;
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

}  // namespace vxp
