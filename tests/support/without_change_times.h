#pragma once
// A file system that keeps no change time of its own (exFAT and FAT, as a USB stick is mounted),
// stood in for the one the test runs on: while one lives, every look the engine takes at a file
// (core/files/file_identity.h) answers the file's modification time as its change time, as such a
// file system does.
#include <sys/stat.h>

#include "core/files/file_identity.h"

namespace vxtest {

class without_change_times {
public:
    without_change_times() : before_(file_stat_seam) {
        file_stat_seam = [](struct stat &st) { st.st_ctim = st.st_mtim; };
    }
    ~without_change_times() { file_stat_seam = before_; }
    without_change_times(const without_change_times &) = delete;
    without_change_times &operator=(const without_change_times &) = delete;

private:
    void (*before_)(struct stat &);
};

}  // namespace vxtest
