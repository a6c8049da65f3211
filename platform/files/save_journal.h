#pragma once
// The journal of a set of files put in place together (see vxplatform/file_replace.h): what it
// records of each file, where a file of the set may lie, and how a journal is read back.
//
// A journal lies beside the set's first file (the file the name the user gave stands for) and
// names each file relative to its own folder or to the folder of that name (the two differ when
// the name is a link to a file in another folder), there or in one plain subfolder of either:
// "w.wld", "w.001", "bitmaps/BRICK.jpg". A file directly in either folder shares the stem of the
// name given or of the file it names ("w." of "w.wld"). Any other file of the set (a picture
// beside a mesh, one a link names, one in a folder that "bitmaps" links to) is named by its whole
// path, its folder's links resolved, and the folder known again by its device and inode: a settle
// acts on it only while that path still leads to that folder. Its text:
//   vxsave journal 4
//   named <device> <inode>                  the folder of the name given, to know it again
//   <0|1> <inode> <size> <seconds>.<ns> <0|1> <path>
//   <0|1> <inode> <size> <seconds>.<ns> 2 <device> <inode> </whole/path>
// per file: whether it was there before, what the save put there, and whether the path is
// relative to the folder of the name given (1), the journal's own (0), or a whole path whose
// folder has that device and inode (2). A set with no file of the last kind is written as
// "vxsave journal 3", which has no such line. A set that puts a folder in whole where none was is
// written as "vxsave journal 5": version 4 with a line for that folder, before its files,
//   d <device> <inode> <0|1> <name>
// relative to the folder of the name given (1) or the journal's own (0). Journals of earlier versions are read as they were
// written: "vxsave journal 2" has no named line and names files in its own folder alone
// ("1 <inode> <size> <time> w.001"); a journal without a heading names them alone too, and does
// not say what its save wrote ("1 w.001").
#include <map>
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
    bool elsewhere = false;    // a whole path, in the folder of `folder_device` and `folder_inode`
    unsigned long long folder_device = 0, folder_inode = 0;
    std::string path;          // "w.001", "bitmaps/BRICK.jpg" or "/pictures/BRICK.jbm"
    // A folder the save put in whole where none was ("bitmaps", beside the journal or the name
    // given), known again by `folder_device` and `folder_inode`: its files are entries of their
    // own, after it.
    bool folder = false;
};

// Where the files of one set lie as its journal names them, worked out once for the set under its
// save's lock: the folders looked at for one file are known for the next (a lit level's pictures
// share one).
class set_places {
public:
    explicit set_places(const std::string &first_target);
    // Where `file`, a file of the set whose first target the user named `first_target`, lies as
    // the set's journal names it: false when its folder cannot be known again (a journal cannot
    // name it).
    bool place(const std::string &file, entry &out);
    // A folder put in whole where none was, directly in the journal's folder or in that of the
    // name given (`out.folder`, its identity that of `made`): false anywhere else.
    bool place_folder(const std::string &folder, const struct stat &made, entry &out);
    // A file that goes in with such a folder, inside it (`folder`: its entry).
    static void place_in_folder(const std::string &file, const entry &folder, entry &out);
    // Whether a file directly in a folder of the set may be named there: it shares the stem of the
    // name given or of the file it names ("w." of "w.wld").
    bool shares_a_stem(const std::string &name) const;

private:
    struct seen {
        bool found = false, plain = false;  // stat found a folder; lstat found one under its own name
        dev_t device = 0;
        ino_t inode = 0;
    };
    const seen &seen_folder(const std::string &folder);
    bool same_folder(const std::string &a, const std::string &b);
    std::string journal_folder_, named_folder_;
    std::string stems_[2];  // of the name given and of the file it names
    std::map<std::string, seen> by_path_;
};

// The journal's text.
std::string compose(const std::vector<entry> &entries, const std::string &named_folder);

enum class found { none, read, failed };
// The journal at `path` of the set whose first target the caller names `first_target`, read
// through a descriptor of the plain file under the name (a link is never followed): `none` when
// nothing is there; `failed` (with `why`) for a link, a folder or another file not plain under
// the name (EEXIST, EISDIR), one that cannot be read whole or names a file out of its bounds
// (EBADMSG), or one whose files lie beside another name than the caller's (EXDEV).
found read(const std::string &path, const std::string &first_target, std::vector<entry> &out, failure &why);

enum class reached {
    file,     // the entry's file is at `path` (or nothing is, and nothing there is to be done)
    nothing,  // the folder it lay in is gone from its path, or another folder is there now: the
              // set has nothing there to act on
    taken,    // something not a plain folder (a link, a file) has taken its subfolder's name, and
              // nothing there may be touched
};
// The path of an entry's file.
reached file_of(const entry &e, const std::string &journal_folder, const std::string &named_folder, std::string &path);
// The folder whose lock guards a step of a settle on `path`, a file of the set (`files`: the paths
// of all its entries, in their order, as file_of gives them): its folder; for a folder the set put
// in whole and a file inside it, the folder that one lies in (it went in, whole, under that lock).
std::string held_folder_of(const std::vector<entry> &entries, const std::vector<std::string> &files,
                           const std::string &path);

}  // namespace vxp::file_replace::journal
