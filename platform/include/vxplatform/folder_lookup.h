#pragma once
// Files looked at by their names in their folder, kept open between look-ups: a save that makes
// thousands of pictures in one folder records each, and a look-up by a long path costs a third of
// a small file's write.
#include <sys/stat.h>

#include <string>

#include "vxplatform/api.h"

namespace vxp {

class VXP_API folder_lookup {
public:
    folder_lookup() = default;
    ~folder_lookup();
    folder_lookup(const folder_lookup &) = delete;
    folder_lookup &operator=(const folder_lookup &) = delete;

    // The file `path` as lstat gives it (a link at its end not followed): looked up by its name in
    // its folder, opened at the first look-up there and kept open for the next ones in the same
    // folder (a folder replaced meanwhile is not seen); by its path where the folder cannot be
    // opened. 0, or -1 with errno.
    int lstat(const std::string &path, struct stat &st);

private:
    std::string folder_;  // the folder open as fd_ (-1: none)
    int fd_ = -1;
};

}  // namespace vxp
