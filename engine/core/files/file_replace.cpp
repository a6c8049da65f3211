/*
 * Puts new contents in place of one or several files by renames, and brings the old files back
 * when a step fails or the process is killed among them. The calls belong in this order: prepare,
 * then open_temporary and finish_temporary around the writing of each new file, then replace with
 * all the pairs. Old files wait under aside names, and a set is also listed in a journal that is
 * removed once the new files are in place. While that journal exists, settle_interrupted can read
 * it and undo the set.
 */
#include "core/files/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace file_replace {

namespace {

constexpr std::string_view prefix = ".vxsave~";

std::string in_folder(const std::string &folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

// Each helper name lies beside its target, because links and renames work only within one file
// system: "maps/a.vx" with ".old" gives "maps/.vxsave~a.vx.old". remove_leftovers takes these
// names apart again, so the prefix and the tails must stay the same in both places.
std::string made_name(const std::string &target, std::string_view tail) {
    return in_folder(folder_of(target), std::string(prefix) + name_of(target) + std::string(tail));
}

std::string aside_of(const std::string &target) { return made_name(target, ".old"); }
// Named after the first target alone, so settle_interrupted finds the journal only when it is
// given the target that came first in replace.
std::string journal_of(const std::string &first_target) { return made_name(first_target, ".journal"); }

// lstat looks at the name itself: a symbolic link counts as existing even when it leads nowhere.
bool exists(const std::string &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Reads errno, so it has to run before another call can change it. The constant false lets it end
// an || chain.
bool fail(failure &why, file_step step, const std::string &path) {
    why = {step, path, errno};
    return false;
}

// Keeps the old target under the aside name: a second link, so that the target never goes
// missing; where the file system has no links, a rename.
bool put_aside(const std::string &target, const std::string &aside, failure &why) {
    ::unlink(aside.c_str());
    if (link_file(target, aside)) return true;
    // With these errors a link cannot be made but a rename may still work. Any other error ends
    // the attempt with the target untouched.
    const bool no_links = errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK;
    if (!no_links) return fail(why, file_step::link, target);
    return rename_file(target, aside) || fail(why, file_step::rename, target);
}

// Puts the aside copy back over the target. When both are still links of the old file the rename
// does nothing, and the aside name is removed.
bool put_back(const std::string &aside, const std::string &target, failure &why) {
    if (!rename_file(aside, target)) return fail(why, file_step::rename, aside);
    if (exists(aside) && !remove_file(aside)) return fail(why, file_step::remove, aside);
    return true;
}

// Writes a small file in place through a temporary of its own.
bool write_small_file(const std::string &path, const std::string &text, failure &why) {
    // For a journal this gives ".journal-XXXXXX", a form remove_leftovers knows. The rename comes
    // after the write and the sync, so the journal's own name never shows a half-written list.
    std::string temporary = path + "-XXXXXX";
    const int fd = create_unique_file(temporary);
    if (fd < 0) return fail(why, file_step::create, path);
    bool ok = write_bytes(fd, text.data(), text.size(), temporary) || fail(why, file_step::write, temporary);
    ok = ok && (sync_file(fd, temporary) || fail(why, file_step::sync, temporary));
    // Runs after a failed write or sync too, so that the descriptor is released.
    const bool closed = close_file(fd, temporary) || fail(why, file_step::close, temporary);
    ok = ok && closed && (rename_file(temporary, path) || fail(why, file_step::rename, temporary));
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

// What undo needs to know of a piece: whether a target existed at the start, whether it now has an
// aside copy, and whether the new file took its name.
struct piece_state {
    bool had_old = false, aside = false, replaced = false;
};

// Undoes the pieces changed so far, last first. A step that fails is left to the next settle (the
// journal stays for it).
bool undo(const std::vector<piece> &pieces, const std::vector<piece_state> &states, failure &why) {
    bool undone = true;
    failure first;
    // Suppose three old files and a failed rename of the third: it has an aside copy but was not
    // replaced, and is put back first, then the second and the first. A piece with neither flag
    // was not reached and is left alone.
    for (std::size_t i = pieces.size(); i-- > 0;) {
        const piece_state &s = states[i];
        bool ok = true;
        if (s.aside) ok = put_back(aside_of(pieces[i].target), pieces[i].target, first);
        else if (s.replaced && !s.had_old) ok = remove_file(pieces[i].target) || fail(first, file_step::remove, pieces[i].target);
        // Later failures do not stop the loop, and only the first one is reported.
        if (!ok && undone) {
            undone = false;
            why = first;
        }
    }
    return undone;
}

}  // namespace

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives "", which stands for the current folder.
std::string folder_of(const std::string &path) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return std::string();
    return cut == 0 ? std::string("/") : path.substr(0, cut);
}

std::string name_of(const std::string &path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string temporary_pattern(const std::string &target) { return made_name(target, ".new-XXXXXX"); }

int open_temporary(const std::string &target, std::string &temporary, failure &why) {
    temporary = temporary_pattern(target);
    const int fd = create_unique_file(temporary);
    if (fd < 0) {
        fail(why, file_step::create, temporary);
        return -1;
    }
    file_step failed;
    if (!take_mode_of(fd, target, temporary, failed)) {
        // The step comes from take_mode_of, and errno is saved before close and unlink can
        // overwrite it.
        why = {failed, temporary, errno};
        ::close(fd);
        ::unlink(temporary.c_str());
        return -1;
    }
    return fd;
}

bool finish_temporary(int fd, const std::string &temporary, failure &why) {
    const bool synced = sync_file(fd, temporary) || fail(why, file_step::sync, temporary);
    // A close failure is recorded only after a good sync, so that why keeps the first error.
    const bool closed = close_file(fd, temporary) || (synced && fail(why, file_step::close, temporary));
    return synced && closed;
}

// Returns 0 when every new file is in place, else -1 with the cause in why. The temporaries must
// be finished before the call; on failure those not yet renamed are deleted here.
int replace(const std::vector<piece> &pieces, failure &why) {
    if (pieces.empty()) return 0;
    std::vector<piece_state> states(pieces.size());
    std::vector<std::string> folders;
    std::string list;
    auto remove_temporaries = [&] {
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (!states[i].replaced) ::unlink(pieces[i].temporary.c_str());
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        struct stat st;
        // A symbolic link is not followed: the link itself counts as the old target and is what
        // gets set aside.
        states[i].had_old = ::lstat(pieces[i].target.c_str(), &st) == 0;
        // A folder in the way is never moved aside: the save fails before anything is renamed.
        if (states[i].had_old && S_ISDIR(st.st_mode)) {
            why = {file_step::rename, pieces[i].target, EISDIR};
            remove_temporaries();
            return -1;
        }
        const std::string folder = folder_of(pieces[i].target);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
        // A line reads "1 a.vx" for a target that existed and "0 a.png" for a new one. Only the
        // name is kept; settle_interrupted places it in the first target's folder.
        list += (states[i].had_old ? "1 " : "0 ") + name_of(pieces[i].target) + "\n";
    }
    // One file goes in with one rename: no journal needed. A set is listed first, so that a kill
    // among its renames can be undone.
    const bool set = pieces.size() > 1;
    const std::string journal = journal_of(pieces.front().target);
    // The folder is synced before the first rename, so that the journal's entry is on disk before
    // anything it describes changes.
    if (set && !(write_small_file(journal, list, why) && (sync_folder(folder_of(journal)) ||
                                                          fail(why, file_step::sync_folder, folder_of(journal))))) {
        ::unlink(journal.c_str());
        remove_temporaries();
        return -1;
    }
    auto give_up = [&] {
        failure ignored;
        // The undo gets a failure of its own, so that the caller still sees the step that caused
        // it. If the undo fails, the journal is kept, because it is the only record of what
        // remains to be put back.
        if (undo(pieces, states, ignored)) {
            if (set) ::unlink(journal.c_str());
            for (const std::string &folder : folders) sync_folder(folder);
        }
        remove_temporaries();
        return -1;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const piece &p = pieces[i];
        if (states[i].had_old) {
            if (!put_aside(p.target, aside_of(p.target), why)) return give_up();
            // Set before the rename below: if that fails, undo must already know that this target
            // has an aside copy.
            states[i].aside = true;
        }
        if (!rename_file(p.temporary, p.target)) {
            fail(why, file_step::rename, p.temporary);
            return give_up();
        }
        states[i].replaced = true;
    }
    // Done while the journal still exists, so that a kill up to this point is undone as a whole.
    for (const std::string &folder : folders)
        if (!sync_folder(folder)) {
            fail(why, file_step::sync_folder, folder);
            return give_up();
        }
    // The new set is whole and durable: without its journal it stands.
    if (set && !(remove_file(journal) || fail(why, file_step::remove, journal))) return give_up();
    // The aside copies are deleted only after this sync, so the old set can still be brought back
    // when it fails.
    if (set && !sync_folder(folder_of(journal))) {
        fail(why, file_step::sync_folder, folder_of(journal));
        return give_up();
    }
    // An aside copy that cannot be removed now is removed by the next save.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (states[i].aside) ::unlink(aside_of(pieces[i].target).c_str());
    return 0;
}

int settle_interrupted(const std::string &first_target, failure &why) {
    const std::string journal = journal_of(first_target);
    std::ifstream in(journal, std::ios::binary);
    if (!in) return 0;
    // Only the members of the set, in its folder: names that share the first target's stem.
    const std::string folder = folder_of(first_target), first = name_of(first_target);
    // "map.vx" gives the stem "map.", which lets "map.png" through but not "maps.png".
    const std::string stem = first.substr(0, first.find_last_of('.') + 1);
    std::vector<piece> pieces;
    std::vector<piece_state> states;
    std::string line;
    while (std::getline(in, line)) {
        // The shortest valid line is a flag, a space and one character. A malformed line returns
        // before undo has run, so no target is touched on the word of a damaged journal.
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ') return 0;
        const std::string name = line.substr(2);
        if (name.find('/') != std::string::npos || name.compare(0, stem.size(), stem) != 0) return 0;
        pieces.push_back({in_folder(folder, name), std::string()});
        piece_state s;
        s.had_old = line[0] == '1';
        // The flags are worked out from the disk. After a kill, "1 a.vx" with an aside copy is put
        // back; "0 a.png" that now exists came from the save and is removed. A "1" without an
        // aside copy was not reached, so undo passes over it.
        s.aside = exists(aside_of(pieces.back().target));
        s.replaced = !s.aside && !s.had_old && exists(pieces.back().target);
        states.push_back(s);
    }
    in.close();
    // On failure the journal stays, and the next call repeats the undo from what then lies on
    // disk.
    if (!undo(pieces, states, why)) return -1;
    if (!remove_file(journal)) {
        fail(why, file_step::remove, journal);
        return -1;
    }
    if (!sync_folder(folder)) {
        fail(why, file_step::sync_folder, folder);
        return -1;
    }
    // The temporary files of the interrupted save are of no use now.
    remove_leftovers(folder, [&](std::string_view name) {
        return std::any_of(pieces.begin(), pieces.end(), [&](const piece &p) { return name_of(p.target) == name; });
    });
    return 0;
}

void remove_leftovers(const std::string &folder, const std::function<bool(std::string_view)> &is_target) {
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    // Paths are collected first and unlinked after closedir, so that the folder does not change
    // while it is read. The copies are also needed because the views point into the entry.
    std::vector<std::string> doomed;
    while (const dirent *entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        name.remove_prefix(prefix.size());
        std::string_view target;
        // "a.vx.old" gives the target "a.vx"; a name made of the tail alone gives none.
        for (std::string_view tail : {std::string_view(".old"), std::string_view(".journal")})
            if (name.size() > tail.size() && name.substr(name.size() - tail.size()) == tail)
                target = name.substr(0, name.size() - tail.size());
        if (target.empty()) {
            // ".new-XXXXXX" or ".journal-XXXXXX"
            const std::size_t dash = name.find_last_of('-');
            const std::size_t dot = name.find_last_of('.');
            // The seven characters are the dash and the six that mkostemp fills in:
            // "a.vx.new-Ab12Cd" gives ".new" between the last dot and the dash, and the target
            // "a.vx".
            const bool unique = dash != std::string_view::npos && name.size() - dash == 7 && dot != std::string_view::npos &&
                                dot < dash && (name.substr(dot, dash - dot) == ".new" || name.substr(dot, dash - dot) == ".journal");
            if (unique) target = name.substr(0, dot);
        }
        if (!target.empty() && is_target(target)) doomed.push_back(in_folder(folder, entry->d_name));
    }
    ::closedir(dir);
    for (const std::string &path : doomed) ::unlink(path.c_str());
}

int prepare(const std::string &first_target, const std::function<bool(std::string_view)> &is_target, failure &why) {
    // Settling comes first: the sweep below would delete the journal and the aside copies that the
    // undo needs. If settling fails, nothing is swept, for the same reason.
    if (settle_interrupted(first_target, why) != 0) return -1;
    remove_leftovers(folder_of(first_target), is_target);
    return 0;
}

}  // namespace file_replace
