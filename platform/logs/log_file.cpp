#include "vxplatform/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vxp {
namespace {

// What keeps a file from being a log of the user's own, or "" when nothing does.
std::string refusal_of(const struct stat &st) {
    if (S_ISLNK(st.st_mode)) return "is a symbolic link";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    if (st.st_uid != geteuid()) return "belongs to another user";
    if (st.st_nlink != 1) return "has other hard links";
    return {};
}

log_open_result failed(const std::string &why) {
    log_open_result r;
    r.why = why;
    return r;
}

// Why the open file `fd` may not be taken as the log, or "" when it may.
std::string unusable(int fd, log_access access) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    std::string refusal = refusal_of(st);
    if (!refusal.empty()) return refusal;
    // Only now is it cut, and written without the open's non-blocking mode.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return std::strerror(errno);
    if (access == log_access::empty && ::ftruncate(fd, 0) != 0) return std::strerror(errno);
    return {};
}

}  // namespace

log_open_result open_log_file(const std::string &path, log_access access) {
    const int mode = access == log_access::read ? O_RDONLY : O_WRONLY | O_APPEND | O_CREAT;
    const int fd = ::open(path.c_str(), mode | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        // The open's own error hides what is there (ELOOP for a link, ENXIO for a fifo nobody
        // reads, EISDIR for a folder): the name itself tells.
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            const std::string refusal = refusal_of(st);
            if (!refusal.empty()) return failed(refusal);
        }
        return failed(std::strerror(error));
    }
    const std::string why = unusable(fd, access);
    if (!why.empty()) {
        ::close(fd);
        return failed(why);
    }
    log_open_result r;
    r.fd = fd;
    return r;
}

void say_log_moved(const std::string &failure, const std::string &folder) {
    std::fprintf(stderr, "%s; the log goes to %s\n", failure.c_str(), folder.c_str());
    std::fflush(stderr);
}

}  // namespace vxp
