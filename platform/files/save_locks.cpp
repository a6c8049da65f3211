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

// The lock file of a folder's saves.
constexpr const char *folder_lock_name = ".vxsave~.lock";

std::string as_folder(const std::string &folder) { return folder.empty() ? std::string(".") : folder; }

bool busy(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

// A folder the process may not make files in (nor remove them from).
bool not_writable(int error) { return error == EACCES || error == EPERM || error == EROFS; }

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

save_locks &save_locks::operator=(save_locks &&other) noexcept {
    if (this != &other) {
        release();
        file_ = std::move(other.file_);
        resolved_ = std::move(other.resolved_);
        asked_ = std::move(other.asked_);
        entries_ = std::move(other.entries_);
        to_make_ = std::move(other.to_make_);
        seen_ = std::move(other.seen_);
        known_ = other.known_;
        taken_ = other.taken_;
    }
    return *this;
}

const std::string &save_locks::file_lock_path() const {
    static const std::string none;
    for (const entry &e : entries_)
        if (e.of_file) return e.lock.path();
    return none;
}

int save_locks::know(step_failure &why) {
    entries_.clear();
    to_make_.clear();
    seen_.clear();
    std::vector<std::string> folders = asked_;
    if (!file_.empty()) {
        resolved_ = file_named_by(file_);
        folders.push_back(fr::folder_of(file_));
        folders.push_back(fr::folder_of(resolved_));
        add_journal_folders(file_, resolved_, folders);
    }
    for (const std::string &given : folders) {
        const std::string folder = as_folder(given);
        struct stat st;
        const bool there = ::stat(folder.c_str(), &st) == 0;
        if (!there && errno != ENOENT && errno != ENOTDIR) {
            why = {file_step::lock, folder, errno, folder};
            return -1;
        }
        if (!there || !S_ISDIR(st.st_mode)) {
            // Made by the save, under its parent's lock (where something else has its name, no
            // step can write into it).
            to_make_.push_back(folder);
            continue;
        }
        const auto device = static_cast<unsigned long long>(st.st_dev), inode = static_cast<unsigned long long>(st.st_ino);
        const auto same = [&](const entry &e) { return !e.of_file && e.device == device && e.inode == inode; };
        if (std::none_of(entries_.begin(), entries_.end(), same)) entries_.push_back({folder, device, inode, false, false, false, {}});
    }
    if (!file_.empty()) {
        // Beside the file it names, in its folder (known above, or missing: then no lock can be made).
        const std::string folder = as_folder(fr::folder_of(resolved_));
        struct stat st {};
        const bool reached = ::stat(folder.c_str(), &st) == 0;
        const auto there = std::find_if(entries_.begin(), entries_.end(), [&](const entry &e) {
            return static_cast<unsigned long long>(st.st_dev) == e.device && static_cast<unsigned long long>(st.st_ino) == e.inode;
        });
        if (!reached || there == entries_.end()) {
            why = {file_step::lock, fr::shared::lock_of(resolved_), ENOENT, resolved_};
            return -1;
        }
        entries_.push_back({folder, there->device, there->inode, true, false, false, {}});
    }
    std::sort(entries_.begin(), entries_.end(), [](const entry &a, const entry &b) {
        return std::make_tuple(a.device, a.inode, !a.of_file) < std::make_tuple(b.device, b.inode, !b.of_file);
    });
    for (const entry &e : entries_)
        if (!e.of_file) seen_.push_back(e.folder);
    known_ = true;
    return 0;
}

int save_locks::take(clock::time_point until, step_failure &why) {
    if (!known_ && know(why) != 0) return -1;
    for (entry &e : entries_) {
        if (holds(e)) continue;
        const std::string lock = e.of_file ? fr::shared::lock_of(resolved_) : fr::shared::in_folder(e.folder, folder_lock_name);
        const std::string &named = e.of_file ? resolved_ : e.folder;
        for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
            step_failure failed;
            if (e.lock.take(lock, true, failed) == 0) break;
            if (busy(failed.error)) {
                const auto now = clock::now();
                if (now < until) {
                    std::this_thread::sleep_for(std::min<clock::duration>(pause, until - now));
                    continue;
                }
                why = {file_step::lock, lock, EWOULDBLOCK, named,
                       e.of_file ? failure_words::save_running : failure_words::being_saved};
                keep_failed_step(why);
                taken_ = false;
                return -1;
            }
            if (!e.of_file && failed.step == file_step::create && not_writable(failed.error)) {
                e.unlocked = true;
                break;
            }
            why = {file_step::lock, lock, failed.error, named};
            keep_failed_step(why);
            release();
            return -1;
        }
    }
    // A folder that was not there is made meanwhile by another save (before this one held its
    // parent): the folders are known again, and taken again.
    for (const std::string &folder : to_make_) {
        struct stat st;
        if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            release();
            return take(until, why);
        }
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
    to_make_.erase(made);
    entry e{folder, static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino), false, false, true, {}};
    const std::string lock = fr::shared::in_folder(folder, folder_lock_name);
    for (const auto until = clock::now() + save_lock_wait;; std::this_thread::sleep_for(std::chrono::milliseconds(2))) {
        step_failure failed;
        if (e.lock.take(lock, true, failed) == 0) break;
        if (!busy(failed.error) || clock::now() >= until) {
            why = {file_step::lock, lock, failed.error, folder, busy(failed.error) ? failure_words::being_saved : failure_words::step};
            to_make_.push_back(folder);
            return -1;
        }
    }
    seen_.push_back(folder);
    entries_.push_back(std::move(e));
    return 0;
}

void save_locks::unmake_folder(const std::string &given) {
    const std::string folder = as_folder(given);
    const auto made = std::find_if(entries_.begin(), entries_.end(), [&](const entry &e) { return e.made && e.folder == folder; });
    if (made == entries_.end()) return;
    entries_.erase(made);  // (its lock let go, its file removed)
    seen_.erase(std::remove(seen_.begin(), seen_.end(), folder), seen_.end());
    to_make_.push_back(folder);
}

int save_locks::covers(const std::string &given, step_failure &why) const {
    const std::string folder = as_folder(given);
    if (held()) {
        if (std::find(seen_.begin(), seen_.end(), folder) != seen_.end()) return 0;
        if (std::find(to_make_.begin(), to_make_.end(), folder) != to_make_.end()) return 0;
        struct stat st;
        // A folder not there holds nothing to act on: the step fails by itself.
        if (::stat(folder.c_str(), &st) != 0) return 0;
        const auto device = static_cast<unsigned long long>(st.st_dev), inode = static_cast<unsigned long long>(st.st_ino);
        for (const entry &e : entries_)
            if (!e.of_file && e.device == device && e.inode == inode) {
                seen_.push_back(folder);
                return 0;
            }
        // One the save made since it took its locks, named another way.
        for (const std::string &made : to_make_) {
            struct stat was;
            if (::stat(made.c_str(), &was) == 0 && was.st_dev == st.st_dev && was.st_ino == st.st_ino) {
                seen_.push_back(folder);
                return 0;
            }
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
    // The file's lock first: a save waiting for the folders then finds it free too.
    for (entry &e : entries_)
        if (e.of_file) e.lock.release();
    for (entry &e : entries_) e.lock.release();
    entries_.clear();
    to_make_.clear();
    seen_.clear();
    known_ = taken_ = false;
}

}  // namespace vxp
