#include "vxplatform/save_lock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "save_lock_files.h"
#include "replace_shared.h"

namespace vxp::file_replace {

namespace lock_files {

bool in_use(const std::string &path) {
    file_lock lock;
    step_failure why;
    // (Taken, it is removed as it is let go.)
    if (lock.take(path, {.create = false}, why) == 0) return false;
    // No lock file: no save of the name runs. Any other answer cannot tell, and counts as held.
    return why.error != ENOENT;
}

}  // namespace lock_files

namespace {

// The folders this process holds the lock of, each once however many of its saves hold it.
struct held_folder {
    unsigned long long device, inode;
    int fd;
    int holds;
    std::string path;  // as given
    std::string real;  // with its links resolved, for the order in which folders are taken ("" till
                       // a save waits: a save that never waits spends no look-up on it)
};
std::mutex folders_mutex;
std::vector<held_folder> held_folders;
pid_t folders_owner = 0;

// (Under folders_mutex.) A child forked from a process that held folders holds none of its own.
void forget_inherited_folders() {
    if (folders_owner == ::getpid()) return;
    for (const held_folder &h : held_folders) ::close(h.fd);
    held_folders.clear();
    folders_owner = ::getpid();
}

held_folder *held_by_process(unsigned long long device, unsigned long long inode) {
    for (held_folder &h : held_folders)
        if (h.device == device && h.inode == inode) return &h;
    return nullptr;
}

// Errors of a file system that locks no folders (a network one locks only files open for writing).
bool folders_unlocked(int error) {
    return error == ENOLCK || error == EBADF || error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

// How long a save waits for a folder it takes out of path order: the save holding it may be
// waiting for a folder of this one, and one of the two must give way.
constexpr auto out_of_order_wait = std::chrono::seconds(30);

}  // namespace

save_lock::~save_lock() { release(); }

save_lock::save_lock(save_lock &&other) noexcept : file_(std::move(other.file_)), folders_(std::move(other.folders_)) {
    other.folders_.clear();
}

save_lock &save_lock::operator=(save_lock &&other) noexcept {
    if (this != &other) {
        release();
        file_ = std::move(other.file_);
        folders_ = std::move(other.folders_);
        other.folders_.clear();
    }
    return *this;
}

int save_lock::hold_folder(const std::string &folder, bool wait, const std::string &file, step_failure &why) {
    const std::string path = folder.empty() ? std::string(".") : folder;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 && errno == ENOENT) return 0;  // nothing is in it (a folder goes in under its parent's lock)
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        why = {file_step::lock, path, errno, file};
        if (fd >= 0) ::close(fd);
        return -1;
    }
    const auto device = static_cast<unsigned long long>(st.st_dev), inode = static_cast<unsigned long long>(st.st_ino);
    const auto hold = [&](bool taken) {
        std::lock_guard<std::mutex> guard(folders_mutex);
        forget_inherited_folders();
        if (held_folder *h = held_by_process(device, inode)) {
            ++h->holds;
            ::close(fd);  // (one taken meanwhile by another thread of the process is shared)
        } else if (taken) {
            held_folders.push_back({device, inode, fd, 1, path, std::string()});
        } else {
            return false;
        }
        folders_.emplace_back(device, inode);
        return true;
    };
    if (hold(false)) return 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return hold(true), 0;
    const int error = errno;
    if (error != EWOULDBLOCK) {
        ::close(fd);
        if (folders_unlocked(error)) return 0;
        why = {file_step::lock, path, error, file};
        return -1;
    }
    // Another process's save puts files into the folder.
    bool in_order = true;
    if (wait) {
        const auto real_path_of = [](const std::string &given) {
            char buffer[PATH_MAX];
            return ::realpath(given.c_str(), buffer) ? std::string(buffer) : given;
        };
        const std::string real = real_path_of(path);
        std::lock_guard<std::mutex> guard(folders_mutex);
        forget_inherited_folders();
        for (held_folder &h : held_folders)
            if (h.real.empty()) h.real = real_path_of(h.path);
        in_order = std::none_of(held_folders.begin(), held_folders.end(),
                                [&](const held_folder &h) { return h.real > real; });
    }
    bool taken = false;
    if (wait && in_order) {
        while (!(taken = ::flock(fd, LOCK_EX) == 0) && errno == EINTR) {}
    } else if (wait) {
        const auto until = std::chrono::steady_clock::now() + out_of_order_wait;
        while (!(taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (taken) return hold(true), 0;
    ::close(fd);
    why = {file_step::lock, path, EWOULDBLOCK, file, failure_words::save_running};
    return -1;
}

void save_lock::take_folders_of(save_lock &other) {
    folders_.insert(folders_.end(), other.folders_.begin(), other.folders_.end());
    other.folders_.clear();
}

void save_lock::release_folders() {
    if (folders_.empty()) return;
    std::lock_guard<std::mutex> guard(folders_mutex);
    if (folders_owner == ::getpid())
        for (const auto &[device, inode] : folders_)
            if (held_folder *h = held_by_process(device, inode); h && --h->holds == 0) {
                ::close(h->fd);
                held_folders.erase(held_folders.begin() + (h - held_folders.data()));
            }
    folders_.clear();
}

bool save_lock::guards(const std::string &first_target) const {
    return held() && file_.path() == shared::lock_of(resolved_target(first_target));
}

void save_lock::release() {
    // The file's lock first: a save waiting for the folders then finds it free too.
    file_.release();
    release_folders();
}

int lock_save(const std::string &first_target, save_lock &lock, step_failure &why, bool wait) {
    lock.release();
    const std::string file = shared::lock_of(resolved_target(first_target));
    step_failure taken;
    if (lock.file_.take(file, {.wait = wait}, taken) != 0) {
        // Told by the file it guards.
        const int error = taken.error;
        why = {file_step::lock, file, error, resolved_target(first_target),
               error == EWOULDBLOCK ? failure_words::save_running : failure_words::step};
        return -1;
    }
    return 0;
}

}  // namespace vxp::file_replace
