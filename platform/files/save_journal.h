#pragma once
// The journal of a set of files put in place together (see vxplatform/file_replace.h): what it
// records of each file, where a file of the set may lie, and how a journal is read back.
//
// A journal lies beside the set's first file (the file the name the user gave stands for) and
// names each file relative to its own folder or to the folder of that name (the two differ when
// the name is a link to a file in another folder), there or in one plain subfolder of either:
// "w.wld", "w.001", "bitmaps/BRICK.jpg". A file directly in either folder shares the stem of the
// name given or of the file it names ("w." of "w.wld"). Its text:
//   vxsave journal 3
//   named <device> <inode>                  the folder of the name given, to know it again
//   <0|1> <inode> <size> <seconds>.<ns> <0|1> <path>
// per file: whether it was there before, what the save put there, and whether the path is
// relative to the folder of the name given (1) or the journal's own (0). Journals of earlier
// versions are read as they were written: "vxsave journal 2" has no named line and names files in
// its own folder alone ("1 <inode> <size> <time> w.001"); a journal without a heading names them
// alone too, and does not say what its save wrote ("1 w.001").
#include <string>
#include <sys/stat.h>
#include <vector>

#include "vxplatform/file_replace.h"

namespace vxp::file_replace::journal {

// What a journal records of a file it puts in place, to know it again: a file of the same inode,
// size and modification time is the one the save wrote (a rename keeps all three).
struct identity {
    unsigned long long inode = 0, size = 0;
    long long seconds = 0;
    long nanoseconds = 0;
    bool known = false;
};

identity identity_of(const struct stat &st);
// Whether `path` is a plain file the save is known to have written; never for a file the journal
// did not describe.
bool is_written(const std::string &path, const identity &written);

struct entry {
    bool had_old = false;
    identity written;
    bool beside_name = false;  // relative to the folder of the name given, else to the journal's
    std::string path;          // "w.001" or "bitmaps/BRICK.jpg"
};

// Where `file` lies as a journal in `journal_folder` names it, `named_folder` being the folder of
// the name the user gave: false when it lies elsewhere (a journal cannot name it).
bool place(const std::string &file, const std::string &journal_folder, const std::string &named_folder, entry &out);

// The journal's text.
std::string compose(const std::vector<entry> &entries, const std::string &named_folder);

enum class found { none, read, failed };
// The journal at `path` of the set whose first target the caller names `first_target`, read
// through a descriptor of the plain file under the name (a link is never followed): `none` when
// nothing is there; `failed` (with `why`) for a link, a folder or another file not plain under
// the name (EEXIST, EISDIR), one that cannot be read whole or names a file out of its bounds
// (EBADMSG), or one whose files lie beside another name than the caller's (EXDEV).
found read(const std::string &path, const std::string &first_target, std::vector<entry> &out, failure &why);

// The path of an entry's file; false when something not a plain folder (a link, a file) has
// taken its subfolder's name, and nothing there may be touched.
bool file_of(const entry &e, const std::string &journal_folder, const std::string &named_folder, std::string &path);

}  // namespace vxp::file_replace::journal
