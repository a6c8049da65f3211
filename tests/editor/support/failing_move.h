#pragma once
// A save whose move of one file into its place fails as on a full disk (ENOSPC), or stops the
// process there (SIGKILL), through the platform's file steps that every writer asks; the other
// syncs pass without waiting for the disk. It also tells the order in which the pictures (the files
// moved out of a "bitmaps" folder) were asked to move.
#include <csignal>
#include <cerrno>
#include <string>
#include <vector>

#include <vxplatform/file_steps.h>

namespace braxel::test {

class FailingMove {
public:
    enum class Fault { fail, kill };
    // `name`: the file name whose move fails ("" for none).
    explicit FailingMove(std::string name = "", Fault fault = Fault::fail) : name_(std::move(name)), fault_(fault) {
        vxp::set_file_step_hook(&hook, this);
    }
    ~FailingMove() { vxp::set_file_step_hook(nullptr, nullptr); }
    FailingMove(const FailingMove &) = delete;
    FailingMove &operator=(const FailingMove &) = delete;

    std::vector<std::string> pictures;  // in the order their moves were asked

private:
    static int hook(vxp::file_step step, const std::string &path, void *context) {
        auto &self = *static_cast<FailingMove *>(context);
        if (step == vxp::file_step::sync || step == vxp::file_step::sync_folder) return vxp::skip_sync;
        if (step != vxp::file_step::rename) return 0;
        const std::string name = path.substr(path.find_last_of('/') + 1);
        // (The engine's own renames, of its temporary files into the save's folder, are not moves.)
        if (name.rfind(".vxsave~", 0) == 0) return 0;
        if (path.find("/bitmaps/") != std::string::npos) self.pictures.push_back(name);
        if (name != self.name_) return 0;
        if (self.fault_ == Fault::kill) std::raise(SIGKILL);
        return ENOSPC;
    }
    std::string name_;
    Fault fault_;
};

}  // namespace braxel::test
