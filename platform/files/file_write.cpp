#include "vxplatform/file_write.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <unordered_map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "replace_shared.h"
#include "vxplatform/file_names.h"
#include "vxplatform/file_steps.h"

namespace vxp {

namespace {

namespace fr = file_replace;
using fr::shared::exists;
using fr::shared::links_refused;

// Whether `path` names a temporary file made beside `file` (file_replace::temporary_pattern).
bool is_temporary_of(const std::string &path, const std::string &file) {
    const std::string pattern = fr::temporary_pattern(file);
    const std::size_t fixed = pattern.size() - 6;  // all but its XXXXXX
    return path.size() == pattern.size() && path.compare(0, fixed, pattern, 0, fixed) == 0;
}

// One file's temporary file beside its target (beside the file a `named` target names), made by
// `pattern` (temporary_pattern of that file where ""), with the mode the options say, written by
// `write`, synced where they say and closed. True with `written`; or false with `why`, `stage` and
// nothing left.
bool write_temporary(const std::string &target, const file_writer &write, const put_options &options, bool named,
                     const std::string &pattern, fr::piece &written, fr::failure &why, put_stage &stage) {
    const std::string file = named ? fr::resolved_target(target) : target;
    std::string temporary;
    stage = put_stage::create;
    const int fd = fr::open_temporary(target, temporary, why, named, pattern,
                                      options.guard == guarding::own_folder && options.straight);
    if (fd < 0) return false;
    stage = put_stage::write;
    bool closed = false;
    if (const int error = write(fd, temporary)) {
        why = {file_step::write, temporary, error, file};
        ::close(fd);
    } else if (options.guard == guarding::user_file || options.sync_each) {
        closed = fr::finish_temporary(fd, temporary, why);
    } else if (!(closed = close_file(fd, temporary))) {
        why = {file_step::close, temporary, errno, file};
    }
    if (!closed) {
        ::unlink(temporary.c_str());
        return false;
    }
    written = {target, temporary};
    return true;
}

// A file of a folder of the caller's own made straight under its target's name, which nothing may
// hold, written by `write` and closed: 0; 1 where the name is taken (nothing was made); or -1 with
// `why`, `stage` and the name free again.
int write_straight(const std::string &target, const file_writer &write, fr::failure &why, put_stage &stage) {
    const int fd = create_new_file(target);
    if (fd < 0) {
        if (errno == EEXIST) return 1;
        why = {file_step::create, target, errno};
        stage = put_stage::create;
        return -1;
    }
    stage = put_stage::write;
    if (const int error = write(fd, target)) {
        why = {file_step::write, target, error};
        ::close(fd);
    } else if (close_file(fd, target)) {
        return 0;
    } else {
        why = {file_step::close, target, errno};
    }
    ::unlink(target.c_str());
    return -1;
}

// Puts the temporary file in under its target's name only where nothing has that name, by a link
// (which refuses a name taken meanwhile) or, where the file system makes no links, by a rename
// while the name is free; `synced`: the folder is synced after. 0, 1 when the name is taken (the
// temporary file goes), or -1 with `why`.
int link_in(const fr::piece &p, bool synced, fr::failure &why) {
    if (exists(p.target)) {
        ::unlink(p.temporary.c_str());
        return 1;
    }
    bool linked = link_file(p.temporary, p.target);
    const int error = errno;
    if (!linked && links_refused(error)) {
        if (exists(p.target)) {
            ::unlink(p.temporary.c_str());
            return 1;
        }
        if (!rename_file(p.temporary, p.target)) {
            why = {file_step::rename, p.temporary, errno, p.target};
            ::unlink(p.temporary.c_str());
            return -1;
        }
        linked = true;
    } else {
        ::unlink(p.temporary.c_str());
    }
    if (!linked) {
        if (error == EEXIST) return 1;
        why = {file_step::link, p.temporary, error, p.target};
        return -1;
    }
    const std::string folder = fr::folder_of(p.target);
    if (synced && !sync_folder(folder)) {
        why = {file_step::sync_folder, folder, errno};
        ::unlink(p.target.c_str());
        return -1;
    }
    return 0;
}

void remove_temporaries(std::vector<fr::piece> &pieces) {
    for (const fr::piece &p : pieces) ::unlink(p.temporary.c_str());
    pieces.clear();
}

void remove_files(std::vector<std::string> &files) {
    for (const std::string &f : files) ::unlink(f.c_str());
    files.clear();
}

}  // namespace

file_writer copy_of(const std::string &from) {
    return [from](int fd, const std::string &temporary) {
        const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (in < 0) return errno;
        int error = 0;
        char buffer[1 << 16];
        while (!error) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0) {
                if (errno != EINTR) error = errno;
            } else if (!write_bytes(fd, buffer, static_cast<std::size_t>(n), temporary)) {
                error = errno;
            }
        }
        ::close(in);
        return error;
    };
}

files_beside::~files_beside() { drop(); }

void files_beside::drop() {
    remove_files(straight_);
    remove_temporaries(pieces_);
    remove_temporaries(added_);
    prepared_ = false;
}

int files_beside::failed(const fr::failure &why, put_stage stage) {
    stage_ = stage;
    keep_failed_step(why);
    return -1;
}

int files_beside::write(const std::vector<file_to_put> &files, const put_options &options, const save_locks &locks,
                        fr::failure &why) {
    if (!prepared_) options_ = options;
    if (files.empty()) return 0;
    if (!prepared_ && (!pieces_.empty() || !straight_.empty() || (options.how == placing::only_new && files.size() > 1)))
        return failed({file_step::create, files.front().target, EINVAL}, put_stage::prepare);
    // A user's first target as given, the others beside the file it names where they are named
    // beside it; the files of a folder of the caller's own as given.
    const bool user_file = options_.guard == guarding::user_file, first_of_set = pieces_.empty();
    std::vector<std::string> targets;
    for (const file_to_put &f : files)
        targets.push_back((first_of_set && targets.empty()) || !user_file || !options_.named
                              ? f.target
                              : fr::member_path(first_of_set ? targets.front() : pieces_.front().target, f.target));
    auto is_target = [&](std::string_view n) {
        return std::any_of(targets.begin(), targets.end(), [&](const std::string &t) { return fr::name_of(t) == n; });
    };
    if (user_file) {
        // Each folder once, one the save's locks hold; after a prepare, swept.
        std::set<std::string> folders;
        for (const std::string &t : targets) folders.insert(fr::folder_of(t));
        for (const std::string &folder : folders)
            if ((prepared_ ? fr::remove_leftovers(folder, is_target, locks, why) : locks.covers(folder, why)) != 0)
                return failed(why, put_stage::prepare);
        if (!prepared_ && fr::prepare(targets.front(), is_target, locks, why) != 0) return failed(why, put_stage::prepare);
    }
    put_stage stage = put_stage::prepare;
    const bool straight = !user_file && options_.straight && options_.how == placing::replace;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (straight) {
            const int made = write_straight(targets[i], files[i].write, why, stage);
            if (made == 0) {
                straight_.push_back(targets[i]);
                continue;
            }
            if (made < 0) {
                remove_files(straight_);
                remove_temporaries(pieces_);
                return failed(why, stage);
            }
        }
        const std::string pattern = files.size() > 1 ? std::string() : options_.temporary;
        fr::piece written;
        if (!write_temporary(targets[i], files[i].write, options_, user_file && options_.named && first_of_set && i == 0,
                             pattern, written, why, stage)) {
            remove_files(straight_);
            remove_temporaries(pieces_);
            return failed(why, stage);
        }
        pieces_.push_back(written);
    }
    return 0;
}

void files_beside::add(std::vector<fr::piece> written) {
    std::vector<fr::piece> &to = prepared_ ? pieces_ : added_;
    to.insert(to.end(), written.begin(), written.end());
}

int files_beside::prepare(const std::string &first_target, const std::function<bool(std::string_view)> &is_target,
                          const save_locks &locks, fr::failure &why) {
    options_ = {};
    if (fr::prepare(first_target, is_target, locks, why) != 0) return failed(why, put_stage::prepare);
    prepared_ = true;
    return 0;
}

int files_beside::open(const std::string &target, fr::piece &opened, fr::failure &why) {
    const bool first = pieces_.empty();
    opened.target = first ? target : fr::member_path(pieces_.front().target, target);
    const int fd = fr::open_temporary(opened.target, opened.temporary, why, first);
    if (fd < 0) return failed(why, put_stage::create);
    pieces_.push_back(opened);
    return fd;
}

bool files_beside::finish(int fd, fr::failure &why) {
    if (fr::finish_temporary(fd, pieces_.back().temporary, why)) return true;
    failed(why, put_stage::write);
    return false;
}

int files_beside::put(const save_locks &locks, fr::failure &why) {
    std::vector<fr::piece> all = std::move(pieces_);
    all.insert(all.end(), added_.begin(), added_.end());
    pieces_.clear();
    added_.clear();
    prepared_ = false;
    // Those written straight are in place; they go again when another file of theirs fails.
    std::vector<std::string> straight = std::move(straight_);
    straight_.clear();
    if (all.empty()) return 0;
    const bool own_folder = options_.guard != guarding::user_file;
    int result = 0;
    if (options_.how == placing::only_new) {
        result = link_in(all.front(), !own_folder, why);
        // (One added to it never goes in under only_new.)
        for (std::size_t i = 1; i < all.size(); ++i) ::unlink(all[i].temporary.c_str());
    } else if (!own_folder) {
        // The replace removes the temporary files that do not go in.
        result = fr::replace(all, locks, why);
    } else {
        for (std::size_t i = 0; i < all.size() && result == 0; ++i)
            if (!rename_file(all[i].temporary, all[i].target)) {
                fr::shared::fail_rename(why, all[i].temporary);
                result = -1;
                for (std::size_t j = i; j < all.size(); ++j) ::unlink(all[j].temporary.c_str());
            }
    }
    if (result < 0) remove_files(straight);
    return result < 0 ? failed(why, put_stage::place) : result;
}

std::vector<fr::piece> files_beside::hand_on() {
    std::vector<fr::piece> written = std::move(pieces_);
    pieces_.clear();
    for (const std::string &f : straight_) written.push_back({f, f});
    straight_.clear();
    prepared_ = false;
    return written;
}

save_locks locks_of(const std::vector<file_to_put> &files, const put_options &options) {
    if (files.empty()) return save_locks();
    const std::string &first = files.front().target;
    std::vector<std::string> folders;
    for (const file_to_put &f : files)
        folders.push_back(fr::folder_of(options.named ? fr::member_path(first, f.target) : f.target));
    return save_locks(first, std::move(folders));
}

int put_files(const std::vector<file_to_put> &files, const put_options &options, const save_locks &locks,
              fr::failure &why, put_stage *stage) {
    files_beside waiting;
    int result = waiting.write(files, options, locks, why);
    if (result == 0) result = waiting.put(locks, why);
    if (stage) *stage = waiting.stage();
    return result;
}

int put_files(const std::vector<file_to_put> &files, const put_options &options, fr::failure &why, put_stage *stage) {
    const bool user_file = options.guard == guarding::user_file;
    save_locks locks = user_file ? locks_of(files, options) : save_locks();
    if (!user_file || locks.take(why) == 0) return put_files(files, options, locks, why, stage);
    if (stage) *stage = put_stage::prepare;
    return -1;
}

bool replace_file_with(const std::string &path, std::string_view bytes, const save_locks &locks, fr::failure &why) {
    const std::string file = file_named_by(path);
    if (const int refused = replace_refusal(file)) {
        why = file_replace::shared::refusal_failure(path, refused);
        return false;
    }
    const file_writer write = [&](int fd, const std::string &temporary) {
        return write_bytes(fd, bytes.data(), bytes.size(), temporary) ? 0 : errno;
    };
    const bool written = put_files({{path, write}}, {}, locks, why) == 0;
    // The caller knows the file by the name it gave: a step on the file or on its temporary file
    // is said of that name. Other names (a folder in the way of an aside copy, a folder that
    // would not sync) are said as they are.
    if (!written && (why.path == file || is_temporary_of(why.path, file))) {
        why.path = path;
        why.file.clear();
    }
    return written;
}

bool replace_file_with(const std::string &path, std::string_view bytes, fr::failure &why) {
    // (A file that may not be replaced is refused before any lock is taken.)
    save_locks locks = locks_of({{path, nullptr}}, {});
    if (const int refused = replace_refusal(file_named_by(path))) {
        why = file_replace::shared::refusal_failure(path, refused);
        return false;
    }
    return locks.take(why) == 0 && replace_file_with(path, bytes, locks, why);
}

}  // namespace vxp
