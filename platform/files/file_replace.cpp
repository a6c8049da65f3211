#include "vxplatform/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "vxplatform/file_names.h"

namespace vxp::file_replace {

namespace {

constexpr std::string_view prefix = ".vxsave~";

std::string in_folder(const std::string &folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

std::string made_name(const std::string &target, std::string_view tail) {
    return in_folder(folder_of(target), std::string(prefix) + name_of(target) + std::string(tail));
}

std::string aside_of(const std::string &target) { return made_name(target, ".old"); }

bool exists(const std::string &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool is_regular(const std::string &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// What a journal records of a file it puts in place, to know it again: a file of the same inode,
// size and modification time is the one the save wrote (a rename keeps all three).
struct identity {
    unsigned long long inode = 0, size = 0;
    long long seconds = 0;
    long nanoseconds = 0;
    bool known = false;
};

identity identity_of(const struct stat &st) {
    return {static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec, true};
}

// Whether `path` is the file `written` names; never for a file the journal did not describe.
bool is_written(const std::string &path, const identity &written) {
    struct stat st;
    if (!written.known || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const identity now = identity_of(st);
    return now.inode == written.inode && now.size == written.size && now.seconds == written.seconds &&
           now.nanoseconds == written.nanoseconds;
}

bool same_file(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The first line of a journal that records what each file of its set is; a journal without it
// (of an earlier version) names the files alone.
constexpr std::string_view journal_heading = "vxsave journal 2";

bool fail(failure &why, file_step step, const std::string &path) {
    why = {step, path, errno};
    return false;
}

// Keeps the old target under the aside name: a second link, so that the target never goes
// missing; where the file system has no links, a rename.
bool put_aside(const std::string &target, const std::string &aside, failure &why) {
    ::unlink(aside.c_str());
    if (link_file(target, aside)) return true;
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
    std::string temporary = path + "-XXXXXX";
    const int fd = create_unique_file(temporary);
    if (fd < 0) return fail(why, file_step::create, path);
    bool ok = write_bytes(fd, text.data(), text.size(), temporary) || fail(why, file_step::write, temporary);
    ok = ok && (sync_file(fd, temporary) || fail(why, file_step::sync, temporary));
    const bool closed = close_file(fd, temporary) || fail(why, file_step::close, temporary);
    ok = ok && closed && (rename_file(temporary, path) || fail(why, file_step::rename, temporary));
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

struct piece_state {
    bool had_old = false, aside = false, replaced = false;
};

// Undoes the pieces changed so far, last first (`files`: the files the pieces were put in). A step
// that fails is left to the next settle (the journal stays for it).
bool undo(const std::vector<std::string> &files, const std::vector<piece_state> &states, failure &why) {
    bool undone = true;
    failure first;
    for (std::size_t i = files.size(); i-- > 0;) {
        const piece_state &s = states[i];
        bool ok = true;
        if (s.aside) ok = put_back(aside_of(files[i]), files[i], first);
        else if (s.replaced && !s.had_old) ok = remove_file(files[i]) || fail(first, file_step::remove, files[i]);
        if (!ok && undone) {
            undone = false;
            why = first;
        }
    }
    return undone;
}

// One line of a journal: whether the file was there before, what the save put there (when the
// journal says) and the file's name in the journal's folder.
struct journal_line {
    bool had_old = false;
    identity written;
    std::string name;
};

// False for a line of no known form.
bool read_line(const std::string &line, bool described, journal_line &out) {
    if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ') return false;
    out.had_old = line[0] == '1';
    std::size_t rest = 2;
    if (described) {
        int used = 0;
        identity &w = out.written;
        if (std::sscanf(line.c_str() + 2, "%llu %llu %lld.%ld %n", &w.inode, &w.size, &w.seconds, &w.nanoseconds, &used) != 4 ||
            used == 0)
            return false;
        w.known = true;
        rest += static_cast<std::size_t>(used);
    }
    out.name = line.substr(rest);
    return !out.name.empty();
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

std::string temporary_pattern(const std::string &target) { return made_name(target, ".new-XXXXXX"); }

std::string journal_of(const std::string &first_file) { return made_name(first_file, ".journal"); }

std::string failure_text(const failure &why) {
    // A temporary file (".vxsave~name.new-XXXXXX") stands for the file it was to become, and a
    // journal being written (".vxsave~name.journal-XXXXXX") is named by the set's first file.
    std::string file = why.path;
    const std::string name = name_of(why.path);
    auto made_for = [&](std::string_view tail) {  // tail: its fixed part, then 6 characters
        const std::size_t size = tail.size() + 6;
        if (name.size() <= prefix.size() + size || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - size, tail.size(), tail) != 0)
            return false;
        file = in_folder(folder_of(why.path), name.substr(prefix.size(), name.size() - prefix.size() - size));
        return true;
    };
    const bool journal = !made_for(".new-") && made_for(".journal-");
    const bool kept_name = why.step == file_step::remove;
    if (why.error == EBADMSG)
        return "the journal " + file + " of a save killed among its renames cannot be read: the old files and their "
               "aside copies are kept, and no save of the file can be made until the journal is mended or removed";
    if (kept_name && why.error == EISDIR)
        return "the folder " + file + " has a name the save keeps for its own files: no save of the file can be "
               "made until it is removed";
    if (kept_name && why.error == EEXIST)
        return file + ", a link or another file that is not a plain one, has a name the save keeps for its own "
               "files: no save of the file can be made until it is removed";
    const bool in_place = why.step == file_step::rename || why.step == file_step::chmod || why.step == file_step::chown;
    if (in_place && why.error == EISDIR)
        return file + " is a folder: the save does not replace it, and no save of the file can be made until it is "
               "removed";
    if (in_place && why.error == EEXIST)
        return file + " is a link or another file that is not a plain one: the save does not replace it, and no save "
               "of the file can be made until it is removed";
    if (why.step == file_step::rename && (why.error == EACCES || why.error == EPERM || why.error == EROFS))
        return file + ": " + std::strerror(why.error);  // refused before any step, as the editor's Save words it
    const std::string what = (journal ? "the journal of file " : "file ") + file;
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
    }
    if (why.error != 0) text += std::string(" (") + std::strerror(why.error) + ")";
    return text;
}

int open_temporary(const std::string &target, std::string &temporary, failure &why, bool named) {
    const std::string file = named ? resolved_target(target) : target;
    temporary = temporary_pattern(file);
    const int fd = create_unique_file(temporary);
    if (fd < 0) {
        fail(why, file_step::create, temporary);
        return -1;
    }
    file_step failed;
    if (!take_mode_of(fd, file, temporary, failed)) {
        why = {failed, temporary, errno};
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

int replace(const std::vector<piece> &pieces, failure &why) {
    if (pieces.empty()) return 0;
    std::vector<piece_state> states(pieces.size());
    // The first target, the file the user named, keeps a link: the new file goes in place of the
    // file it names. The others are names in that file's folder, as they are given.
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string list = std::string(journal_heading) + "\n";
    auto remove_temporaries = [&] {
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (!states[i].replaced) ::unlink(pieces[i].temporary.c_str());
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        files.push_back(i == 0 ? resolved_target(pieces[i].target) : pieces[i].target);
        struct stat st;
        states[i].had_old = ::lstat(files[i].c_str(), &st) == 0;
        // A folder, a link or another file not plain in the way is never moved aside nor replaced:
        // it is not the save's to change, and the save fails before anything is renamed.
        if (const int error = in_the_way(files[i])) {
            why = {file_step::rename, files[i], error};
            remove_temporaries();
            return -1;
        }
        const std::string folder = folder_of(files[i]);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
        // The journal records what goes in, so that a settle undoes only what this save put there.
        if (::lstat(pieces[i].temporary.c_str(), &st) != 0) {
            fail(why, file_step::rename, pieces[i].temporary);
            remove_temporaries();
            return -1;
        }
        const identity written = identity_of(st);
        char described[96];
        std::snprintf(described, sizeof described, "%c %llu %llu %lld.%09ld ", states[i].had_old ? '1' : '0', written.inode,
                      written.size, written.seconds, written.nanoseconds);
        list += described + name_of(files[i]) + "\n";
    }
    // One file goes in with one rename: no journal needed. A set is listed first, so that a kill
    // among its renames can be undone.
    const bool set = pieces.size() > 1;
    const std::string journal = journal_of(files.front());
    if (set && !(write_small_file(journal, list, why) && (sync_folder(folder_of(journal)) ||
                                                          fail(why, file_step::sync_folder, folder_of(journal))))) {
        ::unlink(journal.c_str());
        remove_temporaries();
        return -1;
    }
    auto give_up = [&] {
        failure ignored;
        if (undo(files, states, ignored)) {
            if (set) ::unlink(journal.c_str());
            for (const std::string &folder : folders) sync_folder(folder);
        }
        remove_temporaries();
        return -1;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (states[i].had_old) {
            if (!put_aside(files[i], aside_of(files[i]), why)) return give_up();
            states[i].aside = true;
        }
        if (!rename_file(pieces[i].temporary, files[i])) {
            fail(why, file_step::rename, pieces[i].temporary);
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

int settle_interrupted(const std::string &first_target, failure &why) {
    // The set lies beside the file the user named (a link to it is followed, and only that one).
    const std::string top = resolved_target(first_target);
    const std::string folder = folder_of(top);
    const std::string journal = journal_of(top);
    if (const int error = in_the_way(journal)) {
        why = {file_step::remove, journal, error};
        return -1;
    }
    std::ifstream in(journal, std::ios::binary);
    if (!in) return 0;
    // A journal that cannot be read whole does not say what to undo: it stays, with every aside
    // copy, until someone mends it, and no save goes on over it (it would remove the old set).
    auto unreadable = [&] {
        why = {file_step::remove, journal, EBADMSG};
        return -1;
    };
    // Only the members of the set, in its folder: names that share the stem of the name the user
    // gave or of the file it names.
    auto stem_of = [](const std::string &name) { return name.substr(0, name.find_last_of('.') + 1); };
    const std::string stems[] = {stem_of(name_of(first_target)), stem_of(name_of(top))};
    std::vector<journal_line> lines;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    // Every line of a journal ends with its line feed: a journal cut short ends without one.
    if (text.empty() || text.back() != '\n') return unreadable();
    std::istringstream read_back(text);
    std::string line;
    const bool described = std::getline(read_back, line) && line == journal_heading;
    if (!described) read_back.seekg(0);
    while (std::getline(read_back, line)) {
        journal_line read;
        if (!read_line(line, described, read)) return unreadable();
        if (read.name.find('/') != std::string::npos ||
            std::none_of(std::begin(stems), std::end(stems), [&](const std::string &stem) { return read.name.compare(0, stem.size(), stem) == 0; }))
            return unreadable();
        lines.push_back(read);
    }
    if (lines.empty()) return unreadable();
    // Last first, as the save would have undone them. Each name is looked at in the folder as it
    // is, never through a link, and only a plain file the save is known to have put there is
    // removed or replaced, by a plain aside copy: a file another writer put in place since stays
    // (an earlier journal, which does not say what its save wrote, removes and replaces nothing).
    bool undone = true;
    for (std::size_t i = lines.size(); i-- > 0;) {
        const std::string file = in_folder(folder, lines[i].name);
        const std::string aside = aside_of(file);
        failure step;
        bool ok = true;
        if (is_regular(aside)) {
            if (!exists(file) || same_file(file, aside) || is_written(file, lines[i].written)) ok = put_back(aside, file, step);
        } else if (!lines[i].had_old && is_written(file, lines[i].written)) {
            ok = remove_file(file) || fail(step, file_step::remove, file);
        }
        if (!ok && undone) {
            undone = false;
            why = step;
        }
    }
    if (!undone) return -1;
    if (!remove_file(journal)) {
        fail(why, file_step::remove, journal);
        return -1;
    }
    if (!sync_folder(folder)) {
        fail(why, file_step::sync_folder, folder);
        return -1;
    }
    // The temporary files and aside copies of the interrupted save are of no use now.
    remove_leftovers(folder, [&](std::string_view name) {
        return std::any_of(lines.begin(), lines.end(), [&](const journal_line &l) { return l.name == name; });
    });
    return 0;
}

std::string remove_leftovers(const std::string &folder, const std::function<bool(std::string_view)> &is_target) {
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::string();
    std::vector<std::string> doomed;
    while (const dirent *entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        name.remove_prefix(prefix.size());
        std::string_view target;
        for (std::string_view tail : {std::string_view(".old"), std::string_view(".journal")})
            if (name.size() > tail.size() && name.substr(name.size() - tail.size()) == tail)
                target = name.substr(0, name.size() - tail.size());
        if (target.empty()) {
            // ".new-XXXXXX" or ".journal-XXXXXX"
            const std::size_t dash = name.find_last_of('-');
            const std::size_t dot = name.find_last_of('.');
            const bool unique = dash != std::string_view::npos && name.size() - dash == 7 && dot != std::string_view::npos &&
                                dot < dash && (name.substr(dot, dash - dot) == ".new" || name.substr(dot, dash - dot) == ".journal");
            if (unique) target = name.substr(0, dot);
        }
        if (!target.empty() && is_target(target)) doomed.push_back(in_folder(folder, entry->d_name));
    }
    ::closedir(dir);
    std::string blocked;
    for (const std::string &path : doomed) {
        // Only a plain file is the save's own: a link, a folder or a pipe under one of its names
        // stays as it is.
        if (!in_the_way(path)) {
            ::unlink(path.c_str());
            continue;
        }
        // A unique name is made anew by each save; an aside or a journal name is not.
        const bool fixed = path.size() > 4 && (path.compare(path.size() - 4, 4, ".old") == 0 ||
                                               (path.size() > 8 && path.compare(path.size() - 8, 8, ".journal") == 0));
        if (fixed && blocked.empty()) blocked = path;
    }
    return blocked;
}

int prepare(const std::string &first_target, const std::function<bool(std::string_view)> &is_target, failure &why) {
    if (settle_interrupted(first_target, why) != 0) return -1;
    // The save's own files lie beside the file the user named (for a link, beside the file it
    // names); what saves of an earlier version left beside the link goes too.
    const std::string file = resolved_target(first_target);
    const std::string name = name_of(file);
    std::string blocked =
        remove_leftovers(folder_of(file), [&](std::string_view n) { return n == name || is_target(n); });
    if (folder_of(file) != folder_of(first_target)) {
        const std::string beside = remove_leftovers(folder_of(first_target), is_target);
        if (blocked.empty()) blocked = beside;
    }
    if (blocked.empty()) return 0;
    const int error = in_the_way(blocked);
    why = {file_step::remove, blocked, error ? error : EEXIST};
    return -1;
}

}  // namespace vxp::file_replace
