#include "vxplatform/save_locks.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <tuple>

#include "replace_shared.h"
#include "save_journal.h"
#include "vxplatform/file_names.h"

namespace vxp {

namespace {

namespace fr = file_replace;
using namespace std::chrono_literals;

// The lock file of a folder's saves (no target's name: a sweep leaves it to its holder).
constexpr const char *folder_lock_name = ".vxsave~.lock";

std::string as_folder(const std::string &folder) { return folder.empty() ? std::string(".") : folder; }

// Another holds the lock (or its file is another account's, or its holders keep removing it).
bool busy(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

// Takes the lock file `path` into `lock`, waiting for its holder until `until`: 0, or the errno
// why not (EWOULDBLOCK: still held then), `failed` the step.
int take_waiting(file_lock &lock, const std::string &path, save_locks::clock::time_point until, step_failure &failed) {
    for (auto pause = 1ms;; pause = std::min(pause * 2, 50ms)) {
        if (lock.take(path, true, failed) == 0) return 0;
        const auto now = save_locks::clock::now();
        if (!busy(failed.error) || now >= until) return busy(failed.error) ? EWOULDBLOCK : failed.error;
        std::this_thread::sleep_for(std::min<save_locks::clock::duration>(pause, until - now));
    }
}

// The folders a journal of an interrupted save of `file` names, for a save that settles it first.
void add_journal_folders(const std::string &file, const std::string &resolved, std::vector<std::string> &folders) {
    std::vector<fr::journal::entry> entries;
    fr::failure ignored;
    if (fr::journal::read(fr::journal_of(resolved), file, entries, ignored) != fr::journal::found::read) return;
    std::vector<std::string> files;
    for (const fr::journal::entry &e : entries) {
        std::string path;
        const bool reached = fr::journal::file_of(e, fr::folder_of(resolved), fr::folder_of(file), path) == fr::journal::reached::file;
        files.push_back(reached ? path : std::string());
    }
    for (const std::string &path : files)
        if (!path.empty()) folders.push_back(fr::journal::held_folder_of(entries, files, path));
}

}  // namespace

save_locks::save_locks(std::string file, std::vector<std::string> folders)
    : file_(std::move(file)), asked_(std::move(folders)) {}

save_locks::~save_locks() { release(); }

const std::string &save_locks::file_lock_path() const {
    static const std::string none;
    for (const entry &e : entries_)
        if (e.of_file) return e.lock.path();
    return none;
}

int save_locks::know(step_failure &why) {
    release();
    std::vector<std::string> folders = asked_;
    if (!file_.empty()) {
        resolved_ = file_named_by(file_);
        folders.push_back(fr::folder_of(file_));
        folders.push_back(fr::folder_of(resolved_));
        add_journal_folders(file_, resolved_, folders);
    }
    // Each folder once, by its identity; its file's lock beside the file it names, before its own.
    for (std::size_t i = 0; i <= folders.size(); ++i) {
        const bool of_file = i == folders.size();
        if (of_file && file_.empty()) break;
        const std::string folder = as_folder(of_file ? fr::folder_of(resolved_) : folders[i]);
        struct stat st {};
        const bool reached = ::stat(folder.c_str(), &st) == 0;
        const int error = reached ? 0 : errno;
        const bool there = reached && S_ISDIR(st.st_mode);
        if (of_file && !there) {
            why = {file_step::lock, fr::shared::lock_of(resolved_), ENOENT, resolved_};
            return -1;
        }
        if (!reached && error != ENOENT && error != ENOTDIR) {
            why = {file_step::lock, folder, error, folder};
            return -1;
        }
        // One not there is made by the save under its parent's lock (made_folder).
        if (!there) {
            to_make_.push_back(folder);
            continue;
        }
        seen_.push_back(folder);
        const auto device = static_cast<unsigned long long>(st.st_dev), inode = static_cast<unsigned long long>(st.st_ino);
        if (of_file || std::none_of(entries_.begin(), entries_.end(), [&](const entry &e) { return e.device == device && e.inode == inode; }))
            entries_.push_back({folder, device, inode, of_file, false, false, {}});
    }
    std::sort(entries_.begin(), entries_.end(), [](const entry &a, const entry &b) {
        return std::make_tuple(a.device, a.inode, !a.of_file) < std::make_tuple(b.device, b.inode, !b.of_file);
    });
    known_ = true;
    return 0;
}

int save_locks::take(clock::time_point until, step_failure &why) {
    if (!known_ && know(why) != 0) return -1;
    for (entry &e : entries_) {
        if (e.unlocked || e.lock.held()) continue;
        const std::string lock = e.of_file ? fr::shared::lock_of(resolved_) : fr::shared::in_folder(e.folder, folder_lock_name);
        step_failure failed;
        const int error = take_waiting(e.lock, lock, until, failed);
        if (error == 0) continue;
        // A folder this process may not make files in holds nothing of the save's.
        if (!e.of_file && failed.step == file_step::create && (error == EACCES || error == EPERM || error == EROFS)) {
            e.unlocked = true;
            continue;
        }
        const failure_words words = error != EWOULDBLOCK ? failure_words::step
                                    : e.of_file          ? failure_words::save_running
                                                         : failure_words::being_saved;
        why = {file_step::lock, lock, error, e.of_file ? resolved_ : e.folder, words};
        keep_failed_step(why);
        taken_ = false;
        if (error != EWOULDBLOCK) release();
        return -1;
    }
    // A folder that was not there is made meanwhile by another save (before this one held its
    // parent): the folders are known again, and taken again.
    for (const std::string &folder : to_make_) {
        struct stat st;
        if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return know(why) == 0 ? take(until, why) : -1;
    }
    taken_ = true;
    return 0;
}

int save_locks::take(step_failure &why) {
    if (take(clock::now() + save_lock_wait, why) == 0) return 0;
    release();
    return -1;
}

int save_locks::made_folder(const std::string &given, step_failure &why) {
    const std::string folder = as_folder(given);
    const auto made = std::find(to_make_.begin(), to_make_.end(), folder);
    struct stat st;
    if (!held() || made == to_make_.end() || ::stat(folder.c_str(), &st) != 0) return 0;
    entry e{folder, static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino), false, false, true, {}};
    const std::string lock = fr::shared::in_folder(folder, folder_lock_name);
    step_failure failed;
    if (const int error = take_waiting(e.lock, lock, clock::now() + save_lock_wait, failed)) {
        why = {file_step::lock, lock, error, folder, error == EWOULDBLOCK ? failure_words::being_saved : failure_words::step};
        return -1;
    }
    to_make_.erase(made);
    seen_.push_back(folder);
    entries_.push_back(std::move(e));
    return 0;
}

void save_locks::unmake_folder(const std::string &given) {
    const std::string folder = as_folder(given);
    const auto made = std::find_if(entries_.begin(), entries_.end(), [&](const entry &e) { return e.made && e.folder == folder; });
    if (made == entries_.end()) return;
    entries_.erase(made);  // (its lock let go, its file removed)
    to_make_.push_back(folder);
}

int save_locks::covers(const std::string &given, step_failure &why) const {
    const std::string folder = as_folder(given);
    struct stat st;
    if (held()) {
        if (std::find(seen_.begin(), seen_.end(), folder) != seen_.end() ||
            std::find(to_make_.begin(), to_make_.end(), folder) != to_make_.end())
            return 0;
        // A folder not there holds nothing to act on: the step fails by itself.
        if (::stat(folder.c_str(), &st) != 0) return 0;
        for (const entry &e : entries_)
            if (e.device == static_cast<unsigned long long>(st.st_dev) && e.inode == static_cast<unsigned long long>(st.st_ino)) {
                seen_.push_back(folder);
                return 0;
            }
    }
    why = {file_step::lock, folder, ENOLCK, folder, failure_words::not_locked};
    keep_failed_step(why);
    return -1;
}

void save_locks::release_folders() {
    for (entry &e : entries_)
        if (!e.of_file) {
            e.lock.release();
            e.unlocked = false;
        }
    taken_ = false;
}

void save_locks::release() {
    entries_.clear();  // (each lock let go, its file removed)
    to_make_.clear();
    seen_.clear();
    known_ = taken_ = false;
}

}  // namespace vxp
