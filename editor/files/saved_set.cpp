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
    enum class How {
        rename,       // renamed into its place with the set
        copy_beside,  // where a rename cannot reach its place (another file system, or a folder
                      // reached through a link, whose files the set names by their whole path and
                      // their folder's identity): copied beside it first, then renamed in with the set
        whole_folder, // a folder where none is, renamed in with the set with all its files
        with_folder,  // a file of such a folder: it goes in with it
    };
    struct Placement {
        std::string from;     // the saved file in the temporary folder
        std::string to;       // its place
        // The file whose mode and owner it takes; "" for a file or folder the engine made that goes
        // where nothing was: the engine makes every file of a save's own folder with the mode of a
        // new file (the platform's own-folder put, straight under a free name), and a folder with
        // that of a new folder.
        std::string mode_of;
        How how = How::rename;
    };
    std::vector<std::string> folders_to_make;  // made first, removed again when the save fails
    std::vector<Placement> placements;         // the world file first: the set's journal is named after it
};

std::string WorldFiles::plan_saved_set(const std::string &temporary, const std::vector<vxp::folder_entry> &entries,
                                       const std::string &folder, const std::string &name, const std::string &world_file,
                                       const std::set<std::string> &beside_world, SavedSetPlan &plan) {
    using How = SavedSetPlan::How;
    const std::string base = folder == "/" ? std::string() : folder;
    // The world file first, then the pictures and the other folders' files beside the name as
    // given, then the files beside the world file.
    plan.placements.push_back({temporary + "/" + name, base + "/" + name, world_file, How::rename});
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
            plan.placements.push_back({temporary + "/" + entry.name, destination, std::string(), How::whole_folder});
            for (const vxp::folder_entry &file : files)
                plan.placements.push_back({temporary + "/" + entry.name + "/" + file.name, destination + "/" + file.name,
                                           std::string(), How::with_folder});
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
        const How how = linked || device_of(exists ? destination : folder) != saved_on ? How::copy_beside : How::rename;
        for (const vxp::folder_entry &file : files) {
            if (file.is_folder) continue;
            const auto known = there_by_name.find(lower_case(file.name));
            const std::string to = destination + "/" + (known == there_by_name.end() ? file.name : known->second);
            // (One the engine wrote that is renamed where no file was has the mode of a new one.)
            // (One copied beside its place takes the mode of what it replaces as it is written.)
            const bool made_new = (how == How::rename && known == there_by_name.end()) || how == How::copy_beside;
            plan.placements.push_back({temporary + "/" + entry.name + "/" + file.name, to, made_new ? std::string() : to, how});
        }
    }
    const std::string world_folder = GetFolderFromPath(world_file);
    for (const std::string &file : beside_world)
        plan.placements.push_back({temporary + "/" + file, world_folder + "/" + file, world_folder + "/" + file, How::rename});
    return "";
}

std::string WorldFiles::carry_out(const SavedSetPlan &plan, const std::string &folder,
                                  vxp::file_replace::save_lock &lock) {
    using How = SavedSetPlan::How;
    std::vector<std::string> made;  // folders this save made, removed again when it fails
    std::vector<std::string> beside;  // the copies written beside their places, not yet handed on
    auto give_up = [&](const std::string &why_not) {
        for (const std::string &copy : beside) ::unlink(copy.c_str());
        for (auto f = made.rbegin(); f != made.rend(); ++f) vxp::remove_folder(*f);
        return why_not;
    };
    for (const std::string &destination : plan.folders_to_make) {
        if (!vxp::make_folder(destination)) {
            if (errno != EEXIST) return give_up(destination + ": " + error_text(errno));
        } else {
            made.push_back(destination);
        }
        if (!vxp::sync_folder(folder)) return give_up(folder + ": " + error_text(errno));
    }
    // A folder that copies go into is the save's from their first write until they are in (the
    // replace shares its hold), and what a killed save left beside them there goes first (the
    // set's settle sweeps only the folders of the world's name).
    std::set<std::string> swept;
    for (const SavedSetPlan::Placement &p : plan.placements)
        if (p.how == How::copy_beside && swept.insert(GetFolderFromPath(p.to)).second) {
            const std::string there = GetFolderFromPath(p.to);
            if (failure why; lock.hold_folder(there, true, p.to, why) != 0) return give_up(reason_of(why));
            std::set<std::string> names;
            for (const SavedSetPlan::Placement &q : plan.placements)
                if (q.how == How::copy_beside && GetFolderFromPath(q.to) == there) names.insert(GetFileNameFromPath(q.to));
            vxp::file_replace::remove_leftovers(there, [&](std::string_view n) { return names.count(std::string(n)) > 0; });
        }
    std::vector<vxp::file_replace::piece> set;
    std::vector<std::string> modes_of;  // per file of the set: whose mode it takes ("" for none)
    for (const SavedSetPlan::Placement &p : plan.placements) {
        std::string from = p.from;
        if (p.how == How::copy_beside) {
            // Written beside its place with the mode and owner of the file it replaces; a step on
            // the copy is said of that file.
            failure why;
            vxp::file_replace::piece written;
            if (!vxp::write_beside(p.to, false, copy_keeping_time(p.from), written, why)) {
                why.path = p.to;
                why.file.clear();
                return give_up(reason_of(why));
            }
            beside.push_back(from = written.temporary);
        }
        using kind = vxp::file_replace::piece::kind;
        set.push_back({p.to, from, p.how == How::whole_folder ? kind::folder : p.how == How::with_folder ? kind::in_folder : kind::file});
        modes_of.push_back(p.mode_of);
    }
    // Each file takes the mode and owner of the file it replaces; a new file the mode of one.
    const int new_mode = vxp::new_file_mode();
    for (std::size_t i = 0; i < set.size(); ++i)
        if (!modes_of[i].empty())
            if (std::string failed = take_mode(set[i].temporary, modes_of[i], set[i].target, new_mode); !failed.empty())
                return give_up(failed);
    // The replace takes every temporary file back when it fails.
    beside.clear();
    failure why;
    if (vxp::file_replace::replace(set, lock, why) != 0) {
        // A step on a saved file's temporary copy is told by the file it was to replace.
        for (const vxp::file_replace::piece &p : set)
            if (why.path == p.temporary) why.path = p.target;
        return give_up(reason_of(why));
    }
    return "";
}

std::string WorldFiles::put_saved_files_in_place(const std::string &temporary, const std::string &folder,
                                                 const std::string &name, const std::string &world_file) {
    const std::string named = (folder == "/" ? std::string() : folder) + "/" + name;
    std::vector<vxp::folder_entry> entries;
    if (!vxp::list_folder(temporary, entries)) return temporary + ": " + error_text(errno);
    std::set<std::string> beside_world;  // the files of a world saved per group
    for (const vxp::folder_entry &entry : entries)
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
    SavedSetPlan plan;
    if (std::string reason = plan_saved_set(temporary, entries, folder, name, world_file, beside_world, plan); !reason.empty())
        return reason;
    return carry_out(plan, folder, lock);
}

}  // namespace braxel
