/*
 * Remembers the files and folders made during a piece of work, so that take_back can remove them
 * or keep can let them stand. Replacements waiting to be put in place are held separately: their
 * temporaries are deleted by take_back, keep and the destructor unless take_replacements has
 * handed them over.
 */
#include "core/files/made_files.h"

#include <sys/stat.h>
#include <unistd.h>

void made_files::add_file(const std::string &path) {
    struct stat st;
    if (in_folder_.lstat(path, st) != 0 || !S_ISREG(st.st_mode)) return;
    // Device and inode identify this very file, so that take_back can tell it from a later one of
    // the same name.
    made_.push_back({path, false, static_cast<unsigned long long>(st.st_dev),
                     static_cast<unsigned long long>(st.st_ino)});
}

made_files::~made_files() { remove_replacements(); }

void made_files::add_replacement(const vxp::file_replace::piece &replacement) { replacements_.push_back(replacement); }

std::vector<vxp::file_replace::piece> made_files::take_replacements() {
    std::vector<vxp::file_replace::piece> taken;
    // The swap empties the list here, so the temporaries now belong to the caller.
    taken.swap(replacements_);
    return taken;
}

void made_files::remove_replacements() {
    for (const vxp::file_replace::piece &r : replacements_) ::unlink(r.temporary.c_str());
    replacements_.clear();
}

void made_files::add_folder(const std::string &path) {
    made_.push_back({path, true, 0, 0});
    // (Without it the folder stays under its parent's lock alone.)
    vxp::step_failure ignored;
    locks_.made_folder(path, ignored);
}

void made_files::take_back() {
    remove_replacements();
    vxp::step_failure outside;
    // Last made goes first: a file recorded after its folder is gone before rmdir tries the
    // folder.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        if (locks_.covers(vxp::file_replace::folder_of(it->path), outside) != 0) continue;
        if (it->folder) {
            locks_.unmake_folder(it->path);
            ::rmdir(it->path.c_str());  // fails, as it should, when anything else is in it
            continue;
        }
        struct stat st;
        // A file that has since been replaced under this name has another inode and is left in
        // place.
        if (::lstat(it->path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<unsigned long long>(st.st_dev) == it->device &&
            static_cast<unsigned long long>(st.st_ino) == it->inode)
            ::unlink(it->path.c_str());
    }
    made_.clear();
}

void made_files::keep() {
    made_.clear();
    remove_replacements();
}
