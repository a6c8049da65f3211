#pragma once
// The one way a log file is opened, by the engine's logs and the editor's alike. A log's folder
// may be writable by others (a shared project folder): a name there may be a link to one of the
// user's files, a fifo that would block the program, a folder or another user's file. Such a name
// is never written through: the caller takes its log to its next place and says so.
#include <string>

#include "vxplatform/api.h"

namespace vxp {

enum class log_access {
    append,  // made when missing, written at its end
    empty,   // made when missing, cut to nothing, written at its end
    read,    // read from its start; never made
};

struct log_open_result {
    int fd = -1;       // the open file (close-on-exec), or -1
    std::string why;   // fd -1: why, in words ("is a symbolic link", "Permission denied")
};

// Opens `path` without following a link at its name and without waiting on a fifo or a device.
// It is taken only when it is a regular file of the user's own (the effective user) with one
// link; only then is it cut for `empty`. A file made here is the user's, mode 0666 less the umask.
VXP_API log_open_result open_log_file(const std::string &path, log_access access);

// The one line on standard error that says a log went elsewhere: "<failure>; the log goes to
// <folder>", where the failure names the file not opened and why.
VXP_API void say_log_moved(const std::string &failure, const std::string &folder);

}  // namespace vxp
