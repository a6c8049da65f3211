#include "formats/jbm/jbm_side_files.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/find_file.h"
#include "core/files/scratch_folder.h"

namespace jbm_side_files {

bool write(const std::string &target, const void *bytes, std::size_t size, replace mode) {
    if (target.empty()) return false;
    if (mode == replace::never && name_taken_without_case(target)) return false;
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;  // a folder, a device...
    std::string temporary = target + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    bool ok = true;
    const char *p = static_cast<const char *>(bytes);
    for (std::size_t done = 0; ok && done < size;) {
        ssize_t n = ::write(fd, p + done, size - done);
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    // A side file in the engine's scratch folder goes with the picture it stands beside: not synced.
    ok = ok && ::fchmod(fd, 0666 & ~mask) == 0 && (in_scratch_folder(target) || ::fsync(fd) == 0);
    if (::close(fd) != 0) ok = false;
    if (ok) {
        if (mode == replace::allowed) ok = std::rename(temporary.c_str(), target.c_str()) == 0;
        else ok = ::link(temporary.c_str(), target.c_str()) == 0;  // fails where the name exists
    }
    if (!ok || mode == replace::never) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace jbm_side_files
