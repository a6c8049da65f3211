#pragma once
// A file system of the test's own: a tmpfs mounted on a folder the test names, unmounted when the
// test ends. A rename from another file system into it fails (EXDEV), as between two disks. Where
// mounting is not allowed (not root, or in a container that refuses it), `why_not()` says so and
// the test skips what needs it. `size` is the mount's size option ("64k": a disk soon full).
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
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

    // The size of the disk's blocks (0 when it cannot be told).
    std::uintmax_t block_size() const {
        struct statvfs now {};
        return ::statvfs(folder_.c_str(), &now) == 0 ? now.f_bsize : 0;
    }
    // The one way a test fills a disk: a file of its own ("filler" at its top) takes every free
    // block but `free_blocks` (none: the next write that needs a block fails with ENOSPC). False
    // when fewer are free already, or the filler cannot be written.
    bool fill_leaving(std::uintmax_t free_blocks = 0) const {
        struct statvfs now {};
        if (::statvfs(folder_.c_str(), &now) != 0 || now.f_bavail < free_blocks) return false;
        {
            std::ofstream filler(folder_ + "/filler", std::ios::binary | std::ios::app);
            filler << std::string(static_cast<std::size_t>((now.f_bavail - free_blocks) * now.f_bsize), 'f');
            if (!filler.flush()) return false;
        }
        return ::statvfs(folder_.c_str(), &now) == 0 && now.f_bavail == free_blocks;
    }

private:
    std::string folder_, why_not_;
    bool mounted_ = false;
};

}  // namespace vxtest
