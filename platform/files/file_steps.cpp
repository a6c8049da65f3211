/*
 * Runs file system calls one step at a time, each first put to an installed hook that can refuse
 * it with an errno value. A refused or failed step shows in the return value, with errno set and
 * the step, path and error kept for last_failed_step. The hook and its context are shared by all
 * threads, while the kept failure belongs to the thread that met it. Syncs ask through sync_runs
 * rather than allowed, since the hook may also have them passed over, which counts as success.
 */
#include "vxplatform/file_steps.h"

#include <dirent.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "replace_shared.h"
#include "vxplatform/file_names.h"

namespace vxp {
namespace {

// At most as many files and folders as this are synced each on its own by sync_file_system.
constexpr std::size_t few_to_sync = 32;

file_step_hook step_hook = nullptr;
void *step_hook_context = nullptr;
// A step that succeeds leaves this as it was, so it may tell of an older step until
// forget_failed_step clears it.
thread_local step_failure last_failure;

// Keeps the step that failed (errno says why) for last_failed_step; false, errno kept.
bool failed(file_step step, const std::string &path) {
    // Read first, since copying the path and naming the file may change errno, which callers still
    // read after the false.
    const int error = errno;
    last_failure = {step, path, error};
    file_replace::shared::name_the_file(last_failure);
    errno = error;
    return false;
}

// False (with errno set, and the failure kept) when the hook refuses the step.
bool allowed(file_step step, const std::string &path) {
    if (!step_hook) return true;
    const int error = step_hook(step, path, step_hook_context);
    // Only syncs can be passed over: for other steps skip_sync means the same as 0, and the step
    // runs.
    if (error == 0 || error == skip_sync) return true;
    errno = error;
    return failed(step, path);
}

// Whether a sync is to run: the hook may refuse it (false, errno set) or pass over it.
bool sync_runs(file_step step, const std::string &path, bool &refused) {
    // Three outcomes: 0 gives true; skip_sync gives false with refused false, which sync_file
    // turns into success; another value, say EIO, gives false with refused true and errno EIO.
    refused = false;
    if (!step_hook) return true;
    const int answer = step_hook(step, path, step_hook_context);
    if (answer == 0) return true;
    if (answer != skip_sync) {
        errno = answer;
        refused = true;
        failed(step, path);
    }
    return false;
}

// Opens `path` (a folder with O_DIRECTORY in `flags`) and runs `sync` on it: false (the failure
// kept as `step`, errno saying why) when either fails.
bool synced_through(const std::string &path, int flags, int (*sync)(int), file_step step) {
    // open fails on an empty name, so an empty path stands for the current folder.
    std::string opened = path.empty() ? "." : path;
    int fd = ::open(opened.c_str(), O_RDONLY | O_CLOEXEC | flags);
    // A folder this process may not read (one the user may write into but not list, mode 0333)
    // cannot be opened to sync its entries: the file system it lies on is synced whole, through
    // the nearest folder above it there that it may read.
    struct stat folder, above;
    if (fd < 0 && errno == EACCES && (flags & O_DIRECTORY) && ::stat(opened.c_str(), &folder) == 0) {
        // Climbs by adding "/..": /a/b becomes /a/b/.., then /a/b/../.. and so on. It ends at the
        // first folder that opens, at another device, at the root (whose parent has its own inode
        // number) or after 32 levels.
        for (int up = 0; fd < 0 && up < 32 && ::stat((opened += "/..").c_str(), &above) == 0 &&
                         above.st_dev == folder.st_dev && above.st_ino != folder.st_ino;
             ++up, folder.st_ino = above.st_ino)
            fd = ::open(opened.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
        // An fsync of a folder higher up would not cover the entries of the one asked for, so
        // syncfs takes its place. Where none opened, errno goes back to EACCES, which the climb
        // may have overwritten.
        if (fd >= 0) sync = ::syncfs;
        else errno = EACCES;
    }
    if (fd < 0) return failed(step, path);
    const bool synced = sync(fd) == 0;
    // The close may change errno, so the sync's own error is carried over it.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced || failed(step, path);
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
    case file_step::lock: return "lock";
    case file_step::make_temporary_folder: return "make_temporary_folder";
    case file_step::make_folder: return "make_folder";
    case file_step::list_folder: return "list_folder";
    case file_step::real_path: return "real_path";
    }
    // Reached only by a value outside the cases above.
    return "?";
}

void set_file_step_hook(file_step_hook hook, void *context) {
    step_hook = hook;
    step_hook_context = context;
}

// Hands back both the hook and its context, so that a caller can put them back later with
// set_file_step_hook; a null context pointer is allowed.
file_step_hook installed_file_step_hook(void **context) {
    if (context) *context = step_hook_context;
    return step_hook;
}

step_failure last_failed_step() { return last_failure; }

void forget_failed_step() { last_failure = {}; }

void keep_failed_step(const step_failure &failure) { last_failure = failure; }

// The pattern must end in XXXXXX; mkostemp writes the chosen name into it, so on success the
// caller finds the file's name there. Returns the descriptor, or -1.
int create_unique_file(std::string &pattern) {
    if (!allowed(file_step::create, pattern)) return -1;
    const std::string asked = pattern;  // a failed mkostemp may have changed its XXXXXX
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) failed(file_step::create, asked);
    return fd;
}

int create_new_file(const std::string &path) {
    if (!allowed(file_step::create, path)) return -1;
    // O_EXCL makes a name already taken, even by a dangling link, fail with EEXIST, which
    // write_straight reads as "taken" rather than as an error.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) failed(file_step::create, path);
    return fd;
}

bool write_bytes(int fd, const void *bytes, std::size_t size, const std::string &path) {
    const char *p = static_cast<const char *>(bytes);
    // A write may take only part: of 10 bytes, 6 written leave p 6 further on and size 4. The hook
    // is asked before each try, also after EINTR, and not at all for size 0.
    while (size > 0) {
        if (!allowed(file_step::write, path)) return false;
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(file_step::write, path);
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool sync_file(int fd, const std::string &path) {
    bool refused;
    if (!sync_runs(file_step::sync, path, refused)) return !refused;
    return ::fsync(fd) == 0 || failed(file_step::sync, path);
}

// The descriptor is gone after this call whatever it returns, so the caller must not close it
// again.
bool close_file(int fd, const std::string &path) {
    if (!allowed(file_step::close, path)) {
        const int error = errno;
        ::close(fd);  // the descriptor is released whatever the hook says
        errno = error;
        return false;
    }
    return ::close(fd) == 0 || failed(file_step::close, path);
}

bool take_mode_of(int fd, const std::string &target, const std::string &path, file_step &failed, int new_mode) {
    // Carries the path through the void pointer of a plain function callback, and turns that
    // callback's steps into file_step values for the hook.
    struct hooked {
        const std::string &path;
        static int check(vxp::mode_step step, void *context) {
            const file_step asked = step == vxp::mode_step::chown ? file_step::chown : file_step::chmod;
            return allowed(asked, static_cast<hooked *>(context)->path) ? 0 : errno;
        }
    } hook{path};
    vxp::mode_step step;
    const int error = vxp::take_mode_of(fd, target, step, &hooked::check, &hook, new_mode);
    failed = step == vxp::mode_step::chown ? file_step::chown : file_step::chmod;
    errno = error;
    // The parameter named failed hides the function, hence the qualified call.
    return error == 0 || vxp::failed(failed, path);
}

bool give_mode(int fd, int mode, const std::string &path) {
    if (!allowed(file_step::chmod, path)) return false;
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0 || failed(file_step::chmod, path);
}

bool link_file(const std::string &from, const std::string &to) {
    if (!allowed(file_step::link, from)) return false;
    // link never replaces an existing name but fails with EEXIST; link_in relies on this to notice
    // a name taken meanwhile.
    return ::link(from.c_str(), to.c_str()) == 0 || failed(file_step::link, from);
}

bool rename_file(const std::string &from, const std::string &to) {
    if (!allowed(file_step::rename, from)) return false;
    // Unlike link, rename replaces an existing target, so link_in checks that the name is free
    // before it falls back to this.
    return std::rename(from.c_str(), to.c_str()) == 0 || failed(file_step::rename, from);
}

bool remove_file(const std::string &path) {
    if (!allowed(file_step::remove, path)) return false;
    return ::unlink(path.c_str()) == 0 || failed(file_step::remove, path);
}

bool sync_folder(const std::string &folder) {
    bool refused;
    if (!sync_runs(file_step::sync_folder, folder, refused)) return !refused;
    return synced_through(folder, O_DIRECTORY, ::fsync, file_step::sync_folder);
}

bool sync_file_system(const std::string &folder, const std::vector<std::string> &files,
                      const std::vector<std::string> &folders) {
    // The hook is asked about all files and folders before anything is synced, so a refusal leaves
    // nothing half done. One sync that is to run is enough to sync the whole list.
    bool refused, runs = false;
    for (const std::string &file : files) {
        if (sync_runs(file_step::sync, file, refused)) runs = true;
        else if (refused) return false;
    }
    for (const std::string &inner : folders) {
        if (sync_runs(file_step::sync_folder, inner, refused)) runs = true;
        else if (refused) return false;
    }
    if (!runs) return true;
    // A file system's sync goes through all it holds: a few files are synced each on its own.
    if (files.size() + folders.size() <= few_to_sync) {
        // With 20 files and 12 folders (32) each is synced here; one more goes to syncfs below.
        // O_NOFOLLOW makes a link fail instead of syncing what it points to.
        for (const std::string &file : files)
            if (!synced_through(file, O_NOFOLLOW, ::fsync, file_step::sync)) return false;
        for (const std::string &inner : folders)
            if (!synced_through(inner, O_DIRECTORY, ::fsync, file_step::sync_folder)) return false;
        return true;
    }
    // Covers only the file system that folder lies on; a failure is kept under folder, not under a
    // listed file.
    return synced_through(folder, O_DIRECTORY, ::syncfs, file_step::sync_folder);
}

bool lock_file(int fd, const std::string &path) {
    if (!allowed(file_step::lock, path)) return false;
    // Zeroed start and length mean the whole file, however far it grows, and F_OFD_SETLK requires
    // the zero l_pid.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // The lock belongs to the open file description: closing another descriptor of the same file
    // opened separately does not drop it. The call does not wait for a holder.
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return true;
    // Callers need to test only one value for a lock held elsewhere.
    if (errno == EAGAIN || errno == EACCES) errno = EWOULDBLOCK;
    return failed(file_step::lock, path);
}

bool make_temporary_folder(std::string &pattern) {
    if (!allowed(file_step::make_temporary_folder, pattern)) return false;
    const std::string asked = pattern;  // a failed mkdtemp may have changed its XXXXXX
    if (::mkdtemp(pattern.data())) return true;
    const int error = errno;
    // The pattern gets its XXXXXX back, so the caller can try again with the same string.
    pattern = asked;
    errno = error;
    return failed(file_step::make_temporary_folder, asked);
}

bool make_folder(const std::string &path) {
    if (!allowed(file_step::make_folder, path)) return false;
    return ::mkdir(path.c_str(), 0777) == 0 || failed(file_step::make_folder, path);
}

bool remove_folder(const std::string &path) {
    if (!allowed(file_step::remove, path)) return false;
    // Kept as the same step as remove_file, so only the path tells the two apart.
    return ::rmdir(path.c_str()) == 0 || failed(file_step::remove, path);
}

bool list_folder(const std::string &folder, std::vector<folder_entry> &entries) {
    entries.clear();
    const bool listed = read_folder(folder, [&](std::string_view name, unsigned char kind) {
        const std::string path = folder + "/" + std::string(name);
        // The kind the folder tells of its entry, looked up only where it tells none.
        struct stat st {};
        bool known = true;
        // An entry gone before this lstat is still listed, as neither a folder nor a link to one.
        if (kind == DT_UNKNOWN) known = ::lstat(path.c_str(), &st) == 0;
        else st.st_mode = DTTOIF(kind);
        folder_entry entry{std::string(name), known && S_ISDIR(st.st_mode), false};
        if (known && S_ISLNK(st.st_mode)) {
            struct stat target {};
            // stat follows the link, so a dangling one counts as not leading to a folder.
            entry.links_to_folder = ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
        }
        entries.push_back(std::move(entry));
    });
    // A listing that broke off midway is dropped, so that it is not taken for the full one.
    if (!listed) entries.clear();
    return listed;
}

bool read_folder(const std::string &folder, const std::function<void(std::string_view name, unsigned char kind)> &each) {
    if (!allowed(file_step::list_folder, folder)) return false;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) return failed(file_step::list_folder, folder);
    errno = 0;
    while (const dirent *e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        // The name points into readdir's buffer and holds only during the call, so the callback
        // must copy what it keeps.
        if (name != "." && name != "..") each(name, e->d_type);
        // readdir returns null both at the end and on failure, and the callback may have set
        // errno, so it is cleared before each read.
        errno = 0;
    }
    const int error = errno;  // readdir's own failure, told from the end of the folder
    ::closedir(dir);
    if (error == 0) return true;
    errno = error;
    return failed(file_step::list_folder, folder);
}

// An empty string means failure, as a resolved path begins with "/"; realpath also fails where the
// path does not exist.
std::string real_path(const std::string &path) {
    if (!allowed(file_step::real_path, path)) return std::string();
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real)) return real;
    failed(file_step::real_path, path);
    return std::string();
}

}  // namespace vxp
