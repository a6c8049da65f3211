#include "vxplatform/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vxp {

file_lock::~file_lock() { release(); }

file_lock::file_lock(file_lock &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owner_(other.owner_), remove_(other.remove_), path_(std::move(other.path_)) {
    other.path_.clear();
}

file_lock &file_lock::operator=(file_lock &&other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        owner_ = other.owner_;
        remove_ = other.remove_;
        path_ = std::move(other.path_);
        other.path_.clear();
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

}  // namespace

int file_lock::take(const std::string &path, const file_lock_options &options, step_failure &why) {
    release();
    // Without waiting, a few tries: a name its holders keep removing is as good as held. A waiter
    // tries again only after a holder let go, and goes on till it holds one.
    for (int tries = 0; options.wait || tries < 8; ++tries) {
        constexpr int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd = ::open(path.c_str(), flags);
        // A file this process makes and cannot lock is removed again.
        bool made = false;
        if (fd < 0 && errno == ENOENT && options.create) {
            fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, options.mode);
            made = fd >= 0;
            if (fd < 0 && errno == EEXIST) continue;
        }
        if (fd < 0) {
            why = {file_step::create, path, errno == ELOOP ? EEXIST : errno};
            return -1;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            why = {file_step::create, path, S_ISDIR(st.st_mode) ? EISDIR : EEXIST};
            ::close(fd);
            return -1;
        }
        // (A lock is of the open file: another hold of it in this process refuses it too.)
        if (!lock_file(fd, path, options.wait)) {
            why = {file_step::lock, path, errno};
            // (One another locked meanwhile is its own.)
            if (made && why.error != EWOULDBLOCK) remove_held(fd, path);
            else ::close(fd);
            return -1;
        }
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            fd_ = fd;
            owner_ = ::getpid();
            remove_ = options.remove_at_release;
            path_ = path;
            return 0;
        }
        ::close(fd);  // its holder removed it: the file now of that name is the lock
    }
    why = {file_step::lock, path, EAGAIN};
    return -1;
}

void file_lock::release() {
    if (fd_ < 0) return;
    if (remove_ && owner_ == ::getpid()) remove_held(fd_, path_);
    else ::close(fd_);
    fd_ = -1;
    path_.clear();
}

}  // namespace vxp
