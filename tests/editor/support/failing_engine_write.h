#pragma once
// A save whose engine fails to write one file into the editor's temporary folder as on a full
// disk (ENOSPC), through the platform's file steps that the engine asks; the syncs pass without
// waiting for the disk. It also tells the order in which the engine wrote the pictures (the files
// of the temporary folder's "bitmaps" folder), by the names they were to have.
#include <cerrno>
#include <string>
#include <vector>

#include <vxplatform/file_steps.h>

namespace braxel::test {

class FailingEngineWrite {
public:
    // `name`: the file name whose write fails ("" for none).
    explicit FailingEngineWrite(std::string name = "") : name_(std::move(name)) { vxp::set_file_step_hook(&hook, this); }
    ~FailingEngineWrite() { vxp::set_file_step_hook(nullptr, nullptr); }
    FailingEngineWrite(const FailingEngineWrite &) = delete;
    FailingEngineWrite &operator=(const FailingEngineWrite &) = delete;

    std::vector<std::string> pictures;  // in the order the engine wrote them

private:
    static int hook(vxp::file_step step, const std::string &path, void *context) {
        auto &self = *static_cast<FailingEngineWrite *>(context);
        if (step == vxp::file_step::sync || step == vxp::file_step::sync_folder) return vxp::skip_sync;
        if (step != vxp::file_step::write || path.find("/BraxeltmpDir") == std::string::npos) return 0;
        // The engine writes each file as ".vxsave~<name>.new-XXXXXX" beside it.
        const std::string temporary = path.substr(path.find_last_of('/') + 1);
        const std::string prefix = ".vxsave~", tail = ".new-XXXXXX";
        if (temporary.rfind(prefix, 0) != 0 || temporary.size() <= prefix.size() + tail.size()) return 0;
        const std::string name = temporary.substr(prefix.size(), temporary.size() - prefix.size() - tail.size());
        const bool picture = path.find("/bitmaps/") != std::string::npos;
        if (picture && (self.pictures.empty() || self.pictures.back() != name)) self.pictures.push_back(name);
        return name == self.name_ ? ENOSPC : 0;
    }
    std::string name_;
};

}  // namespace braxel::test
