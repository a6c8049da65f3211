// The last part of the editor's save: the files the engine wrote into the temporary folder go into
// their places as one set through the platform's writer, or none does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <set>

#include <vxplatform/file_names.h>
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

// The reason a failed step of the platform's replace gives, naming its file.
std::string reason_of(const failure &why) { return vxp::file_replace::failure_text(why); }

// Gives the saved file the mode and owner of the file it replaces (through the platform's checked
// steps; a new file's mode is `new_mode`, read once for the save): "", or the reason naming `target`.
std::string take_mode(const std::string &saved, const std::string &replaced, const std::string &target, int new_mode) {
    const int fd = ::open(saved.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return saved + ": " + error_text(errno);
    file_step failed;
    const bool taken = vxp::take_mode_of(fd, replaced, saved, failed, new_mode);
    const int error = errno;
    ::close(fd);
    return taken ? std::string() : target + ": " + error_text(error);
}

dev_t device_of(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// A copy of the saved file `from` that keeps its modification time: the engine wrote a picture's
// `.jpg` before its `.bmp`, and the copies, made in whatever order the saved folder lists them,
// keep that order of their times (a load takes the `.jpg` only when it is strictly newer).
vxp::file_writer copy_keeping_time(const std::string &from) {
    return [from, copy = vxp::copy_of(from)](int fd, const std::string &temporary) {
        if (const int error = copy(fd, temporary)) return error;
        struct stat st {};
        if (::stat(from.c_str(), &st) != 0) return errno;
        const timespec times[2] = {st.st_atim, st.st_mtim};
        return ::futimens(fd, times) == 0 ? 0 : errno;
    };
}

}  // namespace

// ---- the plan: which saved file goes where, and how ----

struct WorldFiles::SavedSetPlan {
    using kind = vxp::file_replace::piece::kind;
    struct Placement {
        std::string from;     // the saved file in the temporary folder
        std::string to;       // its place
        // The file whose mode and owner it takes; "" for a file or folder the engine made that goes
        // where nothing was: the engine makes every file of a save's own folder with the mode of a
        // new file (the platform's own-folder put, straight under a free name), and a folder with
        // that of a new folder.
        std::string mode_of;
        // Renamed in with the set: a file, or a folder where none is with all its files (which
        // follow it, in_folder).
        kind what = kind::file;
        // Where a rename cannot reach its place (another file system, or a folder reached through a
        // link, whose files the set names by their whole path and their folder's identity): copied
        // beside it first, with the mode and owner of the file it replaces, then renamed in.
        bool copied = false;
    };
    std::vector<std::string> folders_to_make;  // made first, removed again when the save fails
    std::vector<Placement> placements;         // the world file first: the set's journal is named after it
};

std::string WorldFiles::plan_saved_set(const std::string &temporary, const std::vector<vxp::folder_entry> &entries,
                                       const std::string &folder, const std::string &name, const std::string &world_file,
                                       const std::set<std::string> &beside_world, SavedSetPlan &plan) {
    using kind = SavedSetPlan::kind;
    const std::string base = folder == "/" ? std::string() : folder;
    // The world file first, then the pictures and the other folders' files beside the name as
    // given, then the files beside the world file.
    plan.placements.push_back({temporary + "/" + name, base + "/" + name, world_file});
    const dev_t saved_on = device_of(temporary);
    for (const vxp::folder_entry &entry : entries) {
        if (!entry.is_folder) continue;
        const std::string destination = base + "/" + entry.name;
        struct stat st {};
        bool linked = false, exists = true;
        if (::lstat(destination.c_str(), &st) != 0) {
            exists = false;
        } else if (S_ISLNK(st.st_mode) && ::stat(destination.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            linked = true;
        } else if (!S_ISDIR(st.st_mode)) {
            return destination + ": " + error_text(ENOTDIR);
        }
        std::vector<vxp::folder_entry> files, there;
        if (!vxp::list_folder(temporary + "/" + entry.name, files)) return temporary + ": " + error_text(errno);
        // A folder nothing has the name of goes in whole with one rename (a lit level's first save
        // puts thousands of pictures in a new folder), when it holds files alone.
        const bool only_files = std::none_of(files.begin(), files.end(), [](const vxp::folder_entry &f) { return f.is_folder; });
        if (!exists && only_files && device_of(folder) == saved_on) {
            plan.placements.push_back({temporary + "/" + entry.name, destination, std::string(), kind::folder});
            for (const vxp::folder_entry &file : files)
                plan.placements.push_back({temporary + "/" + entry.name + "/" + file.name, destination + "/" + file.name,
                                           std::string(), kind::in_folder});
            continue;
        }
        if (!exists) plan.folders_to_make.push_back(destination);
        // A saved file replaces the file of its name in whatever letter case it lies there. (The
        // folder is listed only when a file goes into it: a save that wrote no picture lists none.)
        std::map<std::string, std::string> there_by_name;
        const bool has_files =
            std::any_of(files.begin(), files.end(), [](const vxp::folder_entry &f) { return !f.is_folder; });
        if (exists && has_files && !vxp::list_folder(destination, there))
            return destination + ": " + error_text(errno);
        for (const vxp::folder_entry &f : there)
            if (!f.is_folder) there_by_name.emplace(lower_case(f.name), f.name);
        // A rename does not cross file systems (a folder still to make is on the one of its parent).
        const bool copied = linked || device_of(exists ? destination : folder) != saved_on;
        for (const vxp::folder_entry &file : files) {
            if (file.is_folder) continue;
            const auto known = there_by_name.find(lower_case(file.name));
            const std::string to = destination + "/" + (known == there_by_name.end() ? file.name : known->second);
            // (One the engine wrote that is renamed where no file was has the mode of a new one.)
            // (One copied beside its place takes the mode of what it replaces as it is written.)
            const bool made_new = copied || known == there_by_name.end();
            plan.placements.push_back(
                {temporary + "/" + entry.name + "/" + file.name, to, made_new ? std::string() : to, kind::file, copied});
        }
    }
    const std::string world_folder = GetFolderFromPath(world_file);
    for (const std::string &file : beside_world)
        plan.placements.push_back({temporary + "/" + file, world_folder + "/" + file, world_folder + "/" + file});
    return "";
}

std::string WorldFiles::carry_out(const SavedSetPlan &plan, const std::string &folder, vxp::files_beside &set,
                                  vxp::save_locks &locks) {
    std::vector<std::string> made;  // folders this save made, removed again when it fails
    auto give_up = [&](const std::string &why_not) {
        set.drop();
        for (auto f = made.rbegin(); f != made.rend(); ++f) {
            locks.unmake_folder(*f);
            vxp::remove_folder(*f);
        }
        return why_not;
    };
    for (const std::string &destination : plan.folders_to_make) {
        if (!vxp::make_folder(destination)) {
            if (errno != EEXIST) return give_up(destination + ": " + error_text(errno));
        } else {
            made.push_back(destination);
            // Held as the save's from now, so that a load that looks in it leaves its copies alone.
            if (failure why; locks.made_folder(destination, why) != 0) return give_up(reason_of(why));
        }
        if (!vxp::sync_folder(folder)) return give_up(folder + ": " + error_text(errno));
    }
    // The copies of a folder (which follow one another in the plan) are written together: the
    // writer first sweeps what a killed save left beside them there (the set's settle sweeps only
    // the folders of the world's name), under the save's locks, which hold their folder.
    std::vector<vxp::file_to_put> copies;
    for (std::size_t i = 0; i < plan.placements.size(); ++i) {
        const SavedSetPlan::Placement &p = plan.placements[i];
        if (!p.copied) {
            set.add({{p.to, p.from, p.what}});
            continue;
        }
        copies.push_back({p.to, copy_keeping_time(p.from)});
        if (i + 1 < plan.placements.size() && plan.placements[i + 1].copied) continue;
        if (failure why; set.write(copies, {}, locks, why) != 0) return give_up(reason_of(why));
        copies.clear();
    }
    // Each file takes the mode and owner of the file it replaces; a new file the mode of one.
    const int new_mode = vxp::new_file_mode();
    for (const SavedSetPlan::Placement &p : plan.placements)
        if (!p.mode_of.empty())
            if (std::string failed = take_mode(p.from, p.mode_of, p.to, new_mode); !failed.empty()) return give_up(failed);
    failure why;
    if (set.put(locks, why) != 0) {
        // A step on a saved file is told by the file it was to replace.
        for (const SavedSetPlan::Placement &p : plan.placements)
            if (why.path == p.from) why.path = p.to;
        return give_up(reason_of(why));
    }
    return "";
}

std::string WorldFiles::put_saved_files_in_place(const std::string &temporary, const std::string &folder,
                                                 const std::string &name, const std::string &world_file,
                                                 vxp::save_locks &locks) {
    const std::string named = (folder == "/" ? std::string() : folder) + "/" + name;
    std::vector<vxp::folder_entry> entries;
    if (!vxp::list_folder(temporary, entries)) return temporary + ": " + error_text(errno);
    std::set<std::string> beside_world;  // the files of a world saved per group
    for (const vxp::folder_entry &entry : entries)
        if (!entry.is_folder && entry.name != name) beside_world.insert(entry.name);

    // Under the save's locks: what a killed save of the world left (a journal, its aside copies)
    // is settled first, so that no later load takes the files put in place now for the killed
    // save's.
    failure why;
    vxp::files_beside set;
    if (set.prepare(named, [&](std::string_view n) { return n == name || beside_world.count(std::string(n)); }, locks,
                    why) != 0) {
        if (why.step == file_step::lock) return reason_of(why);
        return "a save killed earlier left files that could not be put back\n" + reason_of(why);
    }
    SavedSetPlan plan;
    if (std::string reason = plan_saved_set(temporary, entries, folder, name, world_file, beside_world, plan); !reason.empty())
        return reason;
    return carry_out(plan, folder, set, locks);
}

}  // namespace braxel
