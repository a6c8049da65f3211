#pragma once
// An exFAT file system of the test's own, mounted through exfat-fuse on a folder the test names, as
// a USB stick is mounted: a file made into an exFAT image (mkfs.exfat, from exfatprogs), set on a
// loop device and mounted by mount.exfat-fuse; unmounted and let go when the test ends. Such a file
// system keeps no change time of its own (it answers the modification time) and compares names
// without case. Where it cannot be mounted (not root, no /dev/fuse, the programs or a loop device
// missing), `why_not()` says so and the test skips what needs it.
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vxtest {

class mounted_exfat {
public:
    // `image` is the file that holds the file system (made here), `folder` where it is mounted.
    mounted_exfat(const std::string &image, const std::string &folder) : folder_(folder) {
        if (::geteuid() != 0) {
            why_not_ = "mounting exFAT through a loop device needs root";
            return;
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            why_not_ = "no /dev/fuse here";
            return;
        }
        if (!on_path("mkfs.exfat") || !on_path("mount.exfat-fuse") || !on_path("losetup")) {
            why_not_ = "mkfs.exfat, mount.exfat-fuse or losetup is missing (Debian: exfatprogs, exfat-fuse)";
            return;
        }
        std::filesystem::create_directories(folder_);
        if (!run("truncate -s 32M '" + image + "' && mkfs.exfat '" + image + "'")) {
            why_not_ = "mkfs.exfat failed";
            return;
        }
        loop_ = output_of("losetup --find --show '" + image + "'");
        if (loop_.rfind("/dev/loop", 0) != 0) {
            why_not_ = "no loop device to set the image on";
            loop_.clear();
            return;
        }
        if (!run("mount.exfat-fuse '" + loop_ + "' '" + folder_ + "'")) {
            why_not_ = "exfat-fuse cannot mount here";
            return;
        }
        mounted_ = true;
    }
    ~mounted_exfat() {
        if (mounted_ && ::umount2(folder_.c_str(), 0) != 0) ::umount2(folder_.c_str(), MNT_DETACH);
        // Let go as soon as exfat-fuse, leaving, closes it.
        if (!loop_.empty()) run("losetup -d '" + loop_ + "'");
    }
    mounted_exfat(const mounted_exfat &) = delete;
    mounted_exfat &operator=(const mounted_exfat &) = delete;

    // "" when mounted, else the reason it is not.
    const std::string &why_not() const { return why_not_; }
    const std::string &path() const { return folder_; }

private:
    static bool run(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
    static bool on_path(const std::string &program) { return run("command -v " + program); }
    static std::string output_of(const std::string &command) {
        std::string out;
        if (std::FILE *p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, p)) out += line;
            ::pclose(p);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

    std::string folder_, why_not_, loop_;
    bool mounted_ = false;
};

}  // namespace vxtest
