#pragma once
// What the replace, its journal and its locks share (inside the platform's file layer): the names
// a save makes beside a target, and the test for what under such a name is not the save's own.
#include <cerrno>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "vxplatform/file_replace.h"

namespace vxp::file_replace::shared {

// Whether anything lies under the name (a link as itself).
inline bool exists(const std::string &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Errors of a file system that makes no hard links.
inline bool links_refused(int error) { return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK; }

inline std::string in_folder(const std::string &folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

// The names a save makes beside a target (vxplatform/file_replace.h): ".vxsave~", the key of the
// target's name, and the tail of the kind. Made and read here alone (save_names.cpp).
enum class made {
    temporary,          // .new-XXXXXX
    aside,              // .old
    journal,            // .journal
    journal_temporary,  // .journal-XXXXXX
    lock,               // .lock
};
// Whether the name is made anew by each save (a temporary file) rather than the same each time.
inline bool made_anew(made kind) { return kind == made::temporary || kind == made::journal_temporary; }
// The name of `kind` beside `target` (its XXXXXX for mkstemp for one made anew).
std::string made_name(const std::string &target, made kind);
// The same for the target in `folder` whose key is `key`.
std::string made_name_of_key(const std::string &folder, std::string_view key, made kind);
// The kind of a name a save made and the key of its target ("w.001" of ".vxsave~w.001.new-Ab12Cd");
// false for a name of no such form.
bool read_made_name(std::string_view name, made &kind, std::string_view &key);

// What stands for a target's name in the names a save makes beside it: the name itself where the
// longest of them (".vxsave~<name>.journal-XXXXXX") fits the system's limit of a name, else the
// name cut short at a whole character, "~" and a digest of the whole name, so that every file
// that can be opened can be saved.
std::string key_of(std::string_view name);
// The name whose key `key` is: the key itself when it is not a cut one; for a cut one, that of the
// names made into keys by this process or of `names` whose key it is, else "".
std::string name_of_key(std::string_view key, const std::vector<std::string> &names);
// The same among the names in `folder`.
std::string name_of_key_in(const std::string &folder, std::string_view key);

inline std::string aside_of(const std::string &target) { return made_name(target, made::aside); }
// The file a running save of the target holds its lock on.
inline std::string lock_of(const std::string &target) { return made_name(target, made::lock); }

// A step on a name a save makes anew (a temporary file, a journal being written) is of the file it
// stands for: `why` names that file (by the name a cut key was cut from), in the words for a
// journal for one being written. Nothing for another name.
void name_the_file(failure &why);
// `why` set from errno, naming the file as name_the_file does; false, for a caller's return.
bool fail(failure &why, file_step step, const std::string &path);
// The same for a rename, which a folder may refuse (EACCES, EPERM, EROFS): told as a file refused
// before any step is.
bool fail_rename(failure &why, const std::string &path);
// Something not a plain file under a name (`error` as in_the_way gives it: EISDIR for a folder):
// under one of the names the save keeps for its own files when `kept`, else where the save would
// put a file.
failure in_the_way_failure(file_step step, const std::string &path, int error, bool kept);
// A file a save may not replace, as replace_refusal gives it (`error`), met before any step.
failure refusal_failure(const std::string &path, int error);

}  // namespace vxp::file_replace::shared
