#pragma once
// What the replace, its journal and its locks share (inside the platform's file layer): the names
// a save makes beside a target, and the test for what under such a name is not the save's own.
#include <string>
#include <string_view>
#include <vector>

#include "vxplatform/file_replace.h"

namespace vxp::file_replace::shared {

// Every name a save makes beside a target `name` begins with ".vxsave~", then the name's key.
inline constexpr std::string_view prefix = ".vxsave~";

inline std::string in_folder(const std::string &folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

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

inline std::string made_name(const std::string &target, std::string_view tail) {
    return in_folder(folder_of(target), std::string(prefix) + key_of(name_of(target)) + std::string(tail));
}

inline std::string aside_of(const std::string &target) { return made_name(target, ".old"); }
// The file a running save of the target holds its lock on.
inline std::string lock_of(const std::string &target) { return made_name(target, ".lock"); }

// `why` set from errno; false, for a caller's return.
bool fail(failure &why, file_step step, const std::string &path);

}  // namespace vxp::file_replace::shared
