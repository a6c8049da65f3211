// The last part of the editor's save: the files the engine wrote into the temporary folder go into
// their places as one set through the platform's replace of a set, or none does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <set>

#include <vxplatform/file_replace.h>
#include <vxplatform/file_steps.h>
#include <vxplatform/file_write.h>

#include "files/world_files.h"
#include "support/file_paths.h"

namespace braxel {

namespace {

using vxp::file_replace::failure;
using vxp::file_step;

std::string lower_case(std::string text) {
    for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A picture a load reads (its cache is named after its title).
bool is_picture(const std::string &name) {
    const std::string lower = lower_case(name);
    for (const char *kind : {".bmp", ".jpg", ".jbm"})
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, kind) == 0) return true;
    return false;
}

// The reason a failed step of the platform's replace gives, naming its file.
std::string reason_of(const failure &why) { return vxp::file_replace::failure_text(why); }

// Gives the saved file the mode and owner of the file it replaces (through the platform's checked
// steps): "", or the reason naming `target`.
std::string take_mode(const std::string &saved, const std::string &replaced, const std::string &target) {
    const int fd = ::open(saved.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return saved + ": " + error_text(errno);
    file_step failed;
    const bool taken = vxp::take_mode_of(fd, replaced, saved, failed);
    const int error = errno;
    ::close(fd);
    return taken ? std::string() : target + ": " + error_text(error);
}

dev_t device_of(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// Writes the file's bytes to `out` through the platform's checked writes: 0 or the errno.
int copy_bytes(const std::string &from, int out, const std::string &out_path) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return errno;
    int error = 0;
    char buffer[1 << 16];
    while (!error) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno != EINTR) error = errno;
        } else if (!vxp::write_bytes(out, buffer, static_cast<std::size_t>(n), out_path)) {
            error = errno;
        }
    }
    ::close(in);
    return error;
}

// Writes a saved file in place of `to` as the engine writes one file: through a temporary file
// beside it (with the mode and owner of the file it replaces), under the lock of its own save.
std::string write_in_place(const std::string &from, const std::string &to) {
    // The name is not the world's: what is under it is replaced as it is, never through a link.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return reason_of(S_ISDIR(st.st_mode) ? failure{file_step::rename, to, EISDIR, "", vxp::failure_words::target_folder}
                                             : failure{file_step::rename, to, EEXIST, "", vxp::failure_words::target_other});
    failure why;
    if (vxp::replace_one_file(to, false, [&](int fd, const std::string &temporary) { return copy_bytes(from, fd, temporary); },
                              why))
        return "";
    // The copy's own failure (reading the saved file, or writing its bytes) is said of the file.
    return why.step == file_step::write ? to + ": " + error_text(why.error) : reason_of(why);
}

}  // namespace

std::string WorldFiles::copy_across(const std::string &from, const std::string &beside, TemporaryFolder &held,
                                    std::string &copies, std::string &reason) {
    if (copies.empty()) {
        copies = make_held_temporary_folder(beside, held);
        if (copies.empty()) {
            reason = held.failed + ": " + error_text(held.error);
            return "";
        }
    }
    std::string copy = copies + "/" + GetFileNameFromPath(from) + "-XXXXXX";
    const int out = vxp::create_unique_file(copy);
    int error = out < 0 ? errno : copy_bytes(from, out, copy);
    if (out >= 0) {
        if (!error && !vxp::sync_file(out, copy)) error = errno;
        if (!vxp::close_file(out, copy) && !error) error = errno;
    }
    if (!error) return copy;
    reason = (out < 0 ? copies : copy) + ": " + error_text(error);
    return "";
}

std::string WorldFiles::put_saved_files_in_place(const std::string &temporary, const std::string &folder,
                                                 const std::string &name, const std::string &world_file) {
    const std::string base = folder == "/" ? std::string() : folder;
    const std::string named = base + "/" + name;
    std::vector<FolderEntry> entries;
    if (int e = steps_.list(temporary, entries)) return temporary + ": " + error_text(e);
    std::set<std::string> beside_world;  // the files of a world saved per group
    for (const FolderEntry &entry : entries)
        if (!entry.is_folder && entry.name != name && entry.name != TemporaryFolder::kLockName) beside_world.insert(entry.name);

    // The save's lock from here to the end of the replace: what a killed save of the world left
    // (a journal, its aside copies) is settled first, so that no later load takes the files put
    // in place now for the killed save's.
    failure why;
    vxp::file_replace::save_lock lock;
    if (vxp::file_replace::prepare(named, [&](std::string_view n) { return n == name || beside_world.count(std::string(n)); },
                                   lock, why) != 0) {
        if (why.step == file_step::lock) return reason_of(why);
        return "a save killed earlier left files that could not be put back\n" + reason_of(why);
    }

    // The world file first (the set's journal is named after it), then the pictures and the other
    // folders' files beside the name as given, then the files beside the world file.
    std::vector<vxp::file_replace::piece> set{{named, temporary + "/" + name}};
    std::vector<std::string> modes_of{world_file};
    // A folder reached through a link lies outside what a set's journal may name: its files are
    // written in one by one before the set, each as the engine writes a file.
    std::vector<vxp::file_replace::piece> one_by_one;
    std::vector<std::string> made;  // folders this save made, removed again when it fails
    std::vector<std::string> stale_caches;  // the load caches of the pictures replaced
    TemporaryFolder copies_held;
    std::string copies;
    std::string reason;
    const dev_t saved_on = device_of(temporary);
    auto give_up = [&](const std::string &why_not) {
        for (auto f = made.rbegin(); f != made.rend(); ++f) steps_.remove(*f);
        if (!copies.empty()) remove_tree(copies);
        return why_not;
    };
    for (const FolderEntry &entry : entries) {
        if (!entry.is_folder) continue;
        const std::string destination = base + "/" + entry.name;
        struct stat st {};
        bool linked = false;
        if (::lstat(destination.c_str(), &st) != 0) {
            if (int e = steps_.make_folder(destination); e && e != EEXIST) return give_up(destination + ": " + error_text(e));
            made.push_back(destination);
            if (int s = steps_.sync(folder)) return give_up(folder + ": " + error_text(s));
        } else if (S_ISLNK(st.st_mode) && entry.is_folder && ::stat(destination.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            linked = true;
        } else if (!S_ISDIR(st.st_mode)) {
            return give_up(destination + ": " + error_text(ENOTDIR));
        }
        std::vector<FolderEntry> files, there;
        if (int e = steps_.list(temporary + "/" + entry.name, files)) return give_up(temporary + ": " + error_text(e));
        // A saved file replaces the file of its name in whatever letter case it lies there. (The
        // folder is listed only when a file goes into it: a save that wrote no picture lists none.)
        std::map<std::string, std::string> there_by_name;
        const bool has_files = std::any_of(files.begin(), files.end(), [](const FolderEntry &f) { return !f.is_folder; });
        if (int e = has_files ? steps_.list(destination, there) : 0) return give_up(destination + ": " + error_text(e));
        for (const FolderEntry &f : there)
            if (!f.is_folder) there_by_name.emplace(lower_case(f.name), f.name);
        const bool other_file_system = device_of(destination) != saved_on;
        for (const FolderEntry &file : files) {
            if (file.is_folder) continue;
            const auto known = there_by_name.find(lower_case(file.name));
            const std::string to = destination + "/" + (known == there_by_name.end() ? file.name : known->second);
            // The cache of a picture replaced was made for the old one (a file of the same
            // second would pass for it): it goes, and the next load makes it again.
            if (is_picture(file.name)) {
                const auto cache = there_by_name.find(lower_case(file_title(file.name)) + ".bmp_swap");
                if (cache != there_by_name.end()) stale_caches.push_back(destination + "/" + cache->second);
            }
            std::string from = temporary + "/" + entry.name + "/" + file.name;
            if (linked) {
                one_by_one.push_back({to, from});
                continue;
            }
            // A rename does not cross file systems: the file is copied onto the one of its place
            // first (into a held folder beside the name as given), and takes part from there.
            if (other_file_system && (from = copy_across(from, folder, copies_held, copies, reason)).empty())
                return give_up(reason);
            set.push_back({to, from});
            modes_of.push_back(to);
        }
    }
    const std::string world_folder = GetFolderFromPath(world_file);
    for (const std::string &file : beside_world) {
        set.push_back({world_folder + "/" + file, temporary + "/" + file});
        modes_of.push_back(world_folder + "/" + file);
    }
    // Each file takes the mode and owner of the file it replaces.
    for (std::size_t i = 0; i < set.size(); ++i)
        if (std::string failed = take_mode(set[i].temporary, modes_of[i], set[i].target); !failed.empty()) return give_up(failed);
    for (const std::string &cache : stale_caches) steps_.remove(cache);
    for (const vxp::file_replace::piece &p : one_by_one)
        if (std::string failed = write_in_place(p.temporary, p.target); !failed.empty()) return give_up(failed);
    if (vxp::file_replace::replace(set, lock, why) != 0) {
        // A step on a saved file's temporary copy is told by the file it was to replace.
        for (const vxp::file_replace::piece &p : set)
            if (why.path == p.temporary) why.path = p.target;
        return give_up(reason_of(why));
    }
    if (!copies.empty()) remove_tree(copies);
    return "";
}

}  // namespace braxel
