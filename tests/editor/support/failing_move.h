#pragma once
// A save whose move of one file into its place fails as on a full disk (ENOSPC), or stops the
// process there (SIGKILL), through the platform's file steps that every writer asks; the other
// syncs pass without waiting for the disk. It also tells the order in which the pictures (the files
// moved out of a "bitmaps" folder) were asked to move.
#include <csignal>
#include <cerrno>
#include <string>
#include <vector>

#include "support/file_step_hook_guard.h"

namespace braxel::test {

class FailingMove {
public:
    enum class Fault { fail, kill };
    // `name`: the file name whose move fails ("" for none).
    explicit FailingMove(std::string name = "", Fault fault = Fault::fail) : name_(std::move(name)), fault_(fault) {}

    std::vector<std::string> pictures;  // in the order their moves were asked

private:
    int hook(vxp::file_step step, const std::string &path) {
        if (step != vxp::file_step::rename) return vxtest::file_step_hook_guard::no_waiting(step);
        const std::string name = path.substr(path.find_last_of('/') + 1);
        // (The engine's own renames, of its temporary files into the save's folder, are not moves.)
        if (name.rfind(".vxsave~", 0) == 0) return 0;
        if (path.find("/bitmaps/") != std::string::npos) pictures.push_back(name);
        if (name != name_) return 0;
        if (fault_ == Fault::kill) std::raise(SIGKILL);
        return ENOSPC;
    }
    std::string name_;
    Fault fault_;
    vxtest::file_step_hook_guard guard_{[this](vxp::file_step step, const std::string &path) { return hook(step, path); }};
};

}  // namespace braxel::test
