#pragma once
// What the replace, its journal and its locks share (inside the platform's file layer): the names
// a save makes beside a target, and the test for what under such a name is not the save's own.
#include <string>
#include <string_view>

#include "vxplatform/file_replace.h"

namespace vxp::file_replace::shared {

// Every name a save makes beside a target `name` begins with ".vxsave~name.".
inline constexpr std::string_view prefix = ".vxsave~";

inline std::string in_folder(const std::string &folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

inline std::string made_name(const std::string &target, std::string_view tail) {
    return in_folder(folder_of(target), std::string(prefix) + name_of(target) + std::string(tail));
}

inline std::string aside_of(const std::string &target) { return made_name(target, ".old"); }
// The file a running save of the target holds its lock on.
inline std::string lock_of(const std::string &target) { return made_name(target, ".lock"); }

// `why` set from errno; false, for a caller's return.
bool fail(failure &why, file_step step, const std::string &path);

}  // namespace vxp::file_replace::shared
