/*
 * Looks up files without following links, relative to a folder held open between calls, so that
 * successive paths in one folder resolve it only once.
 */
#include "vxplatform/folder_lookup.h"

#include <fcntl.h>
#include <unistd.h>

namespace vxp {

folder_lookup::~folder_lookup() {
    if (fd_ >= 0) ::close(fd_);
}

int folder_lookup::lstat(const std::string &path, struct stat &st) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (fd_ < 0 || folder != folder_) {
        if (fd_ >= 0) ::close(fd_);
        folder_ = folder;
        fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    // Where the folder did not open, the full path is looked up instead.
    if (fd_ < 0) return ::lstat(path.c_str(), &st);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
}

}  // namespace vxp
