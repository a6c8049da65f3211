#include "vxplatform/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vxp {

file_lock::~file_lock() { release(); }

file_lock::file_lock(file_lock &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owner_(other.owner_), path_(std::exchange(other.path_, std::string())) {}

file_lock &file_lock::operator=(file_lock &&other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        owner_ = other.owner_;
        path_ = std::exchange(other.path_, std::string());
    }
    return *this;
}

namespace {

// Removes the file the descriptor holds (only that file, never another under its name), then
// closes the descriptor.
void remove_held(int fd, const std::string &path) {
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
        ::unlink(path.c_str());
    ::close(fd);
}

// What lies under the name, open as `fd`, when it is no lock file this process may take: 0 for a
// plain file of its own; EISDIR or EEXIST for what is not a plain file; EWOULDBLOCK for another
// account's (its program's to let go).
int refusal_of(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
    if (st.st_uid != ::geteuid()) return EWOULDBLOCK;
    // One others may write is made private: no one opens it for writing any more (where the file
    // system keeps no modes, every account may, as it may write the user's files there).
    if (st.st_mode & (S_IWGRP | S_IWOTH)) ::fchmod(fd, 0600);
    return 0;
}

}  // namespace

int file_lock::take(const std::string &path, bool create, step_failure &why) {
    release();
    // A few tries: a name its holders keep removing is as good as held.
    for (int tries = 0; tries < 8; ++tries) {
        constexpr int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd = ::open(path.c_str(), flags);
        const bool creating = fd < 0 && errno == ENOENT && create;
        if (creating) fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
        if (creating && fd < 0 && errno == EEXIST) continue;
        const bool made = creating && fd >= 0;
        // A link under the name is in the way; a file there this process may not open for writing
        // is another's to let go.
        const int refused = fd >= 0 ? refusal_of(fd)
                            : errno == ELOOP ? EEXIST
                            : !creating && (errno == EACCES || errno == EPERM) ? EWOULDBLOCK
                                                                                : errno;
        if (refused) {
            why = {file_step::create, path, refused};
            if (fd >= 0) ::close(fd);
            return -1;
        }
        // (A lock is of the open file: another open of it in this process refuses it too.)
        if (!lock_file(fd, path)) {
            why = {file_step::lock, path, errno};
            // (One another locked meanwhile is its own.)
            if (made && why.error != EWOULDBLOCK) remove_held(fd, path);
            else ::close(fd);
            return -1;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            why = {file_step::lock, path, errno};
            ::close(fd);
            return -1;
        }
        if (st.st_nlink == 1) {
            fd_ = fd;
            owner_ = ::getpid();
            path_ = path;
            return 0;
        }
        ::close(fd);
        // Another name of the file, made by someone else, would lock it from elsewhere; none: its
        // holder removed it, and the file now of that name is the lock.
        if (st.st_nlink > 1) {
            why = {file_step::lock, path, EMLINK};
            return -1;
        }
    }
    why = {file_step::lock, path, EWOULDBLOCK};
    return -1;
}

void file_lock::release() {
    if (fd_ < 0) return;
    if (owner_ == ::getpid()) remove_held(fd_, path_);
    else ::close(fd_);
    fd_ = -1;
    path_.clear();
}

}  // namespace vxp
