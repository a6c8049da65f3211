#include "vxplatform/save_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "save_lock_files.h"
#include "replace_shared.h"

namespace vxp::file_replace {

namespace lock_files {

int open_locked(const std::string &path, bool create, int &error) {
    // A holder removes the file before it lets go: a lock taken on a file no longer linked is
    // of nothing, and the name is tried again.
    for (int tries = 0; tries < 8; ++tries) {
        constexpr int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd = ::open(path.c_str(), flags);
        // A file this process makes and cannot lock is removed again.
        bool made = false;
        if (fd < 0 && errno == ENOENT && create) {
            fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
            made = fd >= 0;
            if (fd < 0 && errno == EEXIST) continue;
        }
        if (fd < 0) {
            error = errno == ELOOP ? EEXIST : errno;
            return -1;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            error = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
            ::close(fd);
            return -1;
        }
        // (A lock is of the open file: another hold of it in this process refuses it too.)
        if (!lock_file(fd, path)) {
            error = errno;
            // (One another save locked meanwhile is its own.)
            if (made && error != EWOULDBLOCK) drop(fd, path);
            else ::close(fd);
            return -1;
        }
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    error = EAGAIN;
    return -1;
}

void drop(int fd, const std::string &path) {
    struct stat held, named;
    // Only the file this descriptor holds is removed, never another under its name.
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
        ::unlink(path.c_str());
    ::close(fd);
}

bool in_use(const std::string &path) {
    int error = 0;
    const int fd = open_locked(path, false, error);
    if (fd >= 0) {
        drop(fd, path);
        return false;
    }
    // No lock file: no save of the name runs. Any other answer cannot tell, and counts as held.
    return error != ENOENT;
}

}  // namespace lock_files

save_lock::~save_lock() { release(); }

save_lock::save_lock(save_lock &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owner_(other.owner_), file_(std::move(other.file_)) {
    other.file_.clear();
}

save_lock &save_lock::operator=(save_lock &&other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        owner_ = other.owner_;
        file_ = std::move(other.file_);
        other.file_.clear();
    }
    return *this;
}

bool save_lock::guards(const std::string &first_target) const {
    return held() && file_ == shared::lock_of(resolved_target(first_target));
}

void save_lock::release() {
    if (fd_ < 0) return;
    if (owner_ == ::getpid()) lock_files::drop(fd_, file_);
    else ::close(fd_);
    fd_ = -1;
    file_.clear();
}

int lock_save(const std::string &first_target, save_lock &lock, step_failure &why) {
    lock.release();
    const std::string file = shared::lock_of(resolved_target(first_target));
    int error = 0;
    const int fd = lock_files::open_locked(file, true, error);
    if (fd < 0) {
        // Told by the file it guards.
        why = {file_step::lock, file, error, resolved_target(first_target),
               error == EWOULDBLOCK ? failure_words::save_running : failure_words::step};
        return -1;
    }
    lock.fd_ = fd;
    lock.owner_ = ::getpid();
    lock.file_ = file;
    return 0;
}

}  // namespace vxp::file_replace
