#include "vxplatform/kept_files.h"

#include <mutex>
#include <set>

#include "vxplatform/file_replace.h"

namespace vxp {

namespace {

// Runs `settle` on the first call for `path` alone, held through it, so that a reader on another
// thread waits for the file to be back.
template <typename Settle>
void once_for(const std::string &path, Settle settle) {
    static std::mutex settling;
    static std::set<std::string> settled;
    if (path.empty()) return;
    const std::lock_guard<std::mutex> guard(settling);
    if (!settled.insert(path).second) return;
    file_replace::failure ignored;
    settle(ignored);
}

}  // namespace

void settle_kept_file(const std::string &path) {
    once_for(path, [&](file_replace::failure &why) { file_replace::settle_interrupted(path, why); });
}

void settle_kept_file(const std::string &path, const save_locks &locks) {
    once_for(path, [&](file_replace::failure &why) { file_replace::settle_interrupted(path, locks, why); });
}

}  // namespace vxp
