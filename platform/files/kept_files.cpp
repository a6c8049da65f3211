#include "vxplatform/kept_files.h"

#include <mutex>
#include <set>

#include "vxplatform/file_replace.h"

namespace vxp {

void settle_kept_file(const std::string &path, const save_locks *locks) {
    static std::mutex settling;
    static std::set<std::string> settled;
    if (path.empty()) return;
    // Held through the settle, so that a reader on another thread waits for the file to be back.
    const std::lock_guard<std::mutex> guard(settling);
    if (!settled.insert(path).second) return;
    file_replace::failure ignored;
    if (locks) file_replace::settle_interrupted(path, *locks, ignored);
    else file_replace::settle_interrupted(path, ignored);
}

}  // namespace vxp
