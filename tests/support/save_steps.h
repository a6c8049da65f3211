#pragma once
// A save held, failed or killed at one of its checked file steps, for the tables that try a save
// at each step or at chosen ones: the steps are counted and recorded as the file-step hook sees
// them, every link may be refused as a file system without hard links refuses it (and is not
// counted then), and the step
// numbered `fail_at`, `kill_at` or `pause_at` (from 0), or the first that `fail_when`, `kill_when`
// or `pause_when` accepts, fails (with `error`; by default ENOSPC for a write, else EIO), ends the
// process before it runs (as a kill would), or holds the save still before it: `paused` is told (a byte written) and the save
// waits for a byte on `resume` (a save in a child process, held while another runs). Syncs pass
// without waiting for the disk.
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/file_step_hook_guard.h"
#include "vxplatform/file_steps.h"

namespace vxtest {

struct save_steps_plan {
    using choice = std::function<bool(vxp::file_step step, const std::string &path)>;
    int fail_at = -1, kill_at = -1, pause_at = -1;
    choice fail_when, kill_when, pause_when;
    int error = 0;
    bool no_links = false;
    int paused = -1, resume = -1;  // the pipe ends of a pause
    // Shown every counted step, before it runs (a test that watches a save in another process).
    std::function<void(vxp::file_step step, const std::string &path)> watch;
    std::vector<std::pair<vxp::file_step, std::string>> seen;
    std::string failed;  // the step failed and its file's name ("rename .vxsave~w.001.new-..."), for messages
    bool held = false;   // (the failure and the pause happen once)

    int count() const { return static_cast<int>(seen.size()); }

    int step(vxp::file_step step, const std::string &path) {
        // (A link refused is no step of the save's to fail or hold: the writer goes round it.)
        if (no_links && step == vxp::file_step::link) return EPERM;
        // A save lists a folder only to find names and to clean up after earlier saves: a listing
        // is no step of the save's to count, fail or hold.
        if (step == vxp::file_step::list_folder) return 0;
        const int index = static_cast<int>(seen.size());
        seen.emplace_back(step, path);
        if (watch) watch(step, path);
        if (index == kill_at || (kill_when && kill_when(step, path))) ::_exit(0);
        if (!held && (index == pause_at || (pause_when && pause_when(step, path)))) {
            held = true;
            char byte = 'p';
            if (::write(paused, &byte, 1) != 1 || ::read(resume, &byte, 1) != 1) ::_exit(3);
        }
        if (failed.empty() && (index == fail_at || (fail_when && fail_when(step, path)))) {
            failed = std::string(vxp::file_step_name(step)) + " " + path.substr(path.find_last_of('/') + 1);
            return error ? error : step == vxp::file_step::write ? ENOSPC : EIO;
        }
        return file_step_hook_guard::no_waiting(step);
    }
};

// The plan in force while it lives.
class planned_steps {
public:
    explicit planned_steps(save_steps_plan &plan)
        : guard_([&plan](vxp::file_step step, const std::string &path) { return plan.step(step, path); }) {}

private:
    file_step_hook_guard guard_;
};

}  // namespace vxtest
