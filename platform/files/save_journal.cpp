/*
 * Turns the files of a set into journal text and back, and finds where each recorded file lies
 * now. For writing, a set_places resolves the set's first target once, its place functions fill in
 * where each entry lies, and compose turns the entries into lines. For reading, read takes the
 * text in whole, refuses it at the first line that breaks the form or the bounds, and hands back
 * entries that file_of turns into paths; held_folder_of works on the list of those paths. Paths
 * alone are not relied on: folders are known again by device and inode, files by inode, size and
 * modification time.
 */
#include "save_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace vxp::file_replace::journal {

namespace {

// A journal's first line must equal one of these exactly. Under any other text it is taken as an
// entry of a journal without a heading, so rewording one makes journals already on disk fail with
// EBADMSG.
constexpr const char *heading_with_whole_folders = "vxsave journal 5";
constexpr const char *heading_with_folders = "vxsave journal 4";
constexpr const char *heading_with_places = "vxsave journal 3";
constexpr const char *heading_described = "vxsave journal 2";

// An empty folder means the current one; stat, lstat and realpath would fail on an empty path.
std::string as_folder(const std::string &folder) { return folder.empty() ? std::string(".") : folder; }

// stat follows links, so a link to a folder has the identity of the folder it leads to. On false,
// device and inode are left as they were.
bool folder_identity(const std::string &folder, dev_t &device, ino_t &inode) {
    struct stat st;
    if (::stat(as_folder(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

// A slash or ".." in a name would let a journal line reach outside the folder it is relative to.
bool is_plain_name(const std::string &name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// A path a journal may hold: a name, or a subfolder's name and a name; for a file elsewhere, a
// whole path.
bool within_bounds(const std::string &path, bool subfolders, bool elsewhere) {
    // Only the last part is checked here; the folder before it is checked by file_of against the
    // recorded device and inode.
    if (elsewhere) return path.size() > 1 && path[0] == '/' && is_plain_name(name_of(path));
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos) return is_plain_name(path);
    // Split at the first slash, so one level is the limit: "a/b/c" leaves "b/c", which is no plain
    // name.
    return subfolders && is_plain_name(path.substr(0, slash)) && is_plain_name(path.substr(slash + 1));
}

// A name's stem with its dot ("w." of "w.wld"); the name itself when it has no dot.
std::string stem_of(const std::string &name) {
    // The dot stays in the stem so that "w." matches "w.001" but not "world.001". The last dot
    // counts: "w.a.wld" gives "w.a.".
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot + 1);
}

// The values are in order of age: the readers ask with >= whether a version has a field.
enum class version { names_alone = 1, described = 2, with_places = 3, with_folders = 4, with_whole_folders = 5 };

// A folder put in whole: "d <device> <inode> <0|1> <name>". False for a line of no such form.
bool read_folder_line(const std::string &line, entry &out) {
    int used = 0;
    char where = 0;
    // sscanf does not count %n, so 3 means both numbers and the flag were read. For "d 5 77 0
    // bitmaps", used is 9, where the name begins.
    if (std::sscanf(line.c_str(), "d %llu %llu %c %n", &out.folder_device, &out.folder_inode, &where, &used) != 3 ||
        used == 0 || (where != '0' && where != '1'))
        return false;
    out.folder = true;
    out.beside_name = where == '1';
    out.path = line.substr(static_cast<std::size_t>(used));
    return is_plain_name(out.path);
}

// False for a line of no known form.
bool read_line(const std::string &line, version v, entry &out) {
    // In an earlier version a "d" line falls through to the next test and is refused there.
    if (v == version::with_whole_folders && line.size() > 2 && line[0] == 'd' && line[1] == ' ')
        return read_folder_line(line, out);
    if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ') return false;
    out.had_old = line[0] == '1';
    // Offset of the part not yet read. In "1 77 10 5.000000009 0 w.wld" it starts at 2, the
    // description takes 18 characters, the flag is at 20 and the path begins at 22.
    std::size_t rest = 2;
    if (v != version::names_alone) {
        int used = 0;
        identity &w = out.written;
        if (std::sscanf(line.c_str() + 2, "%llu %llu %lld.%ld %n", &w.inode, &w.size, &w.seconds, &w.nanoseconds, &used) != 4 ||
            used == 0)
            return false;
        w.known = true;
        rest += static_cast<std::size_t>(used);
    }
    if (v >= version::with_places) {
        // The length is tested first so that the flag and the space after it are there to be read;
        // a line too short gives '\0', which the next test refuses.
        const char where = line.size() < rest + 2 || line[rest + 1] != ' ' ? '\0' : line[rest];
        if (where != '0' && where != '1' && !(where == '2' && v >= version::with_folders)) return false;
        out.beside_name = where == '1';
        out.elsewhere = where == '2';
        rest += 2;
        if (out.elsewhere) {
            int used = 0;
            if (std::sscanf(line.c_str() + rest, "%llu %llu %n", &out.folder_device, &out.folder_inode, &used) != 2 ||
                used == 0)
                return false;
            rest += static_cast<std::size_t>(used);
        }
    }
    out.path = line.substr(rest);
    // The two oldest versions may name no subfolder, so a slash in their paths is refused.
    return within_bounds(out.path, v >= version::with_places, out.elsewhere);
}

found failed(failure &why, const std::string &path, int error) {
    why = {file_step::remove, path, error};
    return found::failed;
}

}  // namespace

identity identity_of(const struct stat &st) {
    // The change time is left out because a rename may alter it, and the identity has to outlast
    // the rename that puts the file in place.
    return {static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec, true};
}

bool is_written(const std::string &path, const identity &written) {
    struct stat st;
    // An entry from a journal without a heading has no known identity and so never matches. lstat
    // keeps a link to the written file from passing for it.
    if (!written.known || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const identity now = identity_of(st);
    return now.inode == written.inode && now.size == written.size && now.seconds == written.seconds &&
           now.nanoseconds == written.nanoseconds;
}

// Both folders and both stems are the same unless the name given is a link. With "w.wld" linking
// to "/data/world.wld", the journal's folder is "/data" and the stems are "w." and "world.".
set_places::set_places(const std::string &first_target) {
    const std::string top = resolved_target(first_target);
    journal_folder_ = folder_of(top);
    named_folder_ = folder_of(first_target);
    stems_[0] = stem_of(name_of(first_target));
    stems_[1] = stem_of(name_of(top));
}

// Answers are kept for the life of the object, a failed look-up too, so a folder made later is not
// noticed. References into a std::map stay valid when others are added, which same_folder needs as
// it holds two at once.
const set_places::seen &set_places::seen_folder(const std::string &folder) {
    const auto known = by_path_.find(folder);
    if (known != by_path_.end()) return known->second;
    seen now;
    struct stat st;
    now.found = folder_identity(folder, now.device, now.inode);
    now.plain = ::lstat(as_folder(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return by_path_.emplace(folder, now).first->second;
}

// Compared by identity, since one folder can be reached by several paths. Two folders that were
// not found do not count as the same.
bool set_places::same_folder(const std::string &a, const std::string &b) {
    const seen &fa = seen_folder(a), &fb = seen_folder(b);
    return fa.found && fb.found && fa.device == fb.device && fa.inode == fb.inode;
}

bool set_places::shares_a_stem(const std::string &name) const {
    for (const std::string &stem : stems_)
        if (name.compare(0, stem.size(), stem) == 0) return true;
    return false;
}

// Fills in only where the file lies; had_old and written are left for the caller to set. On false,
// out may be partly changed.
bool set_places::place(const std::string &file, entry &out) {
    const std::string folder = folder_of(file), name = name_of(file);
    // A line of the journal ends at its line feed.
    if (!is_plain_name(name) || file.find('\n') != std::string::npos) return false;
    out.elsewhere = false;
    const bool stem_shared = shares_a_stem(name);
    // The journal's folder is tried first, so where both are the same folder the entry does not
    // depend on the name given, and read needs no check of the "named" line for it.
    for (const bool beside_name : {false, true}) {
        const std::string &base = beside_name ? named_folder_ : journal_folder_;
        out.beside_name = beside_name;
        // A file here without a shared stem goes on to the whole path below, because read would
        // refuse it by its name alone.
        if (stem_shared && same_folder(folder, base)) {
            out.path = name;
            return true;
        }
        const std::string sub = name_of(folder);
        // A subfolder that is a link is not plain, so its files are named by their whole path
        // instead.
        if (is_plain_name(sub) && seen_folder(folder).plain && same_folder(folder_of(folder), base)) {
            out.path = sub + "/" + name;
            return true;
        }
    }
    // Another file of the set: by its whole path, through no link, and its folder's identity.
    char *real = ::realpath(as_folder(folder).c_str(), nullptr);
    if (!real) return false;
    const std::string whole = real;
    std::free(real);
    dev_t device;
    ino_t inode;
    // Resolving links can bring in a line feed that the path given did not have, so the resolved
    // path is tested again.
    if (whole.find('\n') != std::string::npos || !folder_identity(whole, device, inode)) return false;
    out.beside_name = false;
    out.elsewhere = true;
    out.folder_device = device;
    out.folder_inode = inode;
    out.path = whole == "/" ? whole + name : whole + "/" + name;
    return true;
}

// Only the parent folder is looked up; the identity comes from `made`, so the folder need not be
// under its name yet.
bool set_places::place_folder(const std::string &folder, const struct stat &made, entry &out) {
    const std::string name = name_of(folder);
    if (!is_plain_name(name) || folder.find('\n') != std::string::npos || !S_ISDIR(made.st_mode)) return false;
    for (const bool beside_name : {false, true})
        if (same_folder(folder_of(folder), beside_name ? named_folder_ : journal_folder_)) {
            out = entry();
            out.folder = true;
            out.beside_name = beside_name;
            out.folder_device = static_cast<unsigned long long>(made.st_dev);
            out.folder_inode = static_cast<unsigned long long>(made.st_ino);
            out.path = name;
            return true;
        }
    return false;
}

// Only the last part of `file` is used, so the file may lie elsewhere when this is called:
// "BRICK.jpg" with the folder entry "bitmaps" gives "bitmaps/BRICK.jpg".
void set_places::place_in_folder(const std::string &file, const entry &folder, entry &out) {
    out.beside_name = folder.beside_name;
    out.elsewhere = false;
    out.path = folder.path + "/" + name_of(file);
}

// Paths are written unchecked, so they must come from the place functions, which refuse line
// feeds. A folder that cannot be identified is written as "named 0 0".
std::string compose(const std::vector<entry> &entries, const std::string &named_folder) {
    dev_t device = 0;
    ino_t inode = 0;
    folder_identity(named_folder, device, inode);
    // A set whose files all lie in its own folders is written as earlier versions read it.
    const bool any_elsewhere = std::any_of(entries.begin(), entries.end(), [](const entry &e) { return e.elsewhere; });
    const bool any_folder = std::any_of(entries.begin(), entries.end(), [](const entry &e) { return e.folder; });
    // The lowest version that can hold the entries. A folder put in whole decides first, since
    // version 5 also has the lines for whole paths.
    const char *heading = any_folder ? heading_with_whole_folders : any_elsewhere ? heading_with_folders : heading_with_places;
    std::string text = std::string(heading) + "\nnamed " + std::to_string(device) + " " + std::to_string(inode) + "\n";
    for (const entry &e : entries) {
        if (e.folder) {
            text += "d " + std::to_string(e.folder_device) + " " + std::to_string(e.folder_inode) + " " +
                    (e.beside_name ? "1 " : "0 ") + e.path + "\n";
            continue;
        }
        // The numbers take at most 20 characters each, 88 in all with the flags and separators, so
        // this fits. The path has no such limit and is added to the string separately.
        char described[160];
        std::snprintf(described, sizeof described, "%c %llu %llu %lld.%09ld %c ", e.had_old ? '1' : '0', e.written.inode,
                      e.written.size, e.written.seconds, e.written.nanoseconds, e.elsewhere ? '2' : e.beside_name ? '1' : '0');
        text += described;
        if (e.elsewhere) text += std::to_string(e.folder_device) + " " + std::to_string(e.folder_inode) + " ";
        text += e.path + "\n";
    }
    return text;
}

// Entries are added as lines are read, so after `failed` the list may hold those before the bad
// line; it counts only with found::read.
found read(const std::string &path, const std::string &first_target, std::vector<entry> &out, failure &why) {
    out.clear();
    // What is looked at is what is read: the name's own file, through one descriptor.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return found::none;
        // O_NOFOLLOW makes opening a link fail with ELOOP, told here as something else under the
        // name. O_NONBLOCK keeps the open from waiting on a FIFO.
        return failed(why, path, errno == ELOOP ? EEXIST : errno);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
        ::close(fd);
        return failed(why, path, error);
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept before close, which may change errno.
            const int error = errno;
            ::close(fd);
            return failed(why, path, error);
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // A journal that cannot be read whole does not say what to undo. Every line of a journal
    // ends with its line feed: a journal cut short ends without one.
    if (text.empty() || text.back() != '\n') return failed(why, path, EBADMSG);
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    // Without a known heading the first line is itself an entry, so the stream goes back to the
    // start to read it again.
    version v = version::names_alone;
    if (line == heading_with_whole_folders) v = version::with_whole_folders;
    else if (line == heading_with_folders) v = version::with_folders;
    else if (line == heading_with_places) v = version::with_places;
    else if (line == heading_described) v = version::described;
    else lines.seekg(0);
    unsigned long long named_device = 0, named_inode = 0;
    if (v >= version::with_places) {
        int used = 0;
        if (!std::getline(lines, line) ||
            std::sscanf(line.c_str(), "named %llu %llu%n", &named_device, &named_inode, &used) != 2 ||
            static_cast<std::size_t>(used) != line.size())
            return failed(why, path, EBADMSG);
    }
    // A file directly in a folder of the set shares the stem of the name given or of the file it
    // names; one in a subfolder is any plain file there, and so is one named by its whole path.
    const set_places places(first_target);
    bool any_beside_name = false;
    while (std::getline(lines, line)) {
        entry e;
        if (!read_line(line, v, e)) return failed(why, path, EBADMSG);
        if (!e.folder && e.path.find('/') == std::string::npos && !places.shares_a_stem(e.path))
            return failed(why, path, EBADMSG);
        any_beside_name = any_beside_name || e.beside_name;
        out.push_back(e);
    }
    // A journal with a heading and no entries says nothing of what to undo, so it is refused
    // rather than taken as an empty set.
    if (out.empty()) return failed(why, path, EBADMSG);
    // Files beside the name given are reached only through that same folder.
    dev_t device;
    ino_t inode;
    if (any_beside_name && !(folder_identity(folder_of(first_target), device, inode) &&
                             static_cast<unsigned long long>(device) == named_device &&
                             static_cast<unsigned long long>(inode) == named_inode))
        return failed(why, path, EXDEV);
    return found::read;
}

// `path` is set whatever the answer, so a caller can still list or report it.
reached file_of(const entry &e, const std::string &journal_folder, const std::string &named_folder, std::string &path) {
    if (e.elsewhere) {
        path = e.path;
        dev_t device;
        ino_t inode;
        const bool same = folder_identity(folder_of(path), device, inode) &&
                          static_cast<unsigned long long>(device) == e.folder_device &&
                          static_cast<unsigned long long>(inode) == e.folder_inode;
        return same ? reached::file : reached::nothing;
    }
    const std::string &base = e.beside_name ? named_folder : journal_folder;
    // An empty base leaves the path relative to the current folder, and "/" gets no second slash.
    // "/maps" with "bitmaps/BRICK.jpg" gives "/maps/bitmaps/BRICK.jpg".
    path = base.empty() ? e.path : base == "/" ? base + e.path : base + "/" + e.path;
    struct stat st;
    // A subfolder gone holds nothing to act on; something else under its name is not the set's.
    const bool plain = e.path.find('/') == std::string::npos || ::lstat(folder_of(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode);
    return plain ? reached::file : reached::taken;
}

std::string held_folder_of(const std::vector<entry> &entries, const std::vector<std::string> &files,
                           const std::string &path) {
    const std::string folder = folder_of(path);
    // files[i] must belong to entries[i]. With "/maps/bitmaps" put in whole,
    // "/maps/bitmaps/BRICK.jpg" gives "/maps"; the folder's own path gives "/maps" as well, by the
    // return below.
    for (std::size_t i = 0; i < entries.size() && i < files.size(); ++i)
        if (entries[i].folder && files[i] == folder) return folder_of(folder);
    return folder;
}

}  // namespace vxp::file_replace::journal
