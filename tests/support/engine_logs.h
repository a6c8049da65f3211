#pragma once
// For engine tests that read the logs: a scratch home in which the engine opens its logs anew,
// and what the engine reported into error.log.
#include <string>

#include "core/log/log_files.h"
#include "support/scratch_dir.h"

namespace vxtest {

// The header error.log starts with.
inline const std::string error_log_header =
    "vornix errors file\n-------------------\n\nNote that vornix.log has a more detailed description of the "
    "errors. The advantage of this file (the error.log file) is that it doesn't lose messages when the "
    "program crashes\n\n";

// A scratch home whose logs start fresh: a log that an earlier test of the same process left open
// is closed first, and the logs are closed again at the end.
class log_home : public scratch_home {
public:
    log_home() { close_engine_log(); }
    ~log_home() { close_engine_log(); }
};

// What error.log in `folder` holds after its header; "<no error.log>" when it is missing or has
// another header.
inline std::string reported_lines(const std::string &folder) {
    const std::string all = read_file(folder + "/error.log");
    if (all.compare(0, error_log_header.size(), error_log_header) != 0) return "<no error.log>";
    return all.substr(error_log_header.size());
}

}  // namespace vxtest
