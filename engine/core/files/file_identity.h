#pragma once
// A file as it lies: its device, inode, size and change time. A copy over it, even one that keeps
// its modification time (as an unzip or a `cp -p` leaves it), or a rename of another file in its
// place, changes at least one of these; the change time is one no program sets.
//
// That holds only where the file system keeps a change time of its own. One that keeps none (exFAT
// and FAT, as a USB stick is mounted) reports the modification time as the change time: a copy that
// keeps the time over a file of the same size then lies exactly as the file it replaced. Whether a
// folder's file system keeps one is told by a probe (probe_beside); what is kept of a file from one
// look to the next (a picture's cache, a bitmap that stands in for its file) is trusted only where it
// does (tells_apart).
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

// Whether a file system keeps a change time of its own: `unknown` where no probe could be made.
enum class change_times { own, none, unknown };

struct file_identity {
    bool known = false;  // false: the file could not be looked at; it then stands for no file
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{};
    timespec modified{};

    static file_identity of(const struct stat &st);
    // The file at `path` (through its links) as it lies now; unknown when it cannot be looked at.
    static file_identity of_file(const std::string &path);
    // The file open as `fd` as it lies now; unknown when it cannot be looked at.
    static file_identity of_descriptor(int fd);
    // Both known, and of the same file as it lay.
    bool same_as(const file_identity &other) const;
    // Whether this identity tells the file from any other put in its place, on a file system whose
    // change times are as given: where it keeps its own; where that is unknown, only when this file
    // shows one (a change time other than its modification time: one that keeps none reports the
    // two alike).
    bool tells_apart(change_times file_system) const;
};

// Every look at a file above, and the probe's, passes what the file system answered through this
// when it is set: a test's stand-in for a file system (one that keeps no change time of its own
// answers the modification time for it). Null in the program.
extern void (*file_stat_seam)(struct stat &st);
// stat and fstat through the seam; false when the file cannot be looked at.
bool stat_path(const std::string &path, struct stat &st);
bool stat_descriptor(int fd, struct stat &st);

// The probe of a folder: a file of the caller's own at `probe_path` (a name no one else uses) made
// exclusively, its times set to a fixed moment long past, looked at and removed. `made` tells
// whether files can be made there; `times` whether the file system kept a change time of its own
// (one that keeps none answers the moment set), unknown when the probe could not be made or dated.
struct folder_probe {
    bool made = false;
    change_times times = change_times::unknown;
};
folder_probe probe_beside(const std::string &probe_path);

// A file opened for reading, and the file it is as it lay when opened (fstat of its descriptor): what
// is read through it is that file's, whatever is put under its name meanwhile.
class opened_file {
public:
    // Not open when the file cannot be opened or is not a regular file.
    explicit opened_file(const std::string &path);
    ~opened_file();
    opened_file(opened_file &&other) noexcept;
    opened_file &operator=(opened_file &&) = delete;
    opened_file(const opened_file &) = delete;
    opened_file &operator=(const opened_file &) = delete;

    bool is_open() const { return fd_ >= 0; }
    const std::string &path() const { return path_; }
    // Unknown when not open, or once a read saw the file change under it.
    const file_identity &identity() const { return identity_; }
    // Reads the whole file from its start; false when it cannot be read or is larger than max_size.
    // `uncached`: the bytes come from the file system, not from pages the system cached for the
    // file before (a file system that answers two spellings of a name as two files may have cached
    // the old bytes under this one while the file was written through the other). A file changed
    // while it is read leaves identity() unknown: its bytes are of no one state of it.
    bool read_all(std::vector<unsigned char> &bytes, bool uncached = false, std::size_t max_size = 1u << 30);

private:
    std::string path_;
    int fd_ = -1;
    file_identity identity_;
};
