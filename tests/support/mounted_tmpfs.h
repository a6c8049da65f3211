#pragma once
// A file system of the test's own: a tmpfs mounted on a folder the test names, unmounted when the
// test ends. A rename from another file system into it fails (EXDEV), as between two disks. Where
// mounting is not allowed (not root, or in a container that refuses it), `why_not()` says so and
// the test skips what needs it. `size` is the mount's size option ("64k": a disk soon full).
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace vxtest {

class mounted_tmpfs {
public:
    explicit mounted_tmpfs(const std::string &folder, const std::string &size = "64m") : folder_(folder) {
        std::filesystem::create_directories(folder_);
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0) mounted_ = true;
        else why_not_ = std::string("a tmpfs cannot be mounted here (") + std::strerror(errno) + ")";
    }
    ~mounted_tmpfs() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    mounted_tmpfs(const mounted_tmpfs &) = delete;
    mounted_tmpfs &operator=(const mounted_tmpfs &) = delete;

    // "" when mounted, else the reason it is not.
    const std::string &why_not() const { return why_not_; }
    const std::string &path() const { return folder_; }

private:
    std::string folder_, why_not_;
    bool mounted_ = false;
};

}  // namespace vxtest
