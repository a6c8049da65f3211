#pragma once
// A save whose engine fails to write one file into the editor's temporary folder as on a full
// disk (ENOSPC), through the platform's file steps that the engine asks; the syncs pass without
// waiting for the disk. It also tells the order in which the engine wrote the pictures (the files
// of the temporary folder's "bitmaps" folder), by the names they were to have.
#include <cerrno>
#include <string>
#include <vector>

#include "support/file_step_hook_guard.h"

namespace braxel::test {

class FailingEngineWrite {
public:
    // `name`: the file name whose write fails ("" for none).
    explicit FailingEngineWrite(std::string name = "") : name_(std::move(name)) {}

    std::vector<std::string> pictures;  // in the order the engine wrote them

private:
    int hook(vxp::file_step step, const std::string &path) {
        if (step != vxp::file_step::write || path.find("/BraxeltmpDir") == std::string::npos)
            return vxtest::file_step_hook_guard::no_waiting(step);
        // The engine writes a file as ".vxsave~<name>.new-XXXXXX" beside it, or straight under its
        // name where nothing held it.
        const std::string written = path.substr(path.find_last_of('/') + 1);
        const std::string prefix = ".vxsave~", tail = ".new-XXXXXX";
        std::string name = written;
        if (written.rfind(prefix, 0) == 0) {
            if (written.size() <= prefix.size() + tail.size()) return 0;
            name = written.substr(prefix.size(), written.size() - prefix.size() - tail.size());
        }
        const bool picture = path.find("/bitmaps/") != std::string::npos;
        if (picture && (pictures.empty() || pictures.back() != name)) pictures.push_back(name);
        return name == name_ ? ENOSPC : 0;
    }
    std::string name_;
    vxtest::file_step_hook_guard guard_{[this](vxp::file_step step, const std::string &path) { return hook(step, path); }};
};

}  // namespace braxel::test
