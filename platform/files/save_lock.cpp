#include "vxplatform/save_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "save_lock_files.h"
#include "replace_shared.h"

namespace vxp::file_replace {

namespace {

struct hold {
    std::string lock;  // the lock file's path
    int fd = -1;
};

// The locks this process holds, oldest first.
std::mutex holds_mutex;
std::vector<hold> holds;

std::string lock_path_for(const std::string &first_target) {
    return shared::lock_of(resolved_target(first_target));
}

std::vector<hold>::iterator find_hold(const std::string &lock) {
    for (auto h = holds.begin(); h != holds.end(); ++h)
        if (h->lock == lock) return h;
    return holds.end();
}

}  // namespace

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
        if (!lock_file(fd, path)) {
            error = errno;
            // (One another process locked meanwhile is its own.)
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
    std::lock_guard<std::mutex> guard(holds_mutex);
    if (find_hold(path) != holds.end()) return true;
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

int lock_save(const std::string &first_target, failure &why) {
    const std::string lock = lock_path_for(first_target);
    std::lock_guard<std::mutex> guard(holds_mutex);
    if (find_hold(lock) != holds.end()) return 0;
    int error = 0;
    const int fd = lock_files::open_locked(lock, true, error);
    if (fd < 0) {
        why = {file_step::lock, lock, error};
        return -1;
    }
    holds.push_back({lock, fd});
    return 0;
}

bool holds_save_lock(const std::string &first_target) {
    const std::string lock = lock_path_for(first_target);
    std::lock_guard<std::mutex> guard(holds_mutex);
    return find_hold(lock) != holds.end();
}

void unlock_save(const std::string &first_target) {
    const std::string lock = lock_path_for(first_target);
    std::lock_guard<std::mutex> guard(holds_mutex);
    const auto h = find_hold(lock);
    if (h == holds.end()) return;
    lock_files::drop(h->fd, h->lock);
    holds.erase(h);
}

}  // namespace vxp::file_replace
