#pragma once
// The lock files of saves (see vxplatform/save_lock.h), as the replace's sweep of leftovers meets
// them beside the files it may remove.
#include <string>

namespace vxp::file_replace::lock_files {

// Whether a save may be running under the lock file: held by this process or another, or
// unknowable. A lock file nobody holds is removed on the way.
bool in_use(const std::string &path);

}  // namespace vxp::file_replace::lock_files
