/*
 * Turns what stat and fstat answer into file identities, and compares them to tell whether a file
 * is still the one seen before. Path and descriptor looks both go through stat_path and
 * stat_descriptor, so a set file_stat_seam alters them alike. An opened_file takes its identity
 * from its own descriptor and checks it again after reading. The probe finds out how far change
 * times can be relied on, which tells_apart then weighs.
 */
#include "core/files/file_identity.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/files/file_helpers.h"

namespace {

bool same_time(const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The moment a probe is dated: long past, in whole even seconds (FAT keeps two-second times).
constexpr timespec probe_moment{1000000000, 0};

}  // namespace

void (*file_stat_seam)(struct stat &st) = nullptr;

bool stat_path(const std::string &path, struct stat &st) {
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    if (file_stat_seam) file_stat_seam(st);
    return true;
}

bool stat_descriptor(int fd, struct stat &st) {
    if (fd < 0 || ::fstat(fd, &st) != 0) return false;
    if (file_stat_seam) file_stat_seam(st);
    return true;
}

file_identity file_identity::of(const struct stat &st) {
    file_identity id;
    id.known = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.changed = st.st_ctim;
    id.modified = st.st_mtim;
    return id;
}

file_identity file_identity::of_file(const std::string &path) {
    struct stat st;
    return stat_path(path, st) ? of(st) : file_identity{};
}

file_identity file_identity::of_descriptor(int fd) {
    struct stat st;
    return stat_descriptor(fd, st) ? of(st) : file_identity{};
}

// Two unknown identities are not the same, so a failed look never passes for an unchanged file.
// The modification time is left out of the comparison.
bool file_identity::same_as(const file_identity &o) const {
    return known && o.known && device == o.device && inode == o.inode && size == o.size &&
           same_time(changed, o.changed);
}

bool file_identity::tells_apart(change_times file_system) const {
    if (!known) return false;
    if (file_system == change_times::unknown) return !same_time(changed, modified);
    return file_system == change_times::own;
}

folder_probe probe_beside(const std::string &probe_path) {
    folder_probe probe;
    const std::string path = native_path(probe_path.c_str());
    // O_EXCL makes the open fail on a name already there, so the unlink below removes only a file
    // made here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return probe;
    probe.made = true;
    // Both times given: a file system may pass by a change of one alone.
    const timespec dated[2] = {probe_moment, probe_moment};
    struct stat st;
    // The times stay unknown unless the modification time reads back exactly as set. Setting it
    // moves a real change time to the present, so a change time equal to the probe moment was only
    // copied from it.
    if (::futimens(fd, dated) == 0 && stat_descriptor(fd, st) && same_time(st.st_mtim, probe_moment))
        probe.times = same_time(st.st_ctim, probe_moment) ? change_times::none : change_times::own;
    ::close(fd);
    ::unlink(path.c_str());
    return probe;
}

opened_file::opened_file(const std::string &path) : path_(path) {
    // Not blocking on a fifo put under a picture's name: only a regular file is read.
    fd_ = ::open(native_path(path.c_str()).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    struct stat st;
    if (!stat_descriptor(fd_, st) || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    identity_ = file_identity::of(st);
}

opened_file::~opened_file() {
    if (fd_ >= 0) ::close(fd_);
}

opened_file::opened_file(opened_file &&other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), identity_(other.identity_) {
    // Without this both objects would close the same descriptor.
    other.fd_ = -1;
    other.identity_ = {};
}

bool opened_file::read_all(std::vector<unsigned char> &bytes, bool uncached, std::size_t max_size) {
    bytes.clear();
    if (fd_ < 0) return false;
    if (uncached) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
    unsigned char chunk[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd_, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        // Checked before the chunk is added: with max_size 100000, a first chunk of 65536 bytes
        // fits and a second full one fails, leaving the first in bytes.
        if (bytes.size() + static_cast<std::size_t>(n) > max_size) return false;
        bytes.insert(bytes.end(), chunk, chunk + n);
        at += n;
    }
    // The result is still true here, so a caller that keeps the bytes must look at
    // identity().known as well.
    if (!identity_.same_as(file_identity::of_descriptor(fd_))) identity_ = {};
    return true;
}
