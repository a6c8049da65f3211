#include "vxplatform/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "replace_shared.h"
#include "save_journal.h"
#include "vxplatform/file_names.h"
#include "vxplatform/file_write.h"
#include "vxplatform/folder_lookup.h"
#include "vxplatform/file_lock.h"
#include "vxplatform/save_locks.h"

namespace vxp::file_replace {

namespace shared {

bool fail(failure &why, file_step step, const std::string &path) {
    why = {step, path, errno};
    name_the_file(why);
    return false;
}

bool fail_rename(failure &why, const std::string &path) {
    fail(why, file_step::rename, path);
    if (why.error == EACCES || why.error == EPERM || why.error == EROFS) why.words = failure_words::refused;
    return false;
}

failure in_the_way_failure(file_step step, const std::string &path, int error, bool kept) {
    const bool folder = error == EISDIR;
    const failure_words words = kept ? (folder ? failure_words::kept_name_folder : failure_words::kept_name_other)
                                     : (folder ? failure_words::target_folder : failure_words::target_other);
    return {step, path, error, std::string(), words};
}

failure refusal_failure(const std::string &path, int error) {
    if (error == EISDIR) return in_the_way_failure(file_step::rename, path, error, false);
    const bool refused = error == EACCES || error == EPERM || error == EROFS;
    return {file_step::rename, path, error, std::string(), refused ? failure_words::refused : failure_words::step};
}

}  // namespace shared

namespace {

using shared::aside_of;
using shared::exists;
using shared::fail;
using shared::fail_rename;
using shared::in_the_way_failure;
using shared::in_folder;
using shared::made;
using vxp::in_the_way;

bool is_regular(const std::string &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool same_file(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Keeps the old target under the aside name: a second link, so that the target never goes
// missing; where the file system has no links, a rename. An aside copy an earlier save left goes
// first; a link, a folder or a pipe under the aside name is not the save's, and stays.
bool put_aside(const std::string &target, const std::string &aside, failure &why) {
    if (const int error = in_the_way(aside)) {
        why = in_the_way_failure(file_step::remove, aside, error, true);
        return false;
    }
    ::unlink(aside.c_str());
    if (link_file(target, aside)) return true;
    if (!shared::links_refused(errno)) return fail(why, file_step::link, target);
    return rename_file(target, aside) || fail_rename(why, target);
}

// Puts the aside copy back over the target. When both are still links of the old file the rename
// does nothing, and the aside name is removed.
bool put_back(const std::string &aside, const std::string &target, failure &why) {
    if (!rename_file(aside, target)) return fail_rename(why, aside);
    if (exists(aside) && !remove_file(aside)) return fail(why, file_step::remove, aside);
    return true;
}

// Writes a small file in place through a temporary of its own, made by the pattern `temporary`,
// synced; the caller syncs the folder.
bool write_small_file(const std::string &path, std::string temporary, const std::string &text, failure &why) {
    put_options options;
    options.guard = guarding::own_folder;
    options.sync_each = true;
    options.temporary = std::move(temporary);
    const file_writer write = [&](int fd, const std::string &temporary) {
        return write_bytes(fd, text.data(), text.size(), temporary) ? 0 : errno;
    };
    if (put_files({{path, write}}, options, why) == 0) return true;
    // A step on the temporary file is one of writing the file it was made for (a set's journal:
    // its first file); a refused rename is said as put_files says it.
    if (why.step != file_step::rename) {
        why.file.clear();
        why.words = failure_words::step;
        shared::name_the_file(why);
    }
    return false;
}

struct piece_state {
    bool had_old = false, aside = false, replaced = false;
};

// Undoes the pieces changed so far, last first (`files`: the files the pieces were put in; a folder
// goes back out whole, with its files). A step that fails is left to the next settle (the journal
// stays for it).
bool undo(const std::vector<piece> &pieces, const std::vector<std::string> &files, const std::vector<piece_state> &states,
          failure &why) {
    bool undone = true;
    failure first;
    for (std::size_t i = files.size(); i-- > 0;) {
        const piece_state &s = states[i];
        bool ok = true;
        if (pieces[i].what == piece::kind::in_folder) continue;
        if (pieces[i].what == piece::kind::folder) {
            if (s.replaced) ok = rename_file(files[i], pieces[i].temporary) || fail_rename(first, files[i]);
        } else if (s.aside) {
            ok = put_back(aside_of(files[i]), files[i], first);
        } else if (s.replaced && !s.had_old) {
            ok = remove_file(files[i]) || fail(first, file_step::remove, files[i]);
        }
        if (!ok && undone) {
            undone = false;
            why = first;
        }
    }
    return undone;
}

// Puts an aside copy whose target is missing back under the target's name: where the file system
// makes no links, the aside copy of a save killed or failed before its new file went in is the
// last copy of the old file. True when the target is whole, so that the aside copy may go.
bool target_whole_or_put_back(const std::string &aside, const std::string &target) {
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        return S_ISREG(st.st_mode);
    }
    if (errno != ENOENT) return false;
    if (rename_file(aside, target)) sync_folder(folder_of(target));
    return false;
}

// Removes the files earlier saves of the targets `is_target` accepts left in `folder`, save by
// save: only where no save of the target runs (its lock file can be taken, or is not there), and
// only plain files. An aside copy goes only beside a whole target; one whose target is missing is
// put back. `own_lock`: the lock the caller holds, whose save is the caller's own.
std::string sweep(const std::string &folder, const std::function<bool(std::string_view)> &is_target,
                  const std::string &own_lock) {
    struct left_file {
        std::string path;
        bool fixed, aside;
    };
    std::map<std::string, std::vector<left_file>> left;  // by the key of their target
    std::vector<std::string> names;                 // the others, which cut keys stand for
    // (A listing cut short leaves what it did not see to the next sweep.)
    read_folder(folder.empty() ? "." : folder, [&](std::string_view name, unsigned char) {
        const std::string entry(name);
        made kind;
        std::string_view key;
        if (!shared::read_made_name(entry.c_str(), kind, key)) names.push_back(entry);
        else left[std::string(key)].push_back({in_folder(folder, entry), !shared::made_anew(kind), kind == made::aside});
    });
    std::string blocked;
    for (const auto &[key, paths] : left) {
        const std::string target = shared::name_of_key(key, names);
        if (target.empty() || !is_target(target)) continue;
        const std::string lock = shared::made_name_of_key(folder, key, made::lock);
        // A save of the target still running keeps its files: its lock file is held, or cannot be
        // told not to be. (One nobody holds goes here: taken, it is removed as it is let go.)
        vxp::file_lock taken;
        step_failure held;
        if (lock != own_lock && taken.take(lock, false, held) != 0 && held.error != ENOENT) continue;
        for (const left_file &m : paths) {
            if (m.path == lock) continue;
            // Only a plain file is the save's own: a link, a folder or a pipe under one of its names
            // stays as it is, and under a name made anew each time it stops the save.
            if (in_the_way(m.path)) {
                if (m.fixed && blocked.empty()) blocked = m.path;
            } else if (!m.aside || target_whole_or_put_back(m.path, in_folder(folder, target))) {
                ::unlink(m.path.c_str());
            }
        }
    }
    return blocked;
}

// Names of the set of a target `name`: the name itself and, when it has an extension, the names
// sharing its stem ("w.001" beside "w.wld").
bool of_the_set(std::string_view candidate, const std::string &name) {
    if (candidate == name) return true;
    const std::size_t dot = name.find_last_of('.');
    return dot != std::string::npos && candidate.size() > dot + 1 && candidate.substr(0, dot + 1) == std::string_view(name).substr(0, dot + 1);
}

// Undoes the renames of an interrupted replacement of the set whose first target is
// `first_target`, when its journal is there, under `locks` (the save's, or a load's own), which
// must hold every folder of the set; with none (a load that can have no lock: a folder this process
// cannot write, a file system that takes no lock, where no save can run either) as far as the
// folders let.
int settle_journal(const std::string &first_target, const save_locks *locks, failure &why) {
    // The journal lies beside the file the user named (a link to it is followed, and only that one).
    const std::string top = resolved_target(first_target);
    const std::string folder = folder_of(top), named_folder = folder_of(first_target);
    const std::string journal = journal_of(top);
    // Nothing is settled nor swept in a folder outside the locks.
    if (locks && (locks->covers(folder, why) != 0 || locks->covers(named_folder, why) != 0)) return -1;
    std::vector<journal::entry> entries;
    switch (journal::read(journal, first_target, entries, why)) {
    case journal::found::none: return 0;
    case journal::found::failed:
        // A journal that stops every save of the set until it is dealt with says why.
        switch (why.error) {
        case EBADMSG: why.words = failure_words::journal_unreadable; break;
        case EXDEV: why.words = failure_words::journal_elsewhere; break;
        case EISDIR:
        case EEXIST: why = in_the_way_failure(why.step, why.path, why.error, true); break;
        }
        return -1;
    case journal::found::read: break;
    }
    // A journal whose subfolder something else has taken since keeps its promise to nobody: it
    // stays, with every aside copy, and the set stays as it is. A file whose folder has gone from
    // its path has nothing there to settle ("" here).
    std::vector<std::string> files;
    for (const journal::entry &e : entries) {
        std::string file;
        switch (journal::file_of(e, folder, named_folder, file)) {
        case journal::reached::file: break;
        case journal::reached::nothing: file.clear(); break;
        case journal::reached::taken: why = in_the_way_failure(file_step::remove, folder_of(file), EEXIST, true); return -1;
        }
        files.push_back(file);
    }
    // Nothing of the set is touched while another save puts files into one of its folders.
    for (const std::string &file : files)
        if (locks && !file.empty() && locks->covers(journal::held_folder_of(entries, files, file), why) != 0) return -1;
    // Last first, as the save would have undone them. Each name is looked at in its folder as it
    // is, never through a link, and only a plain file the save is known to have put there is
    // removed or replaced, by a plain aside copy: a file another writer put in place since stays
    // (an earlier journal, which does not say what its save wrote, removes and replaces nothing).
    bool undone = true;
    std::set<std::string> folders_out;  // folders the save put in whole, taken out again
    for (std::size_t i = entries.size(); i-- > 0;) {
        const std::string &file = files[i];
        if (file.empty()) continue;
        if (entries[i].folder) {
            // Its files are out (they come after it): the folder goes when it is the one the save
            // put there and nothing else has been put in it since.
            struct stat st;
            if (::lstat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                static_cast<unsigned long long>(st.st_dev) == entries[i].folder_device &&
                static_cast<unsigned long long>(st.st_ino) == entries[i].folder_inode && remove_folder(file))
                folders_out.insert(file);
            continue;
        }
        const std::string aside = aside_of(file);
        failure step;
        bool ok = true;
        if (is_regular(aside)) {
            if (!exists(file) || same_file(file, aside) || journal::is_written(file, entries[i].written)) ok = put_back(aside, file, step);
        } else if (!entries[i].had_old && journal::is_written(file, entries[i].written)) {
            ok = remove_file(file) || fail(step, file_step::remove, file);
        }
        if (!ok && undone) {
            undone = false;
            why = step;
        }
    }
    if (!undone) return -1;
    // The old files are back for good before the journal that says how goes. (A folder the save
    // put in and that is out again, or never went in, has nothing to keep.)
    std::map<std::string, std::set<std::string>> names_by_folder;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string &file = files[i];
        if (file.empty()) continue;
        const std::string in = folder_of(file);
        if (entries[i].folder) {
            names_by_folder[in];
            continue;
        }
        struct stat st;
        if (folders_out.count(in) || (entries[i].path.find('/') != std::string::npos && ::lstat(in.c_str(), &st) != 0))
            continue;
        names_by_folder[in].insert(name_of(file));
    }
    for (const auto &[other, names] : names_by_folder)
        if (other != folder && !sync_folder(other)) {
            fail(why, file_step::sync_folder, other);
            return -1;
        }
    if (!remove_file(journal)) {
        fail(why, file_step::remove, journal);
        return -1;
    }
    if (!sync_folder(folder)) {
        fail(why, file_step::sync_folder, folder);
        return -1;
    }
    // The temporary files and aside copies of the interrupted save are of no use now.
    if (!locks) return 0;
    const std::string &own_lock = locks->file_lock_path();
    for (const auto &folder_names : names_by_folder) {
        const std::set<std::string> &names = folder_names.second;
        sweep(folder_names.first, [&](std::string_view name) { return names.count(std::string(name)) > 0; }, own_lock);
    }
    return 0;
}

// Puts the pieces in place; the caller holds the set's lock.
int replace_locked(const std::vector<piece> &pieces, failure &why) {
    std::vector<piece_state> states(pieces.size());
    // The first target, the file the user named, keeps a link: the new file goes in place of the
    // file it names. The others are names in their folders, as they are given.
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::vector<journal::entry> entries(pieces.size());
    auto remove_temporaries = [&] {
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (!states[i].replaced) ::unlink(pieces[i].temporary.c_str());
    };
    const bool set = pieces.size() > 1;
    const std::string named_folder = folder_of(pieces.front().target);
    auto refuse = [&](failure failed) {
        why = std::move(failed);
        remove_temporaries();
        return -1;
    };
    // What the save wrote, looked at under its temporary name (the journal records it), by its
    // name in its folder kept open: a first save's folder holds thousands.
    folder_lookup in_folder;
    auto look_at_temporary = [&](const std::string &temporary, struct stat &st) {
        if (in_folder.lstat(temporary, st) == 0) return true;
        fail_rename(why, temporary);
        remove_temporaries();
        return false;
    };
    auto sync_later = [&](const std::string &folder) {
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    };
    journal::set_places places(pieces.front().target);
    std::size_t folder_at = 0;  // the last folder piece
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const piece &p = pieces[i];
        struct stat st;
        if (p.what == piece::kind::in_folder) {
            // A file inside a folder that goes in whole: nothing is under its name, nothing in the
            // way; it is known again by what the save wrote.
            const piece &holder = pieces[folder_at];
            if (i == 0 || holder.what != piece::kind::folder || folder_of(p.target) != holder.target ||
                folder_of(p.temporary) != holder.temporary)
                return refuse({file_step::rename, p.target, EINVAL});
            files.push_back(p.target);
            if (!look_at_temporary(p.temporary, st)) return -1;
            entries[i].written = journal::identity_of(st);
            journal::set_places::place_in_folder(p.target, entries[folder_at], entries[i]);
            sync_later(holder.target);
            continue;
        }
        files.push_back(i == 0 ? resolved_target(p.target) : p.target);
        states[i].had_old = ::lstat(files[i].c_str(), &st) == 0;
        // A name nothing holds (the most of a first save's) has nothing in the way, nothing refused.
        const bool missing = !states[i].had_old && errno == ENOENT;
        if (p.what == piece::kind::folder) {
            // Only where nothing has its name: a folder there is the user's, and its files go in one by one.
            if (i == 0 || !missing) return refuse(in_the_way_failure(file_step::rename, files[i], EEXIST, false));
            if (!look_at_temporary(p.temporary, st)) return -1;
            if (!places.place_folder(files[i], st, entries[i])) return refuse({file_step::rename, files[i], EINVAL});
            sync_later(folder_of(files[i]));
            folder_at = i;
            continue;
        }
        // A folder, a link or another file not plain in the way is never moved aside nor replaced:
        // it is not the save's to change, and the save fails before anything is renamed.
        if (const int error = missing ? 0 : in_the_way(files[i]))
            return refuse(in_the_way_failure(file_step::rename, files[i], error, false));
        // Nor is a file read-only for all (by a privileged process either), or one this process may
        // not write: no writer of the system replaces it.
        if (const int refused = missing ? 0 : vxp::replace_refusal(files[i]); refused == EACCES || refused == EPERM)
            return refuse(shared::refusal_failure(files[i], refused));
        sync_later(folder_of(files[i]));
        // The journal records what goes in, so that a settle undoes only what this save put there,
        // and where, relative to the folders a settle may act in.
        if (!look_at_temporary(p.temporary, st)) return -1;
        entries[i].had_old = states[i].had_old;
        entries[i].written = journal::identity_of(st);
        if (set && !places.place(files[i], entries[i])) return refuse({file_step::rename, files[i], EINVAL});
    }
    // One file goes in with one rename: no journal needed. A set is listed first, so that a kill
    // among its renames can be undone.
    const std::string journal = journal_of(files.front());
    if (set && !(write_small_file(journal, shared::made_name(files.front(), made::journal_temporary),
                                  journal::compose(entries, named_folder), why) &&
                 (sync_folder(folder_of(journal)) || fail(why, file_step::sync_folder, folder_of(journal))))) {
        ::unlink(journal.c_str());
        remove_temporaries();
        return -1;
    }
    auto give_up = [&] {
        failure ignored;
        if (undo(pieces, files, states, ignored)) {
            if (set) ::unlink(journal.c_str());
            for (const std::string &folder : folders) sync_folder(folder);
        }
        remove_temporaries();
        return -1;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // (A file inside a folder went in with it.)
        if (pieces[i].what == piece::kind::in_folder) {
            states[i].replaced = true;
            continue;
        }
        if (states[i].had_old) {
            if (!put_aside(files[i], aside_of(files[i]), why)) return give_up();
            states[i].aside = true;
        }
        if (!rename_file(pieces[i].temporary, files[i])) {
            fail_rename(why, pieces[i].temporary);
            return give_up();
        }
        states[i].replaced = true;
    }
    for (const std::string &folder : folders)
        if (!sync_folder(folder)) {
            fail(why, file_step::sync_folder, folder);
            return give_up();
        }
    // The new set is whole and durable: without its journal it stands.
    if (set && !(remove_file(journal) || fail(why, file_step::remove, journal))) return give_up();
    if (set && !sync_folder(folder_of(journal))) {
        fail(why, file_step::sync_folder, folder_of(journal));
        return give_up();
    }
    // An aside copy that cannot be removed now is removed by the next save.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (states[i].aside) ::unlink(aside_of(files[i]).c_str());
    return 0;
}

}  // namespace

std::string folder_of(const std::string &path) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return std::string();
    return cut == 0 ? std::string("/") : path.substr(0, cut);
}

std::string name_of(const std::string &path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string resolved_target(const std::string &target) { return vxp::file_named_by(target); }

std::string member_path(const std::string &first_target, const std::string &member) {
    if (folder_of(member) != folder_of(first_target)) return member;
    return in_folder(folder_of(resolved_target(first_target)), name_of(member));
}

std::string temporary_pattern(const std::string &target) { return shared::made_name(target, made::temporary); }

std::string journal_of(const std::string &first_file) { return shared::made_name(first_file, made::journal); }

std::string failure_text(const failure &why) {
    const std::string &file = why.file.empty() ? why.path : why.file;
    switch (why.words) {
    case failure_words::save_running: return "another save of " + file + " is running";
    case failure_words::being_saved: return file + " is being saved by another program";
    case failure_words::not_locked: return "the save holds no lock of the folder " + file + ", and writes nothing there";
    case failure_words::journal_elsewhere:
        return "the journal " + file + " of a save killed among its renames was made through another name of the file "
               "(a link): the old files stay aside until the file is opened or saved through that name";
    case failure_words::journal_unreadable:
        return "the journal " + file + " of a save killed among its renames cannot be read: the old files and their "
               "aside copies are kept, and no save of the file can be made until the journal is mended or removed";
    case failure_words::kept_name_folder:
        return "the folder " + file + " has a name the save keeps for its own files: no save of the file can be "
               "made until it is removed";
    case failure_words::kept_name_other:
        return file + ", a link or another file that is not a plain one, has a name the save keeps for its own "
               "files: no save of the file can be made until it is removed";
    case failure_words::target_folder:
        return file + " is a folder: the save does not replace it, and no save of the file can be made until it is "
               "removed";
    case failure_words::target_other:
        return file + " is a link or another file that is not a plain one: the save does not replace it, and no save "
               "of the file can be made until it is removed";
    case failure_words::refused: return file + ": " + std::strerror(why.error);  // as the editor's Save words it
    case failure_words::step:
    case failure_words::journal_written: break;
    }
    const std::string what = (why.words == failure_words::journal_written ? "the journal of file " : "file ") + file;
    std::string text;
    switch (why.step) {
    case file_step::create: text = "failed creating " + what; break;
    case file_step::write: text = "failed writing " + what; break;
    case file_step::sync: text = "failed syncing " + what; break;
    case file_step::close: text = "failed closing " + what; break;
    case file_step::chown: text = "failed giving " + what + " the owner of the file it replaces"; break;
    case file_step::chmod: text = "failed giving " + what + " the mode of the file it replaces"; break;
    case file_step::link: text = "failed linking " + what; break;
    case file_step::rename: text = "failed renaming " + what; break;
    case file_step::remove: text = "failed removing " + what; break;
    case file_step::sync_folder: text = "failed syncing folder " + file; break;
    case file_step::lock: text = "failed locking " + what; break;
    case file_step::make_temporary_folder: text = "failed making a temporary folder " + file; break;
    case file_step::make_folder: text = "failed making folder " + file; break;
    case file_step::list_folder: text = "failed listing folder " + file; break;
    case file_step::real_path: text = "failed resolving " + file; break;
    }
    if (why.error != 0) text += std::string(" (") + std::strerror(why.error) + ")";
    return text;
}

int open_temporary(const std::string &target, std::string &temporary, failure &why, bool named,
                   const std::string &pattern, bool new_mode) {
    const std::string file = named ? resolved_target(target) : target;
    temporary = pattern.empty() ? temporary_pattern(file) : pattern;
    const int fd = create_unique_file(temporary);
    if (fd < 0) {
        fail(why, file_step::create, temporary);
        return -1;
    }
    file_step failed = file_step::chmod;
    if (new_mode ? !give_mode(fd, new_file_mode(), temporary) : !take_mode_of(fd, file, temporary, failed)) {
        const int error = errno;
        // (A target not a plain file is met here when it is put there after the caller's checks.)
        why = error == EISDIR || error == EEXIST ? in_the_way_failure(failed, temporary, error, false)
                                                 : failure{failed, temporary, error};
        why.file = file;
        ::close(fd);
        ::unlink(temporary.c_str());
        return -1;
    }
    return fd;
}

bool finish_temporary(int fd, const std::string &temporary, failure &why) {
    const bool synced = sync_file(fd, temporary) || fail(why, file_step::sync, temporary);
    const bool closed = close_file(fd, temporary) || (synced && fail(why, file_step::close, temporary));
    return synced && closed;
}

int replace(const std::vector<piece> &pieces, const save_locks &locks, failure &why) {
    if (pieces.empty()) return 0;
    // The save's files go in under its locks, so that no load or other save settles the set half
    // way nor sweeps its files: every folder they go into is one of the save's.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].what != piece::kind::in_folder &&
            locks.covers(folder_of(i == 0 ? resolved_target(pieces[0].target) : pieces[i].target), why) != 0) {
            for (const piece &p : pieces) ::unlink(p.temporary.c_str());
            return -1;
        }
    return replace_locked(pieces, why);
}

int settle_interrupted(const std::string &first_target, failure &why) {
    // Under the set's locks, taken without waiting, or not at all while a save of it or another
    // save into its folders runs: their files are their own. Where no lock can be had (a folder
    // this process cannot write, a file system that takes no lock) no save can be running
    // either, and a journal is settled as far as the folder lets.
    save_locks locks(first_target, {});
    failure refused;
    if (locks.take(save_locks::clock::now(), refused) != 0)
        return refused.error == EWOULDBLOCK ? 0 : settle_journal(first_target, nullptr, why);
    return settle_interrupted(first_target, locks, why);
}

int settle_interrupted(const std::string &first_target, const save_locks &locks, failure &why) {
    if (settle_journal(first_target, &locks, why) != 0) return -1;
    // What killed or failed saves of the set left goes, save by save where none runs.
    const std::string top = resolved_target(first_target);
    const std::string name = name_of(first_target), file_name = name_of(top);
    auto of_this_set = [&](std::string_view n) { return of_the_set(n, name) || of_the_set(n, file_name); };
    sweep(folder_of(top), of_this_set, locks.file_lock_path());
    if (folder_of(top) != folder_of(first_target)) sweep(folder_of(first_target), of_this_set, locks.file_lock_path());
    return 0;
}

int remove_leftovers(const std::string &folder, const std::function<bool(std::string_view)> &is_target,
                     const save_locks &locks, failure &why) {
    if (locks.covers(folder, why) != 0) return -1;
    sweep(folder, is_target, locks.file_lock_path());
    return 0;
}

int prepare(const std::string &first_target, const std::function<bool(std::string_view)> &is_target,
            const save_locks &locks, failure &why) {
    // Under the save's locks, which hold the folders of its file (settle_journal looks).
    if (settle_journal(first_target, &locks, why) != 0) return -1;
    const std::string file = resolved_target(first_target);
    // The save's own files lie beside the file the user named (for a link, beside the file it
    // names); what saves of an earlier version left beside the link goes too.
    const std::string name = name_of(file);
    std::string blocked =
        sweep(folder_of(file), [&](std::string_view n) { return n == name || is_target(n); }, locks.file_lock_path());
    if (folder_of(file) != folder_of(first_target)) {
        const std::string beside = sweep(folder_of(first_target), is_target, locks.file_lock_path());
        if (blocked.empty()) blocked = beside;
    }
    if (blocked.empty()) return 0;
    const int error = in_the_way(blocked);
    why = in_the_way_failure(file_step::remove, blocked, error ? error : EEXIST, true);
    return -1;
}

}  // namespace vxp::file_replace
